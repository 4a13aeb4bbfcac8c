// GalaxyFleets: fleets assembled on the map.
//
// Reached as classGalaxy::Fleets(); its state lives in the classGalaxy object.
#pragma once

#include <vector>

#include "galaxy/galaxy_topics.h"
#include "objects/object_types.h"
#include "platform/win_types.h"

class CFleet;
class classStarShip;

class GalaxyFleets : public GalaxyPart {
 public:
  // Fleet assembly on the map (galaxy_fleets.cpp). Each answers null when
  // it cannot act: no empire in the slot, an empire without logistics, no
  // ship to take in. A fleet that took in no ship is destroyed at once.
  //
  // The slot's fleet of that number at the point, or a new one (number -1:
  // the next fleet identifier) named "Fleet<n>" and "<short empire name>
  // <Fleet> <n>", appended to the ship list; either way owned by the slot,
  // placed at the point and filed with the sector mapper. CIV_SLOT_VIEWED
  // resolves to the viewed slot first (none: no fleet).
  CFleet* CreateFleetAt(const WorldPoint& point, LONG slot, LONG fleetNumber);
  // The owner's on-map ships of a tile gathered, under the logistics limit,
  // into the owner's fleet of that number there or a new fleet at the tile's
  // centre. A fleet that can move in its owner's turn is queued to move.
  CFleet* FormFleetOnTile(LONG col, LONG row, LONG owner, LONG fleetNumber);
  // The listed ships gathered into the first live fleet of the list, else a
  // new fleet of the owner at the tile's centre; fleets of the list merge.
  CFleet* FormFleetFromShips(LONG col, LONG row, const std::vector<classStarShip*>& ships, LONG owner);
  // The on-map ship of the tile with the greatest combat value that is no
  // starbase and not the excluded owner's; of equal values the earlier in
  // the tile's list. Null when there is none.
  classStarShip* FindStrongestForeignShip(LONG col, LONG row, LONG excludedOwner) const;

 private:
  friend class GalaxyState;
  explicit GalaxyFleets(classGalaxy& galaxy);
  ~GalaxyFleets();
};
