// Trade routes: their number, their income, the sectors they cross, the
// ways they end, and the freighter's side of opening and serving one.
#include "empire/trade_route.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "empire/civilization_abilities.h"
#include "empire/civilization_defeat.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_settings.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ColonyWorld;
using qvtest::ShipWorld;
using qvtest::SmallGalaxy;
using Tile = std::pair<LONG, LONG>;

void EnactLaw(classGalaxy& galaxy, LONG law, LONG value) {
  galaxy.Senate().m_RZLaws[law][0] = 1;
  galaxy.Senate().m_RZLaws[law][classGalaxy::RZ_LAW_WORDS - 1] = value;
}

// A route of the owner set up by hand, its freighter on the source.
CTradeRoute* Route(classCivilization* owner, int slot, classPlanet* source, classPlanet* destination,
                   classStarShip* freighter) {
  CTradeRoute* route = owner->TradeRoutes().GetTradeRoute(slot);
  route->m_pSource = source;
  route->m_pDestination = destination;
  route->m_pFreighter = freighter;
  route->m_lFreighterId = freighter->GetIndex();
  route->m_pCurrentTarget = destination;
  route->m_lEstablishedYear = classGalaxy::FIRST_YEAR;
  freighter->SetTradeRouteDuty(true);
  freighter->m_lTradeRouteIndex = slot;
  freighter->m_pTargetPlanet = destination;
  return route;
}

TEST(TradeRoutes, TheNumberAllowedIsCappedAndTheLawCapsLowAlignments) {
  const struct {
    LONG base, modifier, ability, law14, alignment, member, expected;
  } cases[] = {
      {3, 2, 9, 0, 50, 1, 12},  // 14 is capped at 12
      {3, 0, -2, 0, 50, 1, 3},  // a negative extra keeps the base
      {3, 2, -3, 0, 50, 1, 3}, {3, 1, 1, 0, 50, 1, 5}, {3, 0, 0, 2, 40, 1, 2},
      {3, 0, 0, 2, 41, 1, 3},  {3, 0, 0, 0, 50, 0, 0},
  };
  for (const auto& c : cases) {
    SmallGalaxy world;
    classCivilization* civ = world.AddEmpire(0);
    world.Galaxy().Settings().m_lBaseTradeRoutes = c.base;
    world.Galaxy().Settings().SetGalaxyModifier(ABILITY_TRADE_ROUTES, c.modifier);
    civ->Abilities().m_Ability[ABILITY_TRADE_ROUTES] = c.ability;
    if (c.law14 != 0) EnactLaw(world.Galaxy(), 14, c.law14);
    civ->Ethics().m_Alignment = c.alignment;
    civ->TradeRoutes().m_RZMember = c.member;
    EXPECT_EQ(civ->TradeRoutes().GetMaxTradeRoutes(), c.expected)
        << c.base << "+" << c.modifier << "+" << c.ability;
  }
}

// Two planets 4000 map units apart on row 2 and a freighter between them,
// its route opened ten years ago; no colonies, so the income is the age
// term alone (3 BC a year) times the progress factor.
struct IncomeFixture {
  explicit IncomeFixture(ShipWorld& w) {
    owner = w.World().AddEmpire(0);
    other = w.World().AddEmpire(1);
    source = w.World().AddPlanet(2, 2, 0);
    destination = w.World().AddPlanet(42, 2, 1);
    freighter = w.Ship(w.freighter, 10, 2, 0, "Freighter");
    route = Route(owner, 0, source, destination, freighter);
    w.Galaxy().Calendar().m_lYear = classGalaxy::FIRST_YEAR + 10;
    // The fixture's galaxy has no size set, which counts as one sector:
    // q = sqrt(1 + progress x 0.04).
    EXPECT_EQ(w.Galaxy().Settings().GetSectorCount(), 0);
  }
  // Progress p on the way to the destination (or, back, to the source).
  void Progress(LONG p, bool back) {
    const float x = back ? 250.0f + static_cast<float>(8000 - p) : 4250.0f - static_cast<float>(4000 - p);
    freighter->SetPosition(WorldPoint{x, 250.0f, 0.0f});
    freighter->m_pTargetPlanet = back ? source : destination;
  }
  classCivilization* owner;
  classCivilization* other;
  classPlanet* source;
  classPlanet* destination;
  classStarShip* freighter;
  CTradeRoute* route;
};

