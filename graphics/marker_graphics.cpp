/*
 * Draws the map's animated markers for rally points and resources. Both kinds hold a CMarkerModel,
 * which loads a frame tree with an optional animation and moves it forward. Parameters set before
 * Init are only stored; Init supplies the scene and loads from them. Update merely adds up time,
 * and Render passes that sum to the model, which uses it up before the meshes are drawn. Resources
 * add a texture, a burst billboard and an effect, and fall back to the fixed-function pipeline
 * when the effect cannot be used. Switches shared by all markers of a kind control loading as well
 * as drawing.
 */
#include "graphics/marker_graphics.h"

#include "graphics/display_random.h"
#include "platform/crt_rand.h"
#include "scene3d/billboard.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kMarkerModelFolder = "./gfx/models/";

// A function-local static is built at first use, so the setters work however early they are
// called. All rally points share this one object.
GraphicSwitches& RallySwitches() {
  static GraphicSwitches switches;
  return switches;
}

GraphicSwitches& ResourceSwitches() {
  static GraphicSwitches switches;
  return switches;
}

// One row per resource type; the row number is the type. The burst file is for the billboard, and
// the emissive colour is both the marker's colour and the answer of GetResourceTypeColor.
struct ResourceKind {
  const char* model;
  const char* texture;
  const char* burst;
  D3DXCOLOR emissive;
};
// The order of the rows is fixed by the type numbers: type 2 is the military row, in red. Moving a
// row changes model, texture, burst and colour for that type together.
const ResourceKind kResources[CResourceGraphic::kTypes] = {
    {"Resource_Invalid.X", "Resource_Invalid.png", "Starburst_Resource_Invalid.png", {1, 1, 1, 1}},
    {"Resource_Influence.X", "Resource_Influence.png", "Starburst_Resource_Influence.png", {0, 0, 1, 1}},
    {"Resource_Military.X", "Resource_Military.png", "Starburst_Resource_Military.png", {1, 0, 0, 1}},
    {"Resource_Economy.X", "Resource_Economy.png", "Starburst_Resource_Economy.png", {0, 1, 0, 1}},
    {"Resource_Morale.X", "Resource_Morale.png", "Starburst_Resource_Morale.png", {1, 1, 0, 1}},
    {"Resource_Technology.X", "Resource_Technology.png", "Starburst_Resource_Technology.png", {1, 0, 1, 1}},
};

}  // namespace

// A type outside the table, such as -1, gives white, the same colour as type 0. A null out is
// ignored.
void GetResourceTypeColor(LONG type, D3DXCOLOR* out) {
  if (out == nullptr) return;
  *out = type >= 0 && type < CResourceGraphic::kTypes ? kResources[type].emissive : D3DXCOLOR(1, 1, 1, 1);
}

