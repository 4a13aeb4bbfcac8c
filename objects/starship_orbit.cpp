// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

bool classStarShip::CanColonize(classPlanet* planet, bool tell) {
  ReportNotYetBuilt("classStarShip::CanColonize");
  return false;
}

bool classStarShip::ChangeOrbit(classPlanet* planet) {
  ReportNotYetBuilt("classStarShip::ChangeOrbit");
  return false;
}

bool classStarShip::LeaveOrbit(LONG direction) {
  ReportNotYetBuilt("classStarShip::LeaveOrbit");
  return false;
}

bool classStarShip::BuildMiningBase(CAsteroidField* field, LONG type) {
  ReportNotYetBuilt("classStarShip::BuildMiningBase");
  return false;
}

bool classStarShip::UpgradeMiningBaseAt(CAsteroidFieldMiningBase* base) {
  ReportNotYetBuilt("classStarShip::UpgradeMiningBaseAt");
  return false;
}

void classStarShip::AssignMiningWork(CAsteroidField* field) {
  ReportNotYetBuilt("classStarShip::AssignMiningWork");
}

void classStarShip::AdvanceMiningWork() { ReportNotYetBuilt("classStarShip::AdvanceMiningWork"); }

void classStarShip::CompleteMiningWork() { ReportNotYetBuilt("classStarShip::CompleteMiningWork"); }
