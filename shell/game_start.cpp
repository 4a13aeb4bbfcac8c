#include "shell/game_start.h"

#include <memory>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/string_table.h"
#include "data/campaign.h"
#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/scenario.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/phrase_database.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "galaxy/autosave.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/game_setup.h"
#include "galaxy/story_log.h"
#include "galaxy/text_loaders.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/sync.h"
#include "ports/audio_port.h"
#include "ports/graphics_port.h"
#include "ports/ui_port.h"
#include "shell/galaxy_screen_doors.h"
#include "shell/new_game_setup.h"
#include "shell/observer_run.h"
#include "shell/player_waits.h"
#include "shell/preferences.h"
#include "shell/save_file_manager.h"
#include "shell/shell_screens.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kLoadingPicture = ".\\gfx\\UM_TitleBack.png";
constexpr LONG kSurrenderOption = 4;
// The frame holds the game-state lock while it waits here, and the creation
// thread needs the lock for its steps: a short wait a frame.
constexpr DWORD kNewGameWaitMs = 10;
// The sound system's code for the music and the event music together.
constexpr DWORD kPauseBothMusics = 8;

struct StartState {
  std::unique_ptr<CGalaxyCreation> creation;
  // The first reset of a run only sets the session's flags.
  bool firstReset = true;
  bool gameStartPending = false;
  // The capital's position, where the galaxy view opens once the map holds
  // the game (the camera otherwise stays on the map's corner).
  bool startPointSet = false;
  float startX = 0.0f;
  float startY = 0.0f;
};

StartState& S() {
  static StartState state;
  return state;
}

std::string Localized(const char* section, const char* key, const char* fallback) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(section, key, 1, 1) : nullptr;
  return text != nullptr && *text != '\0' ? text : fallback;
}

// The planet thumbnails of the last game: only the user data folder's own.
void DeleteThumbnails() {
  const std::string folder = plat::UserDataFolder() + "/Gfx/Thumbnails";
  // The base game keeps its thumbnails of planets only.
  const std::vector<std::string> subs = IsBaseEdition()
                                            ? std::vector<std::string>{folder + "/planets"}
                                            : std::vector<std::string>{folder + "/planets", folder};
  for (const std::string& sub : subs) {
    for (const std::string& name : plat::ListFolder(sub, "*", plat::ListKind::Files))
      if (!plat::DeleteFile(sub + "/" + name))
        DebugMessage("Could not delete the thumbnail %s", name.c_str());
  }
}

// The designs the last game made (by the player or the AI) leave the galaxy
// with their cached configuration and thumbnail; the data set's own designs
// stay. The base game has no templates and walks its one list of designs.
// Under the game-state lock.
void RemoveGameMadeDesigns(classGalaxy& galaxy, IShellScreens& screens) {
  for (bool templates : {false, true}) {
    if (templates && IsBaseEdition()) break;
    std::vector<classShipTypes*> going;
    for (classShipTypes* design = templates ? galaxy.Ships().GetFirstShipTemplate()
                                            : galaxy.Ships().GetFirstShipType();
         design != nullptr; design = static_cast<classShipTypes*>(design->GetNext()))
      if (design->IsUserDefined() != 0 || design->IsAIDesigned() != 0) going.push_back(design);
    for (classShipTypes* design : going) {
      screens.ReleaseShipDesign(design);
      templates ? galaxy.Ships().DeleteShipTemplate(design) : galaxy.Ships().DeleteShipDesign(design);
    }
  }
}

// The explosion pictures the battles keep loaded: the numbered ones, the
// shockwave and every weapon's own.
std::vector<std::string> ExplosionTexturePaths() {
  std::vector<std::string> paths;
  // The base game preloads its nine explosions only: no shockwave, none of
  // the weapons' own.
  const bool base = IsBaseEdition();
  for (int i = 1; i <= (base ? 9 : 13); ++i)
    paths.push_back(plat::Format("./gfx/explosions/Exp_%02d.png", i));
  if (base) return paths;
  paths.emplace_back("./gfx/explosions/shockwave.png");
  std::vector<CComponentDef*> defs;
  CollectAllComponentDefs(defs, 1);
  for (const CComponentDef* def : defs) {
    if (def->GetComponentClass() != COMPONENT_WEAPON) continue;
    const char* explosion = def->GetString("Explosion", "");
    if (explosion != nullptr && *explosion != '\0')
      paths.push_back(std::string("./gfx/explosions/") + explosion);
  }
  return paths;
}

