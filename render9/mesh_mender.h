// Tangent frames for normal-mapped meshes: our own stand-in for the tangent
// generator the model loader runs over each subset of a mesh.
//
// Each triangle's tangent and binormal come from how its texture
// coordinates run across it (u along the tangent, v along the binormal).
// They are summed, normalised, at each vertex; where a triangle's tangent
// or binormal differs from the vertex's by more than the crease limit
// allows, the vertex is split: a copy is appended for that triangle and the
// triangle's index is rewritten. Vertices are never merged (existing splits
// stay), normals are kept as given, positions and texture coordinates are
// never changed.
#pragma once

#include <vector>

#include "render9/d3dx9math.h"

namespace r9 {

// The vertex record of mended meshes, 56 bytes: the vertex format
// D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX3 with sets 1 and 2 three floats
// (0x140312), so mended vertices copy into a vertex buffer unchanged.
struct MendVertex {
  D3DXVECTOR3 position;
  D3DXVECTOR3 normal;
  float u, v;
  D3DXVECTOR3 tangent;
  D3DXVECTOR3 binormal;
};
static_assert(sizeof(MendVertex) == 56);
constexpr DWORD kMendVertexFvf = 0x140312;

struct MendOptions {
  // Cosine of the widest angle a tangent (binormal) may stand from the
  // vertex's before the vertex splits: 0 splits beyond 90 degrees.
  float tangentCreaseCos = 0.0f;
  float binormalCreaseCos = 0.0f;
};

// Fills every vertex's tangent and binormal; indices (three a triangle)
// index vertices. Appended vertices are copies of split ones; newToOld gets
// one entry a vertex after the call: the input vertex it came from. False,
// with nothing changed, when an index is out of range or the count is not a
// multiple of 3.
bool MendTangents(std::vector<MendVertex>* vertices, std::vector<unsigned>* indices, std::vector<unsigned>* newToOld,
                  const MendOptions& options = {});

}  // namespace r9
