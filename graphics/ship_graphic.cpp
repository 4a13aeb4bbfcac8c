// The ship graphic node: loading and sharing the hull, measuring and
// fitting it, size classes, the clock, bobbing, animation, fade, the civ
// logo, the construction beam and device loss. Components are in
// ship_graphic_components.cpp, drawing in ship_graphic_render.cpp.
#include "graphics/ship_graphic.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/render_lock.h"
#include "data/component_def.h"
#include "graphics/construction_beam.h"
#include "graphics/display_random.h"
#include "graphics/heading_pitch.h"
#include "platform/crt_rand.h"
#include "platform/text.h"
#include "scene3d/camera.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "ui/framework/main_thread.h"
#include "platform/safeguards.h"

namespace {

// A scene asks its nodes to skip drawing with this render flag.
constexpr DWORD kShipSkipRenderFlag = 0x1000;
// The animation data always comes from the standard model folder.
constexpr const char* kShipAnimationFolder = "./gfx/models/";
// How far short of its period an animation played once stops (seconds).
constexpr double kLastFrameMargin = 0.000001;

// One set for all ship nodes. Some switches are read on every Render, while noBumpMaps is read
// when textures are loaded, so changing that one does not alter ships until their texture sets
// load again.
ShipGraphicSwitches g_shipSwitches;

// Size class and size scale by the first name test that matches.
struct ShipSizeRule {
  // Looked for anywhere in the hull name, with case respected: "S3_MediumHull.x" matches "Medium",
  // "mediumhull.x" does not.
  const char* text;
  DWORD sizeClass;
  float scale;
};
// The class numbers do not follow the row order, so the table must not be indexed by class. A name
// that contains two of the texts takes the earlier row.
constexpr ShipSizeRule kShipSizeRules[] = {
    {"Tiny", 0, 0.3f}, {"Small", 1, 0.35f}, {"Medium", 2, 0.9f},   {"Large", 3, 2.0f},
    {"Huge", 4, 2.5f}, {"Cargo", 6, 2.0f},  {"Gigantic", 5, 3.0f},
};
// The base game's ships are smaller from "Medium" up; same classes, same
// order of tests.
constexpr ShipSizeRule kBaseShipSizeRules[] = {
    {"Tiny", 0, 0.3f}, {"Small", 1, 0.35f}, {"Medium", 2, 0.6f},   {"Large", 3, 1.0f},
    {"Huge", 4, 1.5f}, {"Cargo", 6, 1.0f},  {"Gigantic", 5, 1.5f},
};
// FitToSize's factors ("Huge" before "Large").
struct ShipFitRule {
  // Same kind of match as ShipSizeRule, but the factor is the share of the requested size that the
  // hull may fill.
  const char* text;
  float factor;
};
constexpr ShipFitRule kShipFitRules[] = {
    {"Tiny", 0.25f},  {"Small", 0.35f}, {"Medium", 0.5f},    {"Huge", 0.95f},
    {"Large", 0.85f}, {"Cargo", 0.7f},  {"Gigantic", 0.95f},
};

// Null when no text matches; the two callers then supply their own defaults. The conditional picks
// between whole arrays, so both tables must keep the same number of rows for this loop to compile.
const ShipSizeRule* FindShipSizeRule(const std::string& hullName) {
  for (const ShipSizeRule& rule : IsBaseEdition() ? kBaseShipSizeRules : kShipSizeRules) {
    if (hullName.find(rule.text) != std::string::npos) return &rule;
  }
  return nullptr;
}

template <typename T>
void ReleaseShipObject(T*& object) {
  // Takes the pointer by reference and clears it, so a second call on the same member does
  // nothing.
  if (object != nullptr) object->Release();
  object = nullptr;
}

// A mesh frame's box in the hull's space.
void UniteShipMeshBox(D3DXFRAME_EX* frame, CBoundBox& box) {
  // Measures the mesh in its own space and then moves the box by the frame's CombinedMatrix, so
  // UpdateHierarchy must have run on the tree before. A frame without a readable mesh adds nothing
  // to the box.
  ID3DXMesh* mesh = FrameMesh(frame);
  if (mesh == nullptr) return;
  void* data = nullptr;
  if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data)) || data == nullptr) return;
  D3DXVECTOR3 low, high;
  // The buffer's start is passed as the first position, which requires vertices that begin with
  // their position; the stride skips the rest of each vertex.
  if (SUCCEEDED(D3DXComputeBoundingBox(static_cast<const D3DXVECTOR3*>(data), mesh->GetNumVertices(),
                                       mesh->GetNumBytesPerVertex(), &low, &high))) {
    CBoundBox meshBox;
    meshBox.Set(low, high);
    meshBox.TransformBy(&frame->CombinedMatrix);
    box.Union(meshBox);
  }
  // Reached also when the box could not be computed, so the buffer does not stay locked.
  mesh->UnlockVertexBuffer();
}

// "name_n.ext" from a texture path (folder dropped).
std::string ShipTextureVariant(const char* textureFile, const char* suffix) {
  // "gfx/ships/Hull.dds" with "_n" becomes "Hull_n.dds", and "Hull" without an extension becomes
  // "Hull_n". A null path yields the suffix alone, which leaves the lookup to find nothing or fall
  // back.
  std::string name = textureFile != nullptr ? textureFile : "";
  const size_t slash = name.find_last_of("/\\:");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

// Identifies the holder class itself rather than an interface: an object that answers to this id
// can be cast to CShipTextureHolder, which ShipSlotTexture depends on.
constexpr IID kShipTextureHolderId{
    0x5E0A7C21, 0x4B3D, 0x4F2A, {0x9C, 0x61, 0x2D, 0x8E, 0x17, 0x40, 0xB5, 0x93}};

// Wraps a texture so that it can sit in a mesh container's ICoreUnknown slot. It takes over the
// reference it is given, without adding one, and releases it when the last reference to the holder
// goes.
class CShipTextureHolder final : public ICoreUnknown, public CCoreRefCount {
 public:
  explicit CShipTextureHolder(IDirect3DTexture9* texture) : m_texture(texture) {}
  ~CShipTextureHolder() override {
    if (m_texture != nullptr) m_texture->Release();
  }
  bool QueryInterface(REFIID iid, void** out) override {
    // An unknown id returns false and leaves *out untouched, so callers start with a null pointer
    // or test the result.
    if (out == nullptr) return false;
    if (IsEqualInterfaceId(iid, kShipTextureHolderId) || IsEqualInterfaceId(iid, IID_ICoreUnknown)) {
      *out = static_cast<ICoreUnknown*>(this);
      AddRef();
      return true;
    }
    return false;
  }
  CORE_REFCOUNT_FORWARDERS
  IDirect3DTexture9* Texture() const { return m_texture; }

 private:
  IDirect3DTexture9* m_texture;
};

}  // namespace

