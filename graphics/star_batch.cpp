#include "graphics/star_batch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/debug_log.h"
#include "graphics/lit_node.h"
#include "platform/safeguards.h"

namespace {

std::weak_ptr<CStarBatch>& SharedSlot() {
  static std::weak_ptr<CStarBatch> slot;
  return slot;
}

// Within the devices' bound on the largest index of a draw.
constexpr UINT kMostVerticesADraw = 1u << 24;

// How far a coarser sphere's outline may come inside the full one's on the
// screen: half a pixel leaves the disc's covered pixels as they were but
// for an odd one at the rim.
constexpr float kMostInsetPixels = 0.5f;

// The normal of a triangle's plane, as long as twice its area: 0 for a
// flat one (the rings at the poles).
D3DXVECTOR3 FaceNormal(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c) {
  D3DXVECTOR3 ab = b - a, ac = c - a, n;
  D3DXVec3Cross(&n, &ab, &ac);
  return n;
}

constexpr std::uint32_t kNoVertex = ~0u;

}  // namespace

std::shared_ptr<CStarBatch> CStarBatch::Shared() {
  std::shared_ptr<CStarBatch> batch = SharedSlot().lock();
  if (!batch) {
    batch = std::make_shared<CStarBatch>();
    SharedSlot() = batch;
  }
  return batch;
}

CStarBatch::~CStarBatch() {
  ReleaseDeviceObjects();
  for (const std::unique_ptr<Sphere>& sphere : m_spheres) sphere->mesh->Release();
}

void CStarBatch::ReleaseDeviceObjects() {
  ReleaseAndClear(m_vertices);
  ReleaseAndClear(m_indices);
  m_device = nullptr;
  m_indexedMesh = nullptr;
  m_capacity = 0;
}

bool CStarBatch::Add(IScene* scene, ID3DXEffect* effect, ID3DXMesh* sphere, const Star& star) {
  if (scene == nullptr || effect == nullptr || sphere == nullptr || star.texture == nullptr) return false;
  if (effect->GetTechniqueByName(kTechnique) == nullptr) return false;
  for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
    if (it->scene != scene) continue;
    if (it->sphere != sphere) return false;
    break;
  }
  if (!scene->QueueAfterWalk(this)) return false;
  m_pending.push_back(Pending{scene, effect, sphere, star});
  return true;
}

