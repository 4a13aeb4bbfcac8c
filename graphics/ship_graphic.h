// The scene node of one ship, starbase hull or ground unit: a hull model
// (a frame tree cloned from the resource manager's copy, or a tree shared
// with every ship of one configuration through the model caches) with
// component models mounted at named hard points, tinted by three colours
// (hull, trim, engine), lit by one directional light, optionally animated,
// bobbing, fading and carrying its owner's logo.
//
// Hard points are frames without child and mesh. Mounting a component hangs
// a copy of its model under the hard point and renames the copy's frames to
// "<hard point path>|<name>", so a path names a frame through nested
// components ("W01|W03").
//
// Drawing has two looks: "ship.fx" (bump, light and logo maps) and
// "shipTnL.fx" (fixed function), each frame by frame or, with enhanced
// rendering, from one merged vertex and index buffer split into draw groups.
//
// Ownership: the creator holds the first reference. An owned hull tree is
// destroyed by the node; a shared tree is held through a counted holder and
// goes with its last user. Random draws (clock phase, animation start, the
// beam's and the design layout's shuffles) come from the display stream.
// Main thread only; creations take the render lock.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "graphics/lit_node.h"
#include "graphics/mesh_merge.h"
#include "render9/d3d9.h"
#include "render9/d3dx9effect.h"
#include "render9/d3dx9math.h"
#include "render9/d3dx9mesh.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/scene_node.h"

class CComponentDef;
class classShipTypes;
class IRenderStateManager;
class IScene;

inline constexpr IID IID_IShipGraphic{
    0x7198B1F3, 0xECB3, 0x4555, {0x98, 0x22, 0x62, 0x9D, 0x28, 0xD3, 0x6C, 0x6C}};

// What is mounted at one hard point.
struct ShipComponentPlacement {
  std::string modelFile;
  std::string hardpointPath;
  std::string componentName;
  // The root of the mounted copy inside the hull tree (not owned); null
  // after a device loss until the component is mounted again.
  D3DXFRAME_EX* mountedFrame = nullptr;
  float scale = 1.0f;
  float yaw = 0.0f;
  float pitch = 0.0f;
  float roll = 0.0f;
};

// Hard point path → placement, ordered by byte value.
using ShipPlacementMap = std::map<std::string, ShipComponentPlacement>;
using ShipFrameList = std::vector<D3DXFRAME_EX*>;
// One draw call of the merged mesh: colour index = attribute (0 hull, 1
// trim, 2 engine), base texture = texture, bump = aux1, light = aux2,
// dimmed = separate, logo = flagged.
using MergedDrawGroup = MeshBatch;
// A hull tree shared by the ships of one configuration; the tree is
// destroyed (D3DXFRAME_EX::Destroy) with its last holder.
using ShipHullTreeHolder = std::shared_ptr<D3DXFRAME_EX>;
// A holder that destroys tree with its last copy (empty for null).
ShipHullTreeHolder MakeShipHullTreeHolder(D3DXFRAME_EX* tree);

// Calls visit for every frame of the tree: the frame, its children, then
// its siblings (the walk of CollectAllFrames).
template <class Visit>
void ForEachShipFrame(D3DXFRAME* root, Visit visit) {
  FrameList frames;
  CollectAllFrames(root, frames);
  for (D3DXFRAME* frame : frames) visit(frame);
}

// A mesh container's bump and light maps sit in its two further-object
// slots as counted texture holders; the texture held by such a slot, or
// null for an empty slot or another kind of object.
IDirect3DTexture9* ShipSlotTexture(ICoreUnknown* slot);
// A holder of texture (its reference passes to the holder) with one
// reference for the caller; null for a null texture.
ICoreUnknown* MakeShipTextureHolder(IDirect3DTexture9* texture);