// Returns a borrowed texture. Releasing the holder undoes the reference QueryInterface added; the
// texture stays alive because the slot still holds the holder. The caller must not release it, nor
// use it after the slot changes.
IDirect3DTexture9* ShipSlotTexture(ICoreUnknown* slot) {
  void* out = nullptr;
  if (slot == nullptr || !slot->QueryInterface(kShipTextureHolderId, &out)) return nullptr;
  // QueryInterface stored an ICoreUnknown pointer, so the void pointer goes back to that type
  // first. Casting it straight to the holder could miss the right base.
  auto* holder = static_cast<CShipTextureHolder*>(static_cast<ICoreUnknown*>(out));
  IDirect3DTexture9* texture = holder->Texture();
  holder->Release();
  return texture;
}

ICoreUnknown* MakeShipTextureHolder(IDirect3DTexture9* texture) {
  if (texture == nullptr) return nullptr;
  auto* holder = new CShipTextureHolder(texture);
  // This first reference belongs to the slot the holder is put in.
  holder->AddRef();
  return holder;
}

ShipHullTreeHolder MakeShipHullTreeHolder(D3DXFRAME_EX* tree) {
  if (tree == nullptr) return {};
  // The tree is freed through its own Destroy when the last copy of the holder goes, so nodes and
  // caches can share it without agreeing who frees it.
  return ShipHullTreeHolder(tree, [](D3DXFRAME_EX* root) { root->Destroy(); });
}

ShipGraphicSwitches& GetShipGraphicSwitches() { return g_shipSwitches; }
bool ShipMergesMeshes() { return g_shipSwitches.enhancedRendering && !IsBaseEdition(); }
// Drawing without textures implies the fixed-function path, so passing false here has no effect
// while noTextures is on.
void SetShipForceTnL(bool on) { g_shipSwitches.forceFixedFunction = on || g_shipSwitches.noTextures; }
void SetShipNoTextures(bool on) {
  g_shipSwitches.noTextures = on;
  // Turning noTextures off again does not clear this; a later SetShipForceTnL(false) does.
  if (on) g_shipSwitches.forceFixedFunction = true;
}
void SetShipNoBumpMaps(bool on) { g_shipSwitches.noBumpMaps = on; }
void SetShipEnhancedRendering(bool on) { g_shipSwitches.enhancedRendering = on; }
void SetShipSpecularIntensity(float intensity) { g_shipSwitches.specularIntensity = intensity; }
void SetShipLevelOfDetailZoomLevel(int level) {
  // Level 0 gives a camera distance of 200 and level 4, the default preference, gives 1192.
  g_shipSwitches.levelOfDetailDistance = static_cast<float>(level) * 248.0f + 200.0f;
}

// Starts from default switches, so a preference read earlier does not linger. A null reader
// changes nothing. On/off values count as on at exactly 1, and the specular value is a percentage:
// 100 becomes 1.0.
void ApplyShipGraphicPreferences(GraphicsPreferenceReader read, void* context) {
  if (read == nullptr) return;
  g_shipSwitches = ShipGraphicSwitches{};
  SetShipForceTnL(read(context, "Video", "GfxForceTnL", 0) == 1);
  SetShipNoTextures(read(context, "Video", "GfxForceNoTexShips", 0) == 1);
  SetShipNoBumpMaps(read(context, "Video", "GfxForceNoBump", 0) == 1);
  SetShipEnhancedRendering(read(context, "Video", "GfxUseEnhancedRendering", 1) == 1);
  SetShipSpecularIntensity(static_cast<float>(read(context, "Video", "SpecularIntensity", 100)) * 0.01f);
  SetShipLevelOfDetailZoomLevel(read(context, "Display", "LevelOfDetailZoomLevel", 4));
}

CShipGraphic::CShipGraphic() {
  D3DXMatrixIdentity(&m_rootParent);
  for (D3DXCOLOR& colour : m_colours) colour = D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);
  {
    CrtStreamScope scope(g_DisplayRandom);
    // 0 to 10000 times this factor gives a start between 0 and about 6.283 seconds, so ships made
    // together do not bob in step. The scope directs the draw to the display's random stream.
    m_clock = static_cast<float>(plat::crt_rand() % 10001) * 0.00062831852f;
  }
  const D3DXVECTOR3 direction(1.0f, -1.0f, -1.0f);
  SetLightDirection(&direction);
  const D3DXCOLOR ambient(0.25f, 0.25f, 0.25f, 1.0f);
  SetAmbientColor(&ambient);
}

CShipGraphic::~CShipGraphic() {
  ReleaseShipObject(m_shaderEffect);
  ReleaseShipObject(m_fixedEffect);
  ReleaseShipObject(m_logoTexture);
  FreeMergedGroups();
  // Frees just a tree the node owns. A shared one is merely forgotten in the next line and goes
  // with its holder's last copy.
  DestroyOwnedHull();
  m_pHullFrame = nullptr;
  m_sharedHull.reset();
  m_mapPlacements.clear();
  for (auto& entry : m_animationSets) ReleaseShipObject(entry.second);
  m_animationSets.clear();
  // The track lets go of its animation set before the controller itself is released.
  if (m_animationController != nullptr) m_animationController->SetTrackAnimationSet(0, nullptr);
  ReleaseShipObject(m_animationController);
  if (m_constructionBeam != nullptr) {
    // The beam is referenced both by its parent and by this member, so it is taken out of the
    // scene tree first and the member's own reference is dropped after.
    if (ISceneNode* parent = m_constructionBeam->GetParent()) parent->RemoveChild(m_constructionBeam);
    ReleaseShipObject(m_constructionBeam);
  }
  ReleaseMergedMesh();
}

bool CShipGraphic::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  // Each cast selects the base whose table of methods the caller expects, which is why the pointer
  // is not simply this. Ids not answered here go to the lit node's lookup and then to the scene
  // node.
  if (IsEqualInterfaceId(iid, IID_IColoredNode)) {
    *out = static_cast<IColoredNode*>(this);
    AddRef();
    return true;
  }
  if (IsEqualInterfaceId(iid, IID_IShipGraphic)) {
    *out = static_cast<IShipGraphic*>(this);
    AddRef();
    return true;
  }
  if (LitNodeQuery(static_cast<CLitNode*>(this), iid, out)) return true;
  return CSceneNode::QueryInterface(iid, out);
}

HRESULT CShipGraphic::SetColor(int index, const D3DXCOLOR* colour) {
  if (colour == nullptr) return E_POINTER;
  // There are three slots, 0 to 2.
  if (index < 0 || index > 2) return E_INVALIDARG;
  m_colours[index] = *colour;
  return S_OK;
}

D3DXCOLOR* CShipGraphic::GetColor(int index, D3DXCOLOR* out) {
  // A bad index yields slot 0 and leaves *out unwritten. The returned pointer refers to the node's
  // own colour, so writing through it changes the ship.
  if (index < 0 || index > 2) return &m_colours[0];
  if (out != nullptr) *out = m_colours[index];
  return &m_colours[index];
}

