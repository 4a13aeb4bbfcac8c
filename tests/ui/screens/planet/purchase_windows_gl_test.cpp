// The purchase window and the quick project dialog drawn by the GL device,
// each alone on a screen of its own size: the window offering the colony's
// cruiser with its thumbnail and the four plans, the second chosen; the
// dialog in the ship mode with the cruiser chosen, its picture, values,
// build time and description.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/display_random.h"
#include "graphics/ship_model_cache.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "scene3d/resource_manager.h"
#include "shell/shell_screens.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/planet/buildable_designs.h"
#include "ui/framework/list_box.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_shell.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/purchase_wnd.h"
#include "ui/screens/planet/quick_project_wnd.h"

namespace {

// The colony of the local empire building the cruiser, with the map (which
// draws the ship pictures) and the screens' shell seam for the thumbnails.
class PurchaseWindowsGl : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Galaxy().Settings().SetGalaxySize(3, true);
    world.Galaxy().Settings().m_lDifficulty = 1;
    world.local->Banner().m_Name = "Ardent";
    world.local->Banner().m_BaseColor = 0xFF6080A0u;
    world.local->Banner().m_TrimColor = 0xFFE0C040u;
    world.local->Banner().m_EngineColor = 0xFF40C0FFu;
    world.local->Treasury().m_Treasury = 2400;
    world.local->Treasury().m_Expenses = 85;
    qvtest::MakeDesignsBuildable(*world.local, style, {world.warship, world.scout});
    world.warship->SetDisplayName("Cruiser");
    world.warship->SetDescription("A line ship with a mass driver, a missile rack and armour plates.");
    colony = world.AddColony(4, 5, 0, 3000);
    colony->m_lStarport = 1;
    colony->m_lMilitaryProduction = 12;
    colony->GetPlanet()->SetName("Tessaly");
    world.local->Planets().RecountColonies();
    colony->BuildShip(world.warship, 0);
    colony->m_lMilitaryProgress = world.warship->GetStats().lCost / 4;
    SetShellScreens(&shellScreens);
  }
  void TearDown() override {
    SetShellScreens(nullptr);
    world.local->Ships().SetShipStyle(nullptr);
  }
  // Runs the script on a screen of the window's size with the map in place.
  void Draw(int width, int height, const char* script, const std::function<void(qvtest::WindowHarness&)>& open) {
    const std::string path = qvtest::WindowHarness::InputScript(script);
    ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
    {
      qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, width, height);
      ASSERT_NE(harness.device(), nullptr);
      g_DisplayRandom.Seed(89);
      ResourceManagerSetBaseDirectory("gfx");
      for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
      auto* map = new CGalaxyMapWnd(nullptr);
      g_pMainMap = map;
      map->PopulateMap(&world.Galaxy());
      CPopupManager popups;
      g_pPopupManager = &popups;
      open(harness);
      EXPECT_TRUE(harness.RunScript(path));
      popups.Clear(0);
      g_pPopupManager = nullptr;
      g_pMainMap = nullptr;
      delete map;
      ClearShipModelCaches();
      ClearHardpointPrefsCache();
      DestroyGlobalResourceManager();
    }
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  CShipStyle style;
  CScreensShellScreens shellScreens;
  classColony* colony = nullptr;
};

TEST_F(PurchaseWindowsGl, TheCruisersOffer) {
  Draw(520, 400, "purchase_window.txt", [this](qvtest::WindowHarness& harness) {
    CPurchaseWnd* window = CreatePurchaseWindow(harness.root());
    window->OpenForShip(world.warship, colony);
    window->SelectPlan(1);
    harness.SetOwnerUnderTest(window);
  });
}

TEST_F(PurchaseWindowsGl, TheQuickProjectDialogInShipMode) {
  Draw(560, 420, "quick_project.txt", [this](qvtest::WindowHarness& harness) {
    CreatePurchaseWindow(harness.root());
    CQuickProjectWnd* dialog = CreateQuickProjectWindow(harness.root());
    g_QuickProjectCommands.Install(dialog);  // as the program's composition does
    UIShowQuickProject(colony->GetPlanet(), CQuickProjectWnd::kShipMode, 0);
    g_pPopupManager->Update();
    harness.SetOwnerUnderTest(dialog);
  });
}

}  // namespace
