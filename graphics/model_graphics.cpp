/*
 * Loads .x models and draws them as map objects, with a shader effect when its technique validates
 * and with fixed-function lighting otherwise. Init stores the scene, fetches the effect and calls
 * SetParams, which loads the model through LoadModel; until a scene is known, SetParams only
 * remembers its arguments. Update gathers elapsed time, and Render hands that time to the
 * animation, refreshes the frame matrices and draws the collected mesh frames. The frames belong
 * to a shared tree, so pointers into it are dropped rather than freed, while the effect and the
 * cloned animation controller are released here. Losing the device drops the effect, and restoring
 * it runs Init again. Preferences reach both graphics through one static settings object.
 */
#include "graphics/model_graphics.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/debug_log.h"
#include "graphics/display_random.h"
#include "platform/crt_rand.h"
#include "platform/debug_output.h"
#include "scene3d/camera.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kModelFolder = "./gfx/models/";
constexpr const char* kEffectFolder = "./gfx/fx/";

// The defaults of specular and levelOfDetail match what ApplyMapObjectPreferences passes as
// fallbacks: 100 percent becomes 1.0, and the zoom level is 4.
struct ModelSettings {
  GraphicSwitches anomaly;
  GraphicSwitches asteroid;
  bool noNormalMaps = false;
  float specular = 1.0f;
  int levelOfDetail = 4;
};

// The function-local static is built on the first call, so a setter may run before any graphic
// exists.
ModelSettings& Settings() {
  static ModelSettings settings;
  return settings;
}

// The fixed-function paths' ambient colour, (0.5, 0.5, 0.5, 1) for both
// classes, as 8-bit ARGB.
DWORD PackColour(const D3DXCOLOR& c) {
  // Adding 0.5 before the cast rounds to nearest, and the clamp keeps a channel from spilling into
  // its neighbour's bits. For 0.5 the sum is 127.5 + 0.5 = 128, so the class ambient packs to
  // 0xFF808080.
  const auto channel = [](float v) {
    const float scaled = v * 255.0f + 0.5f;
    return static_cast<DWORD>(scaled < 0.0f ? 0.0f : scaled > 255.0f ? 255.0f : scaled);
  };
  return (channel(c.a) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}
const D3DXCOLOR kClassAmbient(0.5f, 0.5f, 0.5f, 1.0f);

// The normal map a rock's container keeps as its first further object: a
// counted holder of the texture (the container's slot holds library
// objects).
class CTextureHolder final : public ICoreUnknown, public CCoreRefCount {
 public:
  // Takes over the caller's reference: there is no AddRef here, and the destructor does the one
  // Release. A caller that wants to keep using the texture on its own needs a reference of its
  // own.
  explicit CTextureHolder(IDirect3DTexture9* texture) : m_texture(texture) {}
  ~CTextureHolder() override {
    if (m_texture != nullptr) m_texture->Release();
  }
  bool QueryInterface(REFIID iid, void** out) override {
    // On a refusal *out is left as it was, not set to null.
    if (out == nullptr || !IsEqualInterfaceId(iid, IID_ICoreUnknown)) return false;
    *out = static_cast<ICoreUnknown*>(this);
    AddRef();
    return true;
  }
  CORE_REFCOUNT_FORWARDERS
  IDirect3DTexture9* Texture() const { return m_texture; }

 private:
  IDirect3DTexture9* m_texture;
};

// The cast is unchecked, so it holds only while CTextureHolder is the sole type stored in
// pAuxObject1. LoadNormalMaps is what fills that slot.
IDirect3DTexture9* HeldTexture(ICoreUnknown* aux) {
  // Only this file puts objects in a rock's first further slot.
  return aux != nullptr ? static_cast<CTextureHolder*>(aux)->Texture() : nullptr;
}

// The downcast relies on the loader having allocated the extended container type. A frame without
// a container gives null, so callers test FrameMesh before they use the result.
D3DXMESHCONTAINER_EX* Container(D3DXFRAME* frame) {
  return static_cast<D3DXMESHCONTAINER_EX*>(frame->pMeshContainer);
}

// "rock.png" (with any folder part dropped) gives "rock_n.png".
std::string NormalMapName(const char* texture) {
  std::string name = texture;
  // The folder goes first so that a dot in a folder name is not taken for the extension:
  // "v1.2/rock" becomes "rock" and then "rock_n", with no extension added.
  const std::size_t slash = name.find_last_of("/\\:");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name + "_n";
  return name.substr(0, dot) + "_n" + name.substr(dot);
}

}  // namespace

