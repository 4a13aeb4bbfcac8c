/*
 * Checks reading a mod's name and description from the ModDescription.xml in its folder, and
 * writing a default one. The fixture puts its own string table into g_pStringTable to supply the
 * default name and the generic description. The files are written below the temporary folder that
 * belongs to the fixture's log capture.
 */
#include "data/mod_description.h"

#include <gtest/gtest.h>

#include <string>

#include "core/edition.h"
#include "core/string_table.h"
#include "platform/files.h"
#include "tests/support/log_capture.h"

namespace {

class ModDescriptionTest : public ::testing::Test {
 protected:
  // The old global pointer is kept before it is replaced, and the destructor restores it before
  // m_table is destroyed.
  ModDescriptionTest() : m_old(g_pStringTable) {
    std::string texts =
        "[TABLEALIAS OptionsModsWnd]\n[DefaultModName] Default Mod\n"
        "[GenericDescription] Put your changed data files in this folder.\n";
    m_table.Parse(texts.data(), static_cast<unsigned>(texts.size()));
    g_pStringTable = &m_table;
  }
  ~ModDescriptionTest() override { g_pStringTable = m_old; }

  // Writes the XML and returns the folder without the file name, since that is what
  // ReadModDescription takes.
  std::string Folder(const char* name, const char* xml) {
    const std::string path = m_log.Folders().WriteFile(std::string(name) + "/ModDescription.xml", xml);
    return path.substr(0, path.rfind('/'));
  }

  qvtest::LogCapture m_log;
  StringTable m_table;
  StringTable* m_old;
};

TEST_F(ModDescriptionTest, ReadsNameAndDescription) {
  // The fourth case shows that QV2Mods may sit below another element, that the Description tag
  // matches in capitals, and that a name on the description itself counts. The last one is cut off
  // and must act like a file without content.
  const struct {
    const char* xml;
    const char* name;
    const char* description;
  } cases[] = {
      {"<QV2Mods><Mod Name=\"Big Guns\"><Description>More guns.</Description></Mod></QV2Mods>", "Big Guns",
       "More guns."},
      // The first Mod has no description: name and description come from the
      // second, and its name only replaces the first one's when it has one.
      {"<QV2Mods><Mod Name=\"First\"/><Mod Name=\"Second\"><Description>Two.</Description></Mod></QV2Mods>",
       "Second", "Two."},
      {"<QV2Mods><Mod Name=\"First\"/><Mod><Description>Two.</Description></Mod></QV2Mods>", "First", "Two."},
      {"<Wrapper><QV2Mods><Mod><DESCRIPTION name=\"Inner\">Low.</DESCRIPTION></Mod></QV2Mods></Wrapper>",
       "Inner", "Low."},
      {"<QV2Mods><Mod><Description>Nameless.</Description></Mod></QV2Mods>", "Default Mod", "Nameless."},
      {"<QV2Mods><Mod Name=\"Broken\">", "Default Mod", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The counter gives each case a folder of its own, so a file from an earlier case cannot be
    // read by mistake.
    const std::string folder = Folder(("mod" + std::to_string(n++)).c_str(), c.xml);
    // Starting with "old" shows that the description is cleared even when the XML is broken.
    std::string description = "old", name;
    ReadModDescription(description, folder.c_str(), &name);
    EXPECT_EQ(name, c.name) << c.xml;
    EXPECT_EQ(description, c.description) << c.xml;
  }
  std::string description = "old";
  // A missing folder also clears the description, and a null name pointer means the caller does
  // not want the name.
  ReadModDescription(description, (m_log.Folders().Root() + "/none").c_str(), nullptr);
  EXPECT_EQ(description, "");
}

// The base game gives a mod without a name no default one.
TEST_F(ModDescriptionTest, OnlyTheExpansionNamesANamelessMod) {
  const std::string folder =
      Folder("nameless", "<QV2Mods><Mod><Description>Nameless.</Description></Mod></QV2Mods>");
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    ScopedEdition scoped(edition);
    // The name starts as "old", so the base edition must empty it and not just leave it alone.
    std::string description, name = "old";
    ReadModDescription(description, folder.c_str(), &name);
    EXPECT_EQ(name, edition == Edition::Base ? "" : "Default Mod");
    EXPECT_EQ(description, "Nameless.");
  }
}

TEST_F(ModDescriptionTest, TheDefaultIsWrittenOnceAndReadsBack) {
  const std::string folder = m_log.Folders().Root() + "/Mods";
  ASSERT_TRUE(plat::CreateFolder(folder));
  EXPECT_TRUE(WriteDefaultModDescription(folder.c_str()));
  const std::string first = qvtest::ReadFileBytes(folder + "/ModDescription.xml");
  EXPECT_NE(first.find("encoding=\"ISO-8859-1\""), std::string::npos) << first;
  // The file from the first call is still there, so the second call reports that it wrote nothing.
  EXPECT_FALSE(WriteDefaultModDescription(folder.c_str()));
  std::string description, name;
  ReadModDescription(description, folder.c_str(), &name);
  EXPECT_EQ(name, "Default Mod");
  EXPECT_EQ(description, "Put your changed data files in this folder.");
  EXPECT_FALSE(WriteDefaultModDescription((folder + "/missing").c_str()));
}

}  // namespace
