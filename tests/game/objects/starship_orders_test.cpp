// Standing orders and automatic modes: what each mode picks as the next
// goal, when it wakes or waits, and what it tells the player when nothing
// is left to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "empire/civilization_relations.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;

classAnomaly* AddAnomaly(ShipWorld& w, LONG index, LONG col, LONG row) {
  auto* anomaly = new classAnomaly();
  anomaly->SetIndex(index);
  w.Galaxy().Objects().SetAnomaly(index, anomaly);
  return w.World().Place(anomaly, col, row, -1);
}

bool CursorOn(const classStarShip* ship, LONG col, LONG row) {
  const QVObject& cursor = *ship->m_pDestinationCursor;
  return cursor.IsActive() && cursor.GetTileX() == col && cursor.GetTileY() == row;
}

LONG Count(const std::vector<std::string>& texts, const std::string& text) {
  return static_cast<LONG>(std::count(texts.begin(), texts.end(), text));
}

TEST(AutoSurvey, TakesTheNearestFreeAnomalyAndSaysOnceWhenNoneIsLeft) {
  ShipWorld w;
  qvtest::SmallGalaxy& g = w.World();
  g.Galaxy().Settings().m_bRangeDisabled = true;
  g.AddEmpire(0);
  g.AddEmpire(1);
  classAnomaly* far = AddAnomaly(w, 0, 20, 10);
  classAnomaly* near = AddAnomaly(w, 1, 14, 12);
  classAnomaly* taken = AddAnomaly(w, 2, 12, 10);
  classStarShip* other = w.Ship(w.scout, 11, 11, 0, "Other");
  other->m_pTargetAnomaly = taken;  // still on its way there
  taken->m_lExplorerShipId = other->GetIndex();
  classStarShip* ship = w.Ship(w.scout, 10, 10, 0, "Surveyor");
  ship->m_dwAbilities |= SHIP_ABILITY_SURVEY;
  ship->m_lAutoAttack = 1;

  ship->SetAutoSurvey(true);
  EXPECT_EQ(ship->m_lAutoAttack, 0);
  EXPECT_EQ(ship->m_pTargetAnomaly, near);
  EXPECT_EQ(near->m_lExplorerShipId, ship->GetIndex());
  EXPECT_EQ(ship->m_lReRoute, 1);
  EXPECT_TRUE(CursorOn(ship, 14, 12));
  EXPECT_FALSE(ship->m_MoveSteps.empty());

  // Everything explored: the player hears it once, and the ship waits.
  for (classAnomaly* a : {far, near, taken}) a->SetRemoved(true);
  g.Ui().Clear();
  ship->ContinueAutoMode();
  ship->ContinueAutoMode();
  EXPECT_EQ(Count(g.Ui().prompts, "CannotFindAnomalies"), 1);
  EXPECT_EQ(ship->m_lSurveyExhausted, 1);
  EXPECT_EQ(ship->m_lAutoSurvey, 1);
  EXPECT_FALSE(ship->HasOrders());
  EXPECT_FALSE(ship->IsAwaitingOrders());

  // A new anomaly lifts the latch at the next turn start.
  AddAnomaly(w, 3, 30, 30);
  ship->WakeStandingOrders();
  EXPECT_EQ(ship->m_lSurveyExhausted, 0);

  // An AI ship says nothing and drops its modes.
  classStarShip* ai = w.Ship(w.scout, 40, 40, 1, "AI");
  ai->m_dwAbilities |= SHIP_ABILITY_SURVEY;
  g.Galaxy().Objects().GetAnomaly(3)->SetRemoved(true);
  g.Ui().Clear();
  ai->SetAutoSurvey(true);
  EXPECT_EQ(ai->m_lAutoSurvey, 0);
  EXPECT_TRUE(g.Ui().prompts.empty());

  // Only survey ships can have the mode.
  classStarShip* plain = w.Ship(w.scout, 5, 5, 0, "Plain");
  plain->SetAutoSurvey(true);
  EXPECT_EQ(plain->m_lAutoSurvey, 0);
}

