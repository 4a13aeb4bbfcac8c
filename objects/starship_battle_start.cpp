// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/starship.h"
#include "ports/battle_port.h"
#include "platform/safeguards.h"

LONG classStarShip::AttackWithShip(classStarShip* target, classPlanet* planet) {
  ReportNotYetBuilt("classStarShip::AttackWithShip");
  return 0;
}

void classStarShip::ReportBattle(classStarShip* target, classPlanet* planet, bool show, LONG result,
                                 LONG damageToTarget, LONG damageToAttacker) {
  ReportNotYetBuilt("classStarShip::ReportBattle");
}

bool classStarShip::AttackPlanetDefender(classPlanet* planet) {
  ReportNotYetBuilt("classStarShip::AttackPlanetDefender");
  return false;
}

void classStarShip::Detonate() { ReportNotYetBuilt("classStarShip::Detonate"); }

LONG classStarShip::TileMoraleModifier() {
  ReportNotYetBuilt("classStarShip::TileMoraleModifier");
  return 0;
}

void classStarShip::LogFleetEntry(LONG a, LONG b, LONG c, BYTE d, LONG e, LONG f, LONG g) {
  ReportNotYetBuilt("classStarShip::LogFleetEntry");
}

void classStarShip::LogShipEntry(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f) {
  ReportNotYetBuilt("classStarShip::LogShipEntry");
}

void ApplyBattleOutcome(const BattleReport& report) {
  (void)report;
  ReportNotYetBuilt("ApplyBattleOutcome");
}
