#include "core/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/named_object_registry.h"
#include "core/registry_helpers.h"
#include "platform/ini.h"
#include "support/test_support.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) { return m_temp.WriteFile("Prefs.ini", text); }
  qvtest::TempFolders m_temp;
};

}  // namespace

TEST_F(IniFileTest, RoundTripThroughTheFile) {
  const std::string path = Write("; user settings\n[Video]\nWidth = 800\n\n[Sound]\nVolume=0.5\n");
  {
    IniFile ini(path);
    EXPECT_EQ(ini.FileExists(), 1);
    EXPECT_EQ(ini.SetInt("Video", "Width", 1024), 1);
    EXPECT_EQ(ini.SetFloat("Sound", "Volume", 0.25f), 1);
    EXPECT_EQ(ini.SetString("Player", "Name", "Ada Quill"), 1);
  }
  IniFile ini(path);  // a fresh object reads the file, not a cache
  EXPECT_EQ(ini.GetInt("video", "WIDTH", 0), 1024);
  EXPECT_FLOAT_EQ(ini.GetFloat("Sound", "Volume", 1.f), 0.25f);
  std::string name;
  EXPECT_EQ(ini.GetString(name, "Player", "Name", ""), "Ada Quill");
  // The comment and the order of the other lines stay.
  const std::string text = qvtest::ReadFileBytes(path);
  EXPECT_EQ(text.find("; user settings"), 0u);
  EXPECT_LT(text.find("[Video]"), text.find("[Sound]"));
}

// Settings written as one record reach the file at its end, all of them;
// their reads in between are the new values.
TEST_F(IniFileTest, WritesOfOneRecordReachTheFileTogether) {
  const std::string before = "[Video]\nWidth=800\n";
  const std::string path = Write(before);
  IniFile ini(path);
  ini.BeginWrites();
  EXPECT_EQ(ini.SetInt("Video", "Width", 1024), 1);
  EXPECT_EQ(ini.SetString("Player", "Name", "Ada Quill"), 1);
  EXPECT_EQ(ini.SetString("Player", "Bad\nKey", "x"), 0);
  EXPECT_EQ(ini.GetInt("Video", "Width", 0), 1024);
  EXPECT_EQ(qvtest::ReadFileBytes(path), before);
  EXPECT_EQ(ini.EndWrites(), 1);
  EXPECT_EQ(qvtest::ReadFileBytes(path), "[Video]\nWidth=1024\n\n[Player]\nName=Ada Quill\n");
  // Past the record, each write goes to the file at once again.
  EXPECT_EQ(ini.SetInt("Video", "Width", 640), 1);
  EXPECT_EQ(IniFile(path).GetInt("Video", "Width", 0), 640);
  EXPECT_EQ(ini.EndWrites(), 1);
}

TEST_F(IniFileTest, CachedValuesAreNotReadAgain) {
  const std::string path = Write("[Video]\n");
  IniFile ini(path);
  EXPECT_EQ(ini.GetInt("Video", "Fullscreen", 1), 1);
  ASSERT_TRUE(plat::ProfileWriteString("Video", "Fullscreen", "0", path.c_str()));  // another program
  EXPECT_EQ(ini.GetInt("Video", "Fullscreen", 1), 1);
  ini.Clear();
  EXPECT_EQ(ini.GetInt("Video", "Fullscreen", 1), 0);
}

TEST_F(IniFileTest, EachTypeHasItsOwnCache) {
  const std::string path = Write("[S]\nK=old\n");
  IniFile ini(path);
  std::string text;
  EXPECT_EQ(ini.GetString(text, "S", "K", ""), "old");
  ini.SetInt("S", "K", 5);
  EXPECT_EQ(ini.GetString(text, "S", "K", ""), "old");  // the string cached before
  IniFile fresh(path);
  fresh.SetInt("S", "K", 5);
  EXPECT_EQ(fresh.GetString(text, "S", "K", ""), "5");  // nothing cached: the file
  EXPECT_EQ(fresh.GetInt("S", "K", 0), 5);
  // Cache keys join section and key: AB/C and A/BC share one entry.
  ini.SetInt("AB", "C", 7);
  EXPECT_EQ(ini.GetInt("A", "BC", 0), 7);
}

TEST_F(IniFileTest, DefaultsAndLimits) {
  const std::string longValue(1500, 'v');
  const std::string path = Write("[S]\nLong=" + longValue + "\nReal=abc\n");
  IniFile ini(path);
  std::string text;
  EXPECT_EQ(ini.GetString(text, "S", "Long", "").size(), IniFile::MAX_VALUE_LENGTH);
  EXPECT_EQ(ini.GetString(text, "S", "Missing", nullptr), "");
  EXPECT_FLOAT_EQ(ini.GetFloat("S", "Real", 3.f), 0.f);  // atof of the text
  EXPECT_FLOAT_EQ(ini.GetFloat("S", "NoKey", 2.5f), 2.5f);
  EXPECT_EQ(ini.GetString(text, "S", "NoKey", "x"), "2.500000");  // the float's default text was cached

  IniFile missing(m_temp.Root() + "/absent.ini");
  EXPECT_EQ(missing.FileExists(), 0);
  EXPECT_EQ(missing.GetInt("A", "B", -4), -4);
}

