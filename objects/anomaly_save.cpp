// The saved records of anomaly types, anomalies, resource types and
// resources. Each layout below drives both Save and Load.
//
// Texts read from a record are outside input: a type's texts keep at most
// their fields' lengths and skip the rest, an anomaly's 50-byte type name
// the same. An anomaly whose type is unknown takes a random type; with no
// types at all it loads without one (logged). A resource finds its type by
// number. Both map objects register with the sector mapper after a load.
#include <cstring>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/saved_record.h"
#include "data/record_io.h"
#include "galaxy/galaxy_registries.h"
#include "objects/anomaly.h"
#include "objects/saved_layouts.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// Records of this save version and older hold a resource type's five texts
// in fixed-width fields.
constexpr DWORD kLastFixedTextVersion = 11;
constexpr DWORD kOldTextLength = 255;
// The anomaly record's field for its type's internal name.
constexpr DWORD kTypeNameField = static_cast<DWORD>(classAnomalyType::NAME_LENGTH);

const SavedRecord<classAnomalyType>& AnomalyTypeLayout() {
  using R = classAnomalyType;
  using S = SavedRecord<R>;
  constexpr const char* kName = "Anomaly type";
  static const S layout{kName,
                        {
                            saved_layouts::CappedText<R, &R::m_Image, R::IMAGE_LENGTH>(kName),
                            saved_layouts::CappedText<R, &R::m_Title, R::TITLE_LENGTH>(kName),
                            saved_layouts::CappedText<R, &R::m_Description, R::DESCRIPTION_LENGTH>(kName),
                            saved_layouts::CappedText<R, &R::m_Model, R::MODEL_LENGTH>(kName),
                            S::Value<&R::m_lClass>(),
                            S::Value<&R::m_lQuantity>(),
                            S::Value<&R::m_lType>(),
                            S::Value<&R::m_lCommonness>(),
                            S::Value<&R::m_fPower>(),
                            saved_layouts::CappedText<R, &R::m_InternalName, R::NAME_LENGTH>(kName),
                            S::Value<&R::m_lNumber>(),
                        }};
  return layout;
}

// The type's internal name in its fixed 50-byte field.
void SaveTypeName(const classAnomaly& anomaly, MemBuffer& out) {
  char field[kTypeNameField];
  const classAnomalyType* type = anomaly.GetType();
  CopyToField(field, kTypeNameField, type != nullptr ? type->m_InternalName.c_str() : "");
  out.WriteValue(kTypeNameField);
  out.Write(field, kTypeNameField);
}

bool LoadTypeName(classAnomaly& anomaly, MemBuffer& in, DWORD) {
  char field[kTypeNameField + 1] = {};
  if (!ReadCappedBlock(in, field, kTypeNameField, "Anomaly")) return false;
  anomaly.m_lType = -1;
  if (g_pGalaxy == nullptr) return true;
  if (const classAnomalyType* type = g_pGalaxy->Registries().FindAnomalyTypeByName(field)) {
    anomaly.m_lType = type->m_lNumber;
    return true;
  }
  const LONG types = g_pGalaxy->Registries().GetAnomalyTypeCount();
  if (types <= 0) {
    DebugMessage("Anomaly %s: no anomaly type \"%s\" and no types at all; it has no type",
                 anomaly.GetName().c_str(), field);
    return true;
  }
  anomaly.m_lType = crt_rand() % types;
  return true;
}

const SavedRecord<classAnomaly>& AnomalyLayout() {
  using R = classAnomaly;
  using S = SavedRecord<R>;
  static const S layout{"Anomaly",
                        {
                            saved_layouts::MapObjectBase<R>(),
                            S::Custom(SaveTypeName, LoadTypeName),
                        }};
  return layout;
}

bool IsFixedTextVersion(DWORD version) { return version <= kLastFixedTextVersion; }
bool IsTextVersion(DWORD version) { return version > kLastFixedTextVersion; }

// Older records: one width word, then the five texts in that many bytes
// each, every text kept to 255 characters.
bool LoadOldTexts(classResourceType& type, MemBuffer& in, DWORD) {
  DWORD width = 0;
  if (!in.ReadValue(width)) return false;
  for (std::string* text :
       {&type.m_Description, &type.m_Model, &type.m_InternalName, &type.m_Title, &type.m_Image}) {
    if (!ReadFixedWidthText(in, width, *text)) return false;
    if (text->size() > kOldTextLength) text->resize(kOldTextLength);
  }
  return true;
}

const SavedRecord<classResourceType>& ResourceTypeLayout() {
  using R = classResourceType;
  using S = SavedRecord<R>;
  static const S layout{"Resource type",
                        {
                            S::Value<&R::m_lType>(),
                            S::Text<&R::m_Description>().When(IsTextVersion),
                            S::Text<&R::m_Model>().When(IsTextVersion),
                            S::Text<&R::m_InternalName>().When(IsTextVersion),
                            S::Text<&R::m_Title>().When(IsTextVersion),
                            S::Text<&R::m_Image>().When(IsTextVersion),
                            S::Custom(nullptr, LoadOldTexts).When(IsFixedTextVersion),
                            S::Value<&R::m_lValue>(),
                            S::Value<&R::m_lNumber>(),
                        }};
  return layout;
}

void SaveResourceType(const classResource& resource, MemBuffer& out) {
  const classResourceType* type = resource.GetTypeRecord();
  out.WriteValue(type != nullptr ? type->m_lNumber : LONG{-1});
  out.WriteValue(type != nullptr ? type->m_lType : LONG{0});
}

bool LoadResourceType(classResource& resource, MemBuffer& in, DWORD) {
  LONG number = -1;
  LONG ignored = 0;
  if (!in.ReadValue(number) || !in.ReadValue(ignored)) return false;
  const classResourceType* type =
      g_pGalaxy != nullptr ? g_pGalaxy->Registries().FindResourceTypeById(number) : nullptr;
  resource.SetResourceType(type);
  return true;
}

const SavedRecord<classResource>& ResourceLayout() {
  using R = classResource;
  using S = SavedRecord<R>;
  static const S layout{"Resource",
                        {
                            saved_layouts::MapObjectBase<R>(),
                            S::Custom(SaveResourceType, LoadResourceType),
                        }};
  return layout;
}

}  // namespace

DWORD classAnomalyType::Save(MemBuffer* buffer) const {
  return buffer != nullptr ? AnomalyTypeLayout().Save(*this, *buffer) : 0;
}

LONG classAnomalyType::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  return saved_layouts::Load(AnomalyTypeLayout(), *this, data, size, bytesRead, version);
}

DWORD classAnomaly::Save(MemBuffer* buffer) const {
  return buffer != nullptr ? AnomalyLayout().Save(*this, *buffer) : 0;
}

LONG classAnomaly::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  const LONG result = saved_layouts::Load(AnomalyLayout(), *this, data, size, bytesRead, version);
  RegisterWithSectorMapper();
  return result;
}

DWORD classResourceType::Save(MemBuffer* buffer) const {
  return buffer != nullptr ? ResourceTypeLayout().Save(*this, *buffer) : 0;
}

LONG classResourceType::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  return saved_layouts::Load(ResourceTypeLayout(), *this, data, size, bytesRead, version);
}

DWORD classResource::Save(MemBuffer* buffer) const {
  return buffer != nullptr ? ResourceLayout().Save(*this, *buffer) : 0;
}

LONG classResource::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  const LONG result = saved_layouts::Load(ResourceLayout(), *this, data, size, bytesRead, version);
  RegisterWithSectorMapper();
  return result;
}