class IShipGraphic : public ICoreUnknown {
 public:
  // The hull root's first child; null without a hull.
  virtual D3DXFRAME_EX* GetModelFrame() = 0;
  virtual HRESULT ReloadEffects() = 0;
  // Scales the model so its extent is size × the hull name's factor; with
  // shrinkOnly a smaller model keeps its scale. An empty model keeps it too.
  virtual HRESULT FitToSize(float size, bool shrinkOnly) = 0;
  // Shrinks (never enlarges) the model to GetSizeScale() × size.
  virtual HRESULT FitToClassSize(float size) = 0;
  // Centres the hull's bounds on the node's origin.
  virtual HRESULT SetCentered(bool on) = 0;
  virtual const char* GetComponentModelAtFrame(D3DXFRAME_EX* frame, bool exactOnly) = 0;
  // The appending queries below never clear outFrames unless said.
  virtual HRESULT GetFramesOfModel(const char* modelFile, ShipFrameList& outFrames) = 0;
  virtual HRESULT GetWeaponFramesOfClass(ShipFrameList& outFrames, DWORD ignored, LONG weaponClass) = 0;
  virtual HRESULT GetWeaponFrames(ShipFrameList& outFrames, DWORD ignored) = 0;
  // Frames from startFrame (itself, children, siblings) whose own name
  // begins with "E".
  virtual HRESULT GetEngineFrames(ShipFrameList& outFrames, D3DXFRAME_EX* startFrame, DWORD ignored) = 0;
  // Every frame whose name contains "W".
  virtual HRESULT GetWeaponMountFrames(ShipFrameList& outFrames) = 0;
  // Empties outFrames, then every free hard point but the "E0"/"L0" markers.
  virtual HRESULT GetOpenHardpoints(ShipFrameList& outFrames) = 0;
  virtual CComponentDef* GetWeaponAtFrame(D3DXFRAME_EX* frame, DWORD ignored) = 0;
  // Empties outDefinitions first; weaponClass 3 means every class.
  virtual HRESULT GetWeaponsAtFrame(std::vector<CComponentDef*>& outDefinitions, D3DXFRAME_EX* frame,
                                    const char* stylePrefix, LONG weaponClass) = 0;
  virtual CComponentDef* GetComponentAtFrame(D3DXFRAME_EX* frame, DWORD ignored) = 0;
  // The hard point holding the first component of that definition.
  virtual D3DXFRAME_EX* GetMountFrame(const CComponentDef* definition) = 0;
  // 0 opaque .. 1 invisible; above 0 the node is drawn translucent.
  virtual HRESULT SetFade(float level) = 0;
  virtual float GetFade() = 0;
  virtual DWORD GetSizeClass() = 0;
  // Reads a ship configuration (through the parsed-configuration cache)
  // and mounts its components; E_FAIL when no hull results.
  virtual HRESULT LoadDesign(const char* path, const char* gfxRoot, bool structureOnly) = 0;
  virtual HRESULT ReloadHull(const char* hullName) = 0;
  virtual HRESULT SetBobbing(bool on) = 0;
  virtual HRESULT SetHullOnly(bool on) = 0;
  virtual float GetSizeScale() = 0;
  virtual D3DXFRAME_EX* GetHullFrame() = 0;
  // Borrows a tree the caller keeps alive (the node no longer owns its hull).
  virtual HRESULT SetSharedHullFrame(D3DXFRAME_EX* frame) = 0;
  // A private copy of the hull with every component mounted again.
  virtual HRESULT CloneFrames() = 0;
  virtual bool OwnsHullFrame() = 0;
  virtual HRESULT SetAnimationSpeed(float speed) = 0;
  virtual float GetAnimationSpeed() = 0;
  virtual std::string GetHullName() = 0;
  virtual HRESULT ApplyLogoToAllFrames() = 0;
  virtual HRESULT CreateConstructionBeam(const D3DXVECTOR3& target) = 0;
  virtual HRESULT SetCivLogo(const char* folder, const char* name, const char* suffix) = 0;
  virtual HRESULT GetPlacements(ShipPlacementMap& outMap) = 0;
  virtual HRESULT SetPlacements(const ShipPlacementMap& map) = 0;
  virtual HRESULT GetLogoFrames(ShipFrameList& outFrames) = 0;
  virtual HRESULT SetLogoFrames(const ShipFrameList& frames) = 0;
  // The getters add a reference for the caller; the setters release the
  // old object and reference the new one.
  virtual IDirect3DVertexDeclaration9* GetMergedDeclaration() = 0;
  virtual HRESULT SetMergedDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
  virtual IDirect3DIndexBuffer9* GetMergedIndexBuffer() = 0;
  virtual HRESULT SetMergedIndexBuffer(IDirect3DIndexBuffer9* buffer) = 0;
  virtual IDirect3DVertexBuffer9* GetMergedVertexBuffer() = 0;
  virtual HRESULT SetMergedVertexBuffer(IDirect3DVertexBuffer9* buffer) = 0;
  virtual DWORD GetMergedVertexCount() = 0;
  virtual HRESULT SetMergedVertexCount(DWORD count) = 0;
  virtual DWORD GetMergedFormat() = 0;
  virtual HRESULT SetMergedFormat(DWORD value) = 0;
  virtual DWORD GetMergedStride() = 0;
  virtual HRESULT SetMergedStride(DWORD stride) = 0;
  virtual HRESULT RefreshMergedMesh() = 0;
  // SetSharedHullFrame with the tree kept alive by the node's own holder
  // (the model caches hand trees out this way).
  virtual HRESULT SetSharedHullTree(const ShipHullTreeHolder& tree) = 0;
  // Every hard point of the hull tree, free or holding a component, in tree
  // order ("E0"/"L0" markers left out); appends.
  virtual HRESULT GetHardpointFrames(ShipFrameList& outFrames) = 0;

