// classStarShip: destinations, supply range, moves per turn, path searches
// and the three walks of a turn (shown frame by frame, instant, hidden),
// which end on the same tile with the same moves spent.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/debug_log.h"
#include "core/text_helpers.h"
#include "data/planet_improvement.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_ships.h"
#include "galaxy/astar.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/starship_texts.h"
#include "objects/visibility_grid.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

using shiptext::IsLocal;

// Empires of this kind (pirates, minor races, peacekeepers) have no range.
constexpr LONG kRangeFreeCivType = 5;
// Event-state entry of the UltraDrive gift: moves x 1.5 while it is 1.
constexpr LONG kEventUltraDrive = 6;
// A super ability that holds foreign ships to 3 moves in its zones.
constexpr LONG kSuperAbilitySlowZones = 5;
constexpr LONG kSlowZoneMoves = 3;
constexpr LONG kMoveCap = 5;
// Race ability index of speed (tenths of a move).
constexpr int kAbilitySpeed = 3;
// Path searches one turn may make before the ship gives up.
constexpr LONG kMaxPathAttempts = 100;
// Lower than kMaxPathAttempts, so the instant walk ends its loop before PathTo reaches its own
// limit.
constexpr LONG kMaxInstantPathAttempts = 50;
// Nodes a ship's search may expand (the whole map for route freighters).
constexpr LONG kPathNodes = 1000;
constexpr float kTwoPi = 6.28318530718f;
constexpr float kPi = 3.14159265359f;
// Serves as an angle tolerance in radians, and in AnimateMove also as the length of step that
// counts as nothing left to walk.
constexpr float kHeadingEpsilon = 0.0001f;

// The conversion truncates toward zero, so a point just left of or above the map would land on
// tile 0. IsPointInRange and SetDestination therefore refuse negative coordinates before they come
// here.
LONG PointTile(float v) { return TruncToLong(static_cast<double>(v)) / TILE_WORLD_SIZE; }

// Adds x and y only; the z of the result is 0 whatever the operands hold.
WorldPoint Plus(const WorldPoint& a, const WorldPoint& b) { return WorldPoint{a.x + b.x, a.y + b.y, 0.0f}; }

// A heading folded into 0..2 pi.
float FoldHeading(float h) {
  // fmod keeps the sign of its first operand, so a negative heading needs one full turn added:
  // -0.5 becomes about 5.78.
  h = std::fmod(h, kTwoPi);
  return h < 0.0f ? h + kTwoPi : h;
}

// Turns heading toward target by at most budget radians the shorter way;
// true when it arrived.
bool TurnToward(float& heading, float target, float budget) {
  // The raw difference can be nearly a full turn either way, and the two corrections bring it
  // within half a turn. From 6.0 to 0.2 it is -5.8, which becomes about +0.48, so the ship turns
  // on through 2 pi instead of all the way back.
  float diff = std::fmod(target - heading, kTwoPi);
  if (diff > kPi) diff -= kTwoPi;
  if (diff < -kPi) diff += kTwoPi;
  // Arrival copies the target instead of adding the last bit, so rounding errors do not build up.
  // The second test lets a heading that already fits arrive even with a budget of 0.
  if (std::fabs(diff) <= budget || std::fabs(diff) < kHeadingEpsilon) {
    heading = FoldHeading(target);
    return true;
  }
  heading = FoldHeading(heading + (diff > 0.0f ? budget : -budget));
  return false;
}

// The direction whose heading is the given one; 0 when none matches.
LONG DirectionOfHeading(float heading) {
  // The headings are compared without folding, so one that lies a full turn away from its table
  // entry does not match.
  for (LONG d = 0; d < DIRECTION_COUNT; ++d)
    if (std::fabs(g_DirectionYaw[d].y - heading) < kHeadingEpsilon) return d;
  return 0;
}

}  // namespace

// ---- Supply range ----

bool classStarShip::IsTileInRange(LONG col, LONG row, bool tell) {
  if (m_pSectorMapper == nullptr) {
    DebugMessage("Warning: No sector mapper in IsTileInRange");
    return false;
  }
  // The tile is validated before the range map is asked about it.
  if (!m_pSectorMapper->IsValidTile(col, row) || g_pGalaxy == nullptr) return false;
  const classCivilization* civ = GetOwnerCiv();
  if (civ != nullptr && (civ == g_pGalaxy->Empires().GetCivOfRace(static_cast<ULONG>(RACE_ID_MENACE)) ||
                         civ->Banner().m_CivType == kRangeFreeCivType))
    return true;
  // The slack of 10 is added before the fraction is cut: a range of 7.6 gives a limit of 17.
  const double limit = static_cast<double>(TruncToLong(GetRange() + 10.0));
  if (g_pGalaxy->Map().GetRangeDistance(m_lOwner, col, row) <= limit) return true;
  if (tell && IsLocal(m_lOwner)) {
    // The message depends on where the ship itself stands. A ship inside its range is told that
    // the tile is too far, while one already outside is told that it is out of range itself.
    const bool shipInRange = g_pGalaxy->Map().GetRangeDistance(m_lOwner, GetTileX(), GetTileY()) <= limit;
    shiptext::Show(*this, shiptext::RobotPicture(*this).c_str(), "ErrorMessages",
                   shipInRange ? "OutOfRange" : "WeAreOutOfRange", m_Position.x, m_Position.y);
  }
  return false;
}

