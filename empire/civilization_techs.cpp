// An empire's research table and the technology tests every rule uses:
// known, allowed, researchable, usable parts and designs, the research
// figures the screens and the AI read.
#include <algorithm>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "data/component_def.h"
#include "data/research_pricing.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_techs.h"
#include "objects/starbase.h"
#include "platform/safeguards.h"

namespace {

// An entry of m_TechPoints holds either the points gathered so far or this mark, so code that uses
// an entry as an amount has to deal with the mark first. GetTechPoints hands it out unchanged as
// -1.
constexpr LONG kKnown = -1;

classTech* TechRecord(LONG id, bool includeDisabled) {
  // Without a galaxy every lookup finds nothing, so the tests that need a record answer false
  // instead of reading through a null pointer.
  return g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTech(id, includeDisabled) : nullptr;
}

LONG GalaxyTechCount() { return g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTechCount() : 0; }

}  // namespace

LONG CivResearch::GetResearchCost(const classTech& tech) const { return tech.GetResearchCost(&Civ()); }

// The range test comes before the shortcut for id 0, so with an empty table not even technology 0
// is known. This test never writes to the table, which is what lets the const callers use it.
bool CivResearch::KnowsTech(LONG id) const {
  if (id < 0 || id >= m_NumTechs) return false;
  if (id == 0) return true;
  const classTech* tech = TechRecord(id, false);
  if (!tech) return false;
  // -1 is "known"; compared unsigned it is above every cost, and points that
  // reached the cost count as known before the technology is granted.
  const LONG points = m_TechPoints[static_cast<size_t>(id)];
  // With a cost of 100, 99 points fail and 100 pass, while -1 turns into 4294967295 and passes
  // whatever the cost is.
  return static_cast<DWORD>(points) >= static_cast<DWORD>(GetResearchCost(*tech));
}

bool CivResearch::HasTech(LONG id) {
  if (!KnowsTech(id)) return false;
  if (id == 0) return true;
  LONG& points = m_TechPoints[static_cast<size_t>(id)];
  // Promotion makes the knowledge permanent. With 120 points at a cost of 100 the entry becomes
  // the mark, and a later rise of the cost to 150 no longer takes the technology away.
  if (points != kKnown) {
    // The AI worker asks too; the promotion is the one write of a test, made
    // under the game-state lock (re-entrant, so a holder pays nothing more).
    GameStateGuard guard;
    points = kKnown;
  }
  return true;
}

bool CivResearch::HasTechNamed(const char* name) {
  const LONG id = g_pGalaxy ? g_pGalaxy->Techs().FindTechId(name) : -1;
  return id >= 0 && HasTech(id);
}

// A failed test has a side effect: it replaces the research target, so after several failed calls
// the last id asked for is the one that stays.
bool CivResearch::RequireTech(LONG id) {
  if (HasTech(id)) return true;
  m_ResearchTarget = id;
  return false;
}

// An aligned technology is judged by the empire's ethics alone, even when it is already known; the
// known argument matters only in the default case.
bool CivResearch::EthicsAllowTech(const classTech& tech, bool known) const {
  switch (tech.m_Alignment) {
    case TECH_ALIGN_GOOD:
      return Civ().Ethics().m_EthicalType == ETHICS_GOOD;
    case TECH_ALIGN_NEUTRAL:
      return Civ().Ethics().m_EthicalType == ETHICS_NEUTRAL;
    case TECH_ALIGN_EVIL:
      return Civ().Ethics().m_EthicalType == ETHICS_EVIL;
    default:
      // A general technology; an impossible one only once it is known.
      return tech.m_Researchable != 0 || known;
  }
}

// Allowed does not mean known: an unknown general technology passes as long as it is researchable.
// Callers that need both ask HasTech as well.
bool CivResearch::IsTechAllowed(LONG id) {
  if (id == 0) return true;
  const classTech* tech = TechRecord(id, false);
  if (!tech) return false;
  // HasTech (which may promote the entry) is asked only where the answer
  // depends on it, as it always was.
  const bool general = tech->m_Alignment != TECH_ALIGN_GOOD && tech->m_Alignment != TECH_ALIGN_NEUTRAL &&
                       tech->m_Alignment != TECH_ALIGN_EVIL;
  return EthicsAllowTech(*tech, general && tech->m_Researchable == 0 && HasTech(id));
}

bool CivResearch::KnowsAllowedTechNamed(const char* name) const {
  return KnowsAllowedTech(g_pGalaxy ? g_pGalaxy->Techs().FindTechId(name) : -1);
}

// The read-only counterpart of HasTech together with IsTechAllowed. It can pass true for known
// because KnowsTech has just succeeded, and it leaves a fully paid entry unpromoted.
bool CivResearch::KnowsAllowedTech(LONG id) const {
  if (id < 0 || !KnowsTech(id)) return false;
  if (id == 0) return true;
  const classTech* tech = TechRecord(id, false);
  return tech != nullptr && EthicsAllowTech(*tech, true);
}

