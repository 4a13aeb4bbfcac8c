#include "data/star_types.h"

#include <cstdio>
#include <cstring>

#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "data/record_io.h"
#include "platform/safeguards.h"

namespace {

// "r,g,b,a"; components the text does not give keep their value.
void ParseColor(const char* text, float* rgba) {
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

void StarType::Save(MemBuffer& buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_InternalName)));
  chunk.Write(m_InternalName, sizeof(m_InternalName));
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_Texture)));
  chunk.Write(m_Texture, sizeof(m_Texture));
  chunk.Write(m_Halo, sizeof(m_Halo));
  chunk.Write(m_KindName, sizeof(m_KindName));
  chunk.WriteValue(m_Type);
  chunk.Write(m_Values3, sizeof(m_Values3));
  chunk.Write(m_Values2, sizeof(m_Values2));
  chunk.End();
}

int StarType::Load(const void* data, DWORD size, DWORD& consumed) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  const char* what = "Star type";
  // The name may fill all 50 bytes, so it is not forced to end in NUL.
  void* name[] = {m_InternalName};
  void* texts[] = {m_Texture, m_Halo, m_KindName};
  bool ok = ReadSizedFieldGroup(in, name, 1, sizeof(m_InternalName), false, what) &&
            ReadSizedFieldGroup(in, texts, 3, sizeof(m_Texture), true, what);
  if (ok) {
    in.ReadValue(m_Type);
    in.Read(m_Values3, sizeof(m_Values3));
    in.Read(m_Values2, sizeof(m_Values2));
    ok = !reader.Failed();
  }
  for (float& c : m_StarColor) c = 1.0f;
  for (float& c : m_LightColor) c = 1.0f;
  consumed = in.GetPosition();
  return ok ? 0 : 1;
}
