/*
 * Builds and draws two flat shapes close to the map plane: a strip along a border and a turning
 * disc with a ring. For each, SetParams turns its input into vertices, bounds and a node name;
 * then PreRender pushes render states, Render draws straight from the vertex vectors and
 * PostRender pops the states. PostRender belongs after a PreRender that returned S_OK, with
 * m_local unchanged in between, because both test it to decide about the matrix. The band's
 * SetParams resets its colours, so ApplyFogOfWar has to follow it.
 */
#include "graphics/zoc_graphic.h"

#include <cmath>
#include <cstdio>

#include "core/random_range.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_topics.h"
#include "graphics/lit_node.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

constexpr float kStep = 0.10471976f;  // 6 degrees

LITCOLOREDVERTEX Vertex(float x, float y, float z, D3DCOLOR colour) {
  LITCOLOREDVERTEX v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.color = colour;
  return v;
}

bool IsIdentity(const D3DXMATRIX& m) {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  return m == identity;
}

// Both nodes carry the name of their box.
void NameAfterBox(CSceneNode& node) {
  // The box is read back from the node, so SetBounds has to come first.
  CBoundBox box;
  node.GetBounds(&box);
  char name[128];
  std::snprintf(name, sizeof name, "ZOC %0.2f,%0.2f -> %0.2f,%0.2f", box.Lo().x, box.Lo().z, box.Hi().x,
                box.Hi().z);
  node.SetName(name);
}

}  // namespace

HRESULT CZOCGraphic::Init(IScene* scene) {
  m_scene = scene;
  return S_OK;
}

// The vertices live in ordinary memory, so a restored device needs nothing rebuilt.
HRESULT CZOCGraphic::RestoreDeviceObjects(IScene* scene) { return Init(scene); }

HRESULT CZOCGraphic::SetParams(const Polyline& border, D3DCOLOR colour, bool fogEnabled) {
  m_fogEnabled = fogEnabled;
  const D3DXCOLOR edge(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                       static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                       static_cast<float>(colour & 0xFF) / 255.0f, 0.5f);
  const D3DCOLOR edgeColour = edge;
  // Alpha 0x80 equals the 0.5 given to edge, so a border vertex that fog hides and later shows
  // again returns to the colour it was built with.
  m_bandColour = (colour & 0x00FFFFFF) | 0x80000000u;

  Polyline outer = border;
  // The sign of the offset means inward only for a known winding, so orienting comes first.
  // Smoothing precedes the offset so that both lines follow the same curve.
  OrientPolygon(outer);
  SmoothClosedPolyline(outer);
  Polyline inner;
  OffsetClosedPolyline(outer, inner, -40.0f);
  // Repeating the first point closes the strip. Both lines grow together because the loop below
  // reads inner[i] for each outer point and needs them equally long.
  if (!outer.empty() && !(outer.front() == outer.back())) {
    inner.push_back(inner.front());
    outer.push_back(outer.front());
  }
  m_vertices.clear();
  m_vertices.reserve(outer.size() * 2);
  CBoundBox box;
  // Outer and inner points alternate, so even indices are border vertices, a rule ApplyFogOfWar
  // relies on. A strip of n vertices holds n - 2 triangles: 100 points give 200 vertices and 198
  // triangles.
  for (std::size_t i = 0; i < outer.size(); ++i) {
    m_vertices.push_back(Vertex(outer[i].x, 0.1f, outer[i].y, edgeColour));
    m_vertices.push_back(Vertex(inner[i].x, 0.1f, inner[i].y, 0));
    box.Union(D3DXVECTOR3(outer[i].x, 0.0f, outer[i].y));
  }
  SetBounds(&box);
  const auto points = static_cast<LONG>(outer.size());
  m_triangles = points > 0 ? 2 * points - 2 : 0;
  NameAfterBox(*this);
  return S_OK;
}

void CZOCGraphic::ApplyFogOfWar(const classVisibilityGrid& grid) {
  if (!m_fogEnabled) return;
  for (std::size_t i = 0; i < m_vertices.size(); ++i) {
    LITCOLOREDVERTEX& v = m_vertices[i];
    // The inner line can reach past the map's edge: floor keeps such points
    // off the grid (not seen) rather than folding them onto tile 0.
    const auto col = static_cast<LONG>(std::floor(v.x * 0.01f));
    const auto row = static_cast<LONG>(std::floor(v.z * 0.01f));
    // A tile is 100 units wide, so x = 250 falls in column 2. Inner vertices, at odd indices, keep
    // colour 0 even when seen, which preserves the fade.
    if (!grid.IsSeen(col, row)) {
      v.color = 0;
    } else if (i % 2 == 0) {
      v.color = m_bandColour;
    }
  }
}

HRESULT CZOCGraphic::PreRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (m_vertices.empty() || states == nullptr) return E_FAIL;
  states->PushRenderState(D3DRS_LIGHTING, FALSE);
  states->PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  states->PushRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // These factors use the source colour, not its alpha: black adds nothing and leaves the
  // background whole. That is why colour 0 makes a vertex vanish.
  states->PushRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
  states->PushRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
  if (!IsIdentity(m_local)) states->PushMatrix(&m_local);
  return S_OK;
}

HRESULT CZOCGraphic::Render(IScene* scene) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  if (device == nullptr || m_triangles <= 0) return S_OK;
  return DrawColouredStrip(device, nullptr, m_vertices.data(), static_cast<UINT>(m_triangles));
}

