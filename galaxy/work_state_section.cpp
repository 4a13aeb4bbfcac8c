// The ships' and planets' working state in a saved game (see
// work_state_section.h).
//
// Record body: u32 kind, then
//   kind 0, a ship: i32 ship index, i32 attack and i32 defence of the last
//     fight, i32 path attempts, i32 goal column and row, i32 turns on its
//     AI mission and i32 AI counter, i32 destination column and row (the
//     record's destination marker may stand elsewhere), i32 encounter mode,
//     step flags, teleported, moved, battle, fought this turn and about to
//     attack flags, u32 step count,
//     then per step u32 flags, i32 kind, f32 heading, i32 direction, f32 x,
//     f32 y (the step along the map) and i32 cost, then i32 how often the
//     ship was knocked out as a route freighter (a record that ends before
//     it, written before the count was kept, leaves the count at 0), then
//     i32 the kind of starbase a constructor is sent to build (-1 none; a
//     record that ends before it leaves -1);
//   kind 1, a planet: i32 planet index, u32 orbital and u32 guard defence,
//     u32 slot count, then each slot's ship index (-1 empty), then i32 1
//     when its owner was warned that it may defect, then u32 empire count
//     and per empire i32 1 when a scout of its AI chose the planet, else 0
//     (a record that ends before either, written before they were kept,
//     leaves 0);
//   kind 2, the ship list's order (the last record): u32 count, then the
//     ship indexes.
#include "galaxy/work_state_section.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "galaxy/galaxy.h"
#include "galaxy/save_file_io.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kSection = "Work State";
constexpr DWORD kShipRecord = 0;
constexpr DWORD kPlanetRecord = 1;
constexpr DWORD kOrderRecord = 2;
constexpr DWORD kStepBytes = 7 * sizeof(DWORD);
// A step goes one tile along one of the eight directions; a heading is an
// angle in radians, folded or not.
constexpr float kLongestStep = 1.5f * static_cast<float>(TILE_WORLD_SIZE);
constexpr float kLargestHeading = 64.0f;
constexpr LONG kLastEncounterMode = ENCOUNTER_HIDDEN_MOVE;

bool PlanetHasWorkState(const classPlanet& planet) {
  if (planet.m_ulOrbitalDefense != 0 || planet.m_ulGuardDefense != 0) return true;
  for (const classStarShip* ship : planet.m_OrbitSlots)
    if (ship != nullptr && !ship->IsRemoved()) return true;
  for (LONG chosen : planet.m_ExploreTargeted)
    if (chosen != 0) return true;
  return planet.m_lDefectionWarned != 0;
}

void SaveShip(const classStarShip& ship, MemBuffer& out) {
  out.WriteValue(kShipRecord);
  for (LONG value : {ship.GetIndex(), ship.m_lLastFullAttack, ship.m_lLastFullDefense, ship.m_lPathAttempts,
                     ship.m_GoalTile[0], ship.m_GoalTile[1], ship.m_lAiMissionTurns, ship.m_lAiCounter,
                     ship.m_lDestTileX, ship.m_lDestTileY})
    out.WriteValue(value);
  for (LONG value : {ship.m_lEncounterMode, ship.m_lStepFlags, ship.m_lTeleported, ship.m_lMovedFlag,
                     ship.m_lBattleFlag, ship.m_lFoughtThisTurn, ship.m_lAboutToAttack})
    out.WriteValue(value);
  out.WriteValue(static_cast<DWORD>(ship.m_MoveSteps.size()));
  for (const ShipMoveStep& step : ship.m_MoveSteps) {
    out.WriteValue(step.flags);
    out.WriteValue(step.kind);
    out.WriteValue(step.heading);
    out.WriteValue(step.direction);
    out.WriteValue(step.step.x);
    out.WriteValue(step.step.y);
    out.WriteValue(step.cost);
  }
  out.WriteValue(ship.m_lFreighterLosses);
  out.WriteValue(ship.m_lStarbaseKind);
}

void SavePlanet(const classPlanet& planet, MemBuffer& out) {
  out.WriteValue(kPlanetRecord);
  out.WriteValue(planet.GetIndex());
  out.WriteValue(planet.m_ulOrbitalDefense);
  out.WriteValue(planet.m_ulGuardDefense);
  out.WriteValue(static_cast<DWORD>(classPlanet::MAX_ORBIT_SLOTS));
  // A ship destroyed this turn is no part of the file: its slot is empty.
  for (const classStarShip* ship : planet.m_OrbitSlots)
    out.WriteValue(ship != nullptr && !ship->IsRemoved() ? ship->GetIndex() : -1);
  out.WriteValue(planet.m_lDefectionWarned);
  out.WriteValue(static_cast<DWORD>(std::size(planet.m_ExploreTargeted)));
  for (LONG chosen : planet.m_ExploreTargeted) out.WriteValue(chosen);
}

bool StepIsSound(const ShipMoveStep& step) {
  return (step.kind == 0 || step.kind == 1) && step.direction >= 0 && step.direction <= DIRECTION_NONE &&
         std::isfinite(step.heading) && std::fabs(step.heading) <= kLargestHeading &&
         std::isfinite(step.step.x) && std::isfinite(step.step.y) && std::fabs(step.step.x) <= kLongestStep &&
         std::fabs(step.step.y) <= kLongestStep && step.cost >= 0;
}