// ---- Hull loading -------------------------------------------------------

D3DXFRAME_EX* CShipGraphic::LoadHullClone() {
  // Returns a copy that the caller owns and must destroy, so that mounting parts and scaling do
  // not alter the tree the resource manager handed out. Null without a scene, without a hull name
  // or when the model does not load.
  IResManager* resources = m_pScene != nullptr ? m_pScene->GetResourceManager() : nullptr;
  if (resources == nullptr || m_strHullName.empty()) return nullptr;
  D3DXFRAME* loaded =
      resources->GetFrameHierarchy(m_pScene->GetDevice(), m_modelFolder.c_str(), m_strHullName.c_str(),
                                   m_textureFolder.c_str(), ".dds", true);
  if (loaded == nullptr) return nullptr;
  return static_cast<D3DXFRAME_EX*>(loaded)->DeepClone();
}

void CShipGraphic::DestroyOwnedHull() {
  // A shared tree is left alone here, pointers included. Callers that let go of one have to clear
  // m_pHullFrame and the holder themselves.
  if (m_bOwnsHullFrame && m_pHullFrame != nullptr) {
    m_pHullFrame->Destroy();
    m_pHullFrame = nullptr;
    m_meshFrames.clear();
    m_highlightFrame = nullptr;
    m_highlightSource = nullptr;
    // Nothing may point into the destroyed tree; the placements keep their
    // values for mounting again.
    m_vLogoFrames.clear();
    for (auto& entry : m_mapPlacements) entry.second.mountedFrame = nullptr;
  }
}

HRESULT CShipGraphic::LoadAnimation() {
  // The cached sets came from the old controller, so they go with it.
  for (auto& entry : m_animationSets) ReleaseShipObject(entry.second);
  m_animationSets.clear();
  ReleaseShipObject(m_animationController);
  IResManager* resources = m_pScene != nullptr ? m_pScene->GetResourceManager() : nullptr;
  if (resources == nullptr) return E_FAIL;
  const HRESULT hr = resources->CloneAnimationController(&m_animationController, kShipAnimationFolder,
                                                         m_strHullName.c_str());
  if (FAILED(hr) || m_animationController == nullptr) {
    // Makes sure that a failed clone leaves null, which the other methods take as "no animation".
    m_animationController = nullptr;
    return FAILED(hr) ? hr : E_FAIL;
  }
  // Binds the controller's output to the matrices of this very tree by frame name. That is why
  // this method has to run again after every change of tree.
  if (m_pHullFrame != nullptr) D3DXFrameRegisterNamedMatrices(m_pHullFrame, m_animationController);
  m_animationController->ResetTime();
  CrtStreamScope scope(g_DisplayRandom);
  m_pendingElapsed = static_cast<float>(plat::crt_rand() % 10000) * 0.01f;
  return S_OK;
}

HRESULT CShipGraphic::Init(IScene* scene) {
  QV_ASSERT_WINDOW_THREAD();
  RenderLockGuard lock;
  m_pScene = scene;
  if (m_bOwnsHullFrame) {
    // The new clone is taken before the old tree is destroyed. Without an owned hull this step is
    // skipped, and a shared tree stays in place.
    D3DXFRAME_EX* clone = LoadHullClone();
    DestroyOwnedHull();
    m_pHullFrame = clone;
  }
  // Comes before SetUpCivLogo, which picks the kind of logo texture by whether a shader technique
  // exists. On failure the steps below are skipped.
  if (FAILED(LoadEffects(scene, true))) return E_INVALIDARG;
  LoadTextureSets();
  if (m_bOwnsHullFrame) Remeasure();
  const HRESULT animation = LoadAnimation();
  // A step of zero seconds writes the current pose into the frames without moving time on.
  if (m_animationController != nullptr) m_animationController->AdvanceTime(0.0, nullptr);
  SetUpCivLogo();
  // A model without animation therefore reports failure although the rest of the node is set up;
  // the ship creation functions ignore this result.
  return animation;
}

HRESULT CShipGraphic::SetParams(const char* cacheKey) {
  m_strCacheKey = cacheKey != nullptr ? cacheKey : "";
  return S_OK;
}

// Records the names and loads nothing; Init or a load method does that later.
HRESULT CShipGraphic::SetConfiguration(const char* cacheKey, const char* hullName) {
  m_strHullName = hullName != nullptr ? hullName : "";
  m_strCacheKey = cacheKey != nullptr ? cacheKey : "";
  return S_OK;
}

HRESULT CShipGraphic::LoadHull(const char* hullName, const char* gfxRoot, bool keepFrame) {
  QV_ASSERT_WINDOW_THREAD();
  RenderLockGuard lock;
  m_strHullName = hullName != nullptr ? hullName : "";
  // "./gfx" gives "./gfx/models/" for models and textures and "./gfx/fx/" for effects. Null keeps
  // the folders of the previous load.
  if (gfxRoot != nullptr) {
    m_modelFolder = std::string(gfxRoot) + "/models/";
    m_textureFolder = m_modelFolder;
    m_effectFolder = std::string(gfxRoot) + "/fx/";
  }
  // Before Init there is no device to load with, so the call just records the names and folders.
  if (m_pScene == nullptr) return S_OK;
  // Runs whatever keepFrame says, so keepFrame spares a shared tree but not an owned one.
  DestroyOwnedHull();
  if (!keepFrame) {
    if (!m_bOwnsHullFrame) {
      // A loaded clone is the node's own; the shared tree is let go.
      m_pHullFrame = nullptr;
      m_sharedHull.reset();
      m_bOwnsHullFrame = true;
      m_vLogoFrames.clear();
      for (auto& entry : m_mapPlacements) entry.second.mountedFrame = nullptr;
    }
    // May be null when the model is missing. Remeasure then sets empty bounds and the method still
    // returns S_OK, so callers who need a hull must check for it.
    m_pHullFrame = LoadHullClone();
    Remeasure();
  }
  LoadAnimation();
  if (!keepFrame) LoadTextureSets();
  return S_OK;
}

HRESULT CShipGraphic::ReloadHull(const char* hullName) {
  DestroyOwnedHull();
  LoadHull(hullName, nullptr, false);
  // LoadHull succeeds even without a hull, so the frame pointer decides.
  if (m_pHullFrame == nullptr) return E_FAIL;
  if (m_pScene != nullptr) LoadTextureSets();
  return S_OK;
}

HRESULT CShipGraphic::SetSharedHullFrame(D3DXFRAME_EX* frame) {
  // Publishing the node's own tree hands it over; it is not destroyed.
  if (frame != m_pHullFrame) DestroyOwnedHull();
  // The holder stays just when it already holds this tree. A bare frame from elsewhere has no
  // holder here, so its owner must keep it alive as long as the node uses it.
  if (m_sharedHull.get() != frame) m_sharedHull.reset();
  m_bOwnsHullFrame = false;
  m_pHullFrame = frame;
  Remeasure();
  // The controller has to be bound to the new tree's matrices.
  LoadAnimation();
  return S_OK;
}

