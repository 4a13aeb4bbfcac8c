// The mini-map's layers: each walks one kind of object of the galaxy and
// paints it into its own canvas layer. They only read the model (its stored
// values and const queries), so a repaint never changes game state.
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/game_types.h"
#include "data/planet_improvement.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_trade_routes.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/range_grid.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "ui/screens/game/minimap.h"
#include "platform/safeguards.h"

namespace {

// Colours are packed as alpha, red, green, blue from the top byte down, so a leading FF is opaque.
// kLayerRange has alpha 0x33, 51 of 255 or 20 %, which makes it a tint rather than a solid fill.
constexpr D3DCOLOR kLayerWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kLayerStarInner = 0xFF7D7D7D;
constexpr D3DCOLOR kLayerAnomaly = 0xFF6D6D6D;
constexpr D3DCOLOR kLayerField = 0xFF929292;
constexpr D3DCOLOR kLayerFog = 0xFF404055;
constexpr D3DCOLOR kLayerLeague = 0xFFBD6B00;
constexpr D3DCOLOR kLayerRange = 0x33CCCCCC;
// Owners 0 to 12 can have a zone. PaintOwnership sizes its array of tile lists with this, so its
// owner check and its array must keep using the same constant.
constexpr LONG kLayerMajorSlots = 13;
constexpr LONG kLayerMaxPopulationPlanets = 5000;

// Cuts towards zero, 149.9 to 149, so positions enter the integer conversions as whole world
// units.
LONG LayerTrunc(float value) { return static_cast<LONG>(value); }
// Rounds halves up, 2.5 to 3. That holds for values of zero or more, which the pixel sizes passed
// here are.
LONG LayerRound(float value) { return static_cast<LONG>(value + 0.5f); }
LONG LayerLocal() { return static_cast<LONG>(g_ulLocalPlayerID); }

// The range is tested while the slot is still signed: after the cast an owner of -1 would be a
// huge index. The result can be null, so callers test it before reading the banner.
classCivilization* LayerCiv(LONG slot) {
  if (g_pGalaxy == nullptr || slot < 0 || slot >= NUM_CIV_SLOTS) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
}

const classVisibilityGrid* LayerVisibility() {
  return g_pSectorMapper != nullptr ? &g_pSectorMapper->GetVisibilityGrid() : nullptr;
}

// Without a sector mapper every tile counts as unseen, so callers hide what depends on sight
// instead of revealing it.
bool LayerTileSeen(LONG col, LONG row) {
  const classVisibilityGrid* grid = LayerVisibility();
  return grid != nullptr && grid->IsSeen(col, row);
}

// The colour of a major empire's zone: a league's own orange, else its
// colour at 70 %, every channel (alpha too) in floats as the screen always
// drew it.
D3DCOLOR LayerZoneColour(const classCivilization* civ) {
  if (civ->Banner().m_CivType == CIV_TYPE_LEAGUE) return kLayerLeague;
  D3DCOLOR out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float c = static_cast<float>((civ->Banner().m_RaceColor >> shift) & 0xFF);
    // Scales one 8-bit channel and rounds it: 128 becomes 89.6, plus a half 90.1, stored as 90.
    // Alpha goes through the same step, so an opaque race colour gives a partly transparent zone.
    const auto scaled = static_cast<DWORD>(c * (1.0f / 255.0f) * 0.7f * 255.0f + 0.5f);
    out |= (scaled & 0xFF) << shift;
  }
  return out;
}

// Has the same col and row members as the tile types of the visibility and range grids, which is
// all FillTileRuns asks of its template argument.
struct LayerTile {
  LONG col, row;
};

}  // namespace