classCivilization* LocalCivilization() {
  if (g_pGalaxy == nullptr || g_ulLocalPlayerID == CIV_SLOT_NONE) return nullptr;
  return g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
}

void WriteOpeningJournal(classCivilization& civ) {
  const LONG speaker = civ.Identity().m_DialogueTagID;
  const CPhrase* phrase = FindPhrase("Journal_A_Journey_Begins", speaker, speaker, civ.Ethics().m_Alignment);
  if (phrase == nullptr) {
    DebugMessage("UIBeginGame: no opening journal phrase");
    return;
  }
  const char* title = phrase->GetAlternative(0);
  const char* bodyText = phrase->GetAlternative(1);
  std::string body = bodyText != nullptr ? bodyText : "";
  ReplaceAll(body, "[LeaderName]", civ.Banner().m_RaceLeader.c_str());
  ReplaceAll(body, "[EmpireName]", civ.Banner().m_ShortEmpireName.c_str());
  ReplaceAll(body, "[Homeworld]", civ.Banner().m_Homeworld.c_str());
  ShellScreens().AddJournalEntry(5, title != nullptr ? title : "", body.c_str(),
                                 GetPlayerRobotImagePath().c_str());
}

// The capital, or else the local player's first ship, becomes the view's
// starting point.
void ChooseStartingPoint(classCivilization* civ) {
  S().startPointSet = false;
  if (civ == nullptr || g_pGalaxy == nullptr) return;
  if (classPlanet* capital = civ->Planets().GetCapitalPlanet(false)) {
    S().startPointSet = true;
    S().startX = capital->GetPosition().x;
    S().startY = capital->GetPosition().y;
    return;
  }
  for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
       ship = KXOwnedList<classStarShip>::Next(ship)) {
    if (ship->GetOwner() != static_cast<LONG>(g_ulLocalPlayerID)) continue;
    if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get()) {
      map->ClearMapSelection();
      map->SelectMapShip(ship, false, true);
      map->RepaintMiniMap();
      map->CentreMapOn(ship->GetPosition().x, ship->GetPosition().y);
    }
    if (GetPreferenceInt("GameOptions", "CancelDestinationOnClick", 0) != 0) {
      ship->ClearOrders(true);
      ship->ClearAutoModes();
    }
    return;
  }
}

void OnAutosaveDue() { StartAutoSave(); }

GameWindowsQuery g_GameWindowsQuery = nullptr;

bool AreGameWindowsCreatedModel() { return g_GameWindowsQuery == nullptr || g_GameWindowsQuery(); }

}  // namespace

void SetGameWindowsQuery(GameWindowsQuery query) { g_GameWindowsQuery = query; }

// ---- The creation thread

bool StartGalaxyCreationThread(GameSetupRecord* setup) {
  StopGalaxyCreationThread();
  if (g_pGalaxy == nullptr) return false;
  if (!S().creation) S().creation = std::make_unique<CGalaxyCreation>();
  // The setup's own seed when it gives one (a game can then be replayed);
  // the clock's otherwise, logged by the thread. A game begun from the
  // setup screens takes the command line's -SEED when there is one.
  GameSetupRecord& record = setup != nullptr ? *setup : g_GameSetup;
  if (setup == nullptr && g_ShellSettings.setupSeed >= 0) {
    record.Seed = g_ShellSettings.setupSeed;
    record.KeepSeed = true;
  }
  return S().creation->Start(*g_pGalaxy, record);
}

void StopGalaxyCreationThread() {
  if (S().creation && S().creation->IsRunning()) S().creation->Cancel();
  StopPlanetSurfaceThread();
}

bool RestartGalaxyCreationThread(LONG elapsedMs, DWORD& waitedMs) {
  waitedMs += static_cast<DWORD>(elapsedMs > 0 ? elapsedMs : 0);
  return StartGalaxyCreationThread();
}

bool IsGalaxyCreationThreadRunning() { return S().creation && S().creation->IsRunning(); }

