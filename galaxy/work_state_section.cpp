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
//     ship indexes;
//   kind 3, the zones of control (since version 54, one record): i32
//     columns and rows (0 and 0 for a game without a map), u32 1 when a
//     change of owner left them due for a rebuild, u32 count of tiles that
//     are not empty, then per tile (in storage order) u32 storage index, i32
//     owner, i32 source channel, f32 source strength and radius, u32 mask
//     of the channels with influence and f32 per channel of the mask; then
//     per channel u32 count and i32 column and row per source tile, in the
//     list's order; then u32 empire count and i32 share of the map per
//     empire.
#include "galaxy/work_state_section.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/save_version.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/save_file_io.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "galaxy/zone_rebuild.h"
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
constexpr DWORD kZoneRecord = 3;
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
  classStarShip* ship = galaxy.Objects().FindShipById(index);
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
  classPlanet* planet =
      index >= 0 && index < galaxy.Objects().GetPlanetCount() ? galaxy.Objects().GetPlanet(index) : nullptr;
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
        static_cast<DWORD>(s) < slots && ships[s] >= 0 ? galaxy.Objects().FindShipById(ships[s]) : nullptr;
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
    if (classStarShip* ship = galaxy.Objects().FindShipById(index)) order.push_back(ship);
  }
  galaxy.Objects().ReorderShipList(order);
  return true;
}

bool TileIsEmpty(const CZOCMap::Tile& tile) {
  if (tile.owner != -1 || tile.sourceChannel != -1 || tile.sourceStrength != 0.0f || tile.sourceRadius != 0.0f)
    return false;
  return std::all_of(std::begin(tile.influence), std::end(tile.influence), [](float v) { return v == 0.0f; });
}

// The zones as they stand, not as a rebuild would make them: the game
// changes them only when a planet or starbase changes hands (and then at
// the next update), so a loaded game must go on with these sums.
void SaveZones(const classGalaxy& galaxy, MemBuffer& out) {
  out.WriteValue(kZoneRecord);
  const CZOCMap* map = g_pSectorMapper != nullptr ? &g_pSectorMapper->GetZOCMap() : nullptr;
  out.WriteValue(map != nullptr ? map->GetCols() : LONG{0});
  out.WriteValue(map != nullptr ? map->GetRows() : LONG{0});
  out.WriteValue(static_cast<DWORD>(map != nullptr && g_pSectorMapper->IsZOCDirty() ? 1 : 0));
  const std::vector<CZOCMap::Tile> none;
  const std::vector<CZOCMap::Tile>& tiles = map != nullptr ? map->GetTiles() : none;
  out.WriteValue(static_cast<DWORD>(std::count_if(tiles.begin(), tiles.end(),
                                                  [](const CZOCMap::Tile& t) { return !TileIsEmpty(t); })));
  for (size_t k = 0; k < tiles.size(); ++k) {
    const CZOCMap::Tile& tile = tiles[k];
    if (TileIsEmpty(tile)) continue;
    out.WriteValue(static_cast<DWORD>(k));
    out.WriteValue(tile.owner);
    out.WriteValue(tile.sourceChannel);
    out.WriteValue(tile.sourceStrength);
    out.WriteValue(tile.sourceRadius);
    DWORD mask = 0;
    for (LONG c = 0; c < CZOCMap::NUM_CHANNELS; ++c)
      if (tile.influence[c] != 0.0f) mask |= 1u << c;
    out.WriteValue(mask);
    for (LONG c = 0; c < CZOCMap::NUM_CHANNELS; ++c)
      if (tile.influence[c] != 0.0f) out.WriteValue(tile.influence[c]);
  }
  for (LONG c = 0; c < CZOCMap::NUM_CHANNELS; ++c) {
    const std::vector<CZOCMap::TileXY> empty;
    const auto& sources = map != nullptr ? map->GetSourceTiles(c) : empty;
    out.WriteValue(static_cast<DWORD>(sources.size()));
    for (const CZOCMap::TileXY& at : sources) {
      out.WriteValue(static_cast<LONG>(at.col));
      out.WriteValue(static_cast<LONG>(at.row));
    }
  }
  out.WriteValue(static_cast<DWORD>(NUM_CIV_SLOTS));
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
    out.WriteValue(civ != nullptr ? civ->Statistics().m_TerritoryShare : LONG{0});
  }
}

bool SoundFloat(float value, float largest) { return std::isfinite(value) && std::fabs(value) <= largest; }

