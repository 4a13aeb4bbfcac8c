// An empire's standing: treasury, agents, the strongest-ship record,
// colonisation rights, its weight in a sector, its approval rating and what
// a planet's change of owner does to its capital.
#include <algorithm>
#include <utility>

#include "core/edition.h"
#include "core/string_table.h"
#include "data/planet_improvement.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_statistics.h"
#include "empire/empire_walks.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/spy_agent.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

bool IsSlot(LONG slot) { return slot >= 0 && slot < NUM_CIV_SLOTS; }

// The colonisation ability adjustment that opens habitability kinds 2..6,
// with the text of a refusal.
struct ColonizeRule {
  LONG ability;
  const char* refusal;
};
const ColonizeRule kColonizeRules[] = {
    {-1, "UnhabitablePlanet"},
    {-1, nullptr},
    {ABILITY_COLONIZE_HEAVY_GRAVITY, "NeedHeavyGravityModule"},
    {ABILITY_COLONIZE_WATER_WORLD, "NeedWaterWorldModule"},
    {ABILITY_COLONIZE_TOXIC, "NeedToxicModule"},
    {ABILITY_COLONIZE_BARREN, "NeedBarrenModule"},
    {ABILITY_COLONIZE_RADIOACTIVE, "NeedRadioactiveModule"},
};

bool RemoveAgentAt(std::vector<std::unique_ptr<classSpyAgent>>& agents, LONG row, LONG column,
                   LONG planetIndex) {
  for (auto it = agents.begin(); it != agents.end(); ++it) {
    const classSpyAgent& agent = **it;
    if (agent.GetRow() == row && agent.GetColumn() == column && agent.GetPlanetIndex() == planetIndex) {
      agents.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace

void CivEspionage::AddAgents(LONG amount, bool countMade) {
  if (m_AgentsAvailable == 0 && amount < 0) return;
  // The base game has no espionage agents: none is ever given.
  if (amount > 0 && countMade && IsBaseEdition()) return;
  // Never below 0: spending more agents than are available spends them all.
  m_AgentsAvailable = std::max<LONG>(m_AgentsAvailable + amount, 0);
  if (countMade && amount > 0) m_AgentsMade += amount;
}

void CivEspionage::AddAgentsOnCiv(ULONG slot, LONG amount) {
  if (!IsCivSlot(slot)) return;
  LONG& count = m_AgentsOnCiv[slot];
  if (amount > 0) {
    count += amount;
  } else if (amount < 0 && count >= -amount) {
    count += amount;
  } else {
    // Nothing left to take (or 0 asked): the counter empties.
    count = 0;
  }
}

LONG CivEspionage::GetAgentsOnCiv(LONG slot) const {
  if (slot == NUM_CIV_SLOTS) return static_cast<LONG>(m_Agents.size());
  return IsSlot(slot) ? m_AgentsOnCiv[slot] : 0;
}

void CivEspionage::AddOwnAgent(classSpyAgent* agent) {
  if (agent) m_Agents.emplace_back(agent);
}

void CivEspionage::AddForeignAgent(classSpyAgent* agent) {
  if (agent) m_ForeignAgents.emplace_back(agent);
}

bool CivEspionage::RemoveOwnAgent(LONG row, LONG column, LONG planetIndex) {
  return RemoveAgentAt(m_Agents, row, column, planetIndex);
}

bool CivEspionage::RemoveForeignAgent(LONG row, LONG column, LONG planetIndex) {
  return RemoveAgentAt(m_ForeignAgents, row, column, planetIndex);
}

void CivStatistics::RecordStrongestShip(LONG value, const char* name) {
  if (value <= m_StrongestShipValue) return;
  m_StrongestShipValue = value;
  m_StrongestShipName = name ? name : "";
}

bool CivPlanets::CanColonize(classPlanet* planet, bool tell) {
  if (!planet) return false;
  const LONG kind = planet->GetHabitabilityType();
  const ColonizeRule* rule = (kind >= 0 && kind <= 6) ? &kColonizeRules[kind] : &kColonizeRules[0];
  if (kind == 1) return true;
  if (rule->ability >= 0 && Civ().Abilities().GetAbilityAdjustment(rule->ability) > 0) return true;
  if (tell && rule->refusal) {
    const char* text = g_pStringTable ? g_pStringTable->GetString("Dialog", rule->refusal) : rule->refusal;
    GetUiPort().ShowMessageAt(Civ().Identity().GetRobotImage(true), text, nullptr, -1, -1);
  }
  return false;
}

// ---- The sector owners' weight and the approval rating

LONG CivInfluence::GetSectorValue(LONG, LONG) const { return 0; }

LONG CivStatistics::GetApprovalRating() const {
  // Each colony's approval weighs by its population (in tens of millions).
  LONGLONG weight = 0;
  LONGLONG total = 0;
  empire_walks::ForEachOwnColony(Civ().m_PlayerID, [&](LONG, const classColony& colony) {
    weight += colony.GetPopulation() / 10;
    total += static_cast<LONGLONG>(colony.m_lMorale) * colony.GetPopulation() / 10;
  });
  return weight == 0 ? 0 : static_cast<LONG>(std::min<LONGLONG>(total / weight, 100));
}

void CivPlanets::OnPlanetOwnerChanged(classPlanet* planet, LONG) {
  if (planet != nullptr && m_CapitalPlanet == planet && planet->GetOwner() != Civ().m_PlayerID)
    m_CapitalPlanet = nullptr;
}
