// The galaxy's technology table, its star types and planet-type entries;
// the technology rules that read the table, the empires and the galaxy
// setup (requirement resolution, research cost), and what the technology
// definitions ask of the table (tech_services.h).
#include "galaxy/galaxy_techs.h"

#include <cmath>
#include <cstring>
#include <string>

#include "ai/research_rules.h"
#include "core/debug_log.h"
#include "core/property_bucket.h"
#include "data/political_party.h"
#include "data/race_config.h"
#include "data/random_event_type.h"
#include "data/research_pricing.h"
#include "data/rz_issue.h"
#include "data/star_types.h"
#include "data/tech.h"
#include "data/tech_services.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_settings.h"
#include "platform/safeguards.h"

const char* const GalaxyTechs::s_SpecialTechNames[SPECIAL_TECH_COUNT] = {"Xeno Ethics",
                                                                         "Technology Victory",
                                                                         "StarRep",
                                                                         "StarDem",
                                                                         "StarFed",
                                                                         "UniversalTranslator",
                                                                         "HeavyGravityColonization",
                                                                         "AquaticWorldColonization",
                                                                         "ToxicAtmosphereReductor",
                                                                         "BarrenWorldColonization",
                                                                         "RadioactiveWorldColonization",
                                                                         "Plague Cure",
                                                                         "Disease Cure",
                                                                         "Alliances"};

// ---- Technologies ----

classTech* GalaxyTechs::GetOrCreateTech(const char* id) {
  if (!id || !*id) return nullptr;
  if (classTech* tech = FindTech(id, false)) {
    tech->Reset();
    return tech;
  }
  auto tech = std::make_unique<classTech>();
  tech->m_ID = id;
  tech->m_Id = static_cast<LONG>(m_Techs.size());
  m_Techs.push_back(std::move(tech));
  return m_Techs.back().get();
}

classTech* GalaxyTechs::FindTech(const char* name, bool includeDisabled) const {
  if (!name || !*name) return nullptr;
  for (const std::unique_ptr<classTech>& tech : m_Techs) {
    if (tech && tech->m_ID == name) {
      // The first match decides, even when it is disabled.
      if (tech->m_Disabled && !includeDisabled) return nullptr;
      return tech.get();
    }
  }
  return nullptr;
}

LONG GalaxyTechs::FindTechId(const char* name, bool includeDisabled) const {
  const classTech* tech = FindTech(name, includeDisabled);
  return tech ? tech->m_Id : -1;
}

classTech* GalaxyTechs::GetTech(LONG index, bool includeDisabled) const {
  if (index < 0 || index >= static_cast<LONG>(m_Techs.size())) return nullptr;
  classTech* tech = m_Techs[static_cast<size_t>(index)].get();
  if (!tech || (tech->m_Disabled && !includeDisabled)) return nullptr;
  return tech;
}

void GalaxyTechs::ClearTechs() {
  m_Techs.clear();
  m_DefinitionsByTech.clear();
  for (LONG& id : m_SpecialTechIds) id = -1;
}

int GalaxyTechs::ResolveTechRequirements() {
  for (const std::unique_ptr<classTech>& tech : m_Techs) {
    if (tech) tech->ResolveRequirements(&Galaxy());
  }

  // Cycle search over the resolved ids: depth-first, colour 1 while a
  // technology is on the current path, 2 when done. An edge back to a
  // technology on the path closes a cycle.
  const size_t n = m_Techs.size();
  std::vector<char> colour(n, 0);
  std::vector<LONG> path;
  std::vector<int> nextSlot;
  int cycles = 0;
  for (size_t start = 0; start < n; ++start) {
    if (colour[start] || !m_Techs[start]) continue;
    path.assign(1, static_cast<LONG>(start));
    nextSlot.assign(1, 0);
    colour[start] = 1;
    while (!path.empty()) {
      classTech* tech = m_Techs[static_cast<size_t>(path.back())].get();
      int& slot = nextSlot.back();
      if (slot >= TECH_MAX_REQUIREMENTS) {
        colour[static_cast<size_t>(path.back())] = 2;
        path.pop_back();
        nextSlot.pop_back();
        continue;
      }
      const int s = slot++;
      const LONG r = tech->m_Requirements[s];
      if (r < 0 || r >= static_cast<LONG>(n) || !m_Techs[static_cast<size_t>(r)]) continue;
      if (colour[static_cast<size_t>(r)] == 1) {
        std::string chain;
        bool on = false;
        for (LONG p : path) {
          if (p == r) on = true;
          if (!on) continue;
          m_Techs[static_cast<size_t>(p)]->m_Researchable = 0;
          chain += m_Techs[static_cast<size_t>(p)]->m_ID;
          chain += " -> ";
        }
        chain += m_Techs[static_cast<size_t>(r)]->m_ID;
        DebugError("Tech requirements form a cycle: %s.  Dropping requirement %s of tech %s.", chain.c_str(),
                   m_Techs[static_cast<size_t>(r)]->m_ID.c_str(), tech->m_ID.c_str());
        tech->m_Requirements[s] = -1;
        ++cycles;
        continue;
      }
      if (colour[static_cast<size_t>(r)] == 2) continue;
      colour[static_cast<size_t>(r)] = 1;
      path.push_back(r);
      nextSlot.push_back(0);
    }
  }
  return cycles;
}

