// The program on the GL device (llvmpipe on EGL surfaceless), from its own
// start-up into a new game, with the planet screen opened on the player's
// capital: its surface as the program draws it, the terrain of neighbouring
// tiles blended in through the data set's edge masks, compared with a
// golden. The frame and tick clocks step by a fixed time per reading, so
// the surface's highlight pulses alike on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "empire/civilization_planets.h"
#include "galaxy/galaxy_topics.h"
#include "graphics/planet_terrain_graphic.h"
#include "program_gl_fixture.h"
#include "render9/test_hooks.h"
#include "shell/frame_loop.h"
#include "shell/render_device.h"
#include "shell/shell_links.h"
#include "shell/shell_screens.h"
#include "shell_fixture.h"
#include "support/window_harness.h"
#include "tests/render9/golden.h"
#include "ui/screens/planet/planet_map.h"
#include "ui/screens/planet/planet_wnd.h"

namespace {

TEST_F(ProgramGlTest, ThePlanetScreenDrawsTheCapitalsSurfaceWithBlendedTerrainEdges) {
  MakeProgramWindows();
  if (HasFatalFailure()) return;
  StartProgramGame();
  if (HasFatalFailure()) return;
  classCivilization* player = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
  ASSERT_NE(player, nullptr);
  classPlanet* capital = player->Planets().GetCapitalPlanet(false);
  ASSERT_NE(capital, nullptr);
  ShellScreens().OpenPlanetScreen(capital);
  for (int i = 0; i < 5; ++i) RunFrame();
  ASSERT_NE(g_pPlanetWnd, nullptr);
  ASSERT_FALSE(g_pPlanetWnd->IsHidden());
  // The data load registered the masks, and the surface's tiles took them.
  EXPECT_TRUE(TerrainEdgeMasksLoaded());
  size_t masks = 0;
  for (int pattern = 1; pattern <= 4; ++pattern)
    for (int side = 0; side < 4; ++side) masks += TerrainEdgeMaskCount(pattern, side);
  EXPECT_GT(masks, 0u);

  MWin* map = g_pPlanetWnd->GetTileMap();
  ASSERT_NE(map, nullptr);
  std::vector<DWORD> screen;
  UINT width = 0, height = 0;
  ASSERT_EQ(r9::test::ReadBackBuffer(g_pD3DDevice, &screen, &width, &height), S_OK);
  const RECT& area = map->GetScreenRect();
  const LONG left = std::max<LONG>(area.left, 0), top = std::max<LONG>(area.top, 0);
  const LONG right = std::min<LONG>(area.right, static_cast<LONG>(width));
  const LONG bottom = std::min<LONG>(area.bottom, static_cast<LONG>(height));
  ASSERT_TRUE(right > left && bottom > top);
  std::vector<DWORD> surface;
  for (LONG row = top; row < bottom; ++row)
    surface.insert(surface.end(), screen.begin() + row * static_cast<LONG>(width) + left,
                   screen.begin() + row * static_cast<LONG>(width) + right);
  EXPECT_TRUE(qvtest::MatchesGolden("ui", "program_capital_surface", surface, static_cast<UINT>(right - left),
                                    static_cast<UINT>(bottom - top)));
}

}  // namespace
