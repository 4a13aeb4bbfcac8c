#include "platform/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

const char kScenario[] =
    "; leading comment\n"
    "[General]\n"
    "Name = Alpha Centauri  \n"
    "Quoted=\"  spaced  \"\n"
    "Single='x'\n"
    "Half=\"open\n"
    "Empty=\n"
    "Number=  -42abc\n"
    "Plus=+7\n"
    "Text=abc\n"
    "Wraps=4294967297\n"
    "; Commented=1\n"
    "name=second copy\n"
    "bare line\n"
    "\n"
    "[general]\n"
    "Name=duplicate section\n"
    "Only=in duplicate\n"
    "[ Blanks ]\n"
    "  Key With Blanks  =  v  \n"
    "[Last]\n"
    "k=v";  // no final line break

class Ini : public ::testing::Test {
 protected:
  // Written in one letter case, opened in another: the engine resolves it.
  std::string Write(const std::string& text) { return m_temp.WriteFile("Data/Scenario.ini", text); }
  std::string Path() const { return m_temp.Root() + "\\DATA\\scenario.INI"; }
  std::string Contents() const { return qvtest::ReadFileBytes(m_temp.Root() + "/Data/Scenario.ini"); }
  std::string Get(const char* section, const char* key, const char* def = "<default>") const {
    char out[256];
    plat::ProfileGetString(section, key, def, out, sizeof out, Path().c_str());
    return out;
  }

  qvtest::TempFolders m_temp;
};

TEST_F(Ini, ReadsStringsWithTheProfileRules) {
  Write(kScenario);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"general", "NAME", "Alpha Centauri"},  // other case, blanks trimmed, first key wins
      {" General ", "Name", "Alpha Centauri"},
      {"GENERAL", "quoted", "  spaced  "},  // one pair of quotes removed, inside kept
      {"General", "Single", "x"},
      {"General", "Half", "\"open"},  // unmatched quote stays
      {"General", "Empty", ""},
      {"General", "Missing", "<default>"},
      {"General", "Commented", "<default>"},  // comments are not keys
      {"General", "Only", "<default>"},       // the duplicate section is never read
      {"blanks", "key with blanks", "v"},
      {"Last", "k", "v"},  // last line without a line break
      {"Nowhere", "k", "<default>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(Ini, ReadsIntegersAsLeadingSignedDecimal) {
  Write(kScenario);
  struct Case {
    const char* key;
    INT expected;
  };
  const Case cases[] = {
      {"Number", -42}, {"Plus", 7},     {"Text", 0},
      {"Name", 0},     {"Missing", 99}, {"Empty", 99},  // both read as the default
      {"Wraps", 1},                                     // 32-bit wrap, never undefined overflow
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::ProfileGetInt("General", c.key, 99, Path().c_str()), c.expected) << c.key;
}

TEST_F(Ini, MissingFileGivesDefaultsAndEmptyLists) {
  const std::string missing = m_temp.Root() + "/none.ini";
  char out[16];
  EXPECT_EQ(plat::ProfileGetString("A", "b", "def", out, sizeof out, missing.c_str()), 3u);
  EXPECT_STREQ(out, "def");
  EXPECT_EQ(plat::ProfileGetInt("A", "b", -5, missing.c_str()), -5);
  EXPECT_TRUE(plat::ProfileSectionNames(missing.c_str()).empty());
  EXPECT_TRUE(plat::ProfileSection("A", missing.c_str()).empty());
  EXPECT_EQ(plat::ProfileGetSectionNames(out, sizeof out, missing.c_str()), 0u);
  EXPECT_EQ(std::memcmp(out, "\0\0", 2), 0);
}

TEST_F(Ini, ReadIsCutToTheCallersBuffer) {
  Write(kScenario);
  struct Case {
    std::size_t size;
    const char* expected;
    DWORD copied;
  };
  const Case cases[] = {{6, "Alpha", 5}, {15, "Alpha Centauri", 14}, {1, "", 0}};
  for (const Case& c : cases) {
    char out[32];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(plat::ProfileGetString("General", "Name", "", out, c.size, Path().c_str()), c.copied);
    EXPECT_STREQ(out, c.expected);
  }
  char untouched = '#';
  EXPECT_EQ(plat::ProfileGetString("General", "Name", "", &untouched, 0, Path().c_str()), 0u);
  EXPECT_EQ(untouched, '#');
}

