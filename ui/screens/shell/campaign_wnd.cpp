/*
 * Runs the campaign screen, its expandable rows and the screen with a campaign's saved games.
 * Selecting a row loads that campaign's progress, or the campaign file when there is none, into
 * m_campaign. Continue then acts on the row's option: it prepares m_campaign, StartCampaignMission
 * copies it into g_GameSetup, and a process to create the galaxy is attached before the mission
 * screen opens. The other way on is a saved game, where CCampaignSaveListWnd attaches a load
 * process. The campaign's title ties the parts together, since the save folder's name is made from
 * it.
 */
#include "ui/screens/shell/campaign_wnd.h"

#include <string>

#include "control_ids/CampaignListEntryWnd.h"
#include "control_ids/CampaignSaveListWnd.h"
#include "control_ids/CampaignWnd.h"
#include "core/debug_log.h"
#include "core/file_registry.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "data/campaign.h"
#include "data/data_folders.h"
#include "data/game_types.h"
#include "data/profile_reader.h"
#include "data/scenario.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_victory.h"
#include "galaxy/game_setup.h"
#include "galaxy/save_slots.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "shell/game_start.h"
#include "shell/shell_folders.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

CCampaignWnd* g_pCampaignWnd = nullptr;
CCampaignSaveListWnd* g_pCampaignSaveListWnd = nullptr;

namespace {

constexpr const char* kCampaignPackage = "screens\\CampaignWnd.dxpack";
constexpr const char* kCampaignRowPackage = "screens\\CampaignListEntryWnd.dxpack";
constexpr const char* kCampaignSavesPackage = "screens\\CampaignSaveListWnd.dxpack";
constexpr const char* kCampaignBack = "./gfx/UM_TitleBack.png";
// The longest mission title the status shows.
constexpr std::size_t kCampaignMissionTitleChars = 1000;
// Indexed by the option constants from CAMPAIGN_RESTART to CAMPAIGN_LOAD_SAVE, so the order must
// match theirs. The strings are control names; ChooseOption finds the text to mark with them, and
// the row's OnMessage finds the option clicked.
const char* const kCampaignOptionTexts[] = {"RestartCampaign", "RestartMission", "ContinueMission",
                                            "LoadSaveGame"};

// Callers append "Campaigns/" without a separator, so the folder has to end with one.
std::string CampaignEnglishFolder() { return GetDataSetFolders(false).english; }

// The galaxy's campaign: the campaign of the game last played.
CCampaign* CampaignLastPlayed() {
  return g_pGalaxy != nullptr ? g_pGalaxy->Scenario().GetCampaign() : nullptr;
}

// True only for a game that is over with a code that is not a victory. A game still running, or no
// galaxy at all, is not a loss.
bool CampaignGameLost() {
  return g_pGalaxy != nullptr && g_pGalaxy->Victory().IsGameOver() &&
         !GalaxyVictory::IsVictoryCode(g_pGalaxy->Victory().GetGameOverCode());
}

// A row is as large as the frame it shows, the entry frame when collapsed and the options frame
// when open. A missing frame leaves the size alone.
void CampaignRowTakeSize(MWin& row, const MWin* frame) {
  if (frame == nullptr) return;
  const RECT r = frame->GetRect();
  row.SetSize(r.right - r.left, r.bottom - r.top);
}

}  // namespace

// Makes the folder from the title by way of PlainFileName. A title with nothing usable in it gives
// an empty path, which callers must test before listing files. With create set, the folder is made
// if it is not there, but the path is returned whatever came of that.
std::string CampaignSaveFolder(const std::string& title, bool create) {
  const std::string plain = PlainFileName(title);
  if (plain.empty()) return {};
  const std::string folder = GetUserDataDirectory() + "/" + plain;
  if (create && !plat::DirectoryExists(folder)) plat::CreateFolder(folder);
  return folder;
}

// Asks without creating the folder, so looking at a campaign's saves leaves nothing on disk.
bool CampaignHasSaves(const std::string& title) {
  const std::string folder = CampaignSaveFolder(title, false);
  return !folder.empty() && !plat::ListFolder(folder, "*.sav").empty();
}

