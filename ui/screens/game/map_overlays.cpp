// The galaxy map's overlays: the lines and markers that belong to no single
// object node (trade routes, autopilot and bonus lines, the launch-point
// highlight, the zone-of-control borders and the fog refresh) and the
// display settings that switch them. The lines only read the model; paths
// come from the sector mapper's path search, which changes nothing.
#include <algorithm>
#include <string>

#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/polyline.h"
#include "core/render_lock.h"
#include "core/text_helpers.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_trade_routes.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "graphics/asteroid_field.h"
#include "graphics/route_graphics.h"
#include "graphics/scene_node_release.h"
#include "graphics/zoc_graphic.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "scene3d/quad_node.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "ui/screens/game/galaxy_map.h"
#include "platform/safeguards.h"

namespace {

// Caps the route index at 0 to 11. RebuildTradeRoute refuses anything outside that range, and
// BuildTradeRouteLines cuts a civilization's own maximum down to it.
constexpr LONG kRouteSlots = 12;
// UpdateZoneBorders asks the zone map for outlines in slots 0 to 14. A slot that yields no
// civilization is still drawn, in white.
constexpr LONG kZoneSlots = 15;
// The two line kinds' looks: width, density, mode.
constexpr float kAutoPilotWidth = 10.0f;
constexpr float kAutoPilotDensity = 4.0f;
constexpr int kAutoPilotMode = 0;
constexpr float kBonusWidth = 4.0f;
constexpr float kBonusDensity = 20.0f;
constexpr int kBonusMode = 2;

// The default of 1 means an overlay shows until its preference is stored as 0. The setting is read
// afresh on every call, so it has to be stored before a line update that depends on it.
bool OverlayShown(const char* key) { return GetPreferenceInt("Display", key, 1) != 0; }

// Takes any slot, including a negative owner, and answers null for what it cannot look up. Callers
// use that null either to skip the slot or to fall back to white.
classCivilization* OverlayCiv(LONG slot) {
  if (g_pGalaxy == nullptr || slot < 0 || slot >= NUM_CIV_SLOTS) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
}

// The line at the object's stored index; else the first hidden line nobody
// holds; else -1.
LONG PoolLine(const std::vector<ISceneNode*>& pool, const std::map<const QVObject*, LONG>& held,
              const QVObject* object) {
  // An object keeps its line for as long as it is in the map, even if that line is hidden at the
  // moment. The range check keeps a stale index from reaching past the pool.
  const auto own = held.find(object);
  if (own != held.end() && own->second >= 0 && own->second < static_cast<LONG>(pool.size()))
    return own->second;
  for (size_t i = 0; i < pool.size(); ++i) {
    if (pool[i] == nullptr || !pool[i]->IsHidden()) continue;
    const bool taken = std::any_of(held.begin(), held.end(),
                                   [i](const auto& entry) { return entry.second == static_cast<LONG>(i); });
    if (!taken) return static_cast<LONG>(i);
  }
  // The callers answer -1 by appending a new line, whose index is the pool's size before the push.
  return -1;
}

// A quad's tint (its one colour).
void SetNodeColour(ISceneNode* node, const D3DXCOLOR& colour) {
  // QueryInterface is tested as a truth value here: zero counts as failure, unlike a COM HRESULT.
  // A node without the colour interface is left as it is. On success the interface reference must
  // be given back, hence the Release at the end.
  IColoredNode* coloured = nullptr;
  if (node == nullptr || !node->QueryInterface(IID_IColoredNode, reinterpret_cast<void**>(&coloured)) ||
      coloured == nullptr)
    return;
  coloured->SetColor(0, &colour);
  coloured->Release();
}

}  // namespace

// The name is the only link from a slot pair to its node, so creating, finding and hiding a line
// must all build it here. Player slot 2 with route slot 5 gives "Trade Route 2 5".
std::string CGalaxyMapWnd::TradeRouteLineName(LONG playerSlot, LONG routeSlot) {
  std::string name;
  FormatString(name, "Trade Route %lu %lu", static_cast<unsigned long>(playerSlot),
               static_cast<unsigned long>(routeSlot));
  return name;
}

