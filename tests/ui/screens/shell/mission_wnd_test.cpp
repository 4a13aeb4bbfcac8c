// The mission briefing from its shipped package over a scenario written for
// each test: the objectives (Conquest only when nothing else is asked), the
// team lines and the Morvanes record, the default and stored difficulty and
// the levels it gives allies and opponents, the setup Next writes, and the
// screen without a scenario.
#include "ui/screens/shell/mission_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/campaign.h"
#include "data/game_types.h"
#include "data/race_config.h"
#include "data/scenario.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/game_setup.h"
#include "tests/game/preferences_scope.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/shell/custom_race_wnd.h"

namespace {

// Relations: team mates start at 10 (allies); Vorkash-Zyth hostile at 2.
const char* const kTeamsScenario =
    "[INFO]\nPlayerRace=0\nTitle=Holding the Line\nDescription=Hold.\n"
    "[RULES]\nConquest=1\n"
    "[ACTIVE]\nOvrel=0\nHuman=1\nVorkash=1\nSelvani=0\nZyth=1\nBrakk=1\nMorvanes=1\n"
    "[INTELLIGENCE]\nVorkash=2\nZyth=7\nBrakk=4\n"
    "[TEAM]\nHuman=1\nVorkash=1\nSelvani=2\nMorvanes=2\nBrakk=14\nName1=Convoy\n"
    "[Zyth]\nHuman=2\n";

// Each test gets numbered races, a process manager and a briefing window. A test then calls Brief
// with its scenario text, or sets g_GameSetup itself when it wants no scenario.
class MissionWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Campaign mode already, as the title's campaign button leaves it: the
    // briefing's switch to it then reloads no data set over these races.
    game.Session().SetGameMode(1);
    // The races are stored one after another from an empty list, so race i shows as "Shown" plus
    // i. The tests rely on this: Human reads Shown0, Vorkash Shown1 and Zyth Shown5.
    ClearRaceConfigs();
    for (int i = 0; i < CMissionWnd::kRaces; ++i) {
      RaceConfig race;
      race.AddValue("Name", ("Race" + std::to_string(i)).c_str());
      race.AddValue("DisplayName", ("Shown" + std::to_string(i)).c_str());
      race.AddInt("CivType", CIV_TYPE_MAJOR);
      StoreRaceConfig(race, false, -1);
    }
    // Stored after the numbered races so that it takes none of their positions. Its DisplayName
    // differs from its Name, which lets the teams test see which of the two a team line uses.
    RaceConfig morvanes;
    morvanes.AddValue("Name", "Morvanes");
    morvanes.AddValue("DisplayName", "The Morvane Host");
    morvanes.AddInt("CivType", CIV_TYPE_MAJOR);
    StoreRaceConfig(morvanes, false, -1);
    // Comes after the last StoreRaceConfig, so the game's copy is made from the full list, the
    // Morvanes included.
    CopyRaceConfigsForGame();
    game.Session().SetInGame(false);
    processes = CProcessManager::Create();
    g_pProcessManager = processes.get();
    g_pPopupManager = &popups;
    screen = CreateMissionWindow(harness.root());
  }
  // Runs while the fixture's members still exist. The globals that point at them are cleared here,
  // before the members are destroyed, and the race list is emptied so the next test starts from
  // none.
  void TearDown() override {
    g_GameSetup.pCampaign.Reset();
    g_GameSetup.pScenario.Reset();
    popups.Clear(0);
    g_pPopupManager = nullptr;
    processes->DetachAll();
    g_pProcessManager = nullptr;
    ClearRaceConfigs();
  }
  // The mission of the text, then the briefing shown.
  void Brief(const char* scenarioText) {
    // LoadFromFile takes a path, so the text goes through a real file. A second Brief in the same
    // test writes to the same name again.
    const std::string path = folders.WriteFile("Campaigns/mission.qv2scenario", scenarioText);
    CCoreRef<CScenario> scenario = CCoreRef<CScenario>::Adopt(new CScenario());
    // A failed ASSERT here returns from Brief only. The calling test carries on with whatever the
    // screen then holds.
    ASSERT_TRUE(scenario->LoadFromFile(path.c_str()));
    g_GameSetup.pScenario = scenario;
    // The scenario and campaign must both be in g_GameSetup before Show, because the screen takes
    // its scenario from there as it is shown. The campaign itself stays empty.
    g_GameSetup.pCampaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
    screen->Show();
    ASSERT_EQ(screen->Scenario(), scenario.Get());
  }
  // Reads a list as the player would see it, in display order. Team rows compose their own text
  // and are asked through Text; other rows may return a null GetText, which becomes an empty
  // string because std::string can't be built from null.
  std::vector<std::string> Rows(CustomListBox* list) {
    std::vector<std::string> texts;
    list->ForEachDisplayed([&](CCustomListBoxEntry* row) {
      if (auto* team = dynamic_cast<CMissionTeamsEntryWnd*>(row))
        texts.push_back(team->Text());
      else
        texts.push_back(row->GetText() != nullptr ? row->GetText() : "");
      return true;
    });
    return texts;
  }
  // Expectations are looked up in the string table, so they hold whatever the wording of the
  // entries is.
  std::string Text(const char* entry) { return g_pStringTable->GetString("MissionWnd", entry); }

  qvtest::ScreensInstall install;
  // The game definitions the race records live in.
  qvtest::SmallGalaxy world;
  qvtest::TempFolders folders;
  qvtest::PreferencesScope preferences{""};
  qvtest::InGame game;
  CProcessManager::Owner processes;
  qvtest::WindowHarness harness;
  CPopupManager popups;
  CMissionWnd* screen = nullptr;
};

