// GalaxyMap: questions about tiles: blocked tiles, zones of control, supply range and
// directions.
//
// Reached as classGalaxy::Map(); its state lives in the classGalaxy object.
#pragma once

#include "galaxy/galaxy_topics.h"
#include "objects/object_types.h"
#include "platform/win_types.h"

class GalaxyMap : public GalaxyPart {
 public:
  // A blocked tile counts only while an object stands on it.
  bool IsTileBlocked(LONG col, LONG row) const;
  // The slot owning the tile's zone of control, -1 for none.
  LONG GetZOCOwner(LONG col, LONG row) const;
  // The first free tile on the rings of radius 1, 2, ... up to the map's
  // width around the tile (with zocTest, outside every zone of control);
  // false when none.
  bool FindFreeTileNear(LONG col, LONG row, bool zocTest, LONG& outCol, LONG& outRow) const;
  // The smallest tile distance by metric from (x, y) to a planet the slot
  // owns; the largest DWORD when there is none.
  DWORD GetDistanceToNearestPlanetOfCiv(ULONG slot, LONG x, LONG y, LONG metric) const;

  float GetRangeDistance(ULONG slot, LONG col, LONG row) const;
  // How many resource entries the automatic ship modes search.
  LONG GetResourceSearchCount() const;
  // Sends the map a change notification for every planet of the slot (of
  // every slot for -1).
  void NotifyPlanetsOfCiv(LONG slot) const;

  // Direction codes: 0 north (y grows), clockwise to 7 north-west, 8 none;
  // the direction from (x2, y2) to (x1, y1).
  static LONG DirectionCode(LONG x1, LONG y1, LONG x2, LONG y2);
  // The index 0..7 of the direction unit vector nearest to the direction
  // from origin to point (0 when they coincide).
  static LONG NearestDirection(const WorldPoint& point, const WorldPoint& origin);
  // The tile step and height of a direction 0..7; zeros for any other.
  static WorldPoint GetDirectionOffset(LONG direction);

 private:
  friend class GalaxyState;
  explicit GalaxyMap(classGalaxy& galaxy);
  ~GalaxyMap();
};
