// An empire's research table and the technology tests every rule uses.
#include <limits>

#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "platform/safeguards.h"

bool classCivilization::HasTech(LONG id) {
  if (id < 0 || id >= m_NumTechs) return false;
  if (id == 0) return true;
  const classTech* tech = g_pGalaxy ? g_pGalaxy->GetTech(id, false) : nullptr;
  if (!tech) return false;
  LONG& points = m_TechPoints[static_cast<size_t>(id)];
  // -1 is "known"; compared unsigned it is above every cost, and points that
  // reached the cost count as known before the technology is granted.
  if (static_cast<DWORD>(points) < static_cast<DWORD>(tech->GetResearchCost(this))) return false;
  points = -1;
  return true;
}

bool classCivilization::HasTechNamed(const char* name) {
  const LONG id = g_pGalaxy ? g_pGalaxy->FindTechId(name) : -1;
  return id >= 0 && HasTech(id);
}

bool classCivilization::IsTechAllowed(LONG id) {
  if (id == 0) return true;
  const classTech* tech = g_pGalaxy ? g_pGalaxy->GetTech(id, false) : nullptr;
  if (!tech) return false;
  switch (tech->m_Alignment) {
    case TECH_ALIGN_GOOD:
      return m_EthicalType == ETHICS_GOOD;
    case TECH_ALIGN_NEUTRAL:
      return m_EthicalType == ETHICS_NEUTRAL;
    case TECH_ALIGN_EVIL:
      return m_EthicalType == ETHICS_EVIL;
    default:
      // A general technology; an impossible one only once it is known.
      return tech->m_Researchable != 0 || HasTech(id);
  }
}

bool classCivilization::IsTechAllowedNamed(const char* name) {
  const LONG id = g_pGalaxy ? g_pGalaxy->FindTechId(name) : -1;
  return id >= 0 && IsTechAllowed(id);
}

bool classCivilization::CanResearchTech(LONG id) {
  if (id == 0) return true;
  if (id < 0 || id >= m_NumTechs) return false;
  const classTech* tech = g_pGalaxy ? g_pGalaxy->GetTech(id, true) : nullptr;
  if (!tech) return false;
  for (LONG r : tech->m_Requirements) {
    if (r == -1) break;
    if (!HasTech(r)) return false;
  }
  return true;
}

void classCivilization::ResetResearch(LONG n) {
  if (n < 0) n = 0;
  if (static_cast<LONG>(m_TechPoints.size()) < n) m_TechPoints.resize(static_cast<size_t>(n));
  for (LONG i = 0; i < n; ++i) m_TechPoints[static_cast<size_t>(i)] = 0;
  if (n > 0) m_TechPoints[0] = -1;
  m_NumTechs = n;
}

void classCivilization::SetTechKnown(LONG id) {
  if (id >= 0 && id < m_NumTechs) m_TechPoints[static_cast<size_t>(id)] = -1;
}

LONG classCivilization::GetTechPoints(LONG id) const {
  if (id < 0 || id >= m_NumTechs) return 0;
  return m_TechPoints[static_cast<size_t>(id)];
}

LONG classCivilization::AddResearchPoints(LONG points) {
  if (m_ResearchTarget == -1) return 0;
  if (m_ResearchTarget < 0 || m_ResearchTarget >= m_NumTechs || HasTech(m_ResearchTarget)) {
    m_ResearchTarget = -1;
    return 0;
  }
  LONG& entry = m_TechPoints[static_cast<size_t>(m_ResearchTarget)];
  // Held below the "known" mark (-1): only reaching the cost makes it known.
  const long long sum = static_cast<long long>(entry) + points;
  entry = sum > std::numeric_limits<LONG>::max() ? std::numeric_limits<LONG>::max()
          : sum < 0                              ? 0
                                                 : static_cast<LONG>(sum);
  return 1;
}

bool classCivilization::CanBuildShipDesign(const classShipTypes* design) {
  if (design == nullptr) return false;
  for (LONG id : design->GetRequiredTechs())
    if (id < 0 || id >= m_NumTechs || !HasTech(id) || !IsTechAllowed(id)) return false;
  if (design->GetStats().lUsedSize <= design->GetCapacityFor(static_cast<ULONG>(m_PlayerID))) return true;
  // An oversized design of the AI designer still counts, unless a player made it.
  return design->IsAIDesigned() != 0 && design->IsUserDefined() == 0;
}
