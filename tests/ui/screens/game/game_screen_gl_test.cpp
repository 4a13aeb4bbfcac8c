// The game screen drawn on the GL device from its shipped package over the
// small game, against a golden image: the top bar, the console with the
// galaxy's mini-map (grid and stars) on its first frame, the buttons bar,
// the side area empty and the galaxy map behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/string_table.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_settings.h"
#include "graphics/display_random.h"
#include "objects/colony.h"
#include "tests/game/colony_world.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/game_screen.h"

namespace {

TEST(GameScreenGl, TheScreenOverTheSmallGame) {
  // The map's starfield and nebulae are placed from the display's random
  // stream: start it where a fresh process has it, so the picture does not
  // depend on what an earlier test of the same process drew.
  g_DisplayRandom.Seed(1);
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("game_screen.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ColonyWorld world;
  // Stars, so the mini-map has a galaxy to show.
  world.Galaxy().Settings().SetGalaxySize(3, true);
  for (const auto& [col, row] : {std::pair{7, 7}, {22, 8}, {36, 20}, {10, 37}, {30, 38}})
    world.World().AddStar(col, row);
  world.AddColony(20, 20, 0, 1500);
  world.AddColony(30, 30, 1, 900);
  world.local->Treasury().m_Treasury = 1250;
  world.local->Treasury().m_GrossIncome = 90;
  world.local->Treasury().m_Expenses = 60;
  world.local->Statistics().m_Population = 1500;
  world.local->Statistics().m_TerritoryShare = 20;
  world.ai->Statistics().m_TerritoryShare = 10;
  CGameSession session;
  CGameSession* previous = g_pGameSession;
  g_pGameSession = &session;
  session.ClearLoading();
  session.SetInGame(true);
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
    ASSERT_NE(harness.device(), nullptr);
    auto* screen = new CGameScreen(harness.root());
    g_pGameScreen = screen;
    screen->Show();
    screen->Refresh();
    harness.SetOwnerUnderTest(screen);
    EXPECT_TRUE(harness.RunScript(script));
    g_pGameScreen = nullptr;
  }
  g_pGameSession = previous;
}

}  // namespace
