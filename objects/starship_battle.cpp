// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

LONG classStarShip::Fight(classStarShip* attacker, classStarShip* defender) {
  ReportNotYetBuilt("classStarShip::Fight");
  return 0;
}

bool classStarShip::CanAttackShip(classStarShip* target, bool showMessages) {
  ReportNotYetBuilt("classStarShip::CanAttackShip");
  return false;
}

void classStarShip::EngageShip(classStarShip* target) { ReportNotYetBuilt("classStarShip::EngageShip"); }

void classStarShip::EngagePlanet(classPlanet* planet) { ReportNotYetBuilt("classStarShip::EngagePlanet"); }

void classStarShip::EngageMiningBase(CAsteroidFieldMiningBase* base) {
  ReportNotYetBuilt("classStarShip::EngageMiningBase");
}

void classStarShip::InvadePlanet(classPlanet* planet) { ReportNotYetBuilt("classStarShip::InvadePlanet"); }
