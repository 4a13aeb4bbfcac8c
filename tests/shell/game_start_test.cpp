// Game start, new games, loads and saves through the shell: the processes on
// the small test galaxy, with the headless screens recording what they were
// asked to show.
#include "shell/game_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "data/campaign.h"
#include "data/race_config.h"
#include "data/scenario.h"
#include "data/ship_types.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_ships.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "galaxy/autosave.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/game_setup.h"
#include "galaxy/story_log.h"
#include "galaxy/turn_processes.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/sync.h"
#include "ports/audio_port.h"
#include "shell/galaxy_screen_doors.h"
#include "shell/new_game_setup.h"
#include "shell/save_file_manager.h"
#include "shell/shell_screens.h"
#include "tests/game/generation_types.h"
#include "tests/game/preferences_scope.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"

namespace {

using qvtest::SmallGalaxy;

std::string RaceName(int i) { return "Race" + std::to_string(i); }

class GameStart : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::AddGenerationTypes(world.Galaxy(), folders);
    AddStartingDesigns();
    ClearRaceConfigs();
    for (int i = 0; i < 4; ++i) {
      RaceConfig race;
      race.AddValue("Name", RaceName(i).c_str());
      race.AddValue("DisplayName", RaceName(i).c_str());
      race.AddInt("CivType", CIV_TYPE_MAJOR);
      race.AddInt("RaceID", i);
      race.AddValue("Homeworld", ("Home " + std::to_string(i)).c_str());
      race.AddValue("Homestar", ("Hearth " + std::to_string(i)).c_str());
      StoreRaceConfig(race, true, -1);
    }
    CopyRaceConfigsForGame();
    g_pGameSession = &session;
    processes = CProcessManager::Create();
    g_pProcessManager = processes.get();
    CreateSaveFileManager();
    SetShellScreens(&screens);
    ResetGameStartState();
  }
  void TearDown() override {
    ResetGameStartState();
    StopPlanetSurfaceThread();
    processes->DetachAll();
    g_pProcessManager = nullptr;
    DestroySaveFileManager();
    SetShellScreens(nullptr);
    g_pGameSession = nullptr;
    world.Galaxy().Turn().StopAIThreads();
  }

  void AddStartingDesigns() {
    for (const char* design : {"ColonyShip", "SurveyShip", "SpaceMiner"})
      world.Galaxy().Ships().GetOrCreateShipType(design, true, false)->SetModel(design);
  }

  // A small game of four empires, the player in slot 0, with its seed kept.
  void FillSetup() {
    GameSetupRecord& setup = g_GameSetup;
    for (int i = 0; i < NUM_MAJOR_CIV_SLOTS; ++i) setup.RaceEnabled[i] = i < 4 ? 1 : 0;
    for (int i = 0; i < 4; ++i) setup.RaceName[i] = RaceName(i);
    setup.PlayerRace = 0;
    setup.GalaxySize = 0;
    setup.Seed = 12;
    setup.KeepSeed = true;
    setup.NumStars = 4;
    setup.Observer = false;
  }

  // Frames of the process list, each after the screens' frame.
  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      screens.NextFrame();
      processes->UpdateProcesses(16);
    }
  }

  SmallGalaxy world;
  qvtest::TempFolders folders;
  CGameSession session;
  CProcessManager::Owner processes;
  HeadlessShellScreens screens;
};

