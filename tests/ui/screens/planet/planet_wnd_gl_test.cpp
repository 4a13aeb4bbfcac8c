// The planet screen on the GL device at 1024 x 768, opened on the local
// empire's capital: its generated surface with the settlement and a farm
// under construction, the cursor on the settlement's tile, the planet's
// turning model, the header's figures, the focus rows and the shipyard.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "data/planet_imp_database.h"
#include "data/terrain_color_schemes.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "graphics/display_random.h"
#include "graphics/planet_terrain_graphic.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/game/objects/surface_test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/planet/planet_wnd.h"

namespace {

TEST(PlanetScreenGl, TheCapitalsScreen) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("planet_screen.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::SurfaceTablesScope tables;
  pugi::xml_document schemes;
  ASSERT_TRUE(schemes.load_file("Data/TerrainColorSchemes.xml"));
  LoadTerrainColorSchemes(schemes);
  ReleaseTerrainEdgeMasks();
  RegisterTerrainEdgeMasks("gfx/Terrain");
  qvtest::ColonyWorld world;
  world.local->m_Name = "Ardent";
  classColony* capital = world.AddColony(20, 20, 0, 4200);
  classPlanet* planet = capital->GetPlanet();
  planet->SetName("Tessaly");
  planet->SetActive(true);
  qvtest::SurfaceRef surface = qvtest::NewSurface();
  surface->GenerateFor(planet, 5);
  planet->AttachSurface(surface.get());
  IPlanetImprovement* settlement = world.Make("InitialColony");
  IPlanetImprovement* farm = world.Make("Farm");
  surface->PutOnTile(settlement, PlanetTile{4, 2}, true);
  surface->Enqueue(farm, PlanetTile{5, 2});
  settlement->Release();
  farm->Release();
  world.local->RecountColonies();
  // Nothing superseded yet, as at a game's start: the settlement's tile
  // lists the projects that may replace it.
  world.local->ResetImprovementObsolescence(world.Galaxy().GetPlanetImpDatabase()->GetRecordCount());
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(88);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
    // The map makes the planet's model; it is not drawn itself.
    auto* map = new CGalaxyMapWnd(nullptr);
    g_pMainMap = map;
    map->PopulateMap(&world.Galaxy());
    CPlanetWnd* screen = CreatePlanetScreen(harness.root());
    screen->Show();
    screen->SetPlanet(planet);
    screen->SelectDefaultTile();
    harness.SetOwnerUnderTest(screen);
    EXPECT_TRUE(harness.RunScript(script));
    g_pMainMap = nullptr;
    delete map;
  }
  ReleaseTerrainEdgeMasks();
}

}  // namespace
