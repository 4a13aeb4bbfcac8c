#include "empire/civilization.h"
#include "platform/safeguards.h"

DWORD classCivilization::GetRelation(ULONG slot) const {
  if (slot >= 36) return RELATION_NONE;
  if (static_cast<LONG>(slot) == m_PlayerID) return 5;
  return m_Relation[slot];
}

void classCivilization::SetRelation(ULONG slot, DWORD level) {
  if (slot >= 36 || level > RELATION_TEAM) return;
  m_Relation[slot] = level;
}
