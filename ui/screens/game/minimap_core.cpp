/*
 * Converts between world units and canvas pixels, keeps scroll, zoom and the range of visible
 * sectors consistent, and adds the grid and the object marks to the layers of the canvas.
 * CreateCanvas comes first, as it stores the sizes the conversions divide by. Zoom changes and
 * scrolling pass through SetScroll, which holds the view inside the galaxy. The marks take canvas
 * pixels that are already converted, while DrawGrid converts its own world lines.
 */
#include "ui/screens/game/minimap_core.h"

#include <algorithm>

#include "platform/safeguards.h"

namespace {

constexpr D3DCOLOR kCoreGridColour = 0xFF208060;
constexpr D3DCOLOR kCoreWhite = 0xFFFFFFFF;
constexpr UINT kCoreCircleSegments = 10;

// Rounds to nearest for values of 0 and above only: 0.4 gives 0 and 0.6 gives 1, but -0.6 also
// gives 0.
LONG CoreRound(float value) { return static_cast<LONG>(value + 0.5f); }

}  // namespace

CMiniMapCore::~CMiniMapCore() = default;

// ---- Coordinates ----------------------------------------------------------
// Each guard below stands where the arithmetic divides: a mini-map shown
// before a galaxy exists has no world to divide by.

LONG CMiniMapCore::WorldToCanvasX(LONG x) const {
  if (!HasGalaxy()) return 0;
  // The zoom is applied after the whole-number division, so results are multiples of it. With a
  // 256 pixel canvas, a world of 15000, zoom 4 and no scroll, x 1000 gives 17 * 4 = 68.
  return ((x - m_scrollX) * m_canvasWidth / m_worldWidth) * m_zoom;
}

LONG CMiniMapCore::WorldToCanvasY(LONG y) const {
  if (!HasGalaxy()) return 0;
  // World y grows upwards and canvas y downwards: y equal to the scroll lands on the bottom edge.
  return m_canvasHeight - ((y - m_scrollY) * m_canvasHeight / m_worldHeight) * m_zoom;
}

LONG CMiniMapCore::CanvasToWorldX(LONG px) const {
  if (!HasGalaxy()) return 0;
  // Undoes WorldToCanvasX only approximately, as each division drops its remainder: with the same
  // sizes, pixel 68 gives 3984 / 4 = 996, not 1000.
  return px * m_worldWidth / m_canvasWidth / m_zoom + m_scrollX;
}

LONG CMiniMapCore::CanvasToWorldY(LONG py) const {
  if (!HasGalaxy()) return 0;
  return (m_canvasHeight - py) * m_worldHeight / m_canvasHeight / m_zoom + m_scrollY;
}

float CMiniMapCore::GetPixelsPerTile() const {
  if (m_sectorsDown <= 0) return 0.0f;
  // A sector counts as 15 tiles: 10 sectors on 256 pixels at zoom 1 make about 1.7 pixels per
  // tile.
  return static_cast<float>(m_canvasHeight * m_zoom) / static_cast<float>(m_sectorsDown * 15);
}

LONG CMiniMapCore::VisibleExtent() const {
  if (!HasGalaxy()) return 0;
  return m_canvasWidth * m_worldWidth / m_canvasWidth / m_zoom;
}

float CMiniMapCore::GetVisibleSectorsAcross() const {
  // The factor is 1/1500: a world of 15000 at zoom 4 shows 3750 units, or 2.5 sectors.
  return static_cast<float>(VisibleExtent()) * 0.00066666666f;
}

bool CMiniMapCore::IsSectorVisible(LONG column, LONG row) const {
  return column >= m_visible[0] && column <= m_visible[1] && row >= m_visible[2] && row <= m_visible[3];
}

// ---- View -------------------------------------------------------------------

void CMiniMapCore::SetScroll(LONG x, LONG y) {
  m_scrollX = std::max<LONG>(0, x);
  m_scrollY = std::max<LONG>(0, y);
  // One extent for both axes: the canvas and the galaxy are square.
  const LONG v = VisibleExtent();
  // With 3750 of 15000 units visible, a scroll of 14000 is pulled back to 11250. At zoom 1 the
  // extent is the whole world, so the scroll ends at 0.
  if (m_scrollX + v > m_worldWidth) m_scrollX = m_worldWidth - v;
  if (m_scrollY + v > m_worldHeight) m_scrollY = m_worldHeight - v;
}

void CMiniMapCore::ScrollBy(LONG dx, LONG dy) { SetScroll(m_scrollX + dx, m_scrollY + dy); }

