// The troop loading popup on the GL device at 1024 x 768, for a troop ship
// of the local empire with room for 500 over a colony of 1000 people, after
// one press of "-".
#include <gtest/gtest.h>

#include <string>

#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/fleet/troop_loading_wnd.h"

namespace {

TEST(TroopLoadingGl, ATroopShipOverAColony) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("troop_loading.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ColonyWorld world;
  classPlanet* planet = world.AddColony(6, 5, 0, 1000)->GetPlanet();
  classStarShip* ship = world.Ship(world.transport, 6, 5, 0, "Lander");
  // Entering orbit, the troop ship takes on people by itself: emptied and
  // the colony given its people back.
  ASSERT_TRUE(planet->AddOrbitingShip(ship, -1));
  ship->m_lCargoCount = 0;
  planet->AddPopulation(1000, true);
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
  ASSERT_NE(harness.device(), nullptr);
  CTroopLoadingWnd* window = CreateTroopLoadingWindow(harness.root());
  g_TroopLoadingCommands.Install(window);  // as the program's composition does
  window->SetUp(planet, ship);
  window->SetPopup(1);
  window->Show();
  harness.SetOwnerUnderTest(window);
  ASSERT_TRUE(harness.ClickMiddle(window->GetFieldWindow(window->GetFieldId("TroopLoad_Less_Button"))));
  EXPECT_EQ(window->Amount(), 400);
  EXPECT_TRUE(harness.RunScript(script));
}

}  // namespace