  // Shorter names the battle and effect code use for the same operations.
  D3DXFRAME_EX* GetFrameRoot() { return GetHullFrame(); }
  HRESULT FitToDisplaySize(float size) { return FitToSize(size, true); }
  HRESULT LimitSize(float size) { return FitToClassSize(size); }
  HRESULT SetCenterOnBounds(bool on) { return SetCentered(on); }
  D3DXFRAME_EX* GetComponentNode(const CComponentDef* definition) { return GetMountFrame(definition); }
  bool HasClonedFrames() { return OwnsHullFrame(); }
  HRESULT SetTextureOverride(const char* folder, const char* name, const char* extension) {
    return SetCivLogo(folder, name, extension);
  }
  HRESULT RefreshFrameCache() { return RefreshMergedMesh(); }

 protected:
  ~IShipGraphic() = default;
};

// A node's ship-graphic interface with a reference of its own, released
// with the holder; empty when the node is none or no ship graphic.
class ShipGraphicOf {
 public:
  explicit ShipGraphicOf(ISceneNode* node) {
    void* out = nullptr;
    if (node != nullptr && node->QueryInterface(IID_IShipGraphic, &out))
      m_pShip = static_cast<IShipGraphic*>(out);
  }
  ~ShipGraphicOf() {
    if (m_pShip != nullptr) m_pShip->Release();
  }
  ShipGraphicOf(const ShipGraphicOf&) = delete;
  ShipGraphicOf& operator=(const ShipGraphicOf&) = delete;
  IShipGraphic* operator->() const { return m_pShip; }
  IShipGraphic* get() const { return m_pShip; }
  explicit operator bool() const { return m_pShip != nullptr; }

 private:
  IShipGraphic* m_pShip = nullptr;
};

// The ship graphics' process-wide switches, set at start-up from the video
// preferences (ApplyShipGraphicPreferences) and by the options window.
struct ShipGraphicSwitches {
  bool forceFixedFunction = false;  // Video/GfxForceTnL
  bool noTextures = false;          // Video/GfxForceNoTexShips (forces fixed function too)
  bool noBumpMaps = false;          // Video/GfxForceNoBump
  bool enhancedRendering = true;    // Video/GfxUseEnhancedRendering
  float specularIntensity = 1.0f;   // Video/SpecularIntensity × 0.01
  // Display/LevelOfDetailZoomLevel × 248 + 200: farther out ships stop
  // bobbing and show their construction beam.
  float levelOfDetailDistance = 1192.0f;
};
ShipGraphicSwitches& GetShipGraphicSwitches();
// Whether ships draw from merged buffers: enhanced rendering is on, and the
// program is the expansion (the base game draws frame by frame only).
bool ShipMergesMeshes();
void SetShipForceTnL(bool on);
void SetShipNoTextures(bool on);
void SetShipNoBumpMaps(bool on);
void SetShipEnhancedRendering(bool on);
void SetShipSpecularIntensity(float intensity);
void SetShipLevelOfDetailZoomLevel(int level);
// Reads the switches above (a key is on when its value is exactly 1).
void ApplyShipGraphicPreferences(GraphicsPreferenceReader read, void* context);
// The simple look's "no effect" line is logged once per run; tests start a
// run again.
void ResetShipTandLFailureLogForTests();

