/*
 * Covers one map sector with a flat mesh whose vertex alpha is the fog, and outlines the tiles
 * within a player's range. SetGrid fixes the sizes that Init builds the buffers from, and SetTiles
 * says which map tiles the sector covers. UpdateFog then turns the visibility grid into vertex
 * alpha and, with borders on, the range map into line segments. Render draws the tile strips for
 * an explored sector, or a single quad from the four corner vertices for an unexplored one, so
 * UpdateFog and Render must agree on that state.
 */
#include "graphics/fog_graphic.h"

#include <algorithm>
#include <cstdint>

#include "galaxy/range_grid.h"
#include "objects/visibility_grid.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

const D3DXCOLOR kFogColour(0.33f, 0.25f, 0.25f, 1.0f);

// Adding 0.5 rounds to the nearest step before the cast truncates: 0.33 gives 84.65, so 84. The
// clamp keeps 1.0, which comes to 255.5, at 255.
std::uint32_t FogByte(float channel) {
  return static_cast<std::uint32_t>(std::clamp(channel * 255.0f + 0.5f, 0.0f, 255.0f));
}

// Only alpha varies, the colour part is fixed. A density of 0.75 gives 0xBF544040.
D3DCOLOR FogArgb(float alpha) {
  return (FogByte(alpha) << 24) | (FogByte(kFogColour.r) << 16) | (FogByte(kFogColour.g) << 8) |
         FogByte(kFogColour.b);
}

// Nulling the pointer makes repeated release harmless, and a null m_vertices is how UpdateFog and
// Render know there is nothing to use.
template <class T>
void ReleaseAndNull(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

// Index must match the format the buffer was created with. Narrowing to 16 bits loses nothing, as
// Init refuses grids whose indices would not fit.
template <class Index>
HRESULT FillIndices(IDirect3DIndexBuffer9* buffer, const std::vector<std::uint32_t>& values) {
  Index* out = nullptr;
  HRESULT hr = buffer->Lock(0, 0, reinterpret_cast<void**>(&out), 0);
  if (FAILED(hr)) return hr;
  for (std::size_t i = 0; i < values.size(); ++i) out[i] = static_cast<Index>(values[i]);
  return buffer->Unlock();
}

}  // namespace

CFOWGraphic::CFOWGraphic() = default;

CFOWGraphic::~CFOWGraphic() { ReleaseBuffers(); }

HRESULT CFOWGraphic::Update(float /*elapsedSeconds*/) { return S_OK; }

// A fixed figure, the two triangles of the corner quad, even when Render draws the tile strips.
LONG CFOWGraphic::GetPolyCount() { return 2; }

// Sets sizes only, the buffers stay as they are. Init must follow before UpdateFog, which indexes
// the vertices by the new sizes.
void CFOWGraphic::SetGrid(int columns, int rows, int cellSize, int sectorSize) {
  m_columns = columns;
  m_rows = rows;
  m_cellSize = cellSize;
  m_sectorSize = sectorSize;
  // Vertices sit on tile corners, so there is one more than tiles each way: 20 by 20 tiles need 21
  // by 21 = 441 vertices.
  m_vertexColumns = columns + 1;
  m_vertexRows = rows + 1;
  // Eight vertices per tile, for four edges of two ends each. Negative sizes count as none.
  m_border.assign(
      static_cast<std::size_t>(std::max(columns, 0)) * static_cast<std::size_t>(std::max(rows, 0)) * 8,
      LITCOLOREDVERTEX{});
  m_borderSegments = 0;
  CBoundBox box;
  box.Set(D3DXVECTOR3(0.0f, 0.0f, 0.0f),
          D3DXVECTOR3(static_cast<float>(columns * cellSize), 0.0f, static_cast<float>(rows * cellSize)));
  SetBounds(&box);
}

// The last tile is inclusive. These bounds also stand in for negative arguments to UpdateFog, and
// the origin selects the sector's explored bit.
void CFOWGraphic::SetTiles(int originX, int originY, int lastX, int lastY) {
  m_originX = originX;
  m_originY = originY;
  m_lastX = lastX;
  m_lastY = lastY;
}

void CFOWGraphic::SetRangeParams(bool drawBorders, int player, float r, float g, float b, float a,
                                 float range) {
  m_drawBorders = drawBorders;
  m_player = player;
  m_range = range;
  m_borderColour = D3DXCOLOR(r * 0.4f, g * 0.4f, b * 0.4f, a * 0.4f);
  // The border is drawn at 40 percent brightness but opaque, whatever a was passed. The colour
  // goes into the segments when they are built, so a change shows after the next UpdateFog.
  m_borderColour.a = 1.0f;
}

