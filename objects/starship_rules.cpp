// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/not_yet_built.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

LONG classStarShip::GetSensorRange() { return QVObject::GetSensorRange(); }

bool classStarShip::IsHiddenAt(const WorldPoint& point, LONG player) {
  return QVObject::IsHiddenAt(point, player);
}

bool classStarShip::UpdateHidden(LONG player) { return QVObject::UpdateHidden(player); }

LONG classStarShip::GetUpkeep() {
  ReportNotYetBuilt("classStarShip::GetUpkeep");
  return 0;
}

LONG classStarShip::GetLogisticsCost() {
  ReportNotYetBuilt("classStarShip::GetLogisticsCost");
  return 0;
}

LONG classStarShip::CalcMaxHitPoints() {
  ReportNotYetBuilt("classStarShip::CalcMaxHitPoints");
  return 0;
}

LONG classStarShip::UpdateHitPoints() {
  ReportNotYetBuilt("classStarShip::UpdateHitPoints");
  return 0;
}

void classStarShip::SetFleetID(LONG id) { ReportNotYetBuilt("classStarShip::SetFleetID"); }

LONG classStarShip::GetRange() {
  ReportNotYetBuilt("classStarShip::GetRange");
  return 0;
}

float classStarShip::CalcBattleOdds(classStarShip* enemy) {
  ReportNotYetBuilt("classStarShip::CalcBattleOdds");
  return 0;
}

void classStarShip::OnRallyPointEncountered(classRallyPoint* point, LONG mode) {
  ReportNotYetBuilt("classStarShip::OnRallyPointEncountered");
}

void classStarShip::OnAsteroidFieldEncountered(CAsteroidField* field, LONG mode) {
  ReportNotYetBuilt("classStarShip::OnAsteroidFieldEncountered");
}

LONG classStarShip::CalcSensorRange() {
  ReportNotYetBuilt("classStarShip::CalcSensorRange");
  return 0;
}

LONG classStarShip::CalcRange() {
  ReportNotYetBuilt("classStarShip::CalcRange");
  return 0;
}

LONG classStarShip::CalcRefitTurns(classShipTypes* design) {
  ReportNotYetBuilt("classStarShip::CalcRefitTurns");
  return 0;
}

void classStarShip::AssignRole() { ReportNotYetBuilt("classStarShip::AssignRole"); }

LONG classStarShip::GetStrengthValue(LONG level) const {
  ReportNotYetBuilt("classStarShip::GetStrengthValue");
  return 0;
}

void classStarShip::AddExperience(LONG points) { ReportNotYetBuilt("classStarShip::AddExperience"); }

bool classStarShip::CanTrade() const {
  ReportNotYetBuilt("classStarShip::CanTrade");
  return false;
}

bool classStarShip::CanColonizeShip() const {
  ReportNotYetBuilt("classStarShip::CanColonizeShip");
  return false;
}

bool classStarShip::CanConstructStarbase() const {
  ReportNotYetBuilt("classStarShip::CanConstructStarbase");
  return false;
}

bool classStarShip::CanInvade() const {
  ReportNotYetBuilt("classStarShip::CanInvade");
  return false;
}

bool classStarShip::IsSpaceTruck() const {
  ReportNotYetBuilt("classStarShip::IsSpaceTruck");
  return false;
}

bool classStarShip::IsSporeShip() const {
  ReportNotYetBuilt("classStarShip::IsSporeShip");
  return false;
}

bool classStarShip::IsAwaitingOrders() {
  ReportNotYetBuilt("classStarShip::IsAwaitingOrders");
  return false;
}

bool classStarShip::HasOrders() const {
  ReportNotYetBuilt("classStarShip::HasOrders");
  return false;
}

void classStarShip::ClearOrders(bool snap) { ReportNotYetBuilt("classStarShip::ClearOrders"); }

void classStarShip::ClearAutoModes() { ReportNotYetBuilt("classStarShip::ClearAutoModes"); }

void classStarShip::UpdateSensorReveal(LONG mode) { ReportNotYetBuilt("classStarShip::UpdateSensorReveal"); }

void classStarShip::SetHomeColony(classColony* colony) { ReportNotYetBuilt("classStarShip::SetHomeColony"); }

classPlanet* classStarShip::GetHomePlanet() const {
  ReportNotYetBuilt("classStarShip::GetHomePlanet");
  return nullptr;
}

void classStarShip::StopMiningBaseWork() { ReportNotYetBuilt("classStarShip::StopMiningBaseWork"); }

LONG classStarShip::GetMiningTargetID() const {
  ReportNotYetBuilt("classStarShip::GetMiningTargetID");
  return 0;
}

bool classStarShip::AreAtWar(const classStarShip* ship, const classStarShip* other) {
  ReportNotYetBuilt("classStarShip::AreAtWar");
  return false;
}

bool classStarShip::ColonizePlanet(classPlanet* planet) {
  ReportNotYetBuilt("classStarShip::ColonizePlanet");
  return false;
}

bool classStarShip::EnterOrbit(classPlanet* planet) {
  ReportNotYetBuilt("classStarShip::EnterOrbit");
  return false;
}

void classStarShip::UnloadCargo(classPlanet* planet) { ReportNotYetBuilt("classStarShip::UnloadCargo"); }

void classStarShip::UseGermWarfare(classPlanet* planet) {
  ReportNotYetBuilt("classStarShip::UseGermWarfare");
}

void classStarShip::AttackMiningBase(CAsteroidFieldMiningBase* base) {
  ReportNotYetBuilt("classStarShip::AttackMiningBase");
}

void classStarShip::DestroyFreighter() { ReportNotYetBuilt("classStarShip::DestroyFreighter"); }

LONG classStarShip::ChooseStarbaseModule(classStarbase* starbase) {
  ReportNotYetBuilt("classStarShip::ChooseStarbaseModule");
  return 0;
}
