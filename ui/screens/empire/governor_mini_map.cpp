/*
 * Paints a reduced galaxy map that shows what is bound for a chosen rally point, or which colonies
 * are building a chosen ship design. The setters store the choice as an id or a name, and the
 * paint methods look the object up again each time they draw. Setting one kind of choice clears
 * the other, and the painters rely on that. The base class provides the canvas, the coordinate
 * conversion and the painting switches, while OnMessage asks for the repainting, at once or on a
 * tick when the map is dirty.
 */
#include "ui/screens/empire/governor_mini_map.h"

#include "data/game_types.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/sector_mapper.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "ui/framework/edit_fields.h"
#include "platform/safeguards.h"

namespace {

constexpr D3DCOLOR kGovernorWhite = 0xFFFFFFFF;
constexpr UINT kRingSegments = 60;
constexpr UINT kPlanetSegments = 8;

LONG GovernorLocal() { return static_cast<LONG>(g_ulLocalPlayerID); }

// The negative test must come before the cast, which would turn a slot of -1 into 4294967295.
// Callers get null for a bad slot and check for it.
classCivilization* GovernorCiv(LONG slot) {
  if (g_pGalaxy == nullptr || slot < 0 || slot >= NUM_CIV_SLOTS) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
}

// Without a sector mapper every tile counts as unseen.
bool GovernorTileSeen(LONG col, LONG row) {
  return g_pSectorMapper != nullptr && g_pSectorMapper->GetVisibilityGrid().IsSeen(col, row);
}

MWin* MakeGovernorMiniMap(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* map = new CGovernorMiniMap(parent);
  map->id = windowId;
  return map;
}

}  // namespace

int RegisterGovernorMiniMapType(MWinEditFields& group) {
  return group.RegisterCustomType(CMiniMap::kControlType, MakeGovernorMiniMap, nullptr, nullptr,
                                  CMiniMap::kControlTag);
}

CGovernorMiniMap::CGovernorMiniMap(MWin* parent) : CMiniMap(parent) {
  SetName("GovernorMiniMap");
  // Both overridden painters for courses and rally points, PaintAutoPilot and PaintRallyPoints,
  // belong to the groups that start switched off below.
  m_paintGrid = m_paintStars = m_paintPlanets = m_paintShips = m_paintResources = m_paintMarkedObject = 1;
  m_paintOwnership = m_paintManufacturing = m_paintPopulation = 0;
  m_paintAutoPilot = m_paintRanges = m_paintViewRect = m_paintRallyPoints = m_paintAnomalies = 0;
}

CGovernorMiniMap::~CGovernorMiniMap() = default;

// The id is what later lookups rely on; the pointer in m_pMarked is only renewed from it by
// PaintMarkedObject. With colonyFlag set, the choice rings colonies that send ships to the point;
// without it, it enlarges ships heading there. A null point stores -1, meaning none.
void CGovernorMiniMap::SetSelectedRallyPoint(classRallyPoint* point, bool colonyFlag) {
  m_selectedRallyId = point != nullptr ? point->GetIndex() : -1;
  m_colonyFlag = colonyFlag;
  m_selectedTypeName.clear();
  m_markedId = m_selectedRallyId;
  m_pMarked = point;
}

void CGovernorMiniMap::SetSelectedShipType(const classShipTypes* design) {
  m_selectedTypeName = design != nullptr ? design->GetName() : "";
  // Dropping the rally id makes SelectedRallyPoint return null, so PaintPlanets goes on to its
  // test for the design.
  m_selectedRallyId = -1;
}

void CGovernorMiniMap::ClearSelection() {
  m_selectedRallyId = -1;
  m_selectedTypeName.clear();
  m_colonyFlag = false;
  m_markedId = -1;
  m_pMarked = nullptr;
}

// Searching by id at each use avoids holding a pointer to a point that may have been deleted.
classRallyPoint* CGovernorMiniMap::SelectedRallyPoint() const {
  return m_selectedRallyId >= 0 && g_pGalaxy != nullptr
             ? g_pGalaxy->Objects().FindRallyPointById(m_selectedRallyId)
             : nullptr;
}

const classShipTypes* CGovernorMiniMap::SelectedShipType() const {
  return !m_selectedTypeName.empty() && g_pGalaxy != nullptr
             ? g_pGalaxy->Ships().FindShipTypeByName(m_selectedTypeName.c_str(), true)
             : nullptr;
}

// Marks shrink as more sectors fit on the map: 4 across gives 5, 8 gives 3 and 9 gives 1.
// PaintShips halves the result in whole numbers, to 2, 1 and 0.
LONG CGovernorMiniMap::ShipMarkSize(LONG sectorsAcross) {
  if (sectorsAcross <= 4) return 5;
  return sectorsAcross <= 8 ? 3 : 1;
}

