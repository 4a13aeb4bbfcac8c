/*
 * Presents a campaign scenario's briefing and turns it into the setup of a new game. UpdateFields
 * takes the campaign and scenario from the galaxy during a game and from g_GameSetup otherwise,
 * then fills the objectives, teams, map size, texts and picture; the Fill and Show helpers rely on
 * it having set both references. The difficulty spinner changes m_raceIntelligence, which stays
 * local to the screen until Play has ApplyMissionSetup copy it into g_GameSetup. Play then passes
 * on to the race editor, and Back returns to the campaign screen.
 */
#include "ui/screens/shell/mission_wnd.h"

#include <algorithm>
#include <string>

#include "control_ids/MissionTeamsEntryWnd.h"
#include "control_ids/MissionWnd.h"
#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/campaign.h"
#include "data/custom_map.h"
#include "data/race_config.h"
#include "data/scenario.h"
#include "data/scenario_event.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/game_setup.h"
#include "platform/files.h"
#include "shell/game_start.h"
#include "shell/shell_folders.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/mission_objective_entry.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "platform/safeguards.h"

CMissionWnd* g_pMissionWnd = nullptr;

namespace {

constexpr const char* kMissionPackage = "screens\\MissionWnd.dxpack";
constexpr const char* kMissionTeamsRowPackage = "screens\\MissionTeamsEntryWnd.dxpack";
constexpr const char* kMissionBack = "./gfx/UM_TitleBack.png";
// Rules are numbered 0 to 4; the same number picks the "WinCondition" text and the slot in the
// game setup.
constexpr ULONG kMissionVictoryRules = 5;
// Teams are numbered 1..13; 0 is nobody's ally.
constexpr LONG kMissionLastTeam = 13;
// The team list looks at race slots 0 to 13. The difficulty and setup loops are bounded by kRaces
// instead.
constexpr int kMissionTeamRaces = 14;
// The highest level allies get, and the levels below which they get the
// mirrored one (11 being one less than the twelve levels).
constexpr LONG kMissionAllyCap = 6;
constexpr LONG kMissionMirroredBelow = 5;
constexpr LONG kMissionMirror = 11;

// A table entry, null when the table has none.
const char* MissionOptionalText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry, 1) : nullptr;
}

// A missing race or a missing name both give an empty string, so callers never build a string from
// null.
std::string MissionRaceDisplayName(const RaceConfig* race) {
  const char* name = race != nullptr ? race->GetValueText("DisplayName") : nullptr;
  return name != nullptr ? name : "";
}

}  // namespace

// With the title "Team 1" and "and" as the table's word, members A and B give "Team 1: A and B",
// and A, B and C give "Team 1: A, B, and C". One member stands without a separator, and no members
// leave just "Team 1: ". An empty title drops the colon as well.
std::string ComposeTeamText(const std::string& title, const std::vector<std::string>& members) {
  std::string text = title.empty() ? std::string() : title + ": ";
  const std::string conjunction = ShellScreenText("MissionWnd", "and");
  const std::size_t n = members.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) {
      if (n == 2)
        text += " " + conjunction + " ";
      else
        text += i + 1 == n ? ", " + conjunction + " " : ", ";
    }
    text += members[i];
  }
  return text;
}

// ---- Team rows

CMissionTeamsEntryWnd::CMissionTeamsEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache)
    : CCustomListBoxEntry(list) {
  SetName("MissionTeamsEntryWnd");
  if (!LoadRowPackage(*this, kMissionTeamsRowPackage, cache, "Mission_Teams_Entry")) return;
  SetFieldAutoSize(GetFieldId(ids::MissionTeamsEntryWnd::Mission_Teams_Entry_Title), true, 0);
}

CMissionTeamsEntryWnd::~CMissionTeamsEntryWnd() = default;

void CMissionTeamsEntryWnd::SetTitle(const char* title) { m_title = title != nullptr ? title : ""; }

// Only collects the name. The visible text is put together in UpdateFields, so that must run after
// the last member is added.
void CMissionTeamsEntryWnd::AddMember(const char* member) {
  if (member != nullptr) m_members.emplace_back(member);
}