// Text after the digits is ignored, so " 07x" gives 7. Null skips both loops and ends in the same
// branch as text without digits.
int ParseAnomalyKind(const char* text) {
  const char* p = text;
  while (p != nullptr && (*p == ' ' || *p == '\t')) ++p;
  int value = 0;
  bool digits = false;
  for (; p != nullptr && *p >= '0' && *p <= '9'; ++p) {
    digits = true;
    value = value * 10 + (*p - '0');
    // Stopping at the first value above 99 keeps a long digit string from overflowing the int:
    // "12345" stops at 123 and is then rejected.
    if (value > 99) break;
  }
  if (!digits || value > 99) {
    DebugMessage("Anomaly kind '%.32s' is not a number from 0 to 99; kind 0 is shown\n", text != nullptr ? text : "");
    return 0;
  }
  return value;
}

void SetAnomalyForceFixedFunction(bool on) { Settings().anomaly.SetForceTnL(on); }
void SetAnomalyNoTextures(bool on) { Settings().anomaly.SetForceNoTexture(on); }
void SetAsteroidForceFixedFunction(bool on) { Settings().asteroid.SetForceTnL(on); }
void SetAsteroidNoTextures(bool on) { Settings().asteroid.SetForceNoTexture(on); }
bool GetAsteroidNoTextures() { return Settings().asteroid.forceNoTexture; }
void SetAsteroidNoNormalMaps(bool on) { Settings().noNormalMaps = on; }
// The percentage is scaled without a clamp, so 250 would give 2.5; keeping it within 0 to 100 is
// up to the caller.
void SetAsteroidSpecularIntensity(int percent) { Settings().specular = static_cast<float>(percent) * 0.01f; }
float GetAsteroidSpecularIntensity() { return Settings().specular; }
void SetLevelOfDetailZoomLevel(int level) { Settings().levelOfDetail = level; }
float GetLevelOfDetailDistance() { return static_cast<float>(Settings().levelOfDetail) * 248.0f + 200.0f; }

// ---------------------------------------------------------------------------

CModelGraphicBase::CModelGraphicBase() {
  // A starting direction, so that a graphic is lit even if nobody sets a light on it.
  const D3DXVECTOR3 direction(1.0f, -1.0f, -1.0f);
  SetLightDirection(&direction);
}

CModelGraphicBase::~CModelGraphicBase() { ReleaseAll(); }

HRESULT CModelGraphicBase::PostRender(IScene* scene) { return CSceneNode::PostRender(scene); }

// The technique handle belongs to the effect and is meaningless once that is released, so both are
// cleared together. A null technique is also what sends Render down the fixed-function path.
void CModelGraphicBase::ReleaseEffect() {
  if (m_effect != nullptr) m_effect->Release();
  m_effect = nullptr;
  m_technique = nullptr;
}

void CModelGraphicBase::ReleaseAll() {
  ReleaseEffect();
  if (m_animation != nullptr) m_animation->Release();
  m_animation = nullptr;
  // Only forgotten, not released, because the resource manager owns the tree. The frame list
  // points into that tree and has to go with it.
  m_model = nullptr;
  m_meshFrames.clear();
  m_faceCount = 0;
}

// Needs m_scene set beforehand. A missing scene, resource manager or file name returns early and
// leaves the earlier model in place, whereas a failed load leaves m_model null, which makes Render
// draw nothing.
bool CModelGraphicBase::LoadModel(const char* file) {
  IResManager* resources = m_scene != nullptr ? m_scene->GetResourceManager() : nullptr;
  if (resources == nullptr || file == nullptr) return false;
  m_model = resources->GetFrameHierarchy(m_scene->GetDevice(), kModelFolder, file, kModelFolder, ".dds", true);
  if (m_model == nullptr) return false;
  m_meshFrames.clear();
  // Computes every frame's CombinedMatrix with no parent transform, so they are in model space.
  // The asteroid's SetParams reads them for its bounds straight after loading, before any Render
  // has refreshed them.
  static_cast<D3DXFRAME_EX*>(m_model)->UpdateHierarchy(nullptr);
  CollectMeshFrames(m_model, m_meshFrames);
  m_faceCount = CountFaces(m_model);
  // No progressive meshes are ever loaded here (the loader makes plain
  // meshes), so there is no level of detail to raise.
  if (m_animation != nullptr) m_animation->Release();
  // Cleared before the clone call, so no released controller is left behind if that call stores
  // nothing. The rest of the code treats a null controller as a model without animation.
  m_animation = nullptr;
  resources->CloneAnimationController(&m_animation, kModelFolder, file);
  return true;
}

