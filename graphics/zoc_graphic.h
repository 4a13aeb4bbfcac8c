// The zones of control on the galaxy map: CZOCGraphic draws an empire's
// zone as a translucent band just inside its border, fading to nothing 40
// units inward and hidden where the viewing player has not seen the map;
// CZOCHighlightGraphic is the slowly turning disc with a dashed rim round a
// selected ship or starbase. Main thread only.
#pragma once

#include <vector>

#include "core/polyline.h"
#include "render9/d3d9.h"
#include "scene3d/scene_node.h"
#include "scene3d/vertex_types.h"

class classStarShip;
class classVisibilityGrid;

class CZOCGraphic : public CSceneNode {
 public:
  CZOCGraphic() = default;

  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT RestoreDeviceObjects(IScene* scene) override;
  LONG GetPolyCount() override { return m_triangles; }
  virtual HRESULT Init(IScene* scene);
  // border: the zone's outline in map (x, z); the colour's alpha is ignored.
  virtual HRESULT SetParams(const Polyline& border, D3DCOLOR colour, bool fogEnabled);

  // With fog on: vertices over tiles the player has not seen turn
  // transparent, seen border vertices take the band colour. A point off the
  // grid counts as not seen.
  void ApplyFogOfWar(const classVisibilityGrid& grid);

  // For the tests.
  const std::vector<LITCOLOREDVERTEX>& Vertices() const { return m_vertices; }
  D3DCOLOR BandColour() const { return m_bandColour; }

 private:
  IScene* m_scene = nullptr;
  std::vector<LITCOLOREDVERTEX> m_vertices;
  LONG m_triangles = 0;
  bool m_fogEnabled = true;
  D3DCOLOR m_bandColour = 0xFFFFFFFF;
};

class CZOCHighlightGraphic : public CSceneNode {
 public:
  static constexpr int kDiscVertices = 61;
  static constexpr int kDiscTriangles = 59;
  static constexpr int kRingVertices = 62;
  static constexpr int kRingLines = 30;

  CZOCHighlightGraphic() = default;

  HRESULT Update(float elapsedSeconds) override;
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  LONG GetPolyCount() override;
  // Starts the turn at a random time of the display stream.
  virtual HRESULT Init(IScene* scene);
  // 850 units round a ship; (radius in tiles + 0.5) × 100 round a starbase.
  virtual HRESULT SetParams(const classStarShip* ship, bool selected);
  // The disc itself, for a radius and the owner's race colour.
  void SetDisc(float radius, D3DCOLOR raceColour, bool selected);

  static float HighlightRadius(const classStarShip* ship);

  // For the tests.
  const std::vector<LITCOLOREDVERTEX>& DiscVertices() const { return m_disc; }
  const std::vector<LITCOLOREDVERTEX>& RingVertices() const { return m_ring; }
  float Time() const { return m_time; }

 private:
  IScene* m_scene = nullptr;
  std::vector<LITCOLOREDVERTEX> m_disc;
  std::vector<LITCOLOREDVERTEX> m_ring;
  D3DMATERIAL9 m_material{};
  float m_time = 0.0f;
};
