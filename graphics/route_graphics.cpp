/*
 * Turns map paths into flat ribbons, and an engine's recent positions into a tapering four-sided
 * one, as vertices in system memory that are handed to the device at each draw. SetPath and the
 * trade route's SetParams smooth the line, offset it to both sides and store the two edges
 * alternately, so n points give 2n vertices and 2n - 2 strip triangles. Afterwards the planned
 * route only has its vertex alphas rewritten, the trade route stays as built, and the trail
 * rebuilds its vertices after a new point or during a fade. States pushed in PreRender are popped
 * in PostRender; the trail pushes and pops its own within Render.
 */
#include "graphics/route_graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "galaxy/sector_mapper.h"
#include "graphics/lit_node.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

LITCOLOREDVERTEX RouteVertex(float x, float y, float z, D3DCOLOR colour) {
  LITCOLOREDVERTEX v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.color = colour;
  return v;
}

// Takes red, green and blue from the packed ARGB value; its alpha byte is ignored in favour of the
// alpha argument.
D3DXCOLOR ColourOf(D3DCOLOR colour, float alpha) {
  return D3DXCOLOR(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                   static_cast<float>((colour >> 8) & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f,
                   alpha);
}

// Adding 0.5 before the cast rounds to the nearest byte: 0.6 gives 153 and 0.1 gives 26. The clamp
// comes before the cast because converting a negative float to DWORD is undefined.
DWORD AlphaByte(float fraction) {
  const float value = fraction * 255.0f + 0.5f;
  return static_cast<DWORD>(std::clamp(value, 0.0f, 255.0f));
}

// Replaces the top byte and keeps the RGB bits, so alpha must already lie in 0 to 255.
void SetAlpha(LITCOLOREDVERTEX& v, DWORD alpha) { v.color = (v.color & 0x00FFFFFF) | (alpha << 24); }

// The route's copy, simplified to within 2 units and its corners rounded.
Polyline SmoothedRoute(const Polyline& points) {
  Polyline line = points;
  SimplifyOpenPolyline(line, 2.0f);
  SmoothOpenPolyline(line);
  return line;
}

}  // namespace

HRESULT BuildRoutePoints(Polyline& points, LONG fromX, LONG fromY, LONG toX, LONG toY) {
  if (g_pSectorMapper == nullptr) return E_FAIL;
  std::vector<CSectorMapper::TileKey> path;
  const HRESULT hr = g_pSectorMapper->BuildPath(fromX, fromY, toX, toY, path);
  if (FAILED(hr)) return hr;
  // The mapper walks back from the target; the route runs from the start.
  points.clear();
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    // The half tile moves the point from the tile's corner to its centre: tile (3, 4) becomes
    // (350, 450).
    points.push_back(PolyPoint{(static_cast<float>(it->first) + 0.5f) * 100.0f,
                               (static_cast<float>(it->second) + 0.5f) * 100.0f});
  }
  return hr;
}

HRESULT BuildTradeRoutePath(Polyline& points, LONG fromX, LONG fromY, LONG toX, LONG toY) {
  return BuildRoutePoints(points, fromX, fromY, toX, toY);
}

// ---- Route

CAutoPilotGraphic::CAutoPilotGraphic() { SetTransparent(true); }

// There is no device resource to create, since Render draws straight from m_vertices; restoring a
// lost device therefore needs no rebuilding.
HRESULT CAutoPilotGraphic::Init(IScene* scene) {
  m_scene = scene;
  return S_OK;
}

