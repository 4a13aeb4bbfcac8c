// The galaxy record's small accessors: options, modifiers, slots, filters
// and the autosave interval.
#include <algorithm>

#include "core/debug_log.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "platform/safeguards.h"

bool g_bPreventMoveShip = false;

namespace {
constexpr LONG kMenaceSlot = 23;
constexpr ULONG kFirstMinorSlot = 13;
}  // namespace

classGalaxy::RecordInit::RecordInit(classGalaxy* galaxy) {
  std::fill(std::begin(galaxy->m_SlotRemap), std::end(galaxy->m_SlotRemap), -1);
  for (auto& row : galaxy->m_SectorOwner) std::fill(std::begin(row), std::end(row), -1);
}

LONG classGalaxy::GetGameOption(LONG index) const {
  return (index >= 0 && index < NUM_GAME_OPTIONS) ? m_GameOptions[index] : 0;
}

void classGalaxy::SetGameOption(LONG index, LONG value) {
  if (index >= 0 && index < NUM_GAME_OPTIONS) m_GameOptions[index] = value;
}

LONG classGalaxy::GetGalaxyModifier(LONG index) const {
  if (index < 0 || index >= NUM_PLAYER_SLOTS) {
    _AssertMsg("galaxy", __LINE__);
    return 0;
  }
  return m_GalaxyModifiers[index];
}

void classGalaxy::SetGalaxyModifier(LONG index, LONG value) {
  if (index >= 0 && index < NUM_PLAYER_SLOTS) m_GalaxyModifiers[index] = value;
}

void classGalaxy::SetAutosaveInterval(LONG turns) {
  m_lAutosaveInterval = turns;
  if (m_lTurnsUntilAutosave > turns) m_lTurnsUntilAutosave = turns;
}

ULONG classGalaxy::FindFreeCivSlot(ULONG start) const {
  if (start > 36) start = kFirstMinorSlot;
  for (ULONG slot = start; slot < 36; ++slot) {
    if (slot == static_cast<ULONG>(kMenaceSlot) && start != static_cast<ULONG>(kMenaceSlot)) continue;
    if (!GetCivilization(slot)) return slot;
  }
  return 36;
}

LONG classGalaxy::GetCivCount() const {
  LONG count = 0;
  for (ULONG slot = 0; slot < 36; ++slot) {
    const classCivilization* civ = GetCivilization(slot);
    if (civ && civ->m_State == 4 && !civ->m_Eliminated) ++count;
  }
  return count;
}

LONG classGalaxy::RemapSlot(LONG slot) const {
  if (slot < 0 || slot >= NUM_PLAYER_SLOTS) return -1;
  return m_SlotRemap[slot] == -1 ? slot : m_SlotRemap[slot];
}

void classGalaxy::SetBuildListFilter(LONG filter) {
  if (filter >= 0 && filter <= 2) m_lBuildListFilter = filter;
}

void classGalaxy::SetDesignListFilter(LONG filter) {
  if (filter >= 0 && filter <= 2) m_lDesignListFilter = filter;
}