// The player's path: the setup screen starts the creation thread, the last
// setup screen begins the game once the galaxy is whole and the dialog shows.
TEST_F(GameStart, ANewGameByThePlayersPathBeginsOnceBehindTheLoadingDialog) {
  FillSetup();
  processes->Attach(SmartPtr<CProcess>(new CCreateGalaxyProcess()));
  RunFrames(1);
  EXPECT_TRUE(IsGalaxyCreationThreadRunning() || GalaxyCreatedEvent().IsSet());
  processes->Attach(SmartPtr<CProcess>(new CCreateNewGameProcess()));
  for (int i = 0; i < 1200 && !session.IsInGame(); ++i) RunFrames(1);
  ASSERT_TRUE(session.IsInGame());
  EXPECT_FALSE(session.IsLoading());
  EXPECT_EQ(g_GameSetup.Seed, 12);
  EXPECT_NE(world.Galaxy().GetCivilization(0), nullptr);
  EXPECT_TRUE(screens.HasCall("SetLoadingPicture .\\gfx\\UM_TitleBack.png"));
  EXPECT_TRUE(screens.HasCall("QueuePopup 16 0"));
  EXPECT_TRUE(screens.HasCall("HideLoadingDialog"));
  EXPECT_FALSE(screens.HasCall("UIShowTitleScreen"));
  RunFrames(1);  // the dead processes leave the list
  std::vector<SmartPtr<CProcess>> left;
  processes->FindByType(PROCESS_CREATE_GAME, left);
  EXPECT_TRUE(left.empty());
}

// A scenario's new game (a campaign mission's too) names the scenario on
// the loading dialog and shows its picture in place of a hint's; without a
// picture the hint stays.
TEST_F(GameStart, ANewGameOfAScenarioNamesItAndShowsItsPicture) {
  const struct {
    const char* info;
    const char* overrideCall;
  } cases[] = {{"[INFO]\nTitle=Landfall\nImage=Gfx\\Loading\\Landfall.png\n",
                "SetLoadingPictureOverride Gfx\\Loading\\Landfall.png"},
               {"[INFO]\nTitle=Landfall\n", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.info);
    const std::string path = folders.WriteFile("landfall.qv2scenario", c.info);
    g_GameSetup.pScenario = CCoreRef<CScenario>::Adopt(new CScenario());
    ASSERT_TRUE(g_GameSetup.pScenario->LoadFromFile(path.c_str()));
    screens.ClearCalls();
    processes->Attach(SmartPtr<CProcess>(new CCreateNewGameProcess()));
    RunFrames(1);
    bool named = false;
    for (const std::string& call : screens.Calls())
      if (call.rfind("SetLoadingTitle ", 0) == 0) named = call.find(": Landfall") != std::string::npos;
    EXPECT_TRUE(named);
    std::string overrideCall;
    for (const std::string& call : screens.Calls())
      if (call.rfind("SetLoadingPictureOverride", 0) == 0) overrideCall = call;
    EXPECT_EQ(overrideCall, c.overrideCall != nullptr ? c.overrideCall : "");
    processes->DetachAll();
  }
  g_GameSetup.pScenario.Reset();
  BeginCreateCivEvent().Reset();
}

// A second generation cancels and joins the first (no settle time); leaving
// the setup cancels and leaves the galaxy empty.
TEST_F(GameStart, ARestartCancelsAndJoinsTheRunningCreationAndAStopLeavesNoThread) {
  FillSetup();
  ASSERT_TRUE(StartGalaxyCreationThread());
  DWORD waited = 0;
  EXPECT_TRUE(RestartGalaxyCreationThread(40, waited));
  EXPECT_EQ(waited, 40u);
  EXPECT_TRUE(IsGalaxyCreationThreadRunning());  // waits for the begin signal
  StopGalaxyCreationThread();
  EXPECT_FALSE(IsGalaxyCreationThreadRunning());
  EXPECT_FALSE(IsPlanetSurfaceThreadRunning());
  EXPECT_EQ(world.Galaxy().GetCivilization(0), nullptr);
  StopGalaxyCreationThread();  // nothing runs: nothing happens
}

TEST_F(GameStart, TheFirstResetOnlySetsTheSessionAndLaterOnesDeleteOnlyTheUsersThumbnails) {
  screens.SetGalaxyMap(true);
  const std::string mine = folders.WriteFile("user/Gfx/Thumbnails/planets/PlanetTex_1.png", "x");
  const std::string mineTop = folders.WriteFile("user/Gfx/Thumbnails/PlanetTex_2.png", "x");
  const std::string outside = folders.WriteFile("install/Gfx/Thumbnails/PlanetTex_3.png", "x");
  const std::string loose = folders.WriteFile("PlanetTex_4.png", "x");
  ResetGameScreens();
  EXPECT_TRUE(session.IsLoading());
  EXPECT_FALSE(session.IsInGame());
  EXPECT_FALSE(screens.HasCall("ResetScreensForNewGame"));
  EXPECT_TRUE(plat::FileExists(mine));
  ResetGameScreens();
  EXPECT_TRUE(screens.HasCall("ResetScreensForNewGame"));
  EXPECT_FALSE(plat::FileExists(mine));
  EXPECT_FALSE(plat::FileExists(mineTop));
  EXPECT_TRUE(plat::FileExists(outside));
  EXPECT_TRUE(plat::FileExists(loose));
}