bool classStarShip::IsPointInRange(float x, float y, bool tell) {
  if (x < 0.0f || y < 0.0f) return false;
  return IsTileInRange(PointTile(x), PointTile(y), tell);
}

// The tile test runs silently here because it would only speak to the local player and might pick
// the other message; this method shows its own.
bool classStarShip::IsInOwnRange(bool tell) {
  const bool inRange = IsTileInRange(GetTileX(), GetTileY(), false);
  if (!inRange && tell)
    shiptext::Show(*this, shiptext::RobotPicture(*this).c_str(), "ErrorMessages", "WeAreOutOfRange",
                   m_Position.x, m_Position.y);
  return inRange;
}

bool classStarShip::IsDestinationInRange() {
  const QVObject* where = nullptr;
  // The active cursor wins over the target ship, and the ship over the planet. Other kinds of
  // target count only through the cursor, and with none of the three set the answer is false.
  if (m_pDestinationCursor->IsActive())
    where = m_pDestinationCursor.get();
  else if (m_pTargetShip != nullptr)
    where = m_pTargetShip;
  else if (m_pTargetPlanet != nullptr)
    where = m_pTargetPlanet;
  if (where == nullptr) return false;
  return IsPointInRange(where->GetPosition().x, where->GetPosition().y, false);
}

// ---- Destinations ----

bool classStarShip::SetDestination(const WorldPoint& point, bool checkRange) {
  if (point.x < 0.0f || point.y < 0.0f) return false;
  const LONG col = PointTile(point.x);
  const LONG row = PointTile(point.y);
  // The ship's own tile is no destination. This refusal, like the others, leaves the cursor and
  // the standing orders as they were; SetDestinationTile is the caller that clears the orders
  // after it.
  if (col == GetTileX() && row == GetTileY()) return false;
  if (checkRange && !IsTileInRange(col, row, true)) return false;
  QVObject& cursor = *m_pDestinationCursor;
  cursor.SetActive(true);
  cursor.SetTilePosition(col, row);
  // A route freighter's cursor is never shown.
  if (m_lOnTradeRoute != 0 && IsLocal(m_lOwner)) cursor.PostMapMessage(MAP_MSG_HIDE);
  // A new destination ends sentry and guard, because AnimateMove and MoveShipThisTurn refuse to
  // walk while either is set. Auto-improve is switched off as well, so a caller that wants to keep
  // that mode must set it again after this call.
  m_lSentry = 0;
  m_lGuard = 0;
  m_lAutoImprove = 0;
  UIRefreshShipPanels(this);
  return true;
}

bool classStarShip::SetCursorToPoint(float x, float y) {
  return SetDestination(WorldPoint{x, y, 0.0f}, true);
}

// Returns 0 when the destination was set and 1 when it was refused. A target ship or planet takes
// precedence over col and row, so whoever sends the ship after an object must set that target
// first.
LONG classStarShip::SetDestinationTile(LONG col, LONG row) {
  ClearMoveSteps();
  bool set = false;
  if (m_pTargetShip != nullptr)
    set = SetDestination(m_pTargetShip->GetPosition(), true);
  else if (m_pTargetPlanet != nullptr)
    set = SetDestination(m_pTargetPlanet->GetPosition(), true);
  else
    set = SetDestination(TileCentre(col, row), true);
  if (set) return 0;
  ClearOrders(false);
  return 1;
}

void classStarShip::GoToTile(LONG col, LONG row) {
  ClearMoveSteps();
  m_lDestTileX = col;
  m_lDestTileY = row;
  // Going to the tile the ship stands on counts as having arrived: the stored tile goes back to -1
  // and the orders end.
  if (col == GetTileX() && row == GetTileY()) {
    m_lDestTileX = -1;
    m_lDestTileY = -1;
    ClearOrders(false);
    return;
  }
  SetDestinationTile(col, row);
}

void classStarShip::GoToShip(classStarShip* ship) {
  if (ship == nullptr) return;
  // Set before GoToTile, since SetDestinationTile takes the position from the target when there is
  // one.
  m_pTargetShip = ship;
  GoToTile(ship->GetTileX(), ship->GetTileY());
}

void classStarShip::FleeFrom(LONG col, LONG row) {
  // The old orders go first, because SetDestinationTile would prefer an old target ship or planet
  // to the flight tile.
  ClearOrders(false);
  // The new tile lies on the line away from the given one, at three times the present distance
  // from it. A ship at (10,10) fleeing from (12,9) heads for (30 - 24, 30 - 18) = (6,12). When
  // that tile is off the map or out of range, SetDestination refuses it and the ship is left
  // without orders.
  GoToTile(3 * GetTileX() - 2 * col, 3 * GetTileY() - 2 * row);
}

void classStarShip::ReturnToNearestColony() {
  if (m_pOrbitedPlanet != nullptr || g_pGalaxy == nullptr) return;
  classPlanet* nearest = nullptr;
  LONG best = 0;
  for (LONG i = 0; i < g_pGalaxy->Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    // The test for a negative owner keeps a ship without an owner from matching planets that have
    // none either.
    if (planet == nullptr || planet->GetOwner() != m_lOwner || m_lOwner < 0) continue;
    const LONG d = TileDistanceToObject(planet, TILE_METRIC_MAX);
    // The strict comparison keeps the first planet in the list when several are equally near.
    if (nearest == nullptr || d < best) {
      nearest = planet;
      best = d;
    }
  }
  if (nearest == nullptr) return;
  m_pTargetPlanet = nearest;
  GoToTile(nearest->GetTileX(), nearest->GetTileY());
}

