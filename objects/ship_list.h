// What the ship rules share about the galaxy's ships: the walk over the
// ship list (ships and fleets, in list order) and the test of an owner slot
// that may index a per-empire array. Private to the starship_*.cpp units.
//
// Threads: as the ship rules (the main thread, or the AI worker under the
// game-state lock). Nothing is walked without a galaxy.
#pragma once

#include <type_traits>

#include "data/game_types.h"
#include "galaxy/galaxy_objects.h"
#include "objects/starship.h"

// Calls visit(ship) for each ship; a visit that returns a bool stops the
// walk by returning true.
template <typename Visit>
void ForEachShipInGalaxy(Visit visit) {
  if (g_pGalaxy == nullptr) return;
  for (KXLinkedList* node = g_pGalaxy->Objects().GetFirstShip(); node != nullptr; node = node->GetNext()) {
    auto* ship = static_cast<classStarShip*>(node);
    if constexpr (std::is_same_v<decltype(visit(ship)), bool>) {
      if (visit(ship)) return;
    } else {
      visit(ship);
    }
  }
}

// An owner (signed, -1 for none) that is one of the 36 empire slots.
inline bool IsCivSlotOf(LONG owner) { return owner >= 0 && IsCivSlot(static_cast<ULONG>(owner)); }
