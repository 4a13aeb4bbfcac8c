/*
 * Checks how CIniFile reads, caches and writes INI values. Each test writes emitter.ini into a
 * temporary folder, opens it by path and compares what the getters return with the file's text or
 * with the default passed in. An open object keeps answering from its caches, so the tests open a
 * second CIniFile on the same path to see what is really on disk.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "scene3d/ini_file.h"
#include "support/test_support.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) { return temp_.WriteFile("emitter.ini", text); }
  qvtest::TempFolders temp_;
};

TEST_F(IniFileTest, ReadsCacheValuesAndDefaults) {
  const std::string path = Write("[PARTICLE]\nLIFE0=0.5\nCOUNT=12abc\nTEX=smoke.png\n");
  CIniFile file(path.c_str());
  ASSERT_TRUE(file.FileExists());
  EXPECT_FLOAT_EQ(file.GetFloat("PARTICLE", "LIFE0", 9.0f), 0.5f);
  EXPECT_FLOAT_EQ(file.GetFloat("PARTICLE", "LIFE1", 1.0f), 1.0f);
  // Reading stops at the first character that is no digit, so 12abc gives 12 and not the default
  // 7.
  EXPECT_EQ(file.GetInt("PARTICLE", "COUNT", 7), 12);
  EXPECT_STREQ(file.GetString("PARTICLE", "TEX", ""), "smoke.png");
  // The float read went through the text cache with "%f" of the default.
  EXPECT_STREQ(file.GetString("PARTICLE", "LIFE1", "x"), "1.000000");

  // Values already read are not read again, missing ones included.
  Write("[PARTICLE]\nLIFE0=0.25\nLIFE1=3\nTEX=fire.png\n");
  EXPECT_FLOAT_EQ(file.GetFloat("PARTICLE", "LIFE0", 9.0f), 0.5f);
  EXPECT_FLOAT_EQ(file.GetFloat("PARTICLE", "LIFE1", 1.0f), 1.0f);
  EXPECT_STREQ(file.GetString("PARTICLE", "TEX", ""), "smoke.png");
  // A new object starts with empty caches and so sees the rewritten LIFE1=3.
  EXPECT_FLOAT_EQ(CIniFile(path.c_str()).GetFloat("PARTICLE", "LIFE1", 1.0f), 3.0f);
}

TEST_F(IniFileTest, WritesUpdateOnlyTheirOwnCache) {
  const std::string path = Write("[S]\nK=old\n");
  CIniFile file(path.c_str());
  EXPECT_STREQ(file.GetString("S", "K", ""), "old");
  ASSERT_TRUE(file.SetString("S", "K", "new"));
  EXPECT_STREQ(file.GetString("S", "K", ""), "new");
  ASSERT_TRUE(file.SetInt("S", "K", 5));
  EXPECT_EQ(file.GetInt("S", "K", 0), 5);
  EXPECT_STREQ(file.GetString("S", "K", ""), "new");  // the text cache kept its value
  ASSERT_TRUE(file.SetFloat("S", "F", 0.25f));
  EXPECT_STREQ(CIniFile(path.c_str()).GetString("S", "F", ""), "0.250000");
  // A failed write changes no cache: a line break would make another line.
  EXPECT_FALSE(file.SetString("S", "K", "a\nb"));
  EXPECT_STREQ(file.GetString("S", "K", ""), "new");
}

TEST_F(IniFileTest, SectionAndKeyListsAndLongValues) {
  // The line without a key (=2) and the one without an equals sign (b) must both stay out of the
  // key list.
  const std::string path = Write("[A]\na=1\n=2\nb\nc=3\n[B]\nx=" + std::string(1500, 'v') + "\n");
  CIniFile file(path.c_str());
  EXPECT_EQ(file.GetSectionNames(1024), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(file.GetSectionKeys("A", 1024), (std::vector<std::string>{"a", "c"}));
  // The value of 1500 characters comes back cut to 999.
  EXPECT_EQ(std::string(file.GetString("B", "x", "")).size(), 999u);

  CIniFile missing((temp_.Root() + "/none.ini").c_str());
  EXPECT_FALSE(missing.FileExists());
  EXPECT_TRUE(missing.GetSectionNames(1024).empty());
  EXPECT_TRUE(missing.GetSectionKeys("A", 1024).empty());
  EXPECT_EQ(missing.GetInt("A", "a", -3), -3);
}

TEST_F(IniFileTest, NumbersUseThePointWhateverTheLocale) {
  // A process locale with a decimal comma, where one is installed.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // A later setlocale call may overwrite the returned string, so the name is copied before the
  // locale changes.
  const std::string saved = old != nullptr ? old : "C";
  // A failed setlocale returns null and leaves the locale alone; the French one is tried only when
  // the German one is not installed.
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                     std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
  const std::string path = Write("[S]\nF=2.5\n");
  CIniFile file(path.c_str());
  EXPECT_FLOAT_EQ(file.GetFloat("S", "F", 0.0f), 2.5f);
  ASSERT_TRUE(file.SetFloat("S", "G", 1.5f));
  EXPECT_STREQ(CIniFile(path.c_str()).GetString("S", "G", ""), "1.500000");
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!comma) GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked under " << saved;
}

}  // namespace
