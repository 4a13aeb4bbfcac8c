// The AI's working state after a load: what the first AI round reads before
// its own phases have computed it again. The empire record holds it since
// the record's AI-state field came in; a game saved before that works it
// out from what the file gave back. The role designs are found again by
// name either way (the record keeps their counts, the design list them).
//
// Threads: the main thread, while the load finishes and no round runs.
#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "ai/ai_civilization.h"
#include "ai/ai_turn_phases.h"
#include "ai/economy_rates.h"
#include "ai/role_designs.h"
#include "core/string_table.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

// The design of each role slot. The file keeps how many designs each role
// has accepted, and the galaxy's list the designs themselves, each named
// after its empire's slot, its role and that count; so the slot's design is
// this empire's design under the name of the role's last count. None for a
// role without a design yet, or whose design has left the list. A design
// accepted in the round of a turn saved before its publication is not in
// the list yet: the empire record brought it back as waiting, and it keeps
// its slot until the end of the AI moves publishes it.
void RestoreRoleDesigns(classCivilization& civ) {
  const LONG owner = civ.Ships().GetNameHash();
  LONG waiting = 0;
  for (DWORD role = 0; role < static_cast<DWORD>(classCivilization::NUM_ROLE_SLOTS); ++role) {
    if (civ.AI().m_RoleDesignPending[role] != 0 && civ.AI().m_RoleDesign[role] != nullptr) {
      civ.AI().m_RoleDesign[role]->SetRoleSlot(static_cast<LONG>(role));
      waiting = 1;
      continue;
    }
    civ.AI().m_RoleDesign[role] = nullptr;
    civ.AI().m_RoleDesignPending[role] = 0;
    const char* key = RoleTextKey(role);
    if (civ.AI().m_RoleDesignVersion[role] <= 0 || key == nullptr) continue;
    const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString("ShipTypes", key) : key;
    char name[kDesignNameSize];
    plat::FormatTo(name, sizeof name, "%u-%s M%u", static_cast<DWORD>(civ.m_PlayerID), text,
                   static_cast<DWORD>(civ.AI().m_RoleDesignVersion[role]));
    for (classShipTypes* design = g_pGalaxy->Ships().GetFirstShipType(); design != nullptr;
         design = KXOwnedList<classShipTypes>::Next(design))
      if (design->IsAIDesigned() != 0 && design->GetOwner() == owner &&
          std::strcmp(design->GetName(), name) == 0) {
        civ.AI().m_RoleDesign[role] = design;
        design->SetRoleSlot(static_cast<LONG>(role));
        break;
      }
  }
  civ.AI().m_RoleDesignsMade = waiting;
}

// The year of the empire's last design refresh, which only tells the
// research phase whether this year's refresh of the empire's own month is
// still due. Once the first week of that month has passed it has run. Before
// it, a refresh of another cause may have run this year: the one of the
// empire's period of turns, which the turn numbers give, or one that kept a
// new design, whose turn the design keeps. 0 when none did.
LONG LastDesignYear(const classCivilization& civ) {
  const classGalaxy& galaxy = *g_pGalaxy;
  // A calendar the game never makes (a damaged file) counts no refresh.
  if (galaxy.Calendar().m_lMonth < 1 || galaxy.Calendar().m_lMonth > 12 ||
      galaxy.Calendar().m_lWeekOfMonth < 1 || galaxy.Calendar().m_lWeekOfMonth > classGalaxy::WEEKS_PER_MONTH)
    return 0;
  const LONG ownMonth = civ.m_PlayerID / 3 + 1;
  if (galaxy.Calendar().m_lMonth > ownMonth ||
      (galaxy.Calendar().m_lMonth == ownMonth && galaxy.Calendar().m_lWeekOfMonth > 1))
    return galaxy.Calendar().m_lYear;
  const LONG turn = galaxy.Calendar().GetTurnNumber();
  const LONGLONG yearBegan = static_cast<LONGLONG>(turn) -
                             (galaxy.Calendar().m_lMonth - 1) * classGalaxy::WEEKS_PER_MONTH -
                             (galaxy.Calendar().m_lWeekOfMonth - 1);
  if (civ.Banner().m_CivType == CIV_TYPE_MAJOR)
    for (LONGLONG t = std::max<LONGLONG>(yearBegan, 1); t < turn; ++t)
      if (t % (civ.m_PlayerID + 20) == 0) return galaxy.Calendar().m_lYear;
  const LONG owner = civ.Ships().GetNameHash();
  for (const classShipTypes* design = galaxy.Ships().GetFirstShipType(); design != nullptr;
       design = KXOwnedList<classShipTypes>::Next(design))
    if (design->IsAIDesigned() != 0 && design->GetOwner() == owner &&
        design->GetCreationTurn() >= yearBegan && design->GetCreationTurn() < turn)
      return galaxy.Calendar().m_lYear;
  return 0;
}

}  // namespace

void RebuildAIWorkingState(classCivilization& civ, bool stateSaved) {
  if (g_pGalaxy == nullptr) return;
  // A fallen empire keeps its designs as it fell.
  RestoreRoleDesigns(civ);
  if (stateSaved || civ.Banner().m_Eliminated != 0) return;
  if (static_cast<ULONG>(civ.m_PlayerID) == g_ulLocalPlayerID) return;
  // The colonisation census of the last production phase, without giving
  // up any planet on the way: the economy rates read its colonisable count,
  // the research choice its counts by habitability.
  if (civ.Banner().m_CivType != CIV_TYPE_REBELS && civ.Banner().m_CivType != CIV_TYPE_SPECIAL) {
    const bool vorkash = typeid(civ) == typeid(classAICivilization_Vorkash);
    TakeColonisationCensus(civ, vorkash ? VorkashProductionRules() : BaseProductionRules(), false);
  }
  civ.AI().m_IdleColonyShare = IdleColonyShare(civ, false);
  civ.AI().m_DesignYear = LastDesignYear(civ);
  // The last choice made the research target; once the target is done its
  // branch is no longer known, and the next choice starts without one.
  const classTech* target = civ.Research().m_ResearchTarget >= 0
                                ? g_pGalaxy->Techs().GetTech(civ.Research().m_ResearchTarget, false)
                                : nullptr;
  civ.Research().m_LastResearchBranch = target != nullptr ? target->m_KindTag : std::string();
}
