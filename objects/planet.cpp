// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/planet.h"

#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

classPlanet::classPlanet() { m_lKind = OBJECT_KIND_PLANET; }

classPlanet::~classPlanet() = default;

// Field getters, the same whatever the rules do with the fields.
const char* classPlanet::GetName() { return m_Name.c_str(); }
LONG classPlanet::GetHabitabilityType() { return m_lHabitability; }

LONG classPlanet::GetEffectivePlanetClass() {
  ReportNotYetBuilt("classPlanet::GetEffectivePlanetClass");
  return 0;
}

IPlanetSurface* classPlanet::GetSurface() {
  ReportNotYetBuilt("classPlanet::GetSurface");
  return nullptr;
}

classColony* classPlanet::GetColony() const {
  ReportNotYetBuilt("classPlanet::GetColony");
  return nullptr;
}

classStar* classPlanet::GetStar() const {
  ReportNotYetBuilt("classPlanet::GetStar");
  return nullptr;
}

LONG classPlanet::GetPopulation() const {
  ReportNotYetBuilt("classPlanet::GetPopulation");
  return 0;
}

LONG classPlanet::GetMaxPopulation() const {
  ReportNotYetBuilt("classPlanet::GetMaxPopulation");
  return 0;
}

void classPlanet::SetPlanetClass(LONG planetClass) { ReportNotYetBuilt("classPlanet::SetPlanetClass"); }

void classPlanet::SetHabitabilityType(LONG type) { ReportNotYetBuilt("classPlanet::SetHabitabilityType"); }

void classPlanet::SetCapital(bool capital, LONG owner) { ReportNotYetBuilt("classPlanet::SetCapital"); }

float classPlanet::CalcInfluence() {
  ReportNotYetBuilt("classPlanet::CalcInfluence");
  return 0;
}

float classPlanet::GetInfluenceRatio() {
  ReportNotYetBuilt("classPlanet::GetInfluenceRatio");
  return 0;
}

LONG classPlanet::GetStrongestRivalAt() {
  ReportNotYetBuilt("classPlanet::GetStrongestRivalAt");
  return 0;
}

LONG classPlanet::GetLogisticLimit() const {
  ReportNotYetBuilt("classPlanet::GetLogisticLimit");
  return 0;
}

LONG classPlanet::CountUsableTiles() {
  ReportNotYetBuilt("classPlanet::CountUsableTiles");
  return 0;
}

LONG classPlanet::CountFreeTiles() {
  ReportNotYetBuilt("classPlanet::CountFreeTiles");
  return 0;
}

void classPlanet::UpdateSensorReveal(LONG mode) { ReportNotYetBuilt("classPlanet::UpdateSensorReveal"); }

LONG classPlanet::DistanceToTile(LONG col, LONG row) const {
  ReportNotYetBuilt("classPlanet::DistanceToTile");
  return 0;
}

void classPlanet::SetupInitialColony() { ReportNotYetBuilt("classPlanet::SetupInitialColony"); }

bool classPlanet::CreateSurface() {
  ReportNotYetBuilt("classPlanet::CreateSurface");
  return false;
}

bool classPlanet::IsSurfaceGenerated() const {
  ReportNotYetBuilt("classPlanet::IsSurfaceGenerated");
  return false;
}

void classPlanet::DestroySurface() { ReportNotYetBuilt("classPlanet::DestroySurface"); }

DWORD classPlanet::Save(MemBuffer* buffer) const {
  ReportNotYetBuilt("classPlanet::Save");
  return 0;
}

LONG classPlanet::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("classPlanet::Load");
  return 0;
}