std::string classStarShip::GetDestinationText(bool withWord) {
  const QVObject& cursor = *m_pDestinationCursor;
  if (!cursor.IsActive()) return std::string();
  const QVObject* targets[] = {m_pTargetShip,    m_pTargetPlanet,        m_pTargetRallyPoint, m_pTargetExtra,
                               m_pTargetAnomaly, m_pTargetAsteroidField, m_pTargetMiningBase};
  // The first target in the order of the list that is not hidden gives the name. A hidden one is
  // passed over, so the text falls back to the coordinates and does not give its name away.
  for (const QVObject* target : targets)
    if (target != nullptr && !target->IsHidden()) return target->GetName();
  std::string text;
  if (withWord)
    FormatString(text, "%s %lu,%lu", shiptext::Text("ShipContextWnd", "Destination"),
                 static_cast<unsigned long>(cursor.GetTileX()),
                 static_cast<unsigned long>(cursor.GetTileY()));
  else
    FormatString(text, "%lu,%lu", static_cast<unsigned long>(cursor.GetTileX()),
                 static_cast<unsigned long>(cursor.GetTileY()));
  return text;
}

void classStarShip::KeyMove(DWORD keyBit, bool pressed) {
  // Key bits 1, 2, 4, ..., 128 and the map directions they stand for (the
  // galaxy view is never rotated, so the screen's direction is the map's).
  static const LONG kKeyDirections[8] = {4, 0, 2, 6, 3, 5, 1, 7};
  if (!pressed || !IsLocal(m_lOwner) || m_lOnTradeRoute != 0 || m_lMovesLeft <= 0 || UIIsPopupShowing())
    return;
  // Keys move a ship only in turn phase 0.
  if (g_pGalaxy == nullptr || g_pGalaxy->Turn().m_lTurnPhase != 0) return;
  LONG bit = 0;
  while (bit < 8 && keyBit != (1u << bit)) ++bit;
  // The mask must equal exactly one of the eight bits. No key, or two at once such as 3, matches
  // none of them and moves nothing.
  if (bit == 8) return;
  const LONG direction = kKeyDirections[bit];
  // With this flag at 0, PrepareTurnMove leaves a local ship's own steps alone, unless an
  // automatic mode or a trade route is on.
  m_lReRoute = 0;
  m_lBattleFlag = 0;
  const WorldPoint to = Plus(m_Position, WorldPoint{g_DirectionSteps[direction].x * TILE_WORLD_SIZE,
                                                    g_DirectionSteps[direction].y * TILE_WORLD_SIZE, 0.0f});
  // A refused step, off the map or out of range, stops here before any step is made.
  if (!SetDestination(to, true)) return;
  m_pDestinationCursor->PostMapMessage(MAP_MSG_HIDE);
  MakeMoveStep(direction, 1);
  GetUiPort().CenterMapOn(m_Position.x, m_Position.y);
}

// ---- Moves per turn ----