// ---- Trade routes -------------------------------------------------------------

void CGalaxyMapWnd::CreateTradeRouteGraphic(const CTradeRoute* route, LONG playerSlot, LONG routeSlot,
                                            D3DCOLOR colour) {
  // A route that lacks either end, or for which no path is found, gets no line and no key in
  // m_tradeLines, so later lookups skip it.
  if (route == nullptr || route->m_pSource == nullptr || route->m_pDestination == nullptr ||
      m_pScene == nullptr)
    return;
  Polyline points;
  if (FAILED(BuildTradeRoutePath(points, route->m_pSource->GetTileX(), route->m_pSource->GetTileY(),
                                 route->m_pDestination->GetTileX(), route->m_pDestination->GetTileY())) ||
      points.empty())
    return;
  // Taken only once the path is ready, so the search does not hold the render lock.
  RenderLockGuard lock;
  auto* line = new CTradeRouteGraphic();
  line->AddRef();
  // The points go in before Init, the order kept for the autopilot, bonus and zone graphics as
  // well.
  line->SetParams(points, colour);
  line->Init(m_pScene);
  m_pScene->GetRoot()->AddChild(line);
  line->SetName(TradeRouteLineName(playerSlot, routeSlot).c_str());
  // The route record has no room for the line's name: the map keeps which
  // routes have a line.
  m_tradeLines.insert({playerSlot, routeSlot});
  // The line is built even when the setting is off and merely starts hidden, so
  // SetTradeRoutesHidden can bring it back without another path search.
  line->SetHidden(!OverlayShown("ShowTradeRouteLines"));
  line->Release();  // the root keeps one
}

// Brings one line in step with its route by removing the old line and, if the route is active,
// making a new one. It therefore serves for a route that began, changed or ended. Indices out of
// range and missing routes change nothing.
void CGalaxyMapWnd::RebuildTradeRoute(LONG playerSlot, LONG routeSlot) {
  classCivilization* civ = OverlayCiv(playerSlot);
  if (civ == nullptr || routeSlot < 0 || routeSlot >= kRouteSlots || m_pScene == nullptr) return;
  const CTradeRoute* route = civ->TradeRoutes().GetTradeRoute(static_cast<int>(routeSlot));
  if (route == nullptr) return;
  ISceneNode* found = nullptr;
  // The key is checked first, so the scene is searched only for a line that was actually made.
  if (m_tradeLines.count({playerSlot, routeSlot}) != 0)
    found = m_pScene->GetRoot()->FindChild(TradeRouteLineName(playerSlot, routeSlot).c_str());
  // The key goes even if no node was found. CreateTradeRouteGraphic puts it back only when it
  // really builds a line.
  m_tradeLines.erase({playerSlot, routeSlot});
  if (found != nullptr) {
    // This lock ends with the block. CreateTradeRouteGraphic takes its own further down.
    RenderLockGuard lock;
    m_pScene->GetRoot()->RemoveChild(found);
  }
  if (route->IsActive()) CreateTradeRouteGraphic(route, playerSlot, routeSlot, civ->Banner().m_RaceColor);
}

// Only flips lines that exist and builds none. It walks all twelve route slots and passes over
// eliminated civilizations, inactive routes and routes without a key in m_tradeLines.
void CGalaxyMapWnd::SetTradeRoutesHidden(bool hidden) {
  if (m_pScene == nullptr || g_pGalaxy == nullptr) return;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    const classCivilization* civ = OverlayCiv(slot);
    if (civ == nullptr || civ->Banner().m_Eliminated != 0) continue;
    for (LONG index = 0; index < kRouteSlots; ++index) {
      const CTradeRoute* route = civ->TradeRoutes().GetTradeRoute(static_cast<int>(index));
      if (route == nullptr || !route->IsActive() || m_tradeLines.count({slot, index}) == 0) continue;
      if (ISceneNode* line = m_pScene->GetRoot()->FindNode(TradeRouteLineName(slot, index).c_str()))
        line->SetHidden(hidden);
    }
  }
}