// Fills g_GameSetup with the campaign's current map and scenario. The setup's old campaign and
// scenario are dropped first, so a failure cannot leave the last mission's scenario behind; the
// campaign itself stays set. Since the old reference goes before the new one is taken, the caller
// must hold a reference of its own to the campaign.
bool StartCampaignMission(CCampaign* campaign) {
  GameSetupRecord& setup = g_GameSetup;
  setup.pCampaign.Reset();
  setup.CampaignFile.clear();
  setup.GalaxySize = GameSetupRecord::FIRST_CUSTOM_MAP_SIZE;
  setup.pCampaign = CCoreRef<CCampaign>(campaign);
  setup.pScenario.Reset();
  if (campaign == nullptr || campaign->GetCurrentScenario() == nullptr) return false;
  const std::string scenarioName = campaign->GetCurrentScenario();
  const std::string mapName = campaign->GetCurrentMap() != nullptr ? campaign->GetCurrentMap() : "";
  std::string folder;
  // A campaign without a file path uses the standard Campaigns folder, and CampaignFile stays
  // empty.
  if (campaign->GetFilePath().empty()) {
    folder = CampaignEnglishFolder() + "Campaigns/";
  } else {
    std::string file = campaign->GetFilePath();
    // The campaign's file is sought in three steps: the stored path, a search by the campaign's
    // name, and last a path built from the standard folder, which is not checked. The map and
    // scenario are taken from the same folder as the file: "D/Campaigns/A.qv2campaign" with
    // scenario "M1" gives "D/Campaigns/M1.qv2scenario".
    if (!plat::FileExists(file)) file = FindCampaignFile(campaign->GetName().c_str());
    if (file.empty()) file = CampaignEnglishFolder() + "Campaigns/" + campaign->GetName() + ".qv2campaign";
    setup.CampaignFile = file;
    const std::size_t slash = file.find_last_of("/\\");
    folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  }
  setup.CustomMap = folder + mapName + ".qv2map";
  setup.Scenario = folder + scenarioName + ".qv2scenario";
  // A scenario that is missing or refused leaves no mission to brief: the
  // briefing then shows its state without one.
  CCoreRef<CScenario> scenario = CCoreRef<CScenario>::Adopt(new CScenario());
  if (!plat::FileExists(setup.Scenario) || !scenario->LoadFromFile(setup.Scenario.c_str())) {
    DebugError("Campaign %s: the mission's scenario %s could not be read", campaign->GetName().c_str(),
               setup.Scenario.c_str());
    return false;
  }
  // The setup gets the scenario only after it has loaded, so a scenario found there is one that
  // could be read.
  setup.pScenario = scenario;
  return true;
}

// ---- Rows

CCampaignListEntryWnd::CCampaignListEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache)
    : CCustomListBoxEntry(list) {
  SetName("CampaignListEntryWnd");
  // The cache belongs to the screen and is shared by its rows. If the package does not load, the
  // frame pointers stay null, and the methods that use them test for that.
  if (!LoadRowPackage(*this, kCampaignRowPackage, cache, "Campaign_List_Entry")) return;
  m_entryFrame = GetFieldWindow(Field(ids::CampaignListEntryWnd::Campaign_List_Entry));
  m_optionsFrame = GetFieldWindow(Field(ids::CampaignListEntryWnd::OptionsFrame));
  m_marker = GetFieldWindow(Field(ids::CampaignListEntryWnd::SelectedOption));
  if (m_optionsFrame != nullptr) m_optionsFrame->Hide(1);
  // The marker is laid over the chosen option's text, so it must let the mouse through or it would
  // take the clicks meant for that text.
  if (m_marker != nullptr) m_marker->flags |= MWF_MOUSE_TRANSPARENT;
  // The texts are what the player clicks.
  for (const char* text :
       {"CampaignName", "RestartCampaign", "RestartMission", "ContinueMission", "LoadSaveGame"})
    if (MWin* control = GetFieldWindow(Field(text))) control->flags &= ~MWF_MOUSE_TRANSPARENT;
  // Three of the four options have fixed texts. ContinueMission is left to UpdateFields, since its
  // label depends on the last game.
  SetFieldText(Field(ids::CampaignListEntryWnd::RestartCampaign),
               ShellScreenText("CampaignListEntryWnd", "RestartCampaign"));
  SetFieldText(Field(ids::CampaignListEntryWnd::RestartMission),
               ShellScreenText("CampaignListEntryWnd", "RestartMission"));
  SetFieldText(Field(ids::CampaignListEntryWnd::LoadSaveGame),
               ShellScreenText("CampaignListEntryWnd", "LoadSavedGame"));
  CampaignRowTakeSize(*this, m_entryFrame);
  SetColourARGB(ShellScreenColour());
}

