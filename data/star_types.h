// StarType: one kind of star (texture, halo and the colours of the star and
// its light), read from "StarTypes.xml" and mod files and saved with the
// game's definitions.
//
// The galaxy owns the star types in a vector (a star's star-type index points
// into it) and creates one per data item. Filled on the main thread while
// data or a game loads; read-only afterwards. The colours are not saved: a
// loaded star type has the constructor's colours until it is filled from a
// data item again.
#pragma once

#include <string>

#include "platform/win_types.h"

class CPropertyBucket;
class MemBuffer;

class StarType {
 public:
  StarType();

  void LoadFromBucket(const CPropertyBucket& bucket);
  // Keeps the first 50 characters (the field holds no terminator then).
  void SetInternalName(const char* name);
  std::string GetInternalName() const;

  void Save(MemBuffer& buffer) const;
  // 0 on success; nonzero (logged) when a saved length does not fit its field
  // or the record ends early.
  int Load(const void* data, DWORD size, DWORD& consumed);

  char m_InternalName[50];
  LONG m_Type = 0;
  LONG m_Values3[3] = {-1, -1, -1};
  LONG m_Values2[2] = {0, -1};
  char m_Texture[260];
  char m_Halo[260];
  char m_KindName[260];
  float m_StarColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_LightColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
