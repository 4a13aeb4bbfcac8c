/*
 * Checks how a DirectX version is packed, printed and detected, and how it decides whether the
 * system report is written. Detection is tested with a provider and a map of file versions in
 * place of system files. The SystemReport fixture builds proc, sys and etc trees in a temporary
 * folder, hands their roots to WriteSystemReport and reads the debug log back.
 */
#include "core/system_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "core/debug_log.h"
#include "support/test_support.h"

namespace {

// The major number sits in the high word, the minor number in the byte below and the letter's
// place in the alphabet in the lowest byte, so versions compare as plain integers. 8.1 with 'B'
// packs as 0x00080102 and prints in lower case; a blank packs as 0 and prints nothing.
TEST(DirectXVersion, PacksAndPrintsTheLetter) {
  const struct {
    DWORD major, minor;
    char letter;
    DWORD packed;
    const char* text;
  } cases[] = {
      {9, 0, 'c', 0x00090003, "9.0c"}, {9, 0, ' ', 0x00090000, "9.0"},  {8, 1, 'B', 0x00080102, "8.1b"},
      {7, 0, ' ', 0x00070000, "7.0"},  {6, 1, 'a', 0x00060101, "6.1a"}, {9, 0, 'z', 0x0009001A, "9.0z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PackDirectXVersion(c.major, c.minor, c.letter), c.packed);
    char text[16];
    FormatDirectXVersion(c.major, c.minor, c.letter, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
  // Three bytes hold two characters and the terminator, so "9.0c" is cut to "9.".
  char small[3];
  FormatDirectXVersion(9, 0, 'c', small, sizeof small);
  EXPECT_STREQ(small, "9.");
  // These two lines pin the minimum to exactly 0x00090003: above 9.0b's 0x00090002, but not above
  // 9.0c.
  EXPECT_LT(PackDirectXVersion(9, 0, 'b'), kMinimumDirectXVersion);
  EXPECT_GE(PackDirectXVersion(9, 0, 'c'), kMinimumDirectXVersion);
}

TEST(DirectXVersion, ProviderFirstThenTheSystemFiles) {
  using Files = std::map<std::string, FileVersion>;
  // The inner lambda copies the map, so it does not depend on the reference passed in. For a
  // missing name it returns false and leaves v untouched.
  auto lookupIn = [](const Files& files) {
    return [files](const char* name, FileVersion& v) {
      auto it = files.find(name);
      if (it == files.end()) return false;
      v = it->second;
      return true;
    };
  };
  DirectXProvider none = [](DWORD&, DWORD&, char&) { return false; };
  DirectXProvider ninePointOhC = [](DWORD& ma, DWORD& mi, char& le) {
    ma = 9;
    mi = 0;
    le = 'c';
    return true;
  };
  // A provider that answers beats the files: the first case would be 7.0 by ddraw.dll alone.
  // Without an answer the newer files refine the result: d3d8.dll turns ddraw.dll's 8.0 into 8.1a,
  // and d3d9.dll gives 9.0 but no letter. A null provider acts like one that returns false.
  const struct {
    const char* name;
    DirectXProvider provider;
    Files files;
    DWORD packed;
    const char* text;
  } cases[] = {
      {"provider answers", ninePointOhC, {{"ddraw.dll", {{4, 7, 0, 700}}}}, 0x00090003, "9.0c"},
      {"only ddraw 4.07.0000.0700", none, {{"ddraw.dll", {{4, 7, 0, 700}}}}, 0x00070000, "7.0"},
      {"ddraw just below 7.0", none, {{"ddraw.dll", {{4, 6, 0, 999}}}}, 0x00060100, "6.1"},
      {"8.0 in the 5.x scheme", none, {{"ddraw.dll", {{5, 1, 2258, 400}}}}, 0x00080000, "8.0"},
      {"8.1a",
       none,
       {{"ddraw.dll", {{5, 1, 2258, 400}}}, {"d3d8.dll", {{5, 1, 2600, 901}}}},
       0x00080101,
       "8.1a"},
      {"d3d9 present",
       none,
       {{"ddraw.dll", {{4, 7, 0, 700}}}, {"d3d9.dll", {{5, 3, 0, 0}}}},
       0x00090000,
       "9.0"},
      {"no files at all", none, {}, 0, "0.0"},
      {"no provider at all", nullptr, {}, 0, "0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects these starting values, so even the 0 and "0.0" of the empty cases must have
    // been written by the call.
    DWORD packed = 123;
    char text[16] = "junk";
    EXPECT_EQ(QueryDirectXVersionFrom(c.provider, lookupIn(c.files), &packed, text, sizeof text), S_OK);
    EXPECT_EQ(packed, c.packed);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(DirectXVersion, TheLayerPassesTheStartUpCheck) {
  DWORD packed = 0;
  char text[16];
  ASSERT_EQ(QueryDirectXVersion(&packed, text, sizeof text), S_OK);
  EXPECT_EQ(packed, 0x00090003u);
  EXPECT_STREQ(text, "9.0c");
}

class SystemReport : public ::testing::Test {
 protected:
  void SetUp() override {
    m_fake = {m_folders.Root() + "/proc", m_folders.Root() + "/sys", m_folders.Root() + "/etc"};
    m_folders.WriteFile("proc/cpuinfo", "processor\t: 0\nmodel name\t: AMD Test Processor\n");
    m_folders.WriteFile("proc/meminfo", "MemTotal: 4194304 kB\nSwapTotal: 1048576 kB\nSwapFree: 524288 kB\n");
    m_folders.WriteFile("etc/os-release", "PRETTY_NAME=\"Test Linux 1\"\n");
    m_folders.WriteFile("sys/class/drm/card0/device/vendor", "0x10de\n");
    m_folders.WriteFile("sys/class/drm/card0/device/device", "0x2484\n");
    m_folders.WriteFile("sys/class/drm/card0-DP-1/status", "connected\n");
    m_folders.WriteFile("sys/class/drm/card0-DP-1/modes", "1024x600\n");
    // The driver name comes from the link's target directory, hence its name. The link's parent
    // directory must exist by now; the vendor and device files above bring it about.
    m_folders.WriteFile("drivers/nouveau/.keep", "");
    std::filesystem::create_directory_symlink(m_folders.Root() + "/drivers/nouveau",
                                              m_folders.Root() + "/sys/class/drm/card0/device/driver");
    m_folders.WriteFile("proc/asound/cards",
                        " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                        "                      HDA Intel PCH at 0xf7f10000 irq 32\n");
  }

  std::string DebugFile() { return qvtest::ReadFileBytes(DebugFilePath()); }

  qvtest::TempFolders m_folders;
  plat::SystemSources m_fake;
};

TEST_F(SystemReport, ReachesTheDebugLogInItsFixedLayout) {
  ASSERT_EQ(std::string(GetDebugFile()), "debug.err");
  SystemReportResult r = WriteSystemReport(m_fake);
  EXPECT_TRUE(r.directXOk);
  EXPECT_TRUE(r.reportWritten);
  EXPECT_TRUE(r.amdProcessor);
  EXPECT_TRUE(r.anyAcceleration);
  ASSERT_EQ(r.displays.size(), 1u);
  EXPECT_EQ(r.displays[0].dwWidth, 1024u);
  EXPECT_EQ(r.displays[0].dwHeight, 600u);

  std::string log = DebugFile();
  EXPECT_NE(DebugFilePath().find("debug.err"), std::string::npos);
  // Text that varies, such as the time and the machine name, is left out. The rest follows from
  // SetUp: 4194304 kB / 1024 is 4096 MB, and 1048576 - 524288 kB of swap is 512 MB used.
  const char* expected[] = {
      "Debug Message:  *********DXDiag info follows.*********\nSystem Info\nTime: ",
      "\nDirectX Version: DirectX 9.0c\nMachine Name: ",
      "\nOperating System: Test Linux 1 (",
      "\nProcessor: AMD Test Processor (1 CPUs)\nPhysical Memory: 4096MB RAM\nPage File: 512MB used, 512MB "
      "available\nWindows Dir: /\n\nDisplay Info\nDisplay device 1:\nDevice Name: card0\n",
      "\nManufacturer: NVIDIA\nChip Type: 10DE:2484\n",
      "\nCurrent Display Mode: 1024 x 600 (32 bit)\nMonitor Name: DP-1\n",
      "\nDriver Name: nouveau\n",
      "\nDirectX Acceleration Enabled: Yes\n \n\nSound info\nSound device 1:\nDescription: HDA Intel PCH\n"
      "Default Sound Playback\nDefault Voice Playback\nHardware ID: HDA Intel PCH at 0xf7f10000 irq 32\n",
      "\nMin/Max Sample Rate: 0, 0\n \n\nDebug Message:  *********END dxdiag info.*********\n",
  };
  // Each search starts behind the previous match, so a piece found only earlier in the log counts
  // as missing.
  std::size_t at = 0;
  for (const char* piece : expected) {
    std::size_t found = log.find(piece, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << piece << "\n--- log ---\n" << log;
    at = found + std::strlen(piece);
  }
}

// 9.0b packs one below the minimum. Comparing the whole file shows that the version line is
// written and no report follows it.
TEST_F(SystemReport, ALevelBelowTheMinimumStopsBeforeTheReport) {
  DirectXProvider ninePointOhB = [](DWORD& ma, DWORD& mi, char& le) {
    ma = 9;
    mi = 0;
    le = 'b';
    return true;
  };
  SystemReportResult r = WriteSystemReport(m_fake, ninePointOhB);
  EXPECT_FALSE(r.directXOk);
  EXPECT_FALSE(r.reportWritten);
  EXPECT_STREQ(r.directXText, "9.0b");
  EXPECT_EQ(DebugFile(), "Debug Message:  DirectX version: 9.0b\n");
}

TEST_F(SystemReport, AHeadlessMachineStillGetsItsReport) {
  // This machine as it is: in a container there may be no display or sound
  // device at all, and the report goes on without them.
  SystemReportResult r = WriteSystemReport();
  EXPECT_TRUE(r.directXOk);
  EXPECT_TRUE(r.reportWritten);
  std::string log = DebugFile();
  EXPECT_NE(log.find("DirectX Version: DirectX 9.0c\n"), std::string::npos);
  EXPECT_NE(log.find("\nDisplay Info\n"), std::string::npos);
  EXPECT_NE(log.find("\nSound info\n"), std::string::npos);
  EXPECT_NE(log.find("*********END dxdiag info.*********\n"), std::string::npos);
}

TEST(CSystemInfoReader, GatherNeedsInitAndReadsOnlyTheChosenSections) {
  CSystemInfoReader reader;
  reader.SetSections(true, false, false, false, false, false, false, false, false, false, false);
  // Gather before Init is refused, but the reader stays usable: the same object works once Init
  // has run.
  EXPECT_EQ(reader.Gather(), E_INVALIDARG);
  ASSERT_EQ(reader.Init(false), S_OK);
  ASSERT_EQ(reader.Gather(), S_OK);
  // The first flag alone covers the memory and DirectX fields. The device lists stay empty because
  // their sections are off, whatever hardware the machine has.
  EXPECT_GT(reader.GetSystemInfo().ullPhysicalMemory, 0u);
  EXPECT_EQ(reader.GetSystemInfo().dwDirectXVersionMajor, 9u);
  EXPECT_STREQ(reader.GetSystemInfo().szDirectXVersionLetter, "c");
  EXPECT_TRUE(reader.GetDisplayDevices().empty());
  EXPECT_TRUE(reader.GetSoundDevices().empty());
}

}  // namespace