// Hands the time gathered since the last draw to the controller and zeroes it, so no interval is
// played twice. Without a controller the time is left to accumulate.
void CModelGraphicBase::AdvanceAnimation(float* waiting) {
  if (m_animation != nullptr) {
    m_animation->AdvanceTime(*waiting, nullptr);
    *waiting = 0.0f;
  }
  // Runs at every draw, even without animation: the tree is shared, and another graphic of the
  // same model may have posed it since.
  static_cast<D3DXFRAME_EX*>(m_model)->UpdateHierarchy(nullptr);
}

// Only the two render states go on the state manager's stack. Light 0 and the null vertex shader
// are set directly on the device and stay set after PopFixedStates.
void CModelGraphicBase::PushFixedStates(IScene* scene) {
  IDirect3DDevice9* device = scene->GetDevice();
  IRenderStateManager* states = scene->GetRenderStateManager();
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  const D3DXCOLOR& c = m_lightColor;
  light.Diffuse = {c.r, c.g, c.b, c.a};
  light.Specular = {c.r, c.g, c.b, c.a};
  light.Direction = {m_lightDirection.x, m_lightDirection.y, m_lightDirection.z};
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  device->SetVertexShader(nullptr);
  states->PushRenderState(D3DRS_AMBIENT, PackColour(kClassAmbient));
  states->PushRenderState(D3DRS_LIGHTING, TRUE);
}

void CModelGraphicBase::PopFixedStates(IScene* scene) {
  IRenderStateManager* states = scene->GetRenderStateManager();
  // Popped in the reverse order of the pushes in PushFixedStates.
  states->PopRenderState(D3DRS_LIGHTING);
  states->PopRenderState(D3DRS_AMBIENT);
}

// Draws with the fixed pipeline and uses the same matrix stack as the effect path. The waiting
// pointer is the caller's own time counter, which AdvanceAnimation may reset.
HRESULT CModelGraphicBase::RenderFixedFunction(IScene* scene, bool noTexture, float* waiting) {
  IDirect3DDevice9* device = scene->GetDevice();
  IRenderStateManager* states = scene->GetRenderStateManager();
  AdvanceAnimation(waiting);
  PushFixedStates(scene);
  for (D3DXFRAME* frame : m_meshFrames) {
    D3DXMESHCONTAINER_EX* c = Container(frame);
    ID3DXMesh* mesh = FrameMesh(frame);
    if (mesh == nullptr) continue;
    states->PushMatrix(&static_cast<D3DXFRAME_EX*>(frame)->CombinedMatrix);
    for (DWORD i = 0; i < c->NumMaterials; ++i) {
      IDirect3DTexture9* texture = c->ppTextures != nullptr ? c->ppTextures[i] : nullptr;
      if (noTexture) {
        device->SetTexture(0, nullptr);
        device->SetMaterial(&m_fallbackMaterial);
      } else if (texture != nullptr && c->pMaterials != nullptr) {
        // Works on a copy, since the container's materials are shared by every graphic of this
        // model. The file's ambient is replaced by the class ambient; Direct3D multiplies it by
        // the ambient render state, so the ambient term is about 0.5 × 0.5 = 0.25.
        D3DMATERIAL9 material = c->pMaterials[i].MatD3D;
        material.Ambient = {kClassAmbient.r, kClassAmbient.g, kClassAmbient.b, kClassAmbient.a};
        device->SetMaterial(&material);
        device->SetTexture(0, texture);
      }
      // A material without texture keeps the previous material and texture.
      mesh->DrawSubset(i);
    }
    states->PopMatrix();
  }
  PopFixedStates(scene);
  return S_OK;
}

// ---------------------------------------------------------------------------

CAnomalyGraphic::CAnomalyGraphic() {
  // This grey is used only when textures are switched off, in RenderFixedFunction.
  m_fallbackMaterial.Diffuse = {0.3f, 0.3f, 0.3f, 1.0f};
  m_fallbackMaterial.Ambient = {0.5f, 0.5f, 0.5f, 1.0f};
}

bool CAnomalyGraphic::QueryInterface(REFIID iid, void** out) {
  if (LitNodeQuery(this, iid, out)) return true;
  return CSceneNode::QueryInterface(iid, out);
}

HRESULT CAnomalyGraphic::Update(float elapsedSeconds) {
  m_animationTime += elapsedSeconds;
  return CSceneNode::Update(elapsedSeconds);
}

