// Anomalies, space resources and their type records. The type records and
// their readers serve the galaxy's registries; the other rules of this unit
// come with a later package, and until then each reports that it is not yet
// built and answers none.
#include "objects/anomaly.h"

#include "core/property_bucket.h"
#include "core/text_helpers.h"
#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

classAnomaly::classAnomaly() { m_lKind = OBJECT_KIND_ANOMALY; }

classAnomaly::~classAnomaly() = default;

classResource::classResource() { m_lKind = OBJECT_KIND_RESOURCE; }

classResource::~classResource() = default;

namespace {

// The text cut to its field's length.
std::string Cut(const char* text, size_t length) {
  std::string out = text != nullptr ? text : "";
  if (out.size() > length) out.resize(length);
  return out;
}

}  // namespace

void classAnomalyType::Reset() {
  const std::string name = m_InternalName;
  const LONG number = m_lNumber;
  *this = classAnomalyType();
  m_InternalName = name;
  m_lNumber = number;
}

bool classAnomalyType::LoadFromXml(const CPropertyBucket& bucket) {
  m_Title = Cut(bucket.GetString("Title", ""), TITLE_LENGTH);
  SetDescription(bucket.GetString("Description", ""));
  m_Image = Cut(bucket.GetString("Image", ""), IMAGE_LENGTH);
  m_Model = Cut(bucket.GetString("Model", ""), MODEL_LENGTH);
  m_lQuantity = bucket.GetInt("Quantity", m_lQuantity);
  m_lCommonness = bucket.GetInt("Commoness", m_lCommonness);
  m_lClass = bucket.GetInt("Class", m_lClass);
  m_lType = bucket.GetInt("Type", m_lType);
  m_fPower = bucket.GetFloat("Power", m_fPower);
  return true;
}

void classAnomalyType::SetDescription(const char* text) {
  char out[DESCRIPTION_LENGTH + 1];
  UnescapeText(text, out, static_cast<unsigned>(DESCRIPTION_LENGTH));
  m_Description = out;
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
  m_lType = bucket.GetInt("Type", m_lType);
  AssignCString(m_Description, bucket.GetString("Description", ""));
  AssignCString(m_Model, bucket.GetString("Model", ""));
  AssignCString(m_Title, bucket.GetString("Title", ""));
  AssignCString(m_Image, bucket.GetString("Image", ""));
  m_lValue = bucket.GetInt("Value", m_lValue);
  return true;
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