HRESULT CShipGraphic::SetSharedHullTree(const ShipHullTreeHolder& tree) {
  ShipHullTreeHolder keep = tree;  // tree may be our own holder
  // The local copy keeps the tree alive through the switch; the member takes it over afterwards,
  // because SetSharedHullFrame may have cleared it.
  SetSharedHullFrame(keep.get());
  m_sharedHull = std::move(keep);
  return S_OK;
}

// Gives the node a tree of its own: releases effects, animation and old hull, clones the model,
// mounts the recorded components on it and measures the result. Needs a scene. After a failure the
// node may lack a hull, or have one without components and animation.
HRESULT CShipGraphic::CloneFrames() {
  QV_ASSERT_WINDOW_THREAD();
  if (m_pScene == nullptr) {
    DebugError("CShipGraphic::CloneFrames: Cannot clone frames - scene is null");
    return E_FAIL;
  }
  RenderLockGuard lock;
  // Goes before the tree, whose matrices it is bound to.
  ReleaseShipObject(m_animationController);
  ReleaseShipObject(m_shaderEffect);
  ReleaseShipObject(m_fixedEffect);
  DestroyOwnedHull();
  m_pHullFrame = nullptr;
  m_sharedHull.reset();
  // Set before loading, so that the new clone is destroyed with the node.
  m_bOwnsHullFrame = true;
  m_meshFrames.clear();
  // Frames of the old tree are gone; the lists are rebuilt by remounting.
  m_vLogoFrames.clear();
  m_highlightFrame = nullptr;
  m_highlightSource = nullptr;
  m_pHullFrame = LoadHullClone();
  if (m_pHullFrame == nullptr) {
    DebugMessage("WARNING: CloneFrames failed");
    return E_FAIL;
  }
  m_pHullFrame->UpdateHierarchy(nullptr);
  if (FAILED(LoadEffects(m_pScene, true))) {
    DebugError("CShipGraphic::CloneFrames: Failed to load effects when cloning frames");
    return E_FAIL;
  }
  LoadTextureSets();
  // The new tree is the bare model, so the components are mounted before Remeasure, which then
  // includes them in the mesh list, the face count and the bounds.
  RemountPlacements();
  LoadAnimation();
  Remeasure();
  if (ShipMergesMeshes()) RebuildMergedMesh();
  return S_OK;
}

void CShipGraphic::RemountPlacements() {
  // Logo frames of an earlier tree (a cached list applied before the
  // remount) would be drawn after that tree is gone; mounting adds the
  // current ones again.
  m_vLogoFrames.erase(std::remove_if(m_vLogoFrames.begin(), m_vLogoFrames.end(),
                                     [this](D3DXFRAME_EX* f) {
                                       return m_pHullFrame == nullptr || !m_pHullFrame->ContainsFrame(f);
                                     }),
                      m_vLogoFrames.end());
  // Mounting rewrites the map entry; walk a copy in key order.
  const ShipPlacementMap placements = m_mapPlacements;
  for (const auto& entry : placements) {
    const ShipComponentPlacement& p = entry.second;
    if (FAILED(AttachComponent(p.hardpointPath.c_str(), p.modelFile.c_str(), p.scale, p.yaw, p.pitch, p.roll,
                               p.componentName.c_str()))) {
      // The entry is looked up again because mounting may have changed the map. Its values stay
      // for a later attempt and just the frame pointer is cleared.
      auto it = m_mapPlacements.find(entry.first);
      if (it != m_mapPlacements.end()) it->second.mountedFrame = nullptr;
    }
  }
}

// ---- Measuring and fitting -----------------------------------------------

void CShipGraphic::Remeasure() {
  // Rebuilds all that depends on the tree's shape and scale: combined matrices, mesh list, face
  // count, bounds, level of detail and merged mesh. It has to follow each change of hull, scale or
  // centring. Without a hull it leaves zero faces and empty bounds.
  m_meshFrames.clear();
  if (m_pHullFrame == nullptr) {
    m_faceCount = 0;
    CBoundBox empty;
    SetBounds(&empty);
    return;
  }
  D3DXMATRIX scale;
  D3DXMatrixScaling(&scale, m_modelScale, m_modelScale, m_modelScale);
  auto measure = [this](D3DXMATRIX* parent) {
    // Kept so that Render and FinishAnimation update the tree from the same root and an animated
    // ship does not jump back to its unscaled size.
    m_rootParent = *parent;
    m_meshFrames.clear();
    m_pHullFrame->UpdateHierarchy(parent);
    FrameList frames;
    CollectMeshFrames(m_pHullFrame, frames);
    for (D3DXFRAME* frame : frames) m_meshFrames.push_back(static_cast<D3DXFRAME_EX*>(frame));
    m_faceCount = CountFaces(m_pHullFrame);
    CBoundBox box;
    for (D3DXFRAME_EX* frame : m_meshFrames) UniteShipMeshBox(frame, box);
    SetBounds(&box);
    return box;
  };
  CBoundBox box = measure(&scale);
  // The middle is known only after a first pass, so centring measures twice. A box from x = 2 to x
  // = 6 has its middle at 4; the second pass shifts it by -4 to run from -2 to 2.
  if (m_centered && !box.IsEmpty()) {
    const D3DXVECTOR3 middle = box.Mid();
    D3DXMATRIX shift, combined;
    D3DXMatrixTranslation(&shift, -middle.x, -middle.y, -middle.z);
    // Scaling comes first and the shift second, because the middle was measured on the scaled
    // hull. The other order would scale the shift as well.
    D3DXMatrixMultiply(&combined, &scale, &shift);
    measure(&combined);
  }
  // The mesh list is new, so the stored level has to be applied to its meshes again.
  SetLevelOfDetail(m_levelOfDetail);
  RefreshMergedMesh();
}

float CShipGraphic::FitExtent() {
  CBoundBox box;
  GetBounds(&box);
  if (box.IsEmpty()) return 0.0f;
  // The base game weighs the height like the other two ranges.
  const float height = IsBaseEdition() ? box.Range(1) : 0.65f * box.Range(1);
  // For ranges of 10, 20 and 12 the base game gets 20. Otherwise the height counts as 0.65 × 20 =
  // 13, which is still the largest here.
  return std::max({box.Range(0), height, box.Range(2)});
}

