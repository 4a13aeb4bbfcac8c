// The civilization manager's colony list and governor page on the GL
// device, each alone at its own size over a small fixture empire: the list
// with four colonies sorted by name (one with a military focus, one with a
// negative income), and the governor page in its ship rally point mode with
// its mini-map.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "empire/civilization_banner.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/empire/civ_manager_governor_wnd.h"
#include "ui/screens/empire/civ_manager_list_wnd.h"
#include "ui/screens/empire/governor_mini_map.h"

namespace civ_manager_gl_test {

classColony* NamedColony(qvtest::ColonyWorld& world, LONG col, const char* name, LONG population, LONG approval) {
  classColony* colony = world.AddColony(col, 2 + col, 0, population);
  colony->GetPlanet()->SetName(name);
  colony->m_lMorale = approval;
  colony->m_lIncome = 12;
  colony->m_lExpenses = 4;
  colony->m_lMilitaryProduction = 6 + col;
  colony->m_lSocialProduction = 4;
  colony->m_lResearchPoints = 3;
  return colony;
}

class EmpireScreensGl : public ::testing::Test {
 protected:
  void Draw(classEditFieldWin* page, const char* scriptName) {
    const std::string script = qvtest::WindowHarness::InputScript(scriptName);
    ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
    page->Show();
    page->SetPosition(0, 0);
    harness.SetOwnerUnderTest(page);
    EXPECT_TRUE(harness.RunScript(script));
  }
  void SetUp() override {
    ASSERT_NE(harness.device(), nullptr);
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    world.local->Banner().m_InterfaceColor = 0xFF4FA3D9;
    NamedColony(world, 1, "Aster", 850, 72);
    classColony* brine = NamedColony(world, 2, "Brine", 12345, 44);
    brine->m_lFocus = COLONY_FOCUS_MILITARY;
    brine->m_lStarport = 1;
    classColony* cairn = NamedColony(world, 3, "Cairn", 2400, 58);
    cairn->m_lExpenses = 30;
    NamedColony(world, 4, "Dune", 1200000, 90)->m_lStarport = 1;
  }
  void TearDown() override {
    // The windows go before the textures they hold.
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }

  qvtest::ScreensInstall install;
  qvtest::InGame game;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness{qvtest::WindowHarness::Device::Gl, 976, 600};
};

TEST_F(EmpireScreensGl, ColonyList) {
  auto* list = new CCivManagerListWnd(harness.root());
  list->Create();
  list->Refresh();
  Draw(list, "civ_manager_colony_list.txt");
}

TEST_F(EmpireScreensGl, GovernorPage) {
  qvtest::SmallGalaxy& g = world.World();
  // The mini-map paints a galaxy of its size that has stars; the empire
  // sees all of it.
  world.Galaxy().Settings().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true);
  g.Mapper().GetVisibilityGrid().SetAllVisible(true);
  for (LONG i = 0; i < 3; ++i) g.AddStar(8 + 12 * i, 6 + 14 * i);
  world.local->Banner().m_SectorColor = 0xFF3C78FF;
  world.local->Banner().m_BaseColor = 0xFFFFD040;
  for (LONG i = 0; i < world.Galaxy().Objects().GetPlanetCount(); ++i)
    world.Galaxy().Objects().GetPlanet(i)->SetActive(true);
  classRallyPoint* north = g.AddRallyPoint(12, 30, 0);
  north->SetName("Northern Picket");
  g.AddRallyPoint(30, 12, 0)->SetName("Forward Base");
  world.Ship(world.warship, 10, 11, 0, "Vanguard")->m_pTargetRallyPoint = north;
  world.Ship(world.scout, 20, 25, 0, "Pathfinder");
  auto* page = new CCivManagerGovernorWnd(harness.root());
  page->Create();
  page->Refresh();
  page->SetMode(CCivManagerGovernorWnd::MODE_SHIP);
  Draw(page, "civ_manager_governor.txt");
  g.Mapper().GetVisibilityGrid().SetAllVisible(false);
}

}  // namespace civ_manager_gl_test
