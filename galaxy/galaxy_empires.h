// GalaxyEmpires: the special races' empire slots, the free slots and the searches for an
// empire.
//
// Reached as classGalaxy::Empires(); its state lives in the classGalaxy object.
#pragma once

#include "data/game_types.h"
#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class classCivilization;

class GalaxyEmpires : public GalaxyPart {
 public:
  // First civilization of the slots whose race name hash is the value.
  classCivilization* FindCivByRaceHash(LONG hash) const;

  LONG GetSpecialRaceSlot(ULONG raceId) const;
  // Ids at or above NUM_SPECIAL_RACE_SLOTS and slots outside -1 and the
  // empire slots change nothing.
  void SetSpecialRaceSlot(ULONG raceId, LONG slot);
  // The empire registered for the race id, null when none.
  classCivilization* GetCivOfRace(ULONG raceId) const;

  // The race identifier of an empire name: the fixed table's for a listed
  // name; 12 (the custom race) for an unlisted one of type 4; else the next
  // free identifier from 31 on, -1 (logged) once past the last slot: the
  // caller then makes no empire.
  LONG GetRaceIdForName(const char* name, LONG type);

  // The first empire in slot order of that race, null when none.
  classCivilization* FindCivOfRace(LONG raceId) const;

  // The first empty slot from start (a start above CIV_SLOT_VIEWED counts as
  // the first minor slot) up to the last, skipping 23 unless the start is
  // 23; CIV_SLOT_NONE when none.
  ULONG FindFreeCivSlot(ULONG start) const;
  // Living major empires (CIV_TYPE_MAJOR) in every slot.
  LONG GetCivCount() const;
  // The remapped slot of a slot (the slot itself when not remapped); -1
  // outside the slots.
  LONG RemapSlot(LONG slot) const;

  LONG m_lEmpiresCreated = 0;

  // The race identifier GetRaceIdForName gives the next unlisted empire
  // name; 31 after clearing.
  LONG m_lNextRaceId = 31;

 private:
  friend class GalaxyClearing;
  friend class GalaxyState;
  explicit GalaxyEmpires(classGalaxy& galaxy);
  ~GalaxyEmpires();

  LONG m_SpecialRaceSlots[NUM_SPECIAL_RACE_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

  LONG m_SlotRemap[NUM_CIV_SLOTS];
};