// Rebuilds the whole ribbon, then lets Update set the first alphas so that the route is right
// before any time has passed. m_time is not reset, so an animation carries on from its current
// phase when the path changes.
HRESULT CAutoPilotGraphic::SetPath(const Polyline& points, D3DCOLOR colour, float width, float density, int mode) {
  m_mode = mode;
  m_width = width;
  // Counted before smoothing and resampling: the animation periods depend on the length of the
  // path given, not on the density.
  m_sourcePointCount = static_cast<int>(points.size());
  // The caller's alpha goes into the material and the new vertices, but modes 0 to 3 then
  // overwrite it in the vertices.
  const D3DXCOLOR routeColour = ColourOf(colour, static_cast<float>((colour >> 24) & 0xFF) / 255.0f);

  const Polyline line = SmoothedRoute(points);
  // A density of 0 or less would make the step infinite or negative: it
  // counts as one point per tile.
  const float step = 100.0f / (density > 0.0f ? density : 1.0f);
  Polyline resampled;
  if (!line.empty()) resampled.push_back(line.front());
  for (std::size_t i = 1; i < line.size(); ++i) {
    const PolyPoint& a = line[i - 1];
    const PolyPoint& b = line[i];
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d <= step) {
      resampled.push_back(b);
      continue;
    }
    // Rounding down keeps the spacing at or above step. With a step of 100 and a segment of 250, n
    // is 2 and the points lie 125 apart.
    const int n = static_cast<int>(d / step);
    for (int k = 1; k <= n; ++k) {
      // The last point is copied from b rather than interpolated, so corners and the destination
      // are met exactly, without rounding error.
      if (k == n) {
        resampled.push_back(b);
      } else {
        const float t = static_cast<float>(k) / static_cast<float>(n);
        resampled.push_back(PolyPoint{a.x + dx * t, a.y + dy * t});
      }
    }
  }
  Polyline edgeOne;
  Polyline edgeTwo;
  OffsetOpenPolyline(resampled, edgeOne, width * 0.5f);
  OffsetOpenPolyline(resampled, edgeTwo, -width * 0.5f);
  m_pointCount = static_cast<int>(resampled.size());

  m_material = D3DMATERIAL9{};
  m_material.Ambient = routeColour;
  const D3DCOLOR vertexColour = routeColour;
  m_vertices.clear();
  m_vertices.reserve(resampled.size() * 2);
  CBoundBox box;
  // Both edges are indexed by the resampled count, which relies on OffsetOpenPolyline giving one
  // output point for each input point.
  for (int i = 0; i < m_pointCount; ++i) {
    m_vertices.push_back(RouteVertex(edgeOne[i].x, 0.1f, edgeOne[i].y, vertexColour));
    m_vertices.push_back(RouteVertex(edgeTwo[i].x, 0.1f, edgeTwo[i].y, vertexColour));
    box.Union(D3DXVECTOR3(edgeOne[i].x, 0.1f, edgeOne[i].y));
  }
  SetBounds(&box);
  // Five points make ten vertices and eight triangles. The test keeps an empty path from giving
  // -2.
  m_primitives = m_pointCount > 0 ? 2 * m_pointCount - 2 : 0;
  char name[64];
  std::snprintf(name, sizeof name, "AutoPilot%d", static_cast<int>(m_primitives));
  SetName(name);
  // AnimateAlpha has no case for mode 3, so the faint alpha, 26 of 255 or about a tenth, is
  // written once here and stays.
  if (m_mode == 3) {
    for (LITCOLOREDVERTEX& v : m_vertices) SetAlpha(v, 26);
  }
  return Update(0.0f);
}

HRESULT CAutoPilotGraphic::AnimateAlpha(float elapsedSeconds) {
  m_time += elapsedSeconds;
  const auto pairs = static_cast<int>(m_vertices.size() / 2);
  // Takes off whole periods, so a long frame that spans several of them still leaves the time
  // within one.
  auto wrap = [this](float period) {
    if (m_time >= period) m_time -= std::floor(m_time / period) * period;
  };
  switch (m_mode) {
    case 0:
      for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        // The integer division i / 2 gives both vertices of a pair the same phase, so the ribbon
        // is evenly lit across its width. The crest moves four pairs a second towards the
        // destination, and alpha swings between 0 and 0.2.
        const float wave = (std::sin(m_time * 4.0f - static_cast<float>(i / 2)) + 1.0f) * 0.1f;
        SetAlpha(m_vertices[i], AlphaByte(wave));
      }
      break;
    case 1: {
      // A quarter of a second per source point: eight points give a period of 2 seconds. With 20
      // resampled pairs, a time of 1 second lights pair 10.
      const float period = static_cast<float>(m_sourcePointCount) * 0.25f;
      // A path without points has a period of zero, which must not reach the divisions below.
      if (period < 0.00001f) break;
      wrap(period);
      const int k = static_cast<int>(m_time / period * static_cast<float>(m_pointCount));
      for (int p = 0; p < pairs; ++p) {
        const DWORD alpha = AlphaByte(p == k ? 0.6f : 0.1f);
        SetAlpha(m_vertices[2 * p], alpha);
        SetAlpha(m_vertices[2 * p + 1], alpha);
      }
      break;
    }
    case 2: {
      const float period = static_cast<float>(m_sourcePointCount) * 3.0f;
      if (period < 0.00001f) break;
      wrap(period);
      // The modulo repeats the pattern every ten pairs, so a long route shows several bands moving
      // together.
      const int k = static_cast<int>(m_time / period * static_cast<float>(m_pointCount)) % 10;
      for (int p = 0; p < pairs; ++p) {
        // Two neighbouring pairs are lit in each ten. The second modulo closes the cycle: when k
        // is 9, pairs 9 and 0 are lit.
        const bool lit = p % 10 == k || p % 10 == (k + 1) % 10;
        const DWORD alpha = AlphaByte(lit ? 0.2f : 0.1f);
        SetAlpha(m_vertices[2 * p], alpha);
        SetAlpha(m_vertices[2 * p + 1], alpha);
      }
      break;
    }
    default:
      break;
  }
  return S_OK;
}