bool Damaged(DWORD i, const char* what) {
  DebugError("Loading %s: record %u %s", kSection, i, what);
  return false;
}

bool LoadShip(classGalaxy& galaxy, MemBuffer& in, DWORD i) {
  LONG index = 0, attack = 0, defence = 0, attempts = 0, goalCol = 0, goalRow = 0, missionTurns = 0,
       counter = 0;
  LONG destCol = -1, destRow = -1;
  DWORD steps = 0;
  for (LONG* value : {&index, &attack, &defence, &attempts, &goalCol, &goalRow, &missionTurns, &counter,
                      &destCol, &destRow})
    in.ReadValue(*value);
  LONG flags[7] = {};
  for (LONG& value : flags) in.ReadValue(value);
  if (flags[0] < ENCOUNTER_NONE || flags[0] > kLastEncounterMode)
    return Damaged(i, "holds an unknown encounter");
  if (!in.ReadValue(steps) || steps > in.BytesLeft() / kStepBytes) return Damaged(i, "is damaged");
  std::vector<ShipMoveStep> path(steps);
  for (ShipMoveStep& step : path) {
    in.ReadValue(step.flags);
    in.ReadValue(step.kind);
    in.ReadValue(step.heading);
    in.ReadValue(step.direction);
    in.ReadValue(step.step.x);
    in.ReadValue(step.step.y);
    in.ReadValue(step.cost);
    if (in.GetError() != 0 || !StepIsSound(step)) return Damaged(i, "holds a step no path makes");
  }
  LONG freighterLosses = 0;
  if (in.BytesLeft() > 0 && (!in.ReadValue(freighterLosses) || freighterLosses < 0))
    return Damaged(i, "holds a freighter loss count no game makes");
  LONG starbaseKind = -1;
  if (in.BytesLeft() > 0 &&
      (!in.ReadValue(starbaseKind) || starbaseKind < -1 || starbaseKind > STARBASE_TYPE_UNTYPED))
    return Damaged(i, "holds a starbase kind no game makes");
  classStarShip* ship = galaxy.FindShipById(index);
  if (ship == nullptr) {
    DebugMessage("Loading %s: ship %ld is not in the game; its state is passed over", kSection,
                 static_cast<long>(index));
    return true;
  }
  ship->m_lLastFullAttack = attack;
  ship->m_lLastFullDefense = defence;
  ship->m_lPathAttempts = attempts;
  ship->m_GoalTile[0] = goalCol;
  ship->m_GoalTile[1] = goalRow;
  ship->m_MoveSteps = std::move(path);
  ship->m_lAiMissionTurns = missionTurns;
  ship->m_lAiCounter = counter;
  ship->m_lDestTileX = destCol;
  ship->m_lDestTileY = destRow;
  ship->m_lFreighterLosses = freighterLosses;
  ship->m_lStarbaseKind = starbaseKind;
  LONG* members[] = {&ship->m_lEncounterMode, &ship->m_lStepFlags,  &ship->m_lTeleported,
                     &ship->m_lMovedFlag,     &ship->m_lBattleFlag, &ship->m_lFoughtThisTurn,
                     &ship->m_lAboutToAttack};
  for (size_t k = 0; k < std::size(members); ++k) *members[k] = flags[k];
  return true;
}

bool LoadPlanet(classGalaxy& galaxy, MemBuffer& in, DWORD i) {
  LONG index = 0;
  DWORD orbital = 0, guard = 0, slots = 0;
  in.ReadValue(index);
  in.ReadValue(orbital);
  in.ReadValue(guard);
  if (!in.ReadValue(slots) || slots > static_cast<DWORD>(classPlanet::MAX_ORBIT_SLOTS))
    return Damaged(i, "holds more orbit slots than a planet has");
  LONG ships[classPlanet::MAX_ORBIT_SLOTS];
  for (DWORD s = 0; s < slots; ++s) in.ReadValue(ships[s]);
  if (in.GetError() != 0) return Damaged(i, "is damaged");
  LONG warned = 0;
  if (in.BytesLeft() > 0 && (!in.ReadValue(warned) || (warned != 0 && warned != 1)))
    return Damaged(i, "holds a defection warning no game makes");
  LONG chosen[NUM_CIV_SLOTS] = {};
  if (in.BytesLeft() > 0) {
    DWORD empires = 0;
    if (!in.ReadValue(empires) || empires > std::size(chosen))
      return Damaged(i, "holds more empires than a game has");
    for (DWORD e = 0; e < empires; ++e)
      if (!in.ReadValue(chosen[e]) || (chosen[e] != 0 && chosen[e] != 1))
        return Damaged(i, "holds a scout's choice no game makes");
  }
  classPlanet* planet = index >= 0 && index < galaxy.GetPlanetCount() ? galaxy.GetPlanet(index) : nullptr;
  if (planet == nullptr) {
    DebugMessage("Loading %s: planet %ld is not in the game; its state is passed over", kSection,
                 static_cast<long>(index));
    return true;
  }
  planet->m_ulOrbitalDefense = orbital;
  planet->m_ulGuardDefense = guard;
  planet->m_lDefectionWarned = warned;
  std::copy(std::begin(chosen), std::end(chosen), std::begin(planet->m_ExploreTargeted));
  for (LONG s = 0; s < classPlanet::MAX_ORBIT_SLOTS; ++s) {
    classStarShip* ship =
        static_cast<DWORD>(s) < slots && ships[s] >= 0 ? galaxy.FindShipById(ships[s]) : nullptr;
    planet->m_OrbitSlots[s] = ship != nullptr && !ship->IsRemoved() ? ship : nullptr;
  }
  return true;
}