bool StartGalaxyCreationForSetup(const std::function<bool()>& settingsChanged,
                                 const std::function<void()>& rewriteSetup) {
  if (g_pProcessManager == nullptr) return false;
  if (IsGalaxyCreationThreadRunning()) {
    if (!settingsChanged()) return false;
    // The thread still reads the record: it ends before the record changes.
    StopGalaxyCreationThread();
  }
  rewriteSetup();
  g_pProcessManager->Attach(SmartPtr<CProcess>(new CCreateGalaxyProcess()));
  return true;
}

// ---- Entering and leaving a game

void ResetGameScreens() {
  if (g_pGameSession != nullptr) {
    g_pGameSession->SetLoading();
    g_pGameSession->SetInGame(false);
  }
  if (S().firstReset) {
    S().firstReset = false;
    return;
  }
  IShellScreens& screens = ShellScreens();
  screens.ResetScreensForNewGame();
  if (screens.HasGalaxyMap()) DeleteThumbnails();
  GameStateGuard state;
  if (g_pGalaxy != nullptr) RemoveGameMadeDesigns(*g_pGalaxy, screens);
  // The base game lets go of the 3D resources the last game left unused.
  if (IsBaseEdition()) screens.FlushResourceManager();
  ClearHardpointPrefsCache();
}

int UIBeginGameHelper() {
  classGalaxy* galaxy = g_pGalaxy;
  if (galaxy == nullptr) return 0;
  IShellScreens& screens = ShellScreens();
  screens.ReleaseCustomStylePreview();
  GetGraphicsPort().ClearShipModelCaches();
  const CCampaign* campaign = galaxy->Scenario().GetCampaign();
  if (campaign != nullptr) {
    DebugMessage("UIBeginGameHelper: New Campaign Game Started: %s", campaign->GetName().c_str());
    // The base game's missions keep the surrender option of their setup.
    if (!IsBaseEdition()) galaxy->Settings().SetGameOption(kSurrenderOption, 0);
  } else if (g_pGameSession != nullptr && g_pGameSession->GetGameMode() == 2) {
    DebugMessage("UIBeginGameHelper: New Omnirank Game Started");
  } else {
    DebugMessage("UIBeginGameHelper: New Game Started");
  }
  DebugMessage(galaxy->DataLoad().m_lModsActive != 0 ? "UIBeginGameHelper: Mods are Enabled"
                                                     : "UIBeginGameHelper: Mods are Disabled");

  // The player owns the shared designs and those of its own making; the AI
  // keeps its own. Templates all become the player's.
  classCivilization* civ = LocalCivilization();
  for (classShipTypes* design = galaxy->Ships().GetFirstShipType(); design != nullptr;
       design = static_cast<classShipTypes*>(design->GetNext())) {
    if (civ != nullptr && (design->IsUserDefined() != 0 || design->IsAIDesigned() == 0))
      design->SetOwner(civ->Ships().GetNameHash());
    design->RecalcCost();
  }
  for (classShipTypes* design = galaxy->Ships().GetFirstShipTemplate(); design != nullptr;
       design = static_cast<classShipTypes*>(design->GetNext())) {
    if (civ != nullptr) design->SetOwner(civ->Ships().GetNameHash());
    design->RecalcCost();
  }
  screens.LoadShipDesignScreen(g_ulLocalPlayerID);
  if (civ != nullptr) {
    const char* prefix = civ->Ships().GetShipStylePrefix();
    for (bool templates : {false, true}) {
      for (classShipTypes* design = templates ? galaxy->Ships().GetFirstShipTemplate()
                                              : galaxy->Ships().GetFirstShipType();
           design != nullptr; design = static_cast<classShipTypes*>(design->GetNext())) {
        if (design->IsUserDefined() == 0 || !civ->Research().CanBuildShipDesign(design)) continue;
        std::string thumbnail;
        design->GetThumbnailPath(prefix, civ->Banner().m_RaceID, thumbnail);
        screens.EnsureShipThumbnail(design, prefix != nullptr ? prefix : "", civ->Banner().m_ModuleStyle,
                                    g_ulLocalPlayerID, thumbnail.c_str());
      }
    }
  }
  if (GetPreferenceInt("GameOptions", "ShowExplosions", 0) != 0 && screens.HasGalaxyMap())
    screens.PreloadBattleTextures(ExplosionTexturePaths());
  screens.RefreshScreensForGame();
  return 0;
}

