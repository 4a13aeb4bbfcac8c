// The fixed-function pipeline as generated GLSL: what a draw needs of the
// device state goes into a key, and one program is made per key and kept.
// Inside the library; the GL device's thread only.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "render9/device_internal.h"

namespace r9 {

struct StageKey {
  std::uint8_t colorOp = D3DTOP_DISABLE, colorArg1 = 0, colorArg2 = 0;
  std::uint8_t alphaOp = D3DTOP_DISABLE, alphaArg1 = 0, alphaArg2 = 0;
  std::uint8_t texture = 0;  // 0 none (reads white), 1 2D, 2 cube, 3 volume
  std::int8_t texCoord = -1;  // the vertex's coordinate set, -1 none
  std::uint8_t transform = 0;  // texture transform on
};

struct ProgramKey {
  std::uint8_t transformed = 0, normal = 0, diffuse = 0, specular = 0, pointSize = 0;
  std::uint8_t lighting = 0, light0 = 0, localViewer = 0, normalize = 0;
  // Material colour sources after COLORVERTEX and the vertex's colours:
  // 0 material, 1 vertex diffuse, 2 vertex specular.
  std::uint8_t diffuseSource = 0, ambientSource = 0, specularSource = 0, emissiveSource = 0;
  std::uint8_t specularEnable = 0;
  std::uint8_t points = 0, pointSprite = 0, pointScale = 0;
  std::uint8_t alphaFunc = 0;  // 0: no alpha test
  std::uint8_t texCoordCount = 0;
  StageKey stages[2];

  // The key as a value to look programs up by: a fixed array, so a draw's
  // lookup makes no allocation.
  using Bytes = std::array<std::uint8_t, sizeof(std::uint8_t) * 19 + sizeof(StageKey) * 2>;
  Bytes AsBytes() const {
    Bytes out;
    std::memcpy(out.data(), this, sizeof out);
    return out;
  }
};
static_assert(sizeof(ProgramKey) == sizeof(ProgramKey::Bytes), "the key has no padding");

struct ProgramKeyHash {
  std::size_t operator()(const ProgramKey::Bytes& bytes) const { return Fnv1a(bytes.data(), bytes.size()); }
};

// The key for the current state and vertex layout.
ProgramKey MakeProgramKey(const DeviceState& state, const VertexLayout& layout, D3DPRIMITIVETYPE listType);

// The program's two stages. Attribute locations: 0 position, 1 normal,
// 2 diffuse, 3 specular, 4 point size, 5 + n texture coordinate set n.
std::string VertexShaderSource(const ProgramKey& key);
std::string FragmentShaderSource(const ProgramKey& key);

}  // namespace r9