// The ships' order in the list, which decides the order of every walk over
// them (movement, the AI's searches); a load appends a fleet's members after
// every single ship, where the saved game had them in the order they were
// built.
bool LoadOrder(classGalaxy& galaxy, MemBuffer& in, DWORD i) {
  DWORD count = 0;
  if (!in.ReadValue(count) || count > in.BytesLeft() / sizeof(LONG)) return Damaged(i, "is damaged");
  std::vector<classStarShip*> order;
  order.reserve(count);
  for (DWORD k = 0; k < count; ++k) {
    LONG index = -1;
    in.ReadValue(index);
    if (classStarShip* ship = galaxy.FindShipById(index)) order.push_back(ship);
  }
  galaxy.ReorderShipList(order);
  return true;
}

bool LoadOne(classGalaxy& galaxy, const void* body, DWORD size, DWORD i) {
  MemBufferReader reader(body, size);
  MemBuffer& in = reader.Buffer();
  DWORD kind = 0;
  if (!in.ReadValue(kind)) return Damaged(i, "is damaged");
  if (kind == kShipRecord) return LoadShip(galaxy, in, i);
  if (kind == kPlanetRecord) return LoadPlanet(galaxy, in, i);
  if (kind == kOrderRecord) return LoadOrder(galaxy, in, i);
  return Damaged(i, "is of an unknown kind");
}

}  // namespace

void SaveWorkStateSection(const classGalaxy& galaxy, MemBuffer& out) {
  std::vector<const classStarShip*> ships;
  for (const classStarShip* ship = galaxy.GetFirstShip(); ship != nullptr;
       ship = KXOwnedList<classStarShip>::Next(ship))
    if (!ship->IsRemoved()) ships.push_back(ship);
  std::vector<const classPlanet*> planets;
  for (LONG i = 0; i < galaxy.GetPlanetCount(); ++i)
    if (const classPlanet* planet = galaxy.GetPlanet(i); planet != nullptr && PlanetHasWorkState(*planet))
      planets.push_back(planet);
  out.WriteValue(static_cast<DWORD>(ships.size() + planets.size() + 1));
  for (const classStarShip* ship : ships) {
    MemBufferChunk chunk;
    chunk.Begin(&out, MemBufferChunk::kWrite, 0);
    SaveShip(*ship, out);
    chunk.End();
  }
  for (const classPlanet* planet : planets) {
    MemBufferChunk chunk;
    chunk.Begin(&out, MemBufferChunk::kWrite, 0);
    SavePlanet(*planet, out);
    chunk.End();
  }
  MemBufferChunk chunk;
  chunk.Begin(&out, MemBufferChunk::kWrite, 0);
  out.WriteValue(kOrderRecord);
  std::vector<LONG> order;
  for (const classStarShip* ship = galaxy.GetFirstShip(); ship != nullptr;
       ship = KXOwnedList<classStarShip>::Next(ship))
    if (!ship->IsRemoved()) order.push_back(ship->GetIndex());
  out.WriteValue(static_cast<DWORD>(order.size()));
  for (LONG index : order) out.WriteValue(index);
  chunk.End();
}

void classGalaxy::ReorderShipList(const std::vector<classStarShip*>& order) {
  std::vector<const classStarShip*> moved;
  for (classStarShip* ship : order) {
    if (ship == nullptr || std::find(moved.begin(), moved.end(), ship) != moved.end()) continue;
    m_Ships.Remove(ship);
    m_Ships.Append(ship);
    moved.push_back(ship);
  }
}

bool LoadWorkStateSection(classGalaxy& galaxy, MemBuffer& in) {
  DWORD n = 0;
  if (!ReadSectionCount(in, kSection, 0xFFFFFFFFu, n)) return false;
  // The slots the loaded ships took are replaced by the saved ones: a planet
  // the section does not list had none held.
  for (LONG i = 0; i < galaxy.GetPlanetCount(); ++i)
    if (classPlanet* planet = galaxy.GetPlanet(i))
      for (classStarShip*& slot : planet->m_OrbitSlots) slot = nullptr;
  for (DWORD i = 0; i < n; ++i) {
    const void* body = nullptr;
    DWORD size = 0;
    if (!ReadSectionRecord(in, kSection, i, body, size) || !LoadOne(galaxy, body, size, i)) return false;
  }
  return true;
}