void CMissionTeamsEntryWnd::UpdateFields() {
  CCustomListBoxEntry::UpdateFields();
  // Composed from the title and members each time, so repeated updates do not pile up text.
  m_text = ComposeTeamText(m_title, m_members);
  const WORD field = GetFieldId(ids::MissionTeamsEntryWnd::Mission_Teams_Entry_Title);
  SetFieldFormattedText(field, m_text.c_str());
  if (MWin* control = GetFieldWindow(field)) {
    const RECT r = control->GetRect();
    // The row grows to hold its text but never shrinks: a 20-high row whose control ends at 52
    // becomes 52 high, and one whose control ends at 15 stays at 20.
    SetSize(width, std::max<int>(height, r.bottom));
  }
}

// ---- The briefing

CMissionWnd::CMissionWnd(MWin* parent) : classEditFieldWin(parent) {
  // "Campaign_Size_PictureFrame" is the program's movie window.
  RegisterMovieControlType(*controlGroup);
  SetName("MissionWnd");
}

CMissionWnd::~CMissionWnd() = default;

WORD CMissionWnd::Field(const char* objId) const { return GetFieldId(objId); }

void CMissionWnd::Create() {
  // The rest runs once. If the package fails to load, m_objectives, m_teams and m_spinner stay
  // null, which the methods using them test for.
  if (!CreateOnce(m_created)) return;
  // Must follow the constructor's registration of the movie control type, since the package
  // contains such a control.
  if (!LoadScreenPackage(*this, kMissionPackage)) return;
  SetPictureFrame(Field(ids::MissionWnd::Campaign_Screen_Back), kMissionBack);
  FitToBackControl(Field(ids::MissionWnd::Campaign_Screen_Back));
  SetFieldText(Field(ids::MissionWnd::Campaign_Objectives_Title),
               ShellScreenText("MissionWnd", "Objectives"));
  SetFieldText(Field(ids::MissionWnd::Campaign_Teams_Title), ShellScreenText("MissionWnd", "Teams"));
  SetFieldText(Field(ids::MissionWnd::Campaign_Dificulty_Title), ShellScreenText("MissionWnd", "Difficulty"));
  SetFieldText(Field(ids::MissionWnd::Campaign_Back_Button), ShellScreenText("MissionWnd", "BackBtn"));
  SetFieldText(Field(ids::MissionWnd::Campaign_Play_Button), ShellScreenText("MissionWnd", "NextBtn"));
  m_objectives = FieldAs<CustomListBox>(Field(ids::MissionWnd::Campaign_Objectives_List));
  m_teams = FieldAs<CustomListBox>(Field(ids::MissionWnd::Campaign_Team_Grid_List));
  m_spinner = FieldAs<Spinner>(Field(ids::MissionWnd::Campaign_Dificulty_Spinner_Back));
  if (m_spinner != nullptr) {
    // Reads "Difficulty0", "Difficulty1" and so on until the table has no such entry, so a spinner
    // position is also the difficulty level. A gap ends the list: without "Difficulty3" only
    // levels 0 to 2 are offered. Without a string table the spinner stays empty.
    for (int level = 0;; ++level) {
      const char* text = MissionOptionalText("Common", ("Difficulty" + std::to_string(level)).c_str());
      if (text == nullptr) break;
      m_spinner->AddItem(text, false);
    }
  }
  if (MWin* movie = GetFieldWindow(Field(ids::MissionWnd::Campaign_Size_PictureFrame))) movie->Show();
  SetPictureFrame(Field(ids::MissionWnd::Campaign_Picture), "");
  for (const char* text : {"Campaign_Dificulty_Value2", "Campaign_Title", "Campaign_Name_Title"})
    SetFieldText(Field(text), "");
  SetFieldFormattedText(Field(ids::MissionWnd::Campaign_Discription_Text), "");
  SetColourARGB(ShellScreenColour());
  // Difficulty and Play stay disabled until UpdateFields finds a scenario, as both act on one.
  SetScenarioControlsEnabled(false);
}

void CMissionWnd::SetScenarioControlsEnabled(bool enabled) {
  SetFieldDisabled(Field(ids::MissionWnd::Campaign_Dificulty_Spinner_Back), enabled ? 0 : 1, 1);
  SetFieldDisabled(Field(ids::MissionWnd::Campaign_Play_Button), enabled ? 0 : 1, 1);
}

