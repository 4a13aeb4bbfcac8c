// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

classStarShip* classStarShip::FindNearestIdleTransport(LONG slot) {
  ReportNotYetBuilt("classStarShip::FindNearestIdleTransport");
  return nullptr;
}

classStarShip* classStarShip::FindNearestIdleTransportInRange(LONG slot, LONG range) {
  ReportNotYetBuilt("classStarShip::FindNearestIdleTransportInRange");
  return nullptr;
}

classStarShip* classStarShip::FindNearestShipOfCiv(LONG slot) {
  ReportNotYetBuilt("classStarShip::FindNearestShipOfCiv");
  return nullptr;
}

classStarShip* classStarShip::FindEnemyShipInSector(LONG sectorKey) {
  ReportNotYetBuilt("classStarShip::FindEnemyShipInSector");
  return nullptr;
}

classStarShip* classStarShip::FindEnemyShipTarget() {
  ReportNotYetBuilt("classStarShip::FindEnemyShipTarget");
  return nullptr;
}

classStarShip* classStarShip::FindEnemyShipTargetGalaxyWide() {
  ReportNotYetBuilt("classStarShip::FindEnemyShipTargetGalaxyWide");
  return nullptr;
}