void CGovernorMiniMap::PaintPlanets() {
  if (g_pGalaxy == nullptr || m_canvas == nullptr) return;
  const float h = GetPixelsPerTile() * 0.5f;
  // Half a tile rounded to whole pixels: a tile of 5 pixels gives h = 2.5 and a radius of 3.
  const LONG r = static_cast<LONG>(h + 0.5f);
  classCivilization* local = GovernorCiv(GovernorLocal());
  // With this technology planets on unseen tiles are drawn too, though without their owner's
  // colour.
  const bool charted = local != nullptr && local->Research().HasTechNamed("StellarCartography");
  const classRallyPoint* rally = SelectedRallyPoint();
  const classShipTypes* design = SelectedShipType();
  // The batch pointers live outside the loop and are passed by address, so they carry over from
  // one planet to the next.
  LineStripBatch* rings = nullptr;
  TriangleFanBatch* discs = nullptr;
  TriangleStripBatch* squares = nullptr;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet == nullptr || !planet->IsActive() || planet->IsRemoved()) continue;
    const bool seen = GovernorTileSeen(planet->GetTileX(), planet->GetTileY());
    if (!seen && !charted) continue;
    D3DCOLOR colour = kGovernorWhite;
    bool ring = false;
    if (const classColony* colony = planet->GetColony()) {
      // A rally point wins over a design, but only when the colony flag is set. Since the setters
      // clear the other choice, a rally point chosen for ships rings no planet.
      if (rally != nullptr && m_colonyFlag)
        ring = colony->GetRallyDestination() == rally;
      else if (design != nullptr)
        ring = colony->IsBuildingShipType(design);
      // Owner colours need a tile that is seen now. A charted but unseen colony stays white, as
      // does one whose owner is eliminated.
      if (seen) {
        const classCivilization* owner = GovernorCiv(planet->GetOwner());
        if (owner != nullptr && owner->Banner().m_Eliminated == 0) colour = owner->Banner().m_SectorColor;
      }
    }
    const LONG x = WorldToCanvasX(planet->GetTileX() * kTileUnits);
    const LONG y = WorldToCanvasY(planet->GetTileY() * kTileUnits);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (ring) m_canvas->AddCircle(kLayerStars, fx, fy, 0.0f, static_cast<float>(r), kGovernorWhite, &rings, kRingSegments);
    // Small tiles get a square in place of a disc: at 2 pixels per tile h is exactly 1, so a
    // square 2 pixels wide is drawn.
    if (h > 1.0f)
      m_canvas->AddFilledCircle(kLayerPlanets, fx, fy, 0.0f, static_cast<float>(r), colour, &discs, kPlanetSegments);
    else
      FillRect(kLayerPlanets, x, y, x + 2, y + 2, colour, &squares);
  }
}

// Draws the local player's ships only, as triangles in the empire's base colour, with a larger
// triangle for those heading to the selected rally point.
void CGovernorMiniMap::PaintShips() {
  if (g_pGalaxy == nullptr || m_canvas == nullptr) return;
  const LONG s = ShipMarkSize(static_cast<LONG>(GetVisibleSectorsAcross()));
  const LONG hs = s / 2;
  const classCivilization* local = GovernorCiv(GovernorLocal());
  if (local == nullptr) return;
  const D3DCOLOR colour = local->Banner().m_BaseColor;
  // A choice made for colonies is ignored here, so no ship is enlarged while PaintPlanets rings
  // the colonies.
  const classRallyPoint* rally = !m_colonyFlag ? SelectedRallyPoint() : nullptr;
  TriangleListBatch* triangles = nullptr;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    // The stored hit points: a drawing computes nothing.
    if (ship->m_lHitPoints <= 0 || !ship->IsActive() || ship->GetOwner() != GovernorLocal()) continue;
    // Ships on trade routes and ships attached to a starbase get no mark of their own.
    if (ship->IsOnTradeRoute() || ship->GetStarbase() != nullptr) continue;
    if (!IsSectorVisible(ship->GetSectorX(), ship->GetSectorY())) continue;
    const WorldPoint& at = ship->GetPosition();
    const float x = static_cast<float>(WorldToCanvasX(static_cast<LONG>(at.x)));
    const float y = static_cast<float>(WorldToCanvasY(static_cast<LONG>(at.y)));
    const float fs = static_cast<float>(s), fh = static_cast<float>(hs);
    // The larger mark reaches further out: with s = 3 and hs = 1 its tip lies at y - 3, where the
    // plain one has y - 1.
    if (rally != nullptr && ship->m_pTargetRallyPoint == rally)
      m_canvas->AddTriangle(kLayerShips, x, y - fh - 2.0f, 0.0f, x - fh - 2.0f, y + fs + 3.0f, 0.0f, x + fs + 3.0f,
                            y + fs, 0.0f, colour, &triangles);
    else
      m_canvas->AddTriangle(kLayerShips, x, y - fh, 0.0f, x - fh, y + fs, 0.0f, x + fs, y + fs, 0.0f, colour,
                            &triangles);
  }
}