HRESULT CShipGraphic::FitToSize(float size, bool shrinkOnly) {
  const float extent = FitExtent();
  // An empty hull has nothing to measure: dividing by its extent would give
  // an infinite scale.
  if (!(extent > 0.0f)) return S_OK;
  // Used for hull names that match none of the texts.
  float factor = 0.65f;
  for (const ShipFitRule& rule : kShipFitRules) {
    if (m_strHullName.find(rule.text) != std::string::npos) {
      factor = rule.factor;
      break;
    }
  }
  const float target = factor * size;
  if (shrinkOnly && extent < target) return S_OK;
  // The extent was measured at the current scale, so the correction multiplies that scale. A
  // "Medium" hull with extent 80 and size 100 has target 50, and a scale of 1 becomes 0.625.
  const float scale = m_modelScale * target / extent;
  if (scale != m_modelScale) {
    m_modelScale = scale;
    Remeasure();
  }
  return S_OK;
}

void CShipGraphic::SetModelScale(float scale) {
  // Remeasure reads every vertex of the hull, so an unchanged scale is not worth the pass.
  if (scale == m_modelScale) return;
  m_modelScale = scale;
  Remeasure();
}

HRESULT CShipGraphic::FitToClassSize(float size) {
  if (IsBaseEdition()) {
    // The base game sets the scale from the class alone, whatever the
    // model measures: it enlarges as well as shrinks.
    const float scale = GetSizeScale() * size * 0.015f;
    if (scale != m_modelScale) {
      m_modelScale = scale;
      Remeasure();
    }
    return S_OK;
  }
  const float extent = FitExtent();
  const float target = GetSizeScale() * size;
  // Shrinks and does not enlarge. The 0.001 margin stops repeated calls from measuring again over
  // rounding left by the last fit. With a target of 100, an extent of 125 multiplies the scale by
  // 0.8.
  if (extent > target && extent - target >= 0.001f) {
    const float scale = m_modelScale * target / extent;
    if (scale != m_modelScale) {
      m_modelScale = scale;
      Remeasure();
    }
  }
  return S_OK;
}

HRESULT CShipGraphic::SetCentered(bool on) {
  if (on != m_centered) {
    m_centered = on;
    Remeasure();
  }
  return S_OK;
}

DWORD CShipGraphic::GetSizeClass() {
  const ShipSizeRule* rule = FindShipSizeRule(m_strHullName);
  // 7 stands for a name without a size text; the tables use 0 to 6.
  return rule != nullptr ? rule->sizeClass : 7;
}

float CShipGraphic::GetSizeScale() {
  const ShipSizeRule* rule = FindShipSizeRule(m_strHullName);
  return rule != nullptr ? rule->scale : 1.0f;
}

HRESULT CShipGraphic::SetLevelOfDetail(float fraction) {
  m_levelOfDetail = fraction;
  // Works on progressive meshes and skips the others. A fraction of 0.5 on a mesh with at most
  // 2000 faces asks for 1000; a negative fraction asks for 0.
  for (D3DXFRAME_EX* frame : m_meshFrames) {
    auto* container = static_cast<D3DXMESHCONTAINER_EX*>(frame->pMeshContainer);
    if (container == nullptr || container->MeshData.Type != D3DXMESHTYPE_PMESH ||
        container->MeshData.pPMesh == nullptr) {
      continue;
    }
    ID3DXPMesh* mesh = container->MeshData.pPMesh;
    const double faces = static_cast<double>(fraction) * static_cast<double>(mesh->GetMaxFaces());
    mesh->SetNumFaces(faces > 0.0 ? static_cast<DWORD>(faces) : 0);
  }
  return S_OK;
}

// ---- Textures ------------------------------------------------------------

void CShipGraphic::LoadTextureSets() {
  IResManager* resources = m_pScene != nullptr ? m_pScene->GetResourceManager() : nullptr;
  if (resources == nullptr || m_pHullFrame == nullptr) return;
  IDirect3DDevice9* device = m_pScene->GetDevice();
  const char* folder = m_textureFolder.c_str();
  // Tries the texture's own variant first and then the general map: "Hull.dds" looks for
  // "Hull_n.dds" and falls back to "BumpMap.png".
  auto lookUp = [&](const char* texture, const char* suffix, const char* fallback) -> IDirect3DTexture9* {
    const std::string name = ShipTextureVariant(texture, suffix);
    IDirect3DTexture9* found = resources->GetTexture(device, folder, name.c_str(), ".dds", true);
    if (found == nullptr) found = resources->GetTexture(device, folder, fallback, ".dds", true);
    return found;
  };
  ForEachShipFrame(m_pHullFrame, [&](D3DXFRAME* frame) {
    auto* container = static_cast<D3DXMESHCONTAINER_EX*>(frame->pMeshContainer);
    if (container == nullptr || container->MeshData.pMesh == nullptr) return;
    // The first material's texture names the maps for the whole mesh.
    const char* texture = container->NumMaterials > 0 && container->pMaterials != nullptr
                              ? container->pMaterials[0].pTextureFilename
                              : nullptr;
    if (g_shipSwitches.noBumpMaps) {
      // Empties the slot, so a map from an earlier load is not drawn after the switch is turned
      // on.
      ReleaseShipObject(container->pAuxObject1);
    } else if (IDirect3DTexture9* bump = lookUp(texture, "_n", "BumpMap.png")) {
      // The old map goes just when a new one was found; a failed lookup leaves the slot as it was.
      // The holder takes over the reference from the lookup.
      ReleaseShipObject(container->pAuxObject1);
      container->pAuxObject1 = MakeShipTextureHolder(bump);
    }
    if (IDirect3DTexture9* light = lookUp(texture, "_l", "LightMap.png")) {
      ReleaseShipObject(container->pAuxObject2);
      container->pAuxObject2 = MakeShipTextureHolder(light);
    }
  });
}

// ---- Civ logo ------------------------------------------------------------

HRESULT CShipGraphic::SetCivLogo(const char* folder, const char* name, const char* suffix) {
  if (IsBaseEdition()) return S_OK;  // the base game's ships carry no logo
  m_logoFolder = folder != nullptr ? folder : "";
  // Name and suffix form one file name. Null texts become empty, and an empty folder or name
  // removes the logo.
  m_logoName = std::string(name != nullptr ? name : "") + (suffix != nullptr ? suffix : "");
  SetUpCivLogo();
  return S_OK;
}

void CShipGraphic::SetUpCivLogo() {
  IResManager* resources = m_pScene != nullptr ? m_pScene->GetResourceManager() : nullptr;
  // The old logo goes first, so each early return below leaves the ship without one.
  ReleaseShipObject(m_logoTexture);
  if (resources == nullptr || m_logoFolder.empty() || m_logoName.empty()) return;
  IDirect3DDevice9* device = m_pScene->GetDevice();
  if (m_hShaderTechnique == nullptr || g_shipSwitches.forceFixedFunction) {
    // The fixed-function look needs the logo centred on a transparent
    // square; the first ship of a civilization builds it for the others.
    const std::string centred = m_logoName + "_centered";
    m_logoTexture = resources->GetTexture(device, m_logoFolder.c_str(), centred.c_str(), ".dds", true);
    if (m_logoTexture != nullptr) return;
    LoadCivLogoTexture(m_logoFolder + "/" + m_logoName);
    if (m_logoTexture != nullptr) {
      // Registered under the "_centered" name, so the lookup above finds it next time and the
      // picture is not built again.
      resources->AddTexture(device, m_logoFolder.c_str(), centred.c_str(), ".dds", m_logoTexture);
    }
  } else {
    m_logoTexture = resources->GetTexture(device, m_logoFolder.c_str(), m_logoName.c_str(), ".dds", true);
  }
}

