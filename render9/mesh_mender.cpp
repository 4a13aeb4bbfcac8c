/*
 * Builds each triangle's tangent and binormal from its edges and texture coordinates, then walks
 * the corners in index order and adds the pair to a running sum in one of the vertex's groups. A
 * corner that fits no group opens a new one; from the second group on, that also appends a vertex.
 * Indices are rewritten during the same walk, so triangle frames must be computed before it. The
 * sums are normalised into the vertices only at the end.
 */
#include "render9/mesh_mender.h"

#include <cmath>

#include "platform/safeguards.h"

namespace r9 {

namespace {

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A vector too short to have a direction gives zero rather than a division by almost nothing.
D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
  const float length = std::sqrt(Dot(v, v));
  return length > 1e-20f ? v / length : D3DXVECTOR3(0, 0, 0);
}

// One tangent frame of a vertex: the triangles that share it.
struct Group {
  unsigned vertex;
  D3DXVECTOR3 tangentSum;
  D3DXVECTOR3 binormalSum;
};

}  // namespace

bool MendTangents(std::vector<MendVertex>* vertices, std::vector<unsigned>* indices, std::vector<unsigned>* newToOld,
                  const MendOptions& options) {
  const std::size_t count = vertices->size();
  if (indices->size() % 3 != 0) return false;
  for (unsigned i : *indices) {
    if (i >= count) return false;
  }
  const std::size_t triangles = indices->size() / 3;
  // Each triangle's own frame.
  std::vector<D3DXVECTOR3> tangents(triangles), binormals(triangles);
  for (std::size_t t = 0; t < triangles; ++t) {
    const MendVertex& a = (*vertices)[(*indices)[t * 3]];
    const MendVertex& b = (*vertices)[(*indices)[t * 3 + 1]];
    const MendVertex& c = (*vertices)[(*indices)[t * 3 + 2]];
    const D3DXVECTOR3 e1 = b.position - a.position, e2 = c.position - a.position;
    const float du1 = b.u - a.u, dv1 = b.v - a.v, du2 = c.u - a.u, dv2 = c.v - a.v;
    const float r = du1 * dv2 - du2 * dv1;
    if (std::fabs(r) < 1e-20f) continue;  // no texture gradient: adds nothing
    // Unit drops the size of r but keeps its sign: without the division a mirrored mapping (r < 0)
    // would get both vectors reversed.
    tangents[t] = Unit((e1 * dv2 - e2 * dv1) / r);
    binormals[t] = Unit((e2 * du1 - e1 * du2) / r);
  }
  // Group the corners at each vertex, splitting where frames disagree.
  std::vector<std::vector<Group>> groups(count);
  newToOld->resize(count);
  for (std::size_t v = 0; v < count; ++v) (*newToOld)[v] = static_cast<unsigned>(v);
  for (std::size_t t = 0; t < triangles; ++t) {
    for (int k = 0; k < 3; ++k) {
      unsigned& index = (*indices)[t * 3 + k];
      std::vector<Group>& at = groups[(*newToOld)[index]];
      Group* joined = nullptr;
      for (Group& g : at) {
        // The first group that fits wins, measured against its sum so far, so triangle order
        // matters. The 1e-6 lets a right angle that rounds to just below 0 still join at the
        // default limit.
        if (Dot(Unit(g.tangentSum), tangents[t]) >= options.tangentCreaseCos - 1e-6f &&
            Dot(Unit(g.binormalSum), binormals[t]) >= options.binormalCreaseCos - 1e-6f) {
          joined = &g;
          break;
        }
        // A group without a frame yet takes any triangle.
        if (Dot(g.tangentSum, g.tangentSum) == 0 && Dot(g.binormalSum, g.binormalSum) == 0) {
          joined = &g;
          break;
        }
      }
      if (joined == nullptr) {
        unsigned vertex = index;
        // The first group keeps the input vertex itself; only later ones need a copy.
        if (!at.empty()) {
          vertex = static_cast<unsigned>(vertices->size());
          vertices->push_back((*vertices)[index]);
          newToOld->push_back((*newToOld)[index]);
        }
        at.push_back({vertex, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0)});
        joined = &at.back();
      }
      joined->tangentSum += tangents[t];
      joined->binormalSum += binormals[t];
      index = joined->vertex;
    }
  }
  for (const std::vector<Group>& at : groups) {
    for (const Group& g : at) {
      (*vertices)[g.vertex].tangent = Unit(g.tangentSum);
      (*vertices)[g.vertex].binormal = Unit(g.binormalSum);
    }
  }
  return true;
}

}  // namespace r9
