// The empire's share of a new game: prestige and attitudes.
#include <algorithm>

#include "empire/civilization_ai.h"
#include "empire/civilization_statistics.h"
#include "platform/safeguards.h"

void CivStatistics::AddPrestige(LONG amount, bool countTotal) {
  m_Prestige = std::max<LONG>(0, m_Prestige + amount);
  if (countTotal && amount > 0) m_PrestigeTotal += amount;
}

void CivAI::SetAttitudeValue(ULONG slot, float value) {
  if (IsCivSlot(slot)) m_Attitude[slot] = value;
}