// Adds lines without looking for earlier ones, so it expects a scene root that holds none yet. To
// replace a single line, use RebuildTradeRoute, which removes the old one first.
void CGalaxyMapWnd::BuildTradeRouteLines() {
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = OverlayCiv(slot);
    if (civ == nullptr || civ->Banner().m_Eliminated != 0) continue;
    // Takes the smaller of the civilization's maximum and the slot count: a maximum of 4 visits
    // routes 0 to 3, and one of 20 would stop after route 11.
    const LONG routes = std::min<LONG>(civ->TradeRoutes().GetMaxTradeRoutes(), kRouteSlots);
    for (LONG index = 0; index < routes; ++index) {
      const CTradeRoute* route = civ->TradeRoutes().GetTradeRoute(static_cast<int>(index));
      if (route != nullptr && route->IsActive())
        CreateTradeRouteGraphic(route, slot, index, civ->Banner().m_RaceColor);
    }
  }
}

// ---- Autopilot lines ----------------------------------------------------------

void CGalaxyMapWnd::UpdateAutoPilotLine(classStarShip* ship) {
  // With the setting off nothing happens at all, not even hiding. SetAutoPilotLinesHidden(true) is
  // what removes the lines then.
  if (ship == nullptr || m_pScene == nullptr || !OverlayShown("ShowAutoPilotLines")) return;
  // All four conditions must hold. As soon as one fails, for example when the ship is deselected,
  // its line goes back to the pool.
  const bool qualifies =
      !ship->IsOnTradeRoute() && !ship->IsStarbase() && ship->IsSelected() && ship->HasOrders();
  if (!qualifies) return HideAutoPilotLine(ship);
  const LONG owner = ship->GetOwner();
  // The destination is drawn for the local player's own ships, for everyone's when the map shows
  // all, and otherwise only if the local player has some intelligence on the owner.
  const bool known = IsShowingAll() || owner == static_cast<LONG>(g_ulLocalPlayerID) ||
                     (owner >= 0 && g_pGalaxy != nullptr &&
                      g_pGalaxy->Ratings().GetLocalIntelLevel(static_cast<ULONG>(owner)) != 0);
  // A line the ship already has stays as it is.
  if (!known) return;
  const QVObject* cursor = ship->m_pDestinationCursor.get();
  if (cursor == nullptr) return;
  // Held from the pool lookup to the end, so the renderer does not meet a line that is already
  // visible but still has its previous owner's path.
  RenderLockGuard lock;
  LONG index = PoolLine(m_autoPilotLines, m_autoPilotOf, ship);
  if (index < 0) {
    auto* line = new CAutoPilotGraphic();
    line->AddRef();
    // Read before the push, so it is the index the new line is about to get. The reference taken
    // above belongs to the pool.
    index = static_cast<LONG>(m_autoPilotLines.size());
    m_autoPilotLines.push_back(line);
  }
  auto* line = static_cast<CAutoPilotGraphic*>(m_autoPilotLines[index]);
  m_pScene->GetRoot()->AddChild(line);
  line->SetHidden(false);
  // The hold is recorded only now, when the line is in the scene and visible. From here PoolLine
  // returns this index for the ship and offers it to nobody else.
  m_autoPilotOf[ship] = index;
  Polyline points;
  BuildRoutePoints(points, ship->GetTileX(), ship->GetTileY(), cursor->GetTileX(), cursor->GetTileY());
  const classCivilization* civ = OverlayCiv(owner);
  line->SetPath(points, civ != nullptr ? civ->Banner().m_RaceColor : 0xFFFFFFFFu, kAutoPilotWidth,
                kAutoPilotDensity, kAutoPilotMode);
  line->Init(m_pScene);
  // The points already carry the route's positions, so the line's own matrix must add no offset.
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  line->SetLocalMatrix(&identity);
  RefreshDestinationLabel(ship);
}

