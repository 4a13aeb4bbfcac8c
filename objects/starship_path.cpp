// classStarShip: the step cost of the ship's path searches, the walk back
// over the search's cost field into move steps, the move-step queue, the
// per-step encounter test and the searches for a free tile or direction.
#include <cmath>
#include <new>

#include "core/debug_log.h"
#include "empire/civilization_relations.h"
#include "galaxy/astar.h"
#include "galaxy/galaxy_topics.h"
#include "galaxy/sector_mapper.h"
#include "objects/asteroid_field.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// The longest path the walk back turns into steps.
constexpr LONG kMaxPathSteps = 300;

LONG Sign(LONG v) { return (v > 0) - (v < 0); }

// Each axis on which the step runs against the search's start-to-goal
// direction (or moves where the two agree) costs one more.
LONG DirectionPenalty(LONG cost, LONG fromCol, LONG fromRow, LONG toCol, LONG toRow, LONG startCol,
                      LONG startRow, LONG goalCol, LONG goalRow) {
  if (fromCol != toCol && Sign(startCol - goalCol) != Sign(fromCol - toCol)) ++cost;
  if (fromRow != toRow && Sign(startRow - goalRow) != Sign(fromRow - toRow)) ++cost;
  return cost;
}

WorldPoint Offset(const WorldPoint& from, LONG cols, LONG rows) {
  return WorldPoint{from.x + static_cast<float>(cols * TILE_WORLD_SIZE),
                    from.y + static_cast<float>(rows * TILE_WORLD_SIZE), 0.0f};
}

ShipMoveStep NewStep(LONG kind, LONG direction, LONG cost) {
  ShipMoveStep step;
  step.kind = kind;
  step.direction = direction;
  step.heading = g_DirectionYaw[direction].y;
  step.step = WorldPoint{g_DirectionSteps[direction].x * static_cast<float>(TILE_WORLD_SIZE),
                         g_DirectionSteps[direction].y * static_cast<float>(TILE_WORLD_SIZE), 0.0f};
  step.cost = cost;
  return step;
}

double StraightDistance(LONG c0, LONG r0, LONG c1, LONG r1) {
  const double dc = static_cast<double>(c0 - c1);
  const double dr = static_cast<double>(r0 - r1);
  return std::sqrt(dc * dc + dr * dr);
}

}  // namespace

// ---- The step cost ----

DWORD classStarShip::AStarCostCallback(void* ship, CSectorMapper*, LONG fromCol, LONG fromRow, LONG toCol,
                                       LONG toRow, LONG angle, LONG flags) {
  if (ship == nullptr) return ASTAR_IMPASSABLE;
  return static_cast<DWORD>(
      static_cast<classStarShip*>(ship)->CalcAStarMoveCost(fromCol, fromRow, toCol, toRow, angle, flags));
}

bool classStarShip::BeginStepPricing(LONG toCol, LONG toRow, LONG angle, LONG flags, StepPricing& out) {
  const LONG k = angle / 45;
  if (k < 0 || k > 7) {
    out.cost = ASTAR_IMPASSABLE;
    return false;
  }
  out.cost = static_cast<LONG>(g_AStarBaseCost[k]);
  m_lStepFlags &= ~1;
  m_lEncounterMode = (flags & ASTAR_FLAG_ANIMATED_PROBE) ? ENCOUNTER_ANIMATED_OR_SEARCH : ENCOUNTER_PROBE;
  CSectorMapper* mapper = m_pSectorMapper;
  if (mapper == nullptr) {
    DebugMessage("Warning: StarShip:CalcAStarMoveCost - no sector mapper");
    out.cost = ASTAR_IMPASSABLE;
    return false;
  }
  out.probe = TileCentre(toCol, toRow);
  if (!mapper->IsPointOnMap(out.probe)) {
    out.cost = ASTAR_IMPASSABLE;
    return false;
  }
  mapper->GetSearchStart(out.startCol, out.startRow);
  mapper->GetSearchTarget(out.goalCol, out.goalRow);
  // The goal is never refused: what stands there is what the ship goes to.
  return !((toCol == out.goalCol && toRow == out.goalRow) || (toCol == m_GoalTile[0] && toRow == m_GoalTile[1]));
}

