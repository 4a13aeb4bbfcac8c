// The construction beam a constructor ship shows while it builds: flat
// glowing rings that slide away from the ship along -y, grow as they go and
// fade out at the far end, and a gentle stream of particles. The beam node
// draws nothing itself; the rings ("RingQuad") and the particle node
// ("Particles") are its children.
//
// A beam of fewer than two rings, or of no length, is one ring at the ship
// that neither moves, grows nor fades (there is no spacing to divide).
//
// Ownership: the creator holds the one reference; the children are held
// by the node. Main thread only.
#pragma once

#include "graphics/lit_node.h"
#include "scene3d/scene_node.h"

inline constexpr IID IID_IConstructionBeamGraphic{
    0x59BBDA9E, 0xFA8A, 0x4F3D, {0xBA, 0x0E, 0x44, 0x16, 0x00, 0xCB, 0xB9, 0x7E}};

class IConstructionBeamGraphic : public ICoreUnknown {
 public:
  virtual HRESULT SetConstructionBeamParameters(DWORD ringCount, float speed, float startScale, float endScale,
                                                float length, const D3DXCOLOR& colour) = 0;

 protected:
  ~IConstructionBeamGraphic() = default;
};

class CConstructionBeamGraphic : public CSceneNode, public CLitNode, public IConstructionBeamGraphic {
 public:
  CConstructionBeamGraphic();
  ~CConstructionBeamGraphic() override = default;

  CORE_REFCOUNT_FORWARDERS
  bool QueryInterface(REFIID iid, void** out) override;
  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  virtual HRESULT Init(IScene* scene);
  // Stores the parameters and, with a scene, builds the children again.
  HRESULT SetConstructionBeamParameters(DWORD ringCount, float speed, float startScale, float endScale,
                                        float length, const D3DXCOLOR& colour) override;

  float ScaleStep() const { return m_scaleStep; }

 private:
  void Build();

  DWORD m_ringCount = 10;
  float m_speed = 1.0f;
  float m_startScale = 0.0f;
  float m_endScale = 0.0f;
  float m_length = 0.0f;
  float m_scaleStep = 0.0f;
  D3DXCOLOR m_colour{1.0f, 1.0f, 1.0f, 1.0f};
  IScene* m_scene = nullptr;
};

// A beam with one reference for the caller, its parameters set and built.
CConstructionBeamGraphic* CreateConstructionBeam(IScene* scene, DWORD ringCount, float speed, float startScale,
                                                 float endScale, float length, const D3DXCOLOR& colour);
