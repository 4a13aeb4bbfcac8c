// Freighters on trade routes: the route's path and the refusals at a
// foreign planet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "empire/civilization_relations.h"
#include "empire/civilization_trade_routes.h"
#include "empire/trade_route.h"
#include "galaxy/astar.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;
using Tile = std::pair<LONG, LONG>;

// Slot numbers double as owner numbers: each test adds an empire under its slot before making the
// planets and ships that name it.
constexpr LONG kLocalSlot = 0;
constexpr LONG kAiSlot = 1;

// The tiles a ship's queued steps walk, from its own tile on.
std::vector<Tile> WalkedTiles(const classStarShip& ship) {
  std::vector<Tile> tiles{{ship.GetTileX(), ship.GetTileY()}};
  // A step stores a direction, not a tile, so each tile is worked out from the one before it. From
  // (5, 5), a step whose offset is (1, 0) gives (6, 5). A ship with n steps yields n + 1 tiles,
  // and one with none yields just its own tile.
  for (const ShipMoveStep& step : ship.m_MoveSteps)
    tiles.emplace_back(tiles.back().first + static_cast<LONG>(g_DirectionSteps[step.direction].x),
                       tiles.back().second + static_cast<LONG>(g_DirectionSteps[step.direction].y));
  return tiles;
}

TEST(TradeRoutePath, TheWayBackWalksTheSameTiles) {
  ShipWorld w;
  classCivilization* owner = w.World().AddEmpire(kLocalSlot);
  w.World().AddEmpire(kAiSlot);
  classPlanet* home = w.World().AddPlanet(5, 5, kLocalSlot);
  classPlanet* market = w.World().AddPlanet(17, 9, kAiSlot);
  // Stars between the two planets make the path bend.
  w.World().AddStar(10, 6);
  // This star is right on the straight line: from (5, 5) to (17, 9) it climbs 4 over 12 columns,
  // so at x = 11 it reaches 5 + 6 * 4 / 12 = 7.
  w.World().AddStar(11, 7);
  w.World().AddStar(11, 8);
  classStarShip* freighter = w.Ship(w.freighter, 5, 5, kLocalSlot, "Freighter");
  freighter->SetTradeRouteDuty(true);
  CTradeRoute* route = owner->TradeRoutes().GetTradeRoute(0);
  route->m_pSource = home;
  route->m_pDestination = market;
  route->m_pFreighter = freighter;
  route->m_pCurrentTarget = market;

  freighter->m_pTargetPlanet = market;
  ASSERT_EQ(freighter->PathForTradeRoute(), 0);
  const std::vector<Tile> out = WalkedTiles(*freighter);
  EXPECT_EQ(out.back(), Tile(17, 9));

  // The freighter is set down at the market rather than flown there, so the outbound steps are
  // still queued. They go first, so that the next list holds the return trip alone.
  freighter->ClearMoveSteps();
  freighter->SetTilePosition(17, 9);
  // Only the ship's target is switched to home; the route's current target stays the market.
  freighter->m_pTargetPlanet = home;
  ASSERT_EQ(freighter->PathForTradeRoute(), 0);
  std::vector<Tile> back = WalkedTiles(*freighter);
  std::reverse(back.begin(), back.end());
  // Comparing whole lists, both end tiles included, catches a way back that is equally long but
  // passes through other tiles.
  EXPECT_EQ(back, out);

  // Halfway along the path the freighter walks only the rest.
  freighter->ClearMoveSteps();
  // out[3] is the tile reached after three steps. The expected rest starts at that same entry,
  // because WalkedTiles lists the ship's own tile first.
  freighter->SetTilePosition(out[3].first, out[3].second);
  freighter->m_pTargetPlanet = market;
  ASSERT_EQ(freighter->PathForTradeRoute(), 0);
  EXPECT_EQ(WalkedTiles(*freighter), std::vector<Tile>(out.begin() + 3, out.end()));

  // A freighter off the path gets no steps.
  freighter->ClearMoveSteps();
  freighter->SetTilePosition(40, 40);
  EXPECT_EQ(freighter->PathForTradeRoute(), 1);
  EXPECT_TRUE(freighter->m_MoveSteps.empty());
}

TEST(TradeRoutePath, AWalkBackFromATileTheSearchNeverReachedFails) {
  ShipWorld w;
  w.World().AddEmpire(kLocalSlot);
  classStarShip* freighter = w.Ship(w.freighter, 5, 5, kLocalSlot, "Freighter");
  // A step is queued beforehand so that the empty list at the end shows the failed walk dropped
  // it, not that there was never one.
  freighter->MakeMoveStep(0, 1);
  {
    // A search that stops next to its start leaves the far tile unreached.
    CAStarSearch search(w.World().Mapper());
    ASSERT_EQ(search.Run(freighter, 5, 5, classStarShip::AStarCostCallback, 6, 5, ASTAR_FLAGS_PLANNER,
                         nullptr, 0, 2000),
              0);
    // Asked while the search object is still in scope. Its run went just from (5, 5) to (6, 5), so
    // (40, 40) has no trail leading back and the result is 1.
    EXPECT_EQ(freighter->AStarPathToTradeRoute(5, 5, 40, 40), 1);
  }
  EXPECT_TRUE(freighter->m_MoveSteps.empty());
  EXPECT_NE(w.World().Log().find("no way back"), std::string::npos);
}

TEST(TradeAtPlanet, AtWarTheFreighterTurnsAwayAndThePlayerHearsWhy) {
  ShipWorld w;
  classCivilization* local = w.World().AddEmpire(kLocalSlot);
  w.World().AddEmpire(kAiSlot);
  classPlanet* market = w.World().AddPlanet(12, 12, kAiSlot);
  local->Relations().DeclareWar(kAiSlot);
  classStarShip* freighter = w.Ship(w.freighter, 11, 12, kLocalSlot, "Freighter");
  freighter->m_pTargetPlanet = market;
  EXPECT_FALSE(freighter->TryTradeAtPlanet(market));
  // The refusal also takes away the ship's target, so the freighter stops heading for the market.
  EXPECT_EQ(freighter->m_pTargetPlanet, nullptr);
  ASSERT_EQ(w.World().Ui().messages.size(), 1u);
  EXPECT_EQ(w.World().Ui().messages[0], "EnemyStarDest");

  // Under a no-trade ruling the senate says so instead.
  w.World().Ui().Clear();
  // The war is still on, so getting "NoTrade" here shows that the ruling takes precedence over the
  // war message.
  local->TradeRoutes().m_TradeAllowed = 0;
  EXPECT_FALSE(freighter->TryTradeAtPlanet(market));
  ASSERT_EQ(w.World().Ui().messages.size(), 1u);
  EXPECT_EQ(w.World().Ui().messages[0], "NoTrade");
}

}  // namespace
