// classGalaxy: the turn phases. Only the test of whose turn it is exists so
// far; the phase machine and the frame driver come with the turn engine.
#include "galaxy/galaxy.h"
#include "platform/safeguards.h"

bool classGalaxy::IsCivsTurn(LONG slot) const {
  // Phase 0 is the local player's turn, phase 2 the AI empires' moves.
  const bool local = slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID;
  return m_lTurnPhase == (local ? 0 : 2);
}

void classGalaxy::StopAIThreads() {
  // The AI and defection workers come with the turn engine; until then
  // none is ever started and there is nothing to stop.
}