CCampaignListEntryWnd::~CCampaignListEntryWnd() = default;

WORD CCampaignListEntryWnd::Field(const char* objId) const { return GetFieldId(objId); }

// A null title keeps the present one and only writes it to the field again.
void CCampaignListEntryWnd::SetTitle(const char* title) {
  if (title != nullptr) m_title = title;
  SetFieldText(Field(ids::CampaignListEntryWnd::CampaignName), m_title.c_str());
}

void CCampaignListEntryWnd::SetPath(const char* path) { m_path = path != nullptr ? path : ""; }

void CCampaignListEntryWnd::UpdateFields() {
  CCustomListBoxEntry::UpdateFields();
  // The label and the two options follow the game last played, not the row.
  const CCampaign* played = CampaignLastPlayed();
  const char* label = "ContinueCampaign";
  // The alternative mission is offered after a lost game, unless the campaign played is finished
  // or was at its last mission; there the label stays ContinueCampaign.
  if (!(played != nullptr && (played->IsFinished() || played->IsLastMission(false))) && CampaignGameLost())
    label = "AlternativeMission";
  SetFieldText(Field(ids::CampaignListEntryWnd::ContinueMission),
               ShellScreenText("CampaignListEntryWnd", label));
  // A mission already won can be neither continued nor restarted, so both options are closed
  // together.
  const DWORD closed = g_pGalaxy != nullptr && g_pGalaxy->Scenario().IsCampaignMissionWon() ? 1 : 0;
  SetFieldDisabled(Field(ids::CampaignListEntryWnd::ContinueMission), closed, 1);
  SetFieldDisabled(Field(ids::CampaignListEntryWnd::RestartMission), closed, 1);
}

// Opens or closes the row's options. A row with neither progress nor saves has nothing to offer
// and stays collapsed. The row takes its new size before the list is laid out again, because the
// layout has to work with that size.
void CCampaignListEntryWnd::ToggleOptions() {
  if (m_optionsFrame == nullptr) return;
  if (m_collapsed != 0) {
    const bool progress = HasCampaignProgress(m_path.c_str());
    const bool saves = CampaignHasSaves(m_title);
    if (progress || saves) {
      SetFieldHidden(Field(ids::CampaignListEntryWnd::LoadSaveGame), !saves, false);
      CampaignRowTakeSize(*this, m_optionsFrame);
      m_optionsFrame->SetPosition(0, 0);
      m_optionsFrame->Show();
      if (ownerList != nullptr) ownerList->Relayout();
      m_collapsed = 0;
    }
  } else {
    CampaignRowTakeSize(*this, m_entryFrame);
    m_optionsFrame->Hide(1);
    if (ownerList != nullptr) ownerList->Relayout();
    m_collapsed = 1;
  }
  UpdateFields();
}

// Toggles only when the state differs, so repeating a call is harmless. Asking for an open row is
// a request: ToggleOptions may leave it collapsed, and the caller has to look at IsCollapsed to
// know.
void CCampaignListEntryWnd::SetCollapsed(bool collapsed) {
  if ((m_collapsed != 0) != collapsed) ToggleOptions();
}