// Joins neighbouring tiles into one rectangle per run: columns 3, 4 and 5 of a row become a single
// fill from the left edge of 3 to the right edge of 5. Tiles should come row by row with rising
// columns. Any other order still covers the same area, but with more rectangles.
template <class TileT>
void CMiniMap::FillTileRuns(UINT layer, const TileT* tiles, size_t count, D3DCOLOR colour, bool clamp,
                            TriangleStripBatch** slot) {
  // With clamp set, a tile wholly outside the canvas shrinks to nothing at its edge: x from -12 to
  // -4 becomes 0 to 0.
  auto hold = [clamp](LONG v) { return clamp ? std::clamp<LONG>(v, 0, kCanvasSize) : v; };
  bool open = false;
  LONG row = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  for (size_t i = 0; i < count; ++i) {
    const LONG col = tiles[i].col, tileRow = tiles[i].row;
    // Both edges are converted from world units instead of adding a tile width in pixels. The
    // right edge of column 4 and the left edge of column 5 are then the same conversion of 500, so
    // they match exactly whatever the truncation does. The merge test below depends on that.
    LONG ax = hold(WorldToCanvasX(col * kTileUnits)), ay = hold(WorldToCanvasY(tileRow * kTileUnits));
    LONG bx = hold(WorldToCanvasX((col + 1) * kTileUnits)),
         by = hold(WorldToCanvasY((tileRow + 1) * kTileUnits));
    if (ax > bx) std::swap(ax, bx);
    // World y runs up and canvas y down, so the next row's edge comes out as the smaller y. After
    // the swap ay is the top, as the comparison with y1 and y2 expects.
    if (ay > by) std::swap(ay, by);
    // A run grows while the next tile of the row starts where it ends.
    if (m_mergeTileRuns && open && tileRow == row && ax == x2 && ay == y1 && by == y2) {
      // Only the right edge moves, since the test has just shown that top and bottom agree.
      x2 = bx;
      continue;
    }
    // A gap, a new row or merging switched off ends the run. It must be written before its corners
    // are overwritten below.
    if (open) FillRect(layer, x1, y1, x2, y2, colour, slot);
    open = true;
    row = tileRow;
    x1 = ax, y1 = ay, x2 = bx, y2 = by;
  }
  // The last run has no following tile to end it. For an empty list nothing was opened and nothing
  // is drawn.
  if (open) FillRect(layer, x1, y1, x2, y2, colour, slot);
}

void CMiniMap::PaintStars() {
  if (g_pGalaxy == nullptr) return;
  const float s = GetPixelsPerTile();
  TriangleStripBatch* rects = nullptr;
  TriangleFanBatch* discs = nullptr;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetStarCount(); ++i) {
    classStar* star = g_pGalaxy->Objects().GetStar(i);
    // There is no sight test for stars: an active one is drawn even where the local player has
    // never seen the tile, unlike the planets below.
    if (star == nullptr || !star->IsActive() || star->IsRemoved()) continue;
    if (!IsSectorVisible(star->GetSectorX(), star->GetSectorY())) continue;
    DrawStarMark(WorldToCanvasX(star->GetTileX() * kTileUnits), WorldToCanvasY(star->GetTileY() * kTileUnits),
                 s, kLayerWhite, kLayerStarInner, &rects, &discs);
  }
}

void CMiniMap::PaintPlanets() {
  if (g_pGalaxy == nullptr) return;
  const float s = GetPixelsPerTile();
  classCivilization* local = LayerCiv(LayerLocal());
  // This technology puts planets on unseen tiles on the map as well. It is looked up once, before
  // the loop, as the answer is the same for every planet.
  const bool charted = local != nullptr && local->Research().HasTechNamed("StellarCartography");
  TriangleStripBatch* rects = nullptr;
  TriangleFanBatch* discs = nullptr;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet == nullptr || planet->IsRemoved() || !planet->IsActive()) continue;
    if (!IsSectorVisible(planet->GetSectorX(), planet->GetSectorY())) continue;
    const bool seen = LayerTileSeen(planet->GetTileX(), planet->GetTileY());
    if (!charted && !seen) continue;
    D3DCOLOR colour = kLayerWhite;
    // The owner's colour needs sight of the tile even when the planet itself is charted. A charted
    // but unseen colony stays white, so the map does not give away who settled it. A colony of an
    // eliminated empire stays white too.
    if (seen && planet->GetColony() != nullptr) {
      const classCivilization* owner = LayerCiv(planet->GetOwner());
      if (owner != nullptr && owner->Banner().m_Eliminated == 0) colour = owner->Banner().m_RaceColor;
    }
    // Planets are placed by tile and drawn at half the size passed for a star, which keeps the two
    // apart at the same zoom.
    DrawPlanetMark(WorldToCanvasX(planet->GetTileX() * kTileUnits),
                   WorldToCanvasY(planet->GetTileY() * kTileUnits), s * 0.5f, colour, &rects, &discs);
  }
}

