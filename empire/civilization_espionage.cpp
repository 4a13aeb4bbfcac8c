// Espionage: the espionage budget, agents made from it, placed on foreign
// planets and nullified on the empire's own, and the intelligence levels
// the agents raise.
#include "empire/civilization_espionage.h"

#include <algorithm>
#include <string>

#include "core/edition.h"
#include "core/safe_format.h"
#include "data/empire_records.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_treasury.h"
#include "empire/empire_texts.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_victory.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/spy_agent.h"
#include "platform/format.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kSpendingCap = 25;
constexpr LONG kSpySpendingCap = 35;
constexpr LONG kSpySuperAbility = 11;
constexpr LONG kMaxLevel = 4;
constexpr LONG kIntelPerAgent = 10;
constexpr const char* kSpyIcon = "./gfx/InfoIcons/Spy_Dropdown_Logo.png";
constexpr LONG kSpyInfoIcon = 103;
constexpr LONG NEWS_AGENT_DETECTED = 22;

// Agents raise a level on the majors (and slot 13) and on the menace.
bool HasLevels(LONG slot) { return (slot >= 0 && slot <= 13) || slot == CIV_SLOT_MENACE; }

// A news message of the spy kinds: text, icon and info-icon kind.
ONNMessage SpyNews(LONG kind, const std::string& text) {
  ONNMessage message;
  message.m_Kind = kind;
  plat::CopyString(message.m_Headline, sizeof message.m_Headline, text.c_str());
  plat::CopyString(message.m_Picture, sizeof message.m_Picture, kSpyIcon);
  message.m_SenderWord = kSpyInfoIcon;
  return message;
}

}  // namespace

// A negative percentage arrives as a huge unsigned number, so it ends at the cap and not at zero.
void CivEspionage::SetEspionageSpending(DWORD percent) {
  const DWORD cap = Civ().Abilities().m_SuperAbility == kSpySuperAbility ? kSpySpendingCap : kSpendingCap;
  m_EspionageSpending = static_cast<LONG>(std::min(percent, cap));
}

// Takes the spending share of gross income, then raises it by the espionage ability, dropping
// fractions after both steps. With 25 percent of an income of 1010 the base is 252, and an ability
// of 20 makes it 302. The product is formed in 64 bits so a large income cannot overflow before
// ClampToLong.
LONG CivEspionage::GetEspionageBudget() {
  const LONGLONG base = static_cast<LONGLONG>(m_EspionageSpending) * Civ().Treasury().m_GrossIncome / 100;
  m_EspionageBudget = ClampToLong(base);
  const double ability = static_cast<double>(Civ().Abilities().GetAbility(ABILITY_ESPIONAGE));
  return m_EspionageBudget = ClampToLong(static_cast<LONGLONG>(m_EspionageBudget * (1.0 + ability / 100.0)));
}

// Makes at most one agent per call. With progress 90, a budget of 30 and a cost of 100, progress
// reaches 120, one agent is made, 20 goes to the treasury and progress restarts at 0.
void CivEspionage::MakeAgentsFromBudget(LONGLONG budget) {
  // The base game has no espionage agents: none is ever made.
  if (budget <= 0 || IsBaseEdition()) return;
  m_AgentProgress = ClampToLong(static_cast<LONGLONG>(m_AgentProgress) + budget);
  const LONGLONG cost = GetAgentCost();
  // The budget is worked out afresh here: when it is 0, the progress is kept but no agent comes of
  // it, even if the cost is already covered.
  if (GetEspionageBudget() == 0 || m_AgentProgress < cost) return;
  Civ().Messages().AddMessage(SpyNews(NEWS_AGENT_AVAILABLE, empire_texts::Text("ONNWnd", "AgentAvailable")));
  // The surplus has to be paid out before the progress is cleared below, and it is measured
  // against the same cost that was tested above.
  Civ().Treasury().AddTreasury(m_AgentProgress - cost);
  ++m_AgentsAvailable;
  ++m_AgentsMade;
  m_AgentProgress = 0;
}

LONG CivEspionage::GetEspionageLevel(LONG slot) const {
  if (!HasLevels(slot)) return 0;
  return std::min<LONG>(m_EspionageLevel[slot], kMaxLevel);
}

// The level asked for is stored unchecked, and GetEspionageLevel limits it on reading. A stored
// level that is already above 4 becomes 4 instead, whatever was asked.
void CivEspionage::SetEspionageLevel(LONG slot, LONG level) {
  if (slot < 0 || slot >= NUM_CIV_SLOTS) return;
  m_EspionageLevel[slot] = m_EspionageLevel[slot] > kMaxLevel ? kMaxLevel : level;
}

// Adds 10 points per agent to the slot's running total and derives the level from it. Three agents
// give 30 a turn, so level 1 comes on turn 2 (60), level 2 on turn 5 (150), level 3 on turn 15
// (450) and level 4 on turn 50 (1500).
void CivEspionage::AccumulateEspionage(LONG slot) {
  if (!HasLevels(slot) || slot >= NUM_CIV_SLOTS) return;
  const LONG before = GetEspionageLevel(slot);
  // A negative agent count is treated as 0, since the cast to unsigned would otherwise add a huge
  // number to the total.
  m_IntelTotal[slot] += static_cast<DWORD>(kIntelPerAgent * std::max<LONG>(m_AgentsOnCiv[slot], 0));
  const DWORD total = m_IntelTotal[slot];
  // A stored level above 4 settles at 4 once the total reaches a threshold, where the plain rule
  // would lower it to 2 or 3.
  const bool beyond = m_EspionageLevel[slot] > kMaxLevel;
  // Thresholds are tested from the highest down, because a total of 1500 also satisfies the lower
  // ones.
  if (total >= 1500)
    m_EspionageLevel[slot] = kMaxLevel;
  else if (total >= 450)
    m_EspionageLevel[slot] = beyond ? kMaxLevel : 3;
  else if (total >= 150)
    m_EspionageLevel[slot] = beyond ? kMaxLevel : 2;
  else if (total >= 50)
    SetEspionageLevel(slot, 1);
  // Both sides of the comparison are limited to 4, so a stored 6 settling at 4 is not announced as
  // a rise.
  if (GetEspionageLevel(slot) > before && empire_texts::IsLocalPlayer(Civ().m_PlayerID))
    AnnounceEspionageLevel(slot);
}