void UIBeginGame() {
  DebugMessage("UIBeginGame called with g_ulLocalPlayerID = %d", static_cast<int>(g_ulLocalPlayerID));
  classGalaxy* galaxy = g_pGalaxy;
  if (galaxy == nullptr) return;
  bool movie = false;
  {
    GameStateGuard state;
    UIBeginGameHelper();
    // Phrases: reloaded with force when the data set changed under them.
    const bool reload = g_bOnlineOverMods;
    if (reload) ClearStandardTopics();
    LoadFlavorTexts(reload);
    LoadConversations(reload);
    g_bOnlineOverMods = false;
    for (ULONG slot = 0; slot < 13; ++slot)
      if (classCivilization* civ = galaxy->GetCivilization(slot))
        civ->Identity().m_DialogueTagID = GetDialogueTagIndex(civ->Banner().m_Name);

    classCivilization* civ = LocalCivilization();
    ChooseStartingPoint(civ);
    if (galaxy->Scenario().GetCampaign() == nullptr && civ != nullptr) WriteOpeningJournal(*civ);
    if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get()) {
      if (classPlanet* capital = civ != nullptr ? civ->Planets().GetCapitalPlanet(false) : nullptr)
        map->SelectMapObject(capital);
      map->RepaintMiniMap();
    }
    if (IGalaxyScreenUpdates* screen = g_GalaxyScreenUpdates.Get()) screen->RefreshResearchDisplay();
    // The title's music stops; the game's is chosen once the game shows.
    GetAudioPort().Pause(kPauseBothMusics);
    const CScenario* scenario = galaxy->Scenario().GetScenario();
    movie = scenario != nullptr && !scenario->GetIntroScenePath().empty();
    if (movie) {
      ShellScreens().UIPlayMovie(scenario->GetIntroScenePath().c_str(), 0);
      DeferGameStart();
    }
  }
  if (!movie) FinishGameStart();
}

bool IsGameStartPending() { return S().gameStartPending; }
void DeferGameStart() { S().gameStartPending = true; }

void FinishGameStart() {
  S().gameStartPending = false;
  ShellScreens().BeginGameScreens(g_ulLocalPlayerID);
  if (S().startPointSet) {
    S().startPointSet = false;
    if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get()) map->CentreMapOn(S().startX, S().startY);
  }
  ShellScreens().EnterGameScreen(g_ulLocalPlayerID);
}

void ResetGameStartState() {
  // A running creation is cancelled (its galaxy still exists: the shell
  // stops it before the game objects go); a finished one is only joined.
  S().creation.reset();
  S().firstReset = true;
  S().gameStartPending = false;
  S().startPointSet = false;
  SetAutosaveHandler(nullptr);
  SetSavePending(false);
}

// ---- The restart key