void CMiniMap::PaintAnomalies() {
  if (g_pGalaxy == nullptr) return;
  const float s = GetPixelsPerTile();
  const LONG half = LayerRound(s * 0.5f);
  TriangleStripBatch* batch = nullptr;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetAnomalyCount(); ++i) {
    classAnomaly* anomaly = g_pGalaxy->Objects().GetAnomaly(i);
    if (anomaly == nullptr || !anomaly->IsActive() || anomaly->IsHidden()) continue;
    if (!IsSectorVisible(anomaly->GetSectorX(), anomaly->GetSectorY())) continue;
    // Anomalies are placed by their exact position, cut to whole units, and not by tile number
    // times 100 as stars and planets are.
    const WorldPoint& at = anomaly->GetPosition();
    DrawAnomalyMark(WorldToCanvasX(LayerTrunc(at.x)), WorldToCanvasY(LayerTrunc(at.y)), kLayerAnomaly, s,
                    half, &batch);
  }
}

void CMiniMap::PaintResources() {
  if (g_pGalaxy == nullptr) return;
  const float s = GetPixelsPerTile();
  const LONG half = LayerRound(s * 0.5f);
  TriangleStripBatch* batch = nullptr;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetResourceCount(); ++i) {
    classResource* resource = g_pGalaxy->Objects().GetResource(i);
    if (resource == nullptr || !resource->IsActive() || resource->IsHidden()) continue;
    if (!IsSectorVisible(resource->GetSectorX(), resource->GetSectorY())) continue;
    const WorldPoint& at = resource->GetPosition();
    DrawResourceMark(WorldToCanvasX(LayerTrunc(at.x)), WorldToCanvasY(LayerTrunc(at.y)), kLayerWhite, s, half,
                     &batch);
  }
}

void CMiniMap::PaintAsteroidFields() {
  if (g_pGalaxy == nullptr) return;
  const float s = GetPixelsPerTile();
  const LONG r = LayerRound(s * 0.25f);
  // The inner radius is one pixel less than the outer but never below 1: with s = 12, r is 3 and
  // inner 2; with s = 4 both are 1.
  const LONG inner = r < 2 ? 1 : r - 1;
  TriangleStripBatch* rects = nullptr;
  LineStripBatch* circles = nullptr;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetAsteroidFieldCount(); ++i) {
    CAsteroidField* field = g_pGalaxy->Objects().GetAsteroidField(i);
    if (field == nullptr || !field->IsActive() || field->IsHidden()) continue;
    if (!IsSectorVisible(field->GetSectorX(), field->GetSectorY())) continue;
    D3DCOLOR colour = kLayerField;
    // A field without a mining base keeps the grey. With a base the colour tells its type, and a
    // type not listed here turns white.
    if (const CAsteroidFieldMiningBase* base = g_pGalaxy->Objects().GetMiningBase(field->GetMiningBaseID())) {
      switch (base->GetType()) {
        case MINING_BASE_RESEARCH:
          colour = 0xFF00FFFF;
          break;
        case MINING_BASE_MORALE:
        case MINING_BASE_INDUSTRIAL:
          colour = 0xFFFFFF00;
          break;
        case MINING_BASE_POPULATION:
          colour = 0xFF00FF00;
          break;
        default:
          colour = kLayerWhite;
          break;
      }
    }
    const WorldPoint& at = field->GetPosition();
    DrawAsteroidFieldMark(WorldToCanvasX(LayerTrunc(at.x)), WorldToCanvasY(LayerTrunc(at.y)), colour, r,
                          inner, &rects, &circles);
  }
}