const CStarBatch::Sphere* CStarBatch::SphereOf(ID3DXMesh* mesh) {
  for (const std::unique_ptr<Sphere>& sphere : m_spheres)
    if (sphere->mesh == mesh) return sphere.get();
  D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
  if (FAILED(mesh->GetDeclaration(elements))) return nullptr;
  int positionOffset = -1, uvOffset = -1;
  for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e) {
    if (e->Usage == D3DDECLUSAGE_POSITION && e->UsageIndex == 0 && e->Type == D3DDECLTYPE_FLOAT3)
      positionOffset = e->Offset;
    if (e->Usage == D3DDECLUSAGE_TEXCOORD && e->UsageIndex == 0 && e->Type == D3DDECLTYPE_FLOAT2)
      uvOffset = e->Offset;
  }
  const DWORD vertexCount = mesh->GetNumVertices();
  const DWORD faceCount = mesh->GetNumFaces();
  const DWORD stride = mesh->GetNumBytesPerVertex();
  if (positionOffset < 0 || uvOffset < 0 || vertexCount == 0 || faceCount == 0) return nullptr;
  auto made = std::make_unique<Sphere>();
  Sphere& sphere = *made;
  sphere.positions.resize(vertexCount);
  sphere.uvs.resize(vertexCount);
  void* vertices = nullptr;
  if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices))) return nullptr;
  for (DWORD i = 0; i < vertexCount; ++i) {
    const BYTE* vertex = static_cast<const BYTE*>(vertices) + static_cast<std::size_t>(i) * stride;
    std::memcpy(&sphere.positions[i], vertex + positionOffset, sizeof(D3DXVECTOR3));
    std::memcpy(&sphere.uvs[i], vertex + uvOffset, sizeof(D3DXVECTOR2));
  }
  mesh->UnlockVertexBuffer();
  // The faces of subset 0, as DrawSubset(0) draws them.
  DWORD* attributes = nullptr;
  void* indices = nullptr;
  if (FAILED(mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attributes))) return nullptr;
  if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indices))) {
    mesh->UnlockAttributeBuffer();
    return nullptr;
  }
  const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
  sphere.levels.emplace_back();
  Level& full = sphere.levels.back();
  std::vector<std::uint32_t>& faces = full.indices;
  bool inRange = true;
  for (DWORD f = 0; f < faceCount && inRange; ++f) {
    if (attributes[f] != 0) continue;
    for (DWORD k = 0; k < 3; ++k) {
      const std::size_t at = static_cast<std::size_t>(f) * 3 + k;
      std::uint32_t index = 0;
      if (wide) {
        std::memcpy(&index, static_cast<const BYTE*>(indices) + at * 4, 4);
      } else {
        std::uint16_t narrow = 0;
        std::memcpy(&narrow, static_cast<const BYTE*>(indices) + at * 2, 2);
        index = narrow;
      }
      inRange = index < vertexCount;
      faces.push_back(index);
    }
  }
  mesh->UnlockIndexBuffer();
  mesh->UnlockAttributeBuffer();
  if (!inRange || faces.empty()) return nullptr;
  full.vertices.resize(vertexCount);
  for (DWORD i = 0; i < vertexCount; ++i) full.vertices[i] = i;
  for (const D3DXVECTOR3& p : sphere.positions) sphere.radius = std::max(sphere.radius, D3DXVec3Length(&p));
  AddCoarserLevels(sphere);
  mesh->AddRef();
  sphere.mesh = mesh;
  m_spheres.push_back(std::move(made));
  return m_spheres.back().get();
}