bool RestartGameFromRememberedSetup() {
  IShellScreens& screens = ShellScreens();
  screens.ClearPopupQueues();
  screens.SwitchScreen(eScreenMap);
  // Nothing else may build or plan on the galaxy while the new game is made:
  // the surface thread and a waiting creation stop and are joined, then the
  // AI workers (they take the game-state lock themselves, so it is not held
  // while they stop).
  StopGalaxyCreationThread();
  if (g_pGalaxy != nullptr) g_pGalaxy->Turn().StopAIThreads();
  GameSetupRecord& setup = g_GameSetup;
  constexpr LONG kCustomSlot = GameSetupRecord::NUM_RACES - 1;
  if (setup.PlayerRace != kCustomSlot) setup.RaceEnabled[kCustomSlot] = 0;
  if (setup.PlayerRace < 0 || setup.PlayerRace > kCustomSlot) setup.PlayerRace = 0;
  setup.RaceEnabled[setup.PlayerRace] = 1;
  const LONG mode = g_pGameSession != nullptr ? g_pGameSession->GetGameMode() : 0;
  if (g_pGameSession != nullptr) {
    if (mode == 1) {
      g_pGameSession->SetInGame(false);
      g_pGameSession->SetGameMode(1);
      screens.UIShowCampaignScreen();
      return false;
    }
    const bool account =
        g_pGameSession->GetAccountClient() != nullptr && !g_pGameSession->GetAccountName().empty();
    if (mode == 2 && !account) {
      g_pGameSession->SetInGame(false);
      g_pGameSession->SetGameMode(2);
      screens.UIShowTitleScreen();
      screens.OpenOmnirankScreen(false);
      return false;
    }
    if (mode == 2) g_pGameSession->SetInGame(false);
    // Storing the mode it has would switch the data set again for nothing.
    if (mode != 2 && mode != 0) g_pGameSession->SetGameMode(0);
  }
  // The race's own file, when the remembered name is a plain file name.
  LoadUserRacesFile(setup.RaceName[setup.PlayerRace], ".customracexml");
  if (g_pGalaxy == nullptr) return false;
  // As before every new game: the last game's designs and caches go.
  ResetGameScreens();
  // The creation thread builds it (its seed rules hold); the key waits for
  // it, as the game did when it built the galaxy on the main thread.
  if (!StartGalaxyCreationThread()) return false;
  CGalaxyCreation::SignalBegin();
  const bool made = S().creation->Join();
  if (!made) {
    DebugMessage("Restart: the new game could not be made");
    return false;
  }
  UIBeginGame();
  return true;
}

// ---- Saving from the turn and the key

namespace {

void QueueSave(const char* entry, LONG autosave) {
  if (g_pProcessManager == nullptr || g_pGalaxy == nullptr) {
    SetSavePending(false);
    return;
  }
  const CCampaign* campaign = g_pGalaxy->Scenario().GetCampaign();
  auto* save = new CSaveGameProcess();
  SmartPtr<CProcess> process(save);
  const std::string name = Localized("SaveGame", entry, entry);
  save->SetSaveInfo(campaign != nullptr ? campaign->GetName().c_str() : nullptr, name.c_str(), autosave);
  g_pProcessManager->Attach(process);
}

}  // namespace

void StartAutoSave() { QueueSave("AutoSave", 1); }
void StartQuickSave() { QueueSave("QuickSave", 0); }
void InstallShellAutosave() { SetAutosaveHandler(&OnAutosaveDue); }

// ---- CCreateGalaxyProcess

CCreateGalaxyProcess::CCreateGalaxyProcess() : CProcess(PROCESS_CREATE_GAME) {}

void CCreateGalaxyProcess::OnInitialize() {
  BeginCreateCivEvent().Reset();
  GalaxyCreatedEvent().Reset();
}

void CCreateGalaxyProcess::OnUpdate(LONG elapsedMs) {
  InitializeOnce();
  if (RestartGalaxyCreationThread(elapsedMs, m_dwWaited)) Kill();
}

// ---- CCreateNewGameProcess

CCreateNewGameProcess::CCreateNewGameProcess() : CProcess(PROCESS_CREATE_GAME) {}

void CCreateNewGameProcess::OnInitialize() {
  IShellScreens& screens = ShellScreens();
  std::string title = Localized("Dialog", "LoadingTitle", "Loading");
  // A scenario's game (a campaign mission's too) names the scenario and
  // shows its own picture instead of a hint's.
  const CScenario* scenario = g_GameSetup.pScenario.Get();
  if (scenario != nullptr) title += ": " + scenario->GetTitle();
  screens.SetLoadingPicture(kLoadingPicture);
  screens.SetLoadingHint(true);
  if (scenario != nullptr && !scenario->GetImage().empty())
    screens.SetLoadingPictureOverride(scenario->GetImage().c_str());
  screens.SetLoadingTitle(title.c_str());
  if (!screens.IsLoadingDialogShown()) screens.ShowLoadingDialog();
  CGalaxyCreation::SignalBegin();
  MarkNewGameRequested();
}

