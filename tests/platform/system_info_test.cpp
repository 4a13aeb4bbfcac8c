/*
 * The system information readers run on small copies of the proc, sys and etc trees, so the
 * expected answers are known to the letter. The fixture writes those files before each of its
 * tests and passes their roots in m_sources. Two further tests do without it: one points the
 * readers at folders that do not exist, to pin the fallback answers, and the other asks the real
 * machine, where little more than non-zero values can be expected.
 */
#include "platform/system_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/test_support.h"

namespace {

// A machine of our own making: two processors, 8 GB, one swap file, an
// adapter with a connected monitor and one without, two sound cards.
class FakeMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sources = {m_folders.Root() + "/proc", m_folders.Root() + "/sys", m_folders.Root() + "/etc"};
    // One record per logical processor, parted by a blank line. Both carry the same model name,
    // which is reported once with the count: "(2 CPUs)".
    m_folders.WriteFile(
        "proc/cpuinfo",
        "processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel name\t: AMD Test 8-Core Processor\n\n"
        "processor\t: 1\nmodel name\t: AMD Test 8-Core Processor\n");
    // The kernel's kB is 1024 bytes: 8388608 kB is 8 << 30 bytes, and the 2097152 kB of swap is 2
    // << 30.
    m_folders.WriteFile("proc/meminfo",
                        "MemTotal:        8388608 kB\nMemFree:  100 kB\nSwapTotal:       2097152 kB\n"
                        "SwapFree:        1048576 kB\n");
    m_folders.WriteFile("etc/os-release",
                        "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    m_folders.WriteFile("sys/class/dmi/id/sys_vendor", "Example Computers\n");
    m_folders.WriteFile("sys/class/dmi/id/product_name", "Model 7\n");
    m_folders.WriteFile("sys/class/dmi/id/bios_vendor", "Example BIOS\n");
    m_folders.WriteFile("sys/class/dmi/id/bios_version", "1.2.3\n");
    m_folders.WriteFile("sys/class/drm/card0/device/vendor", "0x1002\n");
    m_folders.WriteFile("sys/class/drm/card0/device/device", "0x73bf\n");
    // Outputs lie beside their card as the card's name, a hyphen and the connector. The
    // disconnected one must be passed over, which leaves HDMI-A-1 as the monitor.
    m_folders.WriteFile("sys/class/drm/card0-DP-1/status", "disconnected\n");
    m_folders.WriteFile("sys/class/drm/card0-HDMI-A-1/status", "connected\n");
    // The first mode listed gives the reported size, so 1920x1080 must not show up.
    m_folders.WriteFile("sys/class/drm/card0-HDMI-A-1/modes", "2560x1440\n1920x1080\n");
    m_folders.WriteFile("sys/class/drm/card1/device/vendor", "0x8086\n");
    // Same vendor as card0 but a render node, so a reader that took every entry with a vendor file
    // would count three adapters.
    m_folders.WriteFile("sys/class/drm/renderD128/device/vendor", "0x1002\n");
    // The empty file is there to make the driver's folder exist, as the link below needs a target.
    m_folders.WriteFile("sys/bus/pci/drivers/amdgpu/.keep", "");
    // The driver's name is not in any file: it is the last part of the path this link points to.
    // The link goes into the device folder, which the vendor file written above has already
    // created.
    std::filesystem::create_directory_symlink(m_folders.Root() + "/sys/bus/pci/drivers/amdgpu",
                                              m_folders.Root() + "/sys/class/drm/card0/device/driver");
    // Each card takes two lines: index, padded id, driver and short name on the first, the long
    // name on the second.
    m_folders.WriteFile("proc/asound/cards",
                        " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                        "                      HDA Intel PCH at 0xf7f10000 irq 32\n"
                        " 1 [Headset        ]: USB-Audio - USB Headset\n"
                        "                      Example USB Headset at usb-0000:00:14.0-2, full speed\n");
  }

  qvtest::TempFolders m_folders;
  plat::SystemSources m_sources;
};

