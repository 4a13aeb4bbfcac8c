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

void classGalaxy::ReassignHomeColony(classStarShip* ship) {
  ReportNotYetBuilt("classGalaxy::ReassignHomeColony");
}

void classGalaxy::CancelBlockedPlanetOrders(classPlanet* planet) {
  ReportNotYetBuilt("classGalaxy::CancelBlockedPlanetOrders");
}

void classGalaxy::ClearDestinationsTo(QVObject* target) {
  ReportNotYetBuilt("classGalaxy::ClearDestinationsTo");
}

void classGalaxy::ClearOrdersToAnomaly(classAnomaly* anomaly) {
  ReportNotYetBuilt("classGalaxy::ClearOrdersToAnomaly");
}

void classGalaxy::ClearOrdersToRallyPoint(classRallyPoint* point) {
  ReportNotYetBuilt("classGalaxy::ClearOrdersToRallyPoint");
}

void classGalaxy::ClearOrdersToPlanet(classPlanet* planet) {
  ReportNotYetBuilt("classGalaxy::ClearOrdersToPlanet");
}

void classGalaxy::RetargetShipsAtResource(classResource* resource) {
  ReportNotYetBuilt("classGalaxy::RetargetShipsAtResource");
}

void classGalaxy::ReassignMiningBaseBonus(classPlanet* planet, LONG oldOwner) {
  ReportNotYetBuilt("classGalaxy::ReassignMiningBaseBonus");
}
