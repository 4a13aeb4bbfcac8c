// Hard-point indicators: their mesh, drawing and picking.
#include "graphics/hard_point_node.h"

#include "core/debug_log.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

CHardPointNode::CHardPointNode() {
  m_material.Diffuse = D3DCOLORVALUE{1.0f, 0.0f, 0.0f, 0.5f};
  m_material.Ambient = D3DCOLORVALUE{1.0f, 0.0f, 0.0f, 0.5f};
}

CHardPointNode::~CHardPointNode() { ReleaseObjects(); }

// Clears the pointers after releasing, so it can run repeatedly: on device loss, before a rebuild
// and in the destructor. m_frames is left alone, so the same hard points show again once the mesh
// is back.
void CHardPointNode::ReleaseObjects() {
  if (m_sprite != nullptr) m_sprite->Release();
  if (m_mesh != nullptr) m_mesh->Release();
  m_sprite = nullptr;
  m_mesh = nullptr;
}

// Without a state manager nothing is pushed and the result is still S_OK; PostRender makes the
// same test, so the pushes and pops stay paired.
HRESULT CHardPointNode::PreRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  return states != nullptr ? states->PushMatrix(&m_local) : S_OK;
}

HRESULT CHardPointNode::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  return states != nullptr ? states->PopMatrix() : S_OK;
}

HRESULT CHardPointNode::Render(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  if (states == nullptr || device == nullptr || m_mesh == nullptr) return S_OK;
  // Drawn over the hull: no depth writes while the indicators draw.
  states->PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetTexture(0, nullptr);
  device->SetMaterial(&m_material);
  for (D3DXFRAME_EX* frame : m_frames) {
    if (frame == nullptr) continue;
    // One shared mesh is drawn once per frame, placed by that frame's combined matrix. The pop
    // keeps one hard point's matrix from reaching the next.
    states->PushMatrix(&frame->CombinedMatrix);
    m_mesh->DrawSubset(0);
    states->PopMatrix();
  }
  states->PopRenderState(D3DRS_ZWRITEENABLE);
  return S_OK;
}

HRESULT CHardPointNode::InvalidateDeviceObjects(IScene*) {
  ReleaseObjects();
  return S_OK;
}

HRESULT CHardPointNode::RestoreDeviceObjects(IScene* scene) {
  return CreateDeviceObjects(scene != nullptr ? scene->GetDevice() : nullptr, scene);
}

LONG CHardPointNode::GetPolyCount() {
  // Null entries count too, though Render skips them: 200 faces and 3 entries give 600.
  return m_mesh != nullptr ? static_cast<LONG>(m_mesh->GetNumFaces() * m_frames.size()) : 0;
}

HRESULT CHardPointNode::CreateDeviceObjects(IDirect3DDevice9* device, IScene* scene) {
  // Releasing first lets a restore run without a preceding invalidate and not leak. A null device
  // then leaves the node empty, which Render and PickHardPoint accept.
  ReleaseObjects();
  if (device == nullptr) return S_OK;
  D3DXCreateSprite(device, &m_sprite);
  IResManager* resources = scene != nullptr ? scene->GetResourceManager() : nullptr;
  if (resources != nullptr) m_mesh = resources->GetMesh(device, "./gfx/models/", "hardpoint.x", true, nullptr);
  // A sphere of m_radius stands in when the model can't be loaded. If that fails too, the result
  // is still S_OK and the node just draws and picks nothing.
  if (m_mesh == nullptr && FAILED(D3DXCreateSphere(device, m_radius, 32, 32, &m_mesh, nullptr))) {
    m_mesh = nullptr;
    DebugMessage("ERROR: Mesh for hardpoint could not be created. ");
  }
  return S_OK;
}

// Moves the ray into each frame's mesh space instead of moving the mesh. The ray must be in the
// space CombinedMatrix maps to, since m_local isn't applied here. A frame whose matrix has no
// inverse can't be picked.
D3DXFRAME_EX* CHardPointNode::PickHardPoint(const D3DXVECTOR3& rayOrigin, const D3DXVECTOR3& rayDirection) {
  if (m_mesh == nullptr) return nullptr;
  for (D3DXFRAME_EX* frame : m_frames) {
    if (frame == nullptr) continue;
    D3DXMATRIX inverse;
    if (D3DXMatrixInverse(&inverse, nullptr, &frame->CombinedMatrix) == nullptr) continue;
    D3DXVECTOR3 origin;
    D3DXVECTOR3 direction;
    // The origin is a point and takes the translation; the direction must not. For a frame moved
    // to (10, 0, 0), origin (10, 0, -5) becomes (0, 0, -5), while direction (0, 0, 1) stays as it
    // is.
    D3DXVec3TransformCoord(&origin, &rayOrigin, &inverse);
    D3DXVec3TransformNormal(&direction, &rayDirection, &inverse);
    BOOL hit = FALSE;
    if (SUCCEEDED(D3DXIntersect(m_mesh, &origin, &direction, &hit, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr)) &&
        hit)
      return frame;  // the first in array order, not the nearest
  }
  return nullptr;
}
