// Helpers the mesh makers of this library share.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "render9/anim_keys.h"
#include "render9/d3dx9mesh.h"

namespace render9mesh {

// Writes vertexCount vertices (write(i, floats of vertex i) in the mesh's
// layout), the triangles' indices and, when given, one attribute per
// triangle.
HRESULT FillMesh(ID3DXMesh* mesh, std::size_t vertexCount, const std::function<void(DWORD, float*)>& write,
                 const std::vector<DWORD>& triangles, const std::vector<DWORD>* attributes);

// Three neighbours a face (0xFFFFFFFF: none), edge k running from corner k
// to corner k + 1. Corners match through pointReps (one id per vertex for
// vertices at one place).
std::vector<DWORD> ComputeAdjacency(const std::vector<DWORD>& triangles, const std::vector<DWORD>& pointReps);
HRESULT AdjacencyBuffer(const std::vector<DWORD>& triangles, const std::vector<DWORD>& pointReps,
                        ID3DXBuffer** buffer);

}  // namespace render9mesh

namespace render9mesh {

using render9anim::TrackData;

struct SetData {
  std::string name;
  DWORD length = 0;  // last key time, in ticks
  std::vector<TrackData> tracks;
};

// A controller over the sets (file order), ticksPerSecond ticks a second,
// with the first set on track 0.
HRESULT CreateAnimationController(std::vector<SetData> sets, double ticksPerSecond,
                                  ID3DXAnimationController** controller);

}  // namespace render9mesh