void CShipGraphic::LoadCivLogoTexture(const std::string& path) {
  if (m_pScene == nullptr) return;
  IDirect3DDevice9* device = m_pScene->GetDevice();
  if (device == nullptr) return;
  IDirect3DTexture9* texture = nullptr;
  // A render target, because ColorFill and StretchRect write to it below.
  if (FAILED(device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                   &texture, nullptr)) ||
      texture == nullptr) {
    return;
  }
  const char* found = ResourceManagerFindFile(path.c_str());
  const std::string file = found != nullptr ? found : path;
  IDirect3DSurface9* image = nullptr;
  IDirect3DSurface9* target = nullptr;
  bool done = false;
  if (SUCCEEDED(
          device->CreateOffscreenPlainSurface(128, 128, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &image, nullptr)) &&
      image != nullptr &&
      SUCCEEDED(D3DXLoadSurfaceFromFileA(image, nullptr, nullptr, file.c_str(), nullptr, D3DX_FILTER_NONE, 0,
                                         nullptr)) &&
      SUCCEEDED(texture->GetSurfaceLevel(0, &target)) && target != nullptr) {
    device->ColorFill(target, nullptr, 0);
    // (256 - 128) / 2 = 64, so the picture keeps its size with a transparent border of 64 pixels
    // on each side.
    const RECT centre{64, 64, 192, 192};
    done = SUCCEEDED(device->StretchRect(image, nullptr, target, &centre, D3DTEXF_NONE));
  }
  ReleaseShipObject(image);
  ReleaseShipObject(target);
  // On failure the texture made here is dropped and m_logoTexture is not touched.
  if (!done) {
    texture->Release();
    return;
  }
  ReleaseShipObject(m_logoTexture);
  m_logoTexture = texture;
}

// ---- Clock, bobbing, animation -------------------------------------------

HRESULT CShipGraphic::Update(float elapsedSeconds) {
  if (IsBaseEdition()) {
    // The base game's ships keep time while frozen and bob at any distance;
    // they have no construction beam.
    m_pendingElapsed = elapsedSeconds;
    m_clock += elapsedSeconds;
    if (m_bobbing) {
      D3DXMATRIX local = m_local;
      // Swings the height between -0.5 and 0.5, once in 2π / 0.8 = 7.85 seconds. It sets the
      // height rather than adding to it, so a bobbing ship loses any other height it was given.
      local._42 = std::sin(m_clock * 0.8f) * 0.5f;
      SetLocalMatrix(&local);
    }
    return S_OK;
  }
  if (!IsPaused()) {
    // The time for Render's next animation step is replaced, while the clock behind the bobbing
    // adds up. A paused ship changes neither, so its bobbing stands still as well.
    m_pendingElapsed = elapsedSeconds;
    m_clock += elapsedSeconds;
  }
  ICamera* camera = m_pScene != nullptr ? m_pScene->GetCamera() : nullptr;
  if (camera != nullptr && camera->GetDistance() <= g_shipSwitches.levelOfDetailDistance) {
    if (m_bobbing) {
      D3DXMATRIX local = m_local;
      local._42 = std::sin(m_clock * 0.8f) * 0.5f;
      SetLocalMatrix(&local);
    }
    if (m_constructionBeam != nullptr && !m_constructionBeam->IsHidden()) m_constructionBeam->SetHidden(true);
  } else if (m_constructionBeam != nullptr && m_constructionBeam->IsHidden()) {
    m_constructionBeam->SetHidden(false);
  }
  return S_OK;
}

HRESULT CShipGraphic::PreRender(IScene* scene) {
  if (scene == nullptr) return E_FAIL;
  // Failure is how a node tells the scene that it is not to be drawn.
  if ((scene->GetRenderFlags() & kShipSkipRenderFlag) != 0) return E_FAIL;
  return CSceneNode::PreRender(scene);
}

bool CShipGraphic::PlayAnimation(const char* name, bool playOnce, float startFraction, float speed) {
  // These two are set before the checks, so a call that fails still changes the play mode.
  m_animationDone = false;
  m_playOnce = playOnce;
  if (m_animationController == nullptr || name == nullptr) return false;
  ID3DXAnimationSet* set = nullptr;
  auto it = m_animationSets.find(name);
  if (it != m_animationSets.end()) {
    set = it->second;
  } else if (SUCCEEDED(m_animationController->GetAnimationSetByName(name, &set)) && set != nullptr) {
    // The map keeps the reference the controller returned, so later calls skip the search. It is
    // released when the animation is reloaded, on device loss and in the destructor.
    m_animationSets[name] = set;
  }
  if (set == nullptr) return false;
  m_animationPeriod = set->GetPeriod();
  m_animationTime = 0.0;
  m_animationController->SetTrackAnimationSet(0, set);
  // A fraction of the period: 0.25 of an 8 second animation starts at 2 seconds.
  m_animationController->SetTrackPosition(0, static_cast<double>(startFraction) * m_animationPeriod);
  m_animationController->SetTrackSpeed(0, speed);
  m_animationController->ResetTime();
  return true;
}

// Jumps an animation played once to its last pose. Does nothing for a looping or finished one, or
// without controller or hull.
void CShipGraphic::FinishAnimation() {
  if (!m_playOnce || m_animationDone || m_animationController == nullptr || m_pHullFrame == nullptr) return;
  // Just short of the period: at the period itself the track would wrap
  // round to the first frame, as Render's last step stops short too.
  m_animationController->SetTrackPosition(0, m_animationPeriod - kLastFrameMargin);
  // The track was just moved; this zero step writes its pose into the frames, and UpdateHierarchy
  // then carries it to the combined matrices.
  m_animationController->AdvanceTime(0.0, nullptr);
  D3DXMATRIX parent = m_rootParent;
  m_pHullFrame->UpdateHierarchy(&parent);
  RefreshMergedMesh();
  m_animationTime = m_animationPeriod;
  // From now on Render leaves the controller alone and keeps this pose.
  m_animationDone = true;
  m_pendingElapsed = 0.0f;
}

HRESULT CShipGraphic::SetAnimationSpeed(float speed) {
  if (IsBaseEdition()) return S_OK;  // the base game animates at speed 1
  m_animationSpeed = speed;
  return S_OK;
}

