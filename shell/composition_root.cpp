#include "shell/composition_root.h"

#include <algorithm>
#include <map>
#include <memory>

#include "battle/battle_seams.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/sound_system.h"
#include "data/race_config.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/text_loaders.h"
#include "graphics/galaxy_view.h"
#include "platform/app_window.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/sync.h"
#include "shell/bink_win.h"
#include "shell/cheat_keys.h"
#include "shell/galaxy_screen_doors.h"
#include "shell/game_keys.h"
#include "shell/game_start.h"
#include "shell/main_window.h"
#include "shell/mouse_cursor.h"
#include "shell/preferences.h"
#include "shell/program_options.h"
#include "shell/render_device.h"
#include "shell/root_window.h"
#include "shell/shell_folders.h"
#include "shell/shell_links.h"
#include "shell/shell_ports.h"
#include "shell/shell_screens.h"
#include "shell/shell_utilities.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/seam.h"
#include "ui/screens/diplomacy/foreign_wnd.h"
#include "ui/screens/diplomacy/race_legend_wnd.h"
#include "ui/screens/diplomacy/trade_wnd.h"
#include "ui/screens/empire/civ_manager_pages.h"
#include "ui/screens/empire/civ_manager_wnd.h"
#include "ui/screens/empire/domestic_wnd.h"
#include "ui/screens/empire/governor_wnd.h"
#include "ui/screens/fleet/combat_wnd.h"
#include "ui/screens/fleet/fleet_combat_wnd.h"
#include "ui/screens/fleet/fleet_context_wnd.h"
#include "ui/screens/fleet/fleet_manager_wnd.h"
#include "ui/screens/fleet/fleet_report_wnd.h"
#include "ui/screens/fleet/invasion_options_wnd.h"
#include "ui/screens/fleet/invasion_wnd.h"
#include "ui/screens/fleet/ship_context_wnd.h"
#include "ui/screens/fleet/ship_details_wnd.h"
#include "ui/screens/fleet/ship_report_wnd.h"
#include "ui/screens/fleet/stacked_ships_wnd.h"
#include "ui/screens/fleet/starbase_details_wnd.h"
#include "ui/screens/fleet/starbase_wnd.h"
#include "ui/screens/fleet/starport_wnd.h"
#include "ui/screens/fleet/troop_loading_wnd.h"
#include "ui/screens/game/achievement_wnd.h"
#include "ui/screens/game/alien_msg_wnd.h"
#include "ui/screens/game/battle_commands.h"
#include "ui/screens/game/browse_wnd.h"
#include "ui/screens/game/context_panel.h"
#include "ui/screens/game/election_wnd.h"
#include "ui/screens/game/ethics_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/graph_wnd.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/info_icons.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/message_windows.h"
#include "ui/screens/game/minimap_wnd.h"
#include "ui/screens/game/onn_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/quarterly_wnd.h"
#include "ui/screens/game/rally_point_wnd.h"
#include "ui/screens/game/random_event_wnd.h"
#include "ui/screens/game/screens_shell.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/improvement_summary_wnd.h"
#include "ui/screens/planet/mining_base_wnds.h"
#include "ui/screens/planet/place_agent_wnd.h"
#include "ui/screens/planet/planet_context_wnd.h"
#include "ui/screens/planet/planet_details_wnd.h"
#include "ui/screens/planet/planet_keys.h"
#include "ui/screens/planet/planet_ship_list_wnd.h"
#include "ui/screens/planet/planet_wnd.h"
#include "ui/screens/planet/purchase_wnd.h"
#include "ui/screens/planet/quick_project_wnd.h"
#include "ui/screens/research/research_wnd.h"
#include "ui/screens/research/ship_design_keys.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/ship_upgrade_wnd.h"
#include "ui/screens/research/shipyard_wnd.h"
#include "ui/screens/shell/campaign_wnd.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/galaxy_setup_wnd.h"
#include "ui/screens/shell/loading_wnd.h"
#include "ui/screens/shell/mission_wnd.h"
#include "ui/screens/shell/opponent_wnd.h"
#include "ui/screens/shell/options_wnd.h"
#include "ui/screens/shell/race_wnd.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "ui/screens/shell/scenario_wnd.h"
#include "ui/screens/shell/shell_window_links.h"
#include "ui/screens/shell/title_wnd.h"
// The colour picker, the ship style screen and the race editor's dialogs.
#include "ui/screens/shell/color_picker_wnd.h"
#include "ui/screens/shell/credits_wnd.h"
#include "ui/screens/shell/custom_ship_style_wnd.h"
#include "ui/screens/shell/high_scores_wnd.h"
#include "ui/screens/shell/omnirank_wnd.h"
#include "ui/screens/shell/save_custom_files_wnd.h"
#include "ui/screens/shell/save_item_wnd.h"
#include "ui/screens/shell/summary_wnd.h"
#include "ui/screens/shell/tutorial_wnd.h"
// The government choice and the senate's vote.
#include "ui/screens/empire/government_wnd.h"
#include "ui/screens/empire/rovere_zavozuz_wnd.h"
#include "platform/safeguards.h"

