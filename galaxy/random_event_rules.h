// Small lookups the random events, the mega events and the yearly status
// report share: who "the player" is, the event texts, living empires, the
// slot draws. Header only, private to galaxy/.
//
// Threads: main thread, inside the end of the AI turn (the events) or the
// start of the player's turn (the report); nothing here locks.
#pragma once

#include <string>

#include "core/string_table.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_topics.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"

namespace random_events {

// The empire the events and the report call "the player": the local
// player's slot, or in an AI-only test game the viewed one (slot 36
// resolved); -1 when neither names an empire slot.
inline LONG PlayerSlot() {
  const ULONG slot = ResolveCivSlot(g_ulLocalPlayerID);
  return IsCivSlot(slot) ? static_cast<LONG>(slot) : -1;
}

// The table's text; the entry's own name without string tables (tests and
// tools), so a missing table never gives a null text. A missing entry gives
// the table's visible error text and the rule goes on.
inline const char* Text(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : entry;
}
inline const char* EventText(const char* entry) { return Text("EventScreen", entry); }

inline const char* NameOf(const classCivilization* civ) {
  return civ != nullptr ? civ->Banner().m_DisplayName.c_str() : "";
}

// The empire of a slot that exists and is still in the game; null else.
inline classCivilization* LivingCiv(const classGalaxy& galaxy, LONG slot) {
  if (slot < 0 || slot >= NUM_CIV_SLOTS) return nullptr;
  classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
  return civ != nullptr && civ->Banner().m_Eliminated == 0 ? civ : nullptr;
}

inline classCivilization* CivAt(const classGalaxy& galaxy, LONG slot) {
  return slot >= 0 && slot < NUM_CIV_SLOTS ? galaxy.GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

// Roll n: rand() % n, unsigned as the rules take it; 0 (no draw) for a
// bound that is not positive, so a broken bound never divides by zero.
inline LONG Roll(LONG n) {
  return n > 0 ? static_cast<LONG>(static_cast<DWORD>(crt_rand()) % static_cast<DWORD>(n)) : 0;
}

// A random major slot; drawn again while it is the player's. The loop ends:
// every draw has 12 chances in 13 to leave it.
inline LONG DrawMajorSlotNotPlayer(LONG player) {
  LONG slot = crt_rand() % NUM_MAJOR_CIV_SLOTS;
  while (slot == player) slot = crt_rand() % NUM_MAJOR_CIV_SLOTS;
  return slot;
}

inline void ShowEventMessage(const std::string& text, const char* picture, const char* cue = "") {
  GetUiPort().ShowEventMessage(text.c_str(), picture, cue);
}

}  // namespace random_events