class CShipGraphic : public CSceneNode, public IColoredNode, public CLitNode, public IShipGraphic {
 public:
  CShipGraphic();
  ~CShipGraphic() override;

  CORE_REFCOUNT_FORWARDERS
  // IColoredNode, ILitNode and IShipGraphic here; the rest by the base.
  bool QueryInterface(REFIID iid, void** out) override;

  // IColoredNode.
  HRESULT SetColor(int index, const D3DXCOLOR* colour) override;
  D3DXCOLOR* GetColor(int index, D3DXCOLOR* out) override;
  int GetColorCount() override { return 3; }

  // ISceneNode.
  HRESULT Update(float elapsedSeconds) override;
  // E_FAIL (nothing drawn) while the scene asks nodes to skip (flag 0x1000).
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  // Rebuilds the node: an owning node loads again; a sharing node takes its
  // configuration's tree from the model caches, or rebuilds and publishes
  // it (ship_model_cache.cpp).
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override { return static_cast<LONG>(m_faceCount); }

  // The game node operations.
  virtual HRESULT Init(IScene* scene);
  virtual HRESULT SetParams(const char* cacheKey);
  // Loads hullName from the model folder (gfxRoot + "/models/" when given);
  // with keepFrame an owned hull is dropped and none loaded.
  virtual HRESULT LoadHull(const char* hullName, const char* gfxRoot, bool keepFrame);
  virtual HRESULT SetConfiguration(const char* cacheKey, const char* hullName);
  // 0; E_POINTER without hull; E_INVALIDARG when the hard point or the
  // model is missing (nothing changes then).
  virtual HRESULT AttachComponent(const char* hardpointPath, const char* modelFile, float scale, float yaw,
                                  float pitch, float roll, const char* componentName);
  virtual HRESULT SetLighting(const D3DXVECTOR3* direction, const D3DXCOLOR* colour);
  // Progressive meshes keep fraction × their largest face count.
  virtual HRESULT SetLevelOfDetail(float fraction);
  virtual void Destroy();