// No case sets Conquest in its rules, yet the first expects the conquest line WinCondition4. A
// research victory or an event is enough to make that line disappear.
TEST_F(MissionWndTest, ConquestIsAnObjectiveOnlyWhenNothingElseIsListed) {
  const struct {
    const char* what;
    const char* rules;
    const char* events;
    std::vector<std::string> expected;
  } cases[] = {
      {"conquest alone", "", "", {"WinCondition4"}},
      {"research and conquest", "ResearchVictory=1\n", "", {"WinCondition1"}},
      {"an event and conquest",
       "",
       "[EVENT]\ncount=1\n[EVENT0]\ntype=1\nrace=1\noutcome=1\ndescription=Beat them.\n",
       {"Beat them."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // [RULES] comes last in the common part so that the case's rules fall under it. The event text
    // brings its own section headers and therefore has to follow the rules.
    const std::string text =
        std::string("[INFO]\nPlayerRace=0\nTitle=T\n[ACTIVE]\nHuman=1\nVorkash=1\n[RULES]\n") + c.rules +
        c.events;
    // Hides the previous case's briefing, so the Show inside Brief starts from a hidden screen.
    screen->Hide(1);
    Brief(text.c_str());
    std::vector<std::string> expected;
    // rfind with position 0 is a prefix test. "WinCondition4" is looked up in the string table,
    // while "Beat them." comes from the scenario and is compared as it stands.
    for (const std::string& e : c.expected)
      expected.push_back(e.rfind("WinCondition", 0) == 0 ? Text(e.c_str()) : e);
    EXPECT_EQ(Rows(screen->Objectives()), expected);
  }
}

// Two members are joined by the word alone, and three also get commas, one of them before the
// word. An empty title drops its colon as well, but a title without members keeps "Alone: ".
TEST_F(MissionWndTest, TeamLinesJoinTheirMembers) {
  const std::string a = Text("and");
  const struct {
    const char* title;
    std::vector<std::string> members;
    std::string expected;
  } cases[] = {
      {"Convoy", {"Humans"}, "Convoy: Humans"},
      {"Convoy", {"Humans", "Selvani"}, "Convoy: Humans " + a + " Selvani"},
      {"Convoy", {"Humans", "Selvani", "Zyth"}, "Convoy: Humans, Selvani, " + a + " Zyth"},
      {"", {"Humans", "Selvani"}, "Humans " + a + " Selvani"},
      {"Alone", {}, "Alone: "},
  };
  for (const auto& c : cases) EXPECT_EQ(ComposeTeamText(c.title, c.members), c.expected);
}

// Name1 gives team 1 its title, and team 2, which has no name, falls back to the word for team and
// its number. Zyth is active but has no [TEAM] entry, so it ends up on the unallied line.
TEST_F(MissionWndTest, TeamsInOrderWithTheMorvanesRecordAndNoTeamAboveThirteen) {
  Brief(kTeamsScenario);
  const std::string a = Text("and");
  // Team 1 (named), team 2 (its first race inactive; Morvanes by its own
  // record), then the unallied; Brakk's team 14 is shown nowhere.
  EXPECT_EQ(Rows(screen->Teams()), (std::vector<std::string>{"Convoy: Shown0 " + a + " Shown1",
                                                             Text("Team") + " 2: The Morvane Host",
                                                             Text("UnalliedPlayers") + ": Shown5"}));
}

TEST_F(MissionWndTest, DifficultyLevelsForAlliesAndOpponents) {
  Brief(kTeamsScenario);
  // No stored level: the strongest opponent's (Zyth 7), Vorkash an ally.
  ASSERT_NE(screen->DifficultySpinner(), nullptr);
  // Of the opponents Zyth has 7 and Brakk 4, so the spinner starts at 7.
  EXPECT_EQ(screen->DifficultySpinner()->GetSelectedIndex(), 7);
  const struct {
    LONG level;
    ULONG ally, opponent;
  } cases[] = {{3, 6, 3}, {5, 5, 5}, {8, 6, 8}};
  // An opponent takes the chosen level as it is. The ally gets 6 at levels 3 and 8 but 5 at level
  // 5. Each choice is also written to the preferences at once.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    screen->SetDifficulty(c.level);
    EXPECT_EQ(screen->RaceIntelligence(1), c.ally) << "Vorkash, on the player's team";
    EXPECT_EQ(screen->RaceIntelligence(5), c.opponent) << "Zyth";
    EXPECT_EQ(g_pPreferences->GetInt("MissionWnd", "Difficulty", -1), c.level);
  }
  // A stored level equal to the spinner's keeps the scenario's levels.
  screen->DifficultySpinner()->SelectItem(8);
  // The loop left the levels at 6 and 8. Reading 2 and 7 after the new Show proves that they came
  // from the scenario again and were not recomputed from the stored 8.
  g_pPreferences->SetInt("MissionWnd", "Difficulty", 8);
  screen->Hide(1);
  screen->Show();
  EXPECT_EQ(screen->RaceIntelligence(1), 2u);
  EXPECT_EQ(screen->RaceIntelligence(5), 7u);
}

// ApplyMissionSetup is called directly, so no race editor is needed. Level 4 is written as
// Difficulty 40 with index 4. Selvani is inactive and gets neither an enabled flag nor a name, and
// the relations are 10 for the team mate Vorkash and 2 for Zyth.
TEST_F(MissionWndTest, NextWritesTheMissionIntoTheSetup) {
  Brief(kTeamsScenario);
  screen->DifficultySpinner()->SelectItem(4);
  screen->SetDifficulty(4);
  screen->ApplyMissionSetup();
  const GameSetupRecord& setup = g_GameSetup;
  EXPECT_EQ(setup.GalaxySize, GameSetupRecord::FIRST_CUSTOM_MAP_SIZE);
  EXPECT_EQ(setup.VictoryRules[4], 1);
  EXPECT_EQ(setup.PlayerRace, 0);
  EXPECT_EQ(setup.Difficulty, 40);
  EXPECT_EQ(setup.DifficultyIndex, 4);
  EXPECT_EQ(setup.RaceEnabled[1], 1);
  EXPECT_EQ(setup.RaceEnabled[2], 0);
  EXPECT_EQ(setup.RaceName[1], "Shown1");
  EXPECT_EQ(setup.RaceName[2], "");
  EXPECT_EQ(setup.RaceIntelligence[5], 4);
  EXPECT_EQ(setup.RaceIntelligence[1], 6);
  EXPECT_EQ(setup.RaceRelations[1], 10);
  EXPECT_EQ(setup.RaceRelations[5], 2);
}

// Next hands the player to the race editor, on the mission's race for the
// player, and hides the briefing.
TEST_F(MissionWndTest, NextOpensTheRaceEditorForThePlayer) {
  // The editor must exist before Next is pressed. It is hidden first, so finding it visible
  // afterwards shows that Next opened it.
  CCustomRaceWnd* editor = CreateCustomRaceWindow(harness.root());
  editor->Create();
  editor->Hide(0);
  Brief(kTeamsScenario);
  screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, screen->Field("Campaign_Play_Button")), 0, 0);
  EXPECT_FALSE(editor->IsHidden());
  EXPECT_TRUE(screen->IsHidden());
  EXPECT_EQ(IsEditingPlayerRace(), 1);
  EXPECT_EQ(g_GameSetup.PlayerRace, 0);
}

TEST_F(MissionWndTest, WithoutAScenarioTheSpinnerAndNextAreDisabledAndNothingIsWritten) {
  // Brief can't be used here, since it insists on a loaded scenario.
  g_GameSetup.pScenario.Reset();
  g_GameSetup.pCampaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
  screen->Show();
  EXPECT_EQ(screen->Scenario(), nullptr);
  EXPECT_NE(screen->GetFieldWindow(screen->Field("Campaign_Play_Button"))->disabled, 0u);
  EXPECT_NE(screen->GetFieldWindow(screen->Field("Campaign_Dificulty_Spinner_Back"))->disabled, 0u);
  // 77 is a marker that a written setup would not leave, because the level is stored times ten.
  // The message goes straight to the screen, past the disabled button, so the handler itself has
  // to refuse.
  g_GameSetup.Difficulty = 77;
  screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, screen->Field("Campaign_Play_Button")), 0, 0);
  EXPECT_EQ(g_GameSetup.Difficulty, 77);
}

}  // namespace