// A slot that reads level 4 is skipped, so its total stops growing. Slots without levels read 0
// and pass this test, but AccumulateEspionage turns them away.
void CivEspionage::UpdateIntelligence() {
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot)
    if (m_AgentsOnCiv[slot] > 0 && GetEspionageLevel(slot) != kMaxLevel) AccumulateEspionage(slot);
}

void CivEspionage::AnnounceEspionageLevel(LONG slot) {
  // Indexed by level 1 to 4. The null at index 0 is a placeholder that the level test below keeps
  // from being read.
  static const char* const kKeys[] = {nullptr, "LowLevelReached", "MediumLevelReached", "HighLevelReached",
                                      "SuperLevelReached"};
  const LONG level = GetEspionageLevel(slot);
  const classCivilization* target = empire_texts::CivAt(slot);
  if (level <= 0 || target == nullptr) return;
  std::string text;
  FormatTableText(text, empire_texts::Text("EspionageText", kKeys[level]), "%s %s",
                  target->Banner().m_DisplayName.c_str(), target->Banner().m_DisplayName.c_str());
  GetUiPort().ShowEventMessage(text.c_str(), "Gfx\\Event_spy.png", nullptr);
}

void CivEspionage::PlaceAgentOnPlanet(classColony* colony, LONG row, LONG column) {
  if (g_pGalaxy == nullptr || g_pGalaxy->Victory().m_lGameOver != 0 || row == -1 || column == -1 ||
      m_AgentsAvailable == 0 || colony == nullptr)
    return;
  classPlanet* planet = colony->GetPlanet();
  IPlanetSurface* surface = planet != nullptr ? planet->GetSurface() : nullptr;
  if (surface == nullptr) return;
  const LONG owner = planet->GetOwner();
  classCivilization* ownerCiv = empire_texts::CivAt(owner);
  if (ownerCiv == nullptr || ownerCiv == &Civ() ||
      surface->FindImprovementByName("CounterespionageCenter", true))
    return;
  // The news goes out only when the surface accepted the agent and the planet belongs to the local
  // player.
  if (!surface->PlaceAgent(row, column, Civ().m_PlayerID) || !empire_texts::IsLocalPlayer(owner)) return;
  std::string text;
  FormatTableText(text, "%s %s", "%s %s", empire_texts::Text("ONNWnd", "AgentDetected"), planet->GetName());
  ONNMessage news = SpyNews(NEWS_AGENT_DETECTED, text);
  news.m_Planet = planet->GetIndex();
  ownerCiv->Messages().AddMessage(news);
}

bool CivEspionage::NullifyAgentAt(LONG row, LONG column, LONG planetIndex) {
  // With no foreign agents on record the call ends here and costs nothing. An agent is lost on an
  // empty tile only when the list holds agents elsewhere.
  if (row == -1 || column == -1 || GetForeignAgents().empty() || m_AgentsAvailable == 0) return false;
  classSpyAgent* found = nullptr;
  for (const auto& agent : GetForeignAgents())
    if (agent->GetRow() == row && agent->GetColumn() == column && agent->GetPlanetIndex() == planetIndex) {
      found = agent.get();
      break;
    }
  classPlanet* planet = g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetPlanet(planetIndex) : nullptr;
  IPlanetSurface* surface = planet != nullptr ? planet->GetSurface() : nullptr;
  if (found == nullptr) {
    // The agent spent on an empty tile is lost all the same.
    AddAgents(-1, false);
    return false;
  }
  // Copied now because RemoveForeignAgent below frees the record that found points to.
  const LONG agentOwner = found->GetOwnerIndex();
  // Expelling spends this empire's agent and removes both records.
  if (surface == nullptr || !surface->ExpelAgent(row, column)) {
    AddAgents(-1, false);
    RemoveForeignAgent(row, column, planetIndex);
    if (classCivilization* spy = empire_texts::CivAt(agentOwner)) {
      spy->Espionage().AddAgentsOnCiv(static_cast<ULONG>(Civ().m_PlayerID), -1);
      spy->Espionage().RemoveOwnAgent(row, column, planetIndex);
    }
  }
  // Only a local player whose agent was removed is told. The planet may be null here, in which
  // case its name is left empty.
  if (empire_texts::IsLocalPlayer(agentOwner)) {
    std::string text;
    FormatTableText(text, empire_texts::Text("ONNWnd", "AgentNullified"), "%s %s",
                    planet != nullptr ? planet->GetName() : "", Civ().Banner().m_DisplayName.c_str());
    ONNMessage news = SpyNews(NEWS_AGENT_NULLIFIED, text);
    news.m_Planet = planetIndex;
    news.m_Object = Civ().m_PlayerID;
    if (classCivilization* spy = empire_texts::CivAt(agentOwner)) spy->Messages().AddMessage(news);
  }
  return true;
}