// Returns before the first push when there is no state manager, so a failure leaves nothing to
// undo. Each push here has its pop in PostRender; a state added to one must be added to the other.
HRESULT CAutoPilotGraphic::PreRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  states->PushRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  states->PushRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
  states->PushRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
  states->PushRenderState(D3DRS_LIGHTING, FALSE);
  states->PushMatrix(&m_local);
  return S_OK;
}

HRESULT CAutoPilotGraphic::Render(IScene* scene) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  if (device == nullptr) return E_FAIL;
  device->SetVertexShader(nullptr);
  device->SetTexture(0, nullptr);
  if (m_primitives <= 0) return S_OK;
  device->SetMaterial(&m_material);
  device->SetFVF(LITCOLOREDVERTEX::FVF);
  return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<UINT>(m_primitives), m_vertices.data(),
                                 sizeof(LITCOLOREDVERTEX));
}

HRESULT CAutoPilotGraphic::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PopMatrix();
  states->PopRenderState(D3DRS_LIGHTING);
  states->PopRenderState(D3DRS_DESTBLEND);
  states->PopRenderState(D3DRS_SRCBLEND);
  states->PopRenderState(D3DRS_ALPHABLENDENABLE);
  states->PopRenderState(D3DRS_ZWRITEENABLE);
  return S_OK;
}

// ---- Trade route

CTradeRouteGraphic::CTradeRouteGraphic() { Rename(); }

CTradeRouteGraphic::~CTradeRouteGraphic() {
  if (m_texture != nullptr) m_texture->Release();
}

// The name carries the triangle count, so it has to be set again whenever m_triangles changes.
void CTradeRouteGraphic::Rename() {
  char name[64];
  std::snprintf(name, sizeof name, "TradeRoute %d", static_cast<int>(m_triangles));
  SetName(name);
}

// Also runs on device restore, so the texture held from an earlier call is released first;
// otherwise its reference would leak. A missing scene or resource manager leaves m_texture null
// and still succeeds.
HRESULT CTradeRouteGraphic::Init(IScene* scene) {
  if (m_texture != nullptr) m_texture->Release();
  m_texture = nullptr;
  m_scene = scene;
  IResManager* resources = scene != nullptr ? scene->GetResourceManager() : nullptr;
  if (resources != nullptr)
    m_texture = resources->GetTexture(scene->GetDevice(), "./gfx/models/", "traderoute.png", ".dds", true);
  return S_OK;
}

HRESULT CTradeRouteGraphic::SetParams(const Polyline& points, D3DCOLOR colour) {
  const D3DCOLOR vertexColour = ColourOf(colour, 0.1f);
  const Polyline line = SmoothedRoute(points);
  Polyline plus;
  Polyline minus;
  // Five units to each side make a ribbon 10 units wide, whatever the path.
  OffsetOpenPolyline(line, plus, 5.0f);
  OffsetOpenPolyline(line, minus, -5.0f);
  m_vertices.clear();
  m_vertices.reserve(line.size() * 2);
  CBoundBox box;
  for (std::size_t i = 0; i < line.size(); ++i) {
    m_vertices.push_back(RouteVertex(plus[i].x, 0.0f, plus[i].y, vertexColour));
    m_vertices.push_back(RouteVertex(minus[i].x, 0.0f, minus[i].y, vertexColour));
    box.Union(D3DXVECTOR3(plus[i].x, 0.0f, plus[i].y));
  }
  SetBounds(&box);
  m_triangles = line.empty() ? 0 : 2 * static_cast<LONG>(line.size()) - 2;
  Rename();
  return S_OK;
}

