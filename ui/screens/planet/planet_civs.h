// The empire lookups the planet windows share.
//
// Main thread.
#pragma once

#include "data/game_types.h"
#include "empire/civilization_topics.h"
#include "galaxy/galaxy_topics.h"

namespace planetwnds {

// The empire of a slot; null without a galaxy, for a negative slot and for
// an empty one.
inline classCivilization* CivOfSlot(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

// The local player's empire; null when nobody plays at this machine.
inline classCivilization* LocalCiv() { return CivOfSlot(static_cast<LONG>(g_ulLocalPlayerID)); }

}  // namespace planetwnds
