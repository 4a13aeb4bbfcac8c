// The mods browser from its shipped package over a temporary install
// folder whose "Mods" holds Default and Space (with descriptions), Broken
// (a description file without a description), the file Notes.txt and the
// folder My.Mod: the list and its selected row, a choice's description and
// Done, Default writing the install folder's default mods folder, Cancel
// leaving the preference, a path naming the mods folder itself, and a path
// too long to take.
#include "ui/screens/game/browse_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ini_file.h"
#include "tests/game/preferences_scope.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/list_box.h"

namespace {

std::string Description(const char* name, const char* text) {
  return std::string("<QV2Mods><Mod Name=\"") + name + "\"><Description>" + text + "</Description></Mod></QV2Mods>";
}

class BrowseWndTest : public ::testing::Test {
 protected:
  BrowseWndTest() {
    temp.WriteFile("install/Mods/Default/ModDescription.xml", Description("Default", "The game as it ships."));
    temp.WriteFile("install/Mods/Space/ModDescription.xml", Description("Space", "Wider sectors."));
    temp.WriteFile("install/Mods/Broken/ModDescription.xml", "<QV2Mods><Mod Name=\"Broken\"/></QV2Mods>");
    temp.WriteFile("install/Mods/My.Mod/ModDescription.xml", Description("Dotted", "Never listed."));
    temp.WriteFile("install/Mods/Notes.txt", "not a mod");
    window = CreateBrowseWindow(harness.root());
  }

  std::string Mods() const { return temp.Install() + "/Mods"; }
  void SetModsDir(const std::string& folder) { g_pPreferences->SetString("GameOptions", "ModsDir", folder); }
  std::string ModsDir() const {
    std::string value;
    g_pPreferences->Clear();
    return g_pPreferences->GetString(value, "GameOptions", "ModsDir", "");
  }
  // The rows top to bottom, the selected one marked with "*".
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (const ListBoxItem* item = window->GetList()->FirstItem(); item != nullptr; item = item->next)
      rows.push_back(std::string(ListBox::ItemText(item)) + (item->Selected() ? "*" : ""));
    return rows;
  }
  void Open() {
    window->Hide(0);
    ShowBrowseWindow();
  }
  void Press(const char* button) {
    window->OnMessage(window, MWinMessage(MWIN_MSG_ACTIVATE, window->Field(button)), 0, 0);
  }
  // A click on the row, through the list.
  void Choose(const char* row) {
    ListBox* list = window->GetList();
    for (ListBoxItem* item = list->FirstItem(); item != nullptr; item = item->next)
      if (std::string(ListBox::ItemText(item)) == row) return list->Choose(item, MWIN_MSG_LIST_CHOOSE, true);
    ADD_FAILURE() << "no row " << row;
  }
  std::string Shown(const char* objId) const {
    const char* text = window->GetFieldText(window->Field(objId));
    return text != nullptr ? text : "";
  }
  bool DoneDisabled() const {
    MWin* done = window->GetFieldWindow(window->Field("Browse_Button_Done"));
    return done == nullptr || done->disabled != 0;
  }

  qvtest::ScreensInstall install;
  qvtest::LogCapture log;
  qvtest::PreferencesScope prefs{""};
  qvtest::TempFolders temp;  // last: its install folder is the one in force
  qvtest::WindowHarness harness;
  CBrowseWnd* window = nullptr;
};

TEST_F(BrowseWndTest, ListsTheModsBesideTheActiveOneWithItsRowSelected) {
  SetModsDir(Mods() + "/Space");
  Open();
  EXPECT_FALSE(window->IsHidden());
  EXPECT_EQ(window->GetPath(), Mods() + "/Space");
  EXPECT_EQ(window->GetFieldEntryText(window->Field("Browse_Dir_Value")), Mods() + "/Space");
  // Not the file, not the folder with an extension; Broken has a file.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Broken", "Default", "Space*"}));
  EXPECT_EQ(Shown("Browse_Discription"), "Wider sectors.");
  EXPECT_FALSE(DoneDisabled());
  EXPECT_EQ(Shown("Browse_Title"), "Choose a Mod");

  // A mod without a description: the text says so and Done is disabled.
  Choose("Broken");
  EXPECT_EQ(window->GetPath(), Mods() + "/Broken");
  EXPECT_EQ(Shown("Browse_Discription"), "This mod folder is empty.");
  EXPECT_TRUE(DoneDisabled());
  EXPECT_EQ(Rows().size(), 3u) << "a choice does not fill the list again";

  // Done stores the chosen mod.
  Choose("Default");
  EXPECT_EQ(Shown("Browse_Discription"), "The game as it ships.");
  EXPECT_FALSE(DoneDisabled());
  Press("Browse_Button_Done");
  EXPECT_TRUE(window->IsHidden());
  EXPECT_EQ(ModsDir(), Mods() + "/Default");
}

TEST_F(BrowseWndTest, DefaultWritesTheInstallFoldersModsAndCancelKeepsThePreference) {
  // The working folder is not the install folder: Default must not follow
  // it.
  SetModsDir(Mods() + "/Space");
  Open();
  Choose("Broken");
  Press("Browse_Button_Cancel");
  EXPECT_TRUE(window->IsHidden());
  EXPECT_EQ(ModsDir(), Mods() + "/Space");
  // Shown again, the path is the preference's.
  Open();
  EXPECT_EQ(window->GetPath(), Mods() + "/Space");
  Choose("Space");
  Press("Browse_Button_Default");
  EXPECT_TRUE(window->IsHidden());
  EXPECT_EQ(ModsDir(), temp.Install() + "/Mods/Default");
}

TEST_F(BrowseWndTest, APathNamingTheModsFolderListsTheModsInsideIt) {
  SetModsDir(Mods());
  Open();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Broken", "Default", "Space"}));
  EXPECT_EQ(Shown("Browse_Discription"), "This mod folder is empty.");
  EXPECT_TRUE(DoneDisabled());
  Choose("Space");
  EXPECT_EQ(window->GetPath(), Mods() + "/Space");
  EXPECT_EQ(Shown("Browse_Discription"), "Wider sectors.");
}

TEST_F(BrowseWndTest, APathTooLongIsRefusedWithALogLine) {
  // A stored path of MAX_PATH characters: not taken, nothing listed.
  const std::string deep = Mods() + "/" + std::string(MAX_PATH, 'x');
  SetModsDir(deep);
  Open();
  EXPECT_EQ(window->GetPath(), "");
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(DoneDisabled());
  EXPECT_TRUE(log.Contains("not taken"));
  Press("Browse_Button_Done");
  EXPECT_EQ(ModsDir(), deep) << "Done without a path stores nothing";

  // A folder whose name makes the chosen path too long keeps the one shown.
  const std::string name(MAX_PATH - Mods().size(), 'y');
  temp.WriteFile("install/Mods/" + name + "/ModDescription.xml", Description("Long", "Too long a path."));
  SetModsDir(Mods() + "/Space");
  Open();
  ASSERT_EQ(Rows().size(), 4u);
  Choose(name.c_str());
  EXPECT_EQ(window->GetPath(), Mods() + "/Space");
  EXPECT_EQ(Shown("Browse_Discription"), "Wider sectors.");
}

}  // namespace
