/*
 * Draws trade routes and trade ships on a variant of the mini-map. Redraw and the tick message
 * both lead to UpdateCanvas, which repaints the layers only when the dirty flag is set and then
 * lets the base class compose the canvas. The painters turn world positions into canvas pixels and
 * take their colours from the empires' banners. The paint flags set in the constructor choose
 * which painters run, and the show-others flag widens the routes from the local empire to the ones
 * it has met.
 */
#include "ui/screens/empire/trade_minimap.h"

#include <algorithm>

#include "core/game_state_lock.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_trade_routes.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_objects.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ui/framework/edit_fields.h"
#include "platform/safeguards.h"

namespace {

constexpr D3DCOLOR kTradeMapBackground = 0xFF05070C;
constexpr LONG kTradeMapSlots = NUM_CIV_SLOTS;

// Adapts CreateTradeMiniMap to the callback shape the edit-field group expects; the definition and
// the device are not needed, so only the parent and the window id go through.
MWin* MakeTradeMiniMap(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  return CreateTradeMiniMap(parent, windowId);
}

}  // namespace

int RegisterTradeMiniMapType(MWinEditFields& group) {
  return group.RegisterCustomType(CMiniMap::kControlType, MakeTradeMiniMap, nullptr, nullptr, CMiniMap::kControlTag);
}

MWin* CreateTradeMiniMap(MWin* parent, WORD fieldId) {
  auto* map = new CTradeMiniMap(parent);
  map->id = fieldId;
  return map;
}

CTradeMiniMap::CTradeMiniMap(MWin* parent) : CMiniMap(parent) {
  SetName("TradeMiniMap");
  // UpdateCanvas tests these five flags before it calls the matching painter, so clearing one
  // drops that layer from the next repaint.
  m_paintGrid = m_paintStars = m_paintPlanets = m_paintShips = m_paintTradeRoutes = 1;
  m_paintOwnership = m_paintManufacturing = m_paintPopulation = 0;
  m_paintAutoPilot = m_paintRanges = m_paintRallyPoints = m_paintAnomalies = 0;
  m_paintResources = m_paintMarkedObject = m_paintAsteroidFields = 0;
  m_paintViewRect = 0;
}

CTradeMiniMap::~CTradeMiniMap() = default;

void CTradeMiniMap::Redraw() {
  SetDirty(true);
  UpdateCanvas();
}

void CTradeMiniMap::UpdateCanvas() {
  // Leaving here keeps the dirty flag set, so a redraw asked for while the map is hidden or has no
  // valid canvas stays pending until a later tick can draw it.
  if (IsHidden() || m_canvas == nullptr || !IsCanvasValid()) return;
  if (IsDirty()) {
    m_canvas->ClearLayer(-1);
    SetDirty(false);
    // The guard lives to the end of the dirty block: the painters read the galaxy under the lock,
    // and it is released before the base class renders.
    GameStateGuard state;
    // With no galaxy, or no star in slot 0, the canvas stays cleared. The flag is already off by
    // then, so something must mark the map dirty again once the galaxy has objects.
    if (g_pGalaxy != nullptr && g_pGalaxy->Objects().GetStar(0) != nullptr) {
      TriangleStripBatch* back = nullptr;
      FillRect(kLayerBackground, 0, 0, CanvasWidth(), CanvasHeight(), kTradeMapBackground, &back);
      if (m_paintGrid != 0) DrawGrid();
      if (m_paintStars != 0) PaintStars();
      if (m_paintTradeRoutes != 0) PaintTradeRoutes();
      if (m_paintPlanets != 0) PaintPlanets();
      if (m_paintShips != 0) PaintShips();
    }
  }
  // Not dirty any more: the base only renders the canvas and composes it.
  CMiniMap::UpdateCanvas();
}

void CTradeMiniMap::PaintRoutesOf(const classCivilization& civ, D3DCOLOR colour, LineListBatch** batch) {
  // The smaller of the empire's allowance and 12 bounds the loop: an allowance of 5 reads slots 0
  // to 4, one of 15 reads slots 0 to 11.
  const LONG routes = std::min<LONG>(civ.TradeRoutes().GetMaxTradeRoutes(), 12);
  for (LONG slot = 0; slot < routes; ++slot) {
    const CTradeRoute* route = civ.TradeRoutes().GetTradeRoute(slot);
    if (route == nullptr || !route->IsActive()) continue;
    const classPlanet* from = route->m_pSource;
    const classPlanet* to = route->m_pDestination;
    // Planets are placed by tile, so the tile is scaled to world units first and only then to
    // canvas pixels.
    m_canvas->AddLine(kLayerLines, static_cast<float>(WorldToCanvasX(from->GetTileX() * kTileUnits)),
                      static_cast<float>(WorldToCanvasY(from->GetTileY() * kTileUnits)), 0.0f,
                      static_cast<float>(WorldToCanvasX(to->GetTileX() * kTileUnits)),
                      static_cast<float>(WorldToCanvasY(to->GetTileY() * kTileUnits)), 0.0f, colour, batch);
  }
}