namespace {

const std::vector<std::string> kScreenClasses = {"CGalaxyWnd",
                                                 "CCreditsWnd",
                                                 "CHighScoresWnd",
                                                 "COmnirankWnd",
                                                 "CCampaignSaveListWnd",
                                                 "CMissionWnd",
                                                 "CCampaignWnd",
                                                 "COptionsWnd",
                                                 "CBrowseWnd",
                                                 "CSaveGameWnd",
                                                 "CTutorialWnd",
                                                 "CColorPickerWnd",
                                                 "CRaceWnd",
                                                 "CCustomRaceWnd",
                                                 "CCustomShipStyleWnd",
                                                 "CSaveRaceWnd",
                                                 "COpponentWnd",
                                                 "CSaveCustomShipStyleWnd",
                                                 "CMessageBoxWnd",
                                                 "CGameScreen",
                                                 "CShipDesignScreen",
                                                 "CShipDetailsWnd",
                                                 "CStarbaseDetailsWnd",
                                                 "CPlanetDetailsWnd",
                                                 "CImprovementSummaryWnd",
                                                 "CPlanetWnd",
                                                 "CGovernorWnd",
                                                 "CDomesticWnd",
                                                 "CDomesticGovernmentWnd",
                                                 "CForeignWnd",
                                                 "CPlaceAgentWnd",
                                                 "CResearchWnd",
                                                 "CHeadlineWnd",
                                                 "CMainGraphWnd",
                                                 "CTradeWnd",
                                                 "CShipYardWnd",
                                                 "CRovereZavozuzWnd",
                                                 "CStarportWnd",
                                                 "CStarbaseWnd",
                                                 "CFleetCombatWnd",
                                                 "CUpgradeShipWnd",
                                                 "CFleetManagerWnd",
                                                 "CFleetReportWnd",
                                                 "CElectionWnd",
                                                 "CRandomEventWnd",
                                                 "CInvasionOptionsWnd",
                                                 "CInvasionWnd",
                                                 "CPlanetShipListWnd",
                                                 "CQuickProjectWnd",
                                                 "CSaveItemWnd",
                                                 "CRallyPointWnd",
                                                 "CTroopLoadingWnd",
                                                 "CCombatWnd",
                                                 "CPurchaseWnd",
                                                 "CQuarterlyWnd",
                                                 "CAlienMsgWnd",
                                                 "CAlertWnd",
                                                 "CAchievementWnd",
                                                 "CONNWnd",
                                                 "CRaceLegendWnd",
                                                 "CShipReportWnd",
                                                 "CScenarioWnd",
                                                 "CSummaryWnd",
                                                 "CCivManagerWnd",
                                                 "CEthicsWnd",
                                                 "CMiningBaseWnd",
                                                 "CMiniMapWnd"};

// Hidden right after creation.
const char* const kHiddenScreens[] = {"CMessageBoxWnd",         "CGameScreen",         "CShipDesignScreen",
                                      "CShipDetailsWnd",        "CStarbaseDetailsWnd", "CPlanetDetailsWnd",
                                      "CImprovementSummaryWnd", "CPlanetWnd",          "CStarportWnd",
                                      "CRandomEventWnd",        "CSaveItemWnd"};
const char* const kPopupListScreens[] = {"CStarbaseWnd", "CShipReportWnd", "CMiniMapWnd"};
// A screen's key map, with its bindings and handler where the screen that
// acts on them exists.
struct KeyCallback {
  const char* screen;
  const char* callback;
  const KeyBindingRecord* bindings;
  KeyMapHandler handler;
};
const KeyCallback kKeyCallbacks[] = {
    {"CShipDesignScreen", "ShipDesignKeyCallback", kShipDesignKeys, &ShipDesignKeyHandler},
    {"CShipYardWnd", "ShipDesignKeyCallback", kShipDesignKeys, &ShipDesignKeyHandler},
    {"CStarportWnd", "ShipDesignKeyCallback", kShipDesignKeys, &ShipDesignKeyHandler},
    {"CPlanetWnd", "PlanetManagerKeyCallback", kPlanetManagerKeys, &PlanetManagerKeyHandler},
    {"CPlanetDetailsWnd", "PlanetManagerKeyCallback", kPlanetManagerKeys, &PlanetManagerKeyHandler},
    {"CCivManagerWnd", "CivManagerKeyCallback", kCivManagerKeys, &CivManagerKeyHandler},
    {"CResearchWnd", "ResearchKeyCallback", kResearchKeys, &ResearchKeyHandler}};

constexpr const char* kIntroMovie = "Movies\\QV2UM_intro.bik";
constexpr int kAbilityKeywords = 36;

struct StartUp {
  std::map<std::string, ScreenFactory> factories;
  std::map<std::string, MWin*> screens;
  std::vector<MWin*> popupWindows;
  MWin* title = nullptr;
  bool initialCreated = false;
  bool mainCreated = false;
  bool initializeStarted = false;
};

StartUp& U() {
  static StartUp state;
  return state;
}

// A screen without a factory: a plain edit-field window named after its
// class, with its package when one exists.
MWin* MakeStubScreen(const std::string& className, MWin* parent) {
  auto* window = new classEditFieldWin(parent);
  window->SetName(className.c_str());
  const std::string package = "screens\\" + className + ".dxpack";
  const std::string path = ResolveScreenPath(package.c_str());
  if (plat::FileExists(path)) {
    if (window->CreateFromDefinition(path.c_str()) != 0)
      DebugMessage("%s: its package did not load", className.c_str());
  } else {
    DebugMessage("%s: no screen package %s", className.c_str(), package.c_str());
  }
  return window;
}

MWin* MakeScreen(const std::string& className) {
  auto found = U().factories.find(className);
  MWin* window = found != U().factories.end() && found->second ? found->second(g_pRootWindow)
                                                               : MakeStubScreen(className, g_pRootWindow);
  // A factory makes nothing for a window this program does not have (the
  // base game's missing features leave no stub behind).
  if (window == nullptr) DebugMessage("The screen %s is not made in this program", className.c_str());
  return window;
}

bool MovieWindowExists() { return g_pMovieWnd != nullptr; }

// Every screen start-up made, the title included, refreshes when it is
// next shown (a new game's first look).
void MarkStartUpScreensForRefresh() {
  for (const auto& entry : U().screens)
    if (auto* screen = dynamic_cast<classEditFieldWin*>(entry.second))
      classEditFieldWin::SetRefreshOnShow(screen, 1);
  if (auto* title = dynamic_cast<classEditFieldWin*>(U().title))
    classEditFieldWin::SetRefreshOnShow(title, 1);
}

// The program's screens: the game screens' side of the seam (the popup
// queue, which opens the title screen and the full-screen movie), plus the
// movie window and the refresh marks of a game's start.
class ProgramShellScreens : public CScreensShellScreens {
 public:
  // The popup queue's title screen is the one start-up made.
  MWin* TitleScreen() override { return U().title; }
  // The screens' steps go to the debug log; the run keeps no list of them.
  void RecordScreenAction(const std::string& action) override { DebugMessage("Screens: %s", action.c_str()); }
  bool IsMovieWindowHidden() override { return g_pMovieWnd == nullptr || g_pMovieWnd->IsHidden(); }
  bool IsMoviePlaying() override { return g_pMovieWnd != nullptr && g_pMovieWnd->IsMovieOpen(); }
  void HideMovieWindow() override {
    if (g_pMovieWnd != nullptr) g_pMovieWnd->Hide(0);
  }
  void RefreshScreensForGame() override {
    CScreensShellScreens::RefreshScreensForGame();
    MarkStartUpScreensForRefresh();
    // The game start builds the options screen to set the grid from it.
    if (g_pOptionsWnd != nullptr) {
      g_pOptionsWnd->BuildOptionsTable();
      g_pOptionsWnd->SetOptionValue("Display", "DrawGrid", GetPreferenceInt("Display", "DrawGrid", 0));
    }
  }
  // The loading dialog, once the game initialisation made it; the calls
  // are recorded as before.
  void ShowLoadingDialog() override {
    CScreensShellScreens::ShowLoadingDialog();
    m_loading.Show();
  }
  void HideLoadingDialog() override {
    CScreensShellScreens::HideLoadingDialog();
    m_loading.Hide();
  }
  bool IsLoadingDialogShown() override {
    return g_pLoadingDialog != nullptr ? m_loading.IsShown() : CScreensShellScreens::IsLoadingDialogShown();
  }
  void SetLoadingTitle(const char* title) override {
    CScreensShellScreens::SetLoadingTitle(title);
    m_loading.SetTitle(title);
  }
  void SetLoadingPicture(const char* picture) override {
    CScreensShellScreens::SetLoadingPicture(picture);
    m_loading.SetPicture(picture);
  }
  void SetLoadingHint(bool shown) override {
    CScreensShellScreens::SetLoadingHint(shown);
    m_loading.SetHint(shown);
  }
  void SetLoadingPictureOverride(const char* picture) override {
    CScreensShellScreens::SetLoadingPictureOverride(picture);
    m_loading.SetPictureOverride(picture);
  }
  // A refused or failed load: the message box with the player's robot, as
  // the save screen's own refusals show.
  void ShowMessage(const char* text) override {
    CScreensShellScreens::ShowMessage(text);
    const std::string robot = GetPlayerRobotImagePath();
    UIShowMessageAt(robot.c_str(), text, nullptr, -1, -1);
  }
  void CloseTitleScreen() override {
    CScreensShellScreens::CloseTitleScreen();
    if (g_pTitleWnd != nullptr && !g_pTitleWnd->IsHidden()) g_pTitleWnd->CloseAndHide();
  }
  void HideOptionsScreen() override {
    CScreensShellScreens::HideOptionsScreen();
    if (g_pOptionsWnd != nullptr && !g_pOptionsWnd->IsHidden()) g_pOptionsWnd->Hide(0);
  }
  void SetCampaignScreenCampaign(CCampaign* campaign) override {
    CScreensShellScreens::SetCampaignScreenCampaign(campaign);
    if (g_pCampaignWnd != nullptr) g_pCampaignWnd->SetCampaign(campaign);
  }
  void NextFrame() override {
    CScreensShellScreens::NextFrame();
    m_loading.NextFrame();
  }
  // The music key: the switch goes through the options screen, which
  // writes it, updates its row and switches the sound system.
  void ToggleMusic() override {
    CScreensShellScreens::ToggleMusic();
    const int on = GetPreferenceInt("Sound", "Music", 1) != 0 ? 0 : 1;
    if (g_pOptionsWnd != nullptr && g_pOptionsWnd->SetOptionValue("Sound", "Music", on) != 0) return;
    if (g_pPreferences != nullptr) g_pPreferences->SetInt("Sound", "Music", on);
    if (g_pSoundSystem == nullptr) return;
    g_pSoundSystem->m_bMusicOff = on == 0;
    if (on == 0) g_pSoundSystem->Stop(SoundSystem::kTypeMusic);
  }
  // The save key: the save and load dialog through the popup queue.
  void ShowSaveGameWindow() override {
    CScreensShellScreens::ShowSaveGameWindow();
    UIShowSaveWindow();
  }
  // The game keys' screen switches, lists and windows reach the screens
  // the program made (the headless defaults only record them).
  long GetScreenMode() override { return g_pGameScreen != nullptr ? g_pGameScreen->Mode() : 0; }
  void SwitchScreen(long mode) override {
    CScreensShellScreens::SwitchScreen(mode);
    if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(static_cast<int>(mode), false);
  }
  void ShowPlanetShipList(long listMode) override {
    CScreensShellScreens::ShowPlanetShipList(listMode);
    if (g_pPlanetShipListWnd != nullptr) g_pPlanetShipListWnd->SetMode(static_cast<int>(listMode), true);
  }
  bool IsGameScreenShown() override { return g_pGameScreen != nullptr && !g_pGameScreen->IsHidden(); }
  // The maximised map is the game screen's collapsed console.
  bool IsMapMaximised() override { return g_pGameScreen != nullptr && g_pGameScreen->IsCollapsed(); }
  void SetMapMaximised(bool on) override {
    CScreensShellScreens::SetMapMaximised(on);
    if (g_pGameScreen == nullptr) return;
    if (on) {
      g_pGameScreen->CollapseConsole();
    } else {
      g_pGameScreen->ExpandConsole();
    }
  }
  void OpenPlanetScreen(classPlanet* planet) override {
    CScreensShellScreens::OpenPlanetScreen(planet);
    if (g_pGameScreen == nullptr || planet == nullptr) return;
    if (g_pPlanetWnd != nullptr) g_pPlanetWnd->SetReturnScreen(0);
    g_pGameScreen->OpenPlanetScreen(planet);
  }
  bool IsFleetManagerHidden() override {
    return g_pFleetManagerWnd == nullptr || g_pFleetManagerWnd->IsHidden();
  }
  void UIOpenFleetManager(classStarShip* fleet) override {
    CScreensShellScreens::UIOpenFleetManager(fleet);
    ::UIOpenFleetManager(fleet);
  }
  void HideFleetManager() override {
    CScreensShellScreens::HideFleetManager();
    if (g_pFleetManagerWnd != nullptr) g_pFleetManagerWnd->Hide(1);
  }
  bool IsShipDetailsHidden() override {
    return g_pShipDetailsWnd == nullptr || g_pShipDetailsWnd->IsHidden();
  }
  void UIShowShipDetails(classStarShip* ship) override {
    CScreensShellScreens::UIShowShipDetails(ship);
    ::UIShowShipDetails(ship);
  }
  void HideShipDetails() override {
    CScreensShellScreens::HideShipDetails();
    if (g_pShipDetailsWnd != nullptr) g_pShipDetailsWnd->Hide(1);
  }
  void UIShowEspionageTip(long level) override {
    CScreensShellScreens::UIShowEspionageTip(level);
    ::UIShowEspionageTip(static_cast<ULONG>(level));
  }
  void UIShowStarbaseWindow(classStarShip* constructor) override {
    CScreensShellScreens::UIShowStarbaseWindow(constructor);
    ::UIShowStarbaseWindow(constructor);
  }
  void UIShowMessageBox(const char* text) override {
    CScreensShellScreens::UIShowMessageBox(text);
    const std::string robot = GetPlayerRobotImagePath();
    ::UIShowMessageBox(robot.c_str(), text, nullptr, nullptr);
  }
  // The options key: the options screen through the popup queue, as the
  // game screen's own button opens it.
  void UIShowOptions() override {
    CScreensShellScreens::UIShowOptions();
    ::UIShowOptions();
  }
  // The map's click modes the keys switch on: a target for the selected
  // ships, the planet's launch point.
  void UISetTargetMode(bool on) override {
    CScreensShellScreens::UISetTargetMode(on);
    ::UISetTargetMode(on, -1);
  }
  void UISetLaunchPointMode(classPlanet* planet) override {
    CScreensShellScreens::UISetLaunchPointMode(planet);
    ::UISetLaunchPointMode(true, planet);
  }
  // The battle window's details panel, switched as its own buttons switch it.
  bool IsBattleWindowShown() override {
    return g_pFleetCombatWnd != nullptr && !g_pFleetCombatWnd->IsHidden();
  }
  void ToggleBattlePanel() override {
    CScreensShellScreens::ToggleBattlePanel();
    if (g_pFleetCombatWnd != nullptr) g_pFleetCombatWnd->ShowDetails(!g_pFleetCombatWnd->AreDetailsShown());
  }
  // The research screen's tree between its contracted and expanded layout,
  // as its expand button switches it.
  void ToggleResearchLayout() override {
    CScreensShellScreens::ToggleResearchLayout();
    if (g_pResearchWnd != nullptr) g_pResearchWnd->SetExpanded(!g_pResearchWnd->IsExpanded());
  }
  // The ranking screen over the hidden game screen: after a posted game it
  // refreshes the characters; without an account it asks for the login as
  // a popup over the title screen.
  void OpenOmnirankScreen(bool refresh) override {
    CScreensShellScreens::OpenOmnirankScreen(refresh);
    if (g_pOmnirankWnd == nullptr) return;
    if (g_pGameScreen != nullptr) g_pGameScreen->Hide(0);
    g_pOmnirankWnd->Open(refresh, !refresh);
    if (!refresh) g_pOmnirankWnd->SetPopup(1);
  }
  // A game's start makes the designer's rows the player's empire will need
  // (and its designs' pictures) at once, not on the designer's first visit.
  void LoadShipDesignScreen(unsigned long localPlayer) override {
    CScreensShellScreens::LoadShipDesignScreen(localPlayer);
    classCivilization* civ =
        g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(static_cast<ULONG>(localPlayer)) : nullptr;
    if (g_pShipDesignScreen != nullptr && civ != nullptr) g_pShipDesignScreen->PrebuildEntries(civ);
  }
  // A game's start gives back the ship style screen's thumbnails.
  void ReleaseCustomStylePreview() override {
    CScreensShellScreens::ReleaseCustomStylePreview();
    if (g_pCustomShipStyleWnd != nullptr) g_pCustomShipStyleWnd->ReleaseThumbnails();
  }

