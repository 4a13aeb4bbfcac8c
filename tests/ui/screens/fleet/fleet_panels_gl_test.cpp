// The fleet manager and the stacked-ships panel drawn by the GL device,
// each alone on a screen of its own size, by input replay:
//  - the manager of "First Fleet" (three warships) on a tile where the
//    player also has a lone scout and "Picket" (two warships): the stacked
//    list with the scout and the picket's two members, the member list,
//    the whole fleet's figures and logistics bars, the orders with Sentry
//    on; the script clicks the member list's second row;
//  - the stacked panel of a tile with five objects: three of the player's
//    warships, a rival's warship and a planet, the first warship selected.
#include <gtest/gtest.h>

#include <string>

#include "empire/civilization_banner.h"
#include "graphics/display_random.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "scene3d/resource_manager.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/fleet/fleet_manager_wnd.h"
#include "ui/screens/fleet/stacked_ships_wnd.h"
#include "ui/screens/game/game_screen.h"

namespace {

void RegisterPictures() {
  InitializeGlobalResourceManager();
  ResourceManagerSetBaseDirectory("gfx");
  for (const char* pattern : {"*.png", "*.dds"}) ResourceManagerRegisterFiles("gfx", pattern);
}

classStarShip* Pictured(classStarShip* ship, const char* name, const char* picture) {
  ship->SetName(name);
  ship->SetImagePath(picture);
  return ship;
}

TEST(FleetPanelsGl, TheFleetManagerWithBothLists) {
  qvtest::ScreensInstall install;
  qvtest::ShipWorld world{5};
  qvtest::InGame game;
  classCivilization* ours = world.Empire(0, 20);
  ours->Banner().m_DisplayName = "Ardent Concord";
  const char* warshipPicture = ".\\gfx\\Thumbnails\\S0_CultureStarbase0.png";
  const char* scoutPicture = ".\\gfx\\InfoIcons\\Ship.png";
  CFleet* fleet = world.Fleet(5, 5, 0, 1,
                              {Pictured(world.Ship(world.warship, 5, 5, 0), "Valiant", warshipPicture),
                               Pictured(world.Ship(world.warship, 5, 5, 0), "Resolute", warshipPicture),
                               Pictured(world.Ship(world.warship, 5, 5, 0), "Steadfast", warshipPicture)});
  fleet->SetName("First Fleet");
  fleet->SetSentry(true);
  Pictured(world.Ship(world.scout, 5, 5, 0), "Lookout", scoutPicture);
  CFleet* picket = world.Fleet(5, 5, 0, 2,
                               {Pictured(world.Ship(world.warship, 5, 5, 0), "Harrier", warshipPicture),
                                Pictured(world.Ship(world.warship, 5, 5, 0), "Kestrel", warshipPicture)});
  picket->SetName("Picket");

  const std::string path = qvtest::WindowHarness::InputScript("fleet_manager.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 640, 460);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(104);
    RegisterPictures();
    CFleetManagerWnd* manager = CreateFleetManagerWindow(harness.root());
    manager->SetFleet(fleet);
    manager->SetPopup(1);
    manager->Show();
    harness.SetOwnerUnderTest(manager);
    EXPECT_TRUE(harness.RunScript(path));
    EXPECT_EQ(manager->UpgradeCandidate(), fleet->GetMembers()[1]) << "the clicked member row";
    DestroyGlobalResourceManager();
  }
}

TEST(FleetPanelsGl, TheStackedPanelWithFiveObjects) {
  qvtest::ScreensInstall install;
  qvtest::ShipWorld world{6};
  qvtest::InGame game;
  world.Empire(0, 20)->Banner().m_DisplayName = "Ardent Concord";
  world.Empire(1)->Banner().m_DisplayName = "Quorl Dominion";
  const char* warshipPicture = ".\\gfx\\Thumbnails\\S0_CultureStarbase0.png";
  classStarShip* first = Pictured(world.Ship(world.warship, 7, 7, 0), "Valiant", warshipPicture);
  Pictured(world.Ship(world.warship, 7, 7, 0), "Resolute", warshipPicture);
  Pictured(world.Ship(world.warship, 7, 7, 0), "Steadfast", warshipPicture);
  Pictured(world.Ship(world.warship, 7, 7, 1), "Quorl Raider", ".\\gfx\\InfoIcons\\Ship.png");
  world.World().AddPlanet(7, 7, -1)->SetName("Tessaly");
  first->CalcTotalMoves();
  first->SetSelected(true);

  const std::string path = qvtest::WindowHarness::InputScript("stacked_ships.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 260, 114);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(113);
    RegisterPictures();
    auto* panel = new CStackedShipsWnd(harness.root());
    panel->SetTile(first->GetPosition());
    ASSERT_EQ(panel->GetObjectCount(), 5);
    panel->Show();
    harness.SetOwnerUnderTest(panel);
    EXPECT_TRUE(harness.RunScript(path));
    DestroyGlobalResourceManager();
  }
}

}  // namespace
