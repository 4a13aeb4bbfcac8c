// The invasion view drawn by the GL device, alone on a screen of its own
// size, after a fixed invasion skipped to its end (the rules' seed and the
// display stream's fixed), the fallen lying where they fell: the invaders'
// 160 troops against a colony of 100 on a planet with a generated surface,
// whose colour scheme names terrain pictures the install lacks, so the
// view's own ground and horizon stand in.
#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>

#include "battle/ground_units.h"
#include "data/terrain_color_schemes.h"
#include "empire/civilization_banner.h"
#include "graphics/display_random.h"
#include "graphics/planet_terrain_graphic.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/game/objects/surface_test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/fleet/invasion_wnd.h"
#include "ui/screens/game/scene_view.h"

namespace {

TEST(InvasionGl, AFixedInvasionSkippedToItsEnd) {
  qvtest::ScreensInstall install;
  qvtest::SurfaceTablesScope tables;
  qvtest::ColonyWorld world{23};
  qvtest::InGame game;
  pugi::xml_document schemes;
  ASSERT_TRUE(schemes.load_file("Data/TerrainColorSchemes.xml"));
  LoadTerrainColorSchemes(schemes);
  ReleaseTerrainEdgeMasks();
  RegisterTerrainEdgeMasks("gfx/Terrain");
  world.local->Banner().m_DisplayName = "Ardent Concord";
  world.local->Banner().m_Logo = ".\\gfx\\Race\\RaceLogo03.png";
  world.local->Banner().m_BaseColor = 0xFFD8C040;
  world.local->Banner().m_TrimColor = 0xFF604010;
  world.local->Banner().m_RaceColor = 0xFFE0C040;
  world.ai->Banner().m_DisplayName = "Quorl Dominion";
  world.ai->Banner().m_Logo = ".\\gfx\\Race\\RaceLogo07.png";
  world.ai->Banner().m_BaseColor = 0xFF50B060;
  world.ai->Banner().m_TrimColor = 0xFF204020;
  world.ai->Banner().m_RaceColor = 0xFF60C070;
  classColony* colony = world.AddColony(6, 5, 1, 100);
  colony->m_lMorale = 50;
  classPlanet* planet = colony->GetPlanet();
  planet->SetName("Vesta Minor");
  planet->SetActive(true);
  qvtest::SurfaceRef surface = qvtest::NewSurface();
  surface->GenerateFor(planet, 31);
  planet->AttachSurface(surface.get());
  classStarShip* ship = world.Ship(world.transport, 5, 5, 0, "Lander");
  ship->m_lCargoCount = 160;

  const std::string path = qvtest::WindowHarness::InputScript("invasion_view.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 960, 640);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(92);
    InitializeGlobalResourceManager();
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.X", "*.x", "*.fx"})
      ResourceManagerRegisterFiles("gfx", pattern);
    CInvasionWnd* view = CreateInvasionWindow(harness.root());  // the harness deletes it
    view->SetInvasion(planet, ship, nullptr);
    view->SetPopup(1);
    view->Show();
    harness.Frame(100);
    MWin* button = view->GetFieldWindow(view->GetFieldId("Invasion_Attack_Button"));
    ASSERT_TRUE(harness.ClickMiddle(button));  // Attack
    for (int i = 0; i < 20; ++i) harness.Frame(50);
    // A unit running across the field fires its own shot in this second;
    // skipping lands it, so no beam stays in flight on the finished field.
    ASSERT_TRUE(harness.ClickMiddle(button));  // Skip Battle
    ASSERT_TRUE(view->IsDone());
    EXPECT_EQ(view->SceneView()->GetProcessManager()->CountProcesses(), 0);
    // The finished field: every defender lost lies where it fell.
    for (const CGroundUnitRef& unit : view->Defenders().GetUnits())
      EXPECT_TRUE(unit->GetHitPoints() != 0 || unit->GetState() == kGroundUnitDead);
    harness.SetOwnerUnderTest(view);
    EXPECT_TRUE(harness.RunScript(path));
    DestroyGlobalResourceManager();
  }
  ReleaseTerrainEdgeMasks();
}

}  // namespace
