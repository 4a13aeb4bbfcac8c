// The small game the fleet panels' tests play in: the game-model tests'
// ship world with the local player's empire in slot 0 and a rival in slot
// 1, the shipped screens and strings, a game in progress, a popup manager,
// a port that hands the model's selections, refreshes and removals to the
// game screen's doors and the screens' display as the program's port does
// (the program's own would also hand map notifications to a galaxy map
// these tests do not make), and the game screen made, shown and installed
// as the owner of its doors. One thread.
#pragma once

#include <gtest/gtest.h>

#include "objects/fleet.h"
#include "objects/starship.h"
#include "shell/galaxy_screen_doors.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/ui_commands_map.h"

namespace qvtest {

class PanelsPort : public UiPort {
 public:
  explicit PanelsPort(CScreensDisplay& display) : m_display(display) {}
  void SelectShip(classStarShip* ship, bool playSound, bool force) override {
    if (IGalaxyMapCommands* map = g_GalaxyMapCommands.Get()) map->SelectMapShip(ship, playSound, force);
  }
  void RefreshContextPanel(bool reselect) override {
    if (IGalaxyScreenUpdates* screen = g_GalaxyScreenUpdates.Get()) screen->RefreshContextPanel(reselect);
  }
  void RefreshShipPanels(classStarShip* ship) override { m_display.RefreshShipPanels(ship); }
  void ForgetObject(QVObject* object) override { m_display.ForgetObject(object); }

 private:
  CScreensDisplay& m_display;
};

class FleetPanelsTest : public ::testing::Test {
 protected:
  static constexpr LONG kLocal = 0;
  static constexpr LONG kRival = 1;

  void SetUp() override {
    g_pPopupManager = &popups;
    UIResetPointerModes();
    local = world.Empire(kLocal, 100);
    rival = world.Empire(kRival, 100);
    gameScreen = qvtest::MakeGameScreen(harness.root());
    g_GalaxyMapCommands.Install(gameScreen);
    g_GalaxyScreenUpdates.Install(gameScreen);
  }
  void TearDown() override {
    g_GalaxyMapCommands.Uninstall();
    g_GalaxyScreenUpdates.Uninstall();
    g_pGameScreen = nullptr;
    UIResetPointerModes();
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }

  // A warship of the owner at the tile, named.
  classStarShip* Warship(LONG owner, const char* name, LONG col = 10, LONG row = 10) {
    return world.Ship(world.warship, col, row, owner, name);
  }

  ScreensInstall install;
  ShipWorld world;
  WindowHarness harness;
  InGame game;
  CPopupManager popups;
  CScreensDisplay display;
  PanelsPort port{display};
  UiPortScope portScope{&port};
  classCivilization* local = nullptr;
  classCivilization* rival = nullptr;
  CGameScreen* gameScreen = nullptr;
};

}  // namespace qvtest