// A sphere whose vertices lie one to a point of a grid of texture
// coordinates (rings along v, segments along u, the seam's column twice)
// keeps every step-th ring and segment of those same vertices as a
// coarser sphere, so that a star's surface lies on it as on the full one.
// The coarse triangles split each grid cell as the mesh's do and turn the
// same way round as its front faces; the flat ones at the poles are left
// out. A mesh of another shape keeps its one level.
void CStarBatch::AddCoarserLevels(Sphere& sphere) {
  const std::size_t count = sphere.positions.size();
  std::vector<float> us, vs;
  for (const D3DXVECTOR2& uv : sphere.uvs) {
    us.push_back(uv.x);
    vs.push_back(uv.y);
  }
  for (std::vector<float>* axis : {&us, &vs}) {
    std::sort(axis->begin(), axis->end());
    axis->erase(std::unique(axis->begin(), axis->end()), axis->end());
  }
  const std::size_t columns = us.size(), rows = vs.size();
  if (columns * rows != count) return;
  std::vector<std::uint32_t> grid(count, kNoVertex);
  for (std::size_t i = 0; i < count; ++i) {
    const auto column = static_cast<std::size_t>(std::lower_bound(us.begin(), us.end(), sphere.uvs[i].x) - us.begin());
    const auto row = static_cast<std::size_t>(std::lower_bound(vs.begin(), vs.end(), sphere.uvs[i].y) - vs.begin());
    std::uint32_t& slot = grid[row * columns + column];
    if (slot != kNoVertex) return;  // two vertices at one grid point
    slot = static_cast<std::uint32_t>(i);
  }
  const float radius = sphere.radius;
  // Below this a face counts as flat: far below any real face's area.
  const float flat = radius * radius * 1e-6f;
  const std::vector<D3DXVECTOR3>& at = sphere.positions;
  // Which way round the mesh's faces turn, seen from outside.
  const std::vector<std::uint32_t>& faces = sphere.levels[0].indices;
  float turn = 0.0f;
  for (std::size_t f = 0; f + 2 < faces.size() && turn == 0.0f; f += 3) {
    const D3DXVECTOR3 n = FaceNormal(at[faces[f]], at[faces[f + 1]], at[faces[f + 2]]);
    if (D3DXVec3Length(&n) > flat) turn = D3DXVec3Dot(&n, &at[faces[f]]);
  }
  if (turn == 0.0f) return;
  // At least three segments and two rings: a coarser grid is no sphere.
  for (std::size_t step = 2; (columns - 1) % step == 0 && (rows - 1) % step == 0 && (columns - 1) / step >= 3 &&
                             (rows - 1) / step >= 2;
       step *= 2) {
    Level level;
    std::vector<std::uint32_t> slotOf(count, kNoVertex);
    for (std::size_t row = 0; row + step < rows; row += step) {
      for (std::size_t column = 0; column + step < columns; column += step) {
        const std::uint32_t a = grid[row * columns + column], b = grid[row * columns + column + step];
        const std::uint32_t c = grid[(row + step) * columns + column];
        const std::uint32_t d = grid[(row + step) * columns + column + step];
        for (std::array<std::uint32_t, 3> face : {std::array<std::uint32_t, 3>{a, b, c}, {b, d, c}}) {
          const D3DXVECTOR3 n = FaceNormal(at[face[0]], at[face[1]], at[face[2]]);
          const float length = D3DXVec3Length(&n);
          if (length <= flat) continue;
          const float side = D3DXVec3Dot(&n, &at[face[0]]);
          if ((side > 0.0f) != (turn > 0.0f)) std::swap(face[1], face[2]);
          // No point of the face is further inside than its plane.
          level.inset = std::max(level.inset, radius - std::fabs(side) / length);
          for (std::uint32_t v : face) {
            if (slotOf[v] == kNoVertex) {
              slotOf[v] = static_cast<std::uint32_t>(level.vertices.size());
              level.vertices.push_back(v);
            }
            level.indices.push_back(slotOf[v]);
          }
        }
      }
    }
    sphere.levels.push_back(std::move(level));
  }
}

bool CStarBatch::MakeBuffers(IDirect3DDevice9* device, const Sphere& sphere, UINT stars) {
  if (device != m_device) ReleaseDeviceObjects();
  if (m_vertices != nullptr && m_indexedMesh == sphere.mesh && stars <= m_capacity) return true;
  ReleaseDeviceObjects();
  // Room for a few more stars than this frame's, so that a camera move
  // that brings one more into view does not make them again.
  const UINT capacity = stars + stars / 4 + 8;
  const auto vertexCount = static_cast<UINT>(sphere.positions.size());
  std::uint64_t indexCount = 0;
  for (const Level& level : sphere.levels) indexCount += level.indices.size();
  if (static_cast<std::uint64_t>(capacity) * vertexCount > kMostVerticesADraw) return false;
  // The vertices are written anew each frame (dynamic: the device sends
  // what a draw reads); the indices once (kept on the device's side).
  if (FAILED(device->CreateVertexBuffer(capacity * vertexCount * sizeof(Vertex),
                                        D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kFvf, D3DPOOL_MANAGED, &m_vertices,
                                        nullptr)) ||
      FAILED(device->CreateIndexBuffer(static_cast<UINT>(capacity * indexCount * 4), D3DUSAGE_WRITEONLY,
                                       D3DFMT_INDEX32, D3DPOOL_MANAGED, &m_indices, nullptr))) {
    ReleaseDeviceObjects();
    return false;
  }
  // Each level's triangles for stars 0 to capacity - 1, star k's moved to
  // its vertices, as the k-th star of a draw of that level finds them; they
  // never change, so the device reads them once.
  void* data = nullptr;
  if (FAILED(m_indices->Lock(0, 0, &data, 0))) {
    ReleaseDeviceObjects();
    return false;
  }
  auto* out = static_cast<std::uint32_t*>(data);
  m_firstIndex.clear();
  UINT written = 0;
  for (const Level& level : sphere.levels) {
    m_firstIndex.push_back(written);
    const auto levelVertices = static_cast<std::uint32_t>(level.vertices.size());
    for (UINT k = 0; k < capacity; ++k)
      for (std::uint32_t index : level.indices) *out++ = index + k * levelVertices;
    written += static_cast<UINT>(capacity * level.indices.size());
  }
  m_indices->Unlock();
  m_device = device;
  m_indexedMesh = sphere.mesh;
  m_capacity = capacity;
  return true;
}