HRESULT CZOCGraphic::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PopRenderState(D3DRS_ZWRITEENABLE);
  states->PopRenderState(D3DRS_ALPHABLENDENABLE);
  states->PopRenderState(D3DRS_SRCBLEND);
  states->PopRenderState(D3DRS_DESTBLEND);
  states->PopRenderState(D3DRS_LIGHTING);
  if (!IsIdentity(m_local)) states->PopMatrix();
  return S_OK;
}

HRESULT CZOCHighlightGraphic::Init(IScene* scene) {
  m_scene = scene;
  m_time = RandomFloatInRange(0.0f, 10.0f);
  return S_OK;
}

HRESULT CZOCHighlightGraphic::Update(float elapsedSeconds) {
  m_time += elapsedSeconds;
  return S_OK;
}

LONG CZOCHighlightGraphic::GetPolyCount() { return m_disc.empty() ? 0 : kDiscTriangles + kRingLines; }

// The extra half tile carries the radius from the middle of the base's tile to the far edge of the
// last tile in range: range 3 gives 350 units. A null ship gets the default.
float CZOCHighlightGraphic::HighlightRadius(const classStarShip* ship) {
  if (ship != nullptr && ship->IsStarbase() && ship->GetStarbase() != nullptr) {
    const auto tiles = static_cast<LONG>(ship->GetStarbase()->GetRange());
    return (static_cast<float>(tiles) + 0.5f) * 100.0f;
  }
  return 850.0f;
}

HRESULT CZOCHighlightGraphic::SetParams(const classStarShip* ship, bool selected) {
  D3DCOLOR race = 0xFFFFFFFF;
  if (ship != nullptr && g_pGalaxy != nullptr) {
    const LONG owner = ship->GetOwner();
    if (owner >= 0) {
      if (const classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(owner)))
        race = civ->Banner().m_RaceColor;
    }
  }
  SetDisc(HighlightRadius(ship), race, selected);
  return S_OK;
}

void CZOCHighlightGraphic::SetDisc(float radius, D3DCOLOR raceColour, bool selected) {
  CBoundBox box;
  box.Set(D3DXVECTOR3(-radius, -radius, -radius), D3DXVECTOR3(radius, radius, radius));
  SetBounds(&box);
  const D3DCOLOR centre = selected ? D3DXCOLOR(1, 1, 1, 0.05f) : D3DXCOLOR(1, 1, 1, 0.25f);
  const D3DCOLOR rim = selected ? D3DXCOLOR(1, 1, 1, 0.05f) : D3DXCOLOR(1, 1, 1, 0.18f);
  // The race colour goes only into the material's ambient term, while the vertices stay white. It
  // therefore tints the disc through lighting, not through the vertex colours.
  m_material = D3DMATERIAL9{};
  m_material.Ambient = D3DXCOLOR(raceColour);

  // The fan has a centre, 59 rim points and a closing vertex that repeats the first rim point: 61
  // vertices, hence 59 triangles.
  m_disc.assign(1, Vertex(0.0f, 0.0f, 0.0f, centre));
  for (int i = 0; i < kDiscVertices - 2; ++i) {
    const float a = static_cast<float>(i) * kStep;
    m_disc.push_back(Vertex(radius * std::cos(a), 0.1f, radius * std::sin(a), rim));
  }
  m_disc.push_back(Vertex(radius, 0.1f, 0.0f, rim));
  m_ring.clear();
  // A line list takes vertices in pairs, so 0 to 6 degrees is a dash and 6 to 12 a gap; 30 dashes
  // go once round. The height of 0.2 keeps them above the rim at 0.1.
  for (int i = 0; i < kRingVertices; ++i) {
    const float a = static_cast<float>(i) * kStep;
    m_ring.push_back(Vertex(radius * std::cos(a), 0.2f, radius * std::sin(a), 0xFFFFFFFF));
  }
  NameAfterBox(*this);
}

HRESULT CZOCHighlightGraphic::PreRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (m_disc.empty() || states == nullptr) return E_FAIL;
  // Only the blend factors are set here; lighting, depth writing and the blend switch stay as they
  // stand.
  states->PushRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
  states->PushRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
  if (!IsIdentity(m_local)) states->PushMatrix(&m_local);
  return S_OK;
}

HRESULT CZOCHighlightGraphic::Render(IScene* scene) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  // SetDisc fills disc and ring together, so this test covers both.
  if (device == nullptr || m_disc.empty()) return S_OK;
  IRenderStateManager* states = scene->GetRenderStateManager();
  if (states != nullptr) {
    D3DXMATRIX spin;  // one turn per 100 seconds
    D3DXMatrixRotationY(&spin, m_time * 0.01f * 2.0f * D3DX_PI);
    states->PushMatrix(&spin);
  }
  device->SetMaterial(&m_material);
  device->SetVertexShader(nullptr);
  device->SetTexture(0, nullptr);
  device->SetFVF(LITCOLOREDVERTEX::FVF);
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, kDiscTriangles, m_disc.data(), sizeof(LITCOLOREDVERTEX));
  device->DrawPrimitiveUP(D3DPT_LINELIST, kRingLines, m_ring.data(), sizeof(LITCOLOREDVERTEX));
  if (states != nullptr) states->PopMatrix();
  return S_OK;
}

HRESULT CZOCHighlightGraphic::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PopRenderState(D3DRS_SRCBLEND);
  states->PopRenderState(D3DRS_DESTBLEND);
  if (!IsIdentity(m_local)) states->PopMatrix();
  return S_OK;
}