void CFOWGraphic::ReleaseBuffers() {
  ReleaseAndNull(m_vertices);
  ReleaseAndNull(m_stripIndices);
  ReleaseAndNull(m_cornerIndices);
}

HRESULT CFOWGraphic::Init(IScene* scene) {
  if (m_columns < 1 || m_rows < 1) return E_FAIL;
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  if (device == nullptr) return E_FAIL;
  // Init may run again, after SetGrid for example, so earlier buffers are let go first.
  ReleaseBuffers();
  D3DCAPS9 caps{};
  device->GetDeviceCaps(&caps);
  const bool wide = caps.MaxVertexIndex == 0xFFFFFFFFu;
  const D3DFORMAT format = wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16;
  const UINT indexBytes = wide ? 4 : 2;
  const UINT vertexCount = static_cast<UINT>(m_vertexColumns * m_vertexRows);
  // 16-bit indices reach vertices 0 to 65535, so a grid of 255 by 255 tiles, with 256 * 256 =
  // 65536 vertices, is the largest square that passes.
  if (!wide && vertexCount > 0x10000) return E_FAIL;

  // Managed buffers are restored by Direct3D after a device reset, so their contents need not be
  // written again.
  HRESULT hr = device->CreateVertexBuffer(vertexCount * sizeof(LITCOLOREDVERTEX), D3DUSAGE_WRITEONLY,
                                          LITCOLOREDVERTEX::FVF, D3DPOOL_MANAGED, &m_vertices, nullptr);
  if (SUCCEEDED(hr)) {
    hr = device->CreateIndexBuffer(static_cast<UINT>(StripIndexCount()) * indexBytes, D3DUSAGE_WRITEONLY,
                                   format, D3DPOOL_MANAGED, &m_stripIndices, nullptr);
  }
  if (SUCCEEDED(hr)) {
    hr = device->CreateIndexBuffer(4 * indexBytes, D3DUSAGE_WRITEONLY, format, D3DPOOL_MANAGED,
                                   &m_cornerIndices, nullptr);
  }
  LITCOLOREDVERTEX* v = nullptr;
  if (SUCCEEDED(hr)) hr = m_vertices->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
  if (SUCCEEDED(hr)) {
    const D3DCOLOR fog = FogArgb(kFogColour.a);
    for (int y = 0; y < m_vertexRows; ++y) {
      for (int x = 0; x < m_vertexColumns; ++x) {
        LITCOLOREDVERTEX& out = v[y * m_vertexColumns + x];
        out.x = static_cast<float>(m_cellSize * x);
        out.y = 0.0f;
        out.z = static_cast<float>(m_cellSize * y);
        out.color = fog;
      }
    }
    hr = m_vertices->Unlock();
  }
  if (SUCCEEDED(hr)) {
    // Every tile row's strip (2 × vertexColumns indices, down one row and
    // across), the rows joined into one strip by repeating the last index
    // of a row and the first of the next: the two joins add four triangles
    // of no area, and as a row has an even count of indices every row's
    // triangles keep their corner order. One draw covers the sector.
    std::vector<std::uint32_t> strip;
    strip.reserve(static_cast<std::size_t>(StripIndexCount()));
    for (int y = 0; y < m_rows; ++y) {
      const auto base = static_cast<std::uint32_t>(y * m_vertexColumns);
      if (y > 0) {
        strip.push_back(strip.back());
        strip.push_back(base);
      }
      for (int x = 0; x < m_vertexColumns; ++x) {
        strip.push_back(base + static_cast<std::uint32_t>(x));
        strip.push_back(base + static_cast<std::uint32_t>(m_vertexColumns + x));
      }
    }
    const auto bottom = static_cast<std::uint32_t>(m_vertexColumns * m_rows);
    // In strip order these make two triangles over the whole sector. For 2 by 2 tiles they are 0,
    // 6, 2, 8.
    const std::vector<std::uint32_t> corners{0, bottom, static_cast<std::uint32_t>(m_columns),
                                             bottom + static_cast<std::uint32_t>(m_columns)};
    hr = wide ? FillIndices<std::uint32_t>(m_stripIndices, strip)
              : FillIndices<std::uint16_t>(m_stripIndices, strip);
    if (SUCCEEDED(hr)) {
      hr = wide ? FillIndices<std::uint32_t>(m_cornerIndices, corners)
                : FillIndices<std::uint16_t>(m_cornerIndices, corners);
    }
  }
  // A failure at any step drops the buffers already made, so there is never a partly usable set.
  if (FAILED(hr)) ReleaseBuffers();
  m_clear = false;  // every vertex in the fog colour
  return FAILED(hr) ? hr : S_OK;
}