// Hiding throws the pool away rather than hiding each line, and showing builds lines again for the
// selected ships only. UpdateAutoPilotLine checks the preference itself, so it must already be on
// when this is called with false.
void CGalaxyMapWnd::SetAutoPilotLinesHidden(bool hidden) {
  if (g_pGalaxy == nullptr) return;
  if (hidden) {
    RenderLockGuard lock;
    ReleaseNodeList(m_autoPilotLines);
    // The stored indices point into the list just released, so both have to be emptied together.
    m_autoPilotOf.clear();
    // The labels read the setting: off, they clear.
    for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
         ship = static_cast<classStarShip*>(ship->GetNext()))
      if (ship->m_pDestinationCursor != nullptr) RefreshDestinationLabel(ship);
    return;
  }
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    if (ship->IsSelected()) UpdateAutoPilotLine(ship);
}

// Gives a line back to the pool. Hiding it and erasing the hold belong together, since PoolLine
// reuses only lines that are both hidden and unheld. A ship without a line is ignored.
void CGalaxyMapWnd::HideAutoPilotLine(const QVObject* ship) {
  const auto held = m_autoPilotOf.find(ship);
  if (held == m_autoPilotOf.end()) return;
  if (held->second >= 0 && held->second < static_cast<LONG>(m_autoPilotLines.size()))
    m_autoPilotLines[held->second]->SetHidden(true);
  m_autoPilotOf.erase(held);
}

// Answers the index into m_autoPilotLines, or -1 for a ship that holds no line. The index is good
// only until the pool is released.
LONG CGalaxyMapWnd::AutoPilotLineOf(const QVObject* ship) const {
  const auto found = m_autoPilotOf.find(ship);
  return found != m_autoPilotOf.end() ? found->second : -1;
}

// ---- Bonus lines --------------------------------------------------------------

void CGalaxyMapWnd::UpdateBonusLines(CAsteroidFieldMiningBase* base) {
  if (base == nullptr || m_pScene == nullptr || !OverlayShown("ShowAsteroidFieldBonusLines")) return;
  // Works as HideAutoPilotLine does, on the bonus pool: the line is hidden and its hold erased,
  // which makes it available to another base.
  const auto hide = [this, base] {
    const auto held = m_bonusLineOf.find(base);
    if (held == m_bonusLineOf.end()) return;
    if (held->second >= 0 && held->second < static_cast<LONG>(m_bonusLines.size()))
      m_bonusLines[held->second]->SetHidden(true);
    m_bonusLineOf.erase(held);
  };
  // A base that is removed or hidden gives its line back before any path is built.
  if (base->IsRemoved() || base->IsHidden()) return hide();
  classPlanet* target = base->GetBonusPlanet();
  RenderLockGuard lock;
  LONG index = PoolLine(m_bonusLines, m_bonusLineOf, base);
  if (index < 0) {
    // A base that has neither a usable line nor a bonus planet must not make the pool grow.
    if (target == nullptr) return;
    auto* line = new CAutoPilotGraphic();
    line->AddRef();
    index = static_cast<LONG>(m_bonusLines.size());
    m_bonusLines.push_back(line);
  }
  if (target == nullptr) return;
  auto* line = static_cast<CAutoPilotGraphic*>(m_bonusLines[index]);
  m_pScene->GetRoot()->AddChild(line);
  line->SetHidden(false);
  m_bonusLineOf[base] = index;
  Polyline points;
  BuildRoutePoints(points, base->GetTileX(), base->GetTileY(), target->GetTileX(), target->GetTileY());
  // The line leaves from the base's rock, not the tile's centre.
  ISceneNode* fieldNode = nullptr;
  if (CAsteroidField* field = base->GetAsteroidField()) FindObjectGraphic(field, &fieldNode, nullptr);
  IAsteroidFieldGraphic* rocks = nullptr;
  if (!points.empty() && fieldNode != nullptr &&
      fieldNode->QueryInterface(IID_IAsteroidFieldGraphic, reinterpret_cast<void**>(&rocks)) &&
      rocks != nullptr) {
    D3DXVECTOR3 offset(0.0f, 0.0f, 0.0f);
    rocks->GetCoreRockPosition(&offset);
    // Only the first point moves; the rest of the route stays on its tiles. The points are flat,
    // so the scene's z is added to their y: a start of (10, 20) with an offset of (3, 1, -2)
    // becomes (13, 18).
    points.front().x += offset.x;
    points.front().y += offset.z;
    // Returns the interface reference that QueryInterface handed out.
    rocks->Release();
  }
  // The colour is that of the planet receiving the bonus, not of the base's owner.
  const classCivilization* owner = OverlayCiv(target->GetOwner());
  line->SetPath(points, owner != nullptr ? owner->Banner().m_RaceColor : 0xFFFFFFFFu, kBonusWidth,
                kBonusDensity, kBonusMode);
  line->Init(m_pScene);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  line->SetLocalMatrix(&identity);
}

