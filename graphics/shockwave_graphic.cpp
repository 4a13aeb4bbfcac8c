/*
 * Draws an explosion's shock wave as a model that grows with time while an animated strip texture
 * plays over it. Init loads the strip and the model, gathers the frames that carry meshes and sets
 * the clock to zero. Update advances the clock and picks the strip's frame, and Render derives the
 * scale from the same clock. Around a device reset, InvalidateDeviceObjects must run before
 * RestoreDeviceObjects, which ends in Init and so starts the ring over.
 */
#include "graphics/shockwave_graphic.h"

#include "scene3d/frame_hierarchy.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kFolder = "./gfx/explosions/";
constexpr const char* kStrip = "./gfx/explosions/shockwave.png";
constexpr float kGrowthPerSecond = 35.0f;

}  // namespace

GraphicSwitches& CShockwaveGraphic::Switches() {
  static GraphicSwitches switches;
  return switches;
}

CShockwaveGraphic::~CShockwaveGraphic() {
  if (m_texture != nullptr) m_texture->Release();
}

bool CShockwaveGraphic::QueryInterface(REFIID iid, void** out) {
  if (LitNodeQuery(this, iid, out)) return true;
  return CSceneNode::QueryInterface(iid, out);
}

HRESULT CShockwaveGraphic::SetModelName(const char* name) {
  // A null name is stored as an empty one, for which Init loads no model and returns E_INVALIDARG.
  m_modelName = name != nullptr ? name : "";
  return S_OK;
}

HRESULT CShockwaveGraphic::Init(IScene* scene) {
  D3DXMatrixIdentity(&m_local);
  m_scene = scene;
  m_elapsed = 0.0f;
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  IResManager* resources = scene != nullptr ? scene->GetResourceManager() : nullptr;
  // The strip is created once and kept over a device reset; later calls only fetch its texture
  // again.
  if (!m_bitstrip && device != nullptr) m_bitstrip.reset(CreateBitstripTexture(device, kStrip));
  if (m_bitstrip) {
    if (m_texture != nullptr) m_texture->Release();
    m_texture = m_bitstrip->GetTexture();
  }

  // Cleared before loading, so a failed load leaves no frames of an earlier model and Render
  // returns at its null check.
  m_root = nullptr;
  m_meshFrames.clear();
  m_polyCount = 0;
  if (resources != nullptr && !m_modelName.empty())
    m_root = resources->GetFrameHierarchy(device, kFolder, m_modelName.c_str(), kFolder, ".dds", true);
  if (m_root == nullptr) return E_INVALIDARG;
  static_cast<D3DXFRAME_EX*>(m_root)->UpdateHierarchy(nullptr);
  CollectMeshFrames(m_root, m_meshFrames);
  m_polyCount = CountFaces(m_root);
  // The model's own textures are the resource manager's (shared with every
  // other ring); they are never bound here, the strip replaces them.
  CBoundBox box;
  box.Set(D3DXVECTOR3(-50, -50, -50), D3DXVECTOR3(50, 50, 50));
  SetBounds(&box);
  return S_OK;
}

HRESULT CShockwaveGraphic::InvalidateDeviceObjects(IScene*) {
  m_scene = nullptr;
  // The node's own reference goes before the strip is invalidated, since a device reset fails
  // while default-pool resources are still held.
  if (m_texture != nullptr) m_texture->Release();
  m_texture = nullptr;
  if (m_bitstrip) m_bitstrip->InvalidateDeviceObjects();
  return S_OK;
}

HRESULT CShockwaveGraphic::RestoreDeviceObjects(IScene* scene) {
  // The strip comes back first because Init takes its texture from it.
  if (m_bitstrip && scene != nullptr) m_bitstrip->RestoreDeviceObjects(scene->GetDevice());
  return Init(scene);
}

HRESULT CShockwaveGraphic::Update(float elapsedSeconds) {
  if (IsPaused()) return S_OK;
  m_elapsed += elapsedSeconds;
  const int frames = m_bitstrip ? m_bitstrip->GetFrameCount() : 0;
  if (frames > 0) {
    // The strip plays once over the first second and then holds its last
    // frame (the strip has no frame number n; n − 1 is its last).
    const float reached = static_cast<float>(frames) * m_elapsed;
    // With 16 frames, 0.5 s reaches 8 and shows frame 8, while 0.95 s reaches 15.2 and shows 15.
    // Comparing as floats before the cast keeps a long-running clock from overflowing the int.
    const int frame = reached >= static_cast<float>(frames - 1) ? frames - 1 : static_cast<int>(reached);
    m_bitstrip->SetFrame(frame);
  }
  return S_OK;
}

HRESULT CShockwaveGraphic::Render(IScene* scene) {
  if (IsPaused() || m_root == nullptr || scene == nullptr) return S_OK;
  IDirect3DDevice9* device = scene->GetDevice();
  IRenderStateManager* states = scene->GetRenderStateManager();
  if (device == nullptr || states == nullptr) return S_OK;
  // The scale starts at zero and grows without limit: 70 after two seconds.
  const float s = m_elapsed * kGrowthPerSecond;
  D3DXMATRIX scaling;
  D3DXMatrixScaling(&scaling, s, s, s);
  const bool noTexture = Switches().forceNoTexture;
  device->SetVertexShader(nullptr);
  states->PushRenderState(D3DRS_AMBIENT, 0xFF808080);
  states->PushRenderState(D3DRS_LIGHTING, FALSE);
  for (D3DXFRAME* frame : m_meshFrames) {
    ID3DXMesh* mesh = FrameMesh(frame);
    auto* container = static_cast<D3DXMESHCONTAINER_EX*>(frame->pMeshContainer);
    if (mesh == nullptr || container == nullptr) continue;
    // Both pushes come after the skip above and are matched by the two pops below, which keeps the
    // matrix stack balanced.
    states->PushMatrix(&static_cast<D3DXFRAME_EX*>(frame)->CombinedMatrix);
    states->PushMatrix(&scaling);
    // Without textures the model shows its material alone (nothing of an
    // earlier draw stays bound).
    device->SetTexture(0, noTexture ? nullptr : m_texture);
    for (DWORD i = 0; i < container->NumMaterials; ++i) {
      D3DMATERIAL9 material{};
      // A copy is changed, so the ambient colour set below does not reach the model's stored
      // material.
      if (container->pMaterials != nullptr) material = container->pMaterials[i].MatD3D;
      material.Ambient = {0.5f, 0.5f, 0.5f, 1.0f};
      device->SetMaterial(&material);
      mesh->DrawSubset(i);
    }
    states->PopMatrix();
    states->PopMatrix();
  }
  states->PopRenderState(D3DRS_LIGHTING);
  states->PopRenderState(D3DRS_AMBIENT);
  return S_OK;
}

CShockwaveGraphic* CreateShockwaveGraphic(IScene* scene, const char* modelName, float value) {
  auto* node = new CShockwaveGraphic();
  node->AddRef();
  // The name must be set before Init, which loads by it. Init's result is not checked: a node
  // whose model failed to load is still returned, with the reference added above, and draws
  // nothing.
  node->SetModelName(modelName);
  node->m_value = value;
  node->Init(scene);
  return node;
}
