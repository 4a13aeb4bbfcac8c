// The map players of a game made from a custom map: which race a map player
// index stands for (the map's "Race" block) and which map player plays each
// empire slot. Filled by the custom-map planet reader, read while the
// empires of the game are made; emptied with the galaxy. The menace flag and
// the homeless-players flag that the map also gives are the galaxy's own
// custom-map fields, not kept here twice.
//
// Part of the galaxy (one per game); the galaxy-creation thread fills it.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "data/game_types.h"

struct CustomMapPlayers {
  // The race name of each map player index ("" for none).
  std::vector<std::string> RaceNames;
  // The map player index that plays each slot, -1 for none.
  LONG MapPlayerOfSlot[NUM_CIV_SLOTS];

  CustomMapPlayers() { Clear(); }
  void Clear() {
    RaceNames.clear();
    std::fill(std::begin(MapPlayerOfSlot), std::end(MapPlayerOfSlot), -1);
  }
  // The map player of the slot, the slot itself when the map names none (a
  // map whose owners are slots already); -1 for a slot outside the table.
  LONG GetMapPlayerOfSlot(LONG slot) const {
    if (slot < 0 || slot >= NUM_CIV_SLOTS) return -1;
    return MapPlayerOfSlot[slot] != -1 ? MapPlayerOfSlot[slot] : slot;
  }
};