TEST(TradeRoutes, RouteIncomeFollowsTheProgressAgeAndTreasury) {
  // Every route with an income also earns 1 BC of starbase trade assist,
  // even without a starbase near.
  const struct {
    LONG progress;
    bool back;
    LONG established, treasury;
    LONG income;
  } cases[] = {
      {40, false, 2226, 0, 5},         // q 1.61: x 0.1
      {80, false, 2226, 0, 8},         // q 2.05: x 0.2
      {210, false, 2226, 0, 9},        // x 0.25
      {380, false, 2226, 0, 14},       // x 0.4
      {610, false, 2226, 0, 24},       // x 0.75
      {880, false, 2226, 0, 30},       // x 0.95
      {1210, false, 2226, 0, 35},      // x 1.1
      {2010, false, 2226, 0, 38},      // x 1.2
      {5700, true, 2226, 0, 41},       // q 15.1 on the way back: x 1.3
      {1210, false, 2225, 0, 35},      // before the first year: ages from 2226
      {1210, false, 3001, 0, 35},      // past 3000 likewise
      {1210, false, 2230, 0, 21},      // six years: 18 x 1.1 + 1, + 1
      {1210, false, 2226, 10001, 21},  // rich: 34 ^ 0.85
      {1210, false, 2226, 10000, 35},
  };
  for (const auto& c : cases) {
    ShipWorld w;
    IncomeFixture f(w);
    f.route->m_lEstablishedYear = c.established;
    f.owner->Treasury().m_Treasury = c.treasury;
    f.Progress(c.progress, c.back);
    EXPECT_EQ(f.owner->TradeRoutes().RouteIncome(f.route), c.income) << c.progress << " " << c.established;
    EXPECT_EQ(f.route->m_lLastIncome, c.income);
  }
}

TEST(TradeRoutes, BothEndsEarnTheRouteAndTwoGoodOwnersAQuarterMore) {
  const struct {
    LONG ownerEthics, otherEthics, law7;
    LONG income;
  } cases[] = {
      // Populations of 500000 each in a galaxy of one sector: a base of
      // trunc(0.5 x 10000 ^ 0.4) = 19, x 1.3 on the way back from progress
      // 5700, + 1 of assist.
      {ETHICS_GOOD, ETHICS_NEUTRAL, 0, 25 + 1},
      {ETHICS_GOOD, ETHICS_GOOD, 0, 30 + 1},  // (100 + 25) x 19 / 100 = 23
      {ETHICS_GOOD, ETHICS_GOOD, 1, 30},      // law 7 at 1 %: a cut of 0 takes 1
  };
  for (const auto& c : cases) {
    ColonyWorld w;
    classColony* home = w.AddColony(2, 2, 0, 500000);
    classColony* market = w.AddColony(42, 2, 1, 500000);
    classStarShip* freighter = w.Ship(w.freighter, 10, 2, 0, "Freighter");
    CTradeRoute* route = Route(w.local, 0, home->GetPlanet(), market->GetPlanet(), freighter);
    route->m_lEstablishedYear = w.Galaxy().Calendar().m_lYear;
    freighter->SetPosition(WorldPoint{250.0f + 2300.0f, 250.0f, 0.0f});
    freighter->m_pTargetPlanet = home->GetPlanet();
    w.local->Ethics().SetEthicalType(c.ownerEthics);
    w.ai->Ethics().SetEthicalType(c.otherEthics);
    if (c.law7 != 0) EnactLaw(w.Galaxy(), 7, c.law7);
    EXPECT_EQ(w.local->TradeRoutes().CalcTradeIncome(), c.income) << c.otherEthics;
    EXPECT_EQ(w.ai->TradeRoutes().CalcTradeIncome(), c.income) << c.otherEthics;
    EXPECT_EQ(w.local->Treasury().m_TradeIncome, c.income);
  }
}

TEST(TradeRoutes, ARouteRunsThroughTheSectorsItsSegmentCrosses) {
  // Expected values from the rule written out apart, with integer
  // divisions truncating toward zero; the last two pairs differ from
  // rounding down.
  const struct {
    LONG x1, y1, x2, y2, sx, sy;
    bool crosses;
  } cases[] = {
      {5, 0, 5, 44, 0, 1, true},   {5, 0, 5, 44, 1, 1, false},   {5, 0, 5, 20, 0, 1, false},
      {0, 20, 44, 20, 1, 1, true}, {0, 20, 20, 20, 1, 1, false}, {0, 0, 44, 44, 1, 1, true},
      {44, 0, 0, 44, 1, 1, true},  {1, 2, 31, 13, 1, 0, true},   {2, 40, 40, 1, 2, 0, true},
      {2, 40, 40, 1, 0, 0, false}, {3, 16, 20, 14, 0, 0, true},  {3, 16, 20, 14, 1, 1, false},
  };
  for (const auto& c : cases) {
    ShipWorld w;
    classCivilization* owner = w.World().AddEmpire(0);
    w.World().AddEmpire(1);
    classPlanet* source = w.World().AddPlanet(c.x1, c.y1, 0);
    classPlanet* destination = w.World().AddPlanet(c.x2, c.y2, 1);
    Route(owner, 0, source, destination, w.Ship(w.freighter, c.x1, c.y1, 0, "Freighter"));
    EXPECT_EQ(owner->TradeRoutes().IsTradeRouteInSector(c.sx, c.sy), c.crosses)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " in " << c.sx << "," << c.sy;
    owner->Relations().m_Relation[1] = classCivilization::RELATION_WAR;  // a route to an enemy counts nowhere
    EXPECT_FALSE(owner->TradeRoutes().IsTradeRouteInSector(c.sx, c.sy));
  }
}