LONG classStarShip::CalcTotalMoves() {
  // The order of the sums matters: the design's speed, then the flat bonus, the percentage and the
  // race ability, then the assists and the wonder, then the event's factor, and the limits last so
  // that no bonus can lift a ship above them. Each way out also stores the result in
  // m_lMovesPerTurn, which TurnsToReach divides by.
  classCivilization* civ = GetOwnerCiv();
  LONG moves = 0;
  if (m_lOwner < 0) {
    DebugMessage("WARNING: Starship: GetTotalMoves -- Ship does not have an owner, setting moves to 0");
    if (m_pDesign != nullptr)
      DebugMessage("Ship Name: %s   | Ship Class: %s", m_Name.c_str(), m_pDesign->GetDisplayName());
    else
      DebugMessage("Ship Name: %s", m_Name.c_str());
    return m_lMovesPerTurn = 0;
  }
  // A refit or mining returns 0 before the later floors of one move could apply.
  if (m_lRefitTurns > 0 || m_pMiningTarget != nullptr) return m_lMovesPerTurn = 0;
  if (IsStarbase()) {
    // Only a ruin star can move, by one tile, and only while the immobile-starbases setting is off
    // or there is no galaxy to ask.
    moves = IsRuinStar() && (g_pGalaxy == nullptr || g_pGalaxy->Settings().m_lImmobileStarbases == 0) ? 1 : 0;
  } else if (m_pDesign == nullptr) {
    DebugMessage(
        "Ship %s does not have a valid ship class in CalcTotalMoves. Setting moves to 0.\nShip Name: %s "
        "Owner: %lu",
        m_Name.c_str(), m_Name.c_str(), static_cast<unsigned long>(m_lOwner));
    return m_lMovesPerTurn = 0;
  } else {
    // An asteroid field or a mining base holds every ship to one move.
    if (m_pSectorMapper != nullptr &&
        (m_pSectorMapper->GetAsteroidFieldOnTile(GetTileX(), GetTileY()) != nullptr ||
         m_pSectorMapper->GetMiningBaseOnTile(GetTileX(), GetTileY()) != nullptr))
      return m_lMovesPerTurn = 1;
    moves = m_pDesign->GetStats().lSpeed;
    // The minimum raises the design speed before the bonuses, so they are added on top of it.
    if (CanConstructStarbase() && g_pGalaxy != nullptr &&
        g_pGalaxy->Settings().m_lConstructorMinSpeedRule != 0)
      moves = std::max(moves, g_pGalaxy->Settings().m_lConstructorMinSpeed);
    if (m_lOnTradeRoute == 0) {
      moves += m_lSpeedBonus;
      if (civ != nullptr) {
        // The percentage works on speed and flat bonus together and loses its fraction: with 25
        // percent, 3 moves stay 3 and 4 become 5.
        moves += moves * civ->Ships().m_SpeedPercent / 100;
        // An ability of 25 adds 2 moves.
        moves += civ->Abilities().GetAbility(kAbilitySpeed) / 10;
      }
      // A design speed of 0 or a heavy malus still leaves one move; trade route ships skip this
      // because they get a fixed value below.
      if (moves <= 0) moves = 1;
    }
  }
  // A starbase that cannot move stays at 0 here, since no assist or wonder may set it in motion.
  if (moves > 0) {
    moves += GetStarbaseSpeedAssist();
    if (IsStarbase()) moves += m_pStarbase->GetAbilityValue(SB_SPEED_ASSIST);
    if (civ != nullptr)
      if (IPlanetImprovement* wonder = civ->Improvements().GetOwnedWonder("GravityAccelerators"))
        moves += wonder->GetInt("ShipSpeedBonus");
    if (moves < 1) moves = 1;
  }
  // The fraction is dropped, so 3 moves become 4 and a single move stays 1.
  if (g_pGalaxy != nullptr && g_pGalaxy->Events().m_EventState[kEventUltraDrive] == 1)
    moves = TruncToLong(static_cast<double>(moves) * 1.5);
  // Overrides the sums above, so the assists, the wonder and the event do not speed up a ship on a
  // trade route.
  if (m_lOnTradeRoute != 0) moves = 1;
  if (g_pGalaxy != nullptr) {
    // Neither the ship's own zone nor a tile without a zone owner, reported as a negative value,
    // slows it down.
    const LONG zone = g_pGalaxy->Map().GetZOCOwner(GetTileX(), GetTileY());
    const classCivilization* zoneCiv =
        zone >= 0 && zone != m_lOwner ? g_pGalaxy->GetCivilization(static_cast<ULONG>(zone)) : nullptr;
    if (zoneCiv != nullptr && zoneCiv->Abilities().m_SuperAbility == kSuperAbilitySlowZones)
      moves = std::min(moves, kSlowZoneMoves);
    // The Subspace Tear caps every ship for the rest of the game.
    if (g_pGalaxy->Events().IsEventInForce(classGalaxy::EVENT_SUBSPACE_TEAR))
      moves = std::min(moves, kMoveCap);
  }
  return m_lMovesPerTurn = moves;
}

// ---- Path searches ----

LONG classStarShip::MoveToDestination(bool) {
  // Like PathTo, this returns 0 when there are steps to walk and 1 when there are none.
  if (m_lOnTradeRoute != 0) return PathForTradeRoute();
  if (!m_pDestinationCursor->IsActive()) return 1;
  return PathTo(m_pDestinationCursor->GetTileX(), m_pDestinationCursor->GetTileY());
}

LONG classStarShip::PathTo(LONG col, LONG row) {
  if (m_lOnTradeRoute != 0) return PathForTradeRoute();
  // A ship already on the goal has nothing to walk: its orders end and the result is 1, which
  // callers treat the same as no path.
  if (col == GetTileX() && row == GetTileY()) {
    ClearOrders(false);
    return 1;
  }
  // The count goes up with each search and is not reset here, so repeated blocking within a turn
  // runs into the limit.
  if (++m_lPathAttempts > kMaxPathAttempts) {
    // A ship that keeps failing gives up for this turn.
    m_lMovedFlag = 0;
    ClearOrders(false);
    m_lMovesLeft = 0;
    if (!IsLocal(m_lOwner)) ReturnToNearestColony();
  }
  if (m_pSectorMapper == nullptr) return 1;
  m_GoalTile[0] = col;
  m_GoalTile[1] = row;
  // The encounter mode is saved because the search works on this ship through its cost callback;
  // putting it back keeps the search from leaving a different mode behind for the next step test.
  const LONG savedMode = m_lEncounterMode;
  LONG steps = -1;
  {
    CAStarSearch search(*m_pSectorMapper);
    const LONG found = search.Run(this, GetTileX(), GetTileY(), AStarCostCallback, col, row,
                                  ASTAR_FLAGS_PLANNER, nullptr, 0, kPathNodes);
    m_lEncounterMode = savedMode;
    // Run reports a path with 0. The old steps are dropped only once there is a new path to
    // replace them; otherwise steps stays -1 and the orders end below.
    if (found == 0) {
      ClearMoveSteps(false);
      steps = AStarPathToMoveGoals(col, row, ASTAR_FLAGS_PLANNER);
    }
  }
  if (steps < 0) {
    ClearOrders(false);
    return 1;
  }
  // A path that put no steps in the queue counts as a failure, so 0 promises the caller a step to
  // take.
  return m_MoveSteps.empty() ? 1 : 0;
}