bool CivResearch::IsTechAllowedNamed(const char* name) {
  const LONG id = g_pGalaxy ? g_pGalaxy->Techs().FindTechId(name) : -1;
  return id >= 0 && IsTechAllowed(id);
}

// Looks only at the prerequisites; whether the technology is already known, or the ethics allow
// it, is left to the caller.
bool CivResearch::CanResearchTech(LONG id) {
  if (id == 0) return true;
  if (id < 0 || id >= m_NumTechs) return false;
  const classTech* tech = TechRecord(id, true);
  if (!tech) return false;
  for (LONG r : tech->m_Requirements) {
    // The first -1 ends the list, so entries behind it are not read.
    if (r == -1) break;
    if (!HasTech(r)) return false;
  }
  return true;
}

// No module means no requirements and passes, whereas CanUseComponent and the design tests refuse
// a null argument.
bool CivResearch::MeetsTechRequirements(const classStarbaseModule* module) {
  if (!module) return true;
  for (LONG tech : module->m_RequiredTechs) {
    if (tech <= 0) continue;  // an unused slot
    if (!HasTech(tech) || !IsTechAllowed(tech)) return false;
  }
  return true;
}

LONG CivResearch::GetResearchPercent(LONG id) {
  if (id < 0 || id >= m_NumTechs) return 0;
  const classTech* tech = TechRecord(id, true);
  if (!tech) return 0;
  // Known technologies leave here, so the -1 mark never enters the division below. For the rest,
  // 50 points of a cost of 200 give 25.
  if (HasTech(id)) return 100;
  LONG cost = GetResearchCost(*tech);
  if (cost < 2) cost = 1;
  return static_cast<LONG>(static_cast<LONGLONG>(m_TechPoints[static_cast<size_t>(id)]) * 100 / cost);
}

// Drops all progress. The vector only ever grows, so m_NumTechs and not the vector's size is the
// limit for valid ids.
void CivResearch::ResetResearch(LONG n) {
  if (n < 0) n = 0;
  if (static_cast<LONG>(m_TechPoints.size()) < n) m_TechPoints.resize(static_cast<size_t>(n));
  for (LONG i = 0; i < n; ++i) m_TechPoints[static_cast<size_t>(i)] = 0;
  if (n > 0) m_TechPoints[0] = kKnown;
  m_NumTechs = n;
}

void CivResearch::ResetResearchForGalaxy() {
  const LONG count = GalaxyTechCount();
  if (m_NumTechs < count) {
    ResetResearch(count);
    return;
  }
  // Entry 0 is cleared too, which does not change the tests, since they answer for id 0 without
  // reading its entry.
  for (LONG i = 0; i < m_NumTechs; ++i) m_TechPoints[static_cast<size_t>(i)] = 0;
}

void CivResearch::ClearResearch() {
  // Growing first gives every technology of the galaxy an entry before the table is cleared.
  GrowResearchTable();
  std::fill(m_TechPoints.begin(), m_TechPoints.begin() + m_NumTechs, 0);
}

void CivResearch::GrowResearchTable() {
  const LONG count = GalaxyTechCount();
  if (m_NumTechs >= count) return;
  if (static_cast<LONG>(m_TechPoints.size()) < count) m_TechPoints.resize(static_cast<size_t>(count));
  // The vector can be longer than m_NumTechs after a reset to a smaller table, so the added
  // entries may hold old values and are cleared even when no resize took place. Entries below
  // m_NumTechs keep their progress.
  for (LONG i = m_NumTechs; i < count; ++i) m_TechPoints[static_cast<size_t>(i)] = 0;
  if (m_NumTechs == 0) m_TechPoints[0] = kKnown;
  m_NumTechs = count;
}

void CivResearch::SetTechKnown(LONG id) {
  if (id >= 0 && id < m_NumTechs) m_TechPoints[static_cast<size_t>(id)] = kKnown;
}

void CivResearch::MarkTechKnown(LONG id, const char* what) {
  if (id < 0 || id >= m_NumTechs) {
    DebugError("%s: technology %d is outside the research table of %d entries (empire %d); ignored", what,
               static_cast<int>(id), static_cast<int>(m_NumTechs), static_cast<int>(Civ().m_PlayerID));
    return;
  }
  m_TechPoints[static_cast<size_t>(id)] = kKnown;
}

LONG CivResearch::GetTechPoints(LONG id) const {
  if (id < 0 || id >= m_NumTechs) return 0;
  return m_TechPoints[static_cast<size_t>(id)];
}