// Hiding discards the pool together with its indices. Showing goes through UpdateBonusLines for
// each visible base, so the preference must already be on for lines to appear.
void CGalaxyMapWnd::SetBonusLinesHidden(bool hidden) {
  if (hidden) {
    RenderLockGuard lock;
    ReleaseNodeList(m_bonusLines);
    m_bonusLineOf.clear();
    return;
  }
  if (g_pGalaxy == nullptr) return;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetAsteroidFieldCount(); ++i)
    if (CAsteroidFieldMiningBase* base = g_pGalaxy->Objects().GetMiningBase(i);
        base != nullptr && !base->IsHidden())
      UpdateBonusLines(base);
}

// Answers the index into m_bonusLines, or -1 for a base that holds no line.
LONG CGalaxyMapWnd::BonusLineOf(const QVObject* base) const {
  const auto found = m_bonusLineOf.find(base);
  return found != m_bonusLineOf.end() ? found->second : -1;
}

// ---- Launch point -------------------------------------------------------------

void CGalaxyMapWnd::ShowLaunchPointHighlight(classPlanet* planet) {
  // Null only hides the highlight. Both quads stay allocated and are reused for the next planet.
  if (planet == nullptr) {
    if (m_pLaunchHighlight != nullptr) m_pLaunchHighlight->SetHidden(true);
    return;
  }
  ISceneNode* planetNode = nullptr;
  FindObjectGraphic(planet, &planetNode, nullptr);
  if (planetNode == nullptr || m_pScene == nullptr) return;
  RenderLockGuard lock;
  const classCivilization* owner = OverlayCiv(planet->GetOwner());
  // The owner's colour dimmed; an unowned planet's highlight is white.
  const D3DXCOLOR main(owner != nullptr ? owner->Banner().m_RaceColor : 0xFFFFFFFFu);
  // Each channel drops to four fifths, so a red of 1.0 becomes 0.8. The alpha of 1.0 is not used,
  // as the two quads take 0.4 and 0.55 below.
  const D3DXCOLOR scaled = owner != nullptr ? D3DXCOLOR(main.r * 0.8f, main.g * 0.8f, main.b * 0.8f, 1.0f)
                                            : D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);
  if (m_pLaunchHighlight == nullptr) {
    m_pLaunchHighlight =
        CreateQuad(m_pScene, D3DXVECTOR3(-150.0f, 0.0f, -150.0f), D3DXVECTOR3(150.0f, 0.0f, 150.0f),
                   D3DXCOLOR(1, 1, 1, 0.4f), "./gfx/", "LaunchPoints.png");
    if (m_pLaunchHighlight == nullptr) DebugMessage("Failed to allocate memory for launch point highlight");
    if (m_pLaunchHighlight != nullptr) m_pLaunchHighlight->SetName("LaunchPointHighlight");
  }
  // Tested separately from the large quad, so if only this one failed to be made, the next call
  // tries again.
  if (m_pLaunchSubHighlight == nullptr && m_pLaunchHighlight != nullptr) {
    m_pLaunchSubHighlight =
        CreateQuad(m_pScene, D3DXVECTOR3(-50.0f, 0.0f, -50.0f), D3DXVECTOR3(50.0f, 0.0f, 50.0f),
                   D3DXCOLOR(1, 1, 1, 0.55f), nullptr, nullptr);
    if (m_pLaunchSubHighlight == nullptr)
      DebugMessage("Failed to allocate memory for launch point highlight");
    if (m_pLaunchSubHighlight != nullptr) {
      m_pLaunchSubHighlight->SetName("LaunchPointSubHighlight");
      m_pLaunchHighlight->AddChild(m_pLaunchSubHighlight);
      // The view's hover step moves it toward the neighbour under the
      // pointer.
      if (m_pLaunchIndicator != nullptr) m_pLaunchIndicator->Release();
      // The indicator is a second pointer to the same node with a reference of its own, which
      // ClearOverlays gives back separately.
      m_pLaunchIndicator = m_pLaunchSubHighlight;
      m_pLaunchIndicator->AddRef();
    }
  }
  if (m_pLaunchHighlight == nullptr) return;
  m_launchHighlightColour = D3DXCOLOR(scaled.r, scaled.g, scaled.b, 0.4f);
  SetNodeColour(m_pLaunchHighlight, m_launchHighlightColour);
  if (m_pLaunchSubHighlight != nullptr)
    SetNodeColour(m_pLaunchSubHighlight, D3DXCOLOR(scaled.r, scaled.g, scaled.b, 0.55f));
  // The highlight goes first among the planet's children, so the planet
  // draws over it.
  if (ISceneNode* parent = m_pLaunchHighlight->GetParent()) {
    // Both branches take one extra reference. It keeps the quad alive between parents and lets the
    // single Release after AddChild fit either case.
    m_pLaunchHighlight->AddRef();
    parent->RemoveChild(m_pLaunchHighlight);
  } else {
    m_pLaunchHighlight->AddRef();
  }
  // The highlight has already left its old parent, so it is not collected here even if it was
  // under this same planet.
  std::vector<ISceneNode*> children;
  // Child 0 is taken each time because the list shrinks, which preserves the order. The extra
  // reference keeps a child alive until it is added again.
  while (planetNode->GetChildCount() > 0) {
    ISceneNode* child = planetNode->GetChild(0);
    child->AddRef();
    children.push_back(child);
    planetNode->RemoveChild(child);
  }
  planetNode->AddChild(m_pLaunchHighlight);
  m_pLaunchHighlight->Release();
  m_pLaunchHighlight->SetHidden(false);
  for (ISceneNode* child : children) {
    planetNode->AddChild(child);
    child->Release();
  }
  planetNode->InvalidateBounds();
  // Puts the small quad back on the planet's default direction, since it may still stand where it
  // was moved for another planet.
  MoveLaunchSubHighlight(planet->GetDefaultLaunchDirection());
}