void CMiniMap::PaintShips() {
  if (g_pGalaxy == nullptr || m_canvas == nullptr) return;
  const float s = GetPixelsPerTile();
  // The mark never falls below one pixel, however far out the zoom is. The halves are integer
  // divisions: s = 9 gives d 9, half 4 and quarter 2.
  const LONG d = LayerRound(std::max(1.0f, s));
  const LONG half = d / 2, quarter = half / 2;
  // The fraction is dropped, so a view 8.9 sectors across still counts as 8 and shows starbases as
  // pluses.
  const LONG across = LayerTrunc(GetVisibleSectorsAcross());
  // The wonder shows the local player every hidden ship once it stands.
  bool seesAll = false;
  if (classCivilization* local = LayerCiv(LayerLocal()))
    if (IPlanetImprovement* eyes = local->Improvements().GetOwnedWonder("EyesOfTheUniverse"))
      seesAll = eyes->GetSurface() != nullptr && eyes->IsCompleted();
  TriangleStripBatch* squares = nullptr;
  TriangleStripBatch* pluses = nullptr;
  TriangleListBatch* triangles = nullptr;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->m_lHitPoints <= 0 || !ship->IsActive()) continue;
    // The player's own hidden ships are always kept; those of others need the wonder. Tile sight
    // is not asked here, so the hidden flag alone decides whether a foreign ship may appear.
    if (ship->IsHidden() && ship->GetOwner() != LayerLocal() && !seesAll) continue;
    if (!IsSectorVisible(ship->GetSectorX(), ship->GetSectorY())) continue;
    const classCivilization* owner = LayerCiv(ship->GetOwner());
    if (owner == nullptr) continue;
    const D3DCOLOR colour = owner->Banner().m_RaceColor;
    const WorldPoint& at = ship->GetPosition();
    const LONG x = WorldToCanvasX(LayerTrunc(at.x)), y = WorldToCanvasY(LayerTrunc(at.y));
    // Tested first, so a ship on a trade route is a two-pixel square at every zoom, whatever else
    // it is.
    if (ship->IsOnTradeRoute()) {
      FillRect(kLayerShips, x, y, x + 2, y + 2, colour, &squares);
    } else if (ship->GetStarbase() != nullptr) {
      // Close in, two crossed bars make a plus: with half 4 and quarter 2 each bar is 8 by 4
      // pixels. Further out it becomes the same small square as a trade ship.
      if (across <= 8) {
        FillRect(kLayerShips, x - half, y - quarter, x + half, y + quarter, colour, &pluses);
        FillRect(kLayerShips, x - quarter, y - half, x + quarter, y + half, colour, &pluses);
      } else {
        FillRect(kLayerShips, x, y, x + 2, y + 2, colour, &squares);
      }
    } else {
      // The right base corner lies a whole d right of the centre.
      m_canvas->AddTriangle(kLayerShips, static_cast<float>(x), static_cast<float>(y - half), 0.0f,
                            static_cast<float>(x - half), static_cast<float>(y + d), 0.0f,
                            static_cast<float>(x + d), static_cast<float>(y + d), 0.0f, colour, &triangles);
    }
  }
}

void CMiniMap::PaintAutoPilot() {
  if (g_pGalaxy == nullptr || m_canvas == nullptr) return;
  LineListBatch* batch = nullptr;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    const QVObject* cursor = ship->m_pDestinationCursor.get();
    // Under way: its destination cursor is on the map (clearing its orders
    // takes it off).
    if (ship->GetOwner() != LayerLocal() || ship->IsRemoved() || cursor == nullptr || !cursor->IsActive() ||
        ship->IsOnTradeRoute() || !ship->HasOrders())
      continue;
    // Only the ship's own sector is tested. The line may therefore run out of view towards its
    // destination, and a ship outside the view gets no line even if its destination is inside.
    if (!IsSectorVisible(ship->GetSectorX(), ship->GetSectorY())) continue;
    const WorldPoint& from = ship->GetPosition();
    const WorldPoint& to = cursor->GetPosition();
    m_canvas->AddLine(kLayerLines, static_cast<float>(WorldToCanvasX(LayerTrunc(from.x))),
                      static_cast<float>(WorldToCanvasY(LayerTrunc(from.y))), 0.0f,
                      static_cast<float>(WorldToCanvasX(LayerTrunc(to.x))),
                      static_cast<float>(WorldToCanvasY(LayerTrunc(to.y))), 0.0f, kLayerWhite, &batch);
  }
}

