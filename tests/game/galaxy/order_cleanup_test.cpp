// The galaxy's order clean-up passes and the home-colony reassignment.
#include <gtest/gtest.h>

#include <string>

#include "ai/ai_military.h"
#include "core/membuffer.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "objects/anomaly.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "tests/game/test_ships.h"
#include "tests/support/written_bytes.h"

namespace {

using qvtest::ShipWorld;

// Builds small worlds of ships, colonies, planets and rally points, runs one clean-up pass of the
// galaxy on them and checks which orders survive. The ships hold plain pointers to their targets,
// so a pass has to find each ship that names the object and either clear that pointer or send the
// ship elsewhere. The colonies made here are handed to the galaxy under a planet index, and that
// index also decides which one counts as highest.
classColony* ColonyAt(classGalaxy& galaxy, LONG index, LONG owner) {
  auto* colony = new classColony();
  colony->m_lOwner = owner;
  colony->m_lPlanetIndex = index;
  galaxy.Objects().SetColony(index, colony);
  return galaxy.Objects().GetColony(index);
}

TEST(OrderCleanup, HomeColonyGoesToTheOwnersHighestColony) {
  ShipWorld world;
  classGalaxy& galaxy = world.Galaxy();
  classColony* low = ColonyAt(galaxy, 3, 1);
  classColony* high = ColonyAt(galaxy, 700, 1);
  classColony* foreign = ColonyAt(galaxy, 900, 2);
  classStarShip* ship = world.Ship(world.scout, 4, 4, 1);

  // Index 700 wins over 3 because the higher one is taken, while 900 is passed over since it
  // belongs to empire 2.
  galaxy.Orders().ReassignHomeColony(ship);
  EXPECT_EQ(ship->GetHomeColony(), high);
  ship->SetHomeColony(low);
  galaxy.Orders().ReassignHomeColony(ship);
  EXPECT_EQ(ship->GetHomeColony(), low);  // its own owner's: kept
  ship->SetOwner(2);
  galaxy.Orders().ReassignHomeColony(ship);
  EXPECT_EQ(ship->GetHomeColony(), foreign);
  // Empire 5 has no colony, so the ship ends up with no home instead of keeping one of empire 2.
  ship->SetOwner(5);
  galaxy.Orders().ReassignHomeColony(ship);
  EXPECT_EQ(ship->GetHomeColony(), nullptr);
}

TEST(OrderCleanup, ShipsHeadedForAPlanetThatChangedHands) {
  ShipWorld world;
  classGalaxy& galaxy = world.Galaxy();
  classCivilization* newOwner = world.World().AddEmpire(2);
  classPlanet* planet = world.World().AddPlanet(10, 10, 2);
  classStarShip* enemy = world.Ship(world.warship, 4, 4, 1);
  classStarShip* neutral = world.Ship(world.warship, 5, 4, 3);
  classStarShip* freighter = world.Ship(world.freighter, 6, 4, 3);
  freighter->SetTradeRouteDuty(true);
  // The war is set from the side of the planet's new owner, towards empire 1. Empire 3 gets no
  // such relation, so its two ships differ in trade route duty, and that is what saves the
  // freighter's order.
  newOwner->Relations().SetRelation(1, classCivilization::RELATION_WAR);
  for (classStarShip* ship : {enemy, neutral, freighter}) ship->m_pTargetPlanet = planet;

  galaxy.Orders().ClearOrdersToPlanet(planet);
  EXPECT_EQ(enemy->m_pTargetPlanet, planet);  // at war: keeps going
  EXPECT_EQ(neutral->m_pTargetPlanet, nullptr);
  EXPECT_EQ(freighter->m_pTargetPlanet, planet);  // a route freighter keeps its route

  // Once the planet itself is gone, neither war nor a trade route is a reason to keep heading
  // there.
  planet->SetRemoved(true);
  galaxy.Orders().ClearOrdersToPlanet(planet);
  EXPECT_EQ(enemy->m_pTargetPlanet, nullptr);
  EXPECT_EQ(freighter->m_pTargetPlanet, nullptr);
}

TEST(OrderCleanup, TargetsThatAreGone) {
  ShipWorld world;
  classGalaxy& galaxy = world.Galaxy();
  classStarShip* prey = world.Ship(world.scout, 20, 20, 2);
  classStarShip* hunter = world.Ship(world.warship, 4, 4, 1);
  classStarShip* other = world.Ship(world.warship, 5, 4, 1);
  classRallyPoint* point = world.World().AddRallyPoint(8, 8, 1);
  classAnomaly anomaly;
  hunter->m_pTargetShip = prey;
  // This ship holds two targets at once, to show whether a pass that matches one of them also
  // drops the other.
  other->m_pTargetRallyPoint = point;
  other->m_pTargetAnomaly = &anomaly;

  galaxy.Orders().ClearDestinationsTo(prey);
  EXPECT_EQ(hunter->m_pTargetShip, nullptr);
  EXPECT_EQ(other->m_pTargetRallyPoint, point);
  galaxy.Orders().ClearOrdersToAnomaly(&anomaly);
  EXPECT_EQ(other->m_pTargetAnomaly, nullptr);
  EXPECT_EQ(other->m_pTargetRallyPoint, nullptr);  // clearing orders clears every target
  // Set again because the anomaly pass has just cleared it; otherwise the next check would pass
  // without the rally point pass doing anything.
  other->m_pTargetRallyPoint = point;
  galaxy.Orders().ClearOrdersToRallyPoint(point);
  EXPECT_EQ(other->m_pTargetRallyPoint, nullptr);
}

// A rally point taken out of the game leaves nothing that names it: ships
// keep going where they were sent, colonies rally nowhere, and neither the
// list, the sector mapper nor a save holds it.
TEST(OrderCleanup, ARemovedRallyPointLeavesNothingThatNamesIt) {
  ShipWorld world;
  classGalaxy& galaxy = world.Galaxy();
  classRallyPoint* kept = world.World().AddRallyPoint(3, 3, 1);
  classRallyPoint* point = world.World().AddRallyPoint(8, 8, 1);
  // The id is read while the point is still held by the galaxy, since the pointer should not be
  // followed after the removal.
  const LONG id = point->GetIndex();
  classColony* colony = ColonyAt(galaxy, 3, 1);
  colony->SetRallyDestination(point);
  classStarShip* ship = world.Ship(world.warship, 4, 4, 1);
  ship->m_pTargetRallyPoint = point;
  ship->m_lDestTileX = 8;
  ship->m_lDestTileY = 8;

  galaxy.Objects().RemoveRallyPoint(point);
  EXPECT_EQ(galaxy.Objects().FindRallyPointById(id), nullptr);
  EXPECT_EQ(galaxy.Objects().GetRallyPointCount(), 1);
  EXPECT_EQ(galaxy.Objects().GetFirstRallyPoint(), kept);
  EXPECT_EQ(world.World().Mapper().GetRallyPointOnTile(8, 8, 1), nullptr);
  EXPECT_EQ(ship->m_pTargetRallyPoint, nullptr);
  EXPECT_EQ(ship->m_lDestTileX, 8);  // its orders stay
  // A colony keeps both a pointer and an id for its rally point, and both must be reset, with -1
  // standing for none.
  EXPECT_EQ(colony->GetRallyDestination(), nullptr);
  EXPECT_EQ(colony->m_lRallyPointId, -1);
  // Twice, or a point the galaxy does not hold, changes nothing.
  galaxy.Objects().RemoveRallyPoint(nullptr);
  classRallyPoint stray;
  galaxy.Objects().RemoveRallyPoint(&stray);
  EXPECT_EQ(galaxy.Objects().GetRallyPointCount(), 1);
}

// An empire's nearest rally point is the nearest of its own points in the
// list (the first of equals), through points made, taken out at once,
// marked removed and purged, and a point's owner loaded from its record.
TEST(OrderCleanup, TheNearestRallyPointFollowsTheList) {
  ShipWorld world;
  classGalaxy& galaxy = world.Galaxy();
  classCivilization* empires[] = {world.Empire(1), world.Empire(2)};
  // Works out the expected answer by walking the whole list and compares it with
  // FindNearestRallyPoint for both empires at columns 0, 3, 6 and 9. It is run again after each
  // change, so an answer left over from an earlier state would show up.
  auto expectNearest = [&](const char* stage) {
    for (classCivilization* civ : empires)
      for (LONG col = 0; col < 12; col += 3) {
        classRallyPoint* nearest = nullptr;
        LONG best = 0;
        for (classRallyPoint* p = galaxy.Objects().GetFirstRallyPoint(); p != nullptr;
             p = KXOwnedList<classRallyPoint>::Next(p)) {
          const LONG d = p->TileDistanceTo(col, 3, TILE_METRIC_MAX);
          // The strict comparison keeps the earlier point in the list when two are equally far.
          // Points marked removed may still be in the list, so they are skipped here.
          if (p->GetOwner() == civ->m_PlayerID && !p->IsRemoved() && (nearest == nullptr || d < best)) {
            nearest = p;
            best = d;
          }
        }
        EXPECT_EQ(FindNearestRallyPoint(*civ, col, 3), nearest)
            << stage << ", empire " << civ->m_PlayerID << ", column " << col;
      }
  };
  classRallyPoint* points[6];
  // The points lie in columns 2 to 7 of row 3. Empire 1 gets those in columns 2 and 6, empire 2
  // those in columns 3 and 5, and columns 4 and 7 have owner -1, so they must never be chosen for
  // either empire.
  for (LONG i = 0; i < 6; ++i) points[i] = world.World().AddRallyPoint(2 + i, 3, i % 3 == 2 ? -1 : 1 + i % 2);
  expectNearest("made");
  galaxy.Objects().RemoveRallyPoint(points[0]);
  expectNearest("one taken out");
  // Unlike the removal above, this only sets a mark; the purge further down then deals with the
  // marked point. Empire 2 is left with column 3 alone.
  points[3]->SetRemoved(true);
  expectNearest("one marked removed");
  galaxy.Objects().PurgeRemovedObjects();
  expectNearest("purged");
  // A point loaded from another's record takes that owner.
  MemBuffer record(nullptr);
  points[1]->Save(&record);
  // Load is given the record without the first four bytes that Save wrote.
  const std::string bytes = qvtest::WrittenText(record).substr(4);
  DWORD used = 0;
  ASSERT_EQ(points[5]->Load(bytes.data(), static_cast<DWORD>(bytes.size()), &used, 52), 0);
  // The point had no owner and now belongs to empire 2. From column 9 it is 2 tiles away against 6
  // for the point in column 3, so the answer there changes, while column 6 still gets the old one
  // at 3 against 5.
  points[5]->SetTilePosition(11, 3);  // the nearest for the east end
  expectNearest("loaded");
}

TEST(OrderCleanup, ShipsSentToAResourceFollowItsStarbase) {
  ShipWorld world;
  classGalaxy& galaxy = world.Galaxy();
  classStarShip* base = world.Starbase(STARBASE_TYPE_RESOURCE, 12, 12, 1);
  classResource resource;
  // The qualified call runs the base class version even if classResource has its own SetOwner.
  resource.QVObject::SetOwner(1);
  // The resource names its starbase by index rather than by pointer, so the pass has to look the
  // base up before it can redirect a ship.
  resource.m_lStarbaseId = base->GetIndex();
  classStarShip* own = world.Ship(world.warship, 4, 4, 1);
  classStarShip* foreign = world.Ship(world.warship, 5, 4, 2);
  own->m_pTargetExtra = &resource;
  foreign->m_pTargetExtra = &resource;

  galaxy.Orders().RetargetShipsAtResource(&resource);
  EXPECT_EQ(own->m_pTargetExtra, nullptr);
  EXPECT_EQ(own->m_pTargetShip, base);
  // A ship of another empire loses the order too, but is not sent on to a starbase that isn't its
  // own.
  EXPECT_EQ(foreign->m_pTargetExtra, nullptr);
  EXPECT_EQ(foreign->m_pTargetShip, nullptr);
}

}  // namespace
