// The AI's working state after a load: what the first AI round reads before
// its own phases have computed it again. None of it is saved; an unbroken
// game carries it from the round before, so a loaded one works it out from
// what the file gave back.
//
// Threads: the main thread, while the load finishes and no round runs.
#include <typeinfo>

#include "ai/ai_civilization.h"
#include "ai/ai_turn_phases.h"
#include "ai/economy_rates.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "platform/safeguards.h"

void RebuildAIWorkingState(classCivilization& civ) {
  if (g_pGalaxy == nullptr || civ.m_Eliminated != 0) return;
  if (static_cast<ULONG>(civ.m_PlayerID) == g_ulLocalPlayerID) return;
  // The colonisation census of the last production phase, without giving
  // up any planet on the way: the economy rates read its colonisable count,
  // the research choice its counts by habitability.
  if (civ.m_CivType != CIV_TYPE_REBELS && civ.m_CivType != CIV_TYPE_SPECIAL) {
    const bool vorkash = typeid(civ) == typeid(classAICivilization_Vorkash);
    TakeColonisationCensus(civ, vorkash ? VorkashProductionRules() : BaseProductionRules(), false);
  }
  civ.m_IdleColonyShare = IdleColonyShare(civ, false);
  // The last choice made the research target; once the target is done its
  // branch is no longer known, and the next choice starts without one.
  const classTech* target =
      civ.m_ResearchTarget >= 0 ? g_pGalaxy->GetTech(civ.m_ResearchTarget, false) : nullptr;
  civ.m_LastResearchBranch = target != nullptr ? target->m_KindTag : std::string();
}