float classStarShip::TurnsToReach(LONG col, LONG row) {
  // 0 stands for a ship that does not move at all, and -1 further down for a tile without a path;
  // callers must tell both from a real number of turns.
  if (IsStarbase() || m_lMovesPerTurn == 0) return 0.0f;
  if (m_pSectorMapper == nullptr) return -1.0f;
  const LONG savedMode = m_lEncounterMode;
  // The node limit is the whole map, not kPathNodes as in PathTo, so a distant tile is not called
  // unreachable just because the search was cut short.
  CAStarSearch search(*m_pSectorMapper);
  const LONG found =
      search.Run(this, GetTileX(), GetTileY(), AStarCostCallback, col, row, ASTAR_FLAGS_PLANNER, nullptr, 0,
                 m_pSectorMapper->GetColumns() * m_pSectorMapper->GetRows());
  m_lEncounterMode = savedMode;
  const LONG steps = found == 0 ? AStarPathToTile(col, row) : -1;
  if (steps < 0) return -1.0f;
  // The turns are not rounded: 7 steps at 3 moves per turn give about 2.33.
  return static_cast<float>(steps) / static_cast<float>(m_lMovesPerTurn);
}

float classStarShip::TurnsToReachPoint(const WorldPoint& point) {
  return TurnsToReach(PointTile(point.x), PointTile(point.y));
}

// ---- The turn's preparation ----

LONG classStarShip::PrepareTurnMove() {
  // A result of 1 tells MoveShipThisTurn that the ship stays put this turn; 0 lets it go on with
  // whatever the queue holds.
  if (m_lRefitTurns > 0 || m_pMiningTarget != nullptr) return 0;
  const bool local = IsLocal(m_lOwner);
  // The player's own steps stand.
  if (local && m_lReRoute == 0 && !HasAutoMode() && m_lOnTradeRoute == 0) return 0;
  if (IsRemoved()) return 1;
  if (m_lOnTradeRoute != 0) return PrepareRouteMove();

  QVObject& cursor = *m_pDestinationCursor;
  // The cursor is read at the time of the call, because SetDestination and ContinueAutoMode may
  // have moved it since.
  auto cursorPath = [&] { return PathTo(cursor.GetTileX(), cursor.GetTileY()); };
  auto giveUp = [&] {
    ClearOrders(false);
    // The automatic modes are dropped after a failure, except while auto-improve is on or the
    // survey is marked exhausted.
    if (m_lAutoImprove == 0 && m_lSurveyExhausted == 0) ClearAutoModes();
    m_lReRoute = 0;
    return LONG{1};
  };
  LONG result = 1;
  // Four cases follow: orders with a cursor in range, orders whose cursor is inactive or out of
  // range, neither orders nor an automatic mode, and an automatic mode without orders.
  if (HasOrders() && cursor.IsActive() &&
      IsPointInRange(cursor.GetPosition().x, cursor.GetPosition().y, false)) {
    m_lEncounterMode = ENCOUNTER_PROBE;
    if (m_pTargetShip != nullptr) {
      // A target that has been destroyed or removed ends the pursuit before its position is used.
      if (m_pTargetShip->m_lHitPoints <= 0 || m_pTargetShip->IsRemoved()) {
        ClearOrders(false);
        return 1;
      }
      // The position is kept for comparison because the target ship may have moved since the path
      // was made. SetDestination can also refuse the new place, and the cursor then stays where it
      // was.
      const WorldPoint before = cursor.GetPosition();
      SetDestination(m_pTargetShip->GetPosition(), true);
      const bool moved = before.x != cursor.GetPosition().x || before.y != cursor.GetPosition().y;
      if (moved && !cursor.IsActive()) {
        ClearOrders(false);
        return 1;
      }
      // A target that stayed where it was needs no new search: the steps still in the queue lead
      // to it.
      if (!moved && !m_MoveSteps.empty()) return 0;
      if (cursorPath() != 0) {
        m_lReRoute = 0;
        return 1;
      }
      result = 0;
    } else {
      // Steps left over from an earlier turn are walked on without another search.
      if (!m_MoveSteps.empty()) return 0;
      result = cursorPath();
      // An automatic mode gets one chance to choose another goal when the path to the present one
      // fails; a second failure gives up.
      if (result != 0 && HasAutoMode()) {
        ClearOrders(false);
        ContinueAutoMode();
        result = cursor.IsActive() ? cursorPath() : 1;
      }
      if (result != 0) return giveUp();
    }
  } else if (HasOrders()) {
    // The cursor lies out of range: head for the target instead, or let the
    // automatic mode choose again.
    QVObject* target = m_pTargetShip;
    // The target ship comes first, then the first one set in this order.
    for (QVObject* t :
         {static_cast<QVObject*>(m_pTargetPlanet), static_cast<QVObject*>(m_pTargetAnomaly),
          static_cast<QVObject*>(m_pTargetRallyPoint), static_cast<QVObject*>(m_pTargetAsteroidField),
          static_cast<QVObject*>(m_pTargetMiningBase)})
      if (target == nullptr) target = t;
    if (target != nullptr) {
      if (IsPointInRange(target->GetPosition().x, target->GetPosition().y, false))
        SetDestination(target->GetPosition(), false);
    } else {
      ClearOrders(false);
      ContinueAutoMode();
    }
    if (!cursor.IsActive() || cursorPath() != 0) {
      m_lReRoute = 0;
      return 1;
    }
    result = 0;
  } else if (!HasAutoMode()) {
    if (local || m_lAiMission == -1) return 1;
    // A ship of another player with a mission but no orders picks a goal first; when none is
    // found, or no path leads there, it stays.
    PickNextGoal(m_lAiMission);
    if (!HasOrders() || MoveToDestination(false) != 0) {
      ClearOrders(false);
      return 1;
    }
    result = 0;
  } else {
    if (!m_MoveSteps.empty()) return 0;
    ContinueAutoMode();
    result = cursor.IsActive() ? cursorPath() : 1;
    if (result != 0) return giveUp();
  }
  // The flag carries the order into later turns: without it the early return for local ships would
  // skip the preparation, and TakeStep would drop the orders at the first obstacle instead of
  // going round.
  if (local && !m_MoveSteps.empty()) m_lReRoute = 1;
  // An empty queue means no move, even where a branch above reported success.
  return m_MoveSteps.empty() ? 1 : result;
}