void CCampaignListEntryWnd::ChooseOption(LONG option) {
  // The option indexes kCampaignOptionTexts below, so a value outside the range is dropped here.
  if (option < CAMPAIGN_RESTART || option > CAMPAIGN_LOAD_SAVE) return;
  m_option = option;
  MWin* text = GetFieldWindow(Field(kCampaignOptionTexts[option]));
  if (m_marker != nullptr && text != nullptr) {
    // The marker takes the top left corner of the option's text. The option is already stored by
    // then and counts even if the marker or the text is missing.
    const RECT r = text->GetRect();
    m_marker->SetPosition(r.left, r.top);
  }
}

LONG CCampaignListEntryWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  if (kind != MWIN_MSG_LCLICK && kind != MWIN_MSG_STATIC_CLICK) return 1;
  // The row is selected before the click is acted on, because Continue reads the option of the
  // selected row and no other.
  if (ownerList != nullptr && selected == 0) ownerList->SelectEntry(this, true);
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  if (kind == MWIN_MSG_STATIC_CLICK) {
    // The row toggles itself first and then tells the screen, since OnRowMessage scrolls to the
    // row only if it is open by that time.
    if (control == Field(ids::CampaignListEntryWnd::CampaignName)) {
      ToggleOptions();
      if (g_pCampaignWnd != nullptr) g_pCampaignWnd->OnRowMessage(this);
      return 1;
    }
    for (LONG option = CAMPAIGN_RESTART; option <= CAMPAIGN_LOAD_SAVE; ++option)
      if (control == Field(kCampaignOptionTexts[option])) {
        ChooseOption(option);
        return 1;
      }
    return 1;
  }
  if (g_pCampaignWnd != nullptr) g_pCampaignWnd->OnRowMessage(this);
  return 1;
}

// ---- The campaign screen

CCampaignWnd::CCampaignWnd(MWin* parent)
    : classEditFieldWin(parent), m_campaign(CCoreRef<CCampaign>::Adopt(new CCampaign())) {
  // m_campaign starts as an empty campaign and SetCampaign ignores null, so the screen's methods
  // use it without testing it.
  SetName("CampaignWnd");
}

CCampaignWnd::~CCampaignWnd() = default;

WORD CCampaignWnd::Field(const char* objId) const { return GetFieldId(objId); }

void CCampaignWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kCampaignPackage)) return;
  SetPictureFrame(Field(ids::CampaignWnd::Campaign_Screen_Back), kCampaignBack);
  FitToBackControl(Field(ids::CampaignWnd::Campaign_Screen_Back));
  SetFieldText(Field(ids::CampaignWnd::Campaign_Title), ShellScreenText("CampaignWnd", "ScreenTitle"));
  SetFieldText(Field(ids::CampaignWnd::Campaign_Select_Title),
               ShellScreenText("CampaignWnd", "SelectPrompt"));
  SetFieldText(Field(ids::CampaignWnd::Campaign_Status_Title), ShellScreenText("CampaignWnd", "Status"));
  SetFieldText(Field(ids::CampaignWnd::Campaign_Back_Button), ShellScreenText("CampaignWnd", "CancelBtn"));
  SetFieldText(Field(ids::CampaignWnd::Campaign_Play_Button), ShellScreenText("CampaignWnd", "ContinueBtn"));
  m_list = FieldAs<CustomListBox>(Field(ids::CampaignWnd::Campaign_List));
  SetColourARGB(ShellScreenColour());
}

// The cast holds because UpdateFields puts only CCampaignListEntryWnd rows into this list.
CCampaignListEntryWnd* CCampaignWnd::SelectedRow() const {
  return m_list != nullptr ? static_cast<CCampaignListEntryWnd*>(m_list->GetSelectedEntry()) : nullptr;
}

