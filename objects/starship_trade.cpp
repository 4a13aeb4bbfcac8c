// classStarShip: freighters and trade routes, the ship's side. The route
// itself (its value, its limits, what happens at each end) is the owner
// empire's.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/safe_format.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_trade_routes.h"
#include "empire/trade_route.h"
#include "galaxy/astar.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/sector_mapper.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "objects/starship_texts.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

using shiptext::IsLocal;

// The longest route path a freighter follows, in steps.
constexpr LONG kMaxRouteSteps = 300;
constexpr const char* kSenateLawPicture = "gfx\\RovereZavozuz_small.png";

// Gives an empty string, not null, for an unowned planet or a slot out of range, so the result can
// go straight into a "%s".
const char* OwnerName(LONG slot) {
  const classCivilization* civ = g_pGalaxy != nullptr && slot >= 0 && slot < NUM_CIV_SLOTS
                                     ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot))
                                     : nullptr;
  return civ != nullptr ? civ->Banner().m_DisplayName.c_str() : "";
}

}  // namespace

// Checks run from law to war to home colony before the route is tried. Once planet and empire are
// known to exist, each failure clears the orders, so the freighter doesn't keep trying the same
// planet. An unowned planet skips the checks on its owner.
bool classStarShip::TryTradeAtPlanet(classPlanet* planet) {
  classCivilization* civ = GetOwnerCiv();
  if (planet == nullptr || civ == nullptr) return false;
  const WorldPoint& at = planet->GetPosition();
  if (!civ->TradeRoutes().HasTradePermission()) {
    shiptext::Show(*this, kSenateLawPicture, "RZLaws", "NoTrade", at.x, at.y);
    ClearOrders(true);
    return false;
  }
  const LONG planetOwner = planet->GetOwner();
  const classCivilization* planetCiv = planetOwner >= 0 && planetOwner < NUM_CIV_SLOTS && g_pGalaxy != nullptr
                                           ? g_pGalaxy->GetCivilization(static_cast<ULONG>(planetOwner))
                                           : nullptr;
  if (planetCiv != nullptr && !planetCiv->TradeRoutes().HasTradePermission()) {
    shiptext::Show(*this, kSenateLawPicture, "RZLaws", "NoTrade", at.x, at.y);
    ClearOrders(true);
    // Another empire's freighter needs a new goal after losing its orders; the local player's
    // waits for a command.
    if (!IsLocal(m_lOwner)) PickNextGoal(6);
    return false;
  }
  if (planetCiv != nullptr && civ->Relations().IsAtWarWith(static_cast<ULONG>(planetOwner))) {
    std::string text;
    FormatTableText(text, shiptext::Text("Trade", "EnemyStarDest"), "%s %s %s", planet->GetName(),
                    OwnerName(planetOwner), OwnerName(m_lOwner));
    shiptext::ShowText(*this, "gfx\\conquered.png", text, at.x, at.y);
    ClearOrders(true);
    return false;
  }
  // The freighter may have lost its home colony, so a new one is sought before giving up.
  if (m_pHomeColony == nullptr && g_pGalaxy != nullptr) g_pGalaxy->Orders().ReassignHomeColony(this);
  if (m_pHomeColony == nullptr) {
    ClearOrders(true);
    return false;
  }
  if (EstablishTradeRoute(planet)) return true;
  ClearOrders(true);
  return false;
}

// The owner empire decides whether the route comes about; this method reports the outcome. It
// leaves the orders alone on failure, which TryTradeAtPlanet clears.
bool classStarShip::EstablishTradeRoute(classPlanet* planet) {
  classCivilization* civ = GetOwnerCiv();
  if (planet == nullptr || civ == nullptr) return false;
  const WorldPoint& at = planet->GetPosition();
  if (const CTradeRoute* route = civ->TradeRoutes().EstablishTradeRoute(this, planet)) {
    const long value = route->m_lLastIncome;
    classPlanet* home = GetHomePlanet();
    std::string text;
    // At most one message appears. When ship and planet both belong to the local player, the ship
    // owner's text is the one shown.
    if (IsLocal(m_lOwner)) {
      FormatTableText(text, shiptext::Text("Trade", "RouteEstablished"), "%s %s %ld",
                      home != nullptr ? home->GetName() : "", planet->GetName(), value);
      GetUiPort().ShowMessageAt("Gfx\\TradeRouteEstablished.png", text.c_str(), nullptr, TruncToLong(at.x),
                                TruncToLong(at.y));
    } else if (IsLocal(planet->GetOwner())) {
      FormatTableText(text, shiptext::Text("Trade", "AlienTradeRoute"), "%s %ld", OwnerName(m_lOwner), value);
      // Goes to the port directly, because ShowText would drop the message: the ship belongs to
      // another empire and only the planet is the local player's.
      GetUiPort().ShowMessageAt("Gfx\\TradeRouteEstablished.png", text.c_str(), nullptr, TruncToLong(at.x),
                                TruncToLong(at.y));
    }
    PostMapMessage(MAP_MSG_REBUILD);
    return true;
  }
  // Only a full route list is explained to the player, for example 5 routes with a maximum of 5.
  // Other refusals stay silent.
  if (IsLocal(m_lOwner) && civ->TradeRoutes().CountTradeRoutes() >= civ->TradeRoutes().GetMaxTradeRoutes()) {
    std::string text;
    FormatTableText(text, shiptext::Text("Trade", "TradeRouteLimit"), "%s %s %s", planet->GetName(),
                    OwnerName(planet->GetOwner()), OwnerName(m_lOwner));
    shiptext::ShowText(*this, shiptext::RobotPicture(*this).c_str(), text, at.x, at.y);
  }
  return false;
}

