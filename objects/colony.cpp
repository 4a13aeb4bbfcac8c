// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/colony.h"

#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

classColony::classColony() = default;

classColony::~classColony() = default;

classPlanet* classColony::GetPlanet() const {
  ReportNotYetBuilt("classColony::GetPlanet");
  return nullptr;
}

void classColony::SetPopulation(LONG population) { ReportNotYetBuilt("classColony::SetPopulation"); }

void classColony::SetOwner(LONG slot) { ReportNotYetBuilt("classColony::SetOwner"); }

LONG classColony::GetBonus(LONG category) const {
  ReportNotYetBuilt("classColony::GetBonus");
  return 0;
}

LONG classColony::GetMaxPopulation() {
  ReportNotYetBuilt("classColony::GetMaxPopulation");
  return 0;
}

LONG classColony::CalcApproval() {
  ReportNotYetBuilt("classColony::CalcApproval");
  return 0;
}

bool classColony::HasInfluenceBoost() const {
  ReportNotYetBuilt("classColony::HasInfluenceBoost");
  return false;
}

void classColony::SetRallyDestination(QVObject* destination) {
  ReportNotYetBuilt("classColony::SetRallyDestination");
}

void classColony::RecordOwnerChange(LONG turn, LONG reason, LONG oldOwner) {
  ReportNotYetBuilt("classColony::RecordOwnerChange");
}

void classColony::DockAttachedShip() { ReportNotYetBuilt("classColony::DockAttachedShip"); }

void classColony::UpdateTurn() { ReportNotYetBuilt("classColony::UpdateTurn"); }

DWORD classColony::Save(MemBuffer* buffer) const {
  ReportNotYetBuilt("classColony::Save");
  return 0;
}

LONG classColony::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("classColony::Load");
  return 0;
}
