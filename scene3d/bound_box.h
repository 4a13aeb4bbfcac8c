// The library's axis-aligned box: node bounds, quad corners, frustum tests,
// and a value type the game uses directly. It carries an explicit empty
// flag instead of inverted corners. Set, Offset and Scale store what they
// are given; Union and TransformBy keep low ≤ high once the box holds
// something.
#pragma once

#include "render9/d3dx9math.h"
#include "scene3d/scenelith.h"

struct ID3DXBaseMesh;

class SCENELITH_API CBoundBox {
 public:
  // Empty; the corners hold no meaningful value (zero here).
  CBoundBox();
  ~CBoundBox();
  CBoundBox(const CBoundBox&) = default;
  CBoundBox& operator=(const CBoundBox& other);

  CBoundBox& Set(const D3DXVECTOR3& low, const D3DXVECTOR3& high);
  const D3DXVECTOR3& Lo() const;
  const D3DXVECTOR3& Hi() const;
  D3DXVECTOR3 Mid() const;
  bool IsEmpty() const;
  void SetEmpty();
  // Moves both corners; clears the empty flag even on an empty box.
  CBoundBox& Offset(const D3DXVECTOR3& by);
  // high − low on axis 0 (x), 1 (y) or 2 (z); 0 for any other axis. The
  // empty flag is not consulted.
  float Range(int axis) const;
  // Low-z corners counter-clockwise seen from +z, then the same at high z.
  void GetCornerPoints(D3DXVECTOR3* corners) const;
  // Face centres: +x, −x, +y, −y, +z, −z.
  void GetAxisEndpoints(D3DXVECTOR3* points) const;
  CBoundBox& Union(const D3DXVECTOR3& point);
  CBoundBox& Union(const CBoundBox& other);
  // About the centre, per axis; a negative factor leaves low above high.
  CBoundBox& Scale(const D3DXVECTOR3& factors);
  // The box around the eight transformed corners (never empty); null
  // changes nothing. The empty flag is not consulted: test IsEmpty first.
  CBoundBox& TransformBy(const D3DXMATRIX* matrix);

 private:
  D3DXVECTOR3 m_low;
  D3DXVECTOR3 m_high;
  bool m_empty = true;
};

// Free functions in the map's XY plane (and the box's own space). None of
// them consults the empty flag.
SCENELITH_API D3DXVECTOR3 ClosestPointInBox(const D3DXVECTOR3& point, const CBoundBox& box);
// x and y clamped; z is the point's.
SCENELITH_API D3DXVECTOR3 ClosestPointInBoxXY(const D3DXVECTOR3& point, const CBoundBox& box);
// Both ends inclusive; z ignored.
SCENELITH_API bool ContainsXY(const D3DXVECTOR3& point, const CBoundBox& box);
SCENELITH_API bool ContainsXY(const CBoundBox& inner, const CBoundBox& outer);
// True when a corner of a lies in b. Only a's corners are tried, so a box b
// wholly inside a does not count: callers that need both ways ask twice.
SCENELITH_API bool IntersectsXY(const CBoundBox& a, const CBoundBox& b);
// The shift that moves box inside frame in x and y. When the box is wider
// than the frame both adjustments apply. Always true.
SCENELITH_API bool CalcOffsetToFitXY(const CBoundBox& box, const CBoundBox& frame, D3DXVECTOR3* offset);

// Mesh boxes. Both set the box empty first and leave it empty when the
// vertex buffer cannot be got or locked, returning that HRESULT; the buffer
// is always unlocked and released again. A null mesh answers E_POINTER.
// The whole mesh: the box of its vertices, or the computation's failure (a
// mesh without vertices answers D3DERR_INVALIDCALL).
SCENELITH_API HRESULT InitFromMesh(ID3DXBaseMesh* mesh, CBoundBox& box);
// The vertices first .. first + count - 1, clipped to the mesh's vertices;
// an empty range leaves the box empty. Returns the lock's HRESULT.
SCENELITH_API HRESULT InitFromMeshSubset(ID3DXBaseMesh* mesh, int firstVertex, int vertexCount, CBoundBox& box);
