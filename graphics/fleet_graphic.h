// A fleet on the galaxy map: up to three ship models flying in formation,
// each bobbing at its own pace. The graphic owns a fleet formation that
// gives each ship its place and holds the ship nodes as its children.
// Bobbing stops while the camera is farther than the level-of-detail
// distance ("LevelOfDetailZoomLevel" × 248 + 200) and resumes where it was.
//
// Ownership: one reference on the formation; the ship nodes are children.
// Main thread only.
#pragma once

#include "graphics/fleet_formation.h"
#include "graphics/lit_node.h"
#include "scene3d/scene_node.h"

inline constexpr IID CLSID_CFleetGraphic{
    0xDF2CCE9D, 0xB175, 0x45E2, {0xBD, 0xD6, 0x92, 0xF5, 0x48, 0xDD, 0x89, 0xF2}};

class CFleetGraphic : public CSceneNode, public IColoredNode, public CLitNode {
 public:
  static constexpr int kColours = 3;

  CFleetGraphic();
  ~CFleetGraphic() override;

  CORE_REFCOUNT_FORWARDERS
  bool QueryInterface(REFIID iid, void** out) override;
  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  virtual HRESULT Init(IScene* scene);

  // IColoredNode: three colours.
  HRESULT SetColor(int index, const D3DXCOLOR* colour) override;
  D3DXCOLOR* GetColor(int index, D3DXCOLOR* out) override;
  int GetColorCount() override { return kColours; }

  // Any of the three may be null; nothing happens without a ship.
  void SetShips(ISceneNode* ship1, ISceneNode* ship2, ISceneNode* ship3);
  // The formation's first ship node, null while it holds none.
  ISceneNode* GetLeadShip() const;
  CFleetFormation* Formation() const { return m_formation; }
  float Time() const { return m_time; }

 private:
  CFleetFormation* m_formation = nullptr;
  float m_time = 0.0f;
  float m_phase[kColours] = {};
  IScene* m_scene = nullptr;
  D3DXCOLOR m_colours[kColours] = {};
};