// Can be called before Init, in which case it only stores the type, and Init calls it again with
// the stored value. With a scene it reloads the model at once.
HRESULT CAnomalyGraphic::SetParams(int anomalyType) {
  m_anomalyType = anomalyType;
  if (m_scene == nullptr) return S_OK;
  char file[32];
  // Type 7 gives "Anomaly07.X". Two digits is a minimum width, and 32 bytes hold even the longest
  // int.
  std::snprintf(file, sizeof file, "Anomaly%02d.X", anomalyType);
  if (!LoadModel(file)) return E_INVALIDARG;
  // A fixed cube of 100 units around the origin, whatever the size of the loaded meshes.
  CBoundBox box;
  box.Set(D3DXVECTOR3(-50, -50, -50), D3DXVECTOR3(50, 50, 50));
  SetBounds(&box);
  if (m_animation != nullptr) {
    // While this scope object lives, crt_rand draws from the display stream, so the random phase
    // does not disturb the other streams.
    CrtStreamScope display(g_DisplayRandom);
    m_animation->ResetTime();
    // A phase from 0 to 99.99 seconds: a draw of 1234 gives 12.34. The next Render passes it to
    // the controller in one step. When Init is the caller, it overwrites this with its own draw.
    m_animationTime = static_cast<float>(crt_rand() % 10000) * 0.01f;
  }
  return S_OK;
}

// Also serves as the restore step after a device loss, so it drops any old effect before fetching
// a new one. Without a usable effect it still succeeds, and Render falls back to fixed-function
// lighting.
HRESULT CAnomalyGraphic::Init(IScene* scene) {
  m_scene = scene;
  if (scene == nullptr) return E_INVALIDARG;
  ReleaseEffect();
  if (IResManager* resources = scene->GetResourceManager())
    m_effect = resources->GetEffect(scene->GetDevice(), kEffectFolder, "resource.fx", true);
  const GraphicSwitches& s = Settings().anomaly;
  if (m_effect != nullptr && !s.forceFixedFunction) {
    D3DXHANDLE technique = m_effect->GetTechniqueByName("LitAndTextured");
    if (technique != nullptr && m_effect->ValidateTechnique(technique) == S_OK) m_technique = technique;
  }
  // The old handles came from the released effect. Those left null here are skipped one by one in
  // Render.
  m_h = Handles{};
  if (m_effect != nullptr) {
    m_h.worldViewProjection = m_effect->GetParameterBySemantic(nullptr, "WorldViewProjection");
    m_h.world = m_effect->GetParameterBySemantic(nullptr, "World");
    m_h.time = m_effect->GetParameterByName(nullptr, "time");
    m_h.materialDiffuse = m_effect->GetParameterByName(nullptr, "materialDiffuse");
    m_h.diffuseTexture = m_effect->GetParameterByName(nullptr, "diffuseTexture");
    m_h.lightDir = m_effect->GetParameterByName(nullptr, "lightDir");
    m_h.lightColor = m_effect->GetParameterByName(nullptr, "lightColor");
  }
  // A failed model load undoes the effect as well, so the graphic is left with nothing to draw.
  if (FAILED(SetParams(m_anomalyType))) {
    ReleaseEffect();
    m_model = nullptr;
    m_meshFrames.clear();
    return E_INVALIDARG;
  }
  CrtStreamScope display(g_DisplayRandom);
  // Drawn whether or not the model is animated, from a shorter range than in SetParams: 0 to 9.999
  // seconds.
  m_animationTime = static_cast<float>(crt_rand() % 10000) * 0.001f;
  return S_OK;
}

HRESULT CAnomalyGraphic::InvalidateDeviceObjects(IScene* scene) {
  ReleaseEffect();
  return CSceneNode::InvalidateDeviceObjects(scene);
}

HRESULT CAnomalyGraphic::RestoreDeviceObjects(IScene* scene) {
  // The result is not passed on. If the reload fails, m_model is null and Render returns without
  // drawing. A successful restore also draws a new random phase.
  Init(scene);
  return CSceneNode::RestoreDeviceObjects(scene);
}