// Builds the rows anew from the campaign files of the installation and of the current data set. It
// calls Create itself, so it may be the first call the screen gets. Pointers to earlier rows must
// not be kept across it, as the list is cleared.
void CCampaignWnd::UpdateFields() {
  Create();
  classEditFieldWin::UpdateFields();
  if (m_list == nullptr) return;
  m_list->ClearEntries();
  FileRegistry files;
  files.RegisterFiles((plat::InstallFolder() + "/" + "Data/English/Campaigns/*.qv2Campaign").c_str(), 1,
                      kFileTypeAny);
  files.RegisterFiles((CampaignEnglishFolder() + "Campaigns/*.qv2Campaign").c_str(), 1, kFileTypeAny);
  const FileRegistry::Range range = files.GetRange(kFileTypeAny);
  for (auto it = range.first; it != range.second; ++it) {
    const std::string& file = it->second.second;
    std::string title = GetCampaignTitle(file.c_str());
    // A copy in the player's language supplies only the title. The row's path stays that of the
    // registered file, so progress and loading go by the same file in every language.
    const std::string language = GetLanguageCopyOf(file);
    if (!language.empty()) title = GetCampaignTitle(language.c_str());
    auto* row = new CCampaignListEntryWnd(m_list, &m_rowCache);
    row->SetTitle(title.c_str());
    row->SetPath(file.c_str());
    row->UpdateFields();
    m_list->AddEntry(row, 0, false);
  }
  m_list->Relayout();
  m_list->SetColourARGB(ShellScreenColour());
  m_list->SelectFirstEntry();
  // The first row starts with its options open, provided it has any to show.
  if (CCampaignListEntryWnd* row = SelectedRow()) row->SetCollapsed(false);
  ShowDetails();
}

// Progress is kept under the campaign file's base name, not under its title.
bool CCampaignWnd::LoadProgressOf(const std::string& path) {
  return m_campaign->LoadProgress(FileBaseName(path.c_str()).c_str());
}

// Makes the campaign of a row the current one. A title already current returns at once and keeps
// m_campaign as it is. That matters after SetCampaign: selecting the row of the same title does
// not reload the campaign, so Continue can still recognise it as the one in the game setup.
void CCampaignWnd::SelectCampaign(const char* title, const char* path) {
  if (!m_created || title == nullptr || m_title == title) return;
  m_campaign->Clear();
  m_title = title;
  CampaignSaveFolder(m_title, true);
  const std::string file = path != nullptr ? path : "";
  // Saved progress comes first and the campaign file is the fallback. The campaign is cleared
  // again before the file is read, so nothing from a failed attempt at the progress mixes with it.
  if (!LoadProgressOf(file)) {
    m_campaign->Clear();
    m_campaign->Load(file.c_str());
  }
  ShowDetails();
}

// Shares the caller's campaign instead of reading one from a file. The title is set before
// UpdateFields, because selecting a row there may lead to SelectCampaign, which compares titles. A
// hidden screen is not refreshed.
void CCampaignWnd::SetCampaign(CCampaign* campaign) {
  if (campaign == nullptr) return;
  m_campaign = CCoreRef<CCampaign>(campaign);
  m_title = campaign->GetName();
  CampaignSaveFolder(m_title, true);
  if (!IsHidden()) UpdateFields();
}

void CCampaignWnd::ShowDetails() {
  const CCampaign& campaign = *m_campaign;
  SetPictureFrame(Field(ids::CampaignWnd::Campaign_Picture), campaign.GetImage().c_str());
  SetFieldFormattedText(Field(ids::CampaignWnd::Campaign_Discription_Text), campaign.GetPrologue().c_str());
  SetFieldText(Field(ids::CampaignWnd::Campaign_Name_Title), campaign.GetName().c_str());
  std::string status;
  // A finished campaign, or one without a current scenario, shows an empty status. Otherwise the
  // status is the Title entry under INFO in the scenario file, or the scenario's own name if the
  // file gives none.
  if (!campaign.IsFinished() && campaign.GetCurrentScenario() != nullptr) {
    const std::string scenario = campaign.GetCurrentScenario();
    const ProfileReader file(CampaignEnglishFolder() + "Campaigns/" + scenario + ".qv2scenario");
    status = file.GetText("INFO", "Title", scenario.c_str(), kCampaignMissionTitleChars);
  }
  SetFieldText(Field(ids::CampaignWnd::Campaign_Status_Value), status.c_str());
}

