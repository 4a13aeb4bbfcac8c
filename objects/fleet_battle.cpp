// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/fleet.h"
#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

float CFleet::CalcBattleOdds(classStarShip* enemy) {
  ReportNotYetBuilt("CFleet::CalcBattleOdds");
  return 0;
}

LONG CFleet::Fight(classStarShip* attacker, classStarShip* defender) {
  ReportNotYetBuilt("CFleet::Fight");
  return 0;
}

void CFleet::LogShot(classStarShip* shooter, classStarShip* target, LONG damage, bool destroyed,
                     const LONG shots[3]) {
  ReportNotYetBuilt("CFleet::LogShot");
}
