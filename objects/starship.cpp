// classStarShip: construction and the base-level tests; the rest of the
// record comes with the ships package and reports that it is not yet built.
#include "objects/starship.h"

#include "core/helpers.h"
#include "galaxy/galaxy.h"
#include "objects/fleet.h"
#include "objects/not_yet_built.h"
#include "objects/starbase.h"
#include "ports/graphics_port.h"
#include "platform/safeguards.h"

// ---- Construction and the base-level tests (built) ----

classStarShip::classStarShip() { ConstructCommon(); }

classStarShip::classStarShip(classShipTypes* design) : m_pDesign(design) { ConstructCommon(); }

void classStarShip::ConstructCommon() {
  m_lKind = OBJECT_KIND_SHIP;
  m_fTurnRate = 2.5f * 3.14159265f;
  m_fMoveSpeed = 800.0f;
  m_pDestinationCursor = std::make_unique<QVObject>();
  m_pDestinationCursor->SetKind(OBJECT_KIND_DESTINATION_CURSOR);
  m_pDestinationCursor->SetIndex(m_lIndex);
  std::string name;
  FormatString(name, "DestinationCursor %d", static_cast<int>(m_lIndex));
  m_pDestinationCursor->SetInternalName(name.c_str());
  m_pDamageIndicator = GetGraphicsPort().CreateDamageIndicator(this);
}

classStarShip::~classStarShip() = default;

bool classStarShip::IsFleet() const { return (m_dwAbilities & SHIP_ABILITY_FLEET) != 0 && !IsRemoved(); }

bool classStarShip::IsInFleet() const {
  return !(m_dwAbilities & SHIP_ABILITY_FLEET) && m_lFleetId != -1 && !IsRemoved();
}

bool classStarShip::IsStarbase() const {
  // The ability bit alone is not enough: every starbase rule reads the
  // record, so a ship without one is no starbase.
  return (m_dwAbilities & SHIP_ABILITY_STARBASE) != 0 && m_pStarbase != nullptr;
}

void classStarShip::SetOwner(LONG slot) { QVObject::SetOwner(slot); }

void classStarShip::SetPosition(const WorldPoint& position) { QVObject::SetPosition(position); }

void classStarShip::SetPositionXYZ(float x, float y, float z) { QVObject::SetPositionXYZ(x, y, z); }

void classStarShip::SetSectorMapper(CSectorMapper* mapper) { QVObject::SetSectorMapper(mapper); }

LONG classStarShip::GetCost() {
  ReportNotYetBuilt("classStarShip::GetCost");
  return 0;
}

std::string classStarShip::GetDesignName() {
  ReportNotYetBuilt("classStarShip::GetDesignName");
  return std::string();
}

std::string classStarShip::GetDesignDisplayName() {
  ReportNotYetBuilt("classStarShip::GetDesignDisplayName");
  return std::string();
}

std::string classStarShip::GetDesignDescription() {
  ReportNotYetBuilt("classStarShip::GetDesignDescription");
  return std::string();
}

LONG classStarShip::RecalcUpkeep() {
  ReportNotYetBuilt("classStarShip::RecalcUpkeep");
  return 0;
}

LONG classStarShip::GetMaxCapacity() {
  ReportNotYetBuilt("classStarShip::GetMaxCapacity");
  return 0;
}

LONG classStarShip::GetDamage() {
  ReportNotYetBuilt("classStarShip::GetDamage");
  return 0;
}

std::string classStarShip::GetModelName() {
  ReportNotYetBuilt("classStarShip::GetModelName");
  return std::string();
}

std::string classStarShip::GetDesignModelName() {
  ReportNotYetBuilt("classStarShip::GetDesignModelName");
  return std::string();
}

void classStarShip::StartTurn() { ReportNotYetBuilt("classStarShip::StartTurn"); }

void classStarShip::Reset() { ReportNotYetBuilt("classStarShip::Reset"); }

void classStarShip::SetToNewOwner(LONG slot, bool displace) {
  ReportNotYetBuilt("classStarShip::SetToNewOwner");
}

CFleet* classStarShip::GetFleet() {
  ReportNotYetBuilt("classStarShip::GetFleet");
  return nullptr;
}

void classStarShip::BeginRefit(LONG turns) { ReportNotYetBuilt("classStarShip::BeginRefit"); }

void classStarShip::BeginRefitToDesign(classShipTypes* design) {
  ReportNotYetBuilt("classStarShip::BeginRefitToDesign");
}

void classStarShip::CompleteRefit() { ReportNotYetBuilt("classStarShip::CompleteRefit"); }

void classStarShip::CancelRefit() { ReportNotYetBuilt("classStarShip::CancelRefit"); }

void classStarShip::RebuildOnDesign(classShipTypes* design) {
  ReportNotYetBuilt("classStarShip::RebuildOnDesign");
}

void classStarShip::SetTradeRouteDuty(bool on) { ReportNotYetBuilt("classStarShip::SetTradeRouteDuty"); }

void classStarShip::StartTurnForCivShips(LONG slot) {
  ReportNotYetBuilt("classStarShip::StartTurnForCivShips");
}

void classStarShip::StartTurnForAIShips() { ReportNotYetBuilt("classStarShip::StartTurnForAIShips"); }

DWORD classStarShip::Save(MemBuffer* buffer) const {
  ReportNotYetBuilt("classStarShip::Save");
  return 0;
}

LONG classStarShip::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("classStarShip::Load");
  return 0;
}