 private:
  LoadingDialogSeam m_loading;
};

// What a frame drives of the game: the game screen's deferred updates, the
// galaxy map, the popup queue, the galaxy's turn driver and its deferred
// zone and range updates (the frame holds the game-state lock), each once
// its object exists.
class CProgramGameFrame final : public IGameFrame {
 public:
  void UpdateGameScreen() override {
    if (g_pGameScreen != nullptr) g_pGameScreen->FrameUpdate();
  }
  void UpdateMap(float seconds) override {
    if (g_pMainMap != nullptr && !g_pMainMap->IsHidden()) g_pMainMap->UpdateMap(seconds);
  }
  void UpdateSectorMapper() override {
    if (g_pGalaxy != nullptr) g_pGalaxy->Turn().RunDeferredMapUpdates();
  }
  void UpdatePopups() override {
    if (g_pPopupManager != nullptr) g_pPopupManager->Update();
  }
  // Without it an End Turn never ends: no phase after the player's runs.
  void UpdateTurn(float seconds) override {
    if (g_pGalaxy != nullptr) g_pGalaxy->Turn().UpdateTurn(static_cast<LONG>(seconds * 1000.0f));
  }
  // The worker threads stop before the galaxy goes.
  void DestroyGameObjects() override {
    StopGalaxyCreationThread();
    ::DestroyGameObjects();
  }
};

CProgramGameFrame& ProgramGameFrame() {
  static CProgramGameFrame frame;
  return frame;
}

// The program's frame clock: the platform's performance counter.
class CProgramFrameClock final : public IFrameClock {
 public:
  LONGLONG Counter() override { return plat::PerformanceCounter(); }
  LONGLONG Frequency() override { return plat::PerformanceFrequency(); }
  void Sleep(DWORD milliseconds) override { plat::SleepMs(milliseconds); }
};

// The shell's own doors keep an owner a test put in before the start-up
// (its recorder or its clock); the program's owner goes in otherwise.
template <class I>
void InstallShellDoor(Seam<I>& seam, I* owner) {
  if (!seam.IsInstalled()) seam.Install(owner);
}

ProgramShellScreens& ProgramScreens() {
  static ProgramShellScreens screens;
  return screens;
}

// The popup manager made by the screens: the frame runs its step, and it
// knows the title screen and, once it exists, the game screen (whose key
// maps come back and whose hidden sub-screen closes after the last popup).
void ConnectPopupManager() {
  if (g_pPopupManager == nullptr) return;
  // The queue opens its popups over the program's screens.
  g_PopupScreens.Install(&ProgramScreens());
}

// The game screen: one window for the run, kept in g_pGameScreen. It gets
// the shell's key handlers; the frame's deferred updates reach it from now
// on. The ship keys move the selected ship.
MWin* MakeGameScreen(MWin* parent) {
  auto* screen = new CGameScreen(parent);
  g_pGameScreen = screen;
  screen->SetKeyHandlers(&HandleGameKey, &HandleCheatKey, &GameScreenShipKeys);
  // The battle port asks the game screen for the fleet battle window.
  InstallBattleCommands();
  // Stars, anomalies, resources, fields and planets without a colony show
  // in the object side panel.
  RegisterObjectContextPanel(*screen);
  // A planet with a colony shows in the planet side panel.
  RegisterPlanetContextPanel(*screen);
  // A mining base, and a field a ship builds one on, in the mining-base
  // panel; the base edition has no mining bases to show.
  if (!IsBaseEdition()) RegisterMiningBaseContextPanel(*screen);
  // A single ship in the ship side panel.
  RegisterShipContextPanel(*screen);
  // A fleet in the fleet side panel.
  RegisterFleetContextPanel(*screen);
  // A tile with two or more objects in the stacked-ships panel.
  RegisterStackedShipsPanel(*screen);
  // No object: the graphs of the known empires.
  RegisterGraphContextPanel(*screen);
  return screen;
}

BinkMoviePlayer& MoviePlayer() {
  static BinkMoviePlayer player;
  return player;
}

// The program's shell as the screens ask of it: a screen counts as existing
// only when its class has a factory (a stand-in window leads nowhere).
class StartUpShell : public IProgramShell {
 public:
  void PostClose() override { PostCloseMessage(); }
  MWin* FindScreen(const std::string& className) override {
    return U().factories.count(className) != 0 ? FindMainScreen(className) : nullptr;
  }
  bool GameWindowsCreated() override { return AreGameWindowsCreated(); }
  const char* VersionText() override { return GetVersionText(); }
  bool IsGalaxyCreationRunning() override { return IsGalaxyCreationThreadRunning(); }
};

StartUpShell& ProgramShell() {
  static StartUpShell shell;
  return shell;
}

// The title screen, the galaxy setup screen and the scenario picker.
void SetShellSetupFactories() {
  if (U().factories.count("CTitleWnd") == 0)
    U().factories["CTitleWnd"] = [](MWin* parent) -> MWin* { return CreateTitleWindow(parent); };
  if (U().factories.count("CGalaxyWnd") == 0)
    U().factories["CGalaxyWnd"] = [](MWin* parent) -> MWin* { return CreateGalaxyWindow(parent); };
  if (U().factories.count("CScenarioWnd") == 0)
    U().factories["CScenarioWnd"] = [](MWin* parent) -> MWin* { return CreateScenarioWindow(parent); };
  // The title bar's close button: in a game it asks first, as the game's
  // own quit does.
  SetCloseButtonHandler([] {
    if (!AreGameWindowsCreated() || g_pGameSession == nullptr || !g_pGameSession->IsInGame()) return false;
    UIPromptQuit();
    return true;
  });
}

void SetMessageWindowFactories() {
  if (U().factories.count("CGameScreen") == 0) U().factories["CGameScreen"] = &MakeGameScreen;
  if (U().factories.count("CMessageBoxWnd") == 0)
    U().factories["CMessageBoxWnd"] = [](MWin* parent) -> MWin* {
      return g_pMessageBoxWnd = new CMessageBoxWnd(parent);
    };
  // The planet screen: the game screen's mode 9 and popup kind 13 (made
  // after the game screen, whose sub-screen it registers as).
  if (U().factories.count("CPlanetWnd") == 0)
    U().factories["CPlanetWnd"] = [](MWin* parent) -> MWin* { return CreatePlanetScreen(parent); };
  // The purchase window and the quick project dialog (popup kind 21).
  if (U().factories.count("CPurchaseWnd") == 0)
    U().factories["CPurchaseWnd"] = [](MWin* parent) -> MWin* { return CreatePurchaseWindow(parent); };
  if (U().factories.count("CQuickProjectWnd") == 0)
    U().factories["CQuickProjectWnd"] = [](MWin* parent) -> MWin* {
      return CreateQuickProjectWindow(parent);
    };
  // The planet screen's improvement summary.
  if (U().factories.count("CImprovementSummaryWnd") == 0)
    U().factories["CImprovementSummaryWnd"] = [](MWin* parent) -> MWin* {
      return CreateImprovementSummaryWindow(parent);
    };
  // The fleet battle report (popup kind 31).
  if (U().factories.count("CFleetReportWnd") == 0)
    U().factories["CFleetReportWnd"] = [](MWin* parent) -> MWin* { return CreateFleetReportWindow(parent); };
  // The fleet battle viewer (popup kind 30) and the combat list screen.
  if (U().factories.count("CFleetCombatWnd") == 0)
    U().factories["CFleetCombatWnd"] = [](MWin* parent) -> MWin* { return CreateFleetCombatWindow(parent); };
  if (U().factories.count("CCombatWnd") == 0)
    U().factories["CCombatWnd"] = [](MWin* parent) -> MWin* { return CreateCombatWindow(parent); };
  // The fleet manager (popup kind 45).
  if (U().factories.count("CFleetManagerWnd") == 0)
    U().factories["CFleetManagerWnd"] = [](MWin* parent) -> MWin* {
      return CreateFleetManagerWindow(parent);
    };
  // The research screen: the game screen's mode 2 and popup kind 16.
  if (U().factories.count("CResearchWnd") == 0)
    U().factories["CResearchWnd"] = [](MWin* parent) -> MWin* { return CreateResearchWindow(parent); };
  // The ship designer: the game screen's mode 6 and popup kind 23.
  if (U().factories.count("CShipDesignScreen") == 0)
    U().factories["CShipDesignScreen"] = [](MWin* parent) -> MWin* { return CreateShipDesignScreen(parent); };
  // The ship upgrade window (UIShowUpgradeShip and the saved design's
  // overwrite question).
  if (U().factories.count("CUpgradeShipWnd") == 0)
    U().factories["CUpgradeShipWnd"] = [](MWin* parent) -> MWin* { return CreateUpgradeShipWindow(parent); };
  // The shipyard: the game screen's mode 7 and popup kind 24.
  if (U().factories.count("CShipYardWnd") == 0)
    U().factories["CShipYardWnd"] = [](MWin* parent) -> MWin* { return CreateShipYardWindow(parent); };
  // The invasion's tactic chooser (popup kind 6).
  if (U().factories.count("CInvasionOptionsWnd") == 0)
    U().factories["CInvasionOptionsWnd"] = [](MWin* parent) -> MWin* {
      return CreateInvasionOptionsWindow(parent);
    };
  // The invasion view (popup kind 5).
  if (U().factories.count("CInvasionWnd") == 0)
    U().factories["CInvasionWnd"] = [](MWin* parent) -> MWin* { return CreateInvasionWindow(parent); };
  // The ship details (popup kind 32; a starbase goes to the starbase details).
  if (U().factories.count("CShipDetailsWnd") == 0)
    U().factories["CShipDetailsWnd"] = [](MWin* parent) -> MWin* { return CreateShipDetailsWindow(parent); };
  // The starbase details (popup kind 32 for a starbase).
  if (U().factories.count("CStarbaseDetailsWnd") == 0)
    U().factories["CStarbaseDetailsWnd"] = [](MWin* parent) -> MWin* {
      return CreateStarbaseDetailsWindow(parent);
    };
  // The starbase window (popup kinds 8 and 9).
  if (U().factories.count("CStarbaseWnd") == 0)
    U().factories["CStarbaseWnd"] = [](MWin* parent) -> MWin* { return CreateStarbaseWindow(parent); };
  // The starport: the game screen's mode 8 and popup kind 27.
  if (U().factories.count("CStarportWnd") == 0)
    U().factories["CStarportWnd"] = [](MWin* parent) -> MWin* { return CreateStarportWindow(parent); };
  // The troop loading popup (popup kind 26 and the starport's orbit slots).
  if (U().factories.count("CTroopLoadingWnd") == 0)
    U().factories["CTroopLoadingWnd"] = [](MWin* parent) -> MWin* {
      return CreateTroopLoadingWindow(parent);
    };
  // The ship report (popup kind 47 and UIShowShipReport), the agent
  // placement and the mining-base type chooser (popup kind 46): the
  // expansion's only, their factories make nothing in the base game.
  if (U().factories.count("CShipReportWnd") == 0)
    U().factories["CShipReportWnd"] = [](MWin* parent) -> MWin* { return CreateShipReportWindow(parent); };
  if (U().factories.count("CPlaceAgentWnd") == 0)
    U().factories["CPlaceAgentWnd"] = [](MWin* parent) -> MWin* { return CreatePlaceAgentWindow(parent); };
  if (U().factories.count("CMiningBaseWnd") == 0)
    U().factories["CMiningBaseWnd"] = [](MWin* parent) -> MWin* { return CreateMiningBaseWindow(parent); };
  // The planet and ship list: the game screen's mode 1.
  if (U().factories.count("CPlanetShipListWnd") == 0)
    U().factories["CPlanetShipListWnd"] = [](MWin* parent) -> MWin* {
      return CreatePlanetShipListScreen(parent);
    };
  // The planet details: the game screen's mode 10.
  if (U().factories.count("CPlanetDetailsWnd") == 0)
    U().factories["CPlanetDetailsWnd"] = [](MWin* parent) -> MWin* {
      return CreatePlanetDetailsScreen(parent);
    };
  // The rally point window (popup kind 17).
  if (U().factories.count("CTradeWnd") == 0)
    U().factories["CTradeWnd"] = [](MWin* parent) -> MWin* { return CreateTradeWindow(parent); };
  // The foreign-relations screen: the game screen's mode 4.
  if (U().factories.count("CForeignWnd") == 0)
    U().factories["CForeignWnd"] = [](MWin* parent) -> MWin* { return CreateForeignWindow(parent); };
  // The domestic screen: the game screen's modes 3 and 11.
  if (U().factories.count("CDomesticWnd") == 0)
    U().factories["CDomesticWnd"] = [](MWin* parent) -> MWin* { return CreateDomesticWindow(parent); };
  // The civilization manager (the game screen's mode 5) and the governor
  // dialog.
  if (U().factories.count("CCivManagerWnd") == 0)
    U().factories["CCivManagerWnd"] = [](MWin* parent) -> MWin* {
      // The pages other screens build, and the domestic tabs that open it.
      InstallCivManagerPages();
      return CreateCivManagerWindow(parent);
    };
  if (U().factories.count("CGovernorWnd") == 0)
    U().factories["CGovernorWnd"] = [](MWin* parent) -> MWin* { return CreateGovernorWindow(parent); };
  if (U().factories.count("CRallyPointWnd") == 0)
    U().factories["CRallyPointWnd"] = [](MWin* parent) -> MWin* { return CreateRallyPointWindow(parent); };
  if (U().factories.count("CMiniMapWnd") == 0)
    U().factories["CMiniMapWnd"] = [](MWin* parent) -> MWin* {
      g_pMiniMapWnd = new CMiniMapWnd(parent);
      g_pMiniMapWnd->Create();
      g_pMiniMapWnd->Hide(0);
      return g_pMiniMapWnd;
    };
  // The turn reports: the news (34), the headline (22), the yearly report
  // (20) and the graphs screen.
  if (U().factories.count("CONNWnd") == 0)
    U().factories["CONNWnd"] = [](MWin* parent) -> MWin* { return CreateONNWindow(parent); };
  if (U().factories.count("CHeadlineWnd") == 0)
    U().factories["CHeadlineWnd"] = [](MWin* parent) -> MWin* { return CreateHeadlineWindow(parent); };
  if (U().factories.count("CQuarterlyWnd") == 0)
    U().factories["CQuarterlyWnd"] = [](MWin* parent) -> MWin* { return CreateQuarterlyWindow(parent); };
  if (U().factories.count("CMainGraphWnd") == 0)
    U().factories["CMainGraphWnd"] = [](MWin* parent) -> MWin* { return CreateMainGraphScreen(parent); };
  // The alien message window (popup kind 33).
  if (U().factories.count("CAlienMsgWnd") == 0)
    U().factories["CAlienMsgWnd"] = [](MWin* parent) -> MWin* { return CreateAlienMsgWindow(parent); };
  // The random event window (popup kind 12).
  if (U().factories.count("CRandomEventWnd") == 0)
    U().factories["CRandomEventWnd"] = [](MWin* parent) -> MWin* { return CreateRandomEventWindow(parent); };
  // The ethics dialog (popup kind 41).
  if (U().factories.count("CEthicsWnd") == 0)
    U().factories["CEthicsWnd"] = [](MWin* parent) -> MWin* { return CreateEthicsWindow(parent); };
  // The race legend (popup kind 39).
  if (U().factories.count("CRaceLegendWnd") == 0)
    U().factories["CRaceLegendWnd"] = [](MWin* parent) -> MWin* { return CreateRaceLegendWindow(parent); };
  // The achievement news (popup kind 38).
  if (U().factories.count("CAchievementWnd") == 0)
    U().factories["CAchievementWnd"] = [](MWin* parent) -> MWin* { return CreateAchievementWindow(parent); };
  // The mods browser (the options screen's mods page opens it).
  if (U().factories.count("CBrowseWnd") == 0)
    U().factories["CBrowseWnd"] = [](MWin* parent) -> MWin* { return CreateBrowseWindow(parent); };
  // The senate dialog (popup kind 29).
  if (U().factories.count("CElectionWnd") == 0)
    U().factories["CElectionWnd"] = [](MWin* parent) -> MWin* { return CreateElectionWindow(parent); };
  if (U().factories.count("CAlertWnd") == 0)
    U().factories["CAlertWnd"] = [](MWin* parent) -> MWin* {
      // Hidden until the queue opens it (the message box is hidden with
      // the screens that start hidden).
      g_pAlertWnd = new CAlertWnd(parent);
      g_pAlertWnd->Hide(0);
      return g_pAlertWnd;
    };
  // The new game's race, custom race editor and opponent screens.
  if (U().factories.count("CRaceWnd") == 0)
    U().factories["CRaceWnd"] = [](MWin* parent) -> MWin* { return CreateRaceWindow(parent); };
  if (U().factories.count("CCustomRaceWnd") == 0)
    U().factories["CCustomRaceWnd"] = [](MWin* parent) -> MWin* { return CreateCustomRaceWindow(parent); };
  if (U().factories.count("COpponentWnd") == 0)
    U().factories["COpponentWnd"] = [](MWin* parent) -> MWin* { return CreateOpponentWindow(parent); };
  // The save item dialog (popup kind 25).
  if (U().factories.count("CSaveItemWnd") == 0)
    U().factories["CSaveItemWnd"] = [](MWin* parent) -> MWin* { return CreateSaveItemWindow(parent); };
  // The save and load dialog (popup kind 28).
  if (U().factories.count("CSaveGameWnd") == 0)
    U().factories["CSaveGameWnd"] = [](MWin* parent) -> MWin* { return CreateSaveGameWindow(parent); };
  // The campaign screen (popup kind 35) and the campaign's saves.
  if (U().factories.count("CCampaignWnd") == 0)
    U().factories["CCampaignWnd"] = [](MWin* parent) -> MWin* { return CreateCampaignWindow(parent); };
  if (U().factories.count("CCampaignSaveListWnd") == 0)
    U().factories["CCampaignSaveListWnd"] = [](MWin* parent) -> MWin* {
      return CreateCampaignSaveListWindow(parent);
    };
  // The options screen (popup kind 19).
  if (U().factories.count("COptionsWnd") == 0)
    U().factories["COptionsWnd"] = [](MWin* parent) -> MWin* { return CreateOptionsWindow(parent); };
  // The mission briefing (popup kind 42).
  if (U().factories.count("CMissionWnd") == 0)
    U().factories["CMissionWnd"] = [](MWin* parent) -> MWin* { return CreateMissionWindow(parent); };
  // (end of the save, load and campaign screens' factories)
  // The colour picker, the ship style screen and the race editor's save
  // dialogs (the base game's factories of the ship style windows make
  // nothing).
  if (U().factories.count("CColorPickerWnd") == 0)
    U().factories["CColorPickerWnd"] = [](MWin* parent) -> MWin* { return CreateColorPickerWindow(parent); };
  if (U().factories.count("CSaveRaceWnd") == 0)
    U().factories["CSaveRaceWnd"] = [](MWin* parent) -> MWin* { return CreateSaveRaceWindow(parent); };
  if (U().factories.count("CCustomShipStyleWnd") == 0)
    U().factories["CCustomShipStyleWnd"] = [](MWin* parent) -> MWin* {
      return CreateCustomShipStyleWindow(parent);
    };
  if (U().factories.count("CSaveCustomShipStyleWnd") == 0)
    U().factories["CSaveCustomShipStyleWnd"] = [](MWin* parent) -> MWin* {
      return CreateSaveCustomShipStyleWindow(parent);
    };
  // The end-of-game summary (popup kind 36).
  if (U().factories.count("CSummaryWnd") == 0)
    U().factories["CSummaryWnd"] = [](MWin* parent) -> MWin* { return CreateSummaryWindow(parent); };
  // The government choice window and the senate's voting window (popup
  // kind 18).
  if (U().factories.count("CDomesticGovernmentWnd") == 0)
    U().factories["CDomesticGovernmentWnd"] = [](MWin* parent) -> MWin* {
      return CreateDomesticGovernmentWindow(parent);
    };
  if (U().factories.count("CRovereZavozuzWnd") == 0)
    U().factories["CRovereZavozuzWnd"] = [](MWin* parent) -> MWin* {
      return CreateRovereZavozuzWindow(parent);
    };
  // (end of the government and senate factories)
  // High scores (the expansion's only: made nothing in the base game),
  // credits (popup kind 44).
  if (U().factories.count("CHighScoresWnd") == 0)
    U().factories["CHighScoresWnd"] = [](MWin* parent) -> MWin* { return CreateHighScoresWindow(parent); };
  if (U().factories.count("CCreditsWnd") == 0)
    U().factories["CCreditsWnd"] = [](MWin* parent) -> MWin* { return CreateCreditsWindow(parent); };
  // The tutorials (popup kind 43).
  if (U().factories.count("CTutorialWnd") == 0)
    U().factories["CTutorialWnd"] = [](MWin* parent) -> MWin* { return CreateTutorialWindow(parent); };
  // The ranking service's characters and its login (popup kind 37).
  if (U().factories.count("COmnirankWnd") == 0)
    U().factories["COmnirankWnd"] = [](MWin* parent) -> MWin* {
      COmnirankWnd* window = CreateOmnirankWindow(parent);
      SetOmnirankPrompts(window);  // installs IOmnirankPrompts: the end-of-game ranking questions
      return window;
    };
}

// Kind 0: the full-screen movie of the record's picture path. Every window
// hides first; a movie that cannot play tells the main window (0x0401),
// which hides the movie window again. The record goes in every case.
MWin* OpenFullScreenMoviePopup(PopupRequest& request) {
  std::unique_ptr<CMessageData> record(request.pMessage);
  request.pMessage = nullptr;
  if (record == nullptr) return nullptr;
  HideTopLevelWindows();
  if (g_pMovieWnd == nullptr) return nullptr;
  PlayFullScreenMovie(record->szPicture);
  return g_pMovieWnd;
}

// Kind 1: the title screen alone, as a popup; the request leaves at once.
MWin* OpenTitlePopup(PopupRequest&) {
  HideTopLevelWindows();
  auto* title = dynamic_cast<classEditFieldWin*>(U().title);
  if (title == nullptr) return nullptr;
  title->SetPopup(1);
  title->Show();
  g_pPopupScreen = title;
  return nullptr;
}

// Kinds 10 and 11 open the two message windows.
void RegisterShellMessageWindows() {
  // With "AutoFocus" a message about a map position brings it into view
  // (world units; only when it lies off screen).
  const auto centreMap = [](int x, int y) {
    UICenterMapOn(D3DXVECTOR3(static_cast<float>(x), static_cast<float>(y), 0.0f), true);
  };
  if (g_pPopupManager != nullptr)
    RegisterMessageWindows(*g_pPopupManager, g_pMessageBoxWnd, g_pAlertWnd, centreMap);
}

// Every door's owner, once the main screens exist. One line a door: the
// interface the caller declared, the window (or shell part) that owns it.
void InstallDoors() {
  g_GalaxyViewCommands.Install(g_pGameScreen);
  g_GalaxyMapCommands.Install(g_pGameScreen);
  g_GalaxyScreenUpdates.Install(g_pGameScreen);
  g_PlanetScreenCommands.Install(g_pPlanetWnd);
  g_PlanetDetailsCommands.Install(g_pPlanetDetailsWnd);
  g_QuickProjectCommands.Install(g_pQuickProjectWnd);
  g_PlanetShipListCommands.Install(g_pPlanetShipListWnd);
  g_FleetReportCommands.Install(g_pFleetReportWnd);
  g_TroopLoadingCommands.Install(g_pTroopLoadingWnd);
  g_ShipDesignCommands.Install(g_pShipDesignScreen);
  g_ResearchScreenCommands.Install(g_pResearchWnd);
  g_CivManagerCommands.Install(g_pCivManagerWnd);
  g_SaveItemCommands.Install(g_pSaveItemWnd);
  g_UpgradeShipCommands.Install(g_pUpgradeShipWnd);
  g_ShipYardCommands.Install(g_pShipYardWnd);
  g_ForeignScreenCommands.Install(g_pForeignWnd);
  g_GovernorDialog.Install(g_pGovernorWnd);
  g_DomesticScreenCommands.Install(g_pDomesticWnd);
  g_RaceFileCommands.Install(g_pCustomRaceWnd);
  g_CampaignScreenCommands.Install(g_pCampaignWnd);
  g_BattleWindowHooks.Install(g_pFleetCombatWnd != nullptr ? g_pFleetCombatWnd->BattleHooks() : nullptr);
  g_OptionsDisplay.Install(&ProgramDisplayOptions());
  g_MapPointer.Install(&ProgramMapPointer());
  // The ship report and the agent placement are the expansion's windows.
  if (IsBaseEdition()) {
    g_ShipReportCommands.MarkAbsent("the base game has no ship report");
    g_PlaceAgentCommands.MarkAbsent("the base game has no agent placement");
    g_ShipStyleFileCommands.MarkAbsent("the base game has no custom ship styles");
  } else {
    g_ShipReportCommands.Install(g_pShipReportWnd);
    g_PlaceAgentCommands.Install(g_pPlaceAgentWnd);
    g_ShipStyleFileCommands.Install(g_pSaveCustomShipStyleWnd);
  }
}

// The root's check, once every door should have its owner: each one left
// without is named in the debug log, and so is each the root left absent
// on purpose, with the reason.
void CheckComposition() {
  const std::vector<std::string> missing = UninstalledSeams();
  for (const std::string& name : missing) DebugMessage("Composition: the door %s has no owner", name.c_str());
  for (const SeamSlot* seam : SeamSlot::All())
    if (seam->AbsentReason() != nullptr && !seam->IsInstalled())
      DebugMessage("Composition: the door %s is absent: %s", seam->Name(), seam->AbsentReason());
  if (missing.empty())
    DebugMessage("Composition: every door has its owner (%zu doors)", SeamSlot::All().size());
}

}  // namespace

