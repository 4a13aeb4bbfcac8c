// The planet screen on the GL device at 1024 x 768, opened on the local
// empire's capital: its generated surface with the settlement, a farm
// under construction, two district bonuses and an agent (their tile
// markers show once the screen switches the tiles' overlays on), the cursor
// on the settlement's tile, the planet's turning model (the capital orbits
// a star), the header's figures (with a rival's zone near, the influence
// ratio is a real one), the focus rows and the shipyard.
#include <gtest/gtest.h>

#include <cstdio>
#include <pugixml.hpp>
#include <string>

#include "data/planet_imp_database.h"
#include "data/star_types.h"
#include "data/terrain_color_schemes.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_planets.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/display_random.h"
#include "graphics/planet_terrain_graphic.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/star.h"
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
  world.Galaxy().Settings().SetGalaxySize(3, true);  // the map's sectors, where the planet's model is made
  world.local->Banner().m_Name = "Ardent";
  world.local->Banner().m_CivType = CIV_TYPE_MAJOR;
  world.ai->Banner().m_CivType = CIV_TYPE_MAJOR;
  StarType* type = world.Galaxy().Techs().AddStarType("Yellow");
  type->m_Type = 0;
  std::snprintf(type->m_Texture, sizeof type->m_Texture, "%s", "Star_Yellow.png");
  std::snprintf(type->m_Halo, sizeof type->m_Halo, "%s", "Halo_Yellow.png");
  classStar* star = world.World().AddStar(21, 21);
  star->m_fSize = 0.05f;
  star->SetOrbitScale(80.0f);
  star->SetActive(true);
  classColony* capital = world.AddColony(20, 20, 0, 4200);
  classPlanet* planet = capital->GetPlanet();
  planet->SetName("Tessaly");
  planet->SetActive(true);
  planet->SetBaseInfluence(6);
  planet->m_fSize = 30.0f;  // a class-5 world's size at the star's orbit scale
  planet->m_lStarIndex = star->GetIndex();
  star->m_PlanetIndices[0] = planet->GetIndex();
  star->m_SlotFlags[0] = 1;
  // A rival's colony whose zone reaches the capital's tile.
  classPlanet* rival = world.AddColony(23, 20, 1, 3000)->GetPlanet();
  rival->SetActive(true);
  rival->SetBaseInfluence(10);
  world.World().Mapper().SetZOCDirty(true);
  world.World().Mapper().UpdateZOC(&world.Galaxy());
  qvtest::SurfaceRef surface = qvtest::NewSurface();
  surface->GenerateFor(planet, 5);
  planet->AttachSurface(surface.get());
  IPlanetImprovement* settlement = world.Make("InitialColony");
  IPlanetImprovement* farm = world.Make("Farm");
  // The generated surface's usable ground is column 3 (rows 1 to 6 and
  // 10): a tile off it shows neither highlight nor icon.
  for (LONG row : {1, 3, 4, 5, 10}) ASSERT_GE(surface->GetTileLock(row, 3), 0) << row;
  surface->PutOnTile(settlement, PlanetTile{3, 3}, true);
  surface->QueueImprovementAt(PlanetTile{4, 3}, farm);  // as Build queues it
  surface->SetBonus(PlanetTile{5, 3}, 2, 2.0f);
  surface->SetBonus(PlanetTile{1, 3}, 8, 1.0f);
  surface->SetAgent(PlanetTile{10, 3}, 1);
  settlement->Release();
  farm->Release();
  world.local->Planets().RecountColonies();
  // Nothing superseded yet, as at a game's start: the settlement's tile
  // lists the projects that may replace it.
  world.local->Improvements().ResetImprovementObsolescence(
      world.Galaxy().Improvements().GetPlanetImpDatabase()->GetRecordCount());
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
    g_PlanetScreenCommands.Install(screen);  // as the program's composition does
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