void CMiniMapCore::ScrollByPixels(LONG px, LONG py) {
  if (!HasGalaxy()) return;
  // Dragging right lowers the scroll, while a positive py raises it because the y axis is flipped.
  // With a 256 pixel canvas, a world of 15000 and zoom 4, 64 pixels give -937 across and 3750 -
  // 2812 = 938 down the canvas.
  ScrollBy(-(px * m_worldWidth / m_canvasWidth / m_zoom),
           m_worldHeight * m_canvasHeight / m_canvasHeight / m_zoom -
               (m_canvasHeight - py) * m_worldHeight / m_canvasHeight / m_zoom);
}

void CMiniMapCore::CenterOn(LONG x, LONG y) {
  const LONG v = VisibleExtent();
  // Near the galaxy's edge SetScroll's limits win and the point is off centre. m_visible is left
  // for UpdateVisibleSectors.
  SetScroll(x - v / 2, y - v / 2);
}

void CMiniMapCore::UpdateVisibleSectors() {
  // Limits the scroll again, because a lower zoom shows more: a scroll of 11250 that fits zoom 4
  // must become 0 at zoom 1.
  SetScroll(m_scrollX, m_scrollY);
  const LONG v = VisibleExtent();
  m_visible[0] = m_scrollX / kSectorUnits;
  // Both ends are inclusive. At the far edge this equals the number of sectors, one past the last
  // index counted from 0, so loops over the range need their own bound.
  m_visible[1] = (m_scrollX + v) / kSectorUnits;
  m_visible[2] = m_scrollY / kSectorUnits;
  m_visible[3] = (m_scrollY + v) / kSectorUnits;
}

bool CMiniMapCore::SetZoom(LONG level) {
  // Level 0 would divide every conversion by zero.
  if (level < 1) return false;
  // No upper limit is applied here; ZoomIn is what checks m_maxZoom.
  m_zoom = level;
  UpdateVisibleSectors();
  const float across = GetVisibleSectorsAcross();
  // 10 sectors with 2.5 visible give 400 percent. Without a galaxy nothing is visible, and the
  // level itself gives the figure.
  m_zoomPercent = across > 0.0f ? static_cast<float>(m_sectorsAcross) / across * 100.0f
                                : 100.0f * static_cast<float>(level);
  return true;
}

void CMiniMapCore::ZoomIn() {
  if (m_zoom + 1 <= m_maxZoom) SetZoom(m_zoom + 1);
}

void CMiniMapCore::ZoomOut() {
  if (m_zoom != 1) SetZoom(m_zoom - 1);
}

void CMiniMapCore::RecomputeZoom() {
  const float across = GetVisibleSectorsAcross();
  if (across <= 0.0f) return;
  m_zoom = std::max<LONG>(1, static_cast<LONG>(static_cast<float>(m_sectorsAcross) / across));
}

// ---- Canvas -----------------------------------------------------------------

bool CMiniMapCore::CreateCanvas(IDirect3DDevice9* device, int width, int height, LONG sectorsAcross,
                                LONG sectorsDown, bool asTexture, bool systemMemoryPool) {
  m_canvas = std::make_unique<LayeredCanvas>();
  m_canvas->name = "Map Canvas";
  m_canvas->SetLayerCount(kLayerCount);
  const HRESULT hr = m_canvas->Create(device, width, height, D3DFMT_A8R8G8B8, asTexture, systemMemoryPool);
  // Sizes are stored even when Create fails, so the conversions work either way and the result
  // reports only the canvas.
  m_canvasWidth = width;
  m_canvasHeight = height;
  m_worldWidth = m_worldHeight = std::max<LONG>(0, sectorsAcross) * kSectorUnits;
  m_sectorsAcross = sectorsAcross;
  m_sectorsDown = sectorsDown;
  // At least 1: 300 sectors on 256 pixels would otherwise give 0.
  m_pixelsPerSector = sectorsAcross > 0 ? std::max<LONG>(1, width / sectorsAcross) : 1;
  return SUCCEEDED(hr);
}

void CMiniMapCore::OnLostDevice() {
  if (m_canvas != nullptr) m_canvas->Release();
}

void CMiniMapCore::OnResetDevice(IDirect3DDevice9* device) {
  if (m_canvas != nullptr) m_canvas->Recreate(device);
}

// ---- Marks ------------------------------------------------------------------

void CMiniMapCore::FillRect(UINT layer, LONG x1, LONG y1, LONG x2, LONG y2, D3DCOLOR colour,
                            TriangleStripBatch** slot) {
  if (m_canvas == nullptr) return;
  // Sorting the corners lets callers pass converted world corners, whose y order the flip
  // reverses.
  m_canvas->AddFilledRectangle(
      layer, static_cast<float>(std::min(x1, x2)), static_cast<float>(std::min(y1, y2)), 0.0f,
      static_cast<float>(std::max(x1, x2)), static_cast<float>(std::max(y1, y2)), 0.0f, colour, slot);
}