// From the second reset on, the designs the last game made (the player's and
// the AI's, designs and templates) leave the galaxy after the design screen
// let them go; the data set's designs stay.
TEST_F(GameStart, ALaterResetRemovesTheDesignsTheLastGameMade) {
  classGalaxy& galaxy = world.Galaxy();
  galaxy.Ships().GetOrCreateShipType("Mine", true, false)->SetUserDefined(1);
  galaxy.Ships().GetOrCreateShipType("Theirs", true, false)->SetAIDesigned(1);
  galaxy.Ships().GetOrCreateShipTemplate("MyTemplate", true, false)->SetUserDefined(1);
  galaxy.Ships().GetOrCreateShipTemplate("Stock", true, false);
  ResetGameScreens();
  EXPECT_NE(galaxy.Ships().FindShipTypeByName("Mine", 1, 0), nullptr);  // the first reset clears nothing
  ResetGameScreens();
  EXPECT_EQ(galaxy.Ships().FindShipTypeByName("Mine", 1, 0), nullptr);
  EXPECT_EQ(galaxy.Ships().FindShipTypeByName("Theirs", 1, 0), nullptr);
  EXPECT_EQ(galaxy.Ships().FindShipTemplateByName("MyTemplate", 1, 0), nullptr);
  EXPECT_NE(galaxy.Ships().FindShipTemplateByName("Stock", 1, 0), nullptr);
  EXPECT_NE(galaxy.Ships().FindShipTypeByName("ColonyShip", 1, 0), nullptr);
  for (const char* name : {"Mine", "Theirs", "MyTemplate"})
    EXPECT_TRUE(screens.HasCall(std::string("ReleaseShipDesign ") + name)) << name;
  EXPECT_FALSE(screens.HasCall("ReleaseShipDesign ColonyShip"));
}

// Beginning a game: the player owns the shared designs and its own, the AI
// keeps its designs; thumbnails only for the player's own buildable designs;
// the explosions are preloaded only when asked for and with a map.
TEST_F(GameStart, BeginningAGameGivesThePlayerItsDesignsThumbnailsAndExplosions) {
  classGalaxy& galaxy = world.Galaxy();
  world.AddEmpire(0);
  world.AddEmpire(1);
  g_ulLocalPlayerID = 0;
  const LONG mine = galaxy.GetCivilization(0)->Ships().GetNameHash();
  const LONG theirs = galaxy.GetCivilization(1)->Ships().GetNameHash();
  classShipTypes* own = galaxy.Ships().GetOrCreateShipType("Mine", true, false);
  own->SetUserDefined(1);
  own->SetModel("Mine");
  classShipTypes* ai = galaxy.Ships().GetOrCreateShipType("Theirs", true, false);
  ai->SetAIDesigned(1);
  ai->SetOwner(theirs);
  classShipTypes* stock = galaxy.Ships().FindShipTypeByName("ColonyShip", 1, 0);
  classShipTypes* shape = galaxy.Ships().GetOrCreateShipTemplate("Shape", true, false);
  struct Case {
    const char* prefs;
    bool map;
    bool preload;
  } cases[] = {{"[GameOptions]\nShowExplosions=1\n", true, true},
               {"[GameOptions]\nShowExplosions=0\n", true, false},
               {"[GameOptions]\nShowExplosions=1\n", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefs);
    qvtest::PreferencesScope prefs(c.prefs);
    screens.ClearCalls();
    screens.SetGalaxyMap(c.map);
    EXPECT_EQ(UIBeginGameHelper(), 0);
    EXPECT_EQ(own->GetOwner(), mine);
    EXPECT_EQ(stock->GetOwner(), mine);
    EXPECT_EQ(shape->GetOwner(), mine);
    EXPECT_EQ(ai->GetOwner(), theirs);
    EXPECT_TRUE(screens.HasCall("LoadShipDesignScreen 0"));
    EXPECT_TRUE(screens.HasCall("RefreshScreensForGame"));
    int thumbnails = 0;
    bool preloaded = false;
    for (const std::string& call : screens.Calls()) {
      if (call.rfind("EnsureShipThumbnail ", 0) == 0) {
        ++thumbnails;
        EXPECT_NE(call.find("EnsureShipThumbnail Mine "), std::string::npos) << call;
        EXPECT_NE(call.find("./Gfx/Thumbnails/_MineR"), std::string::npos) << call;
      }
      if (call.rfind("PreloadBattleTextures", 0) == 0) {
        preloaded = true;
        EXPECT_NE(call.find(" ./gfx/explosions/Exp_01.png "), std::string::npos);
        EXPECT_NE(call.find(" ./gfx/explosions/Exp_13.png "), std::string::npos);
        EXPECT_NE(call.find(" ./gfx/explosions/shockwave.png"), std::string::npos);
      }
    }
    EXPECT_EQ(thumbnails, 1);
    EXPECT_EQ(preloaded, c.preload);
  }
}

