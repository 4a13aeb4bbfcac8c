// The new game's setup as the player goes through it. From the race screen
// on: a race chosen and Next, the editor's Done, the opponents' Next; the
// record holds the player's race in its position and each opponent with
// its level before the new-game process (the one thing that releases the
// galaxy-creation thread) is attached, and no screen is left to call. And
// the whole way, from the title screen's New game through the galaxy setup
// into a running game, whose galaxy the headless runner makes again from
// the same record and seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_state_lock.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_ships.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/game_setup.h"
#include "platform/sync.h"
#include "shell/game_start.h"
#include "shell/shell_screens.h"
#include "tests/game/generation_types.h"
#include "tests/ui/screens/game/program_shell_stand_in.h"
#include "tests/ui/screens/shell/race_screens_world.h"
#include "ui/framework/mwin.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/galaxy_setup_wnd.h"
#include "ui/screens/shell/opponent_wnd.h"
#include "ui/screens/shell/race_wnd.h"
#include "ui/screens/shell/shell_window_links.h"
#include "ui/screens/shell/title_wnd.h"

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

// What a galaxy is generated from: the generation types and the designs
// every empire starts with.
void AddGenerationData(classGalaxy& galaxy, qvtest::TempFolders& folders) {
  qvtest::AddGenerationTypes(galaxy, folders);
  for (const char* design : {"ColonyShip", "SurveyShip", "SpaceMiner"})
    galaxy.Ships().GetOrCreateShipType(design, true, false)->SetModel(design);
}

