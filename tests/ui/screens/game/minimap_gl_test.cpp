// The enlarged mini-map dialog drawn on the GL device from its shipped
// package over a small game of two empires, against a golden image.
#include <gtest/gtest.h>

#include <string>

#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/visibility_grid.h"
#include "tests/game/colony_world.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/minimap.h"
#include "ui/screens/game/minimap_wnd.h"

namespace {

TEST(MiniMapGl, TheDialogOverASmallGameOfTwoEmpires) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("minimap_dialog.txt");
  // Without a screenshot in the script the test would run through and compare nothing.
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ColonyWorld world;
  classGalaxy& galaxy = world.Galaxy();
  // The galaxy is 3 × 3 sectors of 15 tiles, so columns and rows run from 0 to 44.
  galaxy.Settings().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true);
  for (const auto& [col, row] : {std::pair{7, 7}, {22, 8}, {36, 20}, {10, 37}, {30, 38}})
    world.World().AddStar(col, row);
  // Two major empires in colours of their own, each with colonies whose
  // influence makes their zones.
  world.local->Banner().m_CivType = CIV_TYPE_MAJOR;
  world.local->Banner().m_RaceColor = 0xFF3C78FF;
  world.ai->Banner().m_CivType = CIV_TYPE_MAJOR;
  world.ai->Banner().m_RaceColor = 0xFFE04646;
  // The third argument is the owner, 0 for the local empire and 1 for the other. Each colony lies
  // one tile diagonally from a star, as (8, 8) does from (7, 7); the star at (10, 37) has none.
  world.AddColony(8, 8, 0, 1500);
  world.AddColony(21, 9, 0, 1200);
  world.AddColony(37, 21, 1, 900);
  world.AddColony(31, 37, 1, 700);
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i)
    if (classPlanet* planet = galaxy.Objects().GetPlanet(i)) planet->SetActive(true);
  auto* field = world.World().Place(new CAsteroidField(), 23, 30);
  galaxy.Objects().SetAsteroidField(0, field);
  // The field in slot 0 also needs an object count of 1; the star and planet counts are passed
  // back unchanged.
  galaxy.Objects().SetObjectCounts(galaxy.Objects().GetStarCount(), galaxy.Objects().GetPlanetCount(), 0, 0,
                                   1, 0);
  // The local player has explored the left two columns of sectors.
  CSectorMapper& mapper = world.World().Mapper();
  classVisibilityGrid& grid = mapper.GetVisibilityGrid();
  // Tiles and sectors are marked separately and have to agree: 30 columns are 2 sectors of 15 and
  // 45 rows are 3.
  for (LONG row = 0; row < 45; ++row)
    for (LONG col = 0; col < 30; ++col) grid.SetCell(col, row, 1, true);
  for (LONG row = 0; row < 3; ++row)
    for (LONG col = 0; col < 2; ++col) grid.SetBlockBit(col, row, true);
  // Runs after the grid is filled, so that the field at column 23, within the 30 seen, is judged
  // against the explored tiles.
  field->UpdateHidden(0);
  // Comes after the colonies are placed, since the zones are worked out from their influence.
  mapper.UpdateZOC(&galaxy);
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
    ASSERT_NE(harness.device(), nullptr);
    auto* dialog = new CMiniMapWnd(harness.root());
    // The mini-map control is there once Create has run, so the pointer is checked before the
    // dialog is shown.
    dialog->Create();
    ASSERT_NE(dialog->MiniMap(), nullptr);
    dialog->Show();
    harness.SetOwnerUnderTest(dialog);
    EXPECT_TRUE(harness.RunScript(script));
  }
}

}  // namespace