  // IShipGraphic.
  D3DXFRAME_EX* GetModelFrame() override;
  HRESULT ReloadEffects() override;
  HRESULT FitToSize(float size, bool shrinkOnly) override;
  HRESULT FitToClassSize(float size) override;
  HRESULT SetCentered(bool on) override;
  const char* GetComponentModelAtFrame(D3DXFRAME_EX* frame, bool exactOnly) override;
  HRESULT GetFramesOfModel(const char* modelFile, ShipFrameList& outFrames) override;
  HRESULT GetWeaponFramesOfClass(ShipFrameList& outFrames, DWORD ignored, LONG weaponClass) override;
  HRESULT GetWeaponFrames(ShipFrameList& outFrames, DWORD ignored) override;
  HRESULT GetEngineFrames(ShipFrameList& outFrames, D3DXFRAME_EX* startFrame, DWORD ignored) override;
  HRESULT GetWeaponMountFrames(ShipFrameList& outFrames) override;
  HRESULT GetOpenHardpoints(ShipFrameList& outFrames) override;
  CComponentDef* GetWeaponAtFrame(D3DXFRAME_EX* frame, DWORD ignored) override;
  HRESULT GetWeaponsAtFrame(std::vector<CComponentDef*>& outDefinitions, D3DXFRAME_EX* frame,
                            const char* stylePrefix, LONG weaponClass) override;
  CComponentDef* GetComponentAtFrame(D3DXFRAME_EX* frame, DWORD ignored) override;
  D3DXFRAME_EX* GetMountFrame(const CComponentDef* definition) override;
  HRESULT SetFade(float level) override;
  float GetFade() override { return m_fade; }
  DWORD GetSizeClass() override;
  // ship_config.cpp.
  HRESULT LoadDesign(const char* path, const char* gfxRoot, bool structureOnly) override;
  HRESULT ReloadHull(const char* hullName) override;
  HRESULT SetBobbing(bool on) override;
  HRESULT SetHullOnly(bool on) override;
  float GetSizeScale() override;
  D3DXFRAME_EX* GetHullFrame() override { return m_pHullFrame; }
  HRESULT SetSharedHullFrame(D3DXFRAME_EX* frame) override;
  HRESULT CloneFrames() override;
  bool OwnsHullFrame() override { return m_bOwnsHullFrame; }
  HRESULT SetAnimationSpeed(float speed) override;
  float GetAnimationSpeed() override { return m_animationSpeed; }
  std::string GetHullName() override { return m_strHullName; }
  HRESULT ApplyLogoToAllFrames() override;
  HRESULT CreateConstructionBeam(const D3DXVECTOR3& target) override;
  HRESULT SetCivLogo(const char* folder, const char* name, const char* suffix) override;
  HRESULT GetPlacements(ShipPlacementMap& outMap) override;
  HRESULT SetPlacements(const ShipPlacementMap& map) override;
  HRESULT GetLogoFrames(ShipFrameList& outFrames) override;
  HRESULT SetLogoFrames(const ShipFrameList& frames) override;
  IDirect3DVertexDeclaration9* GetMergedDeclaration() override;
  HRESULT SetMergedDeclaration(IDirect3DVertexDeclaration9* declaration) override;
  IDirect3DIndexBuffer9* GetMergedIndexBuffer() override;
  HRESULT SetMergedIndexBuffer(IDirect3DIndexBuffer9* buffer) override;
  IDirect3DVertexBuffer9* GetMergedVertexBuffer() override;
  HRESULT SetMergedVertexBuffer(IDirect3DVertexBuffer9* buffer) override;
  DWORD GetMergedVertexCount() override { return m_mergedVertexCount; }
  HRESULT SetMergedVertexCount(DWORD count) override;
  DWORD GetMergedFormat() override { return m_mergedFormat; }
  HRESULT SetMergedFormat(DWORD value) override;
  DWORD GetMergedStride() override { return m_mergedStride; }
  HRESULT SetMergedStride(DWORD stride) override;
  HRESULT RefreshMergedMesh() override;
  HRESULT SetSharedHullTree(const ShipHullTreeHolder& tree) override;
  HRESULT GetHardpointFrames(ShipFrameList& outFrames) override;

  // The loading of LoadHull under the name the battle code uses.
  HRESULT LoadModel(const char* hullName, const char* gfxRoot, bool keepFrame) {
    return LoadHull(hullName, gfxRoot, keepFrame);
  }
  // True when an animation set of that name exists (it then plays from
  // startFraction of its period at speed; playOnce stops it at its end).
  bool PlayAnimation(const char* name, bool playOnce, float startFraction, float speed);
  bool IsAnimationDone() const { return m_animationDone; }
  bool IsAnimationFinished() const { return m_animationDone; }
  // An animation played once jumps to its last frame and is finished; a
  // looping one, or none, is left as it is.
  void FinishAnimation();
  // The nearest mesh frame the ray hits, or null.
  D3DXFRAME_EX* PickMeshFrame(const D3DXVECTOR3& rayPoint, const D3DXVECTOR3& rayVector);