void CMiniMap::PaintTradeRoutes() {
  classCivilization* local = LayerCiv(LayerLocal());
  if (local == nullptr || m_canvas == nullptr) return;
  LineListBatch* batch = nullptr;
  // At most the first 12 slots are walked, even if the empire may have more routes.
  const LONG routes = std::min<LONG>(local->TradeRoutes().GetMaxTradeRoutes(), 12);
  for (LONG slot = 0; slot < routes; ++slot) {
    const CTradeRoute* route = local->TradeRoutes().GetTradeRoute(slot);
    if (route == nullptr || !route->IsActive()) continue;
    const classPlanet* from = route->m_pSource;
    const classPlanet* to = route->m_pDestination;
    // Routes have no sector test, as a line can cross the view with both ends outside it. They
    // share kLayerLines with PaintAutoPilot and neither method clears the layer, so the caller
    // must do that before a repaint.
    m_canvas->AddLine(kLayerLines, static_cast<float>(WorldToCanvasX(from->GetTileX() * kTileUnits)),
                      static_cast<float>(WorldToCanvasY(from->GetTileY() * kTileUnits)), 0.0f,
                      static_cast<float>(WorldToCanvasX(to->GetTileX() * kTileUnits)),
                      static_cast<float>(WorldToCanvasY(to->GetTileY() * kTileUnits)), 0.0f,
                      local->Banner().m_RaceColor, &batch);
  }
}

void CMiniMap::PaintRallyPoints() {
  if (g_pGalaxy == nullptr || m_canvas == nullptr) return;
  const float s = GetPixelsPerTile();
  const LONG h = LayerRound(s * 0.5f);
  TriangleStripBatch* dots = nullptr;
  LineListBatch* crosses = nullptr;
  for (classRallyPoint* point = g_pGalaxy->Objects().GetFirstRallyPoint(); point != nullptr;
       point = static_cast<classRallyPoint*>(point->GetNext())) {
    if (point->GetOwner() != LayerLocal()) continue;
    if (!IsSectorVisible(point->GetSectorX(), point->GetSectorY())) continue;
    const WorldPoint& at = point->GetPosition();
    const LONG x = WorldToCanvasX(LayerTrunc(at.x)), y = WorldToCanvasY(LayerTrunc(at.y));
    // At one pixel per tile or less the point is a single pixel. Above that two diagonals reach h
    // pixels each way: s = 6 gives h = 3 and a cross 6 pixels wide.
    if (s <= 1.0f) {
      FillRect(kLayerMarks, x, y, x + 1, y + 1, kLayerWhite, &dots);
      continue;
    }
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fh = static_cast<float>(h);
    m_canvas->AddLine(kLayerMarks, fx - fh, fy - fh, 0.0f, fx + fh, fy + fh, 0.0f, kLayerWhite, &crosses);
    m_canvas->AddLine(kLayerMarks, fx + fh, fy - fh, 0.0f, fx - fh, fy + fh, 0.0f, kLayerWhite, &crosses);
  }
}

void CMiniMap::PaintMarkedObject() {
  if (m_pMarked == nullptr || m_canvas == nullptr) return;
  // A removed object is forgotten here, so painting can change m_pMarked and later passes return
  // at the first test.
  if (m_pMarked->IsRemoved()) {
    m_pMarked = nullptr;
    return;
  }
  const float s = GetPixelsPerTile();
  const LONG h = LayerRound(s * 0.5f);
  const WorldPoint& at = m_pMarked->GetPosition();
  const LONG x = WorldToCanvasX(LayerTrunc(at.x)), y = WorldToCanvasY(LayerTrunc(at.y));
  const float fx = static_cast<float>(x), fy = static_cast<float>(y), fh = static_cast<float>(h);
  LineStripBatch* ring = nullptr;
  // The ring comes before the zoom test and so shows at every zoom. Only the mark inside it
  // changes, from a cross to a two-pixel dot.
  m_canvas->AddCircle(kLayerMarks, fx, fy, 0.0f, fh, kLayerWhite, &ring, 60);
  if (s <= 1.0f) {
    TriangleStripBatch* dot = nullptr;
    FillRect(kLayerMarks, x, y, x + 2, y + 2, kLayerWhite, &dot);
    return;
  }
  LineListBatch* cross = nullptr;
  m_canvas->AddLine(kLayerMarks, fx - fh, fy - fh, 0.0f, fx + fh, fy + fh, 0.0f, kLayerWhite, &cross);
  m_canvas->AddLine(kLayerMarks, fx + fh, fy - fh, 0.0f, fx - fh, fy + fh, 0.0f, kLayerWhite, &cross);
}

