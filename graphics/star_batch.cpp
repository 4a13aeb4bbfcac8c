#include "graphics/star_batch.h"

#include <algorithm>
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
      sphere.indices.push_back(index);
    }
  }
  mesh->UnlockIndexBuffer();
  mesh->UnlockAttributeBuffer();
  if (!inRange || sphere.indices.empty()) return nullptr;
  mesh->AddRef();
  sphere.mesh = mesh;
  m_spheres.push_back(std::move(made));
  return m_spheres.back().get();
}

bool CStarBatch::MakeBuffers(IDirect3DDevice9* device, const Sphere& sphere, UINT stars) {
  if (device != m_device) ReleaseDeviceObjects();
  if (m_vertices != nullptr && m_indexedMesh == sphere.mesh && stars <= m_capacity) return true;
  ReleaseDeviceObjects();
  // Room for a few more stars than this frame's, so that a camera move
  // that brings one more into view does not make them again.
  const UINT capacity = stars + stars / 4 + 8;
  const auto vertexCount = static_cast<UINT>(sphere.positions.size());
  const auto indexCount = static_cast<UINT>(sphere.indices.size());
  if (static_cast<std::uint64_t>(capacity) * vertexCount > kMostVerticesADraw) return false;
  // The vertices are written anew each frame (dynamic: the device sends
  // what a draw reads); the indices once (kept on the device's side).
  if (FAILED(device->CreateVertexBuffer(capacity * vertexCount * sizeof(Vertex),
                                        D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kFvf, D3DPOOL_MANAGED, &m_vertices,
                                        nullptr)) ||
      FAILED(device->CreateIndexBuffer(capacity * indexCount * 4, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32,
                                       D3DPOOL_MANAGED, &m_indices, nullptr))) {
    ReleaseDeviceObjects();
    return false;
  }
  // Star k's triangles are the sphere's, moved to its vertices; they never
  // change, so the device reads them once.
  void* data = nullptr;
  if (FAILED(m_indices->Lock(0, 0, &data, 0))) {
    ReleaseDeviceObjects();
    return false;
  }
  auto* out = static_cast<std::uint32_t*>(data);
  for (UINT k = 0; k < capacity; ++k)
    for (std::uint32_t index : sphere.indices) *out++ = index + k * vertexCount;
  m_indices->Unlock();
  m_device = device;
  m_indexedMesh = sphere.mesh;
  m_capacity = capacity;
  return true;
}

void CStarBatch::DrawGroup(IDirect3DDevice9* device, const Pending& first, const Sphere& sphere,
                           UINT firstStar, UINT stars) {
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
  const auto vertexCount = static_cast<UINT>(sphere.positions.size());
  const auto faceCount = static_cast<UINT>(sphere.indices.size() / 3);
  UINT passes = 0;
  if (SUCCEEDED(effect->Begin(&passes, 0))) {
    for (UINT pass = 0; pass < passes; ++pass) {
      if (FAILED(effect->BeginPass(pass))) break;
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(firstStar * vertexCount), 0,
                                   stars * vertexCount, 0, stars * faceCount);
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
  std::vector<std::size_t> order(m_drawing.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return firstOfLook[a] < firstOfLook[b]; });

  // One sphere for all (Add keeps it so).
  const Sphere* sphere = SphereOf(m_drawing[order[0]].sphere);
  if (sphere == nullptr || !MakeBuffers(device, *sphere, static_cast<UINT>(order.size()))) {
    DebugError("CStarBatch::DrawAfterWalk: the stars' sphere could not be gathered");
    return;
  }
  void* data = nullptr;
  if (FAILED(m_vertices->Lock(0, 0, &data, 0))) return;
  auto* out = static_cast<Vertex*>(data);
  for (std::size_t i : order) {
    const Pending& p = m_drawing[i];
    const Star& s = p.star;
    const D3DXMATRIX& m = s.world;
    for (std::size_t v = 0; v < sphere->positions.size(); ++v) {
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
  for (UINT start = 0; start < count;) {
    const Pending& first = m_drawing[order[start]];
    UINT end = start + 1;
    while (end < count && firstOfLook[order[end]] == firstOfLook[order[start]]) ++end;
    DrawGroup(device, first, *sphere, start, end - start);
    start = end;
  }
  device->SetStreamSource(0, nullptr, 0, 0);
  device->SetIndices(nullptr);
}