// Must equal the number of indices Init pushes, as it sizes the buffer and the draw call. For 2 by
// 2 tiles the strip is 0 3 1 4 2 5, the join 5 3, then 3 6 4 7 5 8: 2 * 2 * 3 + 2 = 14.
int CFOWGraphic::StripIndexCount() const {
  return m_rows * 2 * m_vertexColumns + std::max(m_rows - 1, 0) * 2;
}

// Gives 1 for a tile never seen, 0.75 for one seen before but not now, and 0 for one in view. The
// all-visible test comes before the bounds test, so with it set even tiles off the map are clear.
// Without a grid the fog is full.
float CFOWGraphic::GetFogDensity(const classVisibilityGrid* grid, int x, int y) {
  if (grid == nullptr) return 1.0f;
  if (grid->IsAllVisible()) return 0.0f;
  if (x < 0 || y < 0 || x >= grid->GetColumns() || y >= grid->GetRows()) return 1.0f;
  const classVisibilityGrid::Cell cell = grid->GetCell(x, y);
  if (cell.seen == 0) return 1.0f;
  return cell.count > 0 ? 0.0f : 0.75f;
}

bool CFOWGraphic::BlockExplored() const {
  if (m_visibility == nullptr || m_sectorSize < 1) return false;
  // Integer division turns the origin tile into a sector index: origin 40 with sectors of 20 tiles
  // gives 2. The size test above also prevents a division by zero.
  return m_visibility->IsBlockBitSet(m_originX / m_sectorSize, m_originY / m_sectorSize);
}

// Refreshes the vertices touched by the tiles x0..x1 and y0..y1, in map coordinates and inclusive.
// A negative argument stands for that side of the sector.
void CFOWGraphic::UpdateFog(int x0, int y0, int x1, int y1) {
  if (m_vertices == nullptr) return;  // a failed Init left nothing to write
  if (x0 < 0) x0 = m_originX;
  if (y0 < 0) y0 = m_originY;
  if (x1 < 0) x1 = m_lastX;
  if (y1 < 0) y1 = m_lastY;
  LITCOLOREDVERTEX* v = nullptr;
  if (FAILED(m_vertices->Lock(0, 0, reinterpret_cast<void**>(&v), 0))) return;
  if (BlockExplored()) {
    for (int y = 0; y <= m_rows; ++y) {
      const int tileY = m_originY + y;
      // The far corner of tile y1 is vertex y1 + 1, so changing tile 5 alone touches vertices 5
      // and 6.
      if (tileY < y0 || tileY > y1 + 1) continue;
      for (int x = 0; x <= m_columns; ++x) {
        const int tileX = m_originX + x;
        if (tileX < x0 || tileX > x1 + 1) continue;
        // A vertex takes the mean of the four tiles that meet there, which blends the fog between
        // tiles. Densities 1, 0.75, 0 and 0 give 0.4375, an alpha byte of 112. Tiles beyond the
        // sector's edge are read too, so neighbouring sectors using the same grid agree along
        // their shared edge.
        const float alpha =
            (GetFogDensity(m_visibility, tileX - 1, tileY) +
             GetFogDensity(m_visibility, tileX - 1, tileY - 1) + GetFogDensity(m_visibility, tileX, tileY) +
             GetFogDensity(m_visibility, tileX, tileY - 1)) /
            4.0f;
        v[y * m_vertexColumns + x].color = FogArgb(alpha);
      }
    }
  } else {
    // Render uses just these four vertices while the sector is unexplored, so the others are left
    // alone.
    const D3DCOLOR full = FogArgb(kFogColour.a);
    v[0].color = full;
    v[m_columns].color = full;
    v[m_vertexColumns * m_rows].color = full;
    v[m_vertexColumns * m_rows + m_columns].color = full;
  }
  // A sector seen everywhere blends nothing onto the map: it is not drawn.
  m_clear = std::all_of(v, v + m_vertexColumns * m_vertexRows,
                        [](const LITCOLOREDVERTEX& vertex) { return (vertex.color >> 24) == 0; });
  m_vertices->Unlock();
  // The border is rebuilt for the whole sector, even when only some tiles were refreshed.
  if (m_drawBorders) BuildRangeBorder();
}

bool CFOWGraphic::InRange(int x, int y) const {
  // Without a range map no tile is in range, so no border is built.
  return m_rangeMap != nullptr && m_rangeMap->IsWithinRange(x, y, m_player, m_range);
}

