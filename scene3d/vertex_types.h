// The library's vertex structures: tightly packed 32-bit fields in the fixed
// function's vertex order, each with its flexible-vertex-format constant.
// Colours given as D3DXCOLOR are packed to 32-bit ARGB (each channel 255 at
// 1 or more, 0 at 0 or less, else the whole part of c × 255 + 0.5).
#pragma once

#include "render9/d3d9types.h"
#include "render9/d3dx9math.h"
#include "scene3d/scenelith.h"

struct SCENELITH_API UNLITVERTEX {
  float x, y, z;
  float nx, ny, nz;
  D3DCOLOR color;
  float u, v;

  static const DWORD FVF;
  UNLITVERTEX() = default;
  UNLITVERTEX(const UNLITVERTEX&) = default;
  UNLITVERTEX& operator=(const UNLITVERTEX& other);
  void Set(const D3DXVECTOR3& position, const D3DXVECTOR3& normal, const D3DXCOLOR& colour,
           const D3DXVECTOR2& uv);
};

struct SCENELITH_API LITVERTEX {
  float x, y, z;
  D3DCOLOR color;
  float u, v;

  static const DWORD FVF;
  LITVERTEX() = default;
  LITVERTEX(const LITVERTEX&) = default;
  LITVERTEX& operator=(const LITVERTEX& other);
  void Set(const D3DXVECTOR3& position, const D3DXCOLOR& colour, const D3DXVECTOR2& uv);
};

struct SCENELITH_API LITCOLOREDVERTEX {
  float x, y, z;
  D3DCOLOR color;

  static const DWORD FVF;
  LITCOLOREDVERTEX() = default;
  LITCOLOREDVERTEX(const LITCOLOREDVERTEX&) = default;
  LITCOLOREDVERTEX& operator=(const LITCOLOREDVERTEX& other);
  void Set(const D3DXVECTOR3& position, const D3DXCOLOR& colour);
};

// Screen-space vertex: x and y in pixels, z in 0..1, reciprocal w.
struct SCENELITH_API VERTEX2D {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;

  static const DWORD FVF;
  VERTEX2D() = default;
  VERTEX2D(const VERTEX2D&) = default;
  VERTEX2D& operator=(const VERTEX2D& other);
  // z = 0.
  void Set(const D3DXVECTOR2& point, float rhw, const D3DXCOLOR& colour, const D3DXVECTOR2& uv);
  void Set(float x, float y, float z, float rhw, D3DCOLOR colour, float u, float v);
  void SetUV(const D3DXVECTOR2& uv);
};

// Vertex buffers and the draw calls take these as raw bytes.
static_assert(sizeof(UNLITVERTEX) == 36);
static_assert(sizeof(LITVERTEX) == 24);
static_assert(sizeof(LITCOLOREDVERTEX) == 16);
static_assert(sizeof(VERTEX2D) == 28);