TEST(StandingOrders, GuardSleepsThroughNeutralShipsWhileSentryWakes) {
  ShipWorld w;
  qvtest::SmallGalaxy& g = w.World();
  classCivilization* civ = g.AddEmpire(0);
  g.AddEmpire(2);
  classStarShip* sentry = w.Ship(w.warship, 10, 10, 0, "Sentry");
  classStarShip* guard = w.Ship(w.warship, 10, 11, 0, "Guard");
  sentry->m_lSentry = 1;
  guard->m_lGuard = 1;
  w.Starbase(STARBASE_TYPE_MILITARY, 11, 11, 2);  // starbases wake nobody

  for (classStarShip* s : {sentry, guard}) s->WakeStandingOrders();
  EXPECT_EQ(sentry->m_lSentry, 1);
  EXPECT_EQ(guard->m_lGuard, 1);

  w.Ship(w.scout, 11, 10, 2, "Neutral");
  for (classStarShip* s : {sentry, guard}) s->WakeStandingOrders();
  EXPECT_EQ(sentry->m_lSentry, 0);
  EXPECT_EQ(guard->m_lGuard, 1);

  civ->Relations().SetRelation(2, classCivilization::RELATION_WAR);
  guard->WakeStandingOrders();
  EXPECT_EQ(guard->m_lGuard, 0);
}

TEST(SectorSweep, StartsInItsOwnSectorAndSkipsFullySeenOnes) {
  struct Case {
    const char* what;
    LONG seenInOwnSector;  // seen tiles of sector (1, 1), column by column
    LONG col, row;         // the sweep's first goal
    LONG sx, sy;           // and its sector
  };
  const Case cases[] = {
      {"nothing seen: its own sector's first tile", 0, 15, 15, 1, 1},
      {"the first tiles seen", 3, 15, 18, 1, 1},
      {"its own sector fully seen: the next sector", 225, 30, 15, 2, 1},
  };
  for (const Case& c : cases) {
    ShipWorld w;
    qvtest::SmallGalaxy& g = w.World();
    g.Galaxy().Settings().m_bRangeDisabled = true;
    g.AddEmpire(0);
    classVisibilityGrid& grid = g.Mapper().GetVisibilityGrid();
    for (LONG i = 0; i < c.seenInOwnSector; ++i) grid.SetCell(15 + i / 15, 15 + i % 15, 0, true);
    grid.SetBlockSeenCount(1, 1, c.seenInOwnSector);
    classStarShip* ship = w.Ship(w.warship, 20, 20, 0);
    ship->SetSectorSweep(true);
    EXPECT_TRUE(CursorOn(ship, c.col, c.row)) << c.what;
    EXPECT_EQ(ship->m_lSweepSector, g.Mapper().GetSectorKey(c.sx, c.sy)) << c.what;
    EXPECT_FALSE(ship->m_MoveSteps.empty()) << c.what;
  }

  // Nothing left to see: the player hears it and the modes go off.
  ShipWorld w;
  w.World().AddEmpire(0);
  w.World().Mapper().GetVisibilityGrid().SetAllVisible(true);
  classStarShip* ship = w.Ship(w.warship, 20, 20, 0);
  ship->SetSectorSweep(true);
  EXPECT_EQ(Count(w.World().Ui().prompts, "CantAutoExplore"), 1);
  EXPECT_EQ(ship->m_lSectorSweep, 0);
  EXPECT_EQ(ship->m_lSweepSector, NO_SECTOR_KEY);
}

