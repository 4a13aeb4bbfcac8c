// CMissionWnd: the briefing before each campaign mission: the campaign's
// and the mission's titles, picture and description, its objectives
// (CMissionObjectiveEntryWnd rows), its teams with their races
// (CMissionTeamsEntryWnd rows), the galaxy size with its preview movie and
// a difficulty spinner. Outside a game it starts the mission's galaxy
// creation while the player reads. Next carries the mission into
// g_GameSetup and opens the custom race editor; Back queues the campaign
// screen.
//
// The briefing only reads the scenario; the setup it writes is the new
// game's, not the running game's. Without a scenario (none held, or one
// that could not be read) it keeps what it showed, and the spinner and Next
// are disabled.
//
// One screen for the run, g_pMissionWnd, opened as popup kind 42. Main
// thread only.
#pragma once

#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "data/game_types.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"
#include "ui/screens/game/window_registration.h"

class CCampaign;
class CScenario;
class Spinner;

// A team's line: "title: a", "a and b", "a, b, and c" ("and" from the
// "MissionWnd" table); no leading ": " for an empty title.
std::string ComposeTeamText(const std::string& title, const std::vector<std::string>& members);

class CMissionTeamsEntryWnd : public CCustomListBoxEntry {
 public:
  CMissionTeamsEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache);
  ~CMissionTeamsEntryWnd() override;

  // Null empties the title; a null member is ignored.
  void SetTitle(const char* title);
  void AddMember(const char* member);
  // Composes the row's text and takes its text control's size.
  void UpdateFields() override;
  const std::string& Text() const { return m_text; }

 private:
  std::string m_title;
  std::vector<std::string> m_members;
  std::string m_text;
};

class CMissionWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 42;
  static constexpr int kRaces = NUM_MAJOR_CIV_SLOTS;
  // A starting relation at or above this makes an ally of the player.
  static constexpr LONG kAllyRelation = 9;

  explicit CMissionWnd(MWin* parent);
  ~CMissionWnd() override;

  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Level a for the opponents, the allied level for allies; stored in the
  // preferences.
  void SetDifficulty(LONG level);
  // The mission into g_GameSetup.
  void ApplyMissionSetup();

  CScenario* Scenario() const { return m_scenario.Get(); }
  CCampaign* Campaign() const { return m_campaign.Get(); }
  ULONG RaceIntelligence(int race) const { return m_raceIntelligence[race]; }
  CustomListBox* Objectives() const { return m_objectives; }
  CustomListBox* Teams() const { return m_teams; }
  Spinner* DifficultySpinner() const { return m_spinner; }
  WORD Field(const char* objId) const;

 private:
  void FillObjectives();
  void FillTeams();
  void ShowGalaxySize();
  void ShowPicture();
  void SetScenarioControlsEnabled(bool enabled);

  CustomListBox* m_objectives = nullptr;
  CustomListBox* m_teams = nullptr;
  Spinner* m_spinner = nullptr;
  CCoreRef<CCampaign> m_campaign;
  CCoreRef<CScenario> m_scenario;
  std::vector<EFDXObjectDef> m_objectiveCache;
  std::vector<EFDXObjectDef> m_teamCache;
  ULONG m_raceIntelligence[kRaces] = {};
  bool m_created = false;

 public:
  WindowRegistration<CMissionWnd> registration;
};

extern CMissionWnd* g_pMissionWnd;

// The screen, kept in g_pMissionWnd and hidden, with the opener of kind 42.
CMissionWnd* CreateMissionWindow(MWin* parent);