HRESULT CAnomalyGraphic::Render(IScene* scene) {
  if (m_model == nullptr || scene == nullptr || scene->GetRenderStateManager() == nullptr) return S_OK;
  const GraphicSwitches& s = Settings().anomaly;
  // The switch is tested again at draw time, so turning it on takes effect even when a technique
  // was already chosen.
  if (m_technique == nullptr || s.forceFixedFunction)
    return RenderFixedFunction(scene, s.forceNoTexture, &m_animationTime);
  IRenderStateManager* states = scene->GetRenderStateManager();
  AdvanceAnimation(&m_animationTime);
  m_effect->SetTechnique(m_technique);
  // The shader's time stays at 1, so it does not advance between frames; the movement comes from
  // AdvanceAnimation.
  if (m_h.time != nullptr) m_effect->SetFloat(m_h.time, 1.0f);
  const D3DXVECTOR4 direction(m_lightDirection.x, m_lightDirection.y, m_lightDirection.z, 0.0f);
  if (m_h.lightDir != nullptr) m_effect->SetVector(m_h.lightDir, &direction);
  if (m_h.lightColor != nullptr) m_effect->SetFloatArray(m_h.lightColor, &m_lightColor.r, 4);
  UINT passes = 0;
  // Returns before any matrix is pushed, which keeps the stack balanced.
  if (FAILED(m_effect->Begin(&passes, 0))) return E_FAIL;
  for (D3DXFRAME* frame : m_meshFrames) {
    D3DXMESHCONTAINER_EX* c = Container(frame);
    ID3DXMesh* mesh = FrameMesh(frame);
    if (mesh == nullptr) continue;
    states->PushMatrix(&static_cast<D3DXFRAME_EX*>(frame)->CombinedMatrix);
    // Must follow PushMatrix, because these products include the frame's own matrix.
    if (m_h.worldViewProjection != nullptr) m_effect->SetMatrix(m_h.worldViewProjection, states->GetWorldViewProjection());
    if (m_h.world != nullptr) m_effect->SetMatrix(m_h.world, states->GetWorld());
    m_effect->BeginPass(0);
    for (DWORD i = 0; i < c->NumMaterials; ++i) {
      if (m_h.materialDiffuse != nullptr && c->pMaterials != nullptr)
        m_effect->SetFloatArray(m_h.materialDiffuse, &c->pMaterials[i].MatD3D.Diffuse.r, 4);
      IDirect3DTexture9* texture = c->ppTextures != nullptr ? c->ppTextures[i] : nullptr;
      // A material without a texture keeps the one set by the material before it.
      if (m_h.diffuseTexture != nullptr && texture != nullptr) m_effect->SetTexture(m_h.diffuseTexture, texture);
      // Parameters changed between BeginPass and EndPass reach the device only after
      // CommitChanges, so each material needs this before its draw.
      m_effect->CommitChanges();
      mesh->DrawSubset(i);
    }
    m_effect->EndPass();
    states->PopMatrix();
  }
  m_effect->End();
  return S_OK;
}

// ---------------------------------------------------------------------------

CAsteroidGraphic::CAsteroidGraphic() {
  m_fallbackMaterial.Diffuse = {0.124f, 0.062f, 0.0f, 1.0f};
  m_fallbackMaterial.Ambient = {0.25f, 0.124f, 0.0f, 1.0f};
}

