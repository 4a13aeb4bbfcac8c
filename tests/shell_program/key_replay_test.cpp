// The galaxy screen's keys replayed on the headless window: key scripts
// (tests/fixtures/input/game_keys_*.txt, cheat_keys_*.txt) go through the
// window system's key maps, installed as the game screen installs them
// ("StarMapKeys" and "GameScr", with "CheatKeys" in front in cheat mode), to
// the handlers on the small test galaxy. Each case of the two tables sets
// the game up, plays its script and ends in checks of the game state and of
// the calls the screens and the UI port were asked for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_treasury.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "graphics/galaxy_view.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "shell/cheat_keys.h"
#include "shell/game_keys.h"
#include "shell/preferences.h"
#include "shell/shell_screens.h"
#include "tests/game/preferences_scope.h"
#include "tests/game/test_ships.h"
#include "tests/shell_program/key_test_support.h"
#include "tests/support/window_harness.h"
#include "ui/framework/key_maps.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/screens_ui_port.h"

namespace {

class KeyReplay : public ::testing::Test {
 public:
  void SetUp() override {
    for (LONG slot : {0, 1, 2}) world.Empire(slot);
    screens.SetGalaxyMap(true);
    KeyMapManager& maps = harness.keyMaps();
    maps.CreateMap(keymaps::kGameScreenName, &HandleGameKey, nullptr, keymaps::kGameScreen,
                   keymaps::kGameScreenId);
    maps.CreateMap(keymaps::kStarMapName, &HandleGameKey, nullptr, keymaps::kStarMap, keymaps::kStarMapId);
    maps.CreateMap(keymaps::kCheatName, &HandleCheatKey, nullptr, keymaps::kCheat, keymaps::kCheatId);
  }
  // The game screen's maps: its own and the map window's, and in cheat
  // mode the cheat keys in front of them.
  void InstallKeys(bool cheat) {
    KeyMapManager& maps = harness.keyMaps();
    maps.DeactivateAll();
    g_ShellSettings.cheat = cheat ? 1 : 0;
    maps.Activate(keymaps::kGameScreenName, 0);
    maps.Activate(keymaps::kStarMapName, 0);
    if (cheat) maps.Activate(keymaps::kCheatName, 0);
  }
  ::testing::AssertionResult Play(const char* script) {
    return harness.RunScript(qvtest::WindowHarness::InputScript(script));
  }
  classGalaxy& Galaxy() { return world.Galaxy(); }
  classCivilization* Civ(LONG slot) { return Galaxy().GetCivilization(static_cast<ULONG>(slot)); }

