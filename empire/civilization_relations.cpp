#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "platform/safeguards.h"

DWORD classCivilization::GetRelation(ULONG slot) const {
  if (!IsCivSlot(slot)) return RELATION_NONE;
  if (static_cast<LONG>(slot) == m_PlayerID) return 5;
  return m_Relation[slot];
}

void classCivilization::SetRelation(ULONG slot, DWORD level) {
  if (!IsCivSlot(slot) || level > RELATION_TEAM) return;
  m_Relation[slot] = level;
}

void classCivilization::DeclareWar(ULONG slot) {
  if (!IsCivSlot(slot) || static_cast<LONG>(slot) == m_PlayerID) return;
  const LONG turn = g_pGalaxy ? g_pGalaxy->GetTurnNumber() : 0;
  m_Relation[slot] = RELATION_WAR;
  m_WarDeclaredTurn[slot] = turn;
  classCivilization* other = g_pGalaxy ? g_pGalaxy->GetCivilization(slot) : nullptr;
  if (other && m_PlayerID >= 0 && m_PlayerID < NUM_CIV_SLOTS) {
    other->m_Relation[m_PlayerID] = RELATION_WAR;
    other->m_WarDeclaredTurn[m_PlayerID] = -turn;
  }
}
