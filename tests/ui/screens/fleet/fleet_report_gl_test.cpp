// The battle report drawn by the GL device, alone on a screen of its own
// size: the local empire's fleet of three warships has destroyed a rival's
// warship and scout; the table compares the two sides, the rival's two
// lost ships show as pictures and the title reads "Victory".
#include <gtest/gtest.h>

#include <string>

#include "empire/civilization_banner.h"
#include "graphics/display_random.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "scene3d/resource_manager.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/fleet/fleet_report_wnd.h"

namespace {

TEST(FleetReportGl, AVictoryOverARivalsFleet) {
  qvtest::ScreensInstall install;
  qvtest::ShipWorld world{7};
  qvtest::InGame game;
  const ULONG previousLocal = g_ulLocalPlayerID;
  g_ulLocalPlayerID = 1;
  classCivilization* ours = world.Empire(1);
  classCivilization* theirs = world.Empire(2);
  ours->Banner().m_DisplayName = "Ardent Concord";
  ours->Banner().m_Logo = ".\\gfx\\Race\\RaceLogo03.png";
  theirs->Banner().m_DisplayName = "Quorl Dominion";
  theirs->Banner().m_Logo = ".\\gfx\\Race\\RaceLogo07.png";
  CFleet* a = world.Fleet(5, 5, 1, 1, {world.Ship(world.warship, 5, 5, 1), world.Ship(world.warship, 5, 5, 1),
                                       world.Ship(world.warship, 5, 5, 1)});
  classStarShip* warship = world.Ship(world.warship, 6, 5, 2);
  classStarShip* scout = world.Ship(world.scout, 6, 5, 2);
  warship->SetImagePath(".\\gfx\\Thumbnails\\S0_CultureStarbase0.png");
  scout->SetImagePath(".\\gfx\\InfoIcons\\Ship.png");
  CFleet* d = world.Fleet(6, 5, 2, 2, {warship, scout});
  a->SetName("First Fleet");
  d->SetName("Border Watch");
  ASSERT_EQ(a->Fight(a, d), FLEET_BATTLE_DEFENDER_LOST);

  const std::string path = qvtest::WindowHarness::InputScript("fleet_report.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 720, 630);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(92);
    InitializeGlobalResourceManager();
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds"}) ResourceManagerRegisterFiles("gfx", pattern);
    CFleetReportWnd* report = CreateFleetReportWindow(harness.root());
    g_FleetReportCommands.Install(report);  // as the program's composition does
    report->Fill(a, d);
    report->SetPopup(1);
    report->Show();
    harness.SetOwnerUnderTest(report);
    EXPECT_TRUE(harness.RunScript(path));
    DestroyGlobalResourceManager();
  }
  g_ulLocalPlayerID = previousLocal;
}

}  // namespace
