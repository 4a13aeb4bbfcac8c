// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

LONG classStarShip::GetBaseAttack(LONG type) {
  ReportNotYetBuilt("classStarShip::GetBaseAttack");
  return 0;
}

LONG classStarShip::GetBaseDefense(LONG type) {
  ReportNotYetBuilt("classStarShip::GetBaseDefense");
  return 0;
}

LONG classStarShip::GetAttack(LONG type) {
  ReportNotYetBuilt("classStarShip::GetAttack");
  return 0;
}

LONG classStarShip::GetFullAttack(LONG type) {
  ReportNotYetBuilt("classStarShip::GetFullAttack");
  return 0;
}

LONG classStarShip::GetFullDefense(LONG type) {
  ReportNotYetBuilt("classStarShip::GetFullDefense");
  return 0;
}

LONG classStarShip::GetDefense(LONG type) {
  ReportNotYetBuilt("classStarShip::GetDefense");
  return 0;
}

float classStarShip::GetAttackRatio() {
  ReportNotYetBuilt("classStarShip::GetAttackRatio");
  return 0;
}

float classStarShip::GetCombatValue() {
  ReportNotYetBuilt("classStarShip::GetCombatValue");
  return 0;
}

void classStarShip::GetStarbaseAttackAssist(float out[3]) {
  ReportNotYetBuilt("classStarShip::GetStarbaseAttackAssist");
}

void classStarShip::GetStarbaseDefenseAssist(float out[3]) {
  ReportNotYetBuilt("classStarShip::GetStarbaseDefenseAssist");
}

LONG classStarShip::GetStarbaseRepairAssist() {
  ReportNotYetBuilt("classStarShip::GetStarbaseRepairAssist");
  return 0;
}

LONG classStarShip::GetStarbaseSpeedAssist() {
  ReportNotYetBuilt("classStarShip::GetStarbaseSpeedAssist");
  return 0;
}

LONG classStarShip::GetStarbaseSlowdown() {
  ReportNotYetBuilt("classStarShip::GetStarbaseSlowdown");
  return 0;
}

LONG classStarShip::GetStarbaseTradeAssist(LONG income) {
  ReportNotYetBuilt("classStarShip::GetStarbaseTradeAssist");
  return 0;
}

void classStarShip::RecordStrongestShip() { ReportNotYetBuilt("classStarShip::RecordStrongestShip"); }

LONG classStarShip::FireWeapon(LONG weaponClass, LONG strength, LONG bonus, float defences[3], LONG luck) {
  ReportNotYetBuilt("classStarShip::FireWeapon");
  return 0;
}

LONG classStarShip::FireCombined(const float attacks[3], float defences[3], LONG luck) {
  ReportNotYetBuilt("classStarShip::FireCombined");
  return 0;
}

bool classStarShip::WeaponBetter(LONG classA, LONG strengthA, LONG classB, LONG strengthB,
                                 const float defences[3]) {
  ReportNotYetBuilt("classStarShip::WeaponBetter");
  return false;
}