// The base game's own reset and beginning: it deletes only the planets'
// thumbnails, walks only its list of designs (a template the player made
// stays), preloads its nine explosions alone, and a campaign mission keeps
// the surrender option of its setup; the expansion switches it off.
TEST_F(GameStart, TheBaseGameResetsAndBeginsItsOwnWay) {
  classGalaxy& galaxy = world.Galaxy();
  world.AddEmpire(0);
  g_ulLocalPlayerID = 0;
  screens.SetGalaxyMap(true);
  qvtest::PreferencesScope prefs("[GameOptions]\nShowExplosions=1\n");
  auto campaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
  galaxy.Scenario().SetCampaign(campaign.Get());
  ResetGameScreens();  // the first reset of the run clears nothing
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    const bool base = edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    ScopedEdition scoped(edition);
    // The settings' scope has its own user folder.
    const std::string user = plat::UserDataFolder();
    const std::string planets = user + "/Gfx/Thumbnails/planets/PlanetTex_1.png";
    const std::string top = user + "/Gfx/Thumbnails/PlanetTex_2.png";
    std::filesystem::create_directories(user + "/Gfx/Thumbnails/planets");
    std::ofstream(planets) << "x";
    std::ofstream(top) << "x";
    galaxy.Ships().GetOrCreateShipTemplate("MyTemplate", true, false)->SetUserDefined(1);
    screens.ClearCalls();
    ResetGameScreens();
    EXPECT_EQ(galaxy.Ships().FindShipTemplateByName("MyTemplate", 1, 0) != nullptr, base);
    EXPECT_EQ(screens.HasCall("ReleaseShipDesign MyTemplate"), !base);
    EXPECT_FALSE(plat::FileExists(planets));
    EXPECT_EQ(plat::FileExists(top), base);
    // Only the base game's reset lets the unused 3D resources go.
    EXPECT_EQ(screens.HasCall("FlushResourceManager"), base);

    galaxy.Settings().SetGameOption(classGalaxy::OPTION_ALLOW_SURRENDERS, 1);
    screens.ClearCalls();
    UIBeginGameHelper();
    EXPECT_EQ(galaxy.Settings().GetGameOption(classGalaxy::OPTION_ALLOW_SURRENDERS), base ? 1 : 0);
    std::string preload;
    for (const std::string& call : screens.Calls())
      if (call.rfind("PreloadBattleTextures", 0) == 0) preload = call;
    EXPECT_NE(preload.find(" ./gfx/explosions/Exp_09.png"), std::string::npos);
    EXPECT_EQ(preload.find(" ./gfx/explosions/Exp_10.png") == std::string::npos, base);
    EXPECT_EQ(preload.find("shockwave") == std::string::npos, base);
  }
  galaxy.Scenario().SetCampaign(nullptr);
}

