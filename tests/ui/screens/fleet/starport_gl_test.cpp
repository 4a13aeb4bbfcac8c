// The starport drawn by the GL device: the local empire's colony with its
// cruiser chosen (the model of the bundled configuration), two ships in
// orbit, over the stars, with the map drawing the designs' thumbnails.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/property_bucket.h"
#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/star_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/display_random.h"
#include "graphics/ship_model_cache.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/planet/buildable_designs.h"
#include "ui/screens/fleet/starport_wnd.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/research/ship_design_screen.h"

namespace {

// The game world is filled in first, then a GL window is opened in an inner block, and an input
// script drives the starport and takes the pictures. The few checks cover only setup, the chosen
// design, the script run and the final slot.
TEST(StarportWndGl, AColonyWithItsCruiserChosenAndTwoShipsInOrbit) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  CShipStyle style;
  world.Galaxy().Settings().SetGalaxySize(3, true);
  world.local->Banner().m_BaseColor = 0xFF6080A0u;
  world.local->Banner().m_TrimColor = 0xFFE0C040u;
  world.local->Banner().m_EngineColor = 0xFF40C0FFu;
  world.local->Banner().m_Logo = "Gfx\\Race\\RaceLogo03.png";
  qvtest::MakeDesignsBuildable(*world.local, style, {world.warship, world.scout, world.settler});
  world.warship->SetDisplayName("Cruiser");
  for (classShipTypes* design : {world.warship, world.scout, world.settler})
    qvtest::RegisterDesignListDefinition(design, CShipDesignScreen::kClassDesign);
  // The planet around a yellow star on the map, so the map renders its
  // picture.
  StarType* type = world.Galaxy().Techs().AddStarType("Yellow");
  type->m_Type = 0;
  // The size of the destination array bounds the copy, so a longer name would be cut short but
  // still end in a null.
  std::snprintf(type->m_Texture, sizeof type->m_Texture, "%s", "Star_Yellow.png");
  std::snprintf(type->m_Halo, sizeof type->m_Halo, "%s", "Halo_Yellow.png");
  classStar* star = world.World().AddStar(6, 7);
  star->m_fSize = 0.05f;
  star->SetOrbitScale(80.0f);
  star->SetActive(true);
  classColony* colony = world.AddColony(4, 5, 0, 2400);
  classPlanet* planet = colony->GetPlanet();
  // The link is written from both sides: the planet holds the star's index, and slot 0 of the star
  // holds the planet's index with its flag set.
  planet->m_lStarIndex = star->GetIndex();
  star->m_PlanetIndices[0] = planet->GetIndex();
  star->m_SlotFlags[0] = 1;
  planet->SetName("Harrow");
  planet->m_fSize = 12.0f;
  planet->SetActive(true);
  colony->m_lStarport = 1;
  colony->m_lMorale = 68;
  colony->m_lMilitaryProduction = 4;
  colony->m_lIncome = 42;
  colony->m_lExpenses = 17;
  world.local->Planets().RecountColonies();
  // AddTreasury takes a difference, so the balance ends at 300 whatever it was: from 1000 this
  // adds -700.
  world.local->Treasury().AddTreasury(300 - world.local->Treasury().GetTreasury());
  ASSERT_EQ(colony->BuildShip(world.warship, 0), 1);
  ASSERT_TRUE(planet->AddOrbitingShip(world.Ship(world.warship, 4, 5, 0, "Valiant"), 0));
  ASSERT_TRUE(planet->AddOrbitingShip(world.Ship(world.settler, 4, 5, 0, "Hope"), 1));

  const std::string path = qvtest::WindowHarness::InputScript("starport.txt");
  // Checked before any device exists, because a script without screenshots could pass and leave no
  // picture to look at.
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    // A fixed seed keeps the display's random choices the same from run to run, so pictures can be
    // compared.
    g_DisplayRandom.Seed(106);
    InitializeGlobalResourceManager();
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"})
      ResourceManagerRegisterFiles("gfx", pattern);
    // Made without a parent, so the test owns the map and deletes it itself below.
    auto* map = new CGalaxyMapWnd(nullptr);
    g_pMainMap = map;
    map->PopulateMap(&world.Galaxy());
    CShipDesignScreen* designer = CreateShipDesignScreen(harness.root());
    g_ShipDesignCommands.Install(designer);  // as the program's composition does
    CStarportWnd* port = CreateStarportWindow(harness.root());
    port->SetOwner(0);
    port->SetPlanet(planet);
    port->SelectShipType(world.warship);
    port->Show();
    ASSERT_EQ(port->SelectedDesign(), world.warship);
    harness.SetOwnerUnderTest(port);
    // EXPECT rather than ASSERT, so a failed script still reaches the teardown below.
    EXPECT_TRUE(harness.RunScript(path));
    EXPECT_EQ(port->SelectedSlot(), 0);
    // Teardown runs while the device still lives, since the harness goes only at the closing
    // brace. The resource manager goes last, after the windows' rows, the map and the model
    // caches.
    port->Hide(0);
    designer->ReleaseEntryCache();
    // Cleared before the delete so the global never points at a destroyed map.
    g_pMainMap = nullptr;
    delete map;
    ClearShipModelCaches();
    ClearHardpointPrefsCache();
    DestroyGlobalResourceManager();
  }
  // The style is a local destroyed before the world, so the civilization must let go of it first.
  world.local->Ships().SetShipStyle(nullptr);
}

}  // namespace