TEST(TradeRoutes, AnEmbargoCancelsTheRoutesBothWaysAndLiftingItCancelsNothing) {
  ShipWorld w;
  classCivilization* a = w.World().AddEmpire(0);
  classCivilization* b = w.World().AddEmpire(1);
  classPlanet* pa = w.World().AddPlanet(5, 5, 0);
  classPlanet* pb = w.World().AddPlanet(20, 5, 1);
  classStarShip* fa = w.Ship(w.freighter, 6, 5, 0, "A");
  classStarShip* fb = w.Ship(w.freighter, 19, 5, 1, "B");
  CTradeRoute* ra = Route(a, 0, pa, pb, fa);
  CTradeRoute* rb = Route(b, 0, pb, pa, fb);
  a->TradeRoutes().SetTradeEmbargo(1, false);
  EXPECT_TRUE(ra->IsActive());
  EXPECT_TRUE(rb->IsActive());
  a->TradeRoutes().SetTradeEmbargo(1, true);
  EXPECT_FALSE(ra->IsActive());
  EXPECT_FALSE(rb->IsActive());
  // The freighters are only flagged: the turn-start purge frees them.
  EXPECT_TRUE(fa->IsRemoved());
  EXPECT_TRUE(fb->IsRemoved());
  EXPECT_EQ(a->TradeRoutes().GetNumTradeRoutes(), 0);
  EXPECT_FALSE(a->TradeRoutes().CanTradeWith(1));
  EXPECT_FALSE(b->TradeRoutes().CanTradeWith(0));
  a->TradeRoutes().SetTradeEmbargo(1, false);
  EXPECT_TRUE(a->TradeRoutes().CanTradeWith(1));
}

// The tiles a ship's queued steps walk, from its own tile on.
std::vector<Tile> WalkedTiles(const classStarShip& ship) {
  std::vector<Tile> tiles{{ship.GetTileX(), ship.GetTileY()}};
  for (const ShipMoveStep& step : ship.m_MoveSteps)
    tiles.emplace_back(tiles.back().first + static_cast<LONG>(g_DirectionSteps[step.direction].x),
                       tiles.back().second + static_cast<LONG>(g_DirectionSteps[step.direction].y));
  return tiles;
}

TEST(TradeRoutes, AFreighterOpensARouteAndShuttlesAlongTheSameTiles) {
  ColonyWorld w;
  classColony* home = w.AddColony(5, 5, 0, 1000);
  classColony* market = w.AddColony(17, 9, 1, 1000);
  classPlanet* far = w.AddColony(30, 30, 1, 1000)->GetPlanet();
  w.World().AddStar(11, 7);
  classStarShip* freighter = w.Ship(w.freighter, 16, 9, 0, "Freighter");
  freighter->SetHomeColony(home);
  ASSERT_TRUE(freighter->TryTradeAtPlanet(market->GetPlanet()));
  const CTradeRoute* route = w.local->TradeRoutes().GetTradeRoute(0);
  ASSERT_TRUE(route->IsActive());
  EXPECT_EQ(route->m_pSource, home->GetPlanet());
  EXPECT_EQ(freighter->m_lTradeRouteIndex, 0);
  EXPECT_TRUE(freighter->IsOnTradeRoute());
  // The route sends it out from its home planet.
  EXPECT_EQ(Tile(freighter->GetTileX(), freighter->GetTileY()), Tile(5, 5));
  ASSERT_EQ(w.World().Ui().eventScreens.size(), 1u);
  EXPECT_EQ(w.World().Ui().eventScreens[0].second, "FirstTradeRoute");

  ASSERT_EQ(freighter->PrepareRouteMove(), 0);
  const std::vector<Tile> out = WalkedTiles(*freighter);
  EXPECT_EQ(out.back(), Tile(17, 9));
  freighter->ClearMoveSteps();
  freighter->SetTilePosition(17, 9);
  EXPECT_EQ(w.local->TradeRoutes().OnFreighterArrived(freighter, market->GetPlanet()), 0);
  EXPECT_EQ(route->m_pCurrentTarget, home->GetPlanet());
  std::vector<Tile> back = WalkedTiles(*freighter);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, out);

  // At the limit (one route) the player hears why a second one fails.
  classStarShip* second = w.Ship(w.freighter, 29, 30, 0, "Second");
  second->SetHomeColony(home);
  EXPECT_FALSE(second->TryTradeAtPlanet(far));
  EXPECT_FALSE(w.World().Ui().messages.empty());
  EXPECT_EQ(w.World().Ui().messages.back(), "TradeRouteLimit");
}