// Draws a disc per planet in its owner's colour, sized by valueOf. The callback is called last,
// only for a non-null planet with a known owner in a visible sector, and returns 0 or less to
// leave the planet out.
void CMiniMap::PaintPlanetDiscs(SHORT (*valueOf)(classPlanet* planet)) {
  if (g_pGalaxy == nullptr || m_canvas == nullptr) return;
  const classCivilization* local = LayerCiv(LayerLocal());
  const float s = GetPixelsPerTile();
  TriangleFanBatch* batch = nullptr;
  const LONG count = std::min<LONG>(g_pGalaxy->Objects().GetPlanetCount(), kLayerMaxPopulationPlanets);
  for (LONG i = 0; i < count; ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet == nullptr) continue;
    const LONG owner = planet->GetOwner();
    const classCivilization* civ = LayerCiv(owner);
    if (civ == nullptr) continue;
    // Foreign planets need a relation other than 0 with the local player. Own planets skip the
    // lookup.
    if (owner != LayerLocal() &&
        (local == nullptr || local->Relations().GetRelation(static_cast<ULONG>(owner)) == 0))
      continue;
    if (!IsSectorVisible(planet->GetSectorX(), planet->GetSectorY())) continue;
    const SHORT value = valueOf(planet);
    if (value <= 0) continue;
    // The square root makes the disc's area, not its width, follow the value, so large planets do
    // not swamp the map. A value of 100 with s = 4 gives 10 + 2 = 12 pixels, and 400 gives 22.
    const LONG radius = std::max<LONG>(1, LayerTrunc(std::sqrt(static_cast<float>(value)) + s * 0.5f));
    m_canvas->AddFilledCircle(kLayerBackground,
                              static_cast<float>(WorldToCanvasX(planet->GetTileX() * kTileUnits)),
                              static_cast<float>(WorldToCanvasY(planet->GetTileY() * kTileUnits)), 0.0f,
                              static_cast<float>(radius), civ->Banner().m_RaceColor, &batch, 10);
  }
}

void CMiniMap::PaintPopulation() {
  // Population in hundreds, on tiles the local player sees.
  PaintPlanetDiscs([](classPlanet* planet) -> SHORT {
    // Zero means no disc to PaintPlanetDiscs, so an unseen planet leaves no trace.
    if (!LayerTileSeen(planet->GetTileX(), planet->GetTileY())) return 0;
    // The fraction is lost: 250 counts as 2, and a population below 100 draws nothing.
    return static_cast<SHORT>(planet->GetPopulation() / 100);
  });
}

void CMiniMap::PaintManufacturing() {
  // The colony's stored production, for colonies not hidden.
  PaintPlanetDiscs([](classPlanet* planet) -> SHORT {
    const classColony* colony = planet->GetColony();
    if (planet->IsHidden() || colony == nullptr) return 0;
    return static_cast<SHORT>(colony->m_lProduction);
  });
}

