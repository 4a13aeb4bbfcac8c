// Small lookups the empire rules of diplomacy, espionage, elections and
// defeat share: a string-table text, the empire of a slot, the local
// player's empire. Header only.
//
// Threads: whoever calls the rule (main thread in its turn, the AI worker
// under the game-state lock).
#pragma once

#include "core/string_table.h"
#include "data/game_types.h"
#include "empire/civilization_topics.h"
#include "galaxy/galaxy_topics.h"

namespace empire_texts {

// The table's text; the entry's own name without string tables (tests and
// tools), so a missing table never gives a null text.
inline const char* Text(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : entry;
}

// The empire of a slot; null for a slot outside the slots or an empty one.
inline classCivilization* CivAt(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 && slot < NUM_CIV_SLOTS
             ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot))
             : nullptr;
}

inline bool IsLocalPlayer(LONG slot) { return slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID; }

// The local player's empire; null when nobody plays at this machine.
inline classCivilization* LocalCiv() {
  return g_ulLocalPlayerID < CIV_SLOT_NONE ? CivAt(static_cast<LONG>(g_ulLocalPlayerID)) : nullptr;
}

}  // namespace empire_texts
