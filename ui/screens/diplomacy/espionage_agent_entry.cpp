/*
 * Fills one list row with the improvement and the planet where a spy agent sits. The constructor
 * loads the row's layout and looks up its two text fields; SetAgent then writes them and keeps the
 * agent, which GetAgentPlanet asks for its planet at the time of the call.
 */
#include "ui/screens/diplomacy/espionage_agent_entry.h"

#include <string>

#include "control_ids/EspionageAgentsEntryWnd.h"
#include "core/game_state_lock.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_topics.h"
#include "objects/planet.h"
#include "objects/spy_agent.h"
#include "ports/interface_color.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kAgentRowPackage = "screens\\EspionageAgentsEntryWnd.dxpack";
constexpr const char* kAgentRowBack = "Espionage_Foreign_Agents_Entry_Wnd";
// An improvement an agent sits in reads in this red.
constexpr D3DCOLOR kAgentInImprovementColour = 0xFFFF0000;

}  // namespace

CEspionageAgentListEntry::CEspionageAgentListEntry(MWin* list, EspionageAgentRowCache* cache)
    : CCustomListBoxEntry(list) {
  SetName("EspionageAgentListEntry");
  // Without its package the row has no fields to look up, so the constructor stops here.
  if (!LoadRowPackage(*this, kAgentRowPackage, cache, kAgentRowBack)) return;
  FitReportToBack(*this, ReportField(*this, kAgentRowBack));
  m_improvement = ReportField(*this, ids::EspionageAgentsEntryWnd::Espionage_Agents_Improvment_Title);
  m_planet = ReportField(*this, ids::EspionageAgentsEntryWnd::Espionage_Agents_Planit_Title);
  SetColourARGB(GetInterfaceColor());
}

CEspionageAgentListEntry::~CEspionageAgentListEntry() = default;

void CEspionageAgentListEntry::SetAgent(classSpyAgent* agent) {
  if (agent == nullptr) return;
  m_agent = agent;
  // Held until return, so the agent, its planet and the owner are read under one lock.
  GameStateGuard state;
  const std::string improvement = agent->GetImprovementName();
  SetFieldText(m_improvement, improvement.c_str());
  if (improvement != kNoImprovement) SetFieldTextColour(m_improvement, kAgentInImprovementColour);
  classPlanet* planet = agent->GetPlanet();
  // An agent without a planet still shows its improvement.
  if (planet == nullptr) return;
  SetFieldText(m_planet, planet->GetName());
  // A negative owner means none; testing it before the cast keeps -1 from becoming a huge index.
  const classCivilization* owner = g_pGalaxy != nullptr && planet->GetOwner() >= 0
                                       ? g_pGalaxy->GetCivilization(static_cast<ULONG>(planet->GetOwner()))
                                       : nullptr;
  if (owner != nullptr) SetFieldTextColour(m_planet, owner->Banner().m_InterfaceColor);
}

classPlanet* CEspionageAgentListEntry::GetAgentPlanet() const {
  return m_agent != nullptr ? m_agent->GetPlanet() : nullptr;
}
