// The ribbons drawn from memory as triangle strips of LITCOLOREDVERTEX:
// a ship's planned route on the galaxy map (CAutoPilotGraphic), a trade
// route (CTradeRouteGraphic) and the trail behind each engine in the fleet
// battle scene (CEngineTrailGraphic). Main thread only.
#pragma once

#include <vector>

#include "core/polyline.h"
#include "render9/d3d9.h"
#include "scene3d/scene_node.h"
#include "scene3d/vertex_types.h"

// The tile path between two map tiles as map points, one per tile at its
// centre (tiles are 100 units wide), from the first tile to the second.
// Returns the sector mapper's result; on failure (or without a mapper)
// points are left as they were.
HRESULT BuildRoutePoints(Polyline& points, LONG fromX, LONG fromY, LONG toX, LONG toY);
// The trade route's path: the same tiles.
HRESULT BuildTradeRoutePath(Polyline& points, LONG fromX, LONG fromY, LONG toX, LONG toY);

class CAutoPilotGraphic : public CSceneNode {
 public:
  CAutoPilotGraphic();

  HRESULT Update(float elapsedSeconds) override { return AnimateAlpha(elapsedSeconds); }
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene*) override { return S_OK; }
  HRESULT RestoreDeviceObjects(IScene* scene) override { return Init(scene); }
  LONG GetPolyCount() override { return m_primitives; }
  virtual HRESULT Init(IScene* scene);
  // points: (x, z) on the map plane. mode 0 runs a wave along the route,
  // 1 a bright slice to the destination, 2 a slow band, 3 stays faint.
  virtual HRESULT SetPath(const Polyline& points, D3DCOLOR colour, float width, float density, int mode);
  HRESULT AnimateAlpha(float elapsedSeconds);

  // For the tests.
  const std::vector<LITCOLOREDVERTEX>& Vertices() const { return m_vertices; }
  int PointCount() const { return m_pointCount; }

 private:
  IScene* m_scene = nullptr;
  std::vector<LITCOLOREDVERTEX> m_vertices;
  D3DMATERIAL9 m_material{};
  LONG m_primitives = 0;
  float m_time = 0.0f;
  float m_width = 10.0f;
  int m_mode = 0;
  int m_sourcePointCount = 0;
  int m_pointCount = 0;
};

class CTradeRouteGraphic : public CSceneNode {
 public:
  CTradeRouteGraphic();
  ~CTradeRouteGraphic() override;
  CTradeRouteGraphic(const CTradeRouteGraphic&) = delete;
  CTradeRouteGraphic& operator=(const CTradeRouteGraphic&) = delete;

  HRESULT Update(float) override { return S_OK; }
  HRESULT PreRender(IScene* scene) override;
  HRESULT Render(IScene* scene) override;
  HRESULT PostRender(IScene* scene) override;
  HRESULT InvalidateDeviceObjects(IScene*) override { return S_OK; }
  HRESULT RestoreDeviceObjects(IScene* scene) override { return Init(scene); }
  LONG GetPolyCount() override { return m_triangles; }
  virtual HRESULT Init(IScene* scene);
  // points: (map x, map z); the colour's alpha is ignored, the ribbon is
  // always 10 % opaque.
  virtual HRESULT SetParams(const Polyline& points, D3DCOLOR colour);

  // For the tests.
  const std::vector<LITCOLOREDVERTEX>& Vertices() const { return m_vertices; }

 private:
  void Rename();

  IScene* m_scene = nullptr;
  IDirect3DTexture9* m_texture = nullptr;
  std::vector<LITCOLOREDVERTEX> m_vertices;
  LONG m_triangles = 0;
};

// {AE581451-7443-479B-B6B7-8EE452151F21}
inline constexpr IID IID_IEngineTrailGraphic = {
    0xAE581451, 0x7443, 0x479B, {0xB6, 0xB7, 0x8E, 0xE4, 0x52, 0x15, 0x1F, 0x21}};

class IEngineTrailGraphic : public ICoreUnknown {
 public:
  virtual HRESULT AddPoint(const D3DXVECTOR3& position, const D3DXVECTOR3& side, const D3DXVECTOR3& up) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT StartFade() = 0;
  virtual bool IsFading() = 0;

 protected:
  ~IEngineTrailGraphic() = default;
};

class CEngineTrailGraphic : public CSceneNode, public IEngineTrailGraphic {
 public:
  CEngineTrailGraphic();

  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS
  HRESULT Update(float elapsedSeconds) override;
  HRESULT Render(IScene* scene) override;
  LONG GetPolyCount() override { return m_count > 1 ? 8 * m_count - 8 : 0; }
  // Allocates the arrays for the capacity set by SetParams and clears them.
  // A trail of capacity below 2 keeps no points and draws nothing.
  virtual HRESULT Init(IScene* scene);
  virtual HRESULT SetParams(int capacity, float width, const D3DXCOLOR& colour);

  HRESULT AddPoint(const D3DXVECTOR3& position, const D3DXVECTOR3& side, const D3DXVECTOR3& up) override;
  HRESULT Reset() override;
  HRESULT StartFade() override;
  bool IsFading() override { return m_fading; }

  // For the tests.
  int Count() const { return m_count; }
  const std::vector<D3DXVECTOR3>& Positions() const { return m_positions; }
  const std::vector<LITCOLOREDVERTEX>& Vertices() const { return m_vertices; }
  float FadeAlpha() const { return m_fadeAlpha; }

 private:
  int m_capacity = 20;
  int m_count = 0;
  float m_width = 10.0f;
  bool m_dirty = true;
  bool m_fading = false;
  float m_fadeAlpha = 0.25f;
  float m_fadeTime = 0.0f;
  std::vector<D3DXVECTOR3> m_positions;
  std::vector<D3DXVECTOR3> m_sides;
  std::vector<D3DXVECTOR3> m_ups;
  std::vector<LITCOLOREDVERTEX> m_vertices;
  D3DXCOLOR m_colour{1, 1, 1, 1};
  D3DMATERIAL9 m_material{};
};

// A trail with one reference, after SetParams and Init.
CEngineTrailGraphic* CreateEngineTrail(IScene* scene, int capacity, float width, const D3DXCOLOR& colour);
