/*
 * Shows the running scenario's texts, picture and objectives, and works out one percentage of
 * progress toward victory. UpdateFields fills the page from the galaxy's scenario and ends by
 * asking GetVictoryProgress for the figure. VictoryProgress takes the game-state lock and keeps
 * the highest result of two sources: EventProgress for the scenario's own events and
 * StandardProgress for the victory rules it switches on. CampaignPercent brings computed figures
 * into range, so the results of both sources can be compared directly.
 */
#include "ui/screens/game/campaign_victory_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "control_ids/CampaignVictoryWnd.h"
#include "core/game_state_lock.h"
#include "core/text_helpers.h"
#include "data/campaign.h"
#include "data/game_types.h"
#include "data/scenario.h"
#include "data/scenario_event.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_relations.h"
#include "empire/empire_walks.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_victory.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/files.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

CCampaignVictoryWnd* g_pCampaignVictoryWnd = nullptr;

namespace {

constexpr const char* kCampaignPackage = "screens\\CampaignVictoryWnd.dxpack";

// Every percentage the page shows lies in 0..100.
LONG CampaignPercent(double value) {
  if (!(value > 0.0)) return 0;  // also a value that is not a number
  // The cast drops the fraction, so 99.9 shows as 99 and 100 appears only once it is reached.
  // Testing the upper bound first also keeps a huge value out of the cast.
  return value >= 100.0 ? 100 : static_cast<LONG>(value);
}

classCivilization* CampaignCivOfRace(const classGalaxy& galaxy, LONG race) {
  // A negative race gives null here; cast to ULONG it would become a huge race number.
  return race >= 0 ? galaxy.Empires().GetCivOfRace(static_cast<ULONG>(race)) : nullptr;
}

// How far the player has come toward one of the scenario's victory events.
LONG EventProgress(classGalaxy& galaxy, CQVEvent& event, const classCivilization* local) {
  switch (event.GetKind()) {
    case EVENT_PLANET_OWNER:
    case EVENT_SHIP:
      // Ownership and ship events have no halfway state, so they count as all or nothing.
      return event.Evaluate(galaxy) ? 100 : 0;
    case EVENT_PLAYER_ELIMINATION: {
      if (event.Evaluate(galaxy)) return 100;
      const classCivilization* target = CampaignCivOfRace(galaxy, event.GetRace());
      // A race that no civilization of the galaxy answers to has nobody left to eliminate, so the
      // event counts as done.
      if (target == nullptr || local == nullptr) return 100;
      // The share of the habitable worlds the race still holds (or, with
      // none, its ships that could found one) is what is left to do.
      LONG habitable = 0, owned = 0;
      // The two counts are independent: a world the race owns is counted even when its effective
      // class is 0. The owned count can therefore exceed the habitable one, and the negative
      // result is held to 0 by CampaignPercent.
      for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i) {
        classPlanet* planet = galaxy.Objects().GetPlanet(i);
        if (planet == nullptr) continue;
        if (planet->GetEffectivePlanetClass() > 0) ++habitable;
        if (planet->GetOwner() == target->m_PlayerID) ++owned;
      }
      // Ships are counted only when the race has no planet left, so one surviving colony ship
      // still keeps the figure below 100.
      if (owned == 0)
        empire_walks::ForEachLiveShip([&](classStarShip& ship) {
          if (ship.GetOwner() == target->m_PlayerID && ship.CanColonizeShip()) ++owned;
        });
      // Without a habitable world there is no share to measure.
      if (habitable == 0) return 0;
      // With 40 habitable worlds and 10 still owned, 100 - 100 / 40 * 10 gives 75. The literal
      // 100.0 keeps the division in floating point.
      return CampaignPercent(100.0 - 100.0 / habitable * owned);
    }
    case EVENT_DIPLOMATIC_RELATION: {
      // The event's kind tells its concrete class, which is what makes this unchecked cast valid;
      // the agent and team cases rely on the same rule.
      const auto& relation = static_cast<const CDiplomaticRelationEvent&>(event);
      const classCivilization* other = CampaignCivOfRace(galaxy, event.GetRace());
      if (local == nullptr || other == nullptr) return 0;
      const LONG level =
          static_cast<LONG>(local->Relations().GetRelation(static_cast<ULONG>(other->m_PlayerID)));
      // Level 0 is answered before either comparison, so it gives no progress even when the event
      // asks for a relation below some level.
      if (level == 0) return 0;
      // Comparison 0 is met below the required level and 1 above it; otherwise the distance
      // decides. Required 6 with level 3 is three levels away: 1 - 3 * 0.125 = 0.625, shown as 62.
      const LONG required = relation.GetRelationLevel();
      if (relation.GetComparison() == 0 && level < required) return 100;
      if (relation.GetComparison() == 1 && level > required) return 100;
      // Each level away costs an eighth; beyond eight levels nothing is left.
      return CampaignPercent((1.0 - std::abs(required - level) * 0.125) * 100.0);
    }
    case EVENT_AGENT: {
      const auto& agents = static_cast<const CAgentEvent&>(event);
      const classPlanet* planet =
          local != nullptr ? galaxy.Objects().FindPlanetByName(agents.GetPlanetName().c_str()) : nullptr;
      const classCivilization* civ = CampaignCivOfRace(galaxy, event.GetRace());
      if (planet == nullptr || civ == nullptr) return 0;
      const LONG value = planet->GetAgentsOf(civ->m_PlayerID);
      // The required count is a divisor in the next line, so 0 has to be turned away here.
      if (value == 0 || agents.GetAgentCount() == 0) return 0;
      return CampaignPercent(static_cast<double>(value / agents.GetAgentCount()) * 100.0);
    }
    case EVENT_TEAM_ELIMINATION: {
      // The team's list is built by the rules (at the game's set-up or the
      // first check); a page does not build it.
      const auto& team = static_cast<const CTeamEliminationEvent&>(event);
      // The slot count is a divisor below, so an empty team leaves here as well as one whose list
      // is not built yet.
      if (!team.IsListBuilt() || team.GetSlotCount() == 0) return 0;
      const DWORD removed = team.CountEliminated(galaxy);
      return CampaignPercent(static_cast<double>(removed / team.GetSlotCount()) * 100.0);
    }
    default:
      return 0;
  }
}

