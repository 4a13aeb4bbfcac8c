#include "galaxy/galaxy.h"
#include "platform/safeguards.h"

LONG classGalaxy::GetSpecialRaceSlot(ULONG raceId) const {
  return raceId < NUM_SPECIAL_RACE_SLOTS ? m_SpecialRaceSlots[raceId] : -1;
}

void classGalaxy::SetSpecialRaceSlot(ULONG raceId, LONG slot) {
  if (raceId >= NUM_SPECIAL_RACE_SLOTS || slot < -1 || slot >= 36) return;
  m_SpecialRaceSlots[raceId] = slot;
}

classCivilization* classGalaxy::GetCivOfRace(ULONG raceId) const {
  const LONG slot = GetSpecialRaceSlot(raceId);
  // GetCivilization(36) means the local player: a missing registration must
  // not turn into that.
  return slot >= 0 ? GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}
