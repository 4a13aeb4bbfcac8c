#include <gtest/gtest.h>

#include "empire/civilization.h"
#include "galaxy/galaxy.h"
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
  ASSERT_TRUE(g.SetStar(MAX_STARS - 1, last));
  EXPECT_EQ(g.GetStar(MAX_STARS - 1), last);
  EXPECT_EQ(g.GetStar(-1), nullptr);
  EXPECT_EQ(g.GetStar(MAX_STARS), nullptr);
  EXPECT_FALSE(g.SetStar(MAX_STARS, new classStar()));  // refused and freed
  EXPECT_EQ(g.GetPlanet(MAX_PLANETS), nullptr);
  EXPECT_EQ(g.GetAnomaly(MAX_ANOMALIES), nullptr);
  EXPECT_EQ(g.GetResource(0), nullptr);  // at the resource count
  EXPECT_EQ(g.GetMiningBase(MAX_MINING_BASES), nullptr);
}

TEST(GalaxyRoot, ObjectsByKindAndIdentifier) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  classStarShip* ship = world.AddShip(2, 2, 0);
  classRallyPoint* point = world.AddRallyPoint(3, 3, 0);
  EXPECT_EQ(g.GetObjectByKind(OBJECT_KIND_SHIP, ship->GetIndex()), ship);
  // Kind 5 answers the ship's destination cursor, not the ship.
  EXPECT_EQ(g.GetObjectByKind(OBJECT_KIND_DESTINATION_CURSOR, ship->GetIndex()),
            ship->m_pDestinationCursor.get());
  EXPECT_EQ(g.GetObjectByKind(OBJECT_KIND_RALLY_POINT, point->GetIndex()), point);
  EXPECT_EQ(g.GetObjectByKind(OBJECT_KIND_UNSET, 0), nullptr);
  EXPECT_EQ(g.GetObjectByKind(OBJECT_KIND_SHIP, 99), nullptr);
}

TEST(GalaxyRoot, OptionsModifiersAndFilters) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  g.SetGameOption(classGalaxy::OPTION_MEGA_EVENTS, 1);
  g.SetGameOption(6, 1);
  EXPECT_EQ(g.GetGameOption(classGalaxy::OPTION_MEGA_EVENTS), 1);
  EXPECT_EQ(g.GetGameOption(6), 0);
  EXPECT_EQ(g.GetGalaxyModifier(36), 0);
  EXPECT_NE(world.Log().find("ASSERT ERROR in file galaxy"), std::string::npos);
  g.SetBuildListFilter(2);
  g.SetBuildListFilter(3);
  EXPECT_EQ(g.GetBuildListFilter(), 2);
  EXPECT_EQ(g.GetShipStyleCount(), 0u);
  g.SetAutosaveInterval(5);
  EXPECT_EQ(g.GetTurnsUntilAutosave(), 5);
  g.SetAutosaveInterval(9);
  EXPECT_EQ(g.GetTurnsUntilAutosave(), 5);
}

TEST(GalaxyRoot, FreeSlotsSkipTheMenaceSlotUnlessAskedFor) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  for (LONG slot = 13; slot < 23; ++slot) world.AddEmpire(slot);
  EXPECT_EQ(g.FindFreeCivSlot(13), 24u);
  EXPECT_EQ(g.FindFreeCivSlot(23), 23u);
  EXPECT_EQ(g.FindFreeCivSlot(40), 24u);  // a start above 36 counts as 13
  for (LONG slot = 24; slot < 36; ++slot) world.AddEmpire(slot);
  EXPECT_EQ(g.FindFreeCivSlot(24), 36u);
  EXPECT_EQ(g.RemapSlot(5), 5);
  EXPECT_EQ(g.RemapSlot(36), -1);
}

}  // namespace
