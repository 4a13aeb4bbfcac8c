// The two map graphics that draw a loaded .x model with a lighting effect
// and fall back to fixed-function lighting: the anomaly, and one asteroid
// rock (of a field, or alone). Both play the model's animation from a
// random phase; the rock adds normal maps, a slow bob while the camera is
// near, and attachment points other graphics place objects on.
//
// The model tree belongs to the resource manager and is shared by every
// graphic of the model; each graphic plays its own copy of the model's
// animation controller. Phases come from the display stream
// (graphics/display_random.h), never from the rules' stream. Main thread.
#pragma once

#include <string>

#include "graphics/lit_node.h"
#include "graphics/mesh_merge.h"
#include "scene3d/scene_node.h"

// The class settings, written once at start-up from the preferences
// (ApplyMapObjectPreferences). Turning textures off forces the fixed path.
void SetAnomalyForceFixedFunction(bool on);
void SetAnomalyNoTextures(bool on);
void SetAsteroidForceFixedFunction(bool on);
void SetAsteroidNoTextures(bool on);
bool GetAsteroidNoTextures();
void SetAsteroidNoNormalMaps(bool on);
// "SpecularIntensity" (0..100): "Ks" is the value × 0.01.
void SetAsteroidSpecularIntensity(int percent);
float GetAsteroidSpecularIntensity();
// "LevelOfDetailZoomLevel": rocks bob while the camera is at most
// level × 248 + 200 away (1192 at the default 4).
void SetLevelOfDetailZoomLevel(int level);
float GetLevelOfDetailDistance();

// Reads the map-object graphics' preferences (ApplyGraphicsPreferences
// calls it).
void ApplyMapObjectPreferences(GraphicsPreferenceReader read, void* context);

// An anomaly's kind from its decimal text (the model number): the leading
// digits (after blanks), 0 to 99. Anything else (no digits, a sign, a
// larger number, null) is 0, with a line in the debug log.
int ParseAnomalyKind(const char* text);

inline constexpr IID IID_IAsteroidGraphic{
    0x954BD087, 0x8C4B, 0x4765, {0x8B, 0xD9, 0xAE, 0x97, 0xBE, 0x7F, 0xEA, 0x59}};

class IAsteroidGraphic : public ICoreUnknown {
 public:
  // With attachment frames: that frame's combined matrix when index names
  // one, else a random one's; returns the index used. Without: the
  // identity and -1.
  virtual int GetAttachmentMatrix(D3DXMATRIX* out, int index) = 0;

 protected:
  ~IAsteroidGraphic() = default;
};

// The part both graphics share: the borrowed model, its animation copy and
// the effect.
class CModelGraphicBase : public CSceneNode, public CLitNode {
 public:
  CModelGraphicBase();
  ~CModelGraphicBase() override;
  CORE_REFCOUNT_FORWARDERS
  LONG GetPolyCount() override { return static_cast<LONG>(m_faceCount); }
  HRESULT PostRender(IScene* scene) override;

  // For the tests and the field.
  D3DXFRAME* Model() const { return m_model; }
  ID3DXEffect* Effect() const { return m_effect; }
  D3DXHANDLE Technique() const { return m_technique; }
  ID3DXAnimationController* Animation() const { return m_animation; }

 protected:
  // Loads file from the model folder through the scene's resource manager,
  // collects the mesh frames, counts faces and clones the animation (its
  // waiting time drawn from the display stream). False without the model.
  bool LoadModel(const char* file);
  void AdvanceAnimation(float* waiting);
  void ReleaseEffect();
  void ReleaseAll();
  // Light 0 from the lit part and the class ambient (PopFixedStates undoes
  // it).
  void PushFixedStates(IScene* scene);
  void PopFixedStates(IScene* scene);
  // The fixed-function draw of every material of every mesh frame; without
  // textures in the class's fallback material.
  HRESULT RenderFixedFunction(IScene* scene, bool noTexture, float* waiting);

  IScene* m_scene = nullptr;
  D3DXFRAME* m_model = nullptr;
  ID3DXEffect* m_effect = nullptr;
  ID3DXAnimationController* m_animation = nullptr;
  D3DXHANDLE m_technique = nullptr;
  DWORD m_faceCount = 0;
  FrameList m_meshFrames;
  D3DMATERIAL9 m_fallbackMaterial{};
};

class CAnomalyGraphic : public CModelGraphicBase {
 public:
  CAnomalyGraphic();
  bool QueryInterface(REFIID iid, void** out) override;
  HRESULT Update(float elapsedSeconds) override;
  HRESULT Render(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  virtual HRESULT Init(IScene* scene);
  // Loads "AnomalyNN.X" (the type as two digits) once a scene is known.
  virtual HRESULT SetParams(int anomalyType);

  int AnomalyType() const { return m_anomalyType; }
  float AnimationTime() const { return m_animationTime; }

 private:
  float m_animationTime = 0.0f;
  int m_anomalyType = 0;
  struct Handles {
    D3DXHANDLE worldViewProjection = nullptr, world = nullptr, time = nullptr, materialDiffuse = nullptr,
               diffuseTexture = nullptr, lightDir = nullptr, lightColor = nullptr;
  } m_h;
};

class CAsteroidGraphic : public CModelGraphicBase, public IAsteroidGraphic {
 public:
  CAsteroidGraphic();
  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS
  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  virtual HRESULT Init(IScene* scene);
  // Stores both; loads the model (from "./gfx/models/") once a scene is
  // known.
  virtual HRESULT SetParams(bool bobbing, const char* modelName);
  int GetAttachmentMatrix(D3DXMATRIX* out, int index) override;

  float Time() const { return m_time; }
  bool Bobbing() const { return m_bobbing; }
  const FrameList& AttachmentFrames() const { return m_attachmentFrames; }

 private:
  bool CameraNear(IScene* scene);
  HRESULT LoadEffect();
  void LoadNormalMaps();

  float m_time = 0.0f;
  bool m_bobbing = false;
  bool m_pushedBob = false;
  std::string m_modelName;
  FrameList m_attachmentFrames;
  D3DXFRAME* m_chosenAttachment = nullptr;
  struct Handles {
    D3DXHANDLE colMaterial = nullptr, texBase = nullptr, lightDir = nullptr, lightAmbient = nullptr,
               texBump = nullptr, ks = nullptr, world = nullptr, view = nullptr, viewInverse = nullptr,
               worldInverse = nullptr, projection = nullptr;
  } m_h;
};