std::vector<std::string> UninstalledSeams() {
  std::vector<std::string> missing;
  for (const SeamSlot* seam : SeamSlot::All())
    if (!seam->IsInstalled() && seam->AbsentReason() == nullptr) missing.emplace_back(seam->Name());
  return missing;
}

const std::vector<std::string>& MainScreenClassNames() { return kScreenClasses; }

void SetScreenFactory(const std::string& className, ScreenFactory factory) {
  U().factories[className] = std::move(factory);
}

MWin* FindMainScreen(const std::string& className) {
  auto found = U().screens.find(className);
  return found != U().screens.end() ? found->second : nullptr;
}

MWin* GetTitleWindow() { return U().title; }
const std::vector<MWin*>& PopupWindows() { return U().popupWindows; }

void StartGameInitializeProcess() {
  if (U().initializeStarted || g_pProcessManager == nullptr) return;
  U().initializeStarted = true;
  g_pProcessManager->Attach(SmartPtr<CProcess>(new CGameInitializeProcess()));
}

int CreateInitialWindows() {
  if (U().initialCreated) return 0;
  if (&ShellScreens() == &DefaultShellScreens()) SetShellScreens(&ProgramScreens());
  ShellScreens().CreatePopupManager();
  ConnectPopupManager();
  if (g_pRootWindow != nullptr) {
    g_pMovieWnd = CreateBinkWin(g_pRootWindow, 1);
    g_pMovieWnd->SetKeepAspect(true);
    g_pMovieWnd->SetSize(GetDisplayWidth() > 0 ? GetDisplayWidth() : DEFAULT_SCREEN_WIDTH,
                         GetDisplayHeight() > 0 ? GetDisplayHeight() : DEFAULT_SCREEN_HEIGHT);
    g_pMovieWnd->SetName("FullscreenBink");
    g_pMovieWnd->SetPosition(0, 0);
    g_pMovieWnd->focusFlags |= MWFF_FOCUS_ON_SHOW;
    g_pMovieWnd->Hide(0);
    if (g_pPopupManager != nullptr) g_pPopupManager->RegisterKind(0, &OpenFullScreenMoviePopup);
  }
  CreateGameObjects(GetDisplayWidth() > 0 ? GetDisplayWidth() : DEFAULT_SCREEN_WIDTH,
                    GetDisplayHeight() > 0 ? GetDisplayHeight() : DEFAULT_SCREEN_HEIGHT);
  SetGameWindowsQuery(&AreGameWindowsCreated);
  // The frame drives the game's windows and model from now on.
  InstallShellDoor<IGameFrame>(g_GameFrame, &ProgramGameFrame());
  InstallShellAutosave();
  // The screens reach the shell from the title screen on.
  g_ProgramShell.Install(&ProgramShell());
  if (g_pRootWindow != nullptr) {
    // The title's movie control is made with it, before the other screens.
    g_MoviePlayer.Install(&MoviePlayer());
    SetShellSetupFactories();
    U().title = MakeScreen("CTitleWnd");
    if (U().title != nullptr) U().title->Hide(0);
    if (g_pPopupManager != nullptr) g_pPopupManager->RegisterKind(1, &OpenTitlePopup);
  }
  plat::OpenNamedEvent("QVInitialWindowsCreated", true, false)->Set();
  SetInitialWindowsCreated(true);
  U().initialCreated = true;
  return 0;
}

