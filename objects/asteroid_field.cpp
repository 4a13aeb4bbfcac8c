// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/asteroid_field.h"

#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

CAsteroidField::CAsteroidField() { m_lKind = OBJECT_KIND_ASTEROID_FIELD; }

CAsteroidField::~CAsteroidField() = default;

CAsteroidFieldMiningBase::CAsteroidFieldMiningBase() { m_lKind = OBJECT_KIND_MINING_BASE; }

CAsteroidFieldMiningBase::~CAsteroidFieldMiningBase() = default;

void CAsteroidFieldMiningBaseModule::SetFields(const char* internalName, const LONG values[10]) {
  ReportNotYetBuilt("CAsteroidFieldMiningBaseModule::SetFields");
}

DWORD CAsteroidFieldMiningBaseModule::Save(MemBuffer* buffer) const {
  ReportNotYetBuilt("CAsteroidFieldMiningBaseModule::Save");
  return 0;
}

LONG CAsteroidFieldMiningBaseModule::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("CAsteroidFieldMiningBaseModule::Load");
  return 0;
}

void CAsteroidField::SetOwner(LONG slot) { QVObject::SetOwner(slot); }

classStar* CAsteroidField::GetStar() const {
  ReportNotYetBuilt("CAsteroidField::GetStar");
  return nullptr;
}

classPlanet* CAsteroidField::FindNearestOwnedPlanet(LONG slot) {
  ReportNotYetBuilt("CAsteroidField::FindNearestOwnedPlanet");
  return nullptr;
}

bool CAsteroidField::BuildMiningBase(LONG slot, LONG type) {
  ReportNotYetBuilt("CAsteroidField::BuildMiningBase");
  return false;
}

void CAsteroidField::OnShipArrived(classStarShip* ship) {
  ReportNotYetBuilt("CAsteroidField::OnShipArrived");
}

void CAsteroidField::EvictForeignShips() { ReportNotYetBuilt("CAsteroidField::EvictForeignShips"); }

DWORD CAsteroidField::Save(MemBuffer* buffer) const {
  ReportNotYetBuilt("CAsteroidField::Save");
  return 0;
}

LONG CAsteroidField::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("CAsteroidField::Load");
  return 0;
}

void CAsteroidFieldMiningBase::SetOwner(LONG slot) { QVObject::SetOwner(slot); }

CAsteroidField* CAsteroidFieldMiningBase::GetAsteroidField() const {
  ReportNotYetBuilt("CAsteroidFieldMiningBase::GetAsteroidField");
  return nullptr;
}

bool CAsteroidFieldMiningBase::CanUpgrade() {
  ReportNotYetBuilt("CAsteroidFieldMiningBase::CanUpgrade");
  return false;
}

void CAsteroidFieldMiningBase::CompleteUpgrade() {
  ReportNotYetBuilt("CAsteroidFieldMiningBase::CompleteUpgrade");
}

LONG CAsteroidFieldMiningBase::GetPlanetBonus(classPlanet* planet, LONG kind, bool falloff) {
  ReportNotYetBuilt("CAsteroidFieldMiningBase::GetPlanetBonus");
  return 0;
}

classPlanet* CAsteroidFieldMiningBase::GetBonusPlanet() const {
  ReportNotYetBuilt("CAsteroidFieldMiningBase::GetBonusPlanet");
  return nullptr;
}

void CAsteroidFieldMiningBase::UpdateBonusPlanet(LONG slot) {
  ReportNotYetBuilt("CAsteroidFieldMiningBase::UpdateBonusPlanet");
}

float CAsteroidFieldMiningBase::GetInfluenceRatio() {
  ReportNotYetBuilt("CAsteroidFieldMiningBase::GetInfluenceRatio");
  return 0;
}

void CAsteroidFieldMiningBase::Demolish() { ReportNotYetBuilt("CAsteroidFieldMiningBase::Demolish"); }

void CAsteroidFieldMiningBase::OnShipArrived(classStarShip* ship) {
  ReportNotYetBuilt("CAsteroidFieldMiningBase::OnShipArrived");
}

DWORD CAsteroidFieldMiningBase::Save(MemBuffer* buffer) const {
  ReportNotYetBuilt("CAsteroidFieldMiningBase::Save");
  return 0;
}

LONG CAsteroidFieldMiningBase::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("CAsteroidFieldMiningBase::Load");
  return 0;
}