// ---- Technology rules that read the table, the empires and the setup ----

void classTech::ResolveRequirements(classGalaxy* galaxy) {
  if (m_Resolved) return;
  for (int i = 0; i < TECH_MAX_REQUIREMENTS; ++i) {
    if (m_RequirementNames[i].empty()) continue;
    const std::string& name = m_RequirementNames[i];
    classTech* found = galaxy ? galaxy->Techs().FindTech(name.c_str(), true) : nullptr;
    if (found) {
      m_Requirements[i] = found->m_Id;
    } else {
      m_Requirements[i] = -1;
      if (name == "ImpossibleTech") {
        m_Researchable = 0;
      } else {
        DebugMessage("Cannot find tech requirement %s for tech %s", name.c_str(), m_ID.c_str());
      }
    }
    m_RequirementNames[i].clear();
  }
  m_Resolved = 1;
}

namespace {

// The galaxy's size in a research cost: s^0.2 / 324^0.22 for s = sectors +
// 10, in long double. The AI prices every technology of every empire several
// times a turn, and a long double power is slow, while the value changes
// only with the galaxy's size: kept for the last size asked, per thread (the
// AI worker prices too). The same value as worked out each time, bit for bit.
long double SizeCostFactor(long double s) {
  thread_local long double lastSize = -1.0L;
  thread_local long double lastFactor = 0.0L;
  if (s != lastSize) {
    lastFactor = std::pow(s, 0.2L) / std::pow(324.0L, 0.22L);
    lastSize = s;
  }
  return lastFactor;
}

}  // namespace

LONG classTech::GetResearchCost(const classCivilization* asking) const {
  return CResearchPricing(asking).Price(*this);
}

CResearchPricing::CResearchPricing(const classCivilization* asking) {
  // The local player's empire prices every technology whoever asks: AI
  // empires pay by the local player's count of finished research targets.
  // Kept as the game has always balanced it. Only a game without a local
  // empire (an AI-only game) prices by the asking empire's own count, so an
  // existing technology always has a price.
  const classCivilization* local = g_pGalaxy ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
  const classCivilization* civ = local != nullptr ? local : asking;
  if (!civ || !g_pGalaxy) return;
  m_bPriced = true;

  const float v = static_cast<float>(civ->Research().GetTechsResearchedStat()) + 25.0f;
  if (v > 50.0f) {
    m_fFactor = static_cast<float>(0.02 * std::pow(static_cast<double>(v), static_cast<double>(1.02f)));
  }
  const long double s = static_cast<long double>(g_pGalaxy->Settings().GetSectorCount() + 10);
  m_SizeTimes100 = SizeCostFactor(s) * 100.0L;
  const LONG rate = g_pGalaxy->Settings().GetTechRate();
  m_dDivisor = std::pow(static_cast<double>(2 * rate + 1), 0.75) + 0.25;
}

LONG CResearchPricing::Price(const classTech& tech) const {
  if (!m_bPriced) return -1;
  const DWORD cost = tech.m_Cost;
  const long double c1f = m_SizeTimes100 * static_cast<long double>(cost) * 0.01L;
  const DWORD c1 = static_cast<DWORD>(static_cast<LONGLONG>(c1f));

  DWORD c2 = static_cast<DWORD>(static_cast<LONGLONG>(static_cast<long double>(c1) * m_fFactor));
  const DWORD upper = 4u * cost;
  if (c2 > upper) c2 = upper;
  const double half = static_cast<double>(cost) * 0.5;
  if (static_cast<double>(c2) < half) c2 = static_cast<DWORD>(half);

  const DWORD c3 = static_cast<DWORD>(static_cast<LONGLONG>(static_cast<double>(c2) * 3.65));
  return static_cast<LONG>(static_cast<double>(c3) / m_dDivisor);
}