void CStarBatch::DrawGroup(IDirect3DDevice9* device, const Pending& first, const Level& level, UINT firstIndex,
                           UINT firstVertex, UINT stars) {
  ID3DXEffect* effect = first.effect;
  const D3DXHANDLE previous = effect->GetCurrentTechnique();
  if (FAILED(effect->SetTechnique(effect->GetTechniqueByName(kTechnique)))) return;
  D3DXMATRIX view, projection;
  device->GetTransform(D3DTS_VIEW, &view);
  device->GetTransform(D3DTS_PROJECTION, &projection);
  const D3DXMATRIX viewProjection = view * projection;
  if (D3DXHANDLE handle = effect->GetParameterByName(nullptr, "ViewProjection"))
    effect->SetMatrix(handle, &viewProjection);
  if (D3DXHANDLE handle = effect->GetParameterByName(nullptr, "Flame_Tex"))
    effect->SetTexture(handle, first.star.texture);
  const auto vertexCount = static_cast<UINT>(level.vertices.size());
  const auto faceCount = static_cast<UINT>(level.indices.size() / 3);
  UINT passes = 0;
  if (SUCCEEDED(effect->Begin(&passes, 0))) {
    for (UINT pass = 0; pass < passes; ++pass) {
      if (FAILED(effect->BeginPass(pass))) break;
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(firstVertex), 0, stars * vertexCount,
                                   firstIndex, stars * faceCount);
      effect->EndPass();
    }
    effect->End();
  }
  if (previous != nullptr) effect->SetTechnique(previous);
}