void classStarShip::PriceTileWithNothingNear(LONG toCol, LONG toRow, LONG angle, LONG flags) {
  // The encounter tests meet nothing there: of the pricing only the ship's
  // own life is left to ask.
  StepPricing pricing;
  if (BeginStepPricing(toCol, toRow, angle, flags, pricing)) UpdateHitPoints();
}

LONG classStarShip::CalcAStarMoveCost(LONG fromCol, LONG fromRow, LONG toCol, LONG toRow, LONG angle,
                                      LONG flags) {
  StepPricing p;
  if (!BeginStepPricing(toCol, toRow, angle, flags, p)) return p.cost;
  LONG cost = p.cost;
  CSectorMapper* mapper = m_pSectorMapper;
  const WorldPoint& probe = p.probe;
  // The handlers only answer while the tile is priced (see m_bPricing).
  struct PricingScope {
    bool& flag;
    bool saved;
    explicit PricingScope(bool& f) : flag(f), saved(f) { flag = true; }
    ~PricingScope() { flag = saved; }
  } pricing(m_bPricing);
  auto stopped = [this] { return (m_lStepFlags & 1) != 0; };
  // The tests do nothing for a dead ship; its life is asked once here.
  if (UpdateHitPoints() <= 0)
    return DirectionPenalty(cost, fromCol, fromRow, toCol, toRow, p.startCol, p.startRow, p.goalCol, p.goalRow);
  const LONG key = mapper->GetSectorKeyAtPoint(probe);
  mapper->CheckEncountersOfLiveShip(
      this, probe, key,
      {CSectorMapper::MEET_PLANET, CSectorMapper::MEET_SHIP, CSectorMapper::MEET_STAR,
       CSectorMapper::MEET_ANOMALY, CSectorMapper::MEET_RESOURCE});
  if (stopped()) return ASTAR_IMPASSABLE;

  const LONG slowTile = 2 * m_lMovesPerTurn - 1;
  mapper->CheckEncountersOfLiveShip(this, probe, key, {CSectorMapper::MEET_MINING_BASE});
  if (stopped()) {
    // An enemy base (or the one the ship is sent to) can be entered, dearly.
    CAsteroidFieldMiningBase* base = mapper->GetMiningBaseAt(probe);
    const classCivilization* baseCiv = nullptr;
    if (base != nullptr && base->GetOwner() >= 0 && base->GetOwner() < NUM_CIV_SLOTS && g_pGalaxy != nullptr)
      baseCiv = g_pGalaxy->GetCivilization(static_cast<ULONG>(base->GetOwner()));
    if (baseCiv != nullptr &&
        (base == m_pTargetMiningBase ||
         baseCiv->Relations().GetRelation(static_cast<ULONG>(m_lOwner)) == classCivilization::RELATION_WAR))
      m_lStepFlags &= ~1;
    if (stopped()) return ASTAR_IMPASSABLE;
    cost += slowTile;
  } else {
    mapper->CheckEncountersOfLiveShip(this, probe, key, {CSectorMapper::MEET_ASTEROID_FIELD});
    if (stopped()) {
      m_lStepFlags &= ~1;
      cost += slowTile;
    }
  }
  return DirectionPenalty(cost, fromCol, fromRow, toCol, toRow, p.startCol, p.startRow, p.goalCol, p.goalRow);
}

// ---- The walk back ----

LONG classStarShip::AStarPathToMoveGoals(LONG goalCol, LONG goalRow, LONG flags) {
  if (m_pSectorMapper == nullptr) {
    DebugMessage("Warning: No sector mapper in AStarPathToMoveGoals");
    return -1;
  }
  // Directions from the goal back to the start; the queue takes them in
  // reverse, which is the order of travel.
  LONG directions[kMaxPathSteps];
  LONG count = 0;
  const LONG steps =
      AStarWalkBack(goalCol, goalRow, kMaxPathSteps, [&](LONG n, LONG c, LONG r, LONG nc, LONG nr) {
        if ((flags & ASTAR_FLAG_STOP_NEXT_TO_TARGET) && n == 1) return;  // stop next to the goal
        directions[count++] = DirectionBetweenTiles(nc, nr, c, r);
      });
  LONG startCol = 0;
  LONG startRow = 0;
  m_pSectorMapper->GetSearchStart(startCol, startRow);
  if (steps == ASTAR_WALK_TOO_LONG) {
    ClearMoveSteps(true);
    DebugMessage("A* Path too long to calculate (%lf).  Aborting",
                 StraightDistance(startCol, startRow, goalCol, goalRow));
    return -1;
  }
  if (steps == ASTAR_WALK_STUCK) {
    // No reached neighbour: the walk cannot go on, so the path fails.
    DebugError("AStarPathToMoveGoals: no way back from %ld,%ld to %ld,%ld", static_cast<long>(goalCol),
               static_cast<long>(goalRow), static_cast<long>(startCol), static_cast<long>(startRow));
    ClearMoveSteps(true);
    return -1;
  }
  try {
    const size_t at = IsStillMoving() ? 1 : 0;
    m_MoveSteps.reserve(m_MoveSteps.size() + static_cast<size_t>(count));
    for (LONG i = 0; i < count; ++i)
      m_MoveSteps.insert(m_MoveSteps.begin() + static_cast<std::ptrdiff_t>(at + i),
                         NewStep(0, directions[count - 1 - i], 1));
  } catch (const std::bad_alloc&) {
    // No memory for the steps is a failed path, never a half-built one.
    DebugError("AStarPathToMoveGoals: out of memory for %ld steps", static_cast<long>(count));
    ClearMoveSteps(true);
    return -1;
  }
  return steps;
}