  // Components (the ship designer, the creation functions, battles).
  D3DXFRAME_EX* FindFrameByPath(const char* path);
  bool RemoveComponent(const char* hardpointPath);
  const char* GetHardpointPathOfFrame(D3DXFRAME_EX* frame);
  void SetHighlightedComponent(D3DXFRAME_EX* frame);
  D3DXFRAME_EX* GetHighlightFrame() const { return m_highlightFrame; }
  bool HasMountedChildren(const char* hardpointPath);
  // Path → (model file, component name).
  void GetPlacementSummary(std::map<std::string, std::pair<std::string, std::string>>& outMap);
  float GetComponentScale(const char* path);
  void GetComponentRotation(const char* path, float outYawPitchRoll[3]);
  const char* GetComponentModel(const char* path);
  void SetComponentRotation(const char* path, float yaw, float pitch, float roll);
  void SetComponentScale(const char* path, float scale);
  // The chosen hard point's name, or null.
  const char* AttachAtFirstWeaponHardpoint(const char* modelFile, const char* componentName, float scale,
                                           float yaw, float pitch, float roll);
  const char* AttachAtFirstEngineHardpoint(const char* modelFile, const char* componentName, float scale,
                                           float yaw, float pitch, float roll);
  const char* AttachAtLastWeaponHardpoint(const char* modelFile, const char* componentName, float scale,
                                          float yaw, float pitch, float roll);
  // Makes the mounted components follow a design's component list.
  HRESULT ApplyDesignComponents(const classShipTypes* design, const char* stylePrefix, DWORD ignored,
                                bool keepHull);

  // Writes the configuration file (ship_config.cpp).
  HRESULT SaveDesign(const char* path, DWORD version, DWORD ignored);

  // Effects (ship_graphic_render.cpp).
  HRESULT LoadEffects(IScene* scene, bool reload);
  HRESULT ReleaseMergedMesh();

  // For the model caches and the tests.
  const std::string& GetCacheKey() const { return m_strCacheKey; }
  IScene* GetScene() const { return m_pScene; }
  float GetModelScale() const { return m_modelScale; }
  // A scale of the designer's own choosing (its part preview); the bounds
  // are measured again when it changes.
  void SetModelScale(float scale);
  bool IsCentered() const { return m_centered; }
  bool IsBobbing() const { return m_bobbing; }
  bool IsHullOnly() const { return m_hullOnly; }
  float GetLevelOfDetail() const { return m_levelOfDetail; }
  float GetClock() const { return m_clock; }
  double GetAnimationPeriod() const { return m_animationPeriod; }
  double GetAnimationTime() const { return m_animationTime; }
  ID3DXAnimationController* GetAnimationController() const { return m_animationController; }
  ID3DXEffect* GetShaderEffect() const { return m_shaderEffect; }
  ID3DXEffect* GetFixedFunctionEffect() const { return m_fixedEffect; }
  IDirect3DTexture9* GetCivLogoTexture() const { return m_logoTexture; }
  ISceneNode* GetConstructionBeam() const { return m_constructionBeam; }
  const ShipFrameList& GetMeshFrames() const { return m_meshFrames; }
  const MergedDrawGroup* GetMergedDrawGroups() const { return m_mergedGroups; }
  DWORD GetMergedGroupCount() const { return m_mergedGroupCount; }
  const ShipPlacementMap& Placements() const { return m_mapPlacements; }
  const ShipFrameList& LogoFrames() const { return m_vLogoFrames; }
  const std::string& GetModelFolder() const { return m_modelFolder; }
  const std::string& GetTextureFolder() const { return m_textureFolder; }
  const std::string& GetEffectFolder() const { return m_effectFolder; }

 protected:
  // Hull loading and measuring (ship_graphic.cpp).
  D3DXFRAME_EX* LoadHullClone();
  void DestroyOwnedHull();
  HRESULT LoadAnimation();
  void LoadTextureSets();
  void Remeasure();
  // The largest range of the bounds that fitting compares with its target.
  float FitExtent();
  void SetUpCivLogo();
  void LoadCivLogoTexture(const std::string& path);
  void RemountPlacements();
  void RebuildMergedMesh();
  void AllocateMergedBuffers();
  // Drawing (ship_graphic_render.cpp).
  // The light, colours and camera matrices one draw of a look starts with.
  void SetShaderSceneValues(IRenderStateManager* states);
  void SetFixedSceneValues();
  HRESULT RenderShader(IScene* scene);
  HRESULT RenderShaderMerged(IScene* scene);
  HRESULT RenderTandL(IScene* scene);
  HRESULT RenderTandLMerged(IScene* scene);
  bool IsDimmed(D3DXFRAME_EX* frame) const;
  bool IsLogoFrame(D3DXFRAME_EX* frame) const;
  void FreeMergedGroups();
  const char* AttachAtFirstHardpoint(const char* prefix, bool descending, const char* modelFile,
                                     const char* componentName, float scale, float yaw, float pitch,
                                     float roll);
  // A design part's model file under the model folder, or where the
  // resource manager registered it.
  std::string DesignModelPath(const std::string& modelFile) const;
  void ApplyBaseDesignComponents(const classShipTypes* design, const char* stylePrefix, bool keepHull);