// The galaxy's own check of a standard victory kind.
LONG StandardProgress(classGalaxy& galaxy, ULONG kind) {
  // The checks take a text argument, but the page uses only the figure they return.
  std::string text;
  switch (kind) {
    case CScenario::VICTORY_CULTURAL: {
      // The check marks the player's war state on the way: the page puts
      // the mark back as the turn left it.
      classCivilization* local = galaxy.GetCivilization(g_ulLocalPlayerID);
      // The mark is saved, the check run and the mark restored while VictoryProgress holds the
      // game-state lock. The three steps must stay together under it, or other users of that lock
      // could see the changed mark.
      const LONG atWar = local != nullptr ? local->Identity().m_AtWarFlag : 0;
      const LONG percent = galaxy.Victory().GetCultureProgress(text);
      if (local != nullptr) local->Identity().m_AtWarFlag = atWar;
      return percent;
    }
    case CScenario::VICTORY_RESEARCH:
      return galaxy.Victory().GetTechProgress(text);
    case CScenario::VICTORY_ALLIANCE:
      return galaxy.Victory().CheckStatusOfAllianceVictory(text);
    case CScenario::VICTORY_CONQUEST:
      return galaxy.Victory().GetConquestProgress(text);
    default:
      return 0;  // the AI technology race has no figure
  }
}

}  // namespace

CCampaignVictoryWnd::CCampaignVictoryWnd(MWin* owner) : classEditFieldWin(owner) {
  SetName("CampaignVictoryWnd");
}

CCampaignVictoryWnd::~CCampaignVictoryWnd() = default;

WORD CCampaignVictoryWnd::Field(const char* objId) const { return ReportField(*this, objId); }

void CCampaignVictoryWnd::Create() {
  if (m_created) return;
  // Set before the load, so a failed package is not tried again. The list pointer then stays null,
  // which UpdateFields allows for.
  m_created = true;
  if (!LoadScreenPackage(*this, kCampaignPackage)) return;
  FitReportToBack(*this, Field(ids::CampaignVictoryWnd::Campaign_Victory_Back));
  m_picture = Field(ids::CampaignVictoryWnd::Campaign_Picture);
  m_description = Field(ids::CampaignVictoryWnd::Campaign_Discription_Text);
  m_name = Field(ids::CampaignVictoryWnd::Campaign_Name_Title);
  m_victoryValue = Field(ids::CampaignVictoryWnd::Campaign_Victory_Value);
  m_victoryTitle = Field(ids::CampaignVictoryWnd::Campaign_Victory_Title);
  m_campaignTitle = Field(ids::CampaignVictoryWnd::Victory_Desplay_Title);
  m_statusTitle = Field(ids::CampaignVictoryWnd::Campaign_Status_Title);
  m_list = FieldAs<CustomListBox>(Field(ids::CampaignVictoryWnd::Campaign_Objectives_List));
  // Picture, description and name stay blank until UpdateFields finds a scenario. The two titles
  // after them do not depend on the scenario and are set only here.
  SetPictureFrame(m_picture, nullptr);
  SetFieldFormattedText(m_description, "");
  SetFieldText(m_name, "");
  SetFieldText(m_victoryTitle, ReportText("CivManagerWnd", "VictoryStatus"));
  SetFieldText(m_statusTitle, ReportText("CampaignWnd", "Status"));
}