LONG CivResearch::GetTurnsToResearch(LONG id) {
  const classTech* tech = TechRecord(id, true);
  if (!tech) return -1;
  const LONGLONG rate = static_cast<LONGLONG>(Civ().Treasury().m_ResearchExpenses) + m_ColonyResearch +
                        Civ().Treaties().GetTreatyShareBonus(TREATY_SHARE_RESEARCH);
  if (rate == 0) return -1;
  const LONGLONG left = static_cast<LONGLONG>(GetResearchCost(*tech)) - GetTechPoints(id);
  // Rounded up: a part turn is a whole turn of research.
  LONGLONG turns = left / rate;
  if (turns * rate < left) ++turns;
  return static_cast<LONG>(turns);
}

LONG CivResearch::GetResearchShare() {
  if (g_pGalaxy == nullptr) return 0;
  LONGLONG all = 0;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
    if (civ != nullptr)
      all += civ->Treasury().m_ResearchExpenses + civ->Treaties().GetTreatyShareBonus(TREATY_SHARE_RESEARCH);
  }
  if (all == 0) return 0;
  const LONGLONG own = Civ().Treasury().m_ResearchExpenses + Civ().Treaties().GetTreatyShareBonus(TREATY_SHARE_RESEARCH);
  // The empire's own amount is part of the total: 30 of 120 gives 25, with fractions cut off.
  return static_cast<LONG>(own * 100 / all);
}

// Ids are tried in rising order, so the lowest suitable one is offered. HasTech may promote
// entries in both empires' tables on the way.
classTech* CivResearch::FindTechToOffer(classCivilization* other) {
  if (other == nullptr) return nullptr;
  const LONG count = GalaxyTechCount();
  for (LONG id = 0; id < count; ++id) {
    if (HasTech(id) && !other->Research().HasTech(id)) return TechRecord(id, false);
  }
  return nullptr;
}

LONG CivResearch::GetTechScore() {
  LONGLONG sum = 0;
  const CResearchPricing pricing(&Civ());  // every price below reads the same
  for (LONG id = 1; id < m_NumTechs; ++id) {
    // Only marked entries count; a fully paid technology adds nothing until HasTech has promoted
    // it.
    if (m_TechPoints[static_cast<size_t>(id)] != kKnown) continue;
    if (const classTech* tech = TechRecord(id, true)) sum += pricing.Price(*tech);
  }
  // Dividing once at the end keeps the fractions: two prices of 150 give 3, not 1 + 1.
  return ClampToLong(sum / 100);
}

LONG CivResearch::GetRelativeTechScore() {
  if (g_pGalaxy == nullptr) return 0;
  LONGLONG n = 0;
  LONGLONG total = 0;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr || civ->Banner().m_Eliminated != 0 || civ->Banner().m_CivType == CIV_TYPE_SPECIAL)
      continue;
    ++n;
    total += civ->Research().GetTechScore();
  }
  // In this order of integer operations: the share first, then times n.
  return ClampToLong(n * (static_cast<LONGLONG>(GetTechScore()) * 100 / (total + 1)));
}

bool CivResearch::CanUseComponent(const CComponentDef* component) {
  if (component == nullptr) return false;
  std::vector<std::string> names;
  component->GetValues("Tech_Requirement", names);
  for (const std::string& name : names) {
    const LONG id = g_pGalaxy != nullptr ? g_pGalaxy->Techs().FindTechId(name.c_str()) : -1;
    // A requirement name that the galaxy does not know yields -1 and makes the component unusable,
    // while a component without requirements is open to every empire.
    if (id < 0 || id >= m_NumTechs || !HasTech(id) || !IsTechAllowed(id)) return false;
  }
  return true;
}

bool CivResearch::CanBuildShipDesign(const classShipTypes* design) {
  if (design == nullptr) return false;
  for (LONG id : design->GetRequiredTechs())
    if (id < 0 || id >= m_NumTechs || !HasTech(id) || !IsTechAllowed(id)) return false;
  return FitsBuildableHull(*design);
}

// Applies the same rules as CanBuildShipDesign without promoting entries, so it can be asked on a
// const empire.
bool CivResearch::KnowsBuildableShipDesign(const classShipTypes* design) const {
  if (design == nullptr) return false;
  for (LONG id : design->GetRequiredTechs())
    if (id < 0 || id >= m_NumTechs || !KnowsAllowedTech(id)) return false;
  return FitsBuildableHull(*design);
}

bool CivResearch::FitsBuildableHull(const classShipTypes& design) const {
  // The capacity is asked for this empire's slot, so the fit is judged per empire; a design that
  // uses exactly its capacity still fits.
  if (design.GetStats().lUsedSize <= design.GetCapacityFor(static_cast<ULONG>(Civ().m_PlayerID))) return true;
  // An oversized design of the AI designer still counts, unless a player made it.
  return design.IsAIDesigned() != 0 && design.IsUserDefined() == 0;
}
