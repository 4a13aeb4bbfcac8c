// The rules of this galaxy topic come with a later package; until then
// each operation reports that it is not yet built and answers none.
#include "galaxy/galaxy.h"
#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

bool classGalaxy::ColonizePlanet(classPlanet* planet, LONG slot, LONG population) {
  ReportNotYetBuilt("classGalaxy::ColonizePlanet");
  return false;
}

bool classGalaxy::ColonizePlanetWithShip(classPlanet* planet, classStarShip* ship) {
  ReportNotYetBuilt("classGalaxy::ColonizePlanetWithShip");
  return false;
}

void classGalaxy::AbandonPlanet(LONG colonyIndex) { ReportNotYetBuilt("classGalaxy::AbandonPlanet"); }

void classGalaxy::CancelBlockedPlanetOrders(classPlanet* planet) {
  ReportNotYetBuilt("classGalaxy::CancelBlockedPlanetOrders");
}

void classGalaxy::ReassignMiningBaseBonus(classPlanet* planet, LONG oldOwner) {
  ReportNotYetBuilt("classGalaxy::ReassignMiningBaseBonus");
}