// Beginning a game stops the title's music (its position is not kept) before
// the game's music is chosen: a game that began over playing music would
// otherwise keep the title's tune, since the choice only starts music when
// none plays.
TEST_F(GameStart, BeginningAGamePausesTheTitlesMusicThenPlaysTheGames) {
  struct MusicRecorder : AudioPort {
    void Play(const char* name) override {
      calls.push_back(std::string("Play ") + name);
      music = true;
    }
    void Pause(DWORD type) override {
      calls.push_back("Pause " + std::to_string(type));
      if ((type & 8) != 0) music = false;
    }
    bool IsMusicPlaying() override { return music; }
    std::vector<std::string> calls;
    bool music = true;  // the title's theme
  } audio;
  world.AddEmpire(0);
  g_ulLocalPlayerID = 0;
  AudioPort* previous = InstallAudioPort(&audio);
  UIBeginGame();
  InstallAudioPort(previous);
  ASSERT_EQ(audio.calls.size(), 2u);
  EXPECT_EQ(audio.calls[0], "Pause 8");
  EXPECT_EQ(audio.calls[1].rfind("Play ", 0), 0u) << audio.calls[1];
  EXPECT_NE(audio.calls[1], "Play UM_MainTheme");
  EXPECT_TRUE(session.IsInGame());
}

// The galaxy view opens on the starting point once the map holds the game:
// the capital, else the player's first ship; with neither it stays where
// it is. (The map's camera starts on the map's corner.)
TEST_F(GameStart, TheGalaxyViewOpensOnTheStartingPoint) {
  struct CentringMap : IGalaxyMapCommands {
    explicit CentringMap(HeadlessShellScreens& shell) : screens(shell) {}
    void SelectMapObject(QVObject*) override {}
    void SelectMapShip(classStarShip*, bool, bool) override {}
    void ClearMapSelection() override {}
    void ClearShipSelection(classStarShip*) override {}
    void DeselectMapObject(QVObject*) override {}
    void SelectNextUnit() override {}
    void CentreMapOn(float x, float y) override {
      centred.push_back({x, y});
      afterTheMap.push_back(screens.HasCall("BeginGameScreens 0"));
    }
    void SendMapMessage(DWORD, WPARAM, LPARAM) override {}
    void UpdateObjectOnMap(DWORD, QVObject*) override {}
    void RepaintMiniMap() override {}
    HeadlessShellScreens& screens;
    std::vector<std::pair<float, float>> centred;
    std::vector<bool> afterTheMap;
  };
  classGalaxy& galaxy = world.Galaxy();
  classCivilization* civ = world.AddEmpire(0);
  g_ulLocalPlayerID = 0;
  classPlanet* capital = world.AddPlanet(20, 12, 0);
  classStarShip* ship = world.AddShip(7, 30, 0);
  struct Case {
    const char* name;
    bool capital;
    bool ship;
  } cases[] = {{"capital", true, true}, {"ship", false, true}, {"neither", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    civ->Planets().SetCapitalPlanet(c.capital ? capital : nullptr, false);
    if (!c.ship) galaxy.Objects().DiscardShip(ship);
    CentringMap map(screens);
    SeamScope<IGalaxyMapCommands> scope(g_GalaxyMapCommands, &map);
    screens.ClearCalls();
    UIBeginGame();
    if (!c.capital && !c.ship) {
      EXPECT_TRUE(map.centred.empty());
      continue;
    }
    ASSERT_EQ(map.centred.size(), 1u);
    const WorldPoint start = c.capital ? capital->GetPosition() : ship->GetPosition();
    EXPECT_EQ(map.centred[0].first, start.x);
    EXPECT_EQ(map.centred[0].second, start.y);
    // The capital's centring waits for the map of the new game.
    if (c.capital) {
      EXPECT_TRUE(map.afterTheMap[0]);
    }
  }
}

// The restart key while a creation waits for its begin signal: the waiting
// creation is cancelled and joined before one thread makes the new game,
// which equals a restart made from the same setup with nothing running.
TEST_F(GameStart, ARestartWhileACreationWaitsMakesOneGameOfTheSetup) {
  FillSetup();
  ASSERT_TRUE(StartGalaxyCreationThread());
  ASSERT_TRUE(RestartGameFromRememberedSetup()) << world.Log();
  EXPECT_FALSE(IsGalaxyCreationThreadRunning());
  EXPECT_TRUE(session.IsInGame());
  EXPECT_TRUE(screens.HasCall("ClearPopupQueues"));
  ULONGLONG first = 0;
  {
    GameStateGuard state;
    first = world.Galaxy().Saves().ComputeStateHash();
  }
  ASSERT_NE(world.Galaxy().GetCivilization(0), nullptr);
  // The same designs from the same identifiers, as at the start.
  world.Galaxy().Ships().ClearShipDesigns();
  AddStartingDesigns();
  ASSERT_TRUE(RestartGameFromRememberedSetup());
  GameStateGuard state;
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), first);
}

