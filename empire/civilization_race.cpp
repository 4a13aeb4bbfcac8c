// An empire's race values.
#include "empire/civilization.h"
#include "platform/safeguards.h"

LONG classCivilization::GetRaceAbility(int index) const {
  return index >= 0 && index < NUM_ABILITIES ? m_RaceAbility[index] : 0;
}

LONG classCivilization::GetAbilityAdjustment(int index) const {
  return index >= 0 && index < NUM_ABILITIES ? m_AbilityAdjust[index] : 0;
}

LONG classCivilization::GetAbility(int index) const {
  return GetRaceAbility(index) + GetAbilityAdjustment(index);
}