void CMissionWnd::UpdateFields() {
  Create();
  classEditFieldWin::UpdateFields();
  // Dropped first, so a running game without a galaxy ends in the empty state below and not with
  // the previous mission.
  m_campaign.Reset();
  m_scenario.Reset();
  if (g_pGameSession != nullptr && g_pGameSession->IsInGame()) {
    if (g_pGalaxy != nullptr) {
      m_campaign = CCoreRef<CCampaign>(g_pGalaxy->Scenario().GetCampaign());
      m_scenario = CCoreRef<CScenario>(g_pGalaxy->Scenario().GetScenario());
    }
  } else {
    if (g_pGameSession != nullptr) g_pGameSession->SetGameMode(1);
    // Outside a game, galaxy creation is started from here; no further process is attached while
    // the creation thread is running.
    if (!IsGalaxyCreationThreadRunning() && g_pProcessManager != nullptr)
      g_pProcessManager->Attach(SmartPtr<CProcess>(new CCreateGalaxyProcess()));
    m_campaign = g_GameSetup.pCampaign;
    m_scenario = g_GameSetup.pScenario;
  }
  // Half a pair is treated as none. After this point both references are set, so the helpers and
  // the texts below use them without a test.
  if (m_campaign.Get() == nullptr || m_scenario.Get() == nullptr) {
    m_campaign.Reset();
    m_scenario.Reset();
    SetScenarioControlsEnabled(false);
    return;
  }
  SetScenarioControlsEnabled(true);
  const CScenario& scenario = *m_scenario;
  FillObjectives();

  // The default difficulty is the highest intelligence among the active races that are not the
  // player's allies. With enemies at 3 and 6 and an ally at 8 it is 6; without enemies it stays 0.
  LONG defaultDifficulty = 0;
  const LONG player = scenario.GetPlayerRace();
  for (int i = 0; i < kRaces; ++i) {
    // Inactive races keep this 3, and ApplyMissionSetup copies it into the setup with the rest.
    m_raceIntelligence[i] = 3;
    if (scenario.IsRaceActive(static_cast<ULONG>(i)) != 0) {
      // The names are needed before Play: ApplyMissionSetup builds the path of the player's saved
      // race from RaceName before it refreshes the names itself.
      if (const RaceConfig* race = GetRaceConfig(i)) g_GameSetup.RaceName[i] = MissionRaceDisplayName(race);
      m_raceIntelligence[i] = static_cast<ULONG>(scenario.GetRaceIntelligence(static_cast<ULONG>(i)));
      if (i != player &&
          scenario.GetStartingRelation(static_cast<ULONG>(player), static_cast<ULONG>(i)) < kAllyRelation)
        defaultDifficulty =
            static_cast<LONG>(std::max(static_cast<ULONG>(defaultDifficulty), m_raceIntelligence[i]));
    } else {
      g_GameSetup.RaceName[i].clear();
    }
  }
  // A saved choice goes before the scenario's default. One outside the spinner's range is ignored:
  // with 12 items only 0 to 11 are accepted.
  const LONG wanted = g_pPreferences != nullptr
                          ? g_pPreferences->GetInt("MissionWnd", "Difficulty", defaultDifficulty)
                          : defaultDifficulty;
  // A level equal to the spinner's keeps the scenario's levels; a change
  // applies like the player's choice.
  if (m_spinner != nullptr && m_spinner->GetSelectedIndex() != wanted && wanted >= 0 &&
      wanted < m_spinner->GetCount()) {
    m_spinner->SelectItem(wanted);
    // This also saves the level as the preference, so a scenario default applied here is what the
    // next briefing starts from.
    SetDifficulty(wanted);
  }
  FillTeams();
  ShowGalaxySize();
  SetFieldText(Field(ids::MissionWnd::Campaign_Title), m_campaign->GetName().c_str());
  SetFieldText(Field(ids::MissionWnd::Campaign_Name_Title), scenario.GetTitle().c_str());
  SetFieldFormattedText(Field(ids::MissionWnd::Campaign_Discription_Text), scenario.GetDescription().c_str());
  ShowPicture();
}

