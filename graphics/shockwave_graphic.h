// The ring a ship's explosion throws out in the battle scene: a model from
// the explosions folder, textured with the frames of "shockwave.png" played
// once over the first second, growing by 35 units of scale a second.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "graphics/lit_node.h"
#include "graphics/mesh_merge.h"
#include "scene3d/bitstrip_texture.h"
#include "scene3d/scene_node.h"

class CShockwaveGraphic : public CSceneNode, public CLitNode {
 public:
  CShockwaveGraphic() = default;
  ~CShockwaveGraphic() override;
  CShockwaveGraphic(const CShockwaveGraphic&) = delete;
  CShockwaveGraphic& operator=(const CShockwaveGraphic&) = delete;

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS
  HRESULT Update(float elapsedSeconds) override;
  HRESULT Render(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override { return static_cast<LONG>(m_polyCount); }
  // E_INVALIDARG when the model cannot be loaded.
  virtual HRESULT Init(IScene* scene);
  HRESULT SetModelName(const char* name);

  // "GfxForceTnL" and "GfxForceNoTexDamage"; only the no-texture switch
  // changes the drawing (the model is then drawn with its material only).
  static GraphicSwitches& Switches();

  // For the tests.
  float Elapsed() const { return m_elapsed; }
  IBitstripTexture* Bitstrip() const { return m_bitstrip.get(); }
  float Scale() const { return m_elapsed * 35.0f; }
  // The value given at creation; kept, nothing draws with it.
  float Value() const { return m_value; }

 private:
  D3DXFRAME* m_root = nullptr;
  float m_elapsed = 0.0f;
  float m_value = 1.0f;
  DWORD m_polyCount = 0;
  IScene* m_scene = nullptr;
  std::unique_ptr<IBitstripTexture> m_bitstrip;
  IDirect3DTexture9* m_texture = nullptr;
  FrameList m_meshFrames;
  std::string m_modelName;

  friend CShockwaveGraphic* CreateShockwaveGraphic(IScene* scene, const char* modelName, float value);
};

// A deferred node with one reference, after Init; the battle's ship
// explosion uses "shockwave01.X" with 1.0.
CShockwaveGraphic* CreateShockwaveGraphic(IScene* scene, const char* modelName, float value);
