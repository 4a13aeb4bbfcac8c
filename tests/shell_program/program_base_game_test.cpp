// The base game (Vastrim2) played as a player plays it: the real start-up
// and composition, its quick start with a local player, End Turn, a save
// and a load through the program's own processes, headless on the
// recording device. What the base game lacks is never made, and what it
// has carries on after a load exactly as before it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "composed_program.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_turn.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "ports/ui_port.h"
#include "shell/composition_root.h"
#include "shell/frame_loop.h"
#include "shell/game_start.h"
#include "ui/screens/fleet/fleet_manager_wnd.h"
#include "ui/screens/fleet/ship_details_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/shell/galaxy_setup_wnd.h"

namespace {

class ProgramBaseGameTest : public ComposedProgramTest {
 protected:
  // The base game from before the program starts until after it closes.
  ScopedEdition edition_{Edition::Base};

  ULONGLONG Hash() {
    GameStateGuard state;
    return g_pGalaxy->Saves().ComputeStateHash();
  }
  LONG Turn() {
    GameStateGuard state;
    return g_pGalaxy->Calendar().GetTurnNumber();
  }
  // Whatever the turn put on screen is closed as a player closes it.
  void CloseWhatShows() {
    if (g_pPopupManager == nullptr) return;
    if (MWin* shown = g_pPopupManager->CurrentWindow(); shown != nullptr && !shown->IsHidden())
      shown->Hide(1);
  }
  // The turn's own work is done: no turn phase or AI re-arm is waiting in
  // the process list and the AI's round for the turn is over. Until then a
  // frame may still change the game, so a hash or a save taken earlier
  // depends on how fast the machine runs.
  bool TurnSettled() {
    for (LONG type : {static_cast<LONG>(PROCESS_TURN_PHASE), static_cast<LONG>(PROCESS_RESET_AI_THREADS)}) {
      std::vector<SmartPtr<CProcess>> pending;
      g_pProcessManager->FindByType(type, pending, true);
      for (const auto& process : pending)
        if (!process->IsDead()) return false;
    }
    return g_pGalaxy->Turn().AreAIWorkersDone();
  }
  // End Turn (pressed again while a window the turn opened still holds it
  // back), then frames until the player's next turn has begun and settled,
  // at most a minute.
  bool PlayTurn() {
    const LONG turn = Turn();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < limit) {
      CloseWhatShows();
      bool ask = false;
      {
        GameStateGuard state;
        if (g_pGalaxy->Calendar().GetTurnNumber() > turn && g_pGalaxy->Turn().GetTurnPhase() == 0 &&
            g_pGalaxy->Turn().m_lEndTurnRequested == 0 && TurnSettled())
          return true;
        // Phase 0 comes a frame or more before the next turn's own begin
        // step has counted the turn: End Turn pressed in between would end
        // the new turn too (a player cannot, the button is hidden then).
        ask = g_pGalaxy->Calendar().GetTurnNumber() == turn && g_pGalaxy->Turn().GetTurnPhase() == 0 &&
              g_pGalaxy->Turn().m_lEndTurnRequested == 0 && TurnSettled();
      }
      if (ask) UIEndTurn();
      RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    GameStateGuard state;
    ADD_FAILURE() << "turn " << turn << " did not end within a minute: turn "
                  << g_pGalaxy->Calendar().GetTurnNumber() << ", phase " << g_pGalaxy->Turn().GetTurnPhase()
                  << ", end requested " << g_pGalaxy->Turn().m_lEndTurnRequested << ", popup showing "
                  << UIIsPopupShowing();
    return false;
  }
  // One of the program's save or load processes, run until it is done.
  bool RunProcess(CProcess* process) {
    SmartPtr<CProcess> held(process);
    g_pProcessManager->Attach(held);
    for (int i = 0; i < 3000 && !held->IsDead(); ++i) {
      RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return held->IsDead();
  }
};

// The six windows of the expansion's features are not made at all, and the
// Terran Concord starts on its home world as the race screen names it.
TEST_F(ProgramBaseGameTest, TheBaseGameMakesNoWindowItLacksAndStartsTheTerransOnEarth) {
  LoadSettings();
  ASSERT_TRUE(StartGame());
  for (const char* absent : {"CShipReportWnd", "CPlaceAgentWnd", "CMiningBaseWnd", "CHighScoresWnd",
                             "CCustomShipStyleWnd", "CSaveCustomShipStyleWnd"})
    EXPECT_EQ(FindMainScreen(absent), nullptr) << absent;
  // No control a base player can reach opens what is missing: the agent
  // button and icon, the ship details' Report, the fleet manager's Intel.
  RunFrames(5);
  ASSERT_NE(g_pGameScreen, nullptr);
  for (const char* agent : {"Main_Agent_Button", "Main_Agent_Icon"})
    EXPECT_TRUE(g_pGameScreen->GetFieldWindow(g_pGameScreen->GetFieldId(agent))->IsHidden()) << agent;
  ASSERT_NE(g_pShipDetailsWnd, nullptr);
  g_pShipDetailsWnd->Create();
  EXPECT_TRUE(
      g_pShipDetailsWnd->GetFieldWindow(g_pShipDetailsWnd->Field("Ship_Details_Report_Button"))->IsHidden());
  ASSERT_NE(g_pFleetManagerWnd, nullptr);
  g_pFleetManagerWnd->Create();
  EXPECT_TRUE(
      g_pFleetManagerWnd->GetFieldWindow(g_pFleetManagerWnd->Field("FleetMan_Intel_Button"))->IsHidden());

  // Nor does the program's own setup screen offer what the base game
  // lacks: scenarios, asteroid fields, racial super abilities.
  ASSERT_NE(g_pGalaxyWnd, nullptr);
  g_pGalaxyWnd->Create();
  for (const char* absent : {"Scenario_Combo_Container", "Asteroids_Spinner_Back",
                             "Scenario_Game_Options_3_Checkbox2", "Scenario_Game_Options_3_Title2"})
    EXPECT_TRUE(g_pGalaxyWnd->GetFieldWindow(g_pGalaxyWnd->Field(absent))->IsHidden()) << absent;

  GameStateGuard state;
  classCivilization* civ = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
  ASSERT_NE(civ, nullptr);
  ASSERT_EQ(civ->Banner().m_DisplayName, "Terran Concord");
  classPlanet* home = civ->Planets().GetCapitalPlanet(false);
  ASSERT_NE(home, nullptr);
  // The base game builds no home system from a template: the reserved
  // star keeps its empty (class 0) planets, none of which can be the home
  // world, so the empire takes the next free planet of the galaxy, named
  // and raised as its race says, with the smaller starting population.
  EXPECT_EQ(std::string(home->GetName()), "Earth");
  ASSERT_NE(home->GetStar(), nullptr);
  EXPECT_EQ(home->GetStar()->GetName(), "Sol");
  EXPECT_GE(home->GetPlanetClass(), 10);
  EXPECT_EQ(home->GetPopulation(), 1000);
}

// Turns played, saved, played on; the save loaded and the same turns
// played again give the same state, turn by turn.
TEST_F(ProgramBaseGameTest, ASavedBaseGameLoadsAndPlaysOnToTheSameStates) {
  LoadSettings();
  ASSERT_TRUE(StartGame());
  CloseWhatShows();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(PlayTurn());
  auto* save = new CSaveGameProcess();
  save->SetSaveInfo(nullptr, "BaseTurns", 0);
  ASSERT_TRUE(RunProcess(save));
  const ULONGLONG saved = Hash();
  const LONG savedTurn = Turn();
  std::vector<ULONGLONG> first;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PlayTurn());
    first.push_back(Hash());
  }
  EXPECT_NE(first[0], saved) << "a turn changes the game";

  auto* load = new CLoadGameProcess();
  load->SetLoadInfo(nullptr, "BaseTurns");
  ASSERT_TRUE(RunProcess(load));
  ASSERT_TRUE(g_pGameSession != nullptr && g_pGameSession->IsInGame());
  EXPECT_TRUE(IsBaseEdition());
  EXPECT_EQ(Turn(), savedTurn);
  EXPECT_EQ(Hash(), saved);
  CloseWhatShows();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PlayTurn());
    EXPECT_EQ(Hash(), first[static_cast<size_t>(i)]) << "turn " << Turn();
  }
}

}  // namespace
