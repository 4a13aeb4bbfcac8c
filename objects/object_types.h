// Ids, codes and constants of the map objects that other folders need
// without the classes: object kinds, map notifications, the state flags of a
// map object, direction codes, the tile geometry, the encounter contexts and
// the two battle-result codes.
//
// Header only and cheap: no class is declared here. Every number the map
// objects share has one name in this file; no bare literal stands for it
// elsewhere.
#pragma once

#include <cmath>
#include <limits>

#include "data/game_types.h"
#include "platform/win_types.h"

// A point of the galaxy map in world units. A tile is 100 units square and
// z stays 0 for everything placed on the map.
struct WorldPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// The kind code every map object carries; saved with the object.
enum ObjectKind : LONG {
  OBJECT_KIND_SHIP = 0,  // ships and fleets
  OBJECT_KIND_STAR = 1,
  OBJECT_KIND_PLANET = 2,
  OBJECT_KIND_ANOMALY = 3,
  OBJECT_KIND_RESOURCE = 4,
  OBJECT_KIND_DESTINATION_CURSOR = 5,
  OBJECT_KIND_RALLY_POINT = 6,
  OBJECT_KIND_ASTEROID_FIELD = 7,
  OBJECT_KIND_MINING_BASE = 8,
  OBJECT_KIND_UNSET = 9,  // until the creator sets the kind
};

// Notifications a map object posts to the map view (UiPort::UpdateObjectOnMap).
enum MapMessage : DWORD {
  MAP_MSG_DESTROYED = 1028,
  MAP_MSG_HIDE = 1029,
  MAP_MSG_SHOW = 1030,
  MAP_MSG_REBUILD = 1031,
  MAP_MSG_POSITION = 1032,
  MAP_MSG_SELECTED = 1033,
  MAP_MSG_DESELECTED = 1034,
  MAP_MSG_CHANGED = 1039,
  MAP_MSG_POPULATION = 1048,
  MAP_MSG_ORBIT_SLOTS = 1049,
};

// Bits of a map object's state flags (saved as three booleans).
constexpr DWORD OBJECT_FLAG_ACTIVE = 0x1;    // on the map
constexpr DWORD OBJECT_FLAG_SELECTED = 0x2;  // selected by the player
constexpr DWORD OBJECT_FLAG_CYCLED = 0x4;    // handed out by the next-unit choice this turn

// Direction codes from one tile to another, rows growing downward: 0 up,
// then counter-clockwise through up-left, left, down-left, down, down-right
// and right to 7 up-right; 8 is the same tile (no direction).
constexpr LONG DIRECTION_COUNT = 8;
constexpr LONG DIRECTION_NONE = 8;

// Per direction: the tile step, the same step as a unit vector, and the
// object's rotation for that facing (heading about the vertical axis in y).
extern const WorldPoint g_DirectionSteps[DIRECTION_COUNT];
extern const WorldPoint g_DirectionUnitVectors[DIRECTION_COUNT];
extern const WorldPoint g_DirectionYaw[DIRECTION_COUNT];

// Tile distance metrics of QVObject::TileDistance.
enum TileMetric : LONG {
  TILE_METRIC_MAX = 0,        // the larger of the column and row distances
  TILE_METRIC_MANHATTAN = 1,  // their sum
  TILE_METRIC_EUCLID = 2,     // the truncated root of the sum of squares
};

// Map geometry. Every size the map objects use comes from here or from the
// sector mapper, which is set up with these values.
constexpr LONG TILE_WORLD_SIZE = 100;  // world units per tile, both axes
constexpr LONG TILES_PER_SECTOR = 15;  // tiles per sector, both axes
constexpr LONG SECTOR_WORLD_SIZE = TILE_WORLD_SIZE * TILES_PER_SECTOR;
constexpr LONG MAX_SECTORS_ACROSS = 18;  // the largest galaxy
constexpr LONG NO_SECTOR_KEY = -1;

// The centre of a tile, where objects placed on the tile stand.
inline WorldPoint TileCentre(LONG col, LONG row) {
  return WorldPoint{static_cast<float>(col * TILE_WORLD_SIZE + TILE_WORLD_SIZE / 2),
                    static_cast<float>(row * TILE_WORLD_SIZE + TILE_WORLD_SIZE / 2), 0.0f};
}

// Who asks an encounter handler, and so whether it may act or only probe.
// One code for ships and fleets alike.
enum EncounterMode : LONG {
  ENCOUNTER_NONE = 0,
  ENCOUNTER_ANIMATED_OR_SEARCH = 1,  // an animated step, or a path search with flag 0x20
  ENCOUNTER_PROBE = 2,               // a path search, turn preparation, a free-tile search
  ENCOUNTER_AFTER_ANIMATED_STEP = 3,
  ENCOUNTER_INSTANT_STEP = 4,
  ENCOUNTER_HIDDEN_MOVE = 5,
};
// Modes 1 and 2 only ask whether the tile stops the ship; 3 to 5 act.
inline bool EncounterOnlyProbes(LONG mode) {
  return mode == ENCOUNTER_ANIMATED_OR_SEARCH || mode == ENCOUNTER_PROBE;
}

// The result of a fleet battle (CFleet::Fight).
enum FleetBattleResult : LONG {
  FLEET_BATTLE_UNDECIDED = 0,  // no decision, or no battle at all
  FLEET_BATTLE_ATTACKER_LOST = 1,
  FLEET_BATTLE_DEFENDER_LOST = 2,
};

// The result of a battle between two single ships (classStarShip::Fight).
// The fleet result is translated into this one where a battle is reported,
// in one place only.
enum ShipBattleResult : LONG {
  SHIP_BATTLE_NONE = -1,  // a side was missing; nothing was fought
  SHIP_BATTLE_BOTH_DESTROYED = 0,
  SHIP_BATTLE_DEFENDER_WON = 1,
  SHIP_BATTLE_ATTACKER_WON = 2,
};

// Fixed capacities of the galaxy's object tables; an index at or above one
// names no object.
constexpr LONG MAX_STARS = 1000;
constexpr LONG MAX_PLANETS = 5000;  // also the colony table; 5000 means "no planet"
constexpr LONG NO_PLANET_INDEX = MAX_PLANETS;
constexpr LONG MAX_ANOMALIES = 300;
constexpr LONG MAX_RESOURCES = 100;
constexpr LONG MAX_ASTEROID_FIELDS = 100;
constexpr LONG MAX_MINING_BASES = 100;

// A wide integer held to the 32-bit range, for sums of values that come
// from data files and saved records.
inline LONG ClampToLong(long long value) {
  if (value > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  if (value < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(value);
}

// A real truncated toward zero to a 32-bit integer, as the game formulas
// convert. NaN and infinity count as 0 and a value past the range stops at
// its end, so a broken data value never turns into undefined behaviour.
inline LONG TruncToLong(double value) {
  if (!std::isfinite(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<LONG>::max())) return std::numeric_limits<LONG>::max();
  if (value <= static_cast<double>(std::numeric_limits<LONG>::min())) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(value);
}