HRESULT CShipGraphic::Render(IScene* scene) {
  if (scene == nullptr) return E_FAIL;
  if (m_animationController != nullptr && m_pHullFrame != nullptr) {
    // The remeasure's root matrix: an animated hull keeps its scale and
    // centring.
    D3DXMATRIX parent = m_rootParent;
    bool step = true;
    if (m_playOnce) {
      if (m_animationDone) {
        // The pose stands, but the combined matrices are still brought up to date for drawing.
        m_pHullFrame->UpdateHierarchy(&parent);
        m_pendingElapsed = 0.0f;
        step = false;
      } else {
        const double before = m_animationTime;
        m_animationTime += m_pendingElapsed;
        // With a period of 2.0, 1.9 played and 0.3 due, the sum of 2.2 is too far. The step is cut
        // to 2.0 - 1.9 - 0.000001 = 0.099999, which ends just before the wrap.
        if (m_animationTime > m_animationPeriod) {
          m_animationDone = true;
          m_pendingElapsed = static_cast<float>(m_animationPeriod - before - kLastFrameMargin);
          m_animationTime = before + m_pendingElapsed;
        }
      }
    }
    if (step) {
      m_animationController->AdvanceTime(static_cast<double>(m_pendingElapsed) * m_animationSpeed, nullptr);
      m_pHullFrame->UpdateHierarchy(&parent);
      RefreshMergedMesh();
      // Used up, so a second Render before the next Update does not advance the animation again.
      m_pendingElapsed = 0.0f;
    }
  }
  IRenderStateManager* states = scene->GetRenderStateManager();
  const bool translucent = IsTransparent() && states != nullptr;
  // Depth writing stays on for a translucent ship, so its nearer parts still hide those behind
  // them. The flag is worked out once above, so push and pop always pair up.
  if (translucent) states->PushRenderState(D3DRS_ZWRITEENABLE, TRUE);
  const bool fixed = m_hShaderTechnique == nullptr || g_shipSwitches.forceFixedFunction;
  if (fixed) {
    // Merging may be switched on before merged buffers exist; until then the ship is drawn frame
    // by frame.
    if (ShipMergesMeshes() && m_mergedVertexBuffer != nullptr) {
      RenderTandLMerged(scene);
    } else {
      RenderTandL(scene);
    }
  } else if (ShipMergesMeshes() && m_mergedVertexBuffer != nullptr) {
    RenderShaderMerged(scene);
  } else {
    RenderShader(scene);
  }
  if (translucent) states->PopRenderState(D3DRS_ZWRITEENABLE);
  return S_OK;
}

// ---- Fade, bobbing, hull-only, beam ---------------------------------------

HRESULT CShipGraphic::SetFade(float level) {
  if (IsBaseEdition()) return S_OK;  // the base game's ships never fade
  // Written this way so that a NaN also counts as no fade. Level 0 makes the ship opaque; 0.3 is
  // kept as it is and 2.0 becomes 1.0.
  if (!(level > 0.0f)) {
    m_fade = 0.0f;
    SetTransparent(false);
  } else {
    SetTransparent(true);
    m_fade = std::min(level, 1.0f);
  }
  return S_OK;
}

HRESULT CShipGraphic::SetBobbing(bool on) {
  m_bobbing = on;
  return S_OK;
}

HRESULT CShipGraphic::SetHullOnly(bool on) {
  m_hullOnly = on;
  if (IsBaseEdition()) return S_OK;  // no merged buffers to refill
  // The merged buffers were filled under the previous setting.
  return RefreshMergedMesh();
}

HRESULT CShipGraphic::SetLighting(const D3DXVECTOR3* direction, const D3DXCOLOR* colour) {
  // Either argument may be null, which keeps the current value.
  if (direction != nullptr) SetLightDirection(direction);
  if (colour != nullptr) SetLightColor(colour);
  return S_OK;
}

D3DXFRAME_EX* CShipGraphic::GetModelFrame() {
  return m_pHullFrame != nullptr ? static_cast<D3DXFRAME_EX*>(m_pHullFrame->pFrameFirstChild) : nullptr;
}

HRESULT CShipGraphic::ReloadEffects() { return LoadEffects(m_pScene, false); }

HRESULT CShipGraphic::CreateConstructionBeam(const D3DXVECTOR3& target) {
  // The base game draws no construction beam.
  if (m_pHullFrame == nullptr || IsBaseEdition()) return S_OK;
  // Beams start at a mounted part whose component is one of these, compared by name without regard
  // to case. An unmounted placement has no position and is passed over.
  std::vector<CComponentDef*> trucks;
  CollectSpaceTruckComponents(trucks);
  ShipFrameList sources;
  for (const auto& entry : m_mapPlacements) {
    const ShipComponentPlacement& p = entry.second;
    if (p.mountedFrame == nullptr) continue;
    for (CComponentDef* def : trucks) {
      if (def != nullptr && def->GetName() != nullptr &&
          plat::EqualsNoCase(def->GetName(), p.componentName)) {
        sources.push_back(p.mountedFrame);
        // One match is enough; going on could enter the same part twice and make it likelier to be
        // picked.
        break;
      }
    }
  }
  D3DXFRAME_EX* source = nullptr;
  if (!sources.empty()) {
    CrtStreamScope scope(g_DisplayRandom);
    // A Fisher-Yates shuffle whose first element is then taken, so the starting part is chosen at
    // random from the display stream.
    for (size_t i = sources.size(); i > 1; --i) {
      std::swap(sources[i - 1], sources[static_cast<size_t>(plat::crt_rand()) % i]);
    }
    source = sources.front();
  }
  // Without a starting part the beam runs from the node's origin, and its matrix is not set below.
  // The part's position comes from its combined matrix, so target must be in the node's space too.
  D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
  if (source != nullptr)
    origin = {source->CombinedMatrix._41, source->CombinedMatrix._42, source->CombinedMatrix._43};
  const D3DXVECTOR3 d = target - origin;
  float yaw = 0.0f, pitch = 0.0f;
  HeadingPitchTo(origin, target, yaw, pitch);
  D3DXMATRIX aroundZ, aroundY, m;
  // The turn about z is applied first and the heading about y second; swapping them would tilt the
  // beam about the wrong axis.
  D3DXMatrixRotationZ(&aroundZ, pitch + D3DX_PI / 2.0f);
  D3DXMatrixRotationY(&aroundY, -yaw);
  D3DXMatrixMultiply(&m, &aroundZ, &aroundY);
  // The position is written after the multiplication, so the rotations do not move it.
  m._41 = origin.x;
  m._42 = origin.y;
  m._43 = origin.z;
  // A ship has one beam at a time, so the earlier one leaves the scene tree before it is replaced.
  if (m_constructionBeam != nullptr) {
    if (ISceneNode* parent = m_constructionBeam->GetParent()) parent->RemoveChild(m_constructionBeam);
    ReleaseShipObject(m_constructionBeam);
  }
  // The beam is as long as the distance to the target: from (0, 0, 0) to (30, 0, 40) that is 50.
  // It takes the ship's colour from slot 1.
  m_constructionBeam =
      ::CreateConstructionBeam(m_pScene, 25, 0.3f, 1.0f, 10.0f, D3DXVec3Length(&d), m_colours[1]);
  if (m_constructionBeam == nullptr) return E_FAIL;
  if (source != nullptr) m_constructionBeam->SetLocalMatrix(&m);
  AddChild(m_constructionBeam);
  return S_OK;
}