HRESULT CTradeRouteGraphic::PreRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  // PostRender pops without looking at m_vertices, so it belongs only after a PreRender that
  // succeeded.
  if (m_vertices.empty() || states == nullptr) return E_FAIL;
  states->PushRenderState(D3DRS_LIGHTING, FALSE);
  states->PushMatrix(nullptr);
  states->PushMatrix(&m_local);
  return S_OK;
}

HRESULT CTradeRouteGraphic::Render(IScene* scene) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  if (device == nullptr || m_triangles <= 0) return S_OK;
  return DrawColouredStrip(device, m_texture, m_vertices.data(), static_cast<UINT>(m_triangles));
}

HRESULT CTradeRouteGraphic::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  // Two pops match the two matrices pushed in PreRender.
  states->PopMatrix();
  states->PopMatrix();
  states->PopRenderState(D3DRS_LIGHTING);
  return S_OK;
}

// ---- Engine trail

CEngineTrailGraphic::CEngineTrailGraphic() { SetTransparent(true); }

bool CEngineTrailGraphic::QueryInterface(REFIID iid, void** out) {
  if (out != nullptr && IsEqualInterfaceId(iid, IID_IEngineTrailGraphic)) {
    *out = static_cast<IEngineTrailGraphic*>(this);
    AddRef();
    return true;
  }
  return CSceneNode::QueryInterface(iid, out);
}

// Only stores the values. The array sizes and the material change at the next Init, which also
// drops the points collected so far.
HRESULT CEngineTrailGraphic::SetParams(int capacity, float width, const D3DXCOLOR& colour) {
  m_capacity = capacity;
  m_width = width;
  m_colour = colour;
  return S_OK;
}

HRESULT CEngineTrailGraphic::Init(IScene*) {
  m_material = D3DMATERIAL9{};
  m_material.Ambient = m_colour;
  m_positions.clear();
  m_sides.clear();
  m_ups.clear();
  m_vertices.clear();
  // Below two points there is no ribbon to draw: such a trail keeps no
  // arrays and AddPoint stores nothing.
  if (m_capacity > 1) {
    const auto capacity = static_cast<std::size_t>(m_capacity);
    m_positions.assign(capacity, D3DXVECTOR3(0, 0, 0));
    m_sides.assign(capacity, D3DXVECTOR3(0, 0, 0));
    m_ups.assign(capacity, D3DXVECTOR3(0, 0, 0));
    // Eight vertices per point: four faces, each a strip with two vertices per point.
    m_vertices.assign(capacity * 8, RouteVertex(0, 0, 0, 0));
  }
  m_count = 0;
  return S_OK;
}

HRESULT CEngineTrailGraphic::AddPoint(const D3DXVECTOR3& position, const D3DXVECTOR3& side, const D3DXVECTOR3& up) {
  if (m_positions.empty()) return S_OK;
  if (m_count < static_cast<int>(m_positions.size())) {
    m_positions[m_count] = position;
    m_sides[m_count] = side;
    m_ups[m_count] = up;
    ++m_count;
  } else {
    // When full, rotating by one brings the oldest entry to the back, where it is overwritten.
    // Index 0 thus stays the oldest point and the last index the newest, the order on which
    // Update's taper depends.
    std::rotate(m_positions.begin(), m_positions.begin() + 1, m_positions.end());
    std::rotate(m_sides.begin(), m_sides.begin() + 1, m_sides.end());
    std::rotate(m_ups.begin(), m_ups.begin() + 1, m_ups.end());
    m_positions.back() = position;
    m_sides.back() = side;
    m_ups.back() = D3DXVECTOR3(-side.y, side.x, side.z);  // a quarter turn about z
  }
  m_dirty = true;
  return S_OK;
}

// Empties the trail but keeps the arrays at their size, so AddPoint works again without another
// Init.
HRESULT CEngineTrailGraphic::Reset() {
  m_count = 0;
  std::fill(m_positions.begin(), m_positions.end(), D3DXVECTOR3(0, 0, 0));
  std::fill(m_sides.begin(), m_sides.end(), D3DXVECTOR3(0, 0, 0));
  std::fill(m_ups.begin(), m_ups.end(), D3DXVECTOR3(0, 0, 0));
  std::fill(m_vertices.begin(), m_vertices.end(), RouteVertex(0, 0, 0, 0));
  if (m_fading) {
    m_fading = false;
    m_fadeAlpha = 0.25f;
    // A finished fade hides the node, and Update does nothing while hidden, so the trail must be
    // shown again here.
    SetHidden(false);
  }
  return S_OK;
}

