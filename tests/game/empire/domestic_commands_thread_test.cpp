// The domestic screen's commands on the game model while the AI worker
// plans on its thread: the spending sliders (rates, the split, the
// espionage spending and the totals the model then stores), an agent
// recalled from a planet and a trade route cancelled. Each command takes
// the game-state lock as the screen does; the worker takes it for each
// empire it plans. Under ThreadSanitizer this shows the two never touch
// the same empire at once.
#include <gtest/gtest.h>

#include <atomic>

#include "core/game_state_lock.h"
#include "data/game_types.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/spending_split.h"
#include "empire/trade_route.h"
#include "galaxy/ai_worker.h"
#include "galaxy/galaxy_turn.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/spy_agent.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"

namespace {

// Plans as the AI reads what the domestic commands change: the other
// empire's shares, money, agents and routes, and its own figures.
class ReadingBody : public CAIRoundBody {
 public:
  void PlanEmpire(classCivilization& civ) override {
    classCivilization* other = g_pGalaxy->GetCivilization(0);
    LONGLONG seen = civ.Treasury().CalcIncome(0) + civ.Treasury().CalcExpenses();
    if (other != nullptr) {
      seen += other->Treasury().m_SpendingShare[0] + other->Treasury().m_SpendingShare[1] +
              other->Treasury().m_SpendingShare[2];
      seen += other->Treasury().m_TaxRate + other->Treasury().m_Expenses +
              other->Espionage().GetEspionageSpending();
      for (const auto& agent : other->Espionage().GetOwnAgents()) seen += agent->GetRow();
      for (int slot = 0; slot < 12; ++slot)
        if (const CTradeRoute* route = other->TradeRoutes().GetTradeRoute(slot);
            route != nullptr && route->IsActive())
          seen += route->m_pFreighter->GetIndex();
    }
    for (const auto& agent : civ.Espionage().GetForeignAgents()) seen += agent->GetColumn();
    checksum.fetch_add(seen);
    reads.fetch_add(1);
  }
  std::atomic<int> reads{0};
  std::atomic<long long> checksum{0};
};

TEST(DomesticCommandsThreads, SlidersRecallAndKillWhileTheAIWorkerPlans) {
  qvtest::ColonyWorld world;
  classGalaxy& g = world.Galaxy();
  const ULONG localBefore = g_ulLocalPlayerID;
  g_ulLocalPlayerID = 0;
  classCivilization* local = world.local;
  classCivilization* ai = world.ai;
  constexpr int kRounds = 24;
  // One agent of the player a round on the AI's planet, one route a round.
  classColony* colony = world.AddColony(6, 6, ai->m_PlayerID, 800);
  IPlanetSurface* surface = world.AttachSurface(colony);
  classShipTypes* hauler = world.AbilityDesign("Hauler", "None");
  classPlanet* home = world.AddColony(2, 6, local->m_PlayerID, 800)->GetPlanet();

  ReadingBody body;
  g.Turn().SetAIWorkerMode(AIWorkerMode::Threaded);
  g.Turn().AIWorker().SetBody(&body);
  g.Turn().StartAIThreads();
  for (int round = 0; round < kRounds; ++round) {
    CTradeRoute* route = nullptr;
    {
      GameStateGuard state;
      local->Espionage().m_AgentsAvailable = 1;
      ASSERT_TRUE(surface->PlaceAgent(round % 6, round / 6, local->m_PlayerID));
      route = local->TradeRoutes().GetTradeRoute(round % 12);
      route->m_pSource = home;
      route->m_pDestination = colony->GetPlanet();
      route->m_pFreighter = world.Ship(hauler, 2, 6, local->m_PlayerID, "Freighter");
    }
    g.Turn().RearmAIWorkers();
    // The economy page's slider commands.
    {
      GameStateGuard state;
      local->Treasury().m_TaxRate = 20 + round;
      const LONG positions[SHARE_COUNT] = {20 + round, 30, 40};
      const bool locked[SHARE_COUNT] = {false, round % 2 == 0, false};
      ApplySpendingSliders(*local, positions, locked, SHARE_MILITARY);
      local->Espionage().SetEspionageSpending(static_cast<DWORD>(round));
      local->Leases().RecalcLeasePayments();
      local->Treasury().CalcIncome(0);
      local->Espionage().GetEspionageBudget();
      local->Treasury().CalcExpenses();
    }
    // The espionage page's Recall: found again by tile and owner.
    {
      GameStateGuard state;
      EXPECT_TRUE(surface->RecallAgent(round % 6, round / 6, local->m_PlayerID, -1));
    }
    // The trade page's Kill.
    {
      GameStateGuard state;
      route->Cancel();
    }
    g.Turn().AIWorker().WaitForRound();
  }
  g.Turn().AIWorker().Stop();
  g.Turn().AIWorker().SetBody(nullptr);
  g_ulLocalPlayerID = localBefore;
  EXPECT_GE(body.reads.load(), kRounds) << "every round planned the AI empire";
  EXPECT_TRUE(local->Espionage().GetOwnAgents().empty());
  EXPECT_EQ(local->Espionage().m_AgentsAvailable, 1);
  EXPECT_EQ(local->Treasury().m_SpendingShare[0] + local->Treasury().m_SpendingShare[1] +
                local->Treasury().m_SpendingShare[2],
            100);
}

}  // namespace