TEST(TradeRoutes, AKnockedOutFreighterComesBackThreeTimesAndTheFourthEndsItsRoute) {
  ColonyWorld w;
  classColony* home = w.AddColony(5, 5, 0, 1000);
  classColony* market = w.AddColony(17, 9, 1, 1000);
  classStarShip* freighter = w.Ship(w.freighter, 16, 9, 0, "Freighter");
  freighter->SetHomeColony(home);
  ASSERT_TRUE(freighter->TryTradeAtPlanet(market->GetPlanet()));
  const CTradeRoute* route = w.local->TradeRoutes().GetTradeRoute(0);
  for (int loss = 1; loss <= 3; ++loss) {
    freighter->SetTilePosition(12, 8);
    freighter->Destroy(1);
    EXPECT_FALSE(freighter->IsRemoved()) << loss;
    EXPECT_EQ(Tile(freighter->GetTileX(), freighter->GetTileY()), Tile(5, 5)) << loss;
    EXPECT_TRUE(route->IsActive()) << loss;
  }
  freighter->Destroy(1);
  EXPECT_TRUE(freighter->IsRemoved());
  EXPECT_FALSE(route->IsActive());
  EXPECT_EQ(route->m_lEstablishedYear, classGalaxy::FIRST_YEAR);
}

// A freighter whose route ended (its fourth loss, or the route cancelled)
// comes back no more: the turn-start purge takes it out of the ship list
// like any destroyed ship, as a saved game leaves it out. One knocked out
// less often stays.
TEST(TradeRoutes, AFreighterWhoseRouteEndedLeavesTheShipListAtThePurge) {
  ColonyWorld w;
  classColony* home = w.AddColony(5, 5, 0, 1000);
  classColony* market = w.AddColony(17, 9, 1, 1000);
  classColony* port = w.AddColony(9, 13, 1, 1000);
  classStarShip* lost = w.Ship(w.freighter, 16, 9, 0, "Lost");
  classStarShip* cancelled = w.Ship(w.freighter, 9, 12, 0, "Cancelled");
  classStarShip* knocked = w.Ship(w.freighter, 16, 9, 0, "Knocked");
  for (classStarShip* freighter : {lost, cancelled, knocked}) freighter->SetHomeColony(home);
  w.local->Abilities().m_Ability[ABILITY_TRADE_ROUTES] = 5;
  ASSERT_TRUE(lost->TryTradeAtPlanet(market->GetPlanet()));
  ASSERT_TRUE(cancelled->TryTradeAtPlanet(port->GetPlanet()));
  ASSERT_TRUE(knocked->TryTradeAtPlanet(market->GetPlanet()));
  for (int loss = 0; loss < 4; ++loss) lost->Destroy(1);
  w.local->TradeRoutes().FindTradeRouteByShip(cancelled)->Cancel();
  knocked->Destroy(1);
  ASSERT_TRUE(lost->IsRemoved());
  ASSERT_TRUE(cancelled->IsRemoved());
  ASSERT_FALSE(knocked->IsRemoved());
  w.Galaxy().Objects().PurgeRemovedObjects();
  std::vector<const classStarShip*> listed;
  for (const classStarShip* ship = w.Galaxy().Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<const classStarShip*>(ship->GetNext()))
    listed.push_back(ship);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), lost), 0);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), cancelled), 0);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), knocked), 1);
}

// Two empires with a planet each, the first owning routes between them.
struct RouteWorld {
  RouteWorld()
      : owner(w.World().AddEmpire(0)),
        partner(w.World().AddEmpire(1)),
        source(w.World().AddPlanet(5, 5, 0)),
        destination(w.World().AddPlanet(20, 5, 1)) {}
  ShipWorld w;
  classCivilization* owner;
  classCivilization* partner;
  classPlanet* source;
  classPlanet* destination;
};