// Makes sure that the freighter has steps to follow: 0 means it can move, 1 that it can't or is
// gone. It tries the path as things stand, then with the target taken from the route again, and
// last after restarting the route.
LONG classStarShip::PrepareRouteMove() {
  if (!m_MoveSteps.empty()) return 0;
  if (PathForTradeRoute() != 0) {
    ClearOrders(true);
    classCivilization* civ = GetOwnerCiv();
    CTradeRoute* route = civ != nullptr ? civ->TradeRoutes().FindTradeRouteByShip(this) : nullptr;
    if (route == nullptr) {
      DebugMessage("%s has no trade route.", m_Name.c_str());
      // A freighter without a route has no further use and is removed.
      m_lDestroyCause = -1;
      Destroy(0);
      return 1;
    }
    if (route->m_pCurrentTarget == nullptr) {
      DebugMessage("%s has corrupt trade route.", m_Name.c_str());
      return 1;
    }
    // AStarPathToTradeRoute reads the target planet to choose the direction of travel, so after
    // ClearOrders it is set from the route before the second try.
    m_pTargetPlanet = route->m_pCurrentTarget;
    SetCursorToPoint(m_pTargetPlanet->GetPosition().x, m_pTargetPlanet->GetPosition().y);
    if (PathForTradeRoute() != 0) {
      // No way from here: the route sends the freighter out again from its
      // first planet.
      if (route->Start() == 0 || PathForTradeRoute() != 0) return 1;
      m_lMovesLeft = 1;
    }
  }
  if (IsLocal(m_lOwner) && !m_MoveSteps.empty()) m_lReRoute = 1;
  return m_MoveSteps.empty() ? 1 : 0;
}

// Returns 0 when steps were laid and 1 otherwise. The search runs between the route's two planets,
// not from the ship's tile, so a freighter that has strayed from that path gets no steps.
LONG classStarShip::PathForTradeRoute() {
  classCivilization* civ = GetOwnerCiv();
  const CTradeRoute* route = civ != nullptr ? civ->TradeRoutes().FindTradeRouteByShip(this) : nullptr;
  if (route == nullptr || route->m_pSource == nullptr || route->m_pDestination == nullptr ||
      m_pSectorMapper == nullptr)
    return 1;
  const LONG fromCol = route->m_pSource->GetTileX();
  const LONG fromRow = route->m_pSource->GetTileY();
  const LONG toCol = route->m_pDestination->GetTileX();
  const LONG toRow = route->m_pDestination->GetTileY();
  // Kept and put back after the search, so planning a path can't leave the ship in another
  // encounter mode.
  const LONG savedMode = m_lEncounterMode;
  LONG result = 1;
  {
    // The whole map may lie between the two planets.
    CAStarSearch search(*m_pSectorMapper);
    const LONG found =
        search.Run(this, fromCol, fromRow, AStarCostCallback, toCol, toRow, ASTAR_FLAGS_PLANNER, nullptr, 0,
                   m_pSectorMapper->GetColumns() * m_pSectorMapper->GetRows());
    m_lEncounterMode = savedMode;
    // A search result of 0 means that a path was found. The walk back runs inside this block,
    // before the search object is destroyed.
    if (found == 0) result = AStarPathToTradeRoute(fromCol, fromRow, toCol, toRow);
  }
  return result;
}

LONG classStarShip::AStarPathToTradeRoute(LONG fromCol, LONG fromRow, LONG toCol, LONG toRow) {
  // The tiles from the second planet back to the first: one search between
  // the two planets, so the freighter shuttles along the same tiles both
  // ways.
  std::vector<std::pair<LONG, LONG>> tiles;
  // The walk starts from this tile, so it is entered by hand before the callback appends the
  // others.
  tiles.emplace_back(toCol, toRow);
  const LONG steps = AStarWalkBack(toCol, toRow, kMaxRouteSteps, [&](LONG, LONG, LONG, LONG col, LONG row) {
    tiles.emplace_back(col, row);
  });
  if (steps == ASTAR_WALK_TOO_LONG) {
    ClearMoveSteps(true);
    // The straight-line distance serves the log alone: 3 columns and 4 rows apart gives 5.
    DebugMessage("A* Path too long to calculate (%lf).  Aborting",
                 std::sqrt(static_cast<double>((toCol - fromCol) * (toCol - fromCol) +
                                               (toRow - fromRow) * (toRow - fromRow))));
    return 1;
  }
  if (steps == ASTAR_WALK_STUCK) {
    // The walk cannot reach the first planet: a failed path; the freighter
    // waits.
    DebugError("AStarPathToTradeRoute: no way back from %ld,%ld to %ld,%ld", static_cast<long>(toCol),
               static_cast<long>(toRow), static_cast<long>(fromCol), static_cast<long>(fromRow));
    ClearMoveSteps(true);
    return 1;
  }
  // The list runs toward the first planet; a freighter heading elsewhere
  // walks it the other way.
  if (m_pTargetPlanet != nullptr && m_pTargetPlanet->TileDistanceTo(fromCol, fromRow, TILE_METRIC_MAX) != 0)
    std::reverse(tiles.begin(), tiles.end());
  // Take a first planet at 7,4 and a second at 9,4. Heading for the second, the list reads 7,4,
  // 8,4, 9,4, and a freighter on 8,4 gets one step, to 9,4. Off the list, or on its last tile, it
  // gets none and the result is 1.
  const auto here = std::find(tiles.begin(), tiles.end(), std::make_pair(GetTileX(), GetTileY()));
  for (auto it = here; it != tiles.end() && it + 1 != tiles.end(); ++it)
    MakeMoveStep(DirectionBetweenTiles(it->first, it->second, (it + 1)->first, (it + 1)->second), 1);
  return m_MoveSteps.empty() ? 1 : 0;
}
