// Small vector helpers the battle code shares beside the D3DX ones.
#pragma once

#include <algorithm>

#include "render9/d3dx9math.h"
#include "scene3d/bound_box.h"
#include "scene3d/scene_node.h"

inline float BattleLengthSq(const D3DXVECTOR3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

inline D3DXVECTOR3 BattleMin(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return D3DXVECTOR3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

inline D3DXVECTOR3 BattleMax(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return D3DXVECTOR3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

// Unites the node's bounds into box; the first node (any false) sets it.
inline void BattleUniteBounds(CBoundBox& box, bool& any, ISceneNode* node) {
  CBoundBox bounds;
  node->GetBounds(&bounds);
  if (!any)
    box = bounds;
  else
    box.Union(bounds);
  any = true;
}
