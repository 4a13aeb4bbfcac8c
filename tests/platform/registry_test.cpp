/*
 * Strings, DWORDs and empty keys are written below a registry root and read back, with an INI file
 * in a temporary config folder as the store. Each test gets its own fixture and so its own
 * folders, and within a test the writes build up in that one file. Most checks go through the
 * registry calls. Two go round them to the file, one with the INI reader and one with its raw
 * bytes, to pin the stored form.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/format.h"
#include "platform/ini.h"
#include "support/test_support.h"

namespace {

using plat::RegistryRoot;

class Registry : public ::testing::Test {
 protected:
  std::string File() const { return m_temp.Config() + "/registry.ini"; }
  qvtest::TempFolders m_temp;
};

TEST_F(Registry, ValuesRoundTripThroughTheConfigFolder) {
  const char* key = "Software\\Studio\\Game";
  EXPECT_FALSE(plat::RegistryKeyExists(RegistryRoot::CurrentUser, key));
  // The INI reader trims blanks and removes a pair of outer quotes, so this text comes back whole
  // only if the store protects both its blanks and its quotes.
  ASSERT_TRUE(plat::RegistryWriteString(RegistryRoot::CurrentUser, key, "Path", "  C:\\Games \"x\" "));
  ASSERT_TRUE(plat::RegistryWriteDword(RegistryRoot::CurrentUser, key, "Version", 0xDEADBEEF));
  // The empty name here and the null name in the read below address the same value, the default
  // value of the key.
  ASSERT_TRUE(plat::RegistryWriteString(RegistryRoot::CurrentUser, key, "", "default value"));

  char text[64];
  DWORD number = 0;
  EXPECT_TRUE(plat::RegistryKeyExists(RegistryRoot::CurrentUser, "software/studio/GAME"));
  EXPECT_TRUE(plat::RegistryReadString(RegistryRoot::CurrentUser, key, "PATH", text, sizeof text));
  EXPECT_STREQ(text, "  C:\\Games \"x\" ");  // blanks and inner quotes kept
  EXPECT_TRUE(plat::RegistryReadString(RegistryRoot::CurrentUser, key, nullptr, text, sizeof text));
  EXPECT_STREQ(text, "default value");
  EXPECT_TRUE(plat::RegistryReadDword(RegistryRoot::CurrentUser, key, "version", &number));
  EXPECT_EQ(number, 0xDEADBEEFu);

  // Stored as a readable INI file in the config folder, one section per key.
  char raw[32];
  // The section is the root's name, a backslash and the key path. A DWORD is stored as "dword:"
  // and eight lower case hex digits, so 0xDEADBEEF reads as dword:deadbeef.
  plat::ProfileGetString("HKEY_CURRENT_USER\\Software\\Studio\\Game", "Version", "", raw, sizeof raw,
                         File().c_str());
  EXPECT_STREQ(raw, "dword:deadbeef");
  // The other root is another key.
  EXPECT_FALSE(plat::RegistryKeyExists(RegistryRoot::LocalMachine, key));
}

TEST_F(Registry, MissingValuesAndOtherTypesFail) {
  const char* key = "Software\\Studio";
  ASSERT_TRUE(plat::RegistryWriteString(RegistryRoot::CurrentUser, key, "Name", "dword:00000001"));
  ASSERT_TRUE(plat::RegistryWriteDword(RegistryRoot::CurrentUser, key, "Count", 7));

  char text[16] = "stale";
  DWORD number = 1234;
  struct Case {
    const char* key;
    const char* value;
  };
  // A string that looks like a number stays a string, and the other way round.
  EXPECT_FALSE(plat::RegistryReadDword(RegistryRoot::CurrentUser, key, "Name", &number));
  EXPECT_FALSE(plat::RegistryReadString(RegistryRoot::CurrentUser, key, "Count", text, sizeof text));
  // A failed string read empties the caller's buffer, so "stale" must be gone.
  EXPECT_STREQ(text, "");
  for (const Case& c : {Case{key, "Absent"}, Case{"Software\\Other", "Name"}}) {
    plat::CopyString(text, sizeof text, "stale");
    EXPECT_FALSE(plat::RegistryReadString(RegistryRoot::CurrentUser, c.key, c.value, text, sizeof text));
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(plat::RegistryReadDword(RegistryRoot::CurrentUser, c.key, c.value, &number));
  }
  // A failed DWORD read leaves the output as it was, unlike the string read: 1234 has outlived
  // three failures.
  EXPECT_EQ(number, 1234u);
  EXPECT_TRUE(plat::RegistryReadString(RegistryRoot::CurrentUser, key, "Name", text, sizeof text));
  EXPECT_STREQ(text, "dword:00000001");
}

TEST_F(Registry, CreateKeyMakesAnEmptyKey) {
  EXPECT_TRUE(plat::CreateRegistryKey(RegistryRoot::LocalMachine, "Software\\Empty"));
  EXPECT_TRUE(plat::RegistryKeyExists(RegistryRoot::LocalMachine, "Software\\Empty"));
  // Creating a key that exists succeeds and adds no second section, as the file's single header
  // line shows.
  EXPECT_TRUE(plat::CreateRegistryKey(RegistryRoot::LocalMachine, "Software\\Empty"));
  EXPECT_EQ(qvtest::ReadFileBytes(File()), "[HKEY_LOCAL_MACHINE\\Software\\Empty]\n");
}

TEST_F(Registry, LongStringsAreCutToTheBuffer) {
  ASSERT_TRUE(plat::RegistryWriteString(RegistryRoot::CurrentUser, "K", "V", "0123456789"));
  // Five bytes hold four characters and the NUL. The cut read still returns true.
  char small[5];
  EXPECT_TRUE(plat::RegistryReadString(RegistryRoot::CurrentUser, "K", "V", small, sizeof small));
  EXPECT_STREQ(small, "0123");
}

}  // namespace