TEST_F(IniFileTest, FailedWritesLeaveTheCaches) {
  // A folder in place of the file: every write fails.
  const std::string path = m_temp.Root() + "/folder.ini";
  m_temp.WriteFile("folder.ini/inside", "x");
  IniFile ini(path);
  EXPECT_EQ(ini.GetInt("S", "K", 3), 3);
  EXPECT_EQ(ini.SetInt("S", "K", 9), 0);
  EXPECT_EQ(ini.SetString("S", "T", "v"), 0);
  EXPECT_EQ(ini.SetFloat("S", "F", 1.f), 0);
  EXPECT_EQ(ini.GetInt("S", "K", 3), 3);
}

TEST_F(IniFileTest, LoadAllListsSectionsAndKeys) {
  const std::string path = Write(
      "[Fleet One]\nLeader=0,0\nWing = 1,2\n=no key\nbare line\n"
      "[Empty]\n"
      "[Fleet Two]\nA=1\n");
  IniFile ini(path);
  ini.LoadAll();
  EXPECT_EQ(ini.GetSectionCount(), 3u);
  EXPECT_STREQ(ini.GetSectionName(0), "Fleet One");
  EXPECT_STREQ(ini.GetSectionName(2), "Fleet Two");
  EXPECT_STREQ(ini.GetSectionName(7), "");
  EXPECT_EQ(ini.GetKeyCount("Fleet One"), 2);  // "=no key" and "bare line" are not keys
  EXPECT_EQ(ini.GetKeyCount("Empty"), 0);
  EXPECT_EQ(ini.GetKeyCount("Nowhere"), 0);
  std::vector<std::string> keys;
  for (auto [it, end] = ini.GetSectionKeys("Fleet One"); it != end; ++it) keys.push_back(it->second);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], "Leader");
  EXPECT_EQ(keys[1].substr(0, 4), "Wing");

  // A file that cannot be read keeps what the last load found.
  IniFile gone(m_temp.Root() + "/absent.ini");
  gone.LoadAll();
  EXPECT_EQ(gone.GetSectionCount(), 0u);
}

TEST_F(IniFileTest, RegistryHelpers) {
  const char* key = "Software\\Studio\\QV";
  char text[8] = "junk";
  DWORD number = 0;
  EXPECT_EQ(ReadRegistryString(text, sizeof text, HKEY_CURRENT_USER, key, "Path"), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(ReadRegistryDword(&number, HKEY_CURRENT_USER, key, "Count", 42), 0);
  EXPECT_EQ(number, 42u);

  WriteRegistryDword(7, HKEY_CURRENT_USER, key, "Count");  // no key yet: not created
  EXPECT_FALSE(plat::RegistryKeyExists(HKEY_CURRENT_USER, key));

  ASSERT_TRUE(plat::RegistryWriteString(HKEY_CURRENT_USER, key, "Path", "C:\\Games\\LongName"));
  WriteRegistryDword(7, HKEY_CURRENT_USER, key, "Count");
  EXPECT_EQ(ReadRegistryDword(&number, HKEY_CURRENT_USER, key, "Count", 42), 1);
  EXPECT_EQ(number, 7u);
  EXPECT_EQ(ReadRegistryString(text, sizeof text, HKEY_CURRENT_USER, key, "Path"), 1);
  EXPECT_STREQ(text, "C:\\Game");  // cut to the buffer, terminated
  EXPECT_EQ(ReadRegistryString(text, sizeof text, HKEY_CURRENT_USER, key, "Count"), 0);  // a number
  EXPECT_STREQ(text, "");
}

namespace {

class Counted : public CCoreRefCount, public ICoreUnknown {
 public:
  explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
  ~Counted() override { ++*m_destroyed; }
  bool QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return false;
  }
  CORE_REFCOUNT_FORWARDERS

 private:
  int* m_destroyed;
};

}  // namespace

TEST(NamedObjectRegistry, ReleasesWhatItHolds) {
  int destroyed = 0;
  Counted* kept = new Counted(&destroyed);
  kept->AddRef();  // the test's own reference
  {
    NamedObjectRegistry registry;
    Counted* a = new Counted(&destroyed);
    a->AddRef();
    registry.Add("Music", a);
    kept->AddRef();
    registry.Add("Cursor", kept);
    Counted* replacement = new Counted(&destroyed);
    replacement->AddRef();
    registry.Add("Music", replacement);  // releases a
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(registry.Find("Music"), replacement);
    EXPECT_EQ(registry.Find("Nothing"), nullptr);
    EXPECT_EQ(registry.Count(), 2u);
  }
  EXPECT_EQ(destroyed, 2);  // the replacement; kept still has the test's reference
  EXPECT_EQ(kept->GetRefCount(), 1);
  kept->Release();
  EXPECT_EQ(destroyed, 3);
}