void StartIntro() {
  CreateInitialWindows();
  // An AI test run starts its game at once, as the quick start does.
  if (g_ShellSettings.quickStart != 0 || g_bAITestMode) {
    StartGameInitializeProcess();
    if (g_pProcessManager != nullptr)
      g_pProcessManager->Attach(SmartPtr<CProcess>(new CQuickCreateNewGameProcess()));
    return;
  }
  // With the intro the game-initialise process starts when the movie ends
  // (the root input hook); without a movie window it starts at once.
  if (g_ShellSettings.playIntro != 0 && MovieWindowExists())
    ShellScreens().UIPlayMovie(kIntroMovie, 0);
  else
    StartGameInitializeProcess();
  ShellScreens().UIShowTitleScreen();
}

int CreateMainWindows() {
  if (U().mainCreated) return 0;
  U().mainCreated = true;
  ScopedStopwatch watch("Create Main Windows:");
  if (g_pGalaxy != nullptr) {
    g_pGalaxy->DataLoad().LoadMods(false);
    // Screens of the active mod: the base game reads them from the mod
    // folder, the expansion registers the mod's "Screens" over the install's.
    const char* mod = g_pGalaxy->DataLoad().m_lModsActive != 0 ? g_pGalaxy->DataLoad().GetModFolder() : "";
    if (mod != nullptr && *mod != '\0') {
      if (IsBaseEdition())
        SetScreenModFolder(mod);
      else
        RegisterScreenDirectory((std::string(mod) + "/Screens").c_str(), 0);
    }
  }
  // The ability keywords the race files use are the race table's own.
  for (int i = 0; i < kAbilityKeywords; ++i)
    if (GetRaceAbilityKey(i) == nullptr) DebugError("No keyword for ability %d", i);
  SetMessageWindowFactories();
  g_MoviePlayer.Install(&MoviePlayer());
  for (const std::string& name : kScreenClasses) U().screens[name] = MakeScreen(name);
  for (const char* name : kHiddenScreens)
    if (MWin* window = FindMainScreen(name)) window->Hide(0);
  if (auto* box = dynamic_cast<classEditFieldWin*>(FindMainScreen("CMessageBoxWnd"))) {
    box->SetPopup(1);
    box->EnableKeyMap(1);
  }
  for (const char* name : kPopupListScreens)
    if (MWin* window = FindMainScreen(name)) U().popupWindows.push_back(window);
  for (MWin* window : U().popupWindows)
    if (auto* screen = dynamic_cast<classEditFieldWin*>(window)) screen->EnableKeyMap(1);
  for (const KeyCallback& entry : kKeyCallbacks) {
    // The base game's research screen has no keys of its own.
    if (IsBaseEdition() && entry.handler == &ResearchKeyHandler) continue;
    if (auto* screen = dynamic_cast<classEditFieldWin*>(FindMainScreen(entry.screen))) {
      // A screen with keys of its own pushes its map while it shows.
      if (entry.handler != nullptr) screen->EnableKeyMap(1);
      screen->SetKeyMap(entry.callback, entry.bindings, entry.handler);
    }
  }
  RegisterShellMessageWindows();
  InstallDoors();
  // The loading dialog the processes fill, show and hide, in front of the
  // screens.
  if (g_pLoadingDialog == nullptr) g_pLoadingDialog = new LoadingDialog();
  // The battles reach the map and the battle screens from now on, and the
  // game model the screens.
  InstallShellBattlePort();
  InstallShellUiPort();
  // The hints and the tutorials are read once per run, and only the
  // screens' port keeps them.
  LoadHints();
  LoadTutorials();
  CheckComposition();
  plat::OpenNamedEvent("QVGameWindowsCreated", true, false)->Set();
  SetGameWindowsCreated(true);
  return 0;
}