// Needs m_scenario to be set. Events come first, then the victory rules in the order of their
// numbers.
void CMissionWnd::FillObjectives() {
  if (m_objectives == nullptr) return;
  const CScenario& scenario = *m_scenario;
  m_objectives->ClearEntries();
  auto add = [this](const std::string& text) {
    auto* row = new CMissionObjectiveEntryWnd(m_objectives, &m_objectiveCache);
    row->SetText(text.c_str());
    m_objectives->AddEntry(row, 0, false);
  };
  for (ULONG e = 0; e < scenario.GetEventCount(); ++e)
    if (const CQVEvent* event = scenario.GetEvent(e)) add(event->GetText());
  // Counts the objectives so far, so that conquest can be left out when events or an earlier rule
  // have already given one. Two events plus conquest show two rows; conquest alone shows its own
  // row.
  int rows = static_cast<int>(scenario.GetEventCount());
  for (ULONG rule = 0; rule < kMissionVictoryRules; ++rule) {
    if (scenario.GetVictoryRule(rule) == 0) continue;
    // Conquest only when nothing else is asked.
    if (rule == CScenario::VICTORY_CONQUEST && rows > 0) continue;
    add(ShellScreenText("MissionWnd", ("WinCondition" + std::to_string(rule)).c_str()));
    ++rows;
  }
  // The rows were added after the window was last coloured, so the colour is applied again once
  // they are laid out.
  if (rows > 0) {
    m_objectives->Relayout();
    SetColourARGB(ShellScreenColour());
  }
}

void CMissionWnd::FillTeams() {
  if (m_teams == nullptr) return;
  const CScenario& scenario = *m_scenario;
  m_teams->ClearEntries();
  const LONG morvanes = scenario.GetMorvanesRaceIndex();
  // The Morvanes' slot differs from scenario to scenario, so their configuration is found by name;
  // other slots are looked up by index.
  auto memberName = [&](int race) -> const RaceConfig* {
    return race == morvanes ? FindRaceConfig("Morvanes") : GetRaceConfig(race);
  };
  // Adds the team's active races in slot order. A race without a configuration is skipped.
  auto addMembers = [&](CMissionTeamsEntryWnd& row, LONG team) {
    for (int race = 0; race < kMissionTeamRaces; ++race) {
      if (scenario.GetTeamNumber(static_cast<ULONG>(race)) != team) continue;
      if (scenario.IsRaceActive(static_cast<ULONG>(race)) == 0) continue;
      if (const RaceConfig* config = memberName(race)) row.AddMember(MissionRaceDisplayName(config).c_str());
    }
  };
  // Asks only for the team number. Unlike addMembers it counts inactive races too.
  auto anyInTeam = [&](LONG team) {
    for (int race = 0; race < kMissionTeamRaces; ++race)
      if (scenario.GetTeamNumber(static_cast<ULONG>(race)) == team) return true;
    return false;
  };
  for (LONG team = 1; team <= kMissionLastTeam; ++team) {
    if (!anyInTeam(team)) continue;
    auto* row = new CMissionTeamsEntryWnd(m_teams, &m_teamCache);
    // "Name1" names team 1: the names are kept from index 0.
    const char* teamName = scenario.GetTeamName(static_cast<ULONG>(team - 1));
    std::string title;
    // A team without a name is called by its number, so team 3 reads "Team 3" when the table's
    // word is "Team".
    if (teamName != nullptr && *teamName != '\0')
      title = teamName;
    else
      FormatTableText(title, "%s %lu", "%s %lu", ShellScreenText("MissionWnd", "Team"),
                      static_cast<unsigned long>(team));
    row->SetTitle(title.c_str());
    addMembers(*row, team);
    m_teams->AddEntry(row, 0, false);
  }
  // Team 0 gathers the races without allies, so it gets a heading of its own and comes after the
  // numbered teams.
  if (anyInTeam(0)) {
    auto* row = new CMissionTeamsEntryWnd(m_teams, &m_teamCache);
    row->SetTitle(ShellScreenText("MissionWnd", "UnalliedPlayers"));
    addMembers(*row, 0);
    m_teams->AddEntry(row, 0, false);
  }
  // Each row composes its text and may grow here, so the layout has to follow; the other way
  // round, rows would be placed by their old heights.
  m_teams->ForEachDisplayed([](CCustomListBoxEntry* row) {
    row->UpdateFields();
    return true;
  });
  m_teams->Relayout();
  SetColourARGB(ShellScreenColour());
}

