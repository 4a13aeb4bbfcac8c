// The planet list alone at 600 x 640 on the GL device: the local empire's
// totals, the filters with "All" pressed, the sort spinner on names, and
// four planets of three owners with their figures, projects and progress.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/ship_types.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/sector_mapper.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/visibility_grid.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/spinner.h"
#include "ui/screens/planet/planet_ship_list_wnd.h"

namespace {

// Fills a small world, opens the planet list over it and replays an input script that takes
// screenshots. The world comes first because the list makes its rows from it in UpdateFields. Sort
// key and filter are set next, and the script runs last, so its pictures show the finished page.
TEST(PlanetListGl, FourPlanetsOfThreeOwners) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("planet_list.txt");
  // Checked up front, since a script without screenshots could run through and prove nothing about
  // the page.
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ColonyWorld world;
  world.local->Statistics().m_Population = 9300;
  world.local->Treasury().m_GrossIncome = 214;
  world.local->Treasury().m_Expenses = 96;
  struct Planet {
    LONG owner;
    const char* name;
    LONG population;
    LONG morale;
    bool building;
  };
  // Owner 0 is the local player, 1 another empire and -1 nobody. Only the first planet has a
  // project, so rows with and without progress appear together.
  const Planet planets[] = {{0, "Tessaly", 4200, 72, true},
                            {0, "Brenn", 3100, 55, false},
                            {1, "Quorl Prime", 6400, 61, false},
                            {-1, "Ashfall", 800, 40, false}};
  LONG column = 2;
  for (const Planet& p : planets) {
    classColony* colony = world.AddColony(column, 5, p.owner, p.population);
    // On a tile the player's view has reached.
    world.World().Mapper().GetVisibilityGrid().SetCell(column, 5, 1, true);
    column += 3;
    classPlanet* planet = colony->GetPlanet();
    planet->SetName(p.name);
    planet->SetActive(true);
    // Has to follow SetCell: it works out from the visibility grid whether the planet is hidden,
    // and a hidden one gets no row.
    planet->UpdateHidden(0);
    colony->m_lMorale = p.morale;
    if (p.building) {
      colony->m_lStarport = 1;
      colony->m_lMilitaryProduction = 6;
      // Half the cost puts the progress near the middle; an odd cost rounds down, so 75 would give
      // 37.
      colony->m_lMilitaryProgress = world.warship->GetStats().lCost / 2;
      std::snprintf(colony->m_szMilitaryProject, sizeof colony->m_szMilitaryProject, "%s",
                    world.warship->GetName());
    }
  }
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 600, 640);
    ASSERT_NE(harness.device(), nullptr);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds"}) ResourceManagerRegisterFiles("gfx", pattern);
    CPlanetShipListWnd* list = CreatePlanetShipListScreen(harness.root());
    g_PlanetShipListCommands.Install(list);  // as the program's composition does
    list->Create();
    list->SetPosition(0, 0);
    list->Show();
    list->UpdateFields();
    auto* spinner = dynamic_cast<Spinner*>(list->GetFieldWindow(list->Field("PlanetShip_List_Spinner_Back")));
    ASSERT_NE(spinner, nullptr);
    // Goes through the spinner itself, so the assert below also proves that its choice reaches the
    // list.
    spinner->SelectItem(2);
    ASSERT_EQ(list->PlanetSortKey(), 2);
    // A full update leaves the filter on the player's own planets, which would show two of the
    // four rows.
    list->OnMessage(list, MWinMessage(MWIN_MSG_ACTIVATE, list->Field("PlanetShip_List_Filter_Button_4")), 0, 0);
    harness.SetOwnerUnderTest(list);
    EXPECT_TRUE(harness.RunScript(script));
  }
}

}  // namespace