// ---- One step ----

bool classStarShip::TakeStep(LONG context) {
  // True means that the step must not be taken, and false that the way is free. A turn on the
  // spot, or an empty queue, tests the tile the ship stands on.
  WorldPoint next = m_Position;
  if (!m_MoveSteps.empty() && m_MoveSteps.front().kind == 0) next = Plus(next, m_MoveSteps.front().step);
  if (m_pSectorMapper == nullptr || !m_pSectorMapper->IsPointOnMap(next)) {
    ClearOrders(false);
    return true;
  }
  m_lEncounterMode = context;
  if (!CheckStepEncounters(next)) return false;
  // The blocked steps go before a new path is sought, so nothing walks into the obstacle again.
  ClearMoveSteps();
  QVObject& cursor = *m_pDestinationCursor;
  if ((m_lReRoute != 0 || !IsLocal(m_lOwner)) && m_lOnTradeRoute == 0) {
    // Blocked on the way: keep the orders and go round, when there is a way.
    if (!cursor.IsActive()) return true;
    // When the blocked tile is the goal or touches it, a detour is not tried and the orders stay.
    // With the block at (5,5) and the cursor at (6,4) both differences are 1, so the ship just
    // waits.
    if (std::max(std::abs(PointTile(next.x) - cursor.GetTileX()),
                 std::abs(PointTile(next.y) - cursor.GetTileY())) <= 1)
      return true;
    if (PathTo(cursor.GetTileX(), cursor.GetTileY()) == 0) return true;
  }
  // Reached by a local ship that walks its own steps, by a ship on a trade route, and when no way
  // round was found.
  ClearOrders(false);
  return true;
}

namespace {

void LogOutOfBounds(const classStarShip& ship) {
  DebugMessage("Ship %s owned by Player %lu moving out of bounds.", ship.GetName().c_str(),
               static_cast<unsigned long>(ship.GetOwner()));
}

}  // namespace

bool classStarShip::StepInstant() {
  if (g_bPreventMoveShip || m_MoveSteps.empty()) return false;
  // A copy, not a reference: the encounter test below may clear or replace the queue while the
  // step is still needed.
  const ShipMoveStep step = m_MoveSteps.front();
  if (step.kind == 1) {
    // A turn on the spot takes no move.
    SetFacing(step.direction);
    PopMoveStep();
    return true;
  }
  const WorldPoint next = Plus(m_Position, step.step);
  if (m_pSectorMapper == nullptr || !m_pSectorMapper->IsPointOnMap(next)) {
    LogOutOfBounds(*this);
    ClearOrders(false);
    SnapToTileCenter();
    return true;
  }
  const LONG direction = DirectionOfHeading(step.heading);
  // TakeStep has already dealt with the queue and the orders when it blocks, so the ship stays on
  // its tile and no move is spent.
  if (TakeStep(ENCOUNTER_INSTANT_STEP)) return false;
  // An encounter may have removed the ship, and then position, moves and sensors must be left
  // alone.
  if (IsRemoved()) return true;
  // A teleport during the encounter has already placed the ship, and the step's end point would
  // undo it.
  if (m_lTeleported == 0) SetPosition(next);
  SnapToTileCenter();
  SetFacing(direction);
  // Bit 1 marks a step that AnimateMove has begun and paid for, so finishing it here costs nothing
  // more.
  if (!(step.flags & 1)) m_lMovesLeft = std::max<LONG>(0, m_lMovesLeft - 1);
  RegisterWithSectorMapper();
  UpdateSensorReveal(0);
  // The encounter may have changed the queue; the step taken is the first
  // one only while it is still there.
  if (!m_MoveSteps.empty()) PopMoveStep();
  // The steps can run out before the goal, so with moves to spare the path is searched again
  // within the same turn.
  if (HasOrders() && m_MoveSteps.empty() && m_lMovesLeft > 0) MoveToDestination(false);
  return true;
}

// ---- The arrival of a step ----

namespace {

bool OnCursorTile(const classStarShip& ship) {
  const QVObject& cursor = *ship.m_pDestinationCursor;
  // A cursor that is not active never counts as reached, whatever tile it lies on.
  return cursor.IsActive() && cursor.GetTileX() == ship.GetTileX() && cursor.GetTileY() == ship.GetTileY();
}

}  // namespace