void CCreateNewGameProcess::OnUpdate(LONG) {
  InitializeOnce();
  if (!BeginCreateCivEvent().IsSet() && IsGalaxyCreationThreadRunning() && !GalaxyCreatedEvent().IsSet()) {
    CGalaxyCreation::SignalBegin();
    return;
  }
  if (GalaxyCreatedEvent().Wait(kNewGameWaitMs) != plat::WaitResult::Signaled) return;
  MarkNewGameGalaxyMade();
  if (!ShellScreens().IsLoadingDialogShown()) return;
  if (!AreGameWindowsCreatedModel()) return;
  // An AI test run's game is not the player's setup to remember.
  if (!g_bAITestMode) SaveGameSetupToPrefs();
  {
    ScopedStopwatch watch("UIBeginGame");
    UIBeginGame();
  }
  if (g_bAITestMode) {
    // The run plays it as the headless runner does, from the next frame
    // (the runner's own surface work included).
    RequestObserverRun();
  } else {
    // The planets still without a surface get theirs in the background (a
    // load starts the thread through the galaxy's control).
    StartPlanetSurfaceThread(g_pGalaxy);
  }
  Kill();
  MarkNewGameStarted();
}

void CCreateNewGameProcess::Kill() {
  ShellScreens().HideLoadingDialog();
  CProcess::Kill();
}

// ---- CQuickCreateNewGameProcess

CQuickCreateNewGameProcess::CQuickCreateNewGameProcess() : CProcess(PROCESS_CREATE_GAME) {}

void CQuickCreateNewGameProcess::OnUpdate(LONG) {
  InitializeOnce();
  if (!AreGameWindowsCreatedModel()) return;
  BeginCreateCivEvent().Reset();
  GalaxyCreatedEvent().Reset();
  // An AI test run plays the runner's setup of the command line's game.
  if (g_bAITestMode) {
    StartObserverGameCreation();
  } else {
    ReadRememberedGameSetup(g_GameSetup);
    StartGalaxyCreationThread();
  }
  if (g_pProcessManager != nullptr)
    g_pProcessManager->Attach(SmartPtr<CProcess>(new CCreateNewGameProcess()));
  Kill();
}

// ---- CLoadGameProcess

namespace {

// A loaded campaign game carries on the campaign: its progress file is
// written, the setup holds the campaign and its mission's scenario (the
// next mission and a restart start from them), and the campaign screen
// holds the campaign.
void TakeLoadedCampaign(classGalaxy& galaxy, IShellScreens& screens) {
  CCampaign* campaign = galaxy.Scenario().GetCampaign();
  if (!campaign->SaveProgress())
    DebugMessage("Load: the progress of %s was not written", campaign->GetName().c_str());
  g_GameSetup.pCampaign = CCoreRef<CCampaign>(campaign);
  if (CScenario* scenario = galaxy.Scenario().GetScenario()) {
    g_GameSetup.pScenario = CCoreRef<CScenario>(scenario);
    g_GameSetup.Scenario = scenario->GetFilePath();
  }
  screens.SetCampaignScreenCampaign(campaign);
}

}  // namespace

CLoadGameProcess::CLoadGameProcess() : CProcess(PROCESS_LOAD_GAME) {}

void CLoadGameProcess::SetLoadInfo(const char* folder, const char* name) {
  m_Folder = folder != nullptr ? folder : "";
  m_SaveName = name != nullptr ? name : Localized("SaveGame", "AutoSave", "AutoSave");
}

void CLoadGameProcess::OnInitialize() {
  StopGalaxyCreationThread();
  IShellScreens& screens = ShellScreens();
  std::string title = Localized("Dialog", "LoadingTitle", "Loading");
  if (!m_Folder.empty()) title += ": " + m_Folder;
  screens.SetLoadingTitle(title.c_str());
  screens.SetLoadingPicture(kLoadingPicture);
  screens.SetLoadingHint(true);
}