// The visibility grid is the local player's fog of war: it holds back the
// local player's hunters, and only theirs. A computer empire's sight is
// its per-object knowledge, which this search does not read.
TEST(AutoAttack, OnlyTheLocalPlayersHuntersWaitForTheFogOfWar) {
  struct Case {
    const char* what;
    LONG hunterOwner;  // slot 0 is the local player
    bool preySeen;     // by the local player's grid
    bool hunts;
  };
  const Case cases[] = {
      {"the local player's hunter, prey on a seen tile", 0, true, true},
      {"the local player's hunter, prey in the fog", 0, false, false},
      {"a computer empire's hunter, prey in the local player's fog", 1, false, true},
  };
  for (const Case& c : cases) {
    ShipWorld w;
    qvtest::SmallGalaxy& g = w.World();
    g.Galaxy().Settings().m_bRangeDisabled = true;
    for (LONG slot : {0, 1, 2}) g.AddEmpire(slot);
    g.Galaxy()
        .GetCivilization(static_cast<ULONG>(c.hunterOwner))
        ->Relations()
        .SetRelation(2, classCivilization::RELATION_WAR);
    classStarShip* prey = w.Ship(w.warship, 25, 20, 2, "Prey");
    if (c.preySeen) g.Mapper().GetVisibilityGrid().SetCell(25, 20, 0, true);
    classStarShip* hunter = w.Ship(w.warship, 20, 20, c.hunterOwner, "Hunter");
    hunter->SetAutoAttack(true);
    EXPECT_EQ(hunter->m_pTargetShip == prey, c.hunts) << c.what;
    EXPECT_EQ(hunter->m_lAutoAttack != 0, c.hunts) << c.what;
  }
}

TEST(AutoRetreat, WaitsInOrbitUntilRepairedAndLeavesBelowHalf) {
  ShipWorld w;
  qvtest::SmallGalaxy& g = w.World();
  g.Galaxy().Settings().m_bRangeDisabled = true;
  g.AddEmpire(0);
  classPlanet* home = g.AddPlanet(5, 5, 0);
  g.AddPlanet(40, 40, 0);
  classStarShip* ship = w.Ship(w.warship, 20, 20, 0);
  ship->m_lAutoRetreat = 1;
  const LONG max = ship->CalcMaxHitPoints();
  ASSERT_EQ(max, 30);

  ship->m_pOrbitedPlanet = home;
  ship->m_lHitPoints = 10;  // in orbit and damaged: it stays
  ship->ContinueAutoMode();
  EXPECT_FALSE(ship->HasOrders());

  ship->m_pOrbitedPlanet = nullptr;
  ship->m_lHitPoints = 15;  // half: nothing to do
  ship->ContinueAutoMode();
  EXPECT_FALSE(ship->HasOrders());

  ship->m_lHitPoints = 14;  // below half: home to the nearest own planet
  ship->ContinueAutoMode();
  EXPECT_EQ(ship->m_pTargetPlanet, home);
  EXPECT_TRUE(CursorOn(ship, 5, 5));
}

TEST(StarbaseSite, NoSiteClearsTheConstructorsOrders) {
  for (bool resourceInRange : {false, true}) {
    ShipWorld w;
    qvtest::SmallGalaxy& g = w.World();
    g.AddEmpire(1);  // an AI empire: no starbase weights, no upgrades
    g.Galaxy().Settings().m_bRangeDisabled = resourceInRange;
    if (resourceInRange) {
      auto* resource = new classResource();
      resource->SetIndex(0);
      g.Galaxy().Objects().SetResource(0, resource);
      g.Galaxy().Objects().SetObjectCounts(0, 0, 0, 1, 0, 0);
      g.Place(resource, 30, 12, -1);
    }
    classStarShip* ship = w.Ship(w.scout, 10, 10, 1);
    ship->m_dwAbilities |= SHIP_ABILITY_CONSTRUCT_STARBASE;
    ship->m_lDestTileX = 40;
    ship->m_lDestTileY = 40;
    ship->m_lStarbaseKind = 2;
    EXPECT_EQ(ship->PickNextGoal(7), 1);
    if (resourceInRange) {
      EXPECT_TRUE(CursorOn(ship, 30, 12));
      EXPECT_EQ(ship->m_lDestTileX, 30);
      EXPECT_EQ(ship->m_lStarbaseKind, 4);
    } else {
      // Out of range everywhere: no site, and no trip to tile (0, 0).
      EXPECT_FALSE(ship->HasOrders());
      EXPECT_EQ(ship->m_lDestTileX, -1);
      EXPECT_EQ(ship->m_lDestTileY, -1);
      EXPECT_EQ(ship->m_lStarbaseKind, 0);
      EXPECT_TRUE(ship->m_MoveSteps.empty());
    }
  }
}

}  // namespace