  // Merged mesh (enhanced rendering).
  IDirect3DVertexBuffer9* m_mergedVertexBuffer = nullptr;
  IDirect3DIndexBuffer9* m_mergedIndexBuffer = nullptr;
  IDirect3DVertexDeclaration9* m_mergedDeclaration = nullptr;
  MergedDrawGroup* m_mergedGroups = nullptr;
  DWORD m_mergedFormat = 0;
  DWORD m_mergedVertexCount = 0;
  DWORD m_mergedStride = 0;
  DWORD m_mergedGroupCount = 0;

  IScene* m_pScene = nullptr;
  D3DXFRAME_EX* m_pHullFrame = nullptr;
  D3DXFRAME_EX* m_highlightFrame = nullptr;
  D3DXFRAME_EX* m_highlightSource = nullptr;
  ID3DXEffect* m_shaderEffect = nullptr;
  ID3DXAnimationController* m_animationController = nullptr;
  float m_pendingElapsed = 0.0f;
  float m_clock = 0.0f;
  DWORD m_faceCount = 0;
  bool m_bobbing = false;
  bool m_hullOnly = false;
  float m_fade = 0.0f;
  bool m_bOwnsHullFrame = true;
  ShipFrameList m_meshFrames;

  // "ship.fx" handles.
  D3DXHANDLE m_hColMaterial = nullptr, m_hColEngine = nullptr, m_hTexBase = nullptr, m_hWorld = nullptr,
             m_hView = nullptr, m_hViewInverse = nullptr, m_hWorldInverse = nullptr, m_hProjection = nullptr,
             m_hLightDir = nullptr, m_hLightAmbient = nullptr, m_hTexLight = nullptr, m_hTexBump = nullptr,
             m_hShaderTechnique = nullptr, m_hSpecularIntensity = nullptr, m_hTexCivLogo = nullptr,
             m_hApplyCivLogo = nullptr;
  // "shipTnL.fx" handles.
  D3DXHANDLE m_hTechTexturedLogo = nullptr, m_hTex2 = nullptr;
  D3DXHANDLE m_hTransparency = nullptr;
  ID3DXEffect* m_fixedEffect = nullptr;
  D3DXHANDLE m_hTex0 = nullptr, m_hTex1 = nullptr, m_hFixedLightDir = nullptr, m_hColAmbient = nullptr,
             m_hFixedTechnique = nullptr, m_hColMat = nullptr;
  // The simple look's programs transform with these (by semantic).
  D3DXHANDLE m_hFixedWorldViewProjection = nullptr, m_hFixedWorld = nullptr;

  std::string m_strHullName;
  std::string m_strCacheKey;
  std::string m_modelFolder = "./gfx/models/";
  std::string m_textureFolder = "./gfx/models/";
  std::string m_effectFolder = "./gfx/fx/";
  IDirect3DTexture9* m_logoTexture = nullptr;
  std::string m_logoName;
  std::string m_logoFolder;
  ShipPlacementMap m_mapPlacements;
  ShipFrameList m_vLogoFrames;
  D3DXCOLOR m_colours[3];
  float m_levelOfDetail = 1.0f;
  float m_modelScale = 1.0f;
  // The root's parent matrix of the last remeasure (scale and centring),
  // kept for the animation steps.
  D3DXMATRIX m_rootParent;
  bool m_centered = false;
  bool m_playOnce = false;
  bool m_animationDone = false;
  double m_animationPeriod = 0.0;
  double m_animationTime = 0.0;
  // Keyed by the set name's text.
  std::map<std::string, ID3DXAnimationSet*> m_animationSets;
  ISceneNode* m_constructionBeam = nullptr;
  float m_animationSpeed = 1.0f;
  // Keeps a tree shared through the model caches alive while it is drawn.
  ShipHullTreeHolder m_sharedHull;
};