bool classStarShip::AnimateMove(float seconds) {
  if (m_lSentry != 0 || m_lGuard != 0) return false;
  // An open popup holds the walk: nothing moves, and the result does not report it as ended.
  if (UIIsPopupShowing()) return true;
  if (m_MoveSteps.empty()) return false;

  // Bit 1 is clear only until the step has begun. The encounter test and the payment therefore
  // happen once per step and not on each frame.
  if (!(m_MoveSteps.front().flags & 1)) {
    // A blocked step may have left a new path behind. The frame ends here so that its first step
    // gets its own test on the next one.
    if (m_MoveSteps.front().kind == 0 && TakeStep(ENCOUNTER_ANIMATED_OR_SEARCH) && !m_MoveSteps.empty())
      return true;
    if (m_lTeleported != 0) {
      m_lTeleported = 0;
      return true;
    }
    if (!m_MoveSteps.empty() && (m_MoveSteps.front().flags & 2)) return true;
    // The test may also have ended the orders or emptied the queue, so this must be checked again
    // before front() is read.
    if (!HasOrders() || m_MoveSteps.empty() || m_lMovesLeft <= 0) return false;
    m_lMovedFlag = 1;
    // The moves are paid at the start of the step. Together with the bit set below, this lets
    // StepInstant or MoveHidden finish a half-walked step without charging it twice.
    m_lMovesLeft = std::max<LONG>(0, m_lMovesLeft - m_MoveSteps.front().cost);
    m_MoveSteps.front().flags |= 1;
  }
  // The reference holds only while the queue is unchanged; it must not be used after PopMoveStep
  // or ClearOrders.
  ShipMoveStep& step = m_MoveSteps.front();
  const float budget = seconds * m_fTurnRate;
  if (step.kind == 1) {
    if (TurnToward(m_Rotation.y, step.heading, budget)) PopMoveStep();
    return false;
  }
  const float diff = std::fabs(FoldHeading(m_Rotation.y) - FoldHeading(step.heading));
  // A ship that is in view turns completely before it moves, while one that is not takes the new
  // heading at once.
  if (diff > kHeadingEpsilon && m_lVisibleCache != 0) {
    if (!TurnToward(m_Rotation.y, step.heading, budget)) return true;
  } else {
    m_Rotation.y = FoldHeading(step.heading);
  }

  // Ships of other players hurry: the player waits for them.
  const float speed = m_fMoveSpeed * (IsLocal(m_lOwner) ? 1.0f : 2.0f);
  // step.step holds what is left of the step and shrinks each frame. With 100 to go, a speed of 60
  // and a frame of half a second, a local ship covers 30 and leaves 70; another player's ship
  // covers 60. The minimum keeps a long frame from overshooting the tile.
  const float rest = std::sqrt(step.step.x * step.step.x + step.step.y * step.step.y);
  const float distance = std::min(seconds * speed, rest);
  // Guards the division for a step without length, which is finished at once.
  if (rest > 0.0f) {
    const WorldPoint along{step.step.x / rest * distance, step.step.y / rest * distance, 0.0f};
    const WorldPoint to = Plus(m_Position, along);
    if (m_pSectorMapper == nullptr || !m_pSectorMapper->IsPointOnMap(to)) {
      LogOutOfBounds(*this);
      ClearOrders(false);
      SnapToTileCenter();
      return true;
    }
    SetPosition(to);
    step.step.x -= along.x;
    step.step.y -= along.y;
  }
  if (std::sqrt(step.step.x * step.step.x + step.step.y * step.step.y) > kHeadingEpsilon) return true;

  // The step is done.
  SnapToTileCenter();
  RegisterWithSectorMapper();
  PopMoveStep();
  // Noted before the encounters below, because they may clear the cursor or move the ship.
  const bool arrived = OnCursorTile(*this);
  m_lEncounterMode = ENCOUNTER_AFTER_ANIMATED_STEP;
  if (CSectorMapper* mapper = m_pSectorMapper) {
    mapper->CheckRallyPointEncounter(this, m_Position);
    mapper->CheckAnomalyEncounter(this, m_Position);
    mapper->CheckResourceEncounter(this, m_Position);
    mapper->CheckMiningBaseEncounter(this, m_Position);
    mapper->CheckAsteroidFieldEncounter(this, m_Position);
  }
  m_lTeleported = 0;
  // The encounters may have ended the ship, so it must still be active before it builds or picks
  // its next goal.
  if (arrived && IsActive() && m_lOnTradeRoute == 0) {
    if (!IsLocal(m_lOwner) && CanConstructStarbase())
      BuildOrUpgradeStarbase(nullptr);
    else if (m_lSectorSweep != 0)
      PickNextGoal(10);
    else if (m_lAutoSurvey != 0 || m_lAutoImprove != 0)
      ContinueAutoMode();
    else
      ClearOrders(false);
  } else if (!arrived && HasOrders() && m_MoveSteps.empty() && m_lMovesLeft > 0) {
    // The queue ran out short of the goal while moves remain, so a new path is searched at once.
    MoveToDestination(false);
  }
  UpdateSensorReveal(0);
  UIRefreshShipPanels(this);
  return !m_MoveSteps.empty() && m_lMovesLeft > 0;
}

// ---- The walks of a turn ----