void CFOWGraphic::AddSegment(int ax, int ay, int bx, int by, D3DCOLOR colour) {
  // The buffer holds four segments per tile, all a tile can give.
  if (static_cast<std::size_t>(m_borderSegments) * 2 + 2 > m_border.size()) return;
  LITCOLOREDVERTEX* out = &m_border[static_cast<std::size_t>(m_borderSegments) * 2];
  out[0].x = static_cast<float>(ax * m_cellSize);
  // Slightly above the fog plane at y = 0.
  out[0].y = 0.1f;
  out[0].z = static_cast<float>(ay * m_cellSize);
  out[0].color = colour;
  out[1].x = static_cast<float>(bx * m_cellSize);
  out[1].y = 0.1f;
  out[1].z = static_cast<float>(by * m_cellSize);
  out[1].color = colour;
  ++m_borderSegments;
}

// An edge becomes a segment where a tile in range meets one out of range. It is added from the
// inner tile alone, so it appears once; a lone tile gives four segments. Neighbours are looked up
// in map coordinates, past the sector's edge as well, so a range that runs on into the next sector
// shows no line at the seam.
void CFOWGraphic::BuildRangeBorder() {
  m_borderSegments = 0;
  const D3DCOLOR colour = m_borderColour;
  for (int x = 0; x < m_columns; ++x) {
    for (int y = 0; y < m_rows; ++y) {
      const int tileX = m_originX + x;
      const int tileY = m_originY + y;
      if (!InRange(tileX, tileY)) continue;
      // Corners A (x, y + 1), B (x + 1, y + 1), C (x, y), D (x + 1, y).
      if (!InRange(tileX, tileY + 1)) AddSegment(x, y + 1, x + 1, y + 1, colour);  // A-B
      if (!InRange(tileX + 1, tileY)) AddSegment(x + 1, y + 1, x + 1, y, colour);  // B-D
      if (!InRange(tileX, tileY - 1)) AddSegment(x + 1, y, x, y, colour);          // D-C
      if (!InRange(tileX - 1, tileY)) AddSegment(x, y, x, y + 1, colour);          // C-A
    }
  }
}

HRESULT CFOWGraphic::PreRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  // Fails before anything is pushed. PostRender makes the same test before popping, which keeps
  // the stacks balanced.
  if (states == nullptr) return E_FAIL;
  states->PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  states->PushRenderState(D3DRS_ZENABLE, FALSE);
  return states->PushMatrix(&m_local);
}

HRESULT CFOWGraphic::PostRender(IScene* scene) {
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (states == nullptr) return E_FAIL;
  states->PopRenderState(D3DRS_ZENABLE);
  states->PopRenderState(D3DRS_ZWRITEENABLE);
  return states->PopMatrix();
}

HRESULT CFOWGraphic::Render(IScene* scene) {
  IDirect3DDevice9* device = scene != nullptr ? scene->GetDevice() : nullptr;
  IRenderStateManager* states = scene != nullptr ? scene->GetRenderStateManager() : nullptr;
  if (device == nullptr || states == nullptr || m_vertices == nullptr) return S_OK;
  device->SetFVF(LITCOLOREDVERTEX::FVF);
  // The fog's colour is its vertices' alone: whatever texture the node drawn
  // before left in stage 0 would tint it (a halo's clear corner hid it).
  device->SetTexture(0, nullptr);
  device->SetStreamSource(0, m_vertices, 0, sizeof(LITCOLOREDVERTEX));
  states->PushRenderState(D3DRS_LIGHTING, FALSE);
  const UINT vertexCount = static_cast<UINT>(m_vertexColumns * m_vertexRows);
  if (BlockExplored()) {
    if (!m_clear) {
      // The tile rows' strips in one draw (the joins' four empty triangles
      // per row boundary draw no pixel).
      device->SetIndices(m_stripIndices);
      device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, vertexCount, 0,
                                   static_cast<UINT>(StripIndexCount() - 2));
    }
  } else {
    device->SetIndices(m_cornerIndices);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, vertexCount, 0, 2);
  }
  // This clears the flag itself, so later UpdateFog calls stop building the border too.
  if (m_rangesDisabled) m_drawBorders = false;
  if (m_drawBorders && m_borderSegments > 0) {
    // DrawPrimitiveUP leaves stream 0 unset, so the border has to come after the indexed fog draw.
    device->DrawPrimitiveUP(D3DPT_LINELIST, static_cast<UINT>(m_borderSegments), m_border.data(),
                            sizeof(LITCOLOREDVERTEX));
  }
  states->PopRenderState(D3DRS_LIGHTING);
  return S_OK;
}
