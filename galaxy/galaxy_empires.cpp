/*
 * Keeps the table from race id to empire slot behind range checks: a bad id reads as -1 and a bad
 * write is dropped, so the empire lookup has a single "none" to test.
 */
#include "galaxy/galaxy_empires.h"

#include "platform/safeguards.h"

LONG GalaxyEmpires::GetSpecialRaceSlot(ULONG raceId) const {
  return raceId < NUM_SPECIAL_RACE_SLOTS ? m_SpecialRaceSlots[raceId] : -1;
}

void GalaxyEmpires::SetSpecialRaceSlot(ULONG raceId, LONG slot) {
  if (raceId >= NUM_SPECIAL_RACE_SLOTS || slot < -1 || slot >= NUM_CIV_SLOTS) return;
  m_SpecialRaceSlots[raceId] = slot;
}

classCivilization* GalaxyEmpires::GetCivOfRace(ULONG raceId) const {
  const LONG slot = GetSpecialRaceSlot(raceId);
  // A missing registration (-1) must not turn into CIV_SLOT_VIEWED's empire.
  return slot >= 0 ? Galaxy().GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}
