// The object side panel on the GL device, alone at its own size, showing a
// star of the fixture: the star's model on the left, its name, the rename
// button, and its counts and owners.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/star_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/display_random.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "scene3d/resource_manager.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/context_panel.h"
#include "ui/screens/game/galaxy_map.h"

namespace {

TEST(ContextPanelGl, TheSidePanelOnAStar) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("context_panel.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ShipWorld world;
  world.Galaxy().Settings().SetGalaxySize(3, true);
  world.Empire(0)->Banner().m_Name = "Ardent";
  world.Empire(1)->Banner().m_Name = "Quorl";
  StarType* type = world.Galaxy().Techs().AddStarType("Yellow");
  type->m_Type = 0;
  std::snprintf(type->m_Texture, sizeof type->m_Texture, "%s", "Star_Yellow.png");
  std::snprintf(type->m_Halo, sizeof type->m_Halo, "%s", "Halo_Yellow.png");
  classStar* star = world.World().AddStar(22, 22);
  star->m_fSize = 0.05f;
  star->SetOrbitScale(80.0f);
  star->SetName("Vesta");
  star->SetActive(true);
  for (LONG i = 0; i < 3; ++i) {
    classPlanet* planet = world.World().AddPlanet(24 + i, 20 + 3 * i, i < 2 ? i : -1);
    planet->m_lStarIndex = star->GetIndex();
    planet->SetPlanetClass(3 + 8 * i);
    planet->SetActive(true);
    star->m_PlanetIndices[i] = planet->GetIndex();
    star->m_SlotFlags[i] = i < 2 ? 1 : -1;
  }
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 260, 114);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(87);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
    // The map makes the star's model; it is not drawn itself.
    auto* map = new CGalaxyMapWnd(nullptr);
    g_pMainMap = map;
    map->PopulateMap(&world.Galaxy());
    auto* panel = new CContextWnd(harness.root());
    ASSERT_EQ(panel->SetObject(star), 1);
    panel->Show();
    harness.SetOwnerUnderTest(panel);
    EXPECT_TRUE(harness.RunScript(script));
    g_pMainMap = nullptr;
    delete map;
  }
}

}  // namespace