// Keeps one row open at a time: the others are collapsed first, and then an open row is moved to
// the top of the list so that its options have room.
void CCampaignWnd::OnRowMessage(CCampaignListEntryWnd* row) {
  if (m_list == nullptr || row == nullptr) return;
  m_list->ForEachDisplayed([row](CCustomListBoxEntry* entry) {
    if (entry != row) static_cast<CCampaignListEntryWnd*>(entry)->SetCollapsed(true);
    return true;
  });
  if (!row->IsCollapsed()) m_list->SetFirstVisibleIndex(m_list->IndexOfEntry(row));
  m_list->Relayout();
}

// A finished campaign has no mission to start, so the screen only refreshes and stays. Otherwise
// the setup is filled before the process that creates the galaxy is attached. The result of
// StartCampaignMission is not needed, since the mission screen opens in either case.
void CCampaignWnd::StartMission() {
  if (m_campaign->IsFinished()) {
    UpdateFields();
    return;
  }
  StartCampaignMission(m_campaign.Get());
  if (g_pProcessManager != nullptr) g_pProcessManager->Attach(SmartPtr<CProcess>(new CCreateGalaxyProcess()));
  UIShowMissionScreen();
  Hide(1);
}

void CCampaignWnd::Continue() {
  CCampaignListEntryWnd* row = SelectedRow();
  if (row == nullptr) return;
  m_chosen = row->Option();
  bool same = false;
  if (g_GameSetup.pCampaign.Get() != nullptr) {
    // Whether the setup holds this very campaign object must be noted before the setup is cleared.
    // Clearing drops only the setup's reference; m_campaign keeps its own.
    same = g_GameSetup.pCampaign.Get() == m_campaign.Get();
    g_GameSetup.pCampaign.Reset();
    g_GameSetup.CampaignFile.clear();
  }
  switch (m_chosen) {
    case CAMPAIGN_RESTART:
      m_campaign->DeleteProgress();
      break;
    case CAMPAIGN_RESTART_MISSION:
      // The mission starts again from the stored progress. Without any, the campaign begins from
      // its file, and m_chosen is changed to say so.
      if (!LoadProgressOf(row->Path())) {
        m_campaign->Clear();
        m_campaign->Load(row->Path().c_str());
        m_chosen = CAMPAIGN_RESTART;
      }
      break;
    case CAMPAIGN_CONTINUE:
      // For a campaign that is not the one in the setup, the place to go on is sought in order:
      // the newest save, the stored progress, the campaign file. A save that loads ends the method
      // here, because the load process takes over from StartMission.
      if (!same) {
        if (g_pCampaignSaveListWnd != nullptr) {
          g_pCampaignSaveListWnd->SetFolder(m_title.c_str());
          if (g_pCampaignSaveListWnd->LoadLatest()) {
            Hide(1);
            return;
          }
        }
        if (LoadProgressOf(row->Path())) {
          m_chosen = CAMPAIGN_RESTART_MISSION;
        } else {
          m_campaign->Clear();
          m_campaign->Load(row->Path().c_str());
          m_chosen = CAMPAIGN_RESTART;
        }
      } else if (CampaignGameLost() && !m_campaign->IsLastMission(false)) {
        // The road after a loss: the score of the game lost goes with it.
        const LONG code = g_pGalaxy->Victory().GetGameOverCode();
        // The galaxy needs no test, as CampaignGameLost is true only with one. With no local
        // player the score passed on is 0.
        const LONG score =
            g_ulLocalPlayerID != CIV_SLOT_NONE ? g_pGalaxy->Ratings().GetScore(g_ulLocalPlayerID, code) : 0;
        m_campaign->Advance(false, score);
        // Saved straight after the advance, so the stored progress already stands at the mission
        // about to start.
        m_campaign->SaveProgress();
      }
      break;
    case CAMPAIGN_LOAD_SAVE:
      // No mission is started here. The saves screen gets the campaign's title first, because its
      // rows are read from the folder that title names.
      if (g_pCampaignSaveListWnd != nullptr) {
        g_pCampaignSaveListWnd->SetFolder(m_title.c_str());
        g_pCampaignSaveListWnd->BringToFront(0);
        g_pCampaignSaveListWnd->Show();
      }
      Hide(1);
      return;
    default:
      return;
  }
  StartMission();
}

