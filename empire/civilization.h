// classCivilization: one empire's whole state and its per-turn rules.
//
// The galaxy owns one per occupied player slot (0 to 35) and hands them out
// through classGalaxy::GetCivilization. Main thread, and the empire's own AI
// worker during the AI phases.
//
// The class grows topic by topic; each topic keeps its members in its own
// block below and its code in its own civilization_<topic>.cpp.
#pragma once

#include "platform/win_types.h"

class classCivilization {
 public:
  classCivilization();
  ~classCivilization();
  classCivilization(const classCivilization&) = delete;
  classCivilization& operator=(const classCivilization&) = delete;

  // ---- Research and technologies (civilization_techs.cpp)

  // ---- end of research block

  // ---- Saved empire-side records: news, leases, trade-good slots
  // ---- (civilization_records.cpp)

  // ---- end of saved-records block

  // ---- Ships and designs (civilization_ships.cpp)

  // ---- end of ships block

  // ---- Planet improvements (civilization_improvements.cpp)

  // ---- end of improvements block

  // ---- Race (civilization_race.cpp)

  // ---- end of race block
};