// An empire that is destroyed ends its own routes: each freighter is
// destroyed, the slot is empty, and the purge leaves none of them behind.
TEST(TradeRoutes, ADestroyedEmpiresRoutesEndWithTheirFreighters) {
  RouteWorld r;
  classStarShip* first = r.w.Ship(r.w.freighter, 9, 5, 0, "First");
  classStarShip* second = r.w.Ship(r.w.freighter, 12, 5, 0, "Second");
  r.owner->Abilities().m_Ability[ABILITY_TRADE_ROUTES] = 5;
  ASSERT_GE(r.owner->TradeRoutes().GetMaxTradeRoutes(), 2);
  CTradeRoute* routes[] = {Route(r.owner, 0, r.source, r.destination, first),
                           Route(r.owner, 1, r.source, r.destination, second)};
  r.owner->Defeat().DestroyCivilization();
  for (CTradeRoute* route : routes) {
    EXPECT_FALSE(route->IsActive());
    EXPECT_EQ(route->m_pFreighter, nullptr);
    EXPECT_EQ(route->m_lFreighterId, -1);
  }
  EXPECT_TRUE(first->IsRemoved());
  EXPECT_TRUE(second->IsRemoved());
  r.w.Galaxy().Objects().PurgeRemovedObjects();
  int left = 0;
  for (const classStarShip* ship = r.w.Galaxy().Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<const classStarShip*>(ship->GetNext()))
    left += ship->GetOwner() == 0 ? 1 : 0;
  EXPECT_EQ(left, 0);
}

TEST(TradeRoutes, ARouteRecordRebuildsItsFreighterAndADamagedOneClearsIt) {
  RouteWorld r;
  ShipWorld& w = r.w;
  classCivilization* owner = r.owner;
  classPlanet* source = r.source;
  classPlanet* destination = r.destination;
  classStarShip* freighter = w.Ship(w.freighter, 9, 5, 0, "Freighter");
  CTradeRoute* route = Route(owner, 0, source, destination, freighter);
  route->m_lLastIncome = 17;
  route->m_lEstablishedYear = 2231;
  MemBuffer out(nullptr);
  route->Save(out);
  void* data = nullptr;
  DWORD size = 0;
  out.GetData(data, size);
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Past the chunk's length word.
  const std::vector<unsigned char> body(bytes + 4, bytes + size);
  // As in a loaded game, the route's record holds the only copy of its
  // freighter.
  const LONG id = freighter->GetIndex();
  const WorldPoint at = freighter->GetPosition();
  freighter->SetIndex(9999);

  CTradeRoute loaded;
  ASSERT_EQ(loaded.Load(body.data(), static_cast<DWORD>(body.size()), 52), 0);
  EXPECT_EQ(loaded.m_pSource, source);
  EXPECT_EQ(loaded.m_pDestination, destination);
  EXPECT_EQ(loaded.m_lLastIncome, 17);
  EXPECT_EQ(loaded.m_lEstablishedYear, 2231);
  loaded.ResolveAfterLoad();
  EXPECT_TRUE(loaded.IsActive());
  classStarShip* rebuilt = loaded.m_pFreighter;
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_NE(rebuilt, freighter);
  EXPECT_EQ(rebuilt, w.Galaxy().Objects().FindShipById(id));
  EXPECT_EQ(rebuilt->GetOwner(), 0);
  EXPECT_TRUE(rebuilt->IsOnTradeRoute());
  EXPECT_EQ(rebuilt->GetPosition().x, at.x);
  EXPECT_EQ(rebuilt->GetPosition().y, at.y);

  // A record cut inside the freighter's copy is refused; a freighter record
  // whose counts run past its end leaves the route cleared and no ship.
  CTradeRoute cut;
  EXPECT_NE(cut.Load(body.data(), 24, 52), 0);
  EXPECT_FALSE(cut.IsActive());
  std::vector<unsigned char> damaged = body;
  const size_t ship = 20;  // three planet ids, the freighter id, its length
  DWORD objectSize = 0;
  std::memcpy(&objectSize, &damaged[ship], 4);
  const DWORD huge = 0x7FFFFFF0u;
  std::memcpy(&damaged[ship + 4 + objectSize + 4 * 17], &huge, 4);
  rebuilt->SetIndex(9998);
  CTradeRoute broken;
  ASSERT_EQ(broken.Load(damaged.data(), static_cast<DWORD>(damaged.size()), 52), 0);
  broken.ResolveAfterLoad();
  EXPECT_FALSE(broken.IsActive());
  EXPECT_EQ(broken.m_pSource, nullptr);
  EXPECT_EQ(w.Galaxy().Objects().FindShipById(id), nullptr);
}

}  // namespace