bool classStarShip::MoveShipThisTurn() {
  if (g_bPreventMoveShip) return false;
  if (!IsActive() && m_lDestroyCause == 0) return false;
  if (m_lSentry != 0 || m_lGuard != 0) return false;
  // A filled queue is walked as it is; the preparation runs only when there are no steps.
  if (m_MoveSteps.empty() && PrepareTurnMove() == 1) return false;

  const LONG local = static_cast<LONG>(g_ulLocalPlayerID);
  // A foreign ship the local player cannot see walks its whole way in one go, and true is returned
  // only when it ends in view, so that the rest can be shown.
  if (!IsLocal(m_lOwner) && UpdateHidden(local)) {
    const bool reachedVisible = MoveHidden();
    UpdateSensorReveal(0);
    return reachedVisible && IsVisibleTo(local);
  }
  m_lEncounterMode = ENCOUNTER_INSTANT_STEP;
  while ((m_lMovesLeft > 0 || IsStillMoving()) && !m_MoveSteps.empty()) {
    if (m_lMovesLeft > 0 && IsVisibleTo(local)) return true;  // shown from here on
    // False from StepInstant usually means a blocked step, which may have left a detour in the
    // queue, so only the global stop ends the walk here.
    if (!StepInstant() && g_bPreventMoveShip) return false;
    if (IsRemoved()) return false;
    // A ship that is blocked and sent round again and again spends searches but no moves, so the
    // count of moves alone would not end this loop.
    if (m_lPathAttempts > kMaxInstantPathAttempts) {
      m_lMovesLeft = 0;
      ClearOrders(false);
      break;
    }
  }
  if (OnCursorTile(*this)) {
    if (!IsLocal(m_lOwner) && CanConstructStarbase())
      BuildOrUpgradeStarbase(nullptr);
    else if (m_lSectorSweep != 0)
      PickNextGoal(10);
    else
      ClearOrders(false);
  }
  return false;
}

bool classStarShip::MoveHidden() {
  m_lEncounterMode = ENCOUNTER_HIDDEN_MOVE;
  CSectorMapper* mapper = m_pSectorMapper;
  if (mapper == nullptr) return false;
  const classVisibilityGrid& seen = mapper->GetVisibilityGrid();
  // The point after each walked step, the moves it cost and the facing.
  struct Walked {
    WorldPoint point;
    LONG spent;
    LONG facing;
  };
  std::vector<Walked> points;
  points.reserve(m_MoveSteps.size());
  // The way is traced on copies of position and moves. The ship itself is placed only after the
  // encounter tests have settled how far it gets.
  WorldPoint at = m_Position;
  LONG moves = m_lMovesLeft;
  bool reachedVisible = false;
  for (const ShipMoveStep& step : m_MoveSteps) {
    // A step already paid for is still walked when no moves are left.
    if (moves <= 0 && !(step.flags & 1)) break;
    const WorldPoint next = step.kind == 0 ? Plus(at, step.step) : at;
    // One point off the map cancels the whole walk, and the ship stays on the tile where it
    // started.
    if (!mapper->IsPointOnMap(next)) {
      LogOutOfBounds(*this);
      ClearOrders(false);
      SnapToTileCenter();
      return false;
    }
    const LONG cost = (step.flags & 1) ? 0 : 1;
    moves -= cost;
    at = next;
    points.push_back(Walked{at, cost, step.direction});
    // The trace ends on the first tile the grid reports as covered, so the remaining steps stay in
    // the queue to be walked in view.
    if (seen.IsCovered(PointTile(at.x), PointTile(at.y))) {
      reachedVisible = true;
      break;
    }
  }
  // The tests run where the walk ends. A point that blocks the ship stops
  // it one step before, as a step-by-step walk would have stopped.
  size_t walked = points.size();
  bool stoppedShort = false;
  // The points are tested from the far end backwards: with five points of which the fifth and
  // fourth block, the walk ends on the third. Tiles passed on the way are not tested.
  while (walked > 0 && CheckStepEncounters(points[walked - 1].point)) {
    m_lStepFlags &= ~1;
    --walked;
    stoppedShort = true;
    // The covered tile can only be the last point, because the trace stopped there; taking back
    // one step means it was not reached.
    reachedVisible = false;
  }
  if (walked == 0) {
    if (stoppedShort) TakeStep(ENCOUNTER_INSTANT_STEP);
    return false;
  }
  LONG used = 0;
  // Only the steps kept are charged, not those taken back above.
  for (size_t i = 0; i < walked; ++i) used += points[i].spent;
  SetFacing(points[walked - 1].facing);
  if (m_lTeleported == 0) SetPosition(points[walked - 1].point);
  SnapToTileCenter();
  m_lMovesLeft = std::max<LONG>(0, m_lMovesLeft - used);
  // An encounter that ended the orders (a star or a ship at the destination)
  // has cleared the steps already: only the walked steps still held go.
  const size_t done = std::min(walked, m_MoveSteps.size());
  // Must come before the TakeStep below, which tests the front of the queue: that has to be the
  // step that blocked, not one already walked.
  m_MoveSteps.erase(m_MoveSteps.begin(), m_MoveSteps.begin() + static_cast<std::ptrdiff_t>(done));
  RegisterWithSectorMapper();
  // The tile that stopped the walk gets its step test, as an instant walk
  // gives it (orbit entry, a planet to colonise, a fight).
  if (stoppedShort && !m_MoveSteps.empty()) TakeStep(ENCOUNTER_INSTANT_STEP);
  // Renewed from the new tile, because MoveShipThisTurn asks IsVisibleTo right after this returns.
  if (reachedVisible) UpdateHidden(static_cast<LONG>(g_ulLocalPlayerID));
  if (OnCursorTile(*this)) {
    if (!IsLocal(m_lOwner) && CanConstructStarbase()) BuildOrUpgradeStarbase(nullptr);
    ClearOrders(false);
  }
  return reachedVisible;
}