void CLoadGameProcess::OnUpdate(LONG) {
  IShellScreens& screens = ShellScreens();
  if (!m_bChecked) {
    m_bChecked = true;
    // A damaged save is refused before anything of the running game or
    // the screens changes: the player hears of it where they asked.
    const char* folder = m_Folder.empty() ? nullptr : m_Folder.c_str();
    if (g_pSaveFileManager != nullptr && !g_pSaveFileManager->IsLoadableSave(folder, m_SaveName.c_str())) {
      const std::string text = Localized("SaveGame", "LoadFailed", "The saved game could not be loaded.");
      screens.ShowMessage(text.c_str());
      Kill();
      return;
    }
  }
  InitializeOnce();
  // Asked from the title, the load would otherwise happen behind it: the
  // title stays in front of the loaded game, and the popup queue waits for
  // the title before it opens the game's first screen.
  screens.CloseTitleScreen();
  screens.HideOptionsScreen();
  if (!AreGameWindowsCreatedModel()) return;
  if (!screens.IsLoadingDialogShown()) {
    screens.ShowLoadingDialog();
    return;
  }
  if (!m_Folder.empty()) {
    // What the setup chose before belongs to another game.
    g_GameSetup.pScenario.Reset();
    g_GameSetup.pCampaign.Reset();
    g_GameSetup.Scenario.clear();
    g_GameSetup.CampaignFile.clear();
  }
  int loaded = 0;
  if (g_pSaveFileManager != nullptr)
    loaded = m_Folder.empty() ? g_pSaveFileManager->LoadGame(m_SaveName.c_str())
                              : g_pSaveFileManager->LoadCampaignGame(m_Folder.c_str(), m_SaveName.c_str());
  if (loaded != 0 && !m_Folder.empty() && g_pGalaxy != nullptr &&
      g_pGalaxy->Scenario().GetCampaign() != nullptr)
    TakeLoadedCampaign(*g_pGalaxy, screens);
  if (loaded != 0 && g_pGalaxy != nullptr && g_bStoryLogWanted) {
    // The loaded game's story, never the last game's: a fresh story log,
    // filled with the events saved beside the game (a campaign's saves keep
    // none).
    g_pGalaxy->DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
    if (m_Folder.empty()) g_pSaveFileManager->LoadStoryEvents(m_SaveName.c_str());
  }
  if (loaded == 0) {
    // The player hears of it and is back at the title, not at a reset
    // screen with nothing on it.
    const std::string text = Localized("SaveGame", "LoadFailed", "The saved game could not be loaded.");
    screens.ShowMessage(text.c_str());
    screens.UIShowTitleScreen();
  }
  Kill();
}

void CLoadGameProcess::Kill() {
  ShellScreens().HideLoadingDialog();
  CProcess::Kill();
}

// ---- CSaveGameProcess

CSaveGameProcess::CSaveGameProcess() : CProcess(PROCESS_SAVE_GAME) {}

void CSaveGameProcess::SetSaveInfo(const char* folder, const char* name, LONG autosave) {
  m_Folder = folder != nullptr ? folder : "";
  if (name != nullptr) {
    m_SaveName = name;
    m_lAutosave = autosave;
  } else {
    m_SaveName = Localized("SaveGame", "AutoSave", "AutoSave");
    m_lAutosave = 1;
  }
}

void CSaveGameProcess::OnInitialize() {
  IShellScreens& screens = ShellScreens();
  const std::string title = Localized("Dialog", "SavingTitle", "Saving");
  screens.SetLoadingTitle(title.c_str());
  screens.SetLoadingPicture(m_lAutosave != 0 ? "" : kLoadingPicture);
  screens.SetLoadingHint(false);
}

void CSaveGameProcess::OnUpdate(LONG) {
  InitializeOnce();
  IShellScreens& screens = ShellScreens();
  screens.HideOptionsScreen();
  if (!screens.IsLoadingDialogShown()) {
    screens.ShowLoadingDialog();
    return;
  }
  if (g_pSaveFileManager != nullptr) {
    GameStateGuard state;
    const char* folder = m_Folder.empty() ? nullptr : m_Folder.c_str();
    if (m_lAutosave != 0)
      folder != nullptr ? g_pSaveFileManager->AutoSaveCampaign(folder) : g_pSaveFileManager->AutoSave();
    else
      folder != nullptr ? g_pSaveFileManager->SaveCampaignGame(folder, m_SaveName.c_str(), nullptr)
                        : g_pSaveFileManager->SaveGame(m_SaveName.c_str(), nullptr);
  }
  m_bSaved = true;
  Kill();
}

void CSaveGameProcess::Kill() {
  ShellScreens().HideLoadingDialog();
  // Written or given up: the next AI round may start.
  if (m_lAutosave != 0) SetSavePending(false);
  CProcess::Kill();
}
