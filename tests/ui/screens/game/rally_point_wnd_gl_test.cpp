// The rally point window drawn on the GL device from its shipped package
// over a small game, against a golden image: set-up mode for one of the
// local player's three rally points, marked on the small mini-map.
#include <gtest/gtest.h>

#include <string>

#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/visibility_grid.h"
#include "tests/game/colony_world.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/rally_point_wnd.h"

namespace {

// Builds a small galaxy with stars, two colonies and three rally points, opens the window on the
// second point in set-up mode and lets an input script drive it. The world is complete before the
// window harness exists, and the harness is gone before the world is.
TEST(RallyPointGl, SettingUpOneOfThreeRallyPoints) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("rally_point.txt");
  // Without a screenshot in the script the run would pass with no image compared.
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ColonyWorld world;
  classGalaxy& galaxy = world.Galaxy();
  galaxy.Settings().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true);
  for (const auto& [col, row] : {std::pair{7, 7}, {22, 8}, {36, 20}, {10, 37}})
    world.World().AddStar(col, row);
  world.local->Banner().m_CivType = CIV_TYPE_MAJOR;
  world.local->Banner().m_RaceColor = 0xFF3C78FF;
  world.AddColony(8, 8, 0, 1500);
  world.AddColony(21, 9, 0, 1200);
  // GetPlanet may give null for an index below the count, so each result is checked.
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i)
    if (classPlanet* planet = galaxy.Objects().GetPlanet(i)) planet->SetActive(true);
  classVisibilityGrid& grid = world.World().Mapper().GetVisibilityGrid();
  // Visibility is set by cell and again by block; the two are separate settings of the grid.
  for (LONG row = 0; row < 45; ++row)
    for (LONG col = 0; col < 45; ++col) grid.SetCell(col, row, 1, true);
  for (LONG row = 0; row < 3; ++row)
    for (LONG col = 0; col < 3; ++col) grid.SetBlockBit(col, row, true);
  world.World().AddRallyPoint(14, 12, 0)->SetName("Forward Base");
  classRallyPoint* chosen = world.World().AddRallyPoint(30, 30, 0);
  chosen->SetName("Staging Area");
  // Gather is the second line of the behaviour list, so the selected line is not simply the first.
  chosen->m_lMode = classRallyPoint::MODE_GATHER;
  world.World().AddRallyPoint(5, 25, 0)->SetName("Home Guard");
  {
    // The inner scope ends the harness while the point shown by its window still exists.
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
    ASSERT_NE(harness.device(), nullptr);
    CRallyPointWnd* window = CreateRallyPointWindow(harness.root());
    window->Open(chosen, nullptr, nullptr, false);
    window->SetMode(CRallyPointWnd::kSetUpMode);
    window->Show();
    harness.SetOwnerUnderTest(window);
    EXPECT_TRUE(harness.RunScript(script));
  }
}

}  // namespace