bool CAsteroidGraphic::QueryInterface(REFIID iid, void** out) {
  if (LitNodeQuery(this, iid, out)) return true;
  if (out != nullptr && IsEqualInterfaceId(iid, IID_IAsteroidGraphic)) {
    *out = static_cast<IAsteroidGraphic*>(this);
    AddRef();
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

// True up to and including the limit distance, and false without a camera, so such a scene never
// bobs.
bool CAsteroidGraphic::CameraNear(IScene* scene) {
  ICamera* camera = scene != nullptr ? scene->GetCamera() : nullptr;
  return camera != nullptr && camera->GetDistance() <= GetLevelOfDetailDistance();
}

HRESULT CAsteroidGraphic::Update(float elapsedSeconds) {
  // m_time drives both the bob and, through Render, the model's animation. A rock that does not
  // bob, or that is too far from the camera, therefore stops advancing both.
  if (m_bobbing && CameraNear(m_scene)) m_time += elapsedSeconds;
  return CSceneNode::Update(elapsedSeconds);
}

HRESULT CAsteroidGraphic::PreRender(IScene* scene) {
  const HRESULT hr = CSceneNode::PreRender(scene);
  m_pushedBob = false;
  if (m_bobbing && CameraNear(scene) && scene->GetRenderStateManager() != nullptr) {
    D3DXMATRIX bob;
    // A vertical shift of at most 1.5 units either way. At m_time = 2 it is sin(1.5) × 1.5, about
    // 1.5.
    D3DXMatrixTranslation(&bob, 0.0f, std::sin(m_time * 0.75f) * 1.5f, 0.0f);
    scene->GetRenderStateManager()->PushMatrix(&bob);
    // Records the push for PostRender. Testing CameraNear a second time there could give another
    // answer and unbalance the matrix stack.
    m_pushedBob = true;
  }
  return hr;
}

HRESULT CAsteroidGraphic::PostRender(IScene* scene) {
  // Popped when pushed, whatever the camera did in between.
  if (m_pushedBob && scene != nullptr && scene->GetRenderStateManager() != nullptr)
    scene->GetRenderStateManager()->PopMatrix();
  m_pushedBob = false;
  return CSceneNode::PostRender(scene);
}

HRESULT CAsteroidGraphic::SetParams(bool bobbing, const char* modelName) {
  m_bobbing = bobbing;
  // Init passes this string's own buffer back in, which std::string assignment handles. Null is
  // stored as an empty name.
  m_modelName = modelName != nullptr ? modelName : "";
  if (m_scene == nullptr) return S_OK;
  if (!LoadModel(m_modelName.c_str())) return E_INVALIDARG;
  // The union of the meshes' boxes in the model's space.
  CBoundBox bounds;
  // Starts empty so that the union holds only real mesh boxes. If no mesh can be measured, the
  // empty box is what SetBounds receives.
  bounds.SetEmpty();
  for (D3DXFRAME* frame : m_meshFrames) {
    ID3DXMesh* mesh = FrameMesh(frame);
    if (mesh == nullptr || mesh->GetNumVertices() == 0) continue;
    BYTE* vertices = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&vertices)))) continue;
    D3DXVECTOR3 low, high;
    // Reads a position at the start of each vertex and steps by the vertex size, so the vertex
    // format must begin with its three position floats.
    const HRESULT hr = D3DXComputeBoundingBox(reinterpret_cast<const D3DXVECTOR3*>(vertices), mesh->GetNumVertices(),
                                              mesh->GetNumBytesPerVertex(), &low, &high);
    mesh->UnlockVertexBuffer();
    if (FAILED(hr)) continue;
    CBoundBox box;
    box.Set(low, high);
    // Moves the box from the mesh's own space into model space, which the union needs; the
    // matrices are those computed in LoadModel.
    box.TransformBy(&static_cast<D3DXFRAME_EX*>(frame)->CombinedMatrix);
    bounds.Union(box);
  }
  SetBounds(&bounds);
  // Leaf frames without a mesh, other than the "L0" marker.
  m_attachmentFrames.clear();
  m_chosenAttachment = nullptr;
  FrameList leaves;
  CollectLeafFrames(m_model, leaves, false);
  for (D3DXFRAME* leaf : leaves) {
    // The match is anywhere in the name, so "Rock_L01" is left out too. A leaf without a name
    // counts as an attachment point.
    if (leaf->pMeshContainer == nullptr && (leaf->Name == nullptr || std::strstr(leaf->Name, "L0") == nullptr))
      m_attachmentFrames.push_back(leaf);
  }
  if (m_animation != nullptr) {
    CrtStreamScope display(g_DisplayRandom);
    m_animation->ResetTime();
    m_time = static_cast<float>(crt_rand() % 10000) * 0.01f;
  }
  return S_OK;
}

// Requires m_scene, which Init has checked. A failure leaves m_technique null, and with it the
// fixed-function path, so Init can ignore the result.
HRESULT CAsteroidGraphic::LoadEffect() {
  ReleaseEffect();
  m_h = Handles{};
  if (IResManager* resources = m_scene->GetResourceManager())
    m_effect = resources->GetEffect(m_scene->GetDevice(), kEffectFolder, "asteroid.fx", true);
  D3DXHANDLE technique = m_effect != nullptr ? m_effect->GetTechniqueByName("BaseAndBump") : nullptr;
  if (technique == nullptr) {
    plat::DebugOutput("FAILED TO LOAD ASTEROID.FX\n");
    return E_FAIL;
  }
  m_h.ks = m_effect->GetParameterByName(nullptr, "Ks");
  if (m_h.ks != nullptr) m_effect->SetFloat(m_h.ks, Settings().specular);
  // The technique is adopted only if the device validates it and the fixed path is not forced. The
  // parameter handles below are fetched either way.
  if (!Settings().asteroid.forceFixedFunction && m_effect->ValidateTechnique(technique) == S_OK) {
    m_technique = technique;
    m_effect->SetTechnique(technique);
  }
  m_h.colMaterial = m_effect->GetParameterByName(nullptr, "colMaterial");
  m_h.texBase = m_effect->GetParameterByName(nullptr, "texBase");
  m_h.lightDir = m_effect->GetParameterByName(nullptr, "lightDir");
  m_h.lightAmbient = m_effect->GetParameterByName(nullptr, "lightAmbient");
  m_h.texBump = m_effect->GetParameterByName(nullptr, "texBump");
  m_h.world = m_effect->GetParameterBySemantic(nullptr, "World");
  m_h.view = m_effect->GetParameterBySemantic(nullptr, "View");
  m_h.viewInverse = m_effect->GetParameterBySemantic(nullptr, "ViewInverse");
  m_h.worldInverse = m_effect->GetParameterBySemantic(nullptr, "WorldInverse");
  m_h.projection = m_effect->GetParameterBySemantic(nullptr, "Projection");
  return S_OK;
}

