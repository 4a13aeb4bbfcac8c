// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/anomaly.h"

#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

classAnomaly::classAnomaly() { m_lKind = OBJECT_KIND_ANOMALY; }

classAnomaly::~classAnomaly() = default;

classResource::classResource() { m_lKind = OBJECT_KIND_RESOURCE; }

classResource::~classResource() = default;

void classAnomalyType::Reset() { ReportNotYetBuilt("classAnomalyType::Reset"); }

bool classAnomalyType::LoadFromXml(const CPropertyBucket& bucket) {
  ReportNotYetBuilt("classAnomalyType::LoadFromXml");
  return false;
}

void classAnomalyType::SetDescription(const char* text) {
  ReportNotYetBuilt("classAnomalyType::SetDescription");
}

DWORD classAnomalyType::Save(MemBuffer* buffer) const {
  ReportNotYetBuilt("classAnomalyType::Save");
  return 0;
}

LONG classAnomalyType::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("classAnomalyType::Load");
  return 0;
}

bool classAnomaly::IsHiddenAt(const WorldPoint& point, LONG player) {
  return QVObject::IsHiddenAt(point, player);
}

bool classAnomaly::UpdateHidden(LONG player) { return QVObject::UpdateHidden(player); }

void classAnomaly::SetType(LONG typeIndex) { ReportNotYetBuilt("classAnomaly::SetType"); }

bool classAnomaly::IsOutcomeExcluded(LONG outcome) const {
  ReportNotYetBuilt("classAnomaly::IsOutcomeExcluded");
  return false;
}

void classAnomaly::OnExplored(classStarShip* ship) { ReportNotYetBuilt("classAnomaly::OnExplored"); }

DWORD classAnomaly::Save(MemBuffer* buffer) const {
  ReportNotYetBuilt("classAnomaly::Save");
  return 0;
}

LONG classAnomaly::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("classAnomaly::Load");
  return 0;
}

bool classResourceType::LoadFromXml(const CPropertyBucket& bucket) {
  ReportNotYetBuilt("classResourceType::LoadFromXml");
  return false;
}

DWORD classResourceType::Save(MemBuffer* buffer) const {
  ReportNotYetBuilt("classResourceType::Save");
  return 0;
}

LONG classResourceType::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("classResourceType::Load");
  return 0;
}

bool classResource::IsHiddenAt(const WorldPoint& point, LONG player) {
  return QVObject::IsHiddenAt(point, player);
}

bool classResource::UpdateHidden(LONG player) { return QVObject::UpdateHidden(player); }

classResourceType* classResource::GetResourceType() const {
  ReportNotYetBuilt("classResource::GetResourceType");
  return nullptr;
}

classStarShip* classResource::GetStarbase() const {
  ReportNotYetBuilt("classResource::GetStarbase");
  return nullptr;
}

void classResource::OnShipArrived(classStarShip* ship) { ReportNotYetBuilt("classResource::OnShipArrived"); }

DWORD classResource::Save(MemBuffer* buffer) const {
  ReportNotYetBuilt("classResource::Save");
  return 0;
}

LONG classResource::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("classResource::Load");
  return 0;
}

LONG GetRandomAnomaly() {
  ReportNotYetBuilt("GetRandomAnomaly");
  return 0;
}