HRESULT CEngineTrailGraphic::StartFade() {
  m_fading = true;
  m_fadeAlpha = 0.25f;
  // Reset leaves the fade clock as it was, so a second fade would start part way through without
  // this.
  m_fadeTime = 0.0f;
  return S_OK;
}

HRESULT CEngineTrailGraphic::Update(float elapsedSeconds) {
  if (IsHidden() || (!m_dirty && !m_fading)) return S_OK;
  CBoundBox box;
  if (m_count > 2) {
    D3DXCOLOR c(m_colour.r * 0.75f, m_colour.g * 0.75f, m_colour.b * 0.75f, 0.0f);
    float alphaStep = 0.25f / static_cast<float>(m_count);
    if (m_fading) {
      m_fadeTime += elapsedSeconds;
      m_fadeAlpha = (2.0f - m_fadeTime) * 0.25f;
      alphaStep = m_fadeAlpha / static_cast<float>(m_count);
      // The value drops below zero once the fade clock passes 2 seconds. The node is then hidden
      // until Reset shows it.
      if (m_fadeAlpha < 0.0f) SetHidden(true);
    }
    std::fill(m_vertices.begin(), m_vertices.end(), RouteVertex(0, 0, 0, 0));
    // The stride between faces comes from the capacity, not from m_count, and Render must use the
    // same one. With a capacity of 20 it is 40, so face 2, point 3, second vertex is at 80 + 6 + 1
    // = 87.
    const std::size_t ribbon = m_positions.size() * 2;
    for (int i = 0; i < m_count; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(m_count);
      // The half width grows from zero at the oldest point. With five points and a width of 10 the
      // newest has t = 0.8 and h = 4, so the full half width of 5 is never quite reached.
      const float h = t * m_width * 0.5f;
      const D3DXVECTOR3& p = m_positions[i];
      const D3DXVECTOR3 s = m_sides[i] * h;
      const D3DXVECTOR3 u = m_ups[i] * h;
      const D3DCOLOR colour = c;
      // The cross-section is a diamond with corners at -s, +u, +s and -u. Each row is one face,
      // and neighbouring faces repeat their shared corner because each is drawn as a separate
      // strip.
      const D3DXVECTOR3 pairs[4][2] = {{p - s, p + u}, {p + u, p + s}, {p + s, p - u}, {p - u, p - s}};
      for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t e = 0; e < 2; ++e) {
          const D3DXVECTOR3& q = pairs[r][e];
          m_vertices[r * ribbon + 2 * static_cast<std::size_t>(i) + e] = RouteVertex(q.x, q.y, q.z, colour);
        }
      }
      // Alpha rises with age reversed: without a fade, five points get 0, 0.05, 0.10, 0.15 and
      // 0.20 from oldest to newest.
      c.a += alphaStep;
      box.Union(p);
    }
  }
  SetBounds(&box);
  UpdateBounds();
  m_dirty = false;
  return S_OK;
}

HRESULT CEngineTrailGraphic::Render(IScene* scene) {
  if (m_count <= 1) return S_OK;
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (device == nullptr || states == nullptr) return E_FAIL;
  states->PushRenderState(D3DRS_ZWRITEENABLE, TRUE);
  states->PushRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  device->SetVertexShader(nullptr);
  device->SetTexture(0, nullptr);
  device->SetMaterial(&m_material);
  device->SetFVF(LITCOLOREDVERTEX::FVF);
  const std::size_t ribbon = m_positions.size() * 2;
  // This is the count for one face. Five points give 8 triangles a face and 32 in all, which
  // agrees with GetPolyCount.
  const auto triangles = static_cast<UINT>(2 * m_count - 2);
  for (std::size_t r = 0; r < 4; ++r) {
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, triangles, m_vertices.data() + r * ribbon,
                            sizeof(LITCOLOREDVERTEX));
  }
  states->PopRenderState(D3DRS_CULLMODE);
  states->PopRenderState(D3DRS_ZWRITEENABLE);
  return S_OK;
}

// SetParams must come before Init, which sizes the arrays and fills the material from its values.
// The caller owns the reference taken here and has to release it.
CEngineTrailGraphic* CreateEngineTrail(IScene* scene, int capacity, float width, const D3DXCOLOR& colour) {
  auto* trail = new CEngineTrailGraphic();
  trail->AddRef();
  trail->SetParams(capacity, width, colour);
  trail->Init(scene);
  return trail;
}
