/*
 * Fills star types from a data item's properties and moves them to and from a saved record. One
 * static field layout serves both Save and Load, so the two directions cannot drift apart. The
 * texts sit in fixed arrays inside the object, which lets the layout address them as plain fields.
 * LoadFromBucket leaves the internal name alone; SetInternalName sets that separately.
 */
#include "data/star_types.h"

#include <cstdio>
#include <cstring>

#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "core/saved_record.h"
#include "data/record_io.h"
#include "platform/safeguards.h"

namespace {

const SavedRecord<StarType>& StarTypeLayout() {
  using R = StarType;
  using S = SavedRecord<R>;
  static const S layout{"Star type",
                        {
                            // The name may fill all 50 bytes, so it is not forced to end in NUL.
                            S::SizedFields<&R::m_InternalName>(),
                            S::SizedTexts<&R::m_Texture, &R::m_Halo, &R::m_KindName>(),
                            S::Value<&R::m_Type>(),
                            S::Value<&R::m_Values3>(),
                            S::Value<&R::m_Values2>(),
                        }};
  return layout;
}

// "r,g,b,a"; components the text does not give keep their value.
void ParseColor(const char* text, float* rgba) {
  // Starts from the current colour and copies back just the n components that were read:
  // "0.5,0.25" changes red and green and keeps blue and alpha. An empty text makes sscanf return a
  // negative n, so nothing changes.
  float v[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
  const int n = std::sscanf(text, "%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3]);
  for (int i = 0; i < n && i < 4; ++i) rgba[i] = v[i];
}

}  // namespace

StarType::StarType() {
  std::memset(m_InternalName, 0, sizeof(m_InternalName));
  std::memset(m_Texture, 0, sizeof(m_Texture));
  std::memset(m_Halo, 0, sizeof(m_Halo));
  CopyToField(m_KindName, sizeof(m_KindName), "Star");
}

void StarType::SetInternalName(const char* name) {
  std::memset(m_InternalName, 0, sizeof(m_InternalName));
  // The length is capped at the field's 50 bytes. A name that fills them leaves no NUL, which is
  // why GetInternalName measures with the same limit.
  if (name) std::memcpy(m_InternalName, name, strnlen(name, sizeof(m_InternalName)));
}

std::string StarType::GetInternalName() const {
  return std::string(m_InternalName, strnlen(m_InternalName, sizeof(m_InternalName)));
}

void StarType::LoadFromBucket(const CPropertyBucket& bucket) {
  m_Type = bucket.GetInt("Type", 0);
  CopyToField(m_Texture, sizeof(m_Texture), bucket.GetString("Texture", ""));
  CopyToField(m_Halo, sizeof(m_Halo), bucket.GetString("Halo", ""));
  for (float& c : m_StarColor) c = 1.0f;
  for (float& c : m_LightColor) c = 1.0f;
  ParseColor(bucket.GetString("F_StarColor", "1.0,1.0,1.0,1.0"), m_StarColor);
  ParseColor(bucket.GetString("F_LightColor", "1.0,1.0,1.0,1.0"), m_LightColor);
}

void StarType::Save(MemBuffer& buffer) const { StarTypeLayout().Save(*this, buffer); }

int StarType::Load(const void* data, DWORD size, DWORD& consumed) {
  const bool ok = StarTypeLayout().Load(*this, data, size, consumed, kSavedNewest);
  // The colours are not saved: a loaded type shows white until its data
  // file is read again.
  for (float& c : m_StarColor) c = 1.0f;
  for (float& c : m_LightColor) c = 1.0f;
  return ok ? 0 : 1;
}