// One tile of the zone record: its storage index and the tile. What it
// found wrong, if anything.
enum class ZoneTileRead { kSound, kCutShort, kNotMade };
ZoneTileRead ReadZoneTile(MemBuffer& in, DWORD& at, CZOCMap::Tile& tile) {
  // Far above any strength a planet or starbase reaches, far below what
  // would overflow the sums.
  constexpr float kLargest = 1.0e12f;
  DWORD mask = 0;
  in.ReadValue(at);
  in.ReadValue(tile.owner);
  in.ReadValue(tile.sourceChannel);
  in.ReadValue(tile.sourceStrength);
  in.ReadValue(tile.sourceRadius);
  in.ReadValue(mask);
  if (in.GetError() != 0) return ZoneTileRead::kCutShort;
  if (tile.owner < -1 || tile.owner >= CZOCMap::NUM_CHANNELS || tile.sourceChannel < -1 ||
      tile.sourceChannel >= CZOCMap::NUM_CHANNELS || mask >= (1u << CZOCMap::NUM_CHANNELS) ||
      !SoundFloat(tile.sourceStrength, kLargest) || !std::isfinite(tile.sourceRadius) ||
      tile.sourceRadius < 0.0f || tile.sourceRadius > CSectorMapper::MAX_ZOC_RADIUS)
    return ZoneTileRead::kNotMade;
  for (LONG c = 0; c < CZOCMap::NUM_CHANNELS; ++c) {
    if ((mask & (1u << c)) == 0) continue;
    if (!in.ReadValue(tile.influence[c]) || !SoundFloat(tile.influence[c], kLargest) ||
        tile.influence[c] < 0.0f)
      return ZoneTileRead::kNotMade;
  }
  return ZoneTileRead::kSound;
}

// Read and checked whole before the map changes; a map of another size than
// the game's is refused. A game saved without a map marks the zones due.
// The tiles are read twice: once to check them, keeping only where the
// sources stand, and once more into the map's own storage, so that a load
// makes no second map of several megabytes.
bool LoadZones(classGalaxy& galaxy, MemBuffer& in, DWORD i) {
  LONG cols = 0, rows = 0;
  DWORD dirty = 0, count = 0;
  in.ReadValue(cols);
  in.ReadValue(rows);
  in.ReadValue(dirty);
  if (in.GetError() != 0 || dirty > 1) return Damaged(i, "is damaged");
  CSectorMapper* mapper = g_pSectorMapper;
  // Without a map of its own the game has nothing to fill.
  if (mapper == nullptr) return true;
  const bool noMap = cols == 0 && rows == 0;
  if (!noMap && (cols != mapper->GetZOCMap().GetCols() || rows != mapper->GetZOCMap().GetRows()))
    return Damaged(i, "holds zones of another map's size");
  const size_t size = static_cast<size_t>(cols) * static_cast<size_t>(rows);
  constexpr DWORD kTileBytes = 6 * sizeof(DWORD);
  if (!in.ReadValue(count) || count > size || count > in.BytesLeft() / kTileBytes)
    return Damaged(i, "holds more zone tiles than the map has");
  const DWORD tilesAt = in.GetPosition();
  // The tiles holding a source, by storage index (in storage order).
  std::vector<std::pair<DWORD, LONG>> sourceTiles;
  DWORD previous = 0;
  for (DWORD k = 0; k < count; ++k) {
    DWORD at = 0;
    CZOCMap::Tile tile;
    const ZoneTileRead read = ReadZoneTile(in, at, tile);
    if (read == ZoneTileRead::kCutShort || at >= size || (k > 0 && at <= previous))
      return Damaged(i, "holds a zone tile out of order or outside the map");
    if (read == ZoneTileRead::kNotMade) return Damaged(i, "holds a zone tile no game makes");
    if (tile.sourceChannel >= 0) sourceTiles.emplace_back(at, tile.sourceChannel);
    previous = at;
  }
  std::vector<CZOCMap::TileXY> sources[CZOCMap::NUM_CHANNELS];
  std::vector<BYTE> listed(size, 0);
  for (LONG c = 0; c < CZOCMap::NUM_CHANNELS; ++c) {
    DWORD n = 0;
    if (!in.ReadValue(n) || n > in.BytesLeft() / (2 * sizeof(LONG))) return Damaged(i, "is damaged");
    for (DWORD k = 0; k < n; ++k) {
      LONG col = -1, row = -1;
      in.ReadValue(col);
      in.ReadValue(row);
      if (in.GetError() != 0 || col < 0 || row < 0 || col >= cols || row >= rows)
        return Damaged(i, "holds a zone source outside the map");
      const size_t at = static_cast<size_t>(col) * static_cast<size_t>(rows) + static_cast<size_t>(row);
      // A tile holds one source, of the channel whose list names it.
      const auto held = std::lower_bound(sourceTiles.begin(), sourceTiles.end(),
                                         std::make_pair(static_cast<DWORD>(at), LONG{-1}));
      if (listed[at] != 0 || held == sourceTiles.end() || held->first != at || held->second != c)
        return Damaged(i, "holds a zone source its tile does not hold");
      listed[at] = 1;
      sources[c].push_back({static_cast<SHORT>(col), static_cast<SHORT>(row)});
    }
  }
  DWORD empires = 0;
  if (!in.ReadValue(empires) || empires > static_cast<DWORD>(NUM_CIV_SLOTS)) return Damaged(i, "is damaged");
  LONG shares[NUM_CIV_SLOTS] = {};
  for (DWORD e = 0; e < empires; ++e)
    if (!in.ReadValue(shares[e]) || shares[e] < 0 || shares[e] > 100)
      return Damaged(i, "holds a share of the map no game makes");
  if (noMap) {
    mapper->PaintDeferredZOCMap();
    mapper->SetZOCDirty(true);
    return true;
  }
  const DWORD end = in.GetPosition();
  // Every tile and source list is replaced: the "ZOC Map" section's paint
  // would be thrown away.
  mapper->DropDeferredZOCMap();
  // The second reading meets only what the first one checked.
  mapper->GetZOCMap().RestoreImage(
      cols, rows,
      [&](CZOCMap::Tile* tiles) {
        in.SetPosition(tilesAt);
        for (DWORD k = 0; k < count; ++k) {
          DWORD at = 0;
          CZOCMap::Tile tile;
          ReadZoneTile(in, at, tile);
          tiles[at] = tile;
        }
        in.SetPosition(end);
      },
      sources);
  mapper->GetZOCMap().UpdateBorderBits();
  mapper->GetZOCMap().TraceAllOutlines();
  mapper->SetZOCDirty(dirty != 0);
  for (DWORD e = 0; e < empires; ++e)
    if (classCivilization* civ = galaxy.GetCivilization(e)) civ->Statistics().m_TerritoryShare = shares[e];
  return true;
}