// Writes into the shared containers, so the result, including the removal of maps, applies to
// every rock that uses this model. Needs the model loaded first.
void CAsteroidGraphic::LoadNormalMaps() {
  IResManager* resources = m_scene->GetResourceManager();
  if (resources == nullptr || m_model == nullptr) return;
  FrameList frames;
  CollectAllFrames(m_model, frames);
  for (D3DXFRAME* frame : frames) {
    D3DXMESHCONTAINER_EX* c = Container(frame);
    if (FrameMesh(frame) == nullptr) continue;
    if (Settings().noNormalMaps) {
      if (c->pAuxObject1 != nullptr) c->pAuxObject1->Release();
      c->pAuxObject1 = nullptr;
      continue;
    }
    // Only the first material's texture name counts, in line with Render, which draws only subset
    // 0.
    if (c->NumMaterials == 0 || c->pMaterials == nullptr || c->pMaterials[0].pTextureFilename == nullptr) continue;
    const std::string name = NormalMapName(c->pMaterials[0].pTextureFilename);
    IDirect3DTexture9* map = resources->GetTexture(m_scene->GetDevice(), kModelFolder, name.c_str(), ".dds", true);
    // A rock without its own map falls back to a common one. If that is missing too, the slot
    // keeps what it had.
    if (map == nullptr) map = resources->GetTexture(m_scene->GetDevice(), kModelFolder, "BumpMap.png", ".dds", true);
    if (map == nullptr) continue;
    auto* holder = new CTextureHolder(map);
    // This reference belongs to the container's slot, and the Release calls on pAuxObject1 in this
    // method give it back. The holder in turn keeps the texture reference obtained above.
    holder->AddRef();
    if (c->pAuxObject1 != nullptr) c->pAuxObject1->Release();
    c->pAuxObject1 = holder;
  }
}

HRESULT CAsteroidGraphic::Init(IScene* scene) {
  m_scene = scene;
  if (scene == nullptr) return E_INVALIDARG;
  // Its failure is tolerated, unlike that of SetParams, because a model without an effect can
  // still be drawn.
  LoadEffect();
  const HRESULT hr = SetParams(m_bobbing, m_modelName.c_str());
  if (FAILED(hr)) {
    ReleaseEffect();
    m_model = nullptr;
    m_meshFrames.clear();
    m_attachmentFrames.clear();
    return E_INVALIDARG;
  }
  // Comes after SetParams because it walks the tree that SetParams loads.
  LoadNormalMaps();
  CrtStreamScope display(g_DisplayRandom);
  m_time = static_cast<float>(crt_rand() % 10000) * 0.001f;
  return hr;
}

HRESULT CAsteroidGraphic::InvalidateDeviceObjects(IScene* scene) {
  ReleaseEffect();
  return CSceneNode::InvalidateDeviceObjects(scene);
}

HRESULT CAsteroidGraphic::RestoreDeviceObjects(IScene* scene) {
  Init(scene);
  return CSceneNode::RestoreDeviceObjects(scene);
}

// The matrix is in model space, as of the last hierarchy update, and contains neither the bob nor
// the node's own placement.
int CAsteroidGraphic::GetAttachmentMatrix(D3DXMATRIX* out, int index) {
  if (m_attachmentFrames.empty()) {
    if (out != nullptr) D3DXMatrixIdentity(out);
    return -1;
  }
  const int count = static_cast<int>(m_attachmentFrames.size());
  if (index < 0 || index >= count) {
    CrtStreamScope display(g_DisplayRandom);
    // With 3 frames, an index of -1 and a draw of 7 picks frame 7 % 3 = 1. Passing the returned
    // index in later selects the same frame again.
    index = crt_rand() % count;
  }
  m_chosenAttachment = m_attachmentFrames[static_cast<std::size_t>(index)];
  if (out != nullptr) *out = static_cast<D3DXFRAME_EX*>(m_chosenAttachment)->CombinedMatrix;
  return index;
}

