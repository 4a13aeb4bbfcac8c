// The new game's setup from the race screen on, as the player goes through
// it: a race chosen and Next, the editor's Done, the opponents' Next. The
// record holds the player's race in its position and each opponent with
// its level before the new-game process (the one thing that releases the
// galaxy-creation thread) is attached, and no screen is left to call.
#include <gtest/gtest.h>

#include <string>

#include "empire/civilization.h"
#include "flow/process_manager.h"
#include "galaxy/game_setup.h"
#include "tests/ui/screens/shell/race_screens_world.h"
#include "ui/framework/mwin.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/opponent_wnd.h"
#include "ui/screens/shell/race_wnd.h"

namespace {

TEST(NewGameSetupFlow, RaceEditorAndOpponentsWriteTheRecordBeforeTheGameIsReleased) {
  qvtest::RaceScreensWorld world;
  CProcessManager::Owner manager = CProcessManager::Create();
  CProcessManager* before = g_pProcessManager;
  g_pProcessManager = manager.get();
  g_pPreferences->SetInt("OpponentSetup", "DifficultyIndex", 5);

  MWin* root = world.harness().root();
  CRaceWnd* race = CreateRaceWindow(root);
  CCustomRaceWnd* editor = CreateCustomRaceWindow(root);
  COpponentWnd* opponents = CreateOpponentWindow(root);
  race->Show();
  const auto press = [](classEditFieldWin* screen, WORD control) {
    screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, control), 0, 0);
  };
  race->OnMessage(race, MWinMessage(MWIN_MSG_LCLICK, race->RaceButton(3)), 0, 0);
  press(race, race->Field("Next"));
  ASSERT_FALSE(MWin::IsHidden(editor));
  press(editor, editor->Field("CustomRace_Done_Button"));
  ASSERT_TRUE(MWin::IsHidden(editor));
  ASSERT_FALSE(MWin::IsHidden(opponents));
  EXPECT_EQ(manager->CountProcesses(), 0);
  press(opponents, opponents->Field("Opponent_Button_Next"));

  EXPECT_TRUE(MWin::IsHidden(opponents));
  EXPECT_EQ(manager->CountProcesses(), 1);
  const GameSetupRecord& setup = g_GameSetup;
  EXPECT_EQ(setup.PlayerRace, 3);
  EXPECT_EQ(setup.RaceEnabled[3], 1);
  EXPECT_EQ(setup.RaceName[3], "Orvanti League");
  EXPECT_EQ(setup.RaceIntelligence[3], 5);
  // The five opponents in the positions around the player's.
  const char* const expected[] = {"Human", "Vorkash", "Race4", "Race5", "Race6"};
  const int positions[] = {0, 1, 2, 4, 5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(setup.RaceEnabled[positions[i]], 1) << i;
    EXPECT_EQ(setup.RaceName[positions[i]], expected[i]) << i;
    EXPECT_EQ(setup.RaceIntelligence[positions[i]], 5) << i;
  }
  EXPECT_EQ(setup.RaceEnabled[6], 0);
  EXPECT_EQ(setup.RaceEnabled[12], 0);
  EXPECT_EQ(setup.Difficulty, 50);
  EXPECT_EQ(setup.DifficultyIndex, 5);
  EXPECT_EQ(setup.IntelligenceVariation, 0);
  manager->DetachAll();
  g_pProcessManager = before;
}

}  // namespace
