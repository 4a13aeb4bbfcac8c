/*
 * Defines each vertex structure's format constant and its setters. The device works out field
 * offsets and stride from the FVF, so the flags must match the fields exactly: LITCOLOREDVERTEX
 * has 12 bytes of position and 4 of diffuse colour, 16 in all.
 */
#include "scene3d/vertex_types.h"

#include "render9/d3d9.h"

#include "platform/safeguards.h"

const DWORD UNLITVERTEX::FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
const DWORD LITVERTEX::FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
const DWORD LITCOLOREDVERTEX::FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// XYZRHW marks positions as already transformed, so the device skips the world, view and
// projection matrices.
const DWORD VERTEX2D::FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

UNLITVERTEX& UNLITVERTEX::operator=(const UNLITVERTEX& other) = default;
LITVERTEX& LITVERTEX::operator=(const LITVERTEX& other) = default;
LITCOLOREDVERTEX& LITCOLOREDVERTEX::operator=(const LITCOLOREDVERTEX& other) = default;
VERTEX2D& VERTEX2D::operator=(const VERTEX2D& other) = default;

void UNLITVERTEX::Set(const D3DXVECTOR3& position, const D3DXVECTOR3& normal, const D3DXCOLOR& colour,
                      const D3DXVECTOR2& uv) {
  x = position.x;
  y = position.y;
  z = position.z;
  nx = normal.x;
  ny = normal.y;
  nz = normal.z;
  // The assignment packs the four floats: red 1, green 0.5, blue 0, alpha 1 becomes 0xFFFF8000.
  color = colour;
  u = uv.x;
  v = uv.y;
}

void LITVERTEX::Set(const D3DXVECTOR3& position, const D3DXCOLOR& colour, const D3DXVECTOR2& uv) {
  x = position.x;
  y = position.y;
  z = position.z;
  color = colour;
  u = uv.x;
  v = uv.y;
}

void LITCOLOREDVERTEX::Set(const D3DXVECTOR3& position, const D3DXCOLOR& colour) {
  x = position.x;
  y = position.y;
  z = position.z;
  color = colour;
}

void VERTEX2D::Set(const D3DXVECTOR2& point, float rhw_, const D3DXCOLOR& colour, const D3DXVECTOR2& uv) {
  // The colour is packed while being passed, as the other overload takes a D3DCOLOR.
  Set(point.x, point.y, 0.0f, rhw_, colour, uv.x, uv.y);
}

void VERTEX2D::Set(float x_, float y_, float z_, float rhw_, D3DCOLOR colour, float u_, float v_) {
  x = x_;
  y = y_;
  z = z_;
  rhw = rhw_;
  color = colour;
  u = u_;
  v = v_;
}

void VERTEX2D::SetUV(const D3DXVECTOR2& uv) {
  u = uv.x;
  v = uv.y;
}
