// The galaxy screen's game keys on the small test galaxy: each case presses
// (or releases) one action and checks the game state and the calls the
// screens and the UI port were asked for.
#include "shell/game_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ini_file.h"
#include "galaxy/galaxy_units.h"
#include "graphics/grid.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/format.h"
#include "shell/shell_screens.h"
#include "tests/game/preferences_scope.h"
#include "tests/game/small_galaxy.h"
#include "tests/shell_program/key_test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/shell/options_in_force.h"
#include "ui/screens/shell/options_rows.h"
#include "ui/screens/shell/options_wnd.h"

namespace {

using keytest::KeyScreenDoors;

class GameKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    world.AddEmpire(0);
    world.AddEmpire(1);
    world.AddEmpire(2);
  }
  void Press(DWORD action) { HandleGameKey(nullptr, action, 1); }

  qvtest::SmallGalaxy world;
  qvtest::RecordingUiPort modelPort;
  qvtest::UiPortScope modelPortScope{&modelPort};
  KeyScreenDoors ui;
  HeadlessShellScreens screens;
  keytest::KeyShellScope shell{&screens, nullptr, false};
};

TEST_F(GameKeys, OnlyAPressOfAnActionInRangeActs) {
  classStarShip* ship = world.AddShip(3, 3, 0);
  world.Galaxy().Units().SetSelectedShip(ship);
  HandleGameKey(nullptr, 6, 0);  // released
  EXPECT_EQ(ship->m_lSentry, 0);
  for (DWORD outside : {0u, 2u, 17u, 78u, 0xFFFFFFFFu}) Press(outside);
  EXPECT_EQ(ship->m_lSentry, 0);
  EXPECT_TRUE(screens.Calls().empty());
  Press(6);
  EXPECT_NE(ship->m_lSentry, 0);
  EXPECT_FALSE(ui.MessagesFor(ship).empty());  // the map update
  Press(6);
  EXPECT_EQ(ship->m_lSentry, 0);
}

TEST_F(GameKeys, SpaceZeroesTheSelectedShipsMovesOnlyWithAShip) {
  Press(4);
  EXPECT_EQ(ui.nextUnits, 0);
  classStarShip* ship = world.AddShip(3, 3, 0);
  ship->m_lMovesLeft = 5;
  world.Galaxy().Units().SetSelectedShip(ship);
  Press(4);
  EXPECT_EQ(ui.nextUnits, 1);
  EXPECT_EQ(ship->m_lMovesLeft, 0);
}

// Of two own ships of equal strength the first in the ship list is taken;
// another player's ship never.
TEST_F(GameKeys, TheStrongestOwnShipIsTheFirstOfEqualOnes) {
  world.AddShip(1, 1, 1);
  classStarShip* first = world.AddShip(2, 2, 0);
  world.AddShip(3, 3, 0);
  Press(38);
  ASSERT_EQ(ui.selectedShips.size(), 1u);
  EXPECT_EQ(ui.selectedShips[0], first);
}

TEST_F(GameKeys, DiplomacyKeysSkipTheLocalPlayersOwnSlot) {
  g_ulLocalPlayerID = 2;
  Press(57);  // Ctrl+3: slot 2, the local player
  EXPECT_TRUE(ui.diplomacy.empty());
}

TEST_F(GameKeys, ZAndXOnTheOnlyColonySelectItAgain) {
  world.AddStar(4, 4);
  classPlanet* planet = world.AddPlanet(5, 4, 0);
  world.Galaxy().Units().SetSelectedPlanet(planet);
  for (DWORD action : {73u, 74u}) {
    ui.selectedObjects.clear();
    Press(action);
    ASSERT_EQ(ui.selectedObjects.size(), 1u) << action;
    EXPECT_EQ(ui.selectedObjects[0], planet);
  }
}

TEST_F(GameKeys, CtrlGTwiceRestoresTheGridPreference) {
  qvtest::PreferencesScope prefs("[Display]\nDrawGrid=1\n");
  Press(36);
  EXPECT_EQ(GetPreferenceInt("Display", "DrawGrid", -1), 0);
  Press(36);
  EXPECT_EQ(GetPreferenceInt("Display", "DrawGrid", -1), 1);
}

// Once the options screen is made, the grid key goes through it: the
// setting, the screen's row, the value in force and the grid follow.
class GameKeysWithOptions : public GameKeys {
 protected:
  ~GameKeysWithOptions() override {
    harness.root()->DeleteChildren();
    g_OptionsInForce = OptionsInForce{};
  }
  // The grid's line mode as "all border".
  static std::string Grid() { return plat::Format("%d %d", CGrid::DrawsAllLines(), CGrid::DrawsBorder()); }

  qvtest::ScreensInstall install;
  qvtest::PreferencesScope prefs{"[Display]\nDrawGrid=1\n"};
  qvtest::WindowHarness harness;
};

TEST_F(GameKeysWithOptions, CtrlGGoesThroughTheOptionsScreen) {
  COptionsWnd* options = CreateOptionsWindow(harness.root());
  options->BuildOptionsTable();
  auto* row = dynamic_cast<CCheckboxOptionsEntryWnd*>(options->FindRow("Display", "DrawGrid"));
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->IsChecked());
  for (const int on : {0, 1}) {
    Press(36);
    EXPECT_EQ(GetPreferenceInt("Display", "DrawGrid", -1), on);
    EXPECT_EQ(row->IsChecked(), on == 1);
    EXPECT_EQ(g_OptionsInForce.drawGrid, on == 1);
    EXPECT_EQ(Grid(), on == 1 ? "1 1" : "0 1");
  }
}

// Screen-only keys reach the screens as their named calls.
TEST_F(GameKeys, ScreenKeysAreSeamCalls) {
  struct Case {
    DWORD action;
    const char* call;
  } cases[] = {{30, "UIShowOptions"},        {3, "UIEndTurn"},
               {41, "SwitchScreen 2"},       {46, "SwitchScreen 6"},
               {39, "ShowPlanetShipList 1"}, {34, "ShowSaveGameWindow"},
               {16, "UISetTargetMode 1"},    {37, "ToggleMusic"},
               {48, "SetMapMaximised 1"}};
  for (const Case& c : cases) {
    screens.ClearCalls();
    Press(c.action);
    EXPECT_TRUE(screens.HasCall(c.call)) << c.action;
  }
}

}  // namespace