LONG classStarShip::AStarPathToTile(LONG goalCol, LONG goalRow) {
  if (m_pSectorMapper == nullptr) {
    DebugMessage("Warning: No sector mapper in AStarPathToTile");
    return -1;
  }
  const LONG steps = AStarWalkBack(goalCol, goalRow, kMaxPathSteps, [](LONG, LONG, LONG, LONG, LONG) {});
  if (steps == ASTAR_WALK_TOO_LONG) {
    LONG startCol = 0;
    LONG startRow = 0;
    m_pSectorMapper->GetSearchStart(startCol, startRow);
    DebugMessage("AStarPathToTile: A* Path too long to calculate (%lf).  Aborting",
                 StraightDistance(startCol, startRow, goalCol, goalRow));
  }
  return steps < 0 ? -1 : steps;
}

// ---- The move-step queue ----

bool classStarShip::MakeMoveStep(LONG direction, LONG cost) {
  if (direction < 0 || direction >= DIRECTION_COUNT) {
    _AssertMsg(__FILE__, __LINE__);
    return false;
  }
  try {
    m_MoveSteps.push_back(NewStep(0, direction, cost));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool classStarShip::MakeTurnStep(LONG direction) {
  if (direction < 0 || direction >= DIRECTION_COUNT) return false;
  try {
    m_MoveSteps.insert(m_MoveSteps.begin() + (IsStillMoving() ? 1 : 0), NewStep(1, direction, 1));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void classStarShip::PopMoveStep() {
  if (!m_MoveSteps.empty()) m_MoveSteps.erase(m_MoveSteps.begin());
}

void classStarShip::ClearMoveSteps(bool all) {
  if (!all && IsStillMoving()) {
    m_MoveSteps.resize(1);
    return;
  }
  m_MoveSteps.clear();
}

bool classStarShip::IsStillMoving() const {
  return !m_MoveSteps.empty() && (m_MoveSteps.front().flags & 1) != 0;
}

// ---- Encounters of one step, free tiles ----

bool classStarShip::CheckStepEncounters(const WorldPoint& point) {
  m_lStepFlags &= ~1;
  m_EncounterPoint = point;
  CSectorMapper* mapper = m_pSectorMapper;
  if (mapper == nullptr) return false;
  auto stopped = [this] { return (m_lStepFlags & 1) != 0; };
  // Each test asks the ship's life first, as the mapper's single tests do.
  // The update gives the same again until something met changed the game
  // (nothing else runs in between), so it is done again only after a test
  // met something. The point's sector is found once for all of them.
  bool lifeKnown = false;
  bool isDead = false;
  auto dead = [&] {
    if (!lifeKnown) {
      isDead = UpdateHitPoints() <= 0;
      lifeKnown = true;
    }
    return isDead;
  };
  const LONG key = mapper->GetSectorKeyAtPoint(point);
  auto check = [&](CSectorMapper::MeetKind kind) {
    if (!dead() && mapper->CheckEncountersOfLiveShip(this, point, key, {kind})) lifeKnown = false;
  };
  check(CSectorMapper::MEET_PLANET);
  if (dead()) return false;
  if (stopped()) return true;
  check(CSectorMapper::MEET_SHIP);
  if (dead()) return false;
  if (stopped()) return true;
  check(CSectorMapper::MEET_MINING_BASE);
  if (stopped()) return true;
  check(CSectorMapper::MEET_STAR);
  if (dead()) return false;
  if (stopped()) return true;
  check(CSectorMapper::MEET_ANOMALY);
  if (stopped()) return true;
  check(CSectorMapper::MEET_RESOURCE);
  if (stopped()) return true;
  check(CSectorMapper::MEET_RALLY_POINT);
  return stopped();
}

namespace {

// Runs the placement tests of a candidate tile in order while the ship's
// stop flag stays clear; true when the tile is free.
bool TileIsFree(classStarShip* ship, CSectorMapper* mapper, const WorldPoint& point,
                std::initializer_list<CSectorMapper::MeetKind> kinds) {
  ship->m_lStepFlags &= ~1;
  mapper->CheckEncounters(ship, point, kinds);
  return (ship->m_lStepFlags & 1) == 0;
}

}  // namespace

bool classStarShip::FindEmptyTile(LONG& colOffset, LONG& rowOffset, LONG radius) {
  CSectorMapper* mapper = m_pSectorMapper;
  if (mapper == nullptr) {
    DebugMessage("FindEmptyTile: WARNING: pSectorMapper is NULL");
    return false;
  }
  m_lEncounterMode = ENCOUNTER_PROBE;
  if (radius < 1) radius = m_lMovesLeft;
  auto free = [&](LONG dc, LONG dr) {
    const WorldPoint candidate = Offset(m_Position, dc, dr);
    if (!mapper->IsPointOnMap(candidate)) return false;
    if (!TileIsFree(this, mapper, candidate,
                    {CSectorMapper::MEET_PLANET, CSectorMapper::MEET_SHIP, CSectorMapper::MEET_STAR,
                     CSectorMapper::MEET_ANOMALY, CSectorMapper::MEET_RESOURCE,
                     CSectorMapper::MEET_MINING_BASE, CSectorMapper::MEET_ASTEROID_FIELD}))
      return false;
    colOffset = dc;
    rowOffset = dr;
    return true;
  };
  for (LONG r = 1; r <= radius + 1; ++r) {
    for (LONG dc = -r; dc <= r; ++dc)
      if (free(dc, -r)) return true;
    for (LONG dr = -r + 1; dr <= r; ++dr)
      if (free(r, dr)) return true;
    for (LONG dc = r - 1; dc >= -r; --dc)
      if (free(dc, r)) return true;
    for (LONG dr = r - 1; dr >= -r; --dr)
      if (free(-r, dr)) return true;
  }
  return false;
}

LONG classStarShip::FindFreeDirection(LONG start) {
  CSectorMapper* mapper = m_pSectorMapper;
  if (mapper == nullptr) return DIRECTION_NONE;
  m_lEncounterMode = ENCOUNTER_PROBE;
  for (LONG i = 0; i < DIRECTION_COUNT; ++i) {
    const LONG d = ((start % DIRECTION_COUNT + DIRECTION_COUNT) % DIRECTION_COUNT + i) % DIRECTION_COUNT;
    const WorldPoint candidate = Offset(m_Position, static_cast<LONG>(g_DirectionSteps[d].x),
                                        static_cast<LONG>(g_DirectionSteps[d].y));
    // A tile off the map is never free: the ship would leave the map.
    if (!mapper->IsPointOnMap(candidate)) continue;
    if (TileIsFree(this, mapper, candidate,
                   {CSectorMapper::MEET_PLANET, CSectorMapper::MEET_SHIP, CSectorMapper::MEET_STAR,
                    CSectorMapper::MEET_ANOMALY, CSectorMapper::MEET_MINING_BASE,
                    CSectorMapper::MEET_ASTEROID_FIELD, CSectorMapper::MEET_RESOURCE}))
      return d;
  }
  return DIRECTION_NONE;
}

bool classStarShip::PlaceOnEmptyTile() {
  LONG dc = 0;
  LONG dr = 0;
  if (!FindEmptyTile(dc, dr, 1)) return false;
  SetActive(true);
  SetPosition(Offset(m_Position, dc, dr));
  RegisterWithSectorMapper();
  if (m_lOwner >= 0 && static_cast<ULONG>(m_lOwner) == g_ulLocalPlayerID) {
    SetRevealTile(-1, -1);
    UpdateSensorReveal(0);
  }
  return true;
}