// The result is the highest single figure, neither a sum nor an average: events at 40 and 62 with
// a cultural figure of 55 give 62, since reaching one goal is what counts.
ULONG CCampaignVictoryWnd::VictoryProgress(classGalaxy& galaxy, const CScenario* scenario) {
  if (scenario == nullptr) return 0;
  // Held through both loops, so all the figures compared come from the same state of the game.
  GameStateGuard state;
  const classCivilization* local = galaxy.GetCivilization(g_ulLocalPlayerID);
  LONG best = 0;
  for (ULONG i = 0; i < scenario->GetEventCount(); ++i) {
    CQVEvent* event = scenario->GetEvent(i);
    // Only events with outcome 1 count toward the figure, though the page lists events of every
    // outcome.
    if (event != nullptr && event->GetOutcome() == 1)
      best = std::max(best, EventProgress(galaxy, *event, local));
  }
  // The galaxy's own figures pass through CampaignPercent here because StandardProgress returns
  // them as they come, whereas EventProgress already answers within range.
  for (ULONG kind = 0; kind < CScenario::NUM_VICTORY_RULES; ++kind)
    if (scenario->GetVictoryRule(kind) != 0)
      best = std::max(best, CampaignPercent(StandardProgress(galaxy, kind)));
  // best starts at 0 and only grows, so the cast to unsigned cannot meet a negative value.
  return static_cast<ULONG>(best);
}

ULONG CCampaignVictoryWnd::GetVictoryProgress() const {
  return g_pGalaxy != nullptr ? VictoryProgress(*g_pGalaxy, g_pGalaxy->Scenario().GetScenario()) : 0;
}

void CCampaignVictoryWnd::UpdateFields() {
  if (!m_created) Create();
  const CScenario* scenario = g_pGalaxy != nullptr ? g_pGalaxy->Scenario().GetScenario() : nullptr;
  // Without a scenario the fields keep what they showed before.
  if (scenario == nullptr) return;
  const CCampaign* campaign = g_pGalaxy->Scenario().GetCampaign();
  SetFieldText(m_name, scenario->GetTitle().c_str());
  SetFieldFormattedText(m_description, scenario->GetDescription().c_str());

  std::string picture;
  std::string besideFile = scenario->GetFilePath();
  // A dot counts as the start of an extension only after the last slash. "maps\first.xml" becomes
  // "maps\first.png", while "maps.v2\first" has its dot in the folder name and becomes
  // "maps.v2\first.png".
  const size_t dot = besideFile.find_last_of('.');
  const size_t slash = besideFile.find_last_of("\\/");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) besideFile.resize(dot);
  besideFile += ".png";
  // The scenario's own image comes first, then a .png named like the scenario file, then the
  // campaign's image, which is used without looking for it on disk. The file path is tested for
  // empty because besideFile would then be just ".png".
  if (!scenario->GetImage().empty() && plat::FileExists(scenario->GetImage()))
    picture = scenario->GetImage();
  else if (!scenario->GetFilePath().empty() && plat::FileExists(besideFile))
    picture = besideFile;
  else if (campaign != nullptr)
    picture = campaign->GetImage();
  SetPictureFrame(m_picture, picture.empty() ? nullptr : picture.c_str());

  if (m_list != nullptr) {
    m_list->ClearEntries();
    const auto addRow = [&](const std::string& text) {
      auto* row = new CMissionObjectiveEntryWnd(m_list, &m_rowCache);
      row->SetText(text.c_str());
      m_list->AddEntry(row, 0, false);
    };
    // Events go in before the standard kinds, and the conquest rule below depends on it: it looks
    // at the rows added so far, meaning the events and the lower-numbered kinds.
    for (ULONG i = 0; i < scenario->GetEventCount(); ++i)
      if (const CQVEvent* event = scenario->GetEvent(i)) addRow(event->GetText());
    for (ULONG kind = 0; kind < CScenario::NUM_VICTORY_RULES; ++kind) {
      if (scenario->GetVictoryRule(kind) == 0) continue;
      // Conquest stands alone: only a scenario with no other objective
      // lists it.
      if (kind == CScenario::VICTORY_CONQUEST && !m_list->rows.empty()) continue;
      std::string entry;
      // The kind number is part of the text key, so kind 2 looks up "WinCondition2" in the
      // "MissionWnd" table. A new victory kind needs an entry there.
      FormatString(entry, "WinCondition%lu", static_cast<unsigned long>(kind));
      addRow(ReportText("MissionWnd", entry.c_str()));
    }
    if (!m_list->rows.empty()) {
      m_list->Relayout();
      SetColourARGB(colour);  // the new rows take the page's colour
    }
  }
  if (campaign != nullptr) SetFieldText(m_campaignTitle, campaign->GetName().c_str());
  std::string value;
  // The figure is worked out afresh at each update, and the doubled percent sign prints one, as in
  // "62%".
  FormatString(value, "%lu%%", static_cast<unsigned long>(GetVictoryProgress()));
  SetFieldText(m_victoryValue, value.c_str());
}