TEST_F(FakeMachine, SystemDescriptionComesFromProcEtcAndDmi) {
  plat::SystemDescription d = plat::ReadSystemDescription(m_sources);
  EXPECT_EQ(d.processor, "AMD Test 8-Core Processor (2 CPUs)");
  EXPECT_EQ(d.processorCount, 2u);
  EXPECT_EQ(d.physicalMemoryBytes, 8ull << 30);
  EXPECT_EQ(d.swapTotalBytes, 2ull << 30);
  EXPECT_EQ(d.swapFreeBytes, 1ull << 30);
  EXPECT_EQ(d.osName, "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(d.manufacturer, "Example Computers");
  EXPECT_EQ(d.model, "Model 7");
  // Joined from two files, bios_vendor and bios_version, with a blank between them.
  EXPECT_EQ(d.bios, "Example BIOS 1.2.3");
  EXPECT_FALSE(d.kernelName.empty());  // uname always answers
  // The fake files say nothing about the language, so its value depends on the machine and is only
  // checked for being there.
  EXPECT_FALSE(d.language.empty());
}

TEST_F(FakeMachine, AdaptersAndTheirConnectedMonitor) {
  std::vector<plat::DisplayAdapter> adapters = plat::ReadDisplayAdapters(m_sources);
  ASSERT_EQ(adapters.size(), 2u);  // render nodes and outputs are not adapters
  EXPECT_EQ(adapters[0].deviceName, "card0");
  EXPECT_EQ(adapters[0].vendorId, 0x1002u);
  EXPECT_EQ(adapters[0].deviceId, 0x73BFu);
  EXPECT_EQ(adapters[0].driverName, "amdgpu");
  // Made of the driver name and both ids as four upper case hex digits, though the device file has
  // 0x73bf in lower case.
  EXPECT_EQ(adapters[0].description, "amdgpu [1002:73BF]");
  EXPECT_EQ(adapters[0].monitorName, "HDMI-A-1");
  EXPECT_EQ(adapters[0].width, 2560u);
  EXPECT_EQ(adapters[0].height, 1440u);
  EXPECT_EQ(adapters[1].deviceName, "card1");
  // card1 has no output folders, so its monitor name is empty and its width zero, yet it is still
  // listed.
  EXPECT_EQ(adapters[1].monitorName, "");
  EXPECT_EQ(adapters[1].width, 0u);
}

TEST_F(FakeMachine, SoundCardsFromAsound) {
  std::vector<plat::SoundCard> cards = plat::ReadSoundCards(m_sources);
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].index, 0);
  EXPECT_EQ(cards[0].id, "PCH");
  // Driver and short name part at the hyphen with blanks around it, so the hyphen inside
  // "HDA-Intel" stays.
  EXPECT_EQ(cards[0].driverName, "HDA-Intel");
  EXPECT_EQ(cards[0].description, "HDA Intel PCH");
  EXPECT_EQ(cards[0].longName, "HDA Intel PCH at 0xf7f10000 irq 32");
  EXPECT_EQ(cards[1].id, "Headset");
  EXPECT_EQ(cards[1].description, "USB Headset");
}

TEST(SystemInfo, AMachineWithoutTheSourcesGivesEmptyAnswers) {
  qvtest::TempFolders folders;
  // None of these three folders is created up front, so every file the readers look for is absent.
  plat::SystemSources none{folders.Root() + "/p", folders.Root() + "/s", folders.Root() + "/e"};
  plat::SystemDescription d = plat::ReadSystemDescription(none);
  // Processor and system name fall back to a fixed text, while the manufacturer stays empty and
  // the memory zero.
  EXPECT_EQ(d.processor, "Unknown processor");
  EXPECT_EQ(d.physicalMemoryBytes, 0u);
  EXPECT_EQ(d.osName, "Linux");
  EXPECT_EQ(d.manufacturer, "");
  EXPECT_TRUE(plat::ReadDisplayAdapters(none).empty());
  EXPECT_TRUE(plat::ReadSoundCards(none).empty());
  // "--- no soundcards ---" is what ALSA writes without a card.
  folders.WriteFile("p/asound/cards", "--- no soundcards ---\n");
  // The file exists now, but its one line has no index or id and must not be taken for a card.
  EXPECT_TRUE(plat::ReadSoundCards(none).empty());
}

TEST(SystemInfo, TheRunningMachineAnswersAndTheLayerStandsInForDirectX90c) {
  // Without an argument the description comes from the machine running the test, so no exact
  // values can be expected.
  plat::SystemDescription d = plat::ReadSystemDescription();
  EXPECT_GT(d.physicalMemoryBytes, 0u);
  EXPECT_GT(d.processorCount, 0u);
  plat::DirectXLevel level = plat::StandInDirectXLevel();
  EXPECT_EQ(level.major, 9u);
  EXPECT_EQ(level.minor, 0u);
  EXPECT_EQ(level.letter, 'c');
}

}  // namespace