void CGalaxyMapWnd::MoveLaunchSubHighlight(LONG direction) {
  if (m_pLaunchSubHighlight == nullptr) return;
  // A direction outside the table gives a zero step, which puts the small quad in the centre.
  const WorldPoint step = direction >= 0 && direction < DIRECTION_COUNT ? g_DirectionSteps[direction]
                                                                        : WorldPoint{0.0f, 0.0f, 0.0f};
  D3DXMATRIX place;
  // The step's y becomes the scene's z. The small quad spans -50 to 50, so a step of 1 on one axis
  // moves it to 50 to 150, flush with the edge of the large quad at 150.
  D3DXMatrixTranslation(&place, step.x * 100.0f, 0.0f, step.y * 100.0f);
  m_pLaunchSubHighlight->SetLocalMatrix(&place);
}

// Showing needs a selected planet and goes through the normal selection marker. Without one, a
// request to show ends up hiding instead.
void CGalaxyMapWnd::SetLaunchDirectionHidden(bool hidden) {
  classPlanet* selected = g_pGalaxy != nullptr ? g_pGalaxy->Units().m_pSelectedPlanet : nullptr;
  if (!hidden && selected != nullptr) {
    UpdateSelectionMarker(selected, true);
    return;
  }
  HideLaunchDirection();
}

// ---- Zone borders and fog -----------------------------------------------------

