// Small questions the AI's military planning, ship missions and starbase
// sites share about ships, planets and sectors. Private to ai/.
//
// Threads: as their callers (the AI worker under the game-state lock, or
// the main thread). They only read, except MoveShipToTile and
// SetShipTarget, which give a ship its orders.
#pragma once

#include <type_traits>

#include "empire/civilization_relations.h"
#include "galaxy/sector_mapper.h"
#include "objects/planet.h"
#include "objects/ship_list.h"
#include "objects/starship.h"

namespace aiship {

inline LONG TotalAttack(classStarShip* ship) { return ship->GetAttack(-1); }
inline LONG TotalDefense(classStarShip* ship) { return ship->GetDefense(-1); }
inline float Combat(classStarShip* ship) { return ship->GetCombatValue(); }

// This empire's relation toward the slot; none for an owner that is no
// empire slot.
inline DWORD RelationTo(const classCivilization& civ, LONG slot) {
  return IsCivSlotOf(slot) ? civ.Relations().GetRelation(static_cast<ULONG>(slot))
                           : classCivilization::RELATION_NONE;
}
inline bool AtWar(const classCivilization& civ, LONG slot) {
  return slot != civ.m_PlayerID && RelationTo(civ, slot) == classCivilization::RELATION_WAR;
}

// Tile distance by the largest coordinate difference.
inline LONG Tiles(const QVObject* from, const QVObject* to) {
  return from->TileDistanceToObject(to, TILE_METRIC_MAX);
}
inline LONG TilesTo(const QVObject* from, LONG col, LONG row) {
  return from->TileDistanceTo(col, row, TILE_METRIC_MAX);
}

inline bool IsLiveShip(classStarShip* ship) {
  return ship != nullptr && !ship->IsRemoved() && ship->m_lHitPoints > 0;
}
// A fleet, or a ship that is not inside a fleet.
inline bool StandsAlone(classStarShip* ship) { return ship->IsFleet() || !ship->IsInFleet(); }

// Visits the objects the sector mapper files under the key, in its order;
// a visit that returns true stops the walk. The visit must not move
// objects between sectors (collect first, then act).
template <typename T, typename Visit>
void ForEachFiled(CSectorMapper::ObjectRange range, Visit visit) {
  for (auto it = range.first; it != range.second; ++it) {
    T* object = static_cast<T*>(it->second);
    if constexpr (std::is_same_v<decltype(visit(object)), bool>) {
      if (visit(object)) return;
    } else {
      visit(object);
    }
  }
}
template <typename Visit>
void ForEachShipInSector(LONG sectorKey, Visit visit) {
  if (g_pSectorMapper != nullptr)
    ForEachFiled<classStarShip>(g_pSectorMapper->GetShipsInSector(sectorKey), visit);
}
template <typename Visit>
void ForEachPlanetInSector(LONG sectorKey, Visit visit) {
  if (g_pSectorMapper != nullptr)
    ForEachFiled<classPlanet>(g_pSectorMapper->GetPlanetsInSector(sectorKey), visit);
}

// The ship heads for the tile; standing on it already, it keeps its targets
// and only remembers the tile (moving there would clear its orders).
inline void MoveShipToTile(classStarShip* ship, LONG col, LONG row) {
  if (ship->GetTileX() == col && ship->GetTileY() == row) {
    ship->m_lDestTileX = col;
    ship->m_lDestTileY = row;
    return;
  }
  ship->GoToTile(col, row);
}
inline void MoveShipTo(classStarShip* ship, const QVObject* object) {
  if (object != nullptr) MoveShipToTile(ship, object->GetTileX(), object->GetTileY());
}

// The target object becomes the ship's goal: it heads for it, or, already
// there, has no tile to go to.
inline void SetShipTarget(classStarShip* ship, classStarShip* target) {
  ship->m_pTargetShip = target;
  if (target == nullptr) return;
  if (ship->GetTileX() == target->GetTileX() && ship->GetTileY() == target->GetTileY()) {
    ship->m_lDestTileX = -1;
    ship->m_lDestTileY = -1;
    return;
  }
  ship->GoToTile(target->GetTileX(), target->GetTileY());
}

}  // namespace aiship