LONG CCampaignWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      if (control == Field(ids::CampaignWnd::Campaign_Back_Button)) {
        Hide(1);
        UIShowTitleScreen();
      } else if (control == Field(ids::CampaignWnd::Campaign_Play_Button)) {
        Continue();
      }
      return 1;
    case MWIN_MSG_LIST_SELECT:
      // The selection is read from the list rather than from the message, and SelectCampaign
      // ignores a repeat of the current title.
      if (CCampaignListEntryWnd* row = SelectedRow())
        SelectCampaign(row->Title().c_str(), row->Path().c_str());
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

// ---- The campaign's saves

CCampaignSaveListWnd::CCampaignSaveListWnd(MWin* parent) : classEditFieldWin(parent) {
  // SetFolder also creates the folder, so making this window already creates the default
  // campaign's save folder.
  SetFolder(ShellScreenText("CampaignSaveListWnd", "DefaultCampaign"));
  SetName("CampaignSaveListWnd");
}

CCampaignSaveListWnd::~CCampaignSaveListWnd() = default;

WORD CCampaignSaveListWnd::Field(const char* objId) const { return GetFieldId(objId); }

// m_folder holds the campaign's title, and CampaignSaveFolder turns it into a path wherever one is
// needed. The rows do not change here; they are read at the next UpdateFields.
void CCampaignSaveListWnd::SetFolder(const char* title) {
  if (title == nullptr || m_folder == title) return;
  m_folder = title;
  CampaignSaveFolder(m_folder, true);
}

void CCampaignSaveListWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kCampaignSavesPackage)) return;
  FitToBackControl(Field(ids::CampaignSaveListWnd::SaveGames_Window));
  SetFieldText(Field(ids::CampaignSaveListWnd::SaveGames_Window_Title),
               ShellScreenText("CampaignSaveListWnd", "ScreenTitle"));
  SetFieldText(Field(ids::CampaignSaveListWnd::SaveGames_SaveGames_Tab_Title2),
               ShellScreenText("CampaignSaveListWnd", "SelectPrompt"));
  // The save button serves as Cancel on this screen and the done button as Continue, which is why
  // OnMessage goes back to the campaign screen on SaveGames_Button_Save.
  SetFieldText(Field(ids::CampaignSaveListWnd::SaveGames_Button_Save),
               ShellScreenText("CampaignSaveListWnd", "CancelBtn"));
  SetFieldText(Field(ids::CampaignSaveListWnd::SaveGames_Done_Button),
               ShellScreenText("CampaignSaveListWnd", "ContinueBtn"));
  SetFieldHidden(Field(ids::CampaignSaveListWnd::SaveGames_Button_Load), true, false);
  SetFieldHidden(Field(ids::CampaignSaveListWnd::SaveGames_Button_Delete), true, false);
  m_list = FieldAs<CustomListBox>(Field(ids::CampaignSaveListWnd::SaveGames_ListBox_Back));
  m_nameField = Field(ids::CampaignSaveListWnd::SaveGames_SaveGames_Tab_Title);
  // The name field only shows the selected save; it is filled by the list selection and not typed
  // in.
  SetReadOnlyField(m_nameField, true);
  SetColourARGB(ShellScreenColour());
}

CSaveGameWndEntry* CCampaignSaveListWnd::SelectedRow() const {
  return m_list != nullptr ? static_cast<CSaveGameWndEntry*>(m_list->GetSelectedEntry()) : nullptr;
}

// Lists the saves of the current campaign, newest first, and selects the first row. LoadLatest
// relies on this order, since it takes the selected row for the newest save.
void CCampaignSaveListWnd::UpdateFields() {
  Create();
  classEditFieldWin::UpdateFields();
  if (m_list == nullptr) return;
  m_list->ClearEntries();
  const std::string folder = CampaignSaveFolder(m_folder, false);
  if (!folder.empty()) {
    for (const std::string& file : plat::ListFolder(folder, "*.sav")) {
      auto* row = new CSaveGameWndEntry(m_list, &m_rowCache);
      std::string timeText;
      const SaveFileTime time = SaveFileManager::GetSaveFileTime((folder + "/" + file).c_str(), timeText);
      // Cuts the four characters of ".sav", which the filter ensures are there: "Turn 12.sav"
      // becomes "Turn 12".
      const std::string saveName = file.substr(0, file.size() - 4);
      row->SetTexts(saveName.c_str(), m_folder.c_str(), timeText.c_str());
      // The time is stored besides its text because the rows are sorted once all are in the list.
      row->SetTime(time);
      m_list->AddEntry(row, 0, false);
    }
  }
  SortSaveRowsNewestFirst(*m_list);
  m_list->SetColourARGB(ShellScreenColour());
  m_list->SelectFirstEntry();
}