// In a campaign the restart key goes back to the campaign's screen.
TEST_F(GameStart, ARestartInACampaignShowsTheCampaignScreen) {
  FillSetup();
  session.SetGameMode(1);
  session.SetInGame(true);
  EXPECT_FALSE(RestartGameFromRememberedSetup());
  EXPECT_FALSE(session.IsInGame());
  EXPECT_TRUE(screens.HasCall("UIShowCampaignScreen"));
  EXPECT_EQ(world.Galaxy().GetCivilization(0), nullptr);
}

// A save that is missing or damaged (cut short, or bytes that are no save)
// is refused before anything changes: a message, the running game and its
// screens kept, the title left where it was. One that loads closes the
// title and the options screen, waits a frame for the dialog and enters
// the game.
TEST_F(GameStart, ADamagedSaveIsRefusedWithTheGameKeptAndAGoodOneEntersTheGame) {
  ASSERT_EQ(world.Galaxy().Settings().SetGalaxySize(3, true), 0);
  world.AddEmpire(0);
  world.AddStar(4, 4);
  world.AddPlanet(5, 4, 0);
  g_ulLocalPlayerID = 0;
  ASSERT_EQ(g_pSaveFileManager->SaveGame("good", nullptr), 1);
  const std::string folder = g_pSaveFileManager->Folder();
  const std::string good = qvtest::ReadFileBytes(folder + "/good.sav");
  ASSERT_GT(good.size(), 100u);
  const std::string cut = good.substr(0, good.size() / 2);
  const std::string noise(4000, '\x5a');
  ASSERT_TRUE(plat::ReplaceFile(folder + "/cut.sav", cut.data(), cut.size()));
  ASSERT_TRUE(plat::ReplaceFile(folder + "/noise.sav", noise.data(), noise.size()));
  const unsigned long long before = world.Galaxy().Saves().ComputeStateHash();
  struct Case {
    const char* name;
    bool loads;
  } cases[] = {{"missing", false}, {"cut", false}, {"noise", false}, {"good", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screens.ClearCalls();
    session.SetInGame(true);
    auto* load = new CLoadGameProcess();
    SmartPtr<CProcess> process(load);
    load->SetLoadInfo(nullptr, c.name);
    processes->Attach(process);
    RunFrames(1);
    if (!c.loads) {
      EXPECT_TRUE(process->IsDead());
      EXPECT_TRUE(screens.HasCall("ShowMessage The saved game could not be loaded."));
      for (const char* untouched : {"ShowLoadingDialog", "CloseTitleScreen", "ResetScreensForNewGame",
                                    "UIShowTitleScreen", "EnterGameScreen 0"})
        EXPECT_FALSE(screens.HasCall(untouched)) << untouched;
      EXPECT_TRUE(session.IsInGame());
      EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
      continue;
    }
    EXPECT_TRUE(screens.HasCall("CloseTitleScreen"));
    EXPECT_TRUE(screens.HasCall("HideOptionsScreen"));
    EXPECT_TRUE(screens.HasCall("ShowLoadingDialog"));
    EXPECT_FALSE(process->IsDead());
    RunFrames(1);
    EXPECT_TRUE(process->IsDead());
    EXPECT_TRUE(session.IsInGame());
    EXPECT_TRUE(screens.HasCall("EnterGameScreen 0"));
    EXPECT_FALSE(screens.HasCall("UIShowTitleScreen"));
    EXPECT_TRUE(screens.HasCall("HideLoadingDialog"));
  }
}

// A game that keeps its story (-STORYLOG) is loaded with the story saved
// beside it, never with the story of the game played before the load.
TEST_F(GameStart, ALoadedGameKeepsTheStorySavedBesideIt) {
  ASSERT_EQ(world.Galaxy().Settings().SetGalaxySize(3, true), 0);
  world.AddEmpire(0);
  world.AddStar(4, 4);
  g_ulLocalPlayerID = 0;
  struct StoryLogScope {
    StoryLogScope() : wanted(g_bStoryLogWanted) { g_bStoryLogWanted = true; }
    ~StoryLogScope() { g_bStoryLogWanted = wanted; }
    bool wanted;
  } storyLog;
  world.Galaxy().DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  world.Galaxy().DataLoad().GetStoryGenerator()->RecordPlayerEvent(125, 17, 5);
  ASSERT_EQ(g_pSaveFileManager->SaveGame("told", nullptr), 1);
  // Another game's story before the load.
  world.Galaxy().DataLoad().SetStoryGenerator(std::make_unique<CStoryGenerator>());
  world.Galaxy().DataLoad().GetStoryGenerator()->RecordPlayerEvent(125, 3, 9);
  world.Galaxy().DataLoad().GetStoryGenerator()->RecordPlayerEvent(125, 4, 9);

  auto* load = new CLoadGameProcess();
  SmartPtr<CProcess> process(load);
  load->SetLoadInfo(nullptr, "told");
  processes->Attach(process);
  RunFrames(2);
  EXPECT_TRUE(process->IsDead());
  const CStoryGenerator* story = world.Galaxy().DataLoad().GetStoryGenerator();
  ASSERT_NE(story, nullptr);
  ASSERT_EQ(story->EventCount(), 1u);
  EXPECT_EQ(story->GetEvent(0)->GetPlayer(0), 5);
}

// The turn's autosave goes through the shell's process; the AI round is not
// re-armed until it is written.
TEST_F(GameStart, APendingAutosaveHoldsTheNextAIRoundUntilItIsWritten) {
  world.AddEmpire(0);
  InstallShellAutosave();
  world.Galaxy().Saves().StartAutosave();
  EXPECT_TRUE(IsSavePending());
  auto* reset = new CResetAIThreadsProcess();
  SmartPtr<CProcess> rearm(reset);
  processes->Attach(rearm);
  RunFrames(1);  // the dialog is asked for; the save waits for it
  EXPECT_TRUE(IsSavePending());
  EXPECT_FALSE(rearm->IsDead());
  RunFrames(1);  // written
  EXPECT_FALSE(IsSavePending());
  EXPECT_TRUE(plat::FileExists(folders.User() + "/AutoSave.sav"));
  RunFrames(1);
  EXPECT_TRUE(rearm->IsDead());
}

TEST(SaveGameProcess, WithoutANameItIsAlwaysTheAutosave) {
  struct Case {
    const char* name;
    LONG autosave;
    const char* picture;
  } cases[] = {{nullptr, 0, "SetLoadingPicture "},
               {"mine", 0, "SetLoadingPicture .\\gfx\\UM_TitleBack.png"},
               {"mine", 1, "SetLoadingPicture "}};
  for (const Case& c : cases) {
    HeadlessShellScreens screens;
    SetShellScreens(&screens);
    CSaveGameProcess save;
    save.SetSaveInfo(nullptr, c.name, c.autosave);
    save.OnInitialize();
    EXPECT_TRUE(screens.HasCall(c.picture)) << (c.name ? c.name : "(none)") << c.autosave;
    SetShellScreens(nullptr);
  }
}

// The remembered setup is outside input: indexes are held to their ranges
// and a race name reaches a path only when it is a plain name.
TEST_F(GameStart, TheRememberedSetupIsClampedAndItsRaceNamesArePlain) {
  const std::string escaped = folders.WriteFile("x.customracexml", "<Races/>");
  struct Case {
    const char* prefs;
    LONG galaxySize, playerRace, difficultyIndex;
    int opponents;
    const char* log;
  } cases[] = {
      {"[GalaxySetup]\nGalaxySize=99\n[RaceSetup]\nPlayerRace=-3\n[OpponentSetup]\nDifficultyIndex=50\n", 5,
       0, 11, 3, "GalaxySize 99 is outside"},
      // The player's name equals entry 0: that slot stays unused, entries 1
      // and 2 fill two slots, and the walk ends at three entries.
      {"[RaceSetup]\nPlayerEmpire=Race0\n[OpponentSetup]\nNumOpponents=3\nRace0Name=Race0\nRace1Name=Race1\n"
       "Race2Name=Race2\nRace3Name=Race3\n",
       2, 0, 3, 2, ""},
      // A name with a path in it is never made into a path.
      {"[OpponentSetup]\nNumOpponents=1\nRace0Name=../x\n", 2, 0, 3, 0, "not a plain file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefs);
    qvtest::PreferencesScope prefs(c.prefs);
    GameSetupRecord setup;
    for (LONG& enabled : setup.RaceEnabled) enabled = 0;
    ReadRememberedGameSetup(setup);
    EXPECT_EQ(setup.GalaxySize, c.galaxySize);
    EXPECT_EQ(setup.PlayerRace, c.playerRace);
    EXPECT_EQ(setup.DifficultyIndex, c.difficultyIndex);
    int enabled = 0;
    for (int slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
      if (slot != setup.PlayerRace) enabled += setup.RaceEnabled[slot];
    EXPECT_EQ(enabled, c.opponents);
    if (*c.log != '\0') {
      EXPECT_NE(world.Log().find(c.log), std::string::npos);
    }
  }
}

// The galaxy setup's Next: the first starts a creation; an unchanged second
// keeps it; a changed one stops and joins the running thread (which reads
// the record, here still in its map half) before the record is rewritten.
TEST_F(GameStart, TheSetupsNextStopsARunningCreationBeforeItRewritesTheRecord) {
  FillSetup();
  int asked = 0, rewrites = 0;
  bool rewroteWhileRunning = false;
  const auto rewrite = [&] {
    rewroteWhileRunning = rewroteWhileRunning || IsGalaxyCreationThreadRunning();
    ++rewrites;
    g_GameSetup.NumStars = 3 + rewrites % 2;
  };
  const auto changed = [&] {
    ++asked;
    return true;
  };
  const auto unchanged = [&] {
    ++asked;
    return false;
  };
  const auto attached = [&] {
    std::vector<SmartPtr<CProcess>> found;
    processes->FindByType(PROCESS_CREATE_GAME, found);
    return found.size();
  };
  EXPECT_TRUE(StartGalaxyCreationForSetup(changed, rewrite));
  EXPECT_EQ(asked, 0);  // nothing runs: nothing to compare with
  EXPECT_EQ(attached(), 1u);
  RunFrames(2);
  ASSERT_TRUE(IsGalaxyCreationThreadRunning());
  EXPECT_EQ(attached(), 0u);

  EXPECT_FALSE(StartGalaxyCreationForSetup(unchanged, rewrite));
  EXPECT_EQ(rewrites, 1);
  EXPECT_EQ(attached(), 0u);
  EXPECT_TRUE(IsGalaxyCreationThreadRunning());

  EXPECT_TRUE(StartGalaxyCreationForSetup(changed, rewrite));
  EXPECT_EQ(rewrites, 2);
  EXPECT_FALSE(rewroteWhileRunning);
  EXPECT_EQ(attached(), 1u);
  RunFrames(2);
  EXPECT_TRUE(IsGalaxyCreationThreadRunning());
  StopGalaxyCreationThread();
}

}  // namespace