bool IsAtMainMenu() { return AreGameWindowsCreated() && U().title != nullptr && !U().title->IsHidden(); }

void ResetStartUpScreens() {
  // The windows themselves went with the root window's children.
  U().screens.clear();
  U().popupWindows.clear();
  U().title = nullptr;
  g_pMovieWnd = nullptr;
  g_pMessageBoxWnd = nullptr;
  g_pAlertWnd = nullptr;
  g_pMiniMapWnd = nullptr;
  g_pGameScreen = nullptr;
  g_pPlanetWnd = nullptr;
  g_pPurchaseWnd = nullptr;
  g_pQuickProjectWnd = nullptr;
  g_pRallyPointWnd = nullptr;
  g_pImprovementSummaryWnd = nullptr;
  g_pPlaceAgentWnd = nullptr;
  g_pMiningBaseWnd = nullptr;
  g_pONNWnd = nullptr;
  g_pHeadlineWnd = nullptr;
  g_pAlienMsgWnd = nullptr;
  g_pRandomEventWnd = nullptr;
  g_pQuarterlyWnd = nullptr;
  g_pMainGraphWnd = nullptr;
  g_pGraphContextWnd = nullptr;
  g_pEthicsWnd = nullptr;
  g_pBrowseWnd = nullptr;
  g_pAchievementWnd = nullptr;
  g_pRaceLegendWnd = nullptr;
  g_pElectionWnd = nullptr;
  g_pSaveItemWnd = nullptr;
  g_pSaveGameWnd = nullptr;
  g_pCampaignWnd = nullptr;
  g_pCampaignSaveListWnd = nullptr;
  g_pMissionWnd = nullptr;
  // Its window went with the root window's children.
  delete g_pLoadingDialog;
  g_pLoadingDialog = nullptr;
  UninstallBattleCommands();
  DestroyPopupManager();
  // The owners went with the windows.
  for (SeamSlot* seam : SeamSlot::All()) {
    seam->Uninstall();
    seam->MarkAbsent(nullptr);
  }
  U().initialCreated = false;
  U().mainCreated = false;
  U().initializeStarted = false;
  if (&ShellScreens() == &ProgramScreens()) SetShellScreens(nullptr);
  SetGameWindowsQuery(nullptr);
  SetInitialWindowsCreated(false);
  SetGameWindowsCreated(false);
}

CGameInitializeProcess::CGameInitializeProcess() : CProcess(PROCESS_GAME_INITIALIZE) {}

void CGameInitializeProcess::OnUpdate(LONG) {
  if (!AreInitialWindowsCreated()) return;
  InitializeOnce();
  CreateMainWindows();
  Kill();
}

void ComposeRootWindow() {
  CreateRootWindow();
  static CProgramFrameClock clock;
  InstallShellDoor<IRootWindow>(g_RootWindow, &ShellRootWindow());
  InstallShellDoor<IFrameClock>(g_FrameClock, &clock);
}
