// The player's empire-wide orders (the governor page's rally-point move) and
// a colony's focus toggle (the colony list's focus button), each taken
// under the game-state lock on the main thread while the AI worker plans
// the computer empires on its own thread, as the screens give them. Run
// under ThreadSanitizer by "./dev tsan".
#include <gtest/gtest.h>

#include "ai/ai_civilization.h"
#include "core/game_state_lock.h"
#include "data/game_types.h"
#include "empire/civilization_orders.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_turn.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"

namespace {

TEST(GovernorOrdersThreads, PlayerOrdersUnderTheLockWhileTheAiWorkerPlans) {
  qvtest::ColonyWorld world(3);
  classGalaxy& g = world.Galaxy();
  g.Calendar().m_lYear = 2227;
  // Two computer empires with ships of their own to plan for.
  for (LONG slot = 2; slot <= 3; ++slot) {
    auto* civ = new classAICivilization_General();
    civ->m_PlayerID = slot;
    civ->m_CivType = CIV_TYPE_MAJOR;
    civ->m_IntelligenceRating = 65;
    g.SetCivilization(static_cast<ULONG>(slot), civ);
    world.World().AddPlanet(20 * (slot - 1), 30, slot);
    for (int i = 0; i < 3; ++i) world.Ship(world.warship, 20 * (slot - 1) + i, 32, slot);
  }
  classColony* colony = world.AddColony(5, 5, 0, 500);
  classRallyPoint* near = world.World().AddRallyPoint(6, 6, 0);
  classRallyPoint* other = world.World().AddRallyPoint(7, 7, 0);
  for (int i = 0; i < 4; ++i) world.Ship(world.warship, 5 + i, 6, 0)->m_pTargetRallyPoint = near;

  g.Turn().SetAIWorkerMode(AIWorkerMode::Threaded);
  g.Turn().StartAIThreads();
  for (int round = 0; round < 3; ++round) {
    g.Turn().RearmAIWorkers();
    int commands = 0;
    // The screens' commands while the round runs (and at least once).
    do {
      GameStateGuard state;
      world.local->Orders().MoveRallyPointShips(round % 2 == 0 ? near : other, round % 2 == 0 ? other : near);
      colony->ToggleFocus(COLONY_FOCUS_MILITARY);
      colony->CalcExpenses();
      ++commands;
    } while (!g.Turn().AreAIWorkersDone() && commands < 1000);
    g.Turn().AIWorker().WaitForRound();
    EXPECT_GT(commands, 0);
  }
  g.Turn().StopAIThreads();
  EXPECT_FALSE(g.Turn().AIWorker().IsRunning());
}

}  // namespace
