// The searches the AI asks of a ship: idle transports, planets to attack,
// the nearest ship of an empire, and the sector's objects made known.
#include <gtest/gtest.h>

#include "empire/civilization.h"
#include "empire/civilization_race.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/test_ships.h"

namespace {

using qvtest::ShipWorld;

// Three ships stand closer to the searcher than the idle transport and each fails one condition:
// one is a warship, one orbits a planet, one belongs to empire 2. Dropping any of these checks
// would return a nearer ship.
TEST(AiShipSearches, IdleTransportsAreUnarmedOwnShipsOutOfOrbit) {
  ShipWorld w;
  qvtest::SmallGalaxy& g = w.World();
  g.Galaxy().Settings().m_bRangeDisabled = true;
  g.AddEmpire(1);
  g.AddEmpire(2);
  classPlanet* planet = g.AddPlanet(10, 12, 1);
  classStarShip* searcher = w.Ship(w.warship, 10, 10, 1, "Searcher");
  classStarShip* armed = w.Ship(w.warship, 11, 10, 1, "ArmedTransport");
  armed->m_dwAbilities |= SHIP_ABILITY_TROOPS;
  // Orbit is set by the pointer alone here; the ship stands a row above the planet.
  w.Ship(w.trooper, 10, 11, 1, "InOrbit")->m_pOrbitedPlanet = planet;
  w.Ship(w.trooper, 11, 11, 2, "Foreign");
  classStarShip* idle = w.Ship(w.trooper, 13, 13, 1, "Idle");
  classStarShip* far = w.Ship(w.trooper, 40, 40, 1, "Far");  // another sector

  EXPECT_EQ(searcher->FindNearestIdleTransport(true), idle);
  EXPECT_EQ(searcher->FindNearestIdleTransport(false), nullptr);
  EXPECT_EQ(searcher->FindNearestIdleTransportInRange(true), idle);
  // With the near transport gone the two searches part: the first finds nothing, while the
  // in-range one goes on to the ship in the other sector.
  idle->SetRemoved(true);
  EXPECT_EQ(searcher->FindNearestIdleTransport(true), nullptr);
  EXPECT_EQ(searcher->FindNearestIdleTransportInRange(true), far);
}

// An AI that wants every planet it is offered.
class EagerCiv : public CivilizationState {
 public:
  bool AcceptsPlanetToAttack(classStarShip*, classPlanet*) override { return true; }
};

TEST(AiShipSearches, PlanetsToAttack) {
  for (bool eager : {false, true}) {
    ShipWorld w;
    qvtest::SmallGalaxy& g = w.World();
    g.Galaxy().Settings().m_bRangeDisabled = true;
    classCivilization* civ = eager ? new EagerCiv() : new CivilizationState();
    // This empire is built by hand instead of through AddEmpire, so its number is set before the
    // galaxy takes it.
    civ->m_PlayerID = 1;
    civ->Race().m_Aggression = 0;  // a declining AI's roll then never lets a planet through
    g.Galaxy().SetCivilization(1, civ);
    civ->Relations().SetRelation(2, classCivilization::RELATION_WAR);
    g.AddEmpire(2);
    g.AddEmpire(3);
    g.AddPlanet(11, 10, 1);  // its own
    g.AddPlanet(11, 11, 3);  // not at war
    classPlanet* defended = g.AddPlanet(12, 10, 2);
    defended->m_lDefended = 1;
    defended->m_ulOrbitalDefense = 10;
    // The count is kept per attacking empire, index 1 being the searcher's. This planet is two
    // tiles away, so only its three attacks keep it from beating the target at four tiles.
    g.AddPlanet(10, 12, 2)->m_AttackCount[1] = 3;
    classPlanet* target = g.AddPlanet(14, 10, 2);
    g.AddPlanet(20, 10, 2);
    classStarShip* ship = w.Ship(w.warship, 10, 10, 1);
    EXPECT_EQ(ship->FindPlanetToAttack(), eager ? target : nullptr);
  }
}

TEST(AiShipSearches, NearestShipOfAnEmpireAndTheSectorMadeKnown) {
  ShipWorld w;
  qvtest::SmallGalaxy& g = w.World();
  g.Galaxy().Settings().m_bRangeDisabled = true;
  g.AddEmpire(1);
  g.AddEmpire(2);
  classStarShip* ship = w.Ship(w.warship, 5, 5, 1);
  classStarShip* near = w.Ship(w.scout, 10, 5, 2, "Near");
  w.Ship(w.scout, 5, 14, 2, "Farther");
  EXPECT_EQ(ship->FindNearestShipOfCiv(2, 5), nullptr);  // closer than, not as close as
  EXPECT_EQ(ship->FindNearestShipOfCiv(2, 6), near);
  // Empire 3 was never added and owns no ship, so even a wide limit gives null.
  EXPECT_EQ(ship->FindNearestShipOfCiv(3, 100), nullptr);

  classPlanet* planet = g.AddPlanet(7, 7, 2);
  classPlanet* elsewhere = g.AddPlanet(20, 7, 2);
  ship->RevealSectorObjects();
  EXPECT_TRUE(near->IsSeenBy(1));
  EXPECT_TRUE(planet->IsSeenBy(1));
  EXPECT_FALSE(elsewhere->IsSeenBy(1));
  // The mark is set only for the empire of the revealing ship; even the planet's own owner does
  // not gain it.
  EXPECT_FALSE(planet->IsSeenBy(2));
}

}  // namespace