void CTradeMiniMap::PaintTradeRoutes() {
  if (g_pGalaxy == nullptr || m_canvas == nullptr) return;
  const classCivilization* local = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
  // Without a local empire nothing is drawn, not even the others' routes, because the relation
  // test below needs it.
  if (local == nullptr) return;
  // One batch pointer is handed through every PaintRoutesOf call of this paint, so it must start
  // null and outlive the loop.
  LineListBatch* batch = nullptr;
  PaintRoutesOf(*local, local->Banner().m_RaceColor, &batch);
  if (!m_showOthers) return;
  for (LONG slot = 0; slot < kTradeMapSlots; ++slot) {
    // The local empire's routes were drawn above, before the loop.
    if (slot == local->m_PlayerID) continue;
    const classCivilization* other = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
    // Relation 0: never met.
    if (other == nullptr || other->Banner().m_Eliminated != 0 ||
        local->Relations().GetRelation(static_cast<ULONG>(slot)) == 0)
      continue;
    PaintRoutesOf(*other, other->Banner().m_RaceColor, &batch);
  }
}

void CTradeMiniMap::PaintShips() {
  if (g_pGalaxy == nullptr || m_canvas == nullptr) return;
  const LONG across = static_cast<LONG>(GetVisibleSectorsAcross());
  // The mark shrinks as more sectors come into view: up to 4 across gives size 5 and half 2, up to
  // 8 gives size 3 and half 1, beyond that size 1 and half 0.
  const LONG size = across <= 4 ? 5 : across <= 8 ? 3 : 1;
  const LONG half = size / 2;
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  TriangleStripBatch* squares = nullptr;
  LineListBatch* lines = nullptr;
  TriangleListBatch* triangles = nullptr;
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->IsRemoved() || ship->m_lHitPoints <= 0 || !ship->IsActive()) continue;
    if (!ship->HasAbilityFlags(SHIP_ABILITY_TRADE)) continue;
    if (!IsSectorVisible(ship->GetSectorX(), ship->GetSectorY())) continue;
    // A hidden ship shows only to its own empire.
    if (ship->IsHidden() && ship->GetOwner() != local) continue;
    // The sign is tested before the cast, since an owner of -1 would turn into a huge unsigned
    // slot number.
    const classCivilization* owner =
        ship->GetOwner() >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(ship->GetOwner())) : nullptr;
    if (owner == nullptr) continue;
    const D3DCOLOR colour = owner->Banner().m_BaseColor;
    const WorldPoint& at = ship->GetPosition();
    const LONG x = WorldToCanvasX(static_cast<LONG>(at.x)), y = WorldToCanvasY(static_cast<LONG>(at.y));
    // Tested before the starbase case, so a ship on a route gets the small square at every zoom.
    if (ship->IsOnTradeRoute()) {
      FillRect(kLayerShips, x, y, x + 2, y + 2, colour, &squares);
    } else if (ship->GetStarbase() != nullptr) {
      if (across <= 4) {
        // With x 100, y 50 and half 2 this bar runs from x 98 to 103, one pixel high; the next
        // call draws the upright one from y 48 to 53.
        FillRect(kLayerShips, x - half, y, x + half + 1, y + 1, colour, &squares);
        FillRect(kLayerShips, x, y - half, x + 1, y + half + 1, colour, &squares);
      } else if (across <= 8) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y), fh = static_cast<float>(half);
        m_canvas->AddLine(kLayerShips, fx - fh, fy, 0.0f, fx + fh, fy, 0.0f, colour, &lines);
        m_canvas->AddLine(kLayerShips, fx, fy - fh, 0.0f, fx, fy + fh, 0.0f, colour, &lines);
      } else {
        FillRect(kLayerShips, x, y, x + 2, y + 2, colour, &squares);
      }
    } else {
      // The apex lies half above the ship's point and the base half below it: at x 100, y 50 and
      // half 2 the corners are (100, 48), (98, 52) and (102, 52).
      m_canvas->AddTriangle(kLayerShips, static_cast<float>(x), static_cast<float>(y - half), 0.0f,
                            static_cast<float>(x - half), static_cast<float>(y + half), 0.0f,
                            static_cast<float>(x + half), static_cast<float>(y + half), 0.0f, colour, &triangles);
    }
  }
}

LONG CTradeMiniMap::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case kMsgRedraw:
      Redraw();
      return 1;
    case MWIN_MSG_MOUSE_ENTER:
    case MWIN_MSG_MOUSE_LEAVE:
      return 1;
    case MWIN_MSG_TICK:
      // A clean map reports the tick as not handled and does no drawing work.
      if (!IsDirty()) return 0;
      UpdateCanvas();
      return 1;
    default:
      // Clicks and drags do nothing on this map.
      return 0;
  }
}