bool LoadOne(classGalaxy& galaxy, const void* body, DWORD size, DWORD i, bool& zones) {
  MemBufferReader reader(body, size);
  MemBuffer& in = reader.Buffer();
  DWORD kind = 0;
  if (!in.ReadValue(kind)) return Damaged(i, "is damaged");
  if (kind == kShipRecord) return LoadShip(galaxy, in, i);
  if (kind == kPlanetRecord) return LoadPlanet(galaxy, in, i);
  if (kind == kOrderRecord) return LoadOrder(galaxy, in, i);
  if (kind == kZoneRecord) {
    if (zones) return Damaged(i, "holds the zones a second time");
    zones = true;
    return LoadZones(galaxy, in, i);
  }
  return Damaged(i, "is of an unknown kind");
}

}  // namespace

void SaveWorkStateSection(const classGalaxy& galaxy, MemBuffer& out) {
  std::vector<const classStarShip*> ships;
  for (const classStarShip* ship = galaxy.Objects().GetFirstShip(); ship != nullptr;
       ship = KXOwnedList<classStarShip>::Next(ship))
    if (!ship->IsRemoved()) ships.push_back(ship);
  std::vector<const classPlanet*> planets;
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i)
    if (const classPlanet* planet = galaxy.Objects().GetPlanet(i);
        planet != nullptr && PlanetHasWorkState(*planet))
      planets.push_back(planet);
  out.WriteValue(static_cast<DWORD>(ships.size() + planets.size() + 2));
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
  {
    MemBufferChunk chunk;
    chunk.Begin(&out, MemBufferChunk::kWrite, 0);
    SaveZones(galaxy, out);
    chunk.End();
  }
  MemBufferChunk chunk;
  chunk.Begin(&out, MemBufferChunk::kWrite, 0);
  out.WriteValue(kOrderRecord);
  std::vector<LONG> order;
  for (const classStarShip* ship = galaxy.Objects().GetFirstShip(); ship != nullptr;
       ship = KXOwnedList<classStarShip>::Next(ship))
    if (!ship->IsRemoved()) order.push_back(ship->GetIndex());
  out.WriteValue(static_cast<DWORD>(order.size()));
  for (LONG index : order) out.WriteValue(index);
  chunk.End();
}

void GalaxyObjects::ReorderShipList(const std::vector<classStarShip*>& order) {
  std::vector<const classStarShip*> moved;
  for (classStarShip* ship : order) {
    if (ship == nullptr || std::find(moved.begin(), moved.end(), ship) != moved.end()) continue;
    m_Ships.Remove(ship);
    m_Ships.Append(ship);
    moved.push_back(ship);
  }
}

bool LoadWorkStateSection(classGalaxy& galaxy, MemBuffer& in, DWORD version) {
  DWORD n = 0;
  if (!ReadSectionCount(in, kSection, 0xFFFFFFFFu, n)) return false;
  // The slots the loaded ships took are replaced by the saved ones: a planet
  // the section does not list had none held.
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i)
    if (classPlanet* planet = galaxy.Objects().GetPlanet(i))
      for (classStarShip*& slot : planet->m_OrbitSlots) slot = nullptr;
  bool zones = false;
  for (DWORD i = 0; i < n; ++i) {
    const void* body = nullptr;
    DWORD size = 0;
    if (!ReadSectionRecord(in, kSection, i, body, size) || !LoadOne(galaxy, body, size, i, zones))
      return false;
  }
  // A file that should hold the zones and does not has them rebuilt here;
  // an older one has them rebuilt once the load is done.
  if (!zones && version >= SAVE_ZONES_SINCE) {
    DebugMessage("Loading %s: no zones of control; they are rebuilt", kSection);
    if (g_pSectorMapper != nullptr) g_pSectorMapper->PaintDeferredZOCMap();
    RebuildZonesOfControl(galaxy);
  }
  return true;
}