// Loading happens in the attached process and not in this call. The folder and name are handed
// over before the process is attached.
void CCampaignSaveListWnd::AttachLoad(const CSaveGameWndEntry& row) {
  if (g_pProcessManager == nullptr) return;
  auto* process = new CLoadGameProcess();
  process->SetLoadInfo(row.GetFolder(), row.GetName());
  g_pProcessManager->Attach(SmartPtr<CProcess>(process));
}

// Works without the screen being shown, as UpdateFields creates it and reads the saves. Only the
// newest save is considered: if it is an end-of-game save, older ones are not tried, and false
// sends Continue on to the stored progress.
bool CCampaignSaveListWnd::LoadLatest() {
  UpdateFields();
  const CSaveGameWndEntry* newest = SelectedRow();
  if (newest == nullptr || newest->GetName() == nullptr) return false;
  // An end-of-game save is where a campaign game stopped, not where it goes on.
  const std::string endGame = ShellScreenText("SaveGame", "EndGameSave");
  // The test for an empty text is needed because an empty string is found in every name, and then
  // no save could ever be loaded.
  if (!endGame.empty() && std::string(newest->GetName()).find(endGame) != std::string::npos) return false;
  AttachLoad(*newest);
  return true;
}

LONG CCampaignSaveListWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      if (control == Field(ids::CampaignSaveListWnd::SaveGames_Button_Save)) {
        Hide(1);
        UIShowCampaignScreen();
      } else if (control == Field(ids::CampaignSaveListWnd::SaveGames_Done_Button)) {
        // The setup's campaign is dropped before the load is attached, so the saved game does not
        // start beside a campaign left from an earlier choice.
        g_GameSetup.pCampaign.Reset();
        g_GameSetup.CampaignFile.clear();
        if (const CSaveGameWndEntry* row = SelectedRow()) AttachLoad(*row);
        Hide(1);
      }
      return 1;
    case MWIN_MSG_LIST_SELECT:
      if (const CSaveGameWndEntry* row = SelectedRow())
        SetFieldEntryText(m_nameField, row->GetName() != nullptr ? row->GetName() : "", 0);
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

// Makes the screen and registers how it opens as a popup; it stays hidden until then. The opener
// reads g_pCampaignWnd at the time of the request and returns null if the screen is gone. It marks
// the session as out of the game and shows this screen before it hides the game screen.
CCampaignWnd* CreateCampaignWindow(MWin* parent) {
  auto* screen = new CCampaignWnd(parent);
  screen->registration.Register(screen, g_pCampaignWnd)
      .PopupKind(CCampaignWnd::kPopupKind,
                 [](PopupRequest&) -> MWin* {
                   CCampaignWnd* window = g_pCampaignWnd;
                   if (window == nullptr) return nullptr;
                   if (g_pGameSession != nullptr) g_pGameSession->SetInGame(false);
                   window->BringToFront(0);
                   window->Show();
                   if (g_pGameScreen != nullptr) g_pGameScreen->Hide(1);
                   return window;
                 })
      .CommandSlot(g_CampaignScreenCommands);
  screen->Hide(0);
  return screen;
}

// This screen gets no popup kind or command slot; CCampaignWnd::Continue reaches it through
// g_pCampaignSaveListWnd.
CCampaignSaveListWnd* CreateCampaignSaveListWindow(MWin* parent) {
  auto* screen = new CCampaignSaveListWnd(parent);
  screen->registration.Register(screen, g_pCampaignSaveListWnd);
  screen->Hide(0);
  return screen;
}