void CStarBatch::DrawAfterWalk(IScene* scene) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  // This scene's stars, each look's together in the order its first star
  // came (stable: a look's stars keep their order).
  m_drawing.clear();
  for (const Pending& p : m_pending)
    if (p.scene == scene) m_drawing.push_back(p);
  m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                 [scene](const Pending& p) { return p.scene == scene; }),
                  m_pending.end());
  if (device == nullptr || m_drawing.empty()) return;
  std::vector<std::size_t> firstOfLook(m_drawing.size());
  for (std::size_t i = 0; i < m_drawing.size(); ++i) {
    firstOfLook[i] = i;
    for (std::size_t j = 0; j < i; ++j) {
      const Pending& a = m_drawing[i];
      const Pending& b = m_drawing[j];
      if (a.effect == b.effect && a.star.texture == b.star.texture) {
        firstOfLook[i] = firstOfLook[j];
        break;
      }
    }
  }
  // One sphere for all (Add keeps it so).
  const Sphere* sphere = SphereOf(m_drawing[0].sphere);
  if (sphere == nullptr || !MakeBuffers(device, *sphere, static_cast<UINT>(m_drawing.size()))) {
    DebugError("CStarBatch::DrawAfterWalk: the stars' sphere could not be gathered");
    return;
  }
  D3DXMATRIX view, projection;
  device->GetTransform(D3DTS_VIEW, &view);
  device->GetTransform(D3DTS_PROJECTION, &projection);
  D3DVIEWPORT9 viewport{};
  device->GetViewport(&viewport);
  const float pixelsPerUnit = 0.5f * std::max(std::fabs(projection._11) * static_cast<float>(viewport.Width),
                                              std::fabs(projection._22) * static_cast<float>(viewport.Height));
  m_levelOf.resize(m_drawing.size());
  for (std::size_t i = 0; i < m_drawing.size(); ++i)
    m_levelOf[i] = LevelFor(*sphere, m_drawing[i].star, view, projection, pixelsPerUnit);

  // Each look's stars together, its levels one after the other; a look's
  // stars of one level keep their order.
  std::vector<std::size_t> order(m_drawing.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (firstOfLook[a] != firstOfLook[b]) return firstOfLook[a] < firstOfLook[b];
    return m_levelOf[a] < m_levelOf[b];
  });

  void* data = nullptr;
  if (FAILED(m_vertices->Lock(0, 0, &data, 0))) return;
  auto* out = static_cast<Vertex*>(data);
  for (std::size_t i : order) {
    const Pending& p = m_drawing[i];
    const Star& s = p.star;
    const D3DXMATRIX& m = s.world;
    for (std::uint32_t v : sphere->levels[m_levelOf[i]].vertices) {
      const D3DXVECTOR3 q = sphere->positions[v] * s.size;
      *out++ = Vertex{q.x * m._11 + q.y * m._21 + q.z * m._31 + m._41,
                      q.x * m._12 + q.y * m._22 + q.z * m._32 + m._42,
                      q.x * m._13 + q.y * m._23 + q.z * m._33 + m._43,
                      sphere->uvs[v].x,
                      sphere->uvs[v].y,
                      s.noiseSeed0,
                      s.noiseSeed1,
                      s.t,
                      s.quality,
                      s.turbulence,
                      0.0f};
    }
  }
  m_vertices->Unlock();
  device->SetFVF(kFvf);
  device->SetStreamSource(0, m_vertices, 0, sizeof(Vertex));
  device->SetIndices(m_indices);
  const auto count = static_cast<UINT>(order.size());
  UINT firstVertex = 0;
  for (UINT start = 0; start < count;) {
    const std::size_t i = order[start];
    UINT end = start + 1;
    while (end < count && firstOfLook[order[end]] == firstOfLook[i] && m_levelOf[order[end]] == m_levelOf[i]) ++end;
    const Level& level = sphere->levels[m_levelOf[i]];
    DrawGroup(device, m_drawing[i], level, m_firstIndex[m_levelOf[i]], firstVertex, end - start);
    firstVertex += (end - start) * static_cast<UINT>(level.vertices.size());
    start = end;
  }
  device->SetStreamSource(0, nullptr, 0, 0);
  device->SetIndices(nullptr);
}

// The coarsest level whose faces come at most kMostInsetPixels inside the
// full sphere's outline, measured where the star's nearest point stands
// (a disc seen off the middle of the view is hardly larger); the full
// sphere when the star reaches the camera's plane.
std::size_t CStarBatch::LevelFor(const Sphere& sphere, const Star& star, const D3DXMATRIX& view,
                                 const D3DXMATRIX& projection, float pixelsPerUnit) {
  const D3DXMATRIX toView = star.world * view;
  float scale = 0.0f;
  for (int row = 0; row < 3; ++row)
    scale = std::max(scale, std::sqrt(toView.m[row][0] * toView.m[row][0] + toView.m[row][1] * toView.m[row][1] +
                                      toView.m[row][2] * toView.m[row][2]));
  const float size = std::fabs(star.size) * scale;
  const float x = toView._41, y = toView._42, z = toView._43;
  const float w = x * projection._14 + y * projection._24 + z * projection._34 + projection._44;
  const float wSlope = std::sqrt(projection._14 * projection._14 + projection._24 * projection._24 +
                                 projection._34 * projection._34);
  const float nearest = w - sphere.radius * size * wSlope;
  if (!(nearest > 0.0f) || !std::isfinite(size)) return 0;
  const float pixelsPerSphereUnit = size * pixelsPerUnit / nearest;
  for (std::size_t level = sphere.levels.size() - 1; level > 0; --level)
    if (sphere.levels[level].inset * pixelsPerSphereUnit <= kMostInsetPixels) return level;
  return 0;
}