void CMiniMap::PaintOwnership() {
  if (g_pGalaxy == nullptr || g_pSectorMapper == nullptr || !HasGalaxy()) return;
  // Under blind exploration a zone shows only on tiles the player sees; otherwise whole zones are
  // painted, seen or not.
  const bool blind = g_pGalaxy->Settings().GetGameOption(classGalaxy::OPTION_BLIND_EXPLORATION) != 0;
  const LONG tiles = m_sectorsAcross * 15;
  // A sector is 15 tiles wide, so visible columns 2 to 4 cover tiles 30 to 74. The limits keep the
  // walk inside the galaxy when the view reaches past its edge.
  const LONG col0 = std::max<LONG>(0, m_visible[0] * 15), col1 = std::min(tiles - 1, m_visible[1] * 15 + 14);
  const LONG row0 = std::max<LONG>(0, m_visible[2] * 15), row1 = std::min(tiles - 1, m_visible[3] * 15 + 14);
  // One walk over the visible tiles sorts them by owner, row by row, as a
  // walk per empire would list them.
  std::vector<LayerTile> owned[kLayerMajorSlots];
  for (LONG row = row0; row <= row1; ++row)
    for (LONG col = col0; col <= col1; ++col) {
      const LONG owner = g_pSectorMapper->GetZOCOwner(col, row);
      // Must come before the push below, since the owner is used as an index into the array.
      if (owner < 0 || owner >= kLayerMajorSlots) continue;
      if (blind && !LayerTileSeen(col, row)) continue;
      owned[owner].push_back({col, row});
    }
  TriangleStripBatch* batch = nullptr;
  for (LONG slot = 0; slot < kLayerMajorSlots; ++slot) {
    const classCivilization* civ = LayerCiv(slot);
    if (civ == nullptr || owned[slot].empty()) continue;
    FillTileRuns(kLayerBackground, owned[slot].data(), owned[slot].size(), LayerZoneColour(civ), false,
                 &batch);
  }
}

void CMiniMap::PaintFogOfWar() {
  const classVisibilityGrid* grid = LayerVisibility();
  if (grid == nullptr || !HasGalaxy()) return;
  TriangleStripBatch* batch = nullptr;
  std::vector<classVisibilityGrid::TileXY> unseen;
  for (LONG row = 0; row < m_sectorsDown; ++row)
    for (LONG col = 0; col < m_sectorsAcross; ++col) {
      if (!IsSectorVisible(col, row)) continue;
      // A clear block bit is taken to mean that nothing in the sector is seen. One rectangle then
      // replaces its 15 by 15 tiles, and only the other sectors are listed tile by tile.
      if (!grid->IsBlockBitSet(col, row)) {
        // A sector cut by the edge of the view is trimmed to the canvas: x from -40 to 60 is drawn
        // from 0 to 60.
        const LONG x1 = std::clamp<LONG>(WorldToCanvasX(col * kSectorUnits), 0, m_canvasWidth);
        const LONG x2 = std::clamp<LONG>(WorldToCanvasX((col + 1) * kSectorUnits), 0, m_canvasWidth);
        const LONG y1 = std::clamp<LONG>(WorldToCanvasY(row * kSectorUnits), 0, m_canvasHeight);
        const LONG y2 = std::clamp<LONG>(WorldToCanvasY((row + 1) * kSectorUnits), 0, m_canvasHeight);
        FillRect(kLayerBackground, x1, y1, x2, y2, kLayerFog, &batch);
        continue;
      }
      // The vector is reused for each sector and keeps its storage. Emptying it stops the last
      // sector's tiles from being painted again.
      unseen.clear();
      grid->GetUnseenTiles(unseen, col * 15, row * 15, col * 15 + 15, row * 15 + 15);
      FillTileRuns(kLayerBackground, unseen.data(), unseen.size(), kLayerFog, false, &batch);
    }
}

void CMiniMap::PaintRanges() {
  if (g_pGalaxy == nullptr || g_pSectorMapper == nullptr || !HasGalaxy()) return;
  classStarShip* ship = g_pGalaxy->Units().GetSelectedShip();
  if (ship == nullptr || !ship->IsActive() || ship->GetOwner() != LayerLocal()) return;
  TriangleStripBatch* batch = nullptr;
  // With ranges switched off every place is in reach, so the whole canvas gets the tint and no
  // tiles are collected.
  if (g_pGalaxy->Settings().IsRangeDisabled()) {
    FillRect(kLayerRanges, 0, 0, m_canvasWidth, m_canvasHeight, kLayerRange, &batch);
    return;
  }
  std::vector<CRangeGrid::TileXY> tiles;
  g_pSectorMapper->GetRangeGrid().CollectTilesInRange(
      ship->GetOwner(), static_cast<float>(ship->m_lSupplyRange) + 10.0f, tiles, false);
  // The tiles are not filtered by visible sector, so many can lie off the canvas. Clamping shrinks
  // those to nothing at the edge.
  FillTileRuns(kLayerRanges, tiles.data(), tiles.size(), kLayerRange, true, &batch);
}
