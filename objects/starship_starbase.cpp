// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

bool classStarShip::BuildOrUpgradeStarbase() {
  ReportNotYetBuilt("classStarShip::BuildOrUpgradeStarbase");
  return false;
}

LONG classStarShip::CountOwnerStarbases() {
  ReportNotYetBuilt("classStarShip::CountOwnerStarbases");
  return 0;
}

LONG classStarShip::CalcStarbaseFee() {
  ReportNotYetBuilt("classStarShip::CalcStarbaseFee");
  return 0;
}

bool classStarShip::CanAffordStarbase() {
  ReportNotYetBuilt("classStarShip::CanAffordStarbase");
  return false;
}

bool classStarShip::ConstructStarbase(LONG type, QVObject* onObject) {
  ReportNotYetBuilt("classStarShip::ConstructStarbase");
  return false;
}

bool classStarShip::CanUpgradeStarbase(classStarbase* starbase) {
  ReportNotYetBuilt("classStarShip::CanUpgradeStarbase");
  return false;
}

bool classStarShip::UpgradeStarbase(classStarShip* starbase) {
  ReportNotYetBuilt("classStarShip::UpgradeStarbase");
  return false;
}

bool classStarShip::AddStarbaseModule(classStarShip* starbase, LONG moduleNumber) {
  ReportNotYetBuilt("classStarShip::AddStarbaseModule");
  return false;
}