  qvtest::WindowHarness harness;
  qvtest::ShipWorld world;
  qvtest::RecordingUiPort modelPort;
  qvtest::UiPortScope modelPortScope{&modelPort};
  keytest::KeyScreenDoors ui;
  HeadlessShellScreens screens;
  CGameSession session;
  keytest::KeyShellScope shell{&screens, &session, false};
};

struct ReplayCase {
  const char* name;
  const char* script;
  std::function<void(KeyReplay&)> check;  // sets up, plays, checks
};

void RunCases(KeyReplay& test, bool cheat, const std::vector<ReplayCase>& cases) {
  for (const ReplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    test.InstallKeys(cheat);
    test.screens.ClearCalls();
    c.check(test);
  }
}

// The game keys' edge cases, one galaxy for the table.
TEST_F(KeyReplay, GameKeys) {
  const std::vector<ReplayCase> cases = {
      {"a released key does nothing", "game_keys_released.txt",
       [](KeyReplay& t) {
         classStarShip* ship = t.world.Ship(t.world.scout, 3, 3, 0);
         t.Galaxy().Units().SetSelectedShip(ship);
         ASSERT_TRUE(t.Play("game_keys_released.txt"));
         EXPECT_EQ(ship->m_lSentry, 0);
       }},
      {"space without a ship does nothing", "game_keys_space.txt",
       [](KeyReplay& t) {
         t.Galaxy().Units().SetSelectedShip(nullptr);
         ASSERT_TRUE(t.Play("game_keys_space.txt"));
         EXPECT_EQ(t.ui.nextUnits, 0);
       }},
      {"space spends the ship's moves", "game_keys_space.txt",
       [](KeyReplay& t) {
         classStarShip* ship = t.world.Ship(t.world.scout, 4, 4, 0);
         t.Galaxy().Units().SetSelectedShip(ship);
         ship->m_lMovesLeft = 5;
         ASSERT_TRUE(t.Play("game_keys_space.txt"));
         EXPECT_EQ(t.ui.nextUnits, 1);
         EXPECT_EQ(ship->m_lMovesLeft, 0);
       }},
      {"Shift+F takes the first of two equal fleets", "game_keys_strongest_fleet.txt",
       [](KeyReplay& t) {
         CFleet* first = t.world.Fleet(5, 5, 0, 1, {t.world.Ship(t.world.warship, 5, 5, 0)});
         t.world.Fleet(6, 6, 0, 2, {t.world.Ship(t.world.warship, 6, 6, 0)});
         t.world.Fleet(7, 7, 1, 3,
                       {t.world.Ship(t.world.warship, 7, 7, 1), t.world.Ship(t.world.warship, 7, 7, 1)});
         t.ui.selectedShips.clear();
         ASSERT_TRUE(t.Play("game_keys_strongest_fleet.txt"));
         ASSERT_EQ(t.ui.selectedShips.size(), 1u);
         EXPECT_EQ(t.ui.selectedShips[0], first);
       }},
      {"Ctrl+3 while slot 2 is the local player does nothing", "game_keys_diplomacy_slot3.txt",
       [](KeyReplay& t) {
         g_ulLocalPlayerID = 2;
         ASSERT_TRUE(t.Play("game_keys_diplomacy_slot3.txt"));
         EXPECT_TRUE(t.ui.diplomacy.empty());
         EXPECT_TRUE(t.screens.Calls().empty());
         g_ulLocalPlayerID = 0;
       }},
      {"B on an asteroid field is refused", "game_keys_starbase.txt",
       [](KeyReplay& t) {
         auto* field = t.world.World().Place(new CAsteroidField(), 9, 9);
         field->SetIndex(0);
         t.Galaxy().Objects().SetAsteroidField(0, field);
         classStarShip* constructor = t.world.Ship(t.world.scout, 9, 9, 0, "Constructor");
         constructor->m_dwAbilities |= SHIP_ABILITY_CONSTRUCT_STARBASE;
         t.Galaxy().Units().SetSelectedShip(constructor);
         ASSERT_TRUE(t.Play("game_keys_starbase.txt"));
         EXPECT_TRUE(t.screens.HasCall("UIShowMessageBox StarbaseError_1.12"));
         EXPECT_FALSE(t.screens.HasCall("UIShowStarbaseWindow"));
       }},
      {"Z and X on the only colony select it again", "game_keys_colony_walk.txt",
       [](KeyReplay& t) {
         t.world.World().AddStar(12, 12);
         classPlanet* planet = t.world.World().AddPlanet(13, 12, 0);
         t.Galaxy().Units().SetSelectedPlanet(planet);
         t.ui.selectedObjects.clear();
         ASSERT_TRUE(t.Play("game_keys_colony_walk.txt"));
         EXPECT_EQ(t.ui.selectedObjects, (std::vector<QVObject*>{planet, planet}));
       }},
      {"Ctrl+G twice restores the grid preference", "game_keys_grid_twice.txt",
       [](KeyReplay& t) {
         qvtest::PreferencesScope prefs("[Display]\nDrawGrid=1\n");
         ASSERT_TRUE(t.Play("game_keys_grid_twice.txt"));
         EXPECT_EQ(GetPreferenceInt("Display", "DrawGrid", -1), 1);
       }},
  };
  RunCases(*this, false, cases);
}

// Tab and Space through the game screen's doors and the screens' own port,
// as the programs install them: Tab selects the next unit awaiting orders;
// Space spends the selected ship's moves and goes on to the next.
TEST_F(KeyReplay, TabAndSpaceMoveTheSelectionThroughTheGameScreen) {
  CScreensDisplay display;
  ScreensUiPort port(display, nullptr);
  qvtest::UiPortScope scope(&port);
  // The game screen as the program makes it, with the shell's key handlers
  // (its package names the map's key map after the test's), outside the
  // window tree. Its map, when the package holds one, is not this test's:
  // the view stays the whole galaxy.
  const std::unique_ptr<CGameScreen> gameScreen = std::make_unique<CGameScreen>(nullptr);
  gameScreen->SetKeyHandlers(&HandleGameKey, &HandleCheatKey, nullptr);
  C3DWindow* const screenMap = g_pMainMap;
  if (screenMap != nullptr) screenMap->Hide(0);
  g_pMainMap = nullptr;
  // Put back before the screen goes: its destructor parts the map from the
  // mini-map through the global, and a map left holding it leaks both.
  struct MapPutBack {
    C3DWindow* map;
    ~MapPutBack() { g_pMainMap = map; }
  } putBack{screenMap};
  SeamScope<IGalaxyMapCommands> mapDoor(g_GalaxyMapCommands, gameScreen.get());
  SeamScope<IGalaxyScreenUpdates> screenDoor(g_GalaxyScreenUpdates, gameScreen.get());
  classGalaxy& g = Galaxy();
  g.Settings().m_bRangeDisabled = true;
  // The map shows the whole galaxy: a ship outside the view gives its
  // selection back at once.
  world.World().Mapper().SetViewRect(0, 100000, 100000, 0);
  const auto idleShip = [this](LONG col, LONG row, const char* name) {
    classStarShip* ship = world.Ship(world.scout, col, row, 0, name);
    ship->m_lMovesLeft = 2;
    return ship;
  };
  classStarShip* first = idleShip(6, 6, "First");
  classStarShip* second = idleShip(8, 8, "Second");
  g.Turn().m_lTurnPhase = 0;
  g.Units().RebuildUnitQueue();
  g.Units().SetSelectedShip(first);
  InstallKeys(false);

  // The search marks the units it offers, which the game saves: in an
  // observer run or without a local player the game screen runs none.
  for (const bool observer : {true, false}) {
    SCOPED_TRACE(observer ? "an observer run" : "no local player");
    const bool testMode = g_bAITestMode;
    const ULONG local = g_ulLocalPlayerID;
    if (observer)
      g_bAITestMode = true;
    else
      g_ulLocalPlayerID = CIV_SLOT_NONE;
    g_GalaxyMapCommands.Get()->SelectNextUnit();
    g_bAITestMode = testMode;
    g_ulLocalPlayerID = local;
    EXPECT_EQ(g.Units().GetSelectedShip(), first);
  }

  ASSERT_TRUE(Play("game_keys_tab.txt"));
  EXPECT_EQ(g.Units().GetSelectedShip(), second);
  EXPECT_EQ(first->m_lMovesLeft, 2);
  ASSERT_TRUE(Play("game_keys_space.txt"));
  EXPECT_EQ(second->m_lMovesLeft, 0);
  EXPECT_EQ(g.Units().GetSelectedShip(), first);
  EXPECT_EQ(ui.nextUnits, 0) << "the recording doors were not asked";
}

// The cheat keys: installed in cheat mode only, acting only outside ranked
// games with the map shown, and their edge cases.
TEST_F(KeyReplay, CheatKeys) {
  const std::vector<ReplayCase> shared = {
      {"cheat mode off: Ctrl+L, Ctrl+M and Ctrl+Shift+M are game keys", "cheat_keys_shared.txt",
       [](KeyReplay& t) {
         const LONG before = t.Civ(0)->Treasury().GetTreasury();
         ASSERT_TRUE(t.Play("cheat_keys_shared.txt"));
         EXPECT_EQ(t.screens.Calls(),
                   (std::vector<std::string>{"ShowSaveGameWindow", "ToggleMusic", "ToggleMusic"}));
         EXPECT_EQ(t.Civ(0)->Treasury().GetTreasury(), before);
         EXPECT_EQ(t.Galaxy().Saves().m_lCheater, 0);
       }},
  };
  RunCases(*this, false, shared);

  const std::vector<ReplayCase> cases = {
      {"Ctrl+M adds 10000", "cheat_keys_money.txt",
       [](KeyReplay& t) {
         const LONG before = t.Civ(0)->Treasury().GetTreasury();
         ASSERT_TRUE(t.Play("cheat_keys_money.txt"));
         EXPECT_EQ(t.Civ(0)->Treasury().GetTreasury(), before + 10000);
         EXPECT_EQ(t.Galaxy().Saves().m_lCheater, 1);
         EXPECT_FALSE(t.screens.HasCall("ToggleMusic"));
       }},
      {"Ctrl+Z twice gives the local player back", "cheat_keys_observer_twice.txt",
       [](KeyReplay& t) {
         ASSERT_TRUE(t.Play("cheat_keys_observer_twice.txt"));
         EXPECT_EQ(g_ulLocalPlayerID, 0u);
         EXPECT_FALSE(IsCheatObserverOn());
       }},
      {"Ctrl+P at class 36 stays there", "cheat_keys_planet_class.txt",
       [](KeyReplay& t) {
         t.world.World().AddStar(4, 4);
         classPlanet* planet = t.world.World().AddPlanet(5, 4, 0);
         t.Galaxy().Units().SetSelectedPlanet(planet);
         planet->SetPlanetClass(35);
         ASSERT_TRUE(t.Play("cheat_keys_planet_class.txt"));
         EXPECT_EQ(planet->GetPlanetClass(), 36);
         ASSERT_TRUE(t.Play("cheat_keys_planet_class.txt"));
         EXPECT_EQ(planet->GetPlanetClass(), 36);
       }},
      {"Ctrl+E includes empty slots but not the pirates", "cheat_keys_everyone_known.txt",
       [](KeyReplay& t) {
         t.Civ(1)->Banner().m_Name = "Pirates!";
         ASSERT_TRUE(t.Play("cheat_keys_everyone_known.txt"));
         EXPECT_EQ(t.Civ(0)->Espionage().m_EspionageLevel[2], 4);
         EXPECT_EQ(t.Civ(0)->Espionage().m_EspionageLevel[30], 4);
         EXPECT_EQ(t.Civ(0)->Espionage().m_EspionageLevel[1], 0);
         EXPECT_EQ(t.Civ(0)->Espionage().m_EspionageLevel[0], 0);
       }},
      {"Ctrl+B without a current Battleship leaves the flag", "cheat_keys_battleship.txt",
       [](KeyReplay& t) {
         t.Galaxy().Saves().m_lCheater = 0;
         ASSERT_TRUE(t.Play("cheat_keys_battleship.txt"));
         EXPECT_EQ(t.Galaxy().Saves().m_lCheater, 0);
         EXPECT_NE(t.world.World().Log().find("Battleship has been obsoleted"), std::string::npos);
       }},
      {"Ctrl+L colonises by tile distance", "cheat_keys_colonise.txt",
       [](KeyReplay& t) {
         t.world.World().AddStar(20, 20);
         classPlanet* far = t.world.World().AddPlanet(24, 20, -1);
         classPlanet* near = t.world.World().AddPlanet(21, 20, -1);
         for (classPlanet* p : {far, near}) p->SetPlanetClass(5);
         t.world.Ship(t.world.scout, 22, 20, 2);
         ASSERT_TRUE(t.Play("cheat_keys_colonise.txt"));
         EXPECT_EQ(near->GetOwner(), 2);
         EXPECT_EQ(far->GetOwner(), 2);
       }},
      {"ranked or with the map hidden nothing happens", "cheat_keys_money.txt",
       // Last: switching the mode reloads the data set, which replaces the
       // fixture's designs (the other cases make ships of them).
       [](KeyReplay& t) {
         const LONG before = t.Civ(0)->Treasury().GetTreasury();
         // The mode is set first: switching it may reload the data set,
         // which judges the flag on its own.
         t.session.SetGameMode(2);
         t.Galaxy().Saves().m_lCheater = 0;
         ASSERT_TRUE(t.Play("cheat_keys_money.txt"));
         EXPECT_EQ(t.Civ(0)->Treasury().GetTreasury(), before);
         EXPECT_EQ(t.Galaxy().Saves().m_lCheater, 0);
         t.session.SetGameMode(0);
         t.Galaxy().Saves().m_lCheater = 0;
         t.screens.SetGalaxyMap(false);
         ASSERT_TRUE(t.Play("cheat_keys_money.txt"));
         t.screens.SetGalaxyMap(true);
         EXPECT_EQ(t.Civ(0)->Treasury().GetTreasury(), before);
         EXPECT_EQ(t.Galaxy().Saves().m_lCheater, 0);
       }},
  };
  RunCases(*this, true, cases);
}

}  // namespace
