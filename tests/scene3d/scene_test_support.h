// Helpers of the scene library's call-list tests on the recording device.
#pragma once

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "render9/d3dx9math.h"
#include "render9/null_device.h"

namespace scene3d_test {

// The recording device's line for a world transform of m.
inline std::string WorldLine(const D3DXMATRIX& m) {
  std::uint32_t h = 2166136261u;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&m);
  for (std::size_t i = 0; i < sizeof(D3DMATRIX); ++i) {
    h ^= bytes[i];
    h *= 16777619u;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "SetTransform(WORLD, #%08" PRIx32 ")", h);
  return buffer;
}

inline D3DXMATRIX Translation(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}

inline D3DXMATRIX Identity() {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  return m;
}

// The recorded lines that start with prefix, in order.
inline std::vector<std::string> LinesStarting(r9::NullDevice* device, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : device->Calls()) {
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

}  // namespace scene3d_test
