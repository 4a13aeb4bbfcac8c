// The achievement window drawn on the GL device from its shipped package
// over a small game, against a golden image: the news of a trade good first
// made on another empire's planet, with the planet beside its yellow star in
// front of the star field.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/planet_improvement.h"
#include "data/star_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/sector_mapper.h"
#include "graphics/display_random.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/visibility_grid.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/achievement_wnd.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// Puts a colony of empire slot 1 beside a yellow star, announces a finished trade good there and
// replays an input script over the window that opens. The announcement goes through the popup
// manager, and the window is expected to be visible after its Update. World and manager sit
// outside the inner block and the harness inside it, so the windows are destroyed while the game
// objects they show still exist.
TEST(AchievementGl, ATradeGoodMadeOnAnotherEmpiresPlanet) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("achievement_wnd.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ColonyWorld world;
  classGalaxy& galaxy = world.Galaxy();
  galaxy.Settings().SetGalaxySize(3, true);
  world.ai->Banner().m_DisplayName = "Quorl Collective";
  world.ai->Banner().m_InterfaceColor = 0xFF3CC878;
  StarType* type = galaxy.Techs().AddStarType("Yellow");
  type->m_Type = 0;
  std::snprintf(type->m_Texture, sizeof type->m_Texture, "%s", "Star_Yellow.png");
  std::snprintf(type->m_Halo, sizeof type->m_Halo, "%s", "Halo_Yellow.png");
  classStar* star = world.World().AddStar(7, 7);
  star->m_fSize = 0.05f;
  star->SetActive(true);
  classPlanet* planet = world.AddColony(8, 7, 1, 900, 3)->GetPlanet();
  // The planet finds its star by index, so the star has to be added first.
  planet->m_lStarIndex = star->GetIndex();
  planet->m_fSize = 50.0f;
  planet->SetName("Vell");
  planet->SetActive(true);
  CPopupManager manager;
  g_pPopupManager = &manager;
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
    ASSERT_NE(harness.device(), nullptr);
    // The scene takes random values from the display stream; a fixed seed makes the picture repeat
    // from run to run.
    g_DisplayRandom.Seed(95);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
    // The map is a child of the harness root and is deleted with it, so the test must not delete
    // it. It stays hidden to keep out of the screenshot.
    auto* map = new CGalaxyMapWnd(harness.root());
    g_pMainMap = map;
    map->Hide(0);
    map->PopulateMap(&galaxy);
    CAchievementWnd* window = CreateAchievementWindow(harness.root());
    IPlanetImprovement* spices = world.Make("Spices");
    UIShowImprovementCompleted(spices, 1, planet);
    spices->Release();
    manager.Update();
    ASSERT_FALSE(window->IsHidden());
    harness.SetOwnerUnderTest(window);
    EXPECT_TRUE(harness.RunScript(script));
    // Cleared while the map still lives, so the global does not dangle once the harness goes.
    g_pMainMap = nullptr;
  }
  g_pPopupManager = nullptr;
}

}  // namespace