void CMissionWnd::ShowGalaxySize() {
  MWin* movie = GetFieldWindow(Field(ids::MissionWnd::Campaign_Size_PictureFrame));
  // A size index below 0 means a map of no standard size.
  LONG sectors = -1, sizeIndex = -1;
  std::string sizeText;
  if (GetCustomMapSize(g_GameSetup.CustomMap.c_str(), sectors, sizeIndex)) {
    // Closed before the size is tested, so the previous map's movie does not stay when this one
    // has none. Size index 2 plays "Movies\galaxy_map_2.bik".
    CloseMovieIn(movie);
    if (sizeIndex >= 0) {
      std::string moviePath;
      FormatTableText(moviePath, "Movies\\galaxy_map_%lu.bik", "%lu",
                      static_cast<unsigned long>(static_cast<ULONG>(sizeIndex)));
      OpenMovieIn(movie, moviePath.c_str(), 30, 1, 1);
    }
    // Null both for a map of no standard size and for a size the table does not name; either way
    // the text falls back to the dimension, as in "9 x 9" for 9 sectors.
    const char* entry =
        sizeIndex >= 0 ? MissionOptionalText("Common", ("GalaxySizeTxt" + std::to_string(sizeIndex)).c_str())
                       : nullptr;
    // A map of no standard size shows its dimension both ways.
    if (entry != nullptr)
      sizeText = entry;
    else
      FormatTableText(sizeText, "%lu x %lu", "%lu %lu", static_cast<unsigned long>(sectors),
                      static_cast<unsigned long>(sectors));
  } else {
    CloseMovieIn(movie);
  }
  SetFieldText(Field(ids::MissionWnd::Campaign_Dificulty_Value2), sizeText.c_str());
}

// Tries three pictures in turn: the scenario's own image if the file exists, a .png of the same
// name beside the scenario file, and last the campaign's image, which is used without checking
// that it exists.
void CMissionWnd::ShowPicture() {
  const CScenario& scenario = *m_scenario;
  std::string picture = scenario.GetImage();
  if (picture.empty() || !plat::FileExists(picture)) {
    std::string beside = scenario.GetFilePath();
    const std::size_t dot = beside.find_last_of('.');
    const std::size_t slash = beside.find_last_of("/\\");
    // A dot counts as an extension only after the last slash. "maps/first.xml" becomes
    // "maps/first.png", while "maps.v2/first" keeps its folder name and becomes
    // "maps.v2/first.png".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) beside.resize(dot);
    beside += ".png";
    // With an empty file path the name beside it would be just ".png", so that case goes to the
    // campaign's image.
    picture = !scenario.GetFilePath().empty() && plat::FileExists(beside) ? beside : m_campaign->GetImage();
  }
  SetPictureFrame(Field(ids::MissionWnd::Campaign_Picture), picture.c_str());
}

void CMissionWnd::SetDifficulty(LONG level) {
  // Levels 0 to 4 mirror to 11 down to 7 and are then cut to 6; level 5 stays 5; higher levels are
  // cut to 6. At level 2, for example, enemies play at 2 and allies at min(11 - 2, 6) = 6.
  LONG allied = level < kMissionMirroredBelow ? kMissionMirror - level : level;
  allied = std::min(allied, kMissionAllyCap);
  if (m_scenario.Get() != nullptr) {
    const CScenario& scenario = *m_scenario;
    const LONG player = scenario.GetPlayerRace();
    for (int i = 0; i < kRaces; ++i) {
      // The player's own slot and the inactive ones keep the values UpdateFields gave them.
      if (scenario.IsRaceActive(static_cast<ULONG>(i)) == 0 || i == player) continue;
      const bool ally =
          scenario.GetStartingRelation(static_cast<ULONG>(player), static_cast<ULONG>(i)) >= kAllyRelation;
      m_raceIntelligence[i] = static_cast<ULONG>(ally ? allied : level);
    }
  }
  // Saved even without a scenario. The game setup is not touched until Play.
  if (g_pPreferences != nullptr) g_pPreferences->SetInt("MissionWnd", "Difficulty", level);
}