TEST_F(Ini, ListsSectionsOnceInFileOrderAndTheFirstSectionsLines) {
  Write(kScenario);
  EXPECT_EQ(plat::ProfileSectionNames(Path().c_str()),
            (std::vector<std::string>{"General", "Blanks", "Last"}));
  EXPECT_EQ(plat::ProfileSection("GENERAL", Path().c_str()),
            (std::vector<std::string>{"Name=Alpha Centauri", "Quoted=\"  spaced  \"", "Single='x'",
                                      "Half=\"open", "Empty=", "Number=-42abc", "Plus=+7", "Text=abc",
                                      "Wraps=4294967297", "name=second copy", "bare line"}));
  EXPECT_EQ(plat::ProfileSection("blanks", Path().c_str()), (std::vector<std::string>{"Key With Blanks=v"}));
}

TEST_F(Ini, BufferListsEndInDoubleNulAndCutLikeTheSystem) {
  Write(kScenario);
  char out[64];
  EXPECT_EQ(plat::ProfileGetSectionNames(out, sizeof out, Path().c_str()), 20u);
  EXPECT_EQ(std::string(out, 21), std::string("General\0Blanks\0Last\0\0", 21));
  // Too small: the last entry that starts is cut and two NULs end the buffer.
  char small[12];
  EXPECT_EQ(plat::ProfileGetSectionNames(small, sizeof small, Path().c_str()), 10u);
  EXPECT_EQ(std::string(small, 12), std::string("General\0Bl\0\0", 12));
  // Sizes around the end of the first entry ("General" and its NUL fill 8
  // bytes); at 9 the buffer is one byte short of another entry. Heap buffers
  // of the exact size, so a write past the end is caught under ASan.
  const struct {
    std::size_t size;
    const char* bytes;
  } edges[] = {{8, "Genera\0\0"}, {9, "General\0\0"}, {10, "General\0\0\0"}, {2, "\0\0"}};
  for (const auto& c : edges) {
    std::vector<char> exact(c.size, '#');
    EXPECT_EQ(plat::ProfileGetSectionNames(exact.data(), c.size, Path().c_str()), c.size - 2) << c.size;
    EXPECT_EQ(std::string(exact.data(), c.size), std::string(c.bytes, c.size)) << c.size;
  }
  EXPECT_EQ(plat::ProfileGetSection("Last", out, sizeof out, Path().c_str()), 4u);
  EXPECT_EQ(std::string(out, 5), std::string("k=v\0\0", 5));
}

const char kSettings[] =
    "; Settings\n"
    "[Video]\n"
    "; resolution follows\n"
    "Width = 800\n"
    "Height=600\n"
    "\n"
    "[Sound]\n"
    "Volume=5\n";

// Writes to kSettings one after another, each with the file it leaves.
struct WriteStep {
  const char* section;
  const char* key;
  const char* value;
  const char* expected;
};
const WriteStep kWriteSteps[] = {
    {"VIDEO", "width", "1024",
     "; Settings\n[Video]\n; resolution follows\nWidth=1024\nHeight=600\n\n[Sound]\nVolume=5\n"},
    {"video", "Depth", "32",
     "; Settings\n[Video]\n; resolution follows\nWidth=1024\nHeight=600\nDepth=32\n\n[Sound]\nVolume=5\n"},
    {"Audio", "On", "1",
     "; Settings\n[Video]\n; resolution follows\nWidth=1024\nHeight=600\nDepth=32\n\n[Sound]\nVolume=5\n"
     "\n[Audio]\nOn=1\n"},
    {"sound", "VOLUME", nullptr,  // delete a key: the section stays
     "; Settings\n[Video]\n; resolution "
     "follows\nWidth=1024\nHeight=600\nDepth=32\n\n[Sound]\n\n[Audio]\nOn=1\n"},
    {"Sound", "Missing", nullptr,
     "; Settings\n[Video]\n; resolution "
     "follows\nWidth=1024\nHeight=600\nDepth=32\n\n[Sound]\n\n[Audio]\nOn=1\n"},
    {"VIDEO", nullptr, nullptr,  // delete a section with its comments
     "; Settings\n[Sound]\n\n[Audio]\nOn=1\n"},
};

TEST_F(Ini, WritesInPlaceKeepingCommentsAndOrder) {
  Write(kSettings);
  for (const WriteStep& s : kWriteSteps) {
    EXPECT_TRUE(plat::ProfileWriteString(s.section, s.key, s.value, Path().c_str()));
    EXPECT_EQ(Contents(), s.expected) << s.section << "/" << (s.key ? s.key : "(null)");
  }
  EXPECT_EQ(Get("video", "width"), "<default>");
  EXPECT_EQ(plat::ProfileSectionNames(Path().c_str()), (std::vector<std::string>{"Sound", "Audio"}));
}