// ---- Device loss and end of life -----------------------------------------

HRESULT CShipGraphic::InvalidateDeviceObjects(IScene* scene) {
  // Lets go of what depends on the device or on the hull tree. Hull name, folders, cache key and
  // placement values stay, so the ship can be built again from them.
  ReleaseMergedMesh();
  DestroyOwnedHull();
  m_pHullFrame = nullptr;
  m_sharedHull.reset();
  m_meshFrames.clear();
  m_highlightFrame = nullptr;
  m_highlightSource = nullptr;
  ReleaseShipObject(m_shaderEffect);
  ReleaseShipObject(m_fixedEffect);
  // Handles belong to the effects just released. Clearing them also makes Render and the logo
  // setup take the fixed-function path until effects are loaded again.
  m_hShaderTechnique = nullptr;
  m_hFixedTechnique = nullptr;
  m_hTechTexturedLogo = nullptr;
  for (auto& entry : m_animationSets) ReleaseShipObject(entry.second);
  m_animationSets.clear();
  ReleaseShipObject(m_animationController);
  ReleaseShipObject(m_logoTexture);
  m_vLogoFrames.clear();
  for (auto& entry : m_mapPlacements) entry.second.mountedFrame = nullptr;
  return CSceneNode::InvalidateDeviceObjects(scene);
}

// The node must have been made with new, and nobody may touch it after this call.
void CShipGraphic::Destroy() { delete this; }

// ---- Picking -------------------------------------------------------------

D3DXFRAME_EX* CShipGraphic::PickMeshFrame(const D3DXVECTOR3& rayPoint, const D3DXVECTOR3& rayVector) {
  // Turns the ray into each mesh's own space, so the vertices need no transforming, and keeps the
  // nearest hit. Depends on the mesh list and combined matrices of the last update; null when
  // nothing is hit.
  float best = FLT_MAX;
  D3DXFRAME_EX* result = nullptr;
  for (D3DXFRAME_EX* frame : m_meshFrames) {
    ID3DXMesh* mesh = FrameMesh(frame);
    if (mesh == nullptr) continue;
    D3DXMATRIX inverse;
    // A frame flattened to zero size has no inverse and cannot be hit.
    if (D3DXMatrixInverse(&inverse, nullptr, &frame->CombinedMatrix) == nullptr) continue;
    D3DXVECTOR3 point, vector;
    D3DXVec3TransformCoord(&point, &rayPoint, &inverse);
    // A direction takes the frame's turn and scale but not its place: a
    // mounted part sits away from the origin.
    D3DXVec3TransformNormal(&vector, &rayVector, &inverse);
    BOOL hit = FALSE;
    DWORD face = 0;
    float u = 0.0f, v = 0.0f, distance = 0.0f;
    if (SUCCEEDED(D3DXIntersect(mesh, &point, &vector, &hit, &face, &u, &v, &distance, nullptr, nullptr)) &&
        hit && distance < best) {
      best = distance;
      result = frame;
    }
  }
  return result;
}

// ---- Placements, logo frames and the merged mesh's parts -------------------

HRESULT CShipGraphic::GetPlacements(ShipPlacementMap& outMap) {
  // Hands out a copy, but its mountedFrame pointers still lead into this node's tree and hold just
  // as long as that tree does.
  if (&outMap != &m_mapPlacements) outMap = m_mapPlacements;
  return S_OK;
}

HRESULT CShipGraphic::SetPlacements(const ShipPlacementMap& map) {
  // Replaces the record without mounting anything; RemountPlacements puts the parts on the hull.
  if (&map != &m_mapPlacements) m_mapPlacements = map;
  return S_OK;
}

HRESULT CShipGraphic::GetLogoFrames(ShipFrameList& outFrames) {
  if (&outFrames != &m_vLogoFrames) outFrames = m_vLogoFrames;
  return S_OK;
}

HRESULT CShipGraphic::SetLogoFrames(const ShipFrameList& frames) {
  // These are bare pointers and must belong to the node's current tree. RemountPlacements drops
  // those that do not.
  if (&frames != &m_vLogoFrames) m_vLogoFrames = frames;
  return S_OK;
}

IDirect3DVertexDeclaration9* CShipGraphic::GetMergedDeclaration() {
  // The caller receives a reference of its own and has to release it. The index and vertex buffer
  // getters work the same way.
  if (m_mergedDeclaration != nullptr) m_mergedDeclaration->AddRef();
  return m_mergedDeclaration;
}

HRESULT CShipGraphic::SetMergedDeclaration(IDirect3DVertexDeclaration9* declaration) {
  // The new reference is added before the old one is released, so setting the object already held
  // cannot free it in between. The two buffer setters keep this order too.
  if (declaration != nullptr) declaration->AddRef();
  ReleaseShipObject(m_mergedDeclaration);
  m_mergedDeclaration = declaration;
  return S_OK;
}

IDirect3DIndexBuffer9* CShipGraphic::GetMergedIndexBuffer() {
  if (m_mergedIndexBuffer != nullptr) m_mergedIndexBuffer->AddRef();
  return m_mergedIndexBuffer;
}

HRESULT CShipGraphic::SetMergedIndexBuffer(IDirect3DIndexBuffer9* buffer) {
  if (buffer != nullptr) buffer->AddRef();
  ReleaseShipObject(m_mergedIndexBuffer);
  m_mergedIndexBuffer = buffer;
  return S_OK;
}

IDirect3DVertexBuffer9* CShipGraphic::GetMergedVertexBuffer() {
  if (m_mergedVertexBuffer != nullptr) m_mergedVertexBuffer->AddRef();
  return m_mergedVertexBuffer;
}

HRESULT CShipGraphic::SetMergedVertexBuffer(IDirect3DVertexBuffer9* buffer) {
  if (buffer != nullptr) buffer->AddRef();
  ReleaseShipObject(m_mergedVertexBuffer);
  m_mergedVertexBuffer = buffer;
  return S_OK;
}

HRESULT CShipGraphic::SetMergedVertexCount(DWORD count) {
  // Stores the number alone, as the next two setters do; no buffer is resized or refilled, so the
  // values have to fit the buffers that are set.
  m_mergedVertexCount = count;
  return S_OK;
}

HRESULT CShipGraphic::SetMergedFormat(DWORD value) {
  m_mergedFormat = value;
  return S_OK;
}

HRESULT CShipGraphic::SetMergedStride(DWORD stride) {
  m_mergedStride = stride;
  return S_OK;
}
