// The planet side panel alone at 260 x 114 on the GL device, showing the
// local empire's capital: the planet's picture, its name, owner, class and
// figures, the warship under construction with its progress, two ships in
// the orbit slots and the button column.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/ship_types.h"
#include "data/star_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/display_random.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/planet/planet_context_wnd.h"

namespace {

TEST(PlanetContextGl, TheCapitalsSidePanel) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("planet_context.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ColonyWorld world;
  world.local->Banner().m_DisplayName = "Ardent Union";
  world.Galaxy().Settings().SetGalaxySize(3, true);
  StarType* type = world.Galaxy().Techs().AddStarType("Yellow");
  type->m_Type = 0;
  std::snprintf(type->m_Texture, sizeof type->m_Texture, "%s", "Star_Yellow.png");
  std::snprintf(type->m_Halo, sizeof type->m_Halo, "%s", "Halo_Yellow.png");
  classStar* star = world.World().AddStar(22, 22);
  star->m_fSize = 0.05f;
  star->SetOrbitScale(80.0f);
  star->SetActive(true);
  classColony* capital = world.AddColony(20, 20, 0, 4200);
  classPlanet* planet = capital->GetPlanet();
  planet->m_lStarIndex = star->GetIndex();
  star->m_PlanetIndices[0] = planet->GetIndex();
  star->m_SlotFlags[0] = 1;
  planet->SetName("Tessaly");
  planet->m_fSize = 12.0f;
  planet->SetActive(true);
  capital->m_lMorale = 72;
  capital->m_lIncome = 38;
  capital->m_lExpenses = 12;
  capital->m_lStarport = 1;
  capital->m_lMilitaryProduction = 6;
  capital->m_lMilitaryProgress = world.warship->GetStats().lCost / 3;
  std::snprintf(capital->m_szMilitaryProject, sizeof capital->m_szMilitaryProject, "%s", world.warship->GetName());
  for (LONG slot : {0, 6}) {
    classStarShip* ship = world.Ship(world.warship, 20, 20, 0, "Guard");
    planet->AddOrbitingShip(ship, slot);
  }
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 260, 114);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(90);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
    // The map makes the planet's picture and the ships' thumbnails; it is
    // not drawn itself.
    auto* map = new CGalaxyMapWnd(nullptr);
    g_pMainMap = map;
    map->PopulateMap(&world.Galaxy());
    auto* panel = new CPlanetContextWnd(harness.root());
    panel->Create();
    panel->Show();
    panel->SetPlanet(planet);
    harness.SetOwnerUnderTest(panel);
    EXPECT_TRUE(harness.RunScript(script));
    g_pMainMap = nullptr;
    delete map;
  }
}

}  // namespace