// The same writes through one edit leave the same file, written at the
// commit only.
TEST_F(Ini, AnEditGivesTheFileOfItsWritesOneByOneAtItsCommit) {
  Write(kSettings);
  plat::ProfileEdit edit(Path().c_str());
  for (const WriteStep& s : kWriteSteps) EXPECT_TRUE(edit.Write(s.section, s.key, s.value));
  EXPECT_FALSE(edit.Write("Game", "a=b", "1"));
  EXPECT_FALSE(edit.Write("Game", "Seed", "2\n[Cheat]\nGold=999"));
  EXPECT_EQ(Contents(), kSettings);
  EXPECT_TRUE(edit.Commit());
  EXPECT_EQ(Contents(), std::end(kWriteSteps)[-1].expected);

  // An edit dropped without its commit leaves the file alone.
  {
    plat::ProfileEdit dropped(Path().c_str());
    EXPECT_TRUE(dropped.Write("Sound", "Volume", "9"));
  }
  EXPECT_EQ(Contents(), std::end(kWriteSteps)[-1].expected);
}

// A write that changes no line leaves the file itself in place (a rewrite
// replaces it with a new file); one that changes a line replaces it.
TEST_F(Ini, AWriteThatChangesNothingDoesNotRewriteTheFile) {
  Write("[Game]\nSeed=1\n");
  const auto inode = [&] {
    struct stat st {};
    return ::stat((m_temp.Root() + "/Data/Scenario.ini").c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto before = inode();
  EXPECT_TRUE(plat::ProfileWriteString("game", "SEED", "1", Path().c_str()));
  EXPECT_TRUE(plat::ProfileWriteString("Game", "Missing", nullptr, Path().c_str()));
  plat::ProfileEdit edit(Path().c_str());
  EXPECT_TRUE(edit.Write("Game", "Seed", "1"));
  EXPECT_TRUE(edit.Commit());
  EXPECT_EQ(inode(), before);
  EXPECT_TRUE(plat::ProfileWriteString("Game", "Seed", "2", Path().c_str()));
  EXPECT_NE(inode(), before);
  EXPECT_EQ(Contents(), "[Game]\nSeed=2\n");
}

TEST_F(Ini, WritesGoToTheFirstOfDuplicateSectionsAndDeleteRemovesAll) {
  Write("[A]\nk=1\n[B]\nx=2\n[a]\nk=3\n");
  EXPECT_TRUE(plat::ProfileWriteString("a", "K", "9", Path().c_str()));
  EXPECT_EQ(Contents(), "[A]\nk=9\n[B]\nx=2\n[a]\nk=3\n");
  EXPECT_TRUE(plat::ProfileWriteString("A", nullptr, nullptr, Path().c_str()));
  EXPECT_EQ(Contents(), "[B]\nx=2\n");
}

TEST_F(Ini, WriteCreatesTheFileAndKeepsItsLineBreaks) {
  const std::string fresh = m_temp.Root() + "/fresh.ini";
  EXPECT_TRUE(plat::ProfileWriteString("Game", "Seed", "42", fresh.c_str()));
  EXPECT_EQ(qvtest::ReadFileBytes(fresh), "[Game]\nSeed=42\n");
  EXPECT_EQ(plat::ProfileGetInt("game", "seed", 0, fresh.c_str()), 42);

  Write("[Game]\r\nSeed=1\r\n");
  EXPECT_TRUE(plat::ProfileWriteString("Game", "Seed", "2", Path().c_str()));
  EXPECT_TRUE(plat::ProfileWriteString("Game", "Turn", "3", Path().c_str()));
  EXPECT_EQ(Contents(), "[Game]\r\nSeed=2\r\nTurn=3\r\n");
  EXPECT_EQ(Get("Game", "Seed"), "2");
}

TEST_F(Ini, FailedOrRefusedWritesChangeNothing) {
  Write("[Game]\nSeed=1\n");
  // Parent of the target is a file: the write fails and says so.
  const std::string underFile = m_temp.Root() + "/Data/Scenario.ini/x.ini";
  EXPECT_FALSE(plat::ProfileWriteString("Game", "Seed", "2", underFile.c_str()));
  // A line break would turn the value into new lines of the file.
  EXPECT_FALSE(plat::ProfileWriteString("Game", "Seed", "2\n[Cheat]\nGold=999", Path().c_str()));
  EXPECT_FALSE(plat::ProfileWriteString("Game", "a=b", "1", Path().c_str()));
  EXPECT_FALSE(plat::ProfileWriteString(nullptr, "Seed", "1", Path().c_str()));
  EXPECT_EQ(Contents(), "[Game]\nSeed=1\n");
}

}  // namespace