// Draws a line from each local ship sent to the selected rally point to its destination. Unlike
// PaintShips it makes no test for visible sectors, so a ship outside them still gets its line.
void CGovernorMiniMap::PaintAutoPilot() {
  const classRallyPoint* rally = SelectedRallyPoint();
  if (g_pGalaxy == nullptr || m_canvas == nullptr || rally == nullptr) return;
  LineListBatch* lines = nullptr;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->GetOwner() != GovernorLocal() || ship->IsRemoved() || ship->IsOnTradeRoute()) continue;
    if (ship->m_pTargetRallyPoint != rally) continue;
    // The line ends at the ship's own destination cursor, not at the rally point, so a ship
    // without a cursor has nothing to draw.
    const QVObject* cursor = ship->m_pDestinationCursor.get();
    if (cursor == nullptr) continue;
    const WorldPoint& from = ship->GetPosition();
    const WorldPoint& to = cursor->GetPosition();
    m_canvas->AddLine(kLayerLines, static_cast<float>(WorldToCanvasX(static_cast<LONG>(from.x))),
                      static_cast<float>(WorldToCanvasY(static_cast<LONG>(from.y))), 0.0f,
                      static_cast<float>(WorldToCanvasX(static_cast<LONG>(to.x))),
                      static_cast<float>(WorldToCanvasY(static_cast<LONG>(to.y))), 0.0f, kGovernorWhite, &lines);
  }
}

void CGovernorMiniMap::PaintRallyPoints() {
  if (g_pGalaxy == nullptr || m_canvas == nullptr) return;
  const float t = GetPixelsPerTile();
  // The arms of the cross reach half a tile, rounded: 5 pixels per tile gives 3. The selection
  // ring below uses the whole tile as its radius and so encloses the cross.
  const float r = static_cast<float>(static_cast<LONG>(t * 0.5f + 0.5f));
  const classRallyPoint* selected = SelectedRallyPoint();
  LineStripBatch* rings = nullptr;
  LineListBatch* crosses = nullptr;
  TriangleStripBatch* dots = nullptr;
  for (classRallyPoint* point = g_pGalaxy->Objects().GetFirstRallyPoint(); point != nullptr;
       point = static_cast<classRallyPoint*>(point->GetNext())) {
    if (point->GetOwner() != GovernorLocal()) continue;
    const WorldPoint& at = point->GetPosition();
    const LONG x = WorldToCanvasX(static_cast<LONG>(at.x)), y = WorldToCanvasY(static_cast<LONG>(at.y));
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // Comparing pointers is enough, because the selected point was looked up among the galaxy's
    // objects just before this loop.
    if (point == selected) m_canvas->AddCircle(kLayerStars, fx, fy, 0.0f, t, kGovernorWhite, &rings, kRingSegments);
    // At one pixel per tile or less a cross would not be readable, so a single pixel stands for
    // the point.
    if (t > 1.0f) {
      m_canvas->AddLine(kLayerMarks, fx - r, fy - r, 0.0f, fx + r, fy + r, 0.0f, kGovernorWhite, &crosses);
      m_canvas->AddLine(kLayerMarks, fx + r, fy - r, 0.0f, fx - r, fy + r, 0.0f, kGovernorWhite, &crosses);
    } else {
      FillRect(kLayerMarks, x, y, x + 1, y + 1, kGovernorWhite, &dots);
    }
  }
}

void CGovernorMiniMap::PaintMarkedObject() {
  // The highlight is found again by its id: the rally point it named may
  // have been deleted since it was chosen.
  classRallyPoint* marked =
      m_markedId >= 0 && g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindRallyPointById(m_markedId) : nullptr;
  // The fresh pointer must be stored before the base class paints, since the old one may refer to
  // a deleted point.
  m_pMarked = marked;
  CMiniMap::PaintMarkedObject();
  // Once the pointer is null the id is dropped as well, so later paintings do not search for it
  // again.
  if (m_pMarked == nullptr) m_markedId = -1;
}

// A redraw message repaints at once, whatever the state; a tick repaints only a dirty map and then
// clears the flag, so an unchanged map costs nothing per tick. Mouse enter and leave are answered
// as handled without any action, and other kinds return 0.
LONG CGovernorMiniMap::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case kMsgRedraw:
      SetDirty(true);
      UpdateCanvas();
      return 1;
    case MWIN_MSG_MOUSE_ENTER:
    case MWIN_MSG_MOUSE_LEAVE:
      return 1;
    case MWIN_MSG_TICK:
      if (!IsDirty()) return 0;
      UpdateCanvas();
      SetDirty(false);
      return 1;
    default:
      break;
  }
  (void)window, (void)wparam, (void)lparam;
  return 0;
}
