// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

bool classStarShip::TryTradeAtPlanet(classPlanet* planet) {
  ReportNotYetBuilt("classStarShip::TryTradeAtPlanet");
  return false;
}

bool classStarShip::EstablishTradeRoute(classPlanet* planet) {
  ReportNotYetBuilt("classStarShip::EstablishTradeRoute");
  return false;
}

LONG classStarShip::PathForTradeRoute() {
  ReportNotYetBuilt("classStarShip::PathForTradeRoute");
  return 0;
}

LONG classStarShip::AStarPathToTradeRoute(LONG goalCol, LONG goalRow) {
  ReportNotYetBuilt("classStarShip::AStarPathToTradeRoute");
  return 0;
}