// The galaxy-creation thread and the planet-surface thread run here as in
// the program; this program is not built under ThreadSanitizer, which
// watches the same threads in the shell's and the game model's tests.
TEST(NewGameSetupFlow, FromTheTitleScreenIntoARunningGameWhoseGalaxyTheRunnerMakesAgain) {
  qvtest::RaceScreensWorld world;
  AddGenerationData(world.world.Galaxy(), world.temp);
  // The races are the fixture's own: New game's switch to the normal data
  // set would read the install's race files over them.
  CGameSession::SetDataSetSwitch(nullptr);
  CGameSession session;
  CGameSession* sessionBefore = g_pGameSession;
  g_pGameSession = &session;
  CProcessManager::Owner manager = CProcessManager::Create();
  CProcessManager* before = g_pProcessManager;
  g_pProcessManager = manager.get();
  // The game's state is taken as the game screen is entered. The first
  // turn's begin work runs as soon as the AI round the new game started has
  // finished, in that same frame or a later one, so a state taken once the
  // frames stop would hold it or not as the threads ran.
  struct EnteredGameScreens : HeadlessShellScreens {
    void EnterGameScreen(unsigned long localPlayer) override {
      HeadlessShellScreens::EnterGameScreen(localPlayer);
      GameStateGuard state;
      if (g_pGalaxy != nullptr) enteredHash = g_pGalaxy->Saves().ComputeStateHash();
    }
    unsigned long long enteredHash = 0;
  } shellScreens;
  SetShellScreens(&shellScreens);
  ResetGameStartState();

  MWin* root = world.harness().root();
  CTitleWnd* title = CreateTitleWindow(root);
  CGalaxyWnd* galaxy = CreateGalaxyWindow(root);
  CRaceWnd* race = CreateRaceWindow(root);
  CCustomRaceWnd* editor = CreateCustomRaceWindow(root);
  COpponentWnd* opponents = CreateOpponentWindow(root);
  qvtest::ProgramShellStandIn shell;
  shell.gameWindowsCreated = true;
  shell.find = [&](const std::string& name) -> MWin* {
    if (name == "CGalaxyWnd") return galaxy;
    if (name == "CRaceWnd") return race;
    return nullptr;
  };
  struct Restore {
    CProcessManager* manager;
    CGameSession* session;
    ~Restore() {
      ResetGameStartState();
      StopPlanetSurfaceThread();
      StopGalaxyCreationThread();
      if (g_pGalaxy != nullptr) g_pGalaxy->Turn().StopAIThreads();
      if (g_pProcessManager != nullptr) g_pProcessManager->DetachAll();
      g_pProcessManager = manager;
      g_pGameSession = session;
      SetShellScreens(nullptr);
    }
  } restore{before, sessionBefore};

  const auto frame = [&] {
    world.harness().Frame(16);
    shellScreens.NextFrame();
    manager->UpdateProcesses(16);
  };
  const auto click = [&](auto* screen, const char* objId) {
    return world.harness().ClickMiddle(screen->GetFieldWindow(screen->Field(objId))) << " (" << objId << ")";
  };

  title->Show();
  frame();
  ASSERT_TRUE(click(title, "NewGame_Btn"));
  ASSERT_TRUE(MWin::IsHidden(title));
  ASSERT_FALSE(MWin::IsHidden(galaxy));
  frame();  // the tick enables Next once the race screen exists
  ASSERT_TRUE(click(galaxy, "Next"));
  ASSERT_TRUE(MWin::IsHidden(galaxy));
  ASSERT_FALSE(MWin::IsHidden(race));
  frame();  // the creation process starts the thread: the map half runs
  EXPECT_TRUE(IsGalaxyCreationThreadRunning() || GalaxyCreatedEvent().IsSet());

  ASSERT_TRUE(world.harness().ClickMiddle(race->GetFieldWindow(race->RaceButton(3))));
  ASSERT_TRUE(click(race, "Next"));
  ASSERT_FALSE(MWin::IsHidden(editor));
  ASSERT_TRUE(click(editor, "CustomRace_Done_Button"));
  EXPECT_TRUE(world.Messages().empty());
  ASSERT_TRUE(MWin::IsHidden(editor));
  ASSERT_FALSE(MWin::IsHidden(opponents));
  ASSERT_TRUE(click(opponents, "Opponent_Button_Next"));
  ASSERT_TRUE(MWin::IsHidden(opponents));
  for (int i = 0; i < 2000 && !session.IsInGame(); ++i) frame();
  ASSERT_TRUE(session.IsInGame());

  classGalaxy& game = world.world.Galaxy();
  EXPECT_EQ(g_ulLocalPlayerID, 3u);
  const classCivilization* player = game.GetCivilization(3);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Banner().m_Name, "Orvanti League");
  const int opponentSlots[] = {0, 1, 2, 4, 5};
  for (int slot : opponentSlots) EXPECT_NE(game.GetCivilization(static_cast<ULONG>(slot)), nullptr) << slot;
  EXPECT_EQ(game.GetCivilization(6), nullptr);
  StopPlanetSurfaceThread();
  game.Turn().StopAIThreads();
  const unsigned long long screensHash = shellScreens.enteredHash;
  ASSERT_NE(screensHash, 0u);

  // The headless runner: the same record, its seed kept, in a galaxy of its
  // own (the AI's designs of one game stay in its galaxy's list). A new
  // galaxy starts with no data set: the races the screens' game read, the
  // editor's saved race among them, are stored again.
  std::vector<RaceConfig> races;
  for (int i = 0; GetRaceConfig(i) != nullptr; ++i) races.push_back(*GetRaceConfig(i));
  qvtest::SmallGalaxy runnerWorld;
  for (const RaceConfig& race : races) StoreRaceConfig(race, true, -1);
  ASSERT_EQ(CopyRaceConfigsForGame(), 0);
  AddGenerationData(runnerWorld.Galaxy(), world.temp);
  g_GameSetup.KeepSeed = true;
  ASSERT_TRUE(RunNewGame(runnerWorld.Galaxy(), g_GameSetup));
  runnerWorld.Galaxy().Turn().StopAIThreads();
  EXPECT_EQ(runnerWorld.Galaxy().Saves().ComputeStateHash(), screensHash);
  g_GameSetup.KeepSeed = false;
}

}  // namespace