// ---- What the technology definitions ask of the table ----

namespace TechRules {

LONG TechCount() { return g_pGalaxy ? g_pGalaxy->Techs().GetTechCount() : 0; }

classTech* GetTech(LONG id, bool includeDisabled) {
  return g_pGalaxy ? g_pGalaxy->Techs().GetTech(id, includeDisabled) : nullptr;
}

classTech* FindTech(const char* name, bool includeDisabled) {
  return g_pGalaxy ? g_pGalaxy->Techs().FindTech(name, includeDisabled) : nullptr;
}

classTech* GetOrCreateTech(const char* id) {
  return g_pGalaxy ? g_pGalaxy->Techs().GetOrCreateTech(id) : nullptr;
}

bool HasDefinitionsRequiringTech(const classTech* tech) {
  return g_pGalaxy && g_pGalaxy->Techs().HasDefinitionsRequiringTech(tech);
}

void ResolveImprovementTechRequirement(IPlanetImpDBRecord* record) {
  if (g_pGalaxy) g_pGalaxy->Improvements().ResolveImprovementTechRequirement(record);
}

}  // namespace TechRules

void GalaxyTechs::CacheSpecialTechIds() {
  for (int i = 0; i < SPECIAL_TECH_COUNT; ++i) m_SpecialTechIds[i] = FindTechId(s_SpecialTechNames[i]);
  // The AI's research rows compare these keys, not the texts, per candidate.
  for (const std::unique_ptr<classTech>& tech : m_Techs)
    if (tech) InternTechRuleKeys(*tech);
}

LONG GalaxyTechs::GetSpecialTechId(int which) const {
  if (which < 0 || which >= SPECIAL_TECH_COUNT) return -1;
  return m_SpecialTechIds[which];
}

void GalaxyTechs::AddDefinitionRequiringTech(LONG techId, const CPropertyBucket* definition) {
  m_DefinitionsByTech.emplace(techId, definition);
}

bool GalaxyTechs::HasDefinitionsRequiringTech(const classTech* tech) const {
  return tech && m_DefinitionsByTech.count(tech->m_Id) != 0;
}

std::pair<GalaxyTechs::TechComponentIndex::const_iterator, GalaxyTechs::TechComponentIndex::const_iterator>
GalaxyTechs::GetComponentsForTech(const classTech* tech) const {
  if (tech == nullptr) return {m_DefinitionsByTech.end(), m_DefinitionsByTech.end()};
  return m_DefinitionsByTech.equal_range(tech->m_Id);
}

// ---- Empire slots ----

void classGalaxy::SetCivilization(ULONG slot, classCivilization* civ) {
  if (!IsCivSlot(slot)) {
    delete civ;
    return;
  }
  if (m_Civilizations[slot].get() != civ) m_Civilizations[slot].reset(civ);
}

// ---- Star types ----

StarType* GalaxyTechs::AddStarType(const char* internalName) {
  m_StarTypes.push_back(std::make_unique<StarType>());
  StarType* type = m_StarTypes.back().get();
  type->SetInternalName(internalName);
  return type;
}

StarType* GalaxyTechs::StarTypeFromBucket(const CPropertyBucket& bucket) {
  // Every star-type item adds a type: mod files add and never replace.
  StarType* type = AddStarType(bucket.GetValueText("InternalName"));
  type->LoadFromBucket(bucket);
  return type;
}

StarType* GalaxyTechs::GetStarTypeById(LONG id) const {
  for (const std::unique_ptr<StarType>& type : m_StarTypes)
    if (type->m_Type == id) return type.get();
  return nullptr;
}

// ---- Race records ----

void GalaxyTechs::ReadRaceAbilityValues(const CPropertyBucket& race, int values[NUM_ABILITIES]) const {
  for (int i = 0; i < NUM_ABILITIES; ++i) values[i] = race.GetInt(GetRaceAbilityKey(i), 0);
}

// ---- Clearing ----

void GalaxyTechs::ClearTechDefinitions() {
  m_StarTypes.clear();
  m_PlanetTypeEntries.clear();
}
