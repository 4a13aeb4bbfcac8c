// The scenario picker from its shipped package over a fixture install: the
// files listed by file name, the description and victory text shown, and
// what a choice writes (the four victory flags, the setup screen's name).
#include "ui/screens/shell/scenario_wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ini_file.h"
#include "galaxy/game_setup.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/program_shell_stand_in.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/combo_box.h"
#include "ui/framework/formatted_text_win.h"
#include "ui/framework/list_box.h"
#include "ui/screens/shell/galaxy_setup_wnd.h"
#include "ui/screens/shell/shell_window_links.h"

namespace {

// The constructor writes the scenario and preference files before it makes the windows, so both
// exist whenever a window reads them. Members are destroyed in reverse order: prefs and folders go
// before the harness, and install goes last.
class ScenarioWndTest : public ::testing::Test {
 protected:
  ScenarioWndTest() {
    folders.WriteFile("install/Data/English/Scenarios/siege.qv2scenario",
                      "[INFO]\nTitle=siege\nDescription=Hold the line.\n"
                      "[RULES]\nCulturalVictory=0\nResearchVictory=0\nAllianceVictory=0\nAITech=0\n");
    // Open has no rules section, and its capital letter tests the sort: byte order would put Open
    // before bigwar, while the tests expect bigwar, Open, siege.
    folders.WriteFile("install/Data/English/Scenarios/Open.qv2scenario", "[INFO]\nTitle=Open\n");
    folders.WriteFile("install/Data/English/Scenarios/bigwar.qv2scenario", "[INFO]\nTitle=The Big War\n");
    prefs = std::make_unique<IniFile>(folders.WriteFile(
        "user/Prefs.ini",
        "[GalaxySetup]\nCulturalVictory=0\nTechVictory=1\nAlliedVictory=0\nAITechVictory=0\n"));
    g_pPreferences = prefs.get();
    // The flags begin at 1 while the preferences hold 0, 1, 0, 0, so a test can tell the current
    // setup from the stored one.
    for (LONG& flag : g_GameSetup.VictoryRules) flag = 1;
    setup = CreateGalaxyWindow(harness.root());
    setup->Create();
    picker = CreateScenarioWindow(harness.root());
  }
  // The global only borrows the file that prefs owns, so it is cleared before the members are
  // destroyed.
  ~ScenarioWndTest() override { g_pPreferences = nullptr; }

  std::string Details() {
    // A missing field, or one of another type, gives an empty string, so the comparison fails
    // instead of the test crashing.
    auto* text = dynamic_cast<FormattedTextWin*>(
        picker->GetFieldWindow(picker->Field("Scenaro_Details_FormattedText")));
    return text != nullptr ? text->text : "";
  }
  std::string Item(int index) {
    ComboBox* combo = picker->Combo();
    // Reading a row selects it, so the combo's selection has moved when this returns.
    combo->SelectById(static_cast<DWORD>(index), false);
    const ListBoxItem* entry = combo->GetSelectedEntry();
    return entry != nullptr ? ListBox::ItemText(entry) : "";
  }
  void Choose(const char* name) { picker->Combo()->SelectByText(name, true); }

  qvtest::ScreensInstall install;
  // The harness keeps folders of its own: the test's are made after it.
  qvtest::WindowHarness harness;
  qvtest::TempFolders folders;
  std::unique_ptr<IniFile> prefs;
  CGalaxyWnd* setup = nullptr;
  CScenarioWnd* picker = nullptr;
};

TEST_F(ScenarioWndTest, NormalShowsItsDescriptionTheCurrentFlagsAndTheFilesByName) {
  picker->SetScenarioName("Normal");
  picker->Show();
  EXPECT_EQ(Details(), "A galaxy of its own making: no scenario sets the rules, the races or the map.");
  EXPECT_NE(picker->VictoryText().find("mastering the last technology"), std::string::npos);
  // Normal plus the three fixture files. The assertion ends the test before rows that may not
  // exist are read.
  ASSERT_EQ(picker->Combo()->GetCount(), 4);
  EXPECT_EQ(Item(0), "Normal");
  EXPECT_EQ(Item(1), "bigwar");
  EXPECT_EQ(Item(2), "Open");
  EXPECT_EQ(Item(3), "siege");
}

TEST_F(ScenarioWndTest, AScenarioWithoutRulesTurnsEveryVictoryOnAndNormalGoesBackToThePreferences) {
  // Starting from 0 proves that the four 1s seen after Open is chosen were written by that choice.
  for (LONG& flag : g_GameSetup.VictoryRules) flag = 0;
  picker->SetScenarioName("Normal");
  picker->Show();
  Choose("Open");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g_GameSetup.VictoryRules[i], 1) << i;
  EXPECT_EQ(setup->ScenarioName(), "Open");
  EXPECT_TRUE(setup->IsFieldChecked(setup->Field("Scenaro_Colture_Checkbox")));
  Choose("siege");
  EXPECT_EQ(Details(), "Hold the line.");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g_GameSetup.VictoryRules[i], 0) << i;
  EXPECT_EQ(picker->VictoryText(), "The game is won by conquest alone: the last empire standing wins.");
  Choose("Normal");
  // The preferences' 0, 1, 0, 0 must replace the four 0s that siege left, so only the technology
  // flag comes back on.
  EXPECT_EQ(g_GameSetup.VictoryRules[0], 0);
  EXPECT_EQ(g_GameSetup.VictoryRules[1], 1);
  EXPECT_EQ(g_GameSetup.VictoryRules[2], 0);
  EXPECT_EQ(g_GameSetup.VictoryRules[3], 0);
  EXPECT_FALSE(setup->IsFieldChecked(setup->Field("Scenaro_Colture_Checkbox")));
  EXPECT_TRUE(setup->IsFieldChecked(setup->Field("Scenaro_Research_Checkbox")));
  EXPECT_EQ(picker->ScenarioName(), "Normal");
}

// The setup screen hands titles, the picker lists file names.
TEST_F(ScenarioWndTest, ATitleThatIsNotTheFileNameFallsBackToNormal) {
  // This is the title inside bigwar.qv2scenario. No file bears that name, so the picker must
  // settle on Normal rather than keep a name it does not list.
  picker->SetScenarioName("The Big War");
  picker->Show();
  EXPECT_EQ(picker->ScenarioName(), "Normal");
  EXPECT_EQ(Details(), "A galaxy of its own making: no scenario sets the rules, the races or the map.");
}

}  // namespace