void CMiniMapCore::DrawGrid() {
  if (m_canvas == nullptr || m_sectorsAcross < 0 || !HasGalaxy()) return;
  LineListBatch* batch = nullptr;
  const float top = static_cast<float>(WorldToCanvasY(m_worldHeight));
  const float bottom = static_cast<float>(WorldToCanvasY(0));
  const float left = static_cast<float>(WorldToCanvasX(0));
  const float right = static_cast<float>(WorldToCanvasX(m_worldWidth));
  // Inclusive, so 10 sectors draw 11 lines each way. One index serves both axes because the galaxy
  // is square. Zoomed in, lines may lie outside the canvas.
  for (LONG i = 0; i <= m_sectorsAcross; ++i) {
    const LONG o = kSectorUnits * i;
    const float x = static_cast<float>(WorldToCanvasX(o));
    const float y = static_cast<float>(WorldToCanvasY(o));
    m_canvas->AddLine(kLayerGrid, x, bottom, 0.0f, x, top, 0.0f, kCoreGridColour, &batch);
    m_canvas->AddLine(kLayerGrid, left, y, 0.0f, right, y, 0.0f, kCoreGridColour, &batch);
  }
}

void CMiniMapCore::DrawStarMark(LONG x, LONG y, float size, D3DCOLOR colour, D3DCOLOR innerColour,
                                TriangleStripBatch** rectBatch, TriangleFanBatch** discBatch) {
  if (m_canvas == nullptr) return;
  // The small mark is a 2 by 2 square starting at the point, not centred on it.
  if (size < 2.0f) {
    FillRect(kLayerStars, x, y, x + 2, y + 2, colour, rectBatch);
    return;
  }
  const float cx = static_cast<float>(x), cy = static_cast<float>(y);
  m_canvas->AddFilledCircle(kLayerStars, cx, cy, 0.0f, static_cast<float>(CoreRound(0.2f * size)),
                            innerColour, discBatch, kCoreCircleSegments);
  m_canvas->AddFilledCircle(kLayerStars, cx, cy, 0.0f, static_cast<float>(CoreRound(size)), colour, discBatch,
                            kCoreCircleSegments);
}

void CMiniMapCore::DrawPlanetMark(LONG x, LONG y, float size, D3DCOLOR colour, TriangleStripBatch** rectBatch,
                                  TriangleFanBatch** discBatch) {
  if (m_canvas == nullptr) return;
  // The limit is lower than for stars: size 1.5 is still a square there, but here a disc of radius
  // 2.
  if (size <= 1.0f) {
    FillRect(kLayerPlanets, x, y, x + 2, y + 2, colour, rectBatch);
    return;
  }
  m_canvas->AddFilledCircle(kLayerPlanets, static_cast<float>(x), static_cast<float>(y), 0.0f,
                            static_cast<float>(CoreRound(size)), colour, discBatch, kCoreCircleSegments);
}

void CMiniMapCore::DrawAnomalyMark(LONG x, LONG y, D3DCOLOR colour, float size, LONG half,
                                   TriangleStripBatch** batch) {
  // The size only selects the shape; the larger square's side is twice half, so 3 gives 6 pixels.
  if (size > 1.0f)
    FillRect(kLayerAnomalies, x - half, y - half, x + half, y + half, colour, batch);
  else
    FillRect(kLayerAnomalies, x, y, x + 2, y + 2, colour, batch);
}

void CMiniMapCore::DrawResourceMark(LONG x, LONG y, D3DCOLOR colour, float, LONG half,
                                    TriangleStripBatch** batch) {
  FillRect(kLayerResources, x - half, y - half, x + half, y + half, colour, batch);
}

void CMiniMapCore::DrawAsteroidFieldMark(LONG x, LONG y, D3DCOLOR colour, LONG outerRadius, LONG innerRadius,
                                         TriangleStripBatch** rectBatch, LineStripBatch** circleBatch) {
  if (m_canvas == nullptr) return;
  // An inner radius of 0 selects the dot, whatever the outer radius is.
  if (innerRadius == 0) {
    FillRect(kLayerAsteroidFields, x, y, x + 2, y + 2, colour, rectBatch);
    return;
  }
  const float cx = static_cast<float>(x), cy = static_cast<float>(y);
  m_canvas->AddCircle(kLayerAsteroidFields, cx, cy, 0.0f, static_cast<float>(outerRadius), kCoreWhite,
                      circleBatch, kCoreCircleSegments);
  m_canvas->AddCircle(kLayerAsteroidFields, cx, cy, 0.0f, static_cast<float>(innerRadius), colour,
                      circleBatch, kCoreCircleSegments);
}