LONG CGalaxyMapWnd::UpdateZoneBorders(const CZOCMap* zones) {
  RenderLockGuard lock;
  // The old borders go before the checks, so passing null for the zones is a way to clear them.
  // The borders are rebuilt whole each time.
  ReleaseNodeList(m_zocGraphics);
  if (zones == nullptr || m_pScene == nullptr || g_pSectorMapper == nullptr) return 0;
  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  const classVisibilityGrid& visibility = g_pSectorMapper->GetVisibilityGrid();
  for (LONG slot = 0; slot < kZoneSlots; ++slot) {
    const std::vector<Polyline>& outlines = zones->GetOutlines(slot);
    if (outlines.empty()) continue;
    const classCivilization* civ = OverlayCiv(slot);
    const D3DCOLOR colour = civ != nullptr ? civ->Banner().m_SectorColor : 0xFFFFFFFFu;
    for (const Polyline& outline : outlines) {
      auto* zoc = new CZOCGraphic();
      zoc->AddRef();
      // The last argument is true for every outline that is not the local player's.
      zoc->SetParams(outline, colour, slot != local);
      zoc->Init(m_pScene);
      zoc->ApplyFogOfWar(visibility);
      // The list keeps the reference taken at creation, apart from the root's. ReleaseNodeList
      // needs it on the next update.
      m_zocGraphics.push_back(zoc);
      m_pScene->GetRoot()->AddChild(zoc);
    }
  }
  return 0;
}

// The pending mark is set even when there is no sector mapper. The two tiles are the corners of
// the area whose visibility is refreshed at once.
void CGalaxyMapWnd::RequestFogRefresh(DWORD firstTile, DWORD lastTile) {
  m_fogRefreshPending = true;
  if (g_pSectorMapper == nullptr) return;
  // A tile packs its column in the low word and its row in the high word, and a sector is 15 tiles
  // wide and high. Tile 0x001F0010 is column 16, row 31, which lies in sector column 1, row 2.
  const auto column = [](DWORD tile) { return static_cast<LONG>(tile & 0xFFFF) / 15; };
  const auto row = [](DWORD tile) { return static_cast<LONG>(tile >> 16) / 15; };
  g_pSectorMapper->RefreshVisibilityInSectors(column(firstTile), row(firstTile), column(lastTile),
                                              row(lastTile));
}

// Answers 1 for a message it handled and 0 for one that others may still want. In the paired kinds
// the even number hides and the next one shows: 1040 hides the trade routes and 1041 shows them.
LONG CGalaxyMapWnd::OnOverlayMessage(DWORD kind, WPARAM wparam, LPARAM lparam) {
  switch (kind) {
    case 1036:
      RebuildTradeRoute(static_cast<LONG>(wparam), static_cast<LONG>(lparam));
      return 1;
    case 1037:
      RequestFogRefresh(static_cast<DWORD>(wparam), static_cast<DWORD>(lparam));
      return 1;
    case 1040:
    case 1041:
      SetTradeRoutesHidden(kind == 1040);
      return 1;
    case 1042:
    case 1043:
      SetAutoPilotLinesHidden(kind == 1042);
      return 1;
    case 1044:
    case 1045:
      SetBonusLinesHidden(kind == 1044);
      return 1;
    case 1052:
    case 1053:
      SetLaunchDirectionHidden(kind == 1052);
      return 1;
    default:
      return 0;
  }
}

void CGalaxyMapWnd::ClearOverlays() {
  RenderLockGuard lock;
  ReleaseNodeList(m_autoPilotLines);
  ReleaseNodeList(m_bonusLines);
  m_autoPilotOf.clear();
  m_bonusLineOf.clear();
  // The map holds no reference to these lines, as CreateTradeRouteGraphic gave its own back, so
  // there are only keys to drop.
  m_tradeLines.clear();
  // Must come before the small quad is released, because the comparison needs its pointer. The
  // indicator's reference is given back only if it refers to that quad.
  if (m_pLaunchIndicator != nullptr && m_pLaunchIndicator == m_pLaunchSubHighlight) {
    m_pLaunchIndicator->Release();
    m_pLaunchIndicator = nullptr;
  }
  DetachAndRelease(m_pLaunchSubHighlight);
  DetachAndRelease(m_pLaunchHighlight);
}
