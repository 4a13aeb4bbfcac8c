// Asteroid fields, mining bases and the mining-base module record. Built
// so far: what a mining base gives a planet (the colonies read it every
// turn) and the module record, which serves the galaxy's registry. The rest
// comes with the asteroid-field package; until then each operation reports
// that it is not yet built and answers none.
#include "objects/asteroid_field.h"

#include <algorithm>

#include "core/text_helpers.h"
#include "galaxy/galaxy.h"
#include "objects/not_yet_built.h"
#include "objects/planet.h"
#include "platform/safeguards.h"

CAsteroidField::CAsteroidField() { m_lKind = OBJECT_KIND_ASTEROID_FIELD; }

CAsteroidField::~CAsteroidField() = default;

CAsteroidFieldMiningBase::CAsteroidFieldMiningBase() { m_lKind = OBJECT_KIND_MINING_BASE; }

CAsteroidFieldMiningBase::~CAsteroidFieldMiningBase() = default;

void CAsteroidFieldMiningBaseModule::SetFields(const char* internalName, const char* displayName,
                                               const char* nextModule, LONG turns, LONG bonusValue, LONG cost,
                                               const char* techRequirement, const char* description,
                                               const char* model, const char* thumbnail) {
  AssignCString(m_InternalName, internalName);
  AssignCString(m_DisplayName, displayName);
  AssignCString(m_NextModule, nextModule);
  m_lTurnsToComplete = turns;
  m_lBonusValue = bonusValue;
  m_lCost = cost;
  AssignCString(m_TechRequirement, techRequirement);
  AssignCString(m_Description, description);
  AssignCString(m_Model, model);
  AssignCString(m_Thumbnail, thumbnail);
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
  return g_pGalaxy != nullptr ? g_pGalaxy->GetAsteroidField(m_lFieldIndex) : nullptr;
}

bool CAsteroidFieldMiningBase::CanUpgrade() {
  ReportNotYetBuilt("CAsteroidFieldMiningBase::CanUpgrade");
  return false;
}

LONG CAsteroidFieldMiningBase::GetUpgradeTurnsLeft() const {
  ReportNotYetBuilt("CAsteroidFieldMiningBase::GetUpgradeTurnsLeft");
  return 0;
}

void CAsteroidFieldMiningBase::CompleteUpgrade() {
  ReportNotYetBuilt("CAsteroidFieldMiningBase::CompleteUpgrade");
}

LONG CAsteroidFieldMiningBase::GetPlanetBonus(classPlanet* planet, LONG kind, bool falloff) {
  if (IsRemoved() || planet == nullptr || kind != m_lType || GetAsteroidField() == nullptr ||
      GetBonusPlanet() != planet)
    return 0;
  if (!falloff) return m_lBonusTotal;
  // Farther planets get less, down to a third; never nothing.
  LONG distance = TileDistanceToObject(planet, TILE_METRIC_MAX) - 1;
  if (distance < 0) distance = 0;
  const double factor = std::max(0.33, 1.0 - 0.1 * distance);
  const LONG bonus = TruncToLong(m_lBonusTotal * factor);
  return bonus < 1 ? 1 : bonus;
}

classPlanet* CAsteroidFieldMiningBase::GetBonusPlanet() const {
  return g_pGalaxy != nullptr ? g_pGalaxy->GetPlanet(m_lBonusPlanet) : nullptr;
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
