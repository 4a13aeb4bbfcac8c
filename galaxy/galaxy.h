// classGalaxy: the single root of the game state.
//
// One instance lives for the whole run, reached through g_pGalaxy; between
// games it is emptied and refilled, never recreated. Every other part of the
// game reaches stars, planets, ships, empires, definitions and the turn state
// through it and never frees what it owns. Main thread only, except where a
// member says the AI worker may read it during the AI phases.
//
// The class grows topic by topic; each topic keeps its members in its own
// block below and its code in its own galaxy_<topic>.cpp.
#pragma once

#include "platform/win_types.h"

class classGalaxy {
 public:
  classGalaxy();
  ~classGalaxy();
  classGalaxy(const classGalaxy&) = delete;
  classGalaxy& operator=(const classGalaxy&) = delete;

  // ---- Technologies, political parties, random event types, Rovere Zavozuz
  // ---- issues (galaxy_techs.cpp)

  // ---- end of technologies block

  // ---- Ship components, designs, templates and styles (galaxy_ships.cpp)

  // ---- end of ships block

  // ---- Planet improvements, custom star systems (galaxy_improvements.cpp)

  // ---- end of improvements block

  // ---- Turn state and settings read by the rules

  // ---- end of turn-state block
};

extern classGalaxy* g_pGalaxy;

// The local player's slot (0 to 35; 36 for none).
extern ULONG g_ulLocalPlayerID;
