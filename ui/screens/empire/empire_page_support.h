// What the civilization manager's pages share: the local empire they show,
// and a table entry name numbered by a format ("Month%lu" with 3).
//
// Main thread, under the game-state lock.
#pragma once

#include <string>

#include "core/safe_format.h"
#include "data/game_types.h"
#include "galaxy/galaxy_topics.h"

class classCivilization;

// The local player's empire; null without a galaxy or a local player.
inline classCivilization* EmpirePageLocal() {
  return g_pGalaxy != nullptr && g_ulLocalPlayerID != CIV_SLOT_NONE ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID)
                                                                    : nullptr;
}

inline std::string EmpirePageNumbered(const char* format, ULONG n) {
  std::string out;
  FormatTableText(out, format, "%lu", static_cast<unsigned long>(n));
  return out;
}
