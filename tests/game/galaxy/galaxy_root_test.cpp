/*
 * Checks the limits of the galaxy's basic tables and settings: lookups at and past their
 * capacities, objects found by kind and index, option values that are refused, and the search for
 * a free empire slot. Out-of-range lookups answer null, 0 or -1 instead of failing, and refused
 * settings leave the earlier value in place.
 */
#include <gtest/gtest.h>

#include "empire/civilization_ships.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

TEST(GalaxyRoot, TableLookupsStopAtTheirCapacities) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  auto* last = new classStar();
  // Index MAX_STARS - 1 is the last valid one. The table holds the star from here on, so the test
  // does not delete it.
  ASSERT_TRUE(g.Objects().SetStar(MAX_STARS - 1, last));
  EXPECT_EQ(g.Objects().GetStar(MAX_STARS - 1), last);
  EXPECT_EQ(g.Objects().GetStar(-1), nullptr);
  EXPECT_EQ(g.Objects().GetStar(MAX_STARS), nullptr);
  EXPECT_FALSE(g.Objects().SetStar(MAX_STARS, new classStar()));  // refused and freed
  EXPECT_EQ(g.Objects().GetPlanet(MAX_PLANETS), nullptr);
  EXPECT_EQ(g.Objects().GetAnomaly(MAX_ANOMALIES), nullptr);
  EXPECT_EQ(g.Objects().GetResource(0), nullptr);  // at the resource count
  EXPECT_EQ(g.Objects().GetMiningBase(MAX_MINING_BASES), nullptr);
}

TEST(GalaxyRoot, ObjectsByKindAndIdentifier) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  classStarShip* ship = world.AddShip(2, 2, 0);
  classRallyPoint* point = world.AddRallyPoint(3, 3, 0);
  EXPECT_EQ(g.Objects().GetObjectByKind(OBJECT_KIND_SHIP, ship->GetIndex()), ship);
  // Kind 5 answers the ship's destination cursor, not the ship.
  EXPECT_EQ(g.Objects().GetObjectByKind(OBJECT_KIND_DESTINATION_CURSOR, ship->GetIndex()),
            ship->m_pDestinationCursor.get());
  EXPECT_EQ(g.Objects().GetObjectByKind(OBJECT_KIND_RALLY_POINT, point->GetIndex()), point);
  EXPECT_EQ(g.Objects().GetObjectByKind(OBJECT_KIND_UNSET, 0), nullptr);
  EXPECT_EQ(g.Objects().GetObjectByKind(OBJECT_KIND_SHIP, 99), nullptr);
}

TEST(GalaxyRoot, OptionsModifiersAndFilters) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  g.Settings().SetGameOption(classGalaxy::OPTION_MEGA_EVENTS, 1);
  // Option 6 is not accepted, and reading it back gives 0, not 1.
  g.Settings().SetGameOption(6, 1);
  EXPECT_EQ(g.Settings().GetGameOption(classGalaxy::OPTION_MEGA_EVENTS), 1);
  EXPECT_EQ(g.Settings().GetGameOption(6), 0);
  EXPECT_EQ(g.Settings().GetGalaxyModifier(36), 0);
  EXPECT_NE(world.Log().find("ASSERT ERROR in file galaxy"), std::string::npos);
  g.Settings().SetBuildListFilter(2);
  // Filter 3 is refused and the earlier 2 stays.
  g.Settings().SetBuildListFilter(3);
  EXPECT_EQ(g.Settings().GetBuildListFilter(), 2);
  EXPECT_EQ(g.Ships().GetShipStyleCount(), 0u);
  g.Settings().SetAutosaveInterval(5);
  EXPECT_EQ(g.Settings().GetTurnsUntilAutosave(), 5);
  // An interval of 9 leaves the countdown at 5.
  g.Settings().SetAutosaveInterval(9);
  EXPECT_EQ(g.Settings().GetTurnsUntilAutosave(), 5);
}

TEST(GalaxyRoot, FreeSlotsSkipTheMenaceSlotUnlessAskedFor) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  // Occupies slots 13 to 22, so the first gap is 23, the menace slot. A search from 13 passes over
  // it to 24, and only a search starting at 23 returns it.
  for (LONG slot = 13; slot < 23; ++slot) world.AddEmpire(slot);
  EXPECT_EQ(g.Empires().FindFreeCivSlot(13), 24u);
  EXPECT_EQ(g.Empires().FindFreeCivSlot(23), 23u);
  EXPECT_EQ(g.Empires().FindFreeCivSlot(40), 24u);  // a start above 36 counts as 13
  for (LONG slot = 24; slot < 36; ++slot) world.AddEmpire(slot);
  // Slots 24 to 35 are now taken as well; 36, one past the last slot, means none is free.
  EXPECT_EQ(g.Empires().FindFreeCivSlot(24), 36u);
  EXPECT_EQ(g.Empires().RemapSlot(5), 5);
  EXPECT_EQ(g.Empires().RemapSlot(36), -1);
}

}  // namespace