// The order matters: the player's saved race is loaded first, so the names and the political party
// read further down come from the replaced configuration.
void CMissionWnd::ApplyMissionSetup() {
  if (m_scenario.Get() == nullptr) return;
  const CScenario& scenario = *m_scenario;
  GameSetupRecord& setup = g_GameSetup;
  // Set whatever the map's real dimension is; the mission's map is not one of the sizes a player
  // picks.
  setup.GalaxySize = GameSetupRecord::FIRST_CUSTOM_MAP_SIZE;
  for (ULONG rule = 0; rule < kMissionVictoryRules; ++rule)
    setup.VictoryRules[rule] = scenario.GetVictoryRule(rule);
  const LONG player = scenario.GetPlayerRace();
  if (player >= 0 && player < kRaces) {
    // A custom version of the mission's race the player saved replaces it;
    // the race's name becomes a file name only when it is a plain one.
    std::string path;
    if (MakeCustomRaceFilePath(path, GetUserDataDirectory().c_str(), setup.RaceName[player].c_str()) &&
        plat::FileExists(path))
      LoadRacesFile(path.c_str(), player);
  }
  setup.PlayerRace = player;
  RestoreRaceConfigsFromGame(player);
  for (int j = 0; j < kRaces; ++j) {
    setup.RaceEnabled[j] = scenario.IsRaceActive(static_cast<ULONG>(j));
    // Hands over the levels that UpdateFields took from the scenario and SetDifficulty may have
    // changed.
    setup.RaceIntelligence[j] = static_cast<LONG>(m_raceIntelligence[j]);
    setup.RaceRelations[j] = scenario.GetStartingRelation(static_cast<ULONG>(player), static_cast<ULONG>(j));
    if (setup.RaceEnabled[j] != 0) {
      if (const RaceConfig* race = GetRaceConfig(j)) setup.RaceName[j] = MissionRaceDisplayName(race);
    } else {
      setup.RaceName[j].clear();
    }
  }
  // The player's index comes from the scenario, so it is checked before it is used as a race slot
  // here, as above.
  if (player >= 0 && player < kRaces)
    if (const RaceConfig* race = GetRaceConfig(player))
      setup.PoliticalParty = race->GetInt("PoliticalParty", 0);
  const LONG position = m_spinner != nullptr ? m_spinner->GetSelectedIndex() : 0;
  // Spinner position 4 is stored as difficulty 40 with index 4. Without a spinner both are 0.
  setup.Difficulty = position * 10;
  setup.DifficultyIndex = position;
}

LONG CMissionWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (MWinKind(message)) {
    case 0x0400:
    case 0x0401:
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      if (control == Field(ids::MissionWnd::Campaign_Back_Button)) {
        Hide(1);
        // The campaign screen comes up after this one has hidden.
        UIShowCampaignScreen();
      } else if (control == Field(ids::MissionWnd::Campaign_Play_Button) && m_scenario.Get() != nullptr) {
        // The setup is written before the editor opens, because the editor is given the race name
        // from g_GameSetup.
        ApplyMissionSetup();
        // The race editor, when it exists, takes the player on from here
        // with the mission's race on its first page.
        if (CCustomRaceWnd* editor = g_pCustomRaceWnd) {
          const LONG player = g_GameSetup.PlayerRace;
          if (player >= 0 && player < GameSetupRecord::NUM_RACES)
            editor->LoadRace(g_GameSetup.RaceName[player].c_str(), true);
          editor->SelectPage(0);
          Hide(1);
          editor->BringToFront(0);
          editor->Show();
        }
      }
      return 1;
    // The spinner sends its new position in wparam, which is the level itself.
    case MWIN_MSG_SPIN_SELECT:
      if (control == Field(ids::MissionWnd::Campaign_Dificulty_Spinner_Back) && m_scenario.Get() != nullptr)
        SetDifficulty(static_cast<LONG>(wparam));
      return 1;
    default:
      return 0;
  }
}

CMissionWnd* CreateMissionWindow(MWin* parent) {
  auto* screen = new CMissionWnd(parent);
  // The popup handler reads the global at the time of the request and returns null when there is
  // no window. Otherwise it shows the briefing over the running game, hides the game screen and
  // records the window as the current popup.
  screen->registration.Register(screen, g_pMissionWnd)
      .PopupKind(CMissionWnd::kPopupKind, [](PopupRequest&) -> MWin* {
        CMissionWnd* window = g_pMissionWnd;
        if (window == nullptr) return nullptr;
        window->BringToFront(0);
        window->Show();
        if (g_pGameScreen != nullptr) g_pGameScreen->Hide(1);
        g_pPopupScreen = window;
        return window;
      });
  screen->Hide(0);
  return screen;
}