namespace {

// Packs to the ARGB order Direct3D expects, rounding to nearest: 0.5 becomes 128, so (0.5, 0.5,
// 0.5, 1) is 0xFF808080.
DWORD PackMarkerColour(const D3DXCOLOR& c) {
  const auto channel = [](float v) {
    // Without the limit, 1.1 would become 281, which needs nine bits and would spill into the
    // neighbouring channel.
    const float limited = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    return static_cast<DWORD>(limited * 255.0f + 0.5f);
  };
  return (channel(c.a) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

// The empty braces set specular, emissive and power to zero; only diffuse and ambient are white.
D3DMATERIAL9 WhiteMaterial() {
  D3DMATERIAL9 m{};
  m.Diffuse = {1, 1, 1, 1};
  m.Ambient = {1, 1, 1, 1};
  return m;
}

// The cast is unchecked: the frame must belong to a tree whose containers were allocated as the
// extended type.
D3DXMESHCONTAINER_EX* MarkerContainer(D3DXFRAME* frame) {
  return static_cast<D3DXMESHCONTAINER_EX*>(frame->pMeshContainer);
}

// A fixed cube of side 100, as wide as a map cell and centred on the node. It is not measured from
// the model, so a larger model would reach outside it.
void SetBox(ISceneNode* node) {
  CBoundBox box;
  box.Set(D3DXVECTOR3(-50, -50, -50), D3DXVECTOR3(50, 50, 50));
  node->SetBounds(&box);
}

}  // namespace

void SetRallyPointForceFixedFunction(bool on) { RallySwitches().SetForceTnL(on); }
void SetRallyPointNoTextures(bool on) { RallySwitches().SetForceNoTexture(on); }
// Init looks up the technique only while this is off. Turning it on acts at the next Render; a
// node initialized while it was on needs another Init to use the effect.
void SetResourceForceFixedFunction(bool on) { ResourceSwitches().SetForceTnL(on); }
// Nodes loaded while this is on have neither texture nor burst, so turning it off shows up on them
// only after they are loaded again.
void SetResourceNoTextures(bool on) { ResourceSwitches().SetForceNoTexture(on); }

// Only a value of exactly 1 turns a switch on. One setting governs fixed function for both kinds,
// while textures are switched for each kind separately.
void ApplyMarkerPreferences(GraphicsPreferenceReader read, void* context) {
  if (read == nullptr) return;
  const bool tnl = read(context, "Video", "GfxForceTnL", 0) == 1;
  SetRallyPointForceFixedFunction(tnl);
  SetResourceForceFixedFunction(tnl);
  SetRallyPointNoTextures(read(context, "Video", "GfxForceNoTexRallyPoints", 0) == 1);
  SetResourceNoTextures(read(context, "Video", "GfxForceNoTexResources", 0) == 1);
}

// ---------------------------------------------------------------------------

HRESULT CMarkerModel::Load(IScene* scene, const char* file, float* animationStart) {
  // The old model goes first, so a failed load leaves an empty one, which the Render methods take
  // as nothing to draw.
  Release();
  IResManager* resources = scene != nullptr ? scene->GetResourceManager() : nullptr;
  if (resources == nullptr) return E_INVALIDARG;
  m_root = resources->GetFrameHierarchy(scene->GetDevice(), kMarkerModelFolder, file, kMarkerModelFolder,
                                        ".dds", true);
  if (m_root == nullptr) return E_INVALIDARG;
  // Works out the combined matrices once, so that they are valid even before the first Advance.
  static_cast<D3DXFRAME_EX*>(m_root)->UpdateHierarchy(nullptr);
  // A flat list of pointers into the tree, so drawing need not walk it. It must be emptied
  // whenever the root is dropped.
  CollectMeshFrames(m_root, m_meshFrames);
  m_faces = CountFaces(m_root);
  // The loader makes no progressive meshes: every mesh is at full detail.
  if (SUCCEEDED(resources->CloneAnimationController(&m_animation, kMarkerModelFolder, file)) &&
      m_animation != nullptr) {
    m_animation->ResetTime();
    // A random start between 0 and 99.99 seconds keeps markers loaded together from moving in
    // step; a draw of 1234 gives 12.34. A model without an animation still loads, and the caller's
    // start value then stays unchanged.
    CrtStreamScope display(g_DisplayRandom);
    if (animationStart != nullptr) *animationStart = static_cast<float>(crt_rand() % 10000) * 0.01f;
  }
  return S_OK;
}

// The animation copy is owned here and released; the tree belongs to the resource manager, so its
// pointers are only forgotten. A second call finds nothing left to do.
void CMarkerModel::Release() {
  if (m_animation != nullptr) m_animation->Release();
  m_animation = nullptr;
  m_root = nullptr;
  m_meshFrames.clear();
  m_faces = 0;
}

// Uses up the time gathered since the last draw: two updates of 0.02 seconds move the animation by
// 0.04 once, and the zero keeps them from counting again.
void CMarkerModel::Advance(float* elapsed) {
  if (m_animation != nullptr) m_animation->AdvanceTime(*elapsed, nullptr);
  *elapsed = 0.0f;
  // Must follow AdvanceTime, which writes the frames' own matrices; the combined ones used for
  // drawing are derived from those.
  if (m_root != nullptr) static_cast<D3DXFRAME_EX*>(m_root)->UpdateHierarchy(nullptr);
}

// ---------------------------------------------------------------------------

CRallyPointGraphic::CRallyPointGraphic() {
  const D3DXVECTOR3 direction(1.0f, -1.0f, -1.0f);
  SetLightDirection(&direction);
}

bool CRallyPointGraphic::QueryInterface(REFIID iid, void** out) {
  if (LitNodeQuery(this, iid, out)) return true;
  return CSceneNode::QueryInterface(iid, out);
}

// Time is only gathered here. A marker that is not drawn for a while catches up in its next
// Render.
HRESULT CRallyPointGraphic::Update(float elapsedSeconds) {
  m_elapsed += elapsedSeconds;
  return S_OK;
}

// Without a scene the value is stored and Init loads later. With one, each call loads the model
// afresh, and an animated model also gets a new random start.
HRESULT CRallyPointGraphic::SetParams(int value, const char* /*name*/) {
  m_iconParam = value;
  if (m_scene == nullptr) return S_OK;
  const HRESULT hr = m_model.Load(m_scene, "rallypticon.x", &m_elapsed);
  if (FAILED(hr)) return hr;
  SetBox(this);
  return S_OK;
}

HRESULT CRallyPointGraphic::Init(IScene* scene) {
  m_scene = scene;
  {
    CrtStreamScope display(g_DisplayRandom);
    // Drawn only while negative, so a later Init keeps the phase already chosen.
    if (m_phase < 0.0f) m_phase = static_cast<float>(crt_rand() % 25) * 0.01f;
  }
  if (FAILED(SetParams(m_iconParam, nullptr))) {
    m_model.Release();
    return E_INVALIDARG;
  }
  CrtStreamScope display(g_DisplayRandom);
  // Replaces the start that Load chose with one between 0 and 9.999 seconds, so this must stay
  // after SetParams.
  m_elapsed = static_cast<float>(crt_rand() % 10000) * 0.001f;
  return S_OK;
}

HRESULT CRallyPointGraphic::InvalidateDeviceObjects(IScene* scene) {
  // The tree and its textures are the resource manager's; the animation
  // copy is not a device object.
  return CSceneNode::InvalidateDeviceObjects(scene);
}

HRESULT CRallyPointGraphic::PostRender(IScene* scene) { return CSceneNode::PostRender(scene); }

HRESULT CRallyPointGraphic::Render(IScene* scene) {
  if (m_model.Root() == nullptr || scene == nullptr) return S_OK;
  IDirect3DDevice9* device = scene->GetDevice();
  IRenderStateManager* states = scene->GetRenderStateManager();
  if (device == nullptr || states == nullptr) return S_OK;
  // Read once, so that the push and the pop of the lighting state below always agree.
  const bool noTexture = RallySwitches().forceNoTexture;
  const D3DXCOLOR tint(0.5f, 0.5f, 0.5f, 1.0f);
  // Comes after the checks above, so gathered time is not used up when nothing can be drawn.
  m_model.Advance(&m_elapsed);
  device->SetVertexShader(nullptr);
  // States are popped in reverse order at the end; a return added between here and there would
  // leave them on the stack.
  states->PushRenderState(D3DRS_AMBIENT, PackMarkerColour(tint));
  if (noTexture) states->PushRenderState(D3DRS_LIGHTING, TRUE);
  for (D3DXFRAME* frame : m_model.MeshFrames()) {
    D3DXMESHCONTAINER_EX* c = MarkerContainer(frame);
    ID3DXMesh* mesh = FrameMesh(frame);
    // Skipped before the matrix is pushed, which keeps pushes and pops even.
    if (mesh == nullptr) continue;
    states->PushMatrix(&static_cast<D3DXFRAME_EX*>(frame)->CombinedMatrix);
    for (DWORD i = 0; i < c->NumMaterials; ++i) {
      // A copy, so the tint below does not change the material stored in the model.
      D3DMATERIAL9 material = c->pMaterials != nullptr ? c->pMaterials[i].MatD3D : WhiteMaterial();
      // Scene and material ambient multiply, so a textured part gets about 0.5 × 0.5 = 0.25; a
      // part drawn with the white material gets about 0.5.
      material.Ambient = {tint.r, tint.g, tint.b, tint.a};
      IDirect3DTexture9* texture = c->ppTextures != nullptr ? c->ppTextures[i] : nullptr;
      if (noTexture || texture == nullptr) {
        material = WhiteMaterial();
        texture = nullptr;
      }
      device->SetMaterial(&material);
      device->SetTexture(0, noTexture ? nullptr : texture);
      mesh->DrawSubset(i);
    }
    states->PopMatrix();
  }
  if (noTexture) states->PopRenderState(D3DRS_LIGHTING);
  states->PopRenderState(D3DRS_AMBIENT);
  return S_OK;
}

// ---------------------------------------------------------------------------

CResourceGraphic::~CResourceGraphic() { ReleaseAll(); }

bool CResourceGraphic::QueryInterface(REFIID iid, void** out) {
  // The caller receives a reference to release. The pointer stored is that of the ISceneNode base
  // and must be read back as that type.
  if (out != nullptr && IsEqualInterfaceId(iid, IID_IResourceGraphic)) {
    *out = static_cast<ISceneNode*>(this);
    AddRef();
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

// Returns the node to its unloaded state; the destructor and a failed Init both use it. The
// technique is a handle into the effect, so it is cleared along with it.
void CResourceGraphic::ReleaseAll() {
  if (m_effect != nullptr) m_effect->Release();
  m_effect = nullptr;
  m_technique = nullptr;
  m_model.Release();
  if (m_texture != nullptr) m_texture->Release();
  m_texture = nullptr;
  if (m_billboard != nullptr) {
    RemoveChild(m_billboard);
    m_billboard->Release();
  }
  m_billboard = nullptr;
}

HRESULT CResourceGraphic::Init(IScene* scene) {
  m_scene = scene;
  if (scene == nullptr) return E_INVALIDARG;
  // Init also runs on every restore; without this step each one would add another burst.
  if (m_billboard != nullptr) {
    RemoveChild(m_billboard);
    m_billboard->Release();
    m_billboard = nullptr;
  }
  const GraphicSwitches& s = ResourceSwitches();
  const bool known = m_type >= 0 && m_type < kTypes;
  // The type is checked because it indexes the table; an unknown one gets no burst.
  if (!s.forceNoTexture && known) {
    m_billboard = CreateBillboardQuad(scene, D3DXVECTOR3(0, 0, 0), D3DXCOLOR(1, 1, 1, 1), 50.0f, 50.0f,
                                      kMarkerModelFolder, kResources[m_type].burst, 0.0f);
    if (m_billboard != nullptr) AddChild(m_billboard);
  }
  if (m_effect != nullptr) m_effect->Release();
  m_effect = nullptr;
  m_technique = nullptr;
  // The handles belong to the effect just released and must not be used with the new one.
  m_h = Handles{};
  if (IResManager* resources = scene->GetResourceManager())
    m_effect = resources->GetEffect(scene->GetDevice(), "./gfx/fx/", "resource.fx", true);
  if (m_effect != nullptr) {
    if (!s.forceFixedFunction) {
      D3DXHANDLE technique = m_effect->GetTechniqueByName("textured");
      // A technique the device cannot run leaves m_technique null, which sends Render down the
      // fixed-function path. A parameter missing from the effect likewise gives a null handle,
      // which Render skips.
      if (technique != nullptr && m_effect->ValidateTechnique(technique) == S_OK) m_technique = technique;
    }
    m_h.worldViewProjection = m_effect->GetParameterBySemantic(nullptr, "WorldViewProjection");
    m_h.world = m_effect->GetParameterBySemantic(nullptr, "World");
    m_h.time = m_effect->GetParameterByName(nullptr, "time");
    m_h.diffuseTexture = m_effect->GetParameterByName(nullptr, "diffuseTexture");
    m_h.materialEmissive = m_effect->GetParameterByName(nullptr, "materialEmissive");
  }
  // Radians per second, from 0 to 0.24, chosen once and kept over restores. A draw of 20 gives
  // 0.20, a full turn in about 31 seconds; a draw of 0 stands still.
  if (m_spin < 0.0f) {
    CrtStreamScope display(g_DisplayRandom);
    m_spin = static_cast<float>(crt_rand() % 25) * 0.01f;
  }
  // Loaded again from scratch (a restore comes here too).
  const int type = m_type;
  // Dropping the model and the type defeats the early return in SetParams, which would otherwise
  // take the marker as already loaded.
  m_model.Release();
  m_type = -1;
  if (FAILED(SetParams(type))) {
    // SetParams leaves -1 in place when it refuses a type, so the old value is put back before
    // everything half loaded is released.
    m_type = type;
    ReleaseAll();
    return E_INVALIDARG;
  }
  return S_OK;
}

HRESULT CResourceGraphic::SetParams(int type) {
  // An animation is required as proof of a loaded model; one without an animation is loaded again
  // on each call.
  if (type == m_type && m_model.Animation() != nullptr) return S_OK;
  // The type indexes the file table: outside it there is nothing to load.
  if (type < 0 || type >= kTypes) return E_INVALIDARG;
  m_type = type;
  // The path taken by a call before Init: the type is checked and stored, nothing more.
  if (m_scene == nullptr) return S_OK;
  const ResourceKind& kind = kResources[type];
  HRESULT hr = m_model.Load(m_scene, kind.model, &m_elapsed);
  if (FAILED(hr)) return hr;
  SetBox(this);
  if (m_texture != nullptr) m_texture->Release();
  m_texture = nullptr;
  if (!ResourceSwitches().forceNoTexture) {
    if (IResManager* resources = m_scene->GetResourceManager())
      m_texture = resources->GetTexture(m_scene->GetDevice(), kMarkerModelFolder, kind.texture, ".dds", true);
    // With textures on, a missing texture counts as a failed load, and the model is dropped so
    // that no bare marker is drawn.
    if (m_texture == nullptr) {
      m_model.Release();
      return E_INVALIDARG;
    }
    // Init fetches the effect and its handles before it calls here, so the new effect receives the
    // texture at once.
    if (m_effect != nullptr && m_h.diffuseTexture != nullptr) m_effect->SetTexture(m_h.diffuseTexture, m_texture);
  }
  m_emissive = kind.emissive;
  return S_OK;
}

// A scale of 0.5 gives a quad of 50 by 50, the size used in Init. Does nothing when the node has
// no burst, as with textures switched off.
void CResourceGraphic::SetBurstScale(float a, float scale) {
  if (m_billboard == nullptr) return;
  IBillboardQuad* quad = nullptr;
  if (!m_billboard->QueryInterface(IID_IBillboardQuad, reinterpret_cast<void**>(&quad))) return;
  quad->SetSize(D3DXVECTOR2(100.0f * scale, 100.0f * scale), 0.0f);
  quad->SetPulse(true, a, scale, 1.0f);
  // Gives back the reference QueryInterface took; the node's own reference to the billboard
  // remains.
  quad->Release();
}

HRESULT CResourceGraphic::Update(float elapsedSeconds) {
  m_elapsed += elapsedSeconds;
  m_spinTime += elapsedSeconds;
  // The glow runs back and forth between 0.4 and 2.0 at 0.25 a second, 6.4 seconds each way. A
  // long step is cut at the limit: from 1.0 rising, 10 seconds would reach 3.5 and become 2.0.
  m_glow += elapsedSeconds * m_glowDirection * 0.25f;
  if (m_glow < 0.4f) {
    m_glow = 0.4f;
    m_glowDirection = 1.0f;
  } else if (m_glow > 2.0f) {
    m_glow = 2.0f;
    m_glowDirection = -1.0f;
  }
  return S_OK;
}

HRESULT CResourceGraphic::PreRender(IScene* scene) {
  const HRESULT hr = CSceneNode::PreRender(scene);
  D3DXMATRIX rotation, scaling;
  D3DXMatrixRotationY(&rotation, m_spin * m_spinTime);
  D3DXMatrixScaling(&scaling, 0.5f, 0.5f, 0.5f);
  const D3DXMATRIX spin = rotation * scaling;
  // Pushed whatever the base call returned, so each PreRender needs its PostRender. The spin uses
  // the total time, which Render does not reset, unlike the animation's.
  scene->GetRenderStateManager()->PushMatrix(&spin);
  return hr;
}

HRESULT CResourceGraphic::PostRender(IScene* scene) {
  // Both matrices PreRender pushed.
  scene->GetRenderStateManager()->PopMatrix();
  return CSceneNode::PostRender(scene);
}

// Render finds no model after this and draws nothing until the restore. The burst stays a child
// until Init replaces it.
HRESULT CResourceGraphic::InvalidateDeviceObjects(IScene* scene) {
  if (m_effect != nullptr) m_effect->Release();
  m_effect = nullptr;
  m_technique = nullptr;
  m_model.Release();
  if (m_texture != nullptr) m_texture->Release();
  m_texture = nullptr;
  return CSceneNode::InvalidateDeviceObjects(scene);
}

// Init rebuilds from the stored type. The spin rate and the glow carry on, while the animation
// gets a new random start.
HRESULT CResourceGraphic::RestoreDeviceObjects(IScene* scene) {
  const HRESULT hr = CSceneNode::RestoreDeviceObjects(scene);
  if (scene != nullptr) Init(scene);
  return hr;
}

HRESULT CResourceGraphic::Render(IScene* scene) {
  if (m_model.Root() == nullptr || scene == nullptr) return S_OK;
  IDirect3DDevice9* device = scene->GetDevice();
  IRenderStateManager* states = scene->GetRenderStateManager();
  if (device == nullptr || states == nullptr) return S_OK;
  const GraphicSwitches& s = ResourceSwitches();
  m_model.Advance(&m_elapsed);
  // A technique is set only together with an effect, so the effect needs no check of its own here.
  if (m_technique != nullptr && !s.forceFixedFunction) {
    m_effect->SetTechnique(m_technique);
    // The effect's time parameter receives the glow, a value between 0.4 and 2.0, not a running
    // clock.
    if (m_h.time != nullptr) m_effect->SetFloat(m_h.time, m_glow);
    // Passes red, green, blue and alpha as four consecutive floats starting at r.
    if (m_h.materialEmissive != nullptr) m_effect->SetFloatArray(m_h.materialEmissive, &m_emissive.r, 4);
    if (m_h.diffuseTexture != nullptr) m_effect->SetTexture(m_h.diffuseTexture, s.forceNoTexture ? nullptr : m_texture);
    UINT passes = 0;
    // No matrix has been pushed yet, so this return leaves the stack as it was.
    if (FAILED(m_effect->Begin(&passes, 0))) return E_FAIL;
    for (D3DXFRAME* frame : m_model.MeshFrames()) {
      ID3DXMesh* mesh = FrameMesh(frame);
      if (mesh == nullptr) continue;
      states->PushMatrix(&static_cast<D3DXFRAME_EX*>(frame)->CombinedMatrix);
      // Set after the frame's matrix is pushed, so that it is included, and before BeginPass,
      // because a change inside a pass would need CommitChanges.
      if (m_h.worldViewProjection != nullptr)
        m_effect->SetMatrix(m_h.worldViewProjection, states->GetWorldViewProjection());
      if (m_h.world != nullptr) m_effect->SetMatrix(m_h.world, states->GetWorld());
      m_effect->BeginPass(0);
      mesh->DrawSubset(0);
      m_effect->EndPass();
      states->PopMatrix();
    }
    m_effect->End();
    return S_OK;
  }
  D3DMATERIAL9 material{};
  // The marker's colour goes into all three terms, so it shows even where no light reaches.
  material.Diffuse = {m_emissive.r, m_emissive.g, m_emissive.b, m_emissive.a};
  material.Ambient = material.Diffuse;
  material.Emissive = material.Diffuse;
  if (s.forceNoTexture) {
    device->SetTexture(0, nullptr);
    // With no texture the colour comes from the material alone, which the fixed pipeline uses only
    // while lighting is on.
    states->PushRenderState(D3DRS_LIGHTING, TRUE);
  } else {
    device->SetTexture(0, m_texture);
  }
  device->SetMaterial(&material);
  for (D3DXFRAME* frame : m_model.MeshFrames()) {
    ID3DXMesh* mesh = FrameMesh(frame);
    if (mesh == nullptr) continue;
    states->PushMatrix(&static_cast<D3DXFRAME_EX*>(frame)->CombinedMatrix);
    mesh->DrawSubset(0);
    states->PopMatrix();
  }
  if (s.forceNoTexture) states->PopRenderState(D3DRS_LIGHTING);
  return S_OK;
}