HRESULT CAsteroidGraphic::Render(IScene* scene) {
  if (m_model == nullptr || scene == nullptr || scene->GetRenderStateManager() == nullptr) return S_OK;
  const GraphicSwitches& s = Settings().asteroid;
  if (m_technique == nullptr || s.forceFixedFunction) return RenderFixedFunction(scene, s.forceNoTexture, &m_time);
  IRenderStateManager* states = scene->GetRenderStateManager();
  AdvanceAnimation(&m_time);
  m_effect->SetTechnique(m_technique);
  const D3DXVECTOR4 direction(m_lightDirection.x, m_lightDirection.y, m_lightDirection.z, 0.0f);
  if (m_h.lightDir != nullptr) m_effect->SetVector(m_h.lightDir, &direction);
  if (m_h.lightAmbient != nullptr) m_effect->SetFloatArray(m_h.lightAmbient, &GetAmbientColorPtr()->r, 4);
  if (m_h.viewInverse != nullptr) m_effect->SetMatrix(m_h.viewInverse, states->GetInverseView());
  if (m_h.view != nullptr) m_effect->SetMatrix(m_h.view, states->GetView());
  if (m_h.projection != nullptr) m_effect->SetMatrix(m_h.projection, states->GetProjection());
  // Sent at every draw, so a changed specular setting shows without reloading the effect.
  if (m_h.ks != nullptr) m_effect->SetFloat(m_h.ks, Settings().specular);
  UINT passes = 0;
  if (FAILED(m_effect->Begin(&passes, 0))) return E_FAIL;
  for (D3DXFRAME* frame : m_meshFrames) {
    D3DXMESHCONTAINER_EX* c = Container(frame);
    ID3DXMesh* mesh = FrameMesh(frame);
    if (mesh == nullptr) continue;
    states->PushMatrix(&static_cast<D3DXFRAME_EX*>(frame)->CombinedMatrix);
    if (s.forceNoTexture) {
      if (m_h.texBase != nullptr) m_effect->SetTexture(m_h.texBase, nullptr);
    } else if (m_h.texBump != nullptr) {
      // Set for each frame even when there is no holder, in which case null replaces the map left
      // by the previous mesh.
      m_effect->SetTexture(m_h.texBump, HeldTexture(c->pAuxObject1));
    }
    if (m_h.world != nullptr) m_effect->SetMatrix(m_h.world, states->GetWorld());
    if (m_h.worldInverse != nullptr) m_effect->SetMatrix(m_h.worldInverse, states->GetInverseWorld());
    m_effect->CommitChanges();
    m_effect->BeginPass(0);
    const D3DXVECTOR4 material(0.0f, 0.0f, 1.0f, 1.0f);
    if (m_h.colMaterial != nullptr) m_effect->SetVector(m_h.colMaterial, &material);
    IDirect3DTexture9* base = c->ppTextures != nullptr && c->NumMaterials > 0 ? c->ppTextures[0] : nullptr;
    if (m_h.texBase != nullptr) m_effect->SetTexture(m_h.texBase, s.forceNoTexture ? nullptr : base);
    // Needed again because the material and base texture were set after BeginPass; without it the
    // draw would use the earlier values.
    m_effect->CommitChanges();
    // Only the first subset is drawn here, with the first texture, while RenderFixedFunction draws
    // one subset per material.
    mesh->DrawSubset(0);
    m_effect->EndPass();
    states->PopMatrix();
  }
  m_effect->End();
  return S_OK;
}

// A null reader leaves all settings as they are. The switches count as on only at exactly 1, so a
// stored 2 means off, and GfxForceTnL governs both graphics at once.
void ApplyMapObjectPreferences(GraphicsPreferenceReader read, void* context) {
  if (read == nullptr) return;
  const bool tnl = read(context, "Video", "GfxForceTnL", 0) == 1;
  SetAnomalyForceFixedFunction(tnl);
  SetAsteroidForceFixedFunction(tnl);
  SetAnomalyNoTextures(read(context, "Video", "GfxForceNoTexAnomalies", 0) == 1);
  SetAsteroidNoTextures(read(context, "Video", "GfxForceNoTexAsteroidFields", 0) == 1);
  SetAsteroidNoNormalMaps(read(context, "Video", "GfxForceNoBump", 0) == 1);
  SetAsteroidSpecularIntensity(read(context, "Video", "SpecularIntensity", 100));
  SetLevelOfDetailZoomLevel(read(context, "Display", "LevelOfDetailZoomLevel", 4));
}
