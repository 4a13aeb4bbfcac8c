// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/fleet.h"

#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

CFleet::CFleet() {
  m_dwAbilities |= SHIP_ABILITY_FLEET;
  m_lDisplayMember = 0;
}

CFleet::CFleet(LONG fleetId) : CFleet() { m_lFleetId = fleetId; }

CFleet::~CFleet() = default;

void CFleet::SetPosition(const WorldPoint& position) { classStarShip::SetPosition(position); }

void CFleet::SetPositionXYZ(float x, float y, float z) { classStarShip::SetPositionXYZ(x, y, z); }

LONG CFleet::GetSensorRange() { return classStarShip::GetSensorRange(); }

LONG CFleet::GetCost() {
  ReportNotYetBuilt("CFleet::GetCost");
  return 0;
}

LONG CFleet::GetMaxCapacity() {
  ReportNotYetBuilt("CFleet::GetMaxCapacity");
  return 0;
}

float CFleet::GetBaseAttack(LONG type) {
  ReportNotYetBuilt("CFleet::GetBaseAttack");
  return 0;
}

float CFleet::GetBaseDefense(LONG type) {
  ReportNotYetBuilt("CFleet::GetBaseDefense");
  return 0;
}

LONG CFleet::GetAttack(LONG type) {
  ReportNotYetBuilt("CFleet::GetAttack");
  return 0;
}

LONG CFleet::GetFullAttack() {
  ReportNotYetBuilt("CFleet::GetFullAttack");
  return 0;
}

LONG CFleet::GetFullDefense() {
  ReportNotYetBuilt("CFleet::GetFullDefense");
  return 0;
}

LONG CFleet::GetDefense(LONG type) {
  ReportNotYetBuilt("CFleet::GetDefense");
  return 0;
}

LONG CFleet::GetLogisticsCost() {
  ReportNotYetBuilt("CFleet::GetLogisticsCost");
  return 0;
}

std::string CFleet::GetModelName() {
  ReportNotYetBuilt("CFleet::GetModelName");
  return std::string();
}

void CFleet::SetFleetID(LONG id) { ReportNotYetBuilt("CFleet::SetFleetID"); }

classStarShip* CFleet::BuildOrUpgradeStarbase(classResource* resource) {
  ReportNotYetBuilt("CFleet::BuildOrUpgradeStarbase");
  return nullptr;
}

LONG CFleet::GetRange() {
  ReportNotYetBuilt("CFleet::GetRange");
  return 0;
}

void CFleet::StartTurn() { ReportNotYetBuilt("CFleet::StartTurn"); }

void CFleet::Destroy(LONG cause) { ReportNotYetBuilt("CFleet::Destroy"); }

void CFleet::OnShipEncountered(classStarShip* other, LONG mode) {
  ReportNotYetBuilt("CFleet::OnShipEncountered");
}

void CFleet::OnPlanetEncountered(classPlanet* planet, LONG mode) {
  ReportNotYetBuilt("CFleet::OnPlanetEncountered");
}

void CFleet::OnAnomalyEncountered(classAnomaly* anomaly, LONG mode) {
  ReportNotYetBuilt("CFleet::OnAnomalyEncountered");
}

void CFleet::OnResourceEncountered(classResource* resource, LONG mode) {
  ReportNotYetBuilt("CFleet::OnResourceEncountered");
}

void CFleet::OnRallyPointEncountered(classRallyPoint* point, LONG mode) {
  ReportNotYetBuilt("CFleet::OnRallyPointEncountered");
}

void CFleet::OnAsteroidFieldEncountered(CAsteroidField* field, LONG mode) {
  // A fleet passes asteroid fields: they neither block it nor cost it
  // extra in a path search.
  if (EncounterOnlyProbes(mode)) return;
  classStarShip::OnAsteroidFieldEncountered(field, mode);
}

bool CFleet::AddShip(classStarShip* ship, bool recompute, bool force) {
  ReportNotYetBuilt("CFleet::AddShip");
  return false;
}

LONG CFleet::AddShips(const std::vector<classStarShip*>& ships, bool checkFleets, bool requireSelected) {
  ReportNotYetBuilt("CFleet::AddShips");
  return 0;
}

LONG CFleet::AddShipsOnTile(bool checkFleets, bool requireSelected) {
  ReportNotYetBuilt("CFleet::AddShipsOnTile");
  return 0;
}

bool CFleet::MergeFleet(CFleet* other) {
  ReportNotYetBuilt("CFleet::MergeFleet");
  return false;
}

bool CFleet::ReleaseMember(classStarShip* ship) {
  ReportNotYetBuilt("CFleet::ReleaseMember");
  return false;
}

bool CFleet::RemoveShip(classStarShip* ship, bool placeOnMap, bool recompute) {
  ReportNotYetBuilt("CFleet::RemoveShip");
  return false;
}

classStarShip* CFleet::RemoveFirstWithAbility(DWORD ability) {
  ReportNotYetBuilt("CFleet::RemoveFirstWithAbility");
  return nullptr;
}

LONG CFleet::RemoveDestroyedMembers() {
  ReportNotYetBuilt("CFleet::RemoveDestroyedMembers");
  return 0;
}

void CFleet::Disband() { ReportNotYetBuilt("CFleet::Disband"); }

bool CFleet::HasMember(const classStarShip* ship) const {
  ReportNotYetBuilt("CFleet::HasMember");
  return false;
}

bool CFleet::HasMemberInRefit() const {
  ReportNotYetBuilt("CFleet::HasMemberInRefit");
  return false;
}

void CFleet::RecalcStats() { ReportNotYetBuilt("CFleet::RecalcStats"); }

LONG CFleet::UseTroops(LONG needed) {
  ReportNotYetBuilt("CFleet::UseTroops");
  return 0;
}

DWORD CFleet::Save(MemBuffer* buffer) const {
  ReportNotYetBuilt("CFleet::Save");
  return 0;
}

LONG CFleet::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("CFleet::Load");
  return 0;
}
