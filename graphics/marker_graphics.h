// Two animated map markers drawn from small models: the rally point
// ("rallypticon.x", fixed function, grey tint) and the space resource (a
// spinning model per resource type with a pulsing emissive glow through
// "resource.fx" and a starburst billboard behind it).
//
// Phases and spins come from the display stream (graphics/display_random.h).
// Main thread.
#pragma once

#include "graphics/lit_node.h"
#include "graphics/mesh_merge.h"
#include "scene3d/scene_node.h"

// Class settings from the preferences ("GfxForceTnL", and
// "GfxForceNoTexRallyPoints" / "GfxForceNoTexResources"; no textures also
// turns the shader path off).
void SetRallyPointForceFixedFunction(bool on);
void SetRallyPointNoTextures(bool on);
void SetResourceForceFixedFunction(bool on);
void SetResourceNoTextures(bool on);
void ApplyMarkerPreferences(GraphicsPreferenceReader read, void* context);

// The colour of a resource type's map icon: its marker's glow colour (white
// for a type outside 0..5).
void GetResourceTypeColor(LONG type, D3DXCOLOR* out);

// What both markers keep of their model: the resource manager's tree, the
// mesh frames, the face count and their own animation copy.
class CMarkerModel {
 public:
  ~CMarkerModel() { Release(); }
  // E_INVALIDARG when the model cannot be loaded. animationStart gets
  // rand() % 10000 × 0.01 when the model has an animation.
  HRESULT Load(IScene* scene, const char* file, float* animationStart);
  void Release();
  // Advances the animation by *elapsed (then 0) and updates the tree.
  void Advance(float* elapsed);
  D3DXFRAME* Root() const { return m_root; }
  const FrameList& MeshFrames() const { return m_meshFrames; }
  DWORD Faces() const { return m_faces; }
  ID3DXAnimationController* Animation() const { return m_animation; }

 private:
  D3DXFRAME* m_root = nullptr;
  FrameList m_meshFrames;
  DWORD m_faces = 0;
  ID3DXAnimationController* m_animation = nullptr;
};

class CRallyPointGraphic : public CSceneNode, public CLitNode {
 public:
  CRallyPointGraphic();
  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS
  HRESULT Update(float elapsedSeconds) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override { return static_cast<LONG>(m_model.Faces()); }
  virtual HRESULT Init(IScene* scene);
  // The name is not used.
  virtual HRESULT SetParams(int value, const char* name);

  float Elapsed() const { return m_elapsed; }
  float Phase() const { return m_phase; }
  D3DXFRAME* Model() const { return m_model.Root(); }

 private:
  CMarkerModel m_model;
  float m_elapsed = 0.0f;
  float m_phase = -1.0f;
  int m_iconParam = 0;
  IScene* m_scene = nullptr;
};

inline constexpr IID IID_IResourceGraphic{
    0xAF0E2A50, 0x046C, 0x4FB6, {0x85, 0x9F, 0x88, 0x5C, 0xF9, 0x0F, 0x00, 0x89}};

class CResourceGraphic : public CSceneNode {
 public:
  CResourceGraphic() = default;
  ~CResourceGraphic() override;
  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS
  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  // Init again: the texture, effect and animation released at the loss
  // come back (without it the marker would stay untextured for good).
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override { return static_cast<LONG>(m_model.Faces()); }
  virtual HRESULT Init(IScene* scene);
  // Types 0 (invalid) to 5 (technology); any other is E_INVALIDARG.
  virtual HRESULT SetParams(int type);
  // The starburst's size (100 × scale square) and pulse (from a to scale).
  void SetBurstScale(float a, float scale);

  static constexpr int kTypes = 6;
  float Glow() const { return m_glow; }
  float Spin() const { return m_spin; }
  int Type() const { return m_type; }
  ISceneNode* Billboard() const { return m_billboard; }
  IDirect3DTexture9* Texture() const { return m_texture; }
  D3DXHANDLE Technique() const { return m_technique; }

 private:
  void ReleaseAll();

  CMarkerModel m_model;
  IDirect3DTexture9* m_texture = nullptr;
  ID3DXEffect* m_effect = nullptr;
  D3DXHANDLE m_technique = nullptr;
  struct Handles {
    D3DXHANDLE worldViewProjection = nullptr, world = nullptr, time = nullptr, diffuseTexture = nullptr,
               materialEmissive = nullptr;
  } m_h;
  float m_elapsed = 0.0f;
  // The spin's own clock: the animation's hands its time over every frame.
  float m_spinTime = 0.0f;
  float m_spin = -1.0f;
  float m_glow = 0.0f;
  float m_glowDirection = 1.0f;
  int m_type = -1;
  D3DXCOLOR m_emissive{0.0f, 0.0f, 0.0f, 1.0f};
  ISceneNode* m_billboard = nullptr;
  IScene* m_scene = nullptr;
};
