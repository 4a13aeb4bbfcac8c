// The ship report drawn by the GL device at 1024 x 768: the local empire's
// cruiser "Valiant" of the bundled Aurelian configuration, whose parts all
// carry a description, so four of them get a callout with a link line.
#include <gtest/gtest.h>

#include <string>

#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/display_random.h"
#include "graphics/ship_model_cache.h"
#include "objects/starship.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/planet/buildable_designs.h"
#include "ui/screens/fleet/ship_report_wnd.h"
#include "ui/screens/game/galaxy_map.h"

namespace {

// Builds a cruiser from five described parts, opens the ship report on it with real models and
// lets an input script take screenshots through the GL device. The world, empire style and design
// are prepared first, because the report reads them when it is given the ship. Window and graphics
// work sits in an inner scope, so the harness and its device are gone before the style is detached
// from the empire at the end.
TEST(ShipReportGl, ACruiserWithFourCallouts) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  CShipStyle style;
  world.local->Banner().m_DisplayName = "Aurelian Concord";
  world.local->Banner().m_InterfaceColor = 0xFF40A0E0u;
  world.local->Banner().m_Logo = "Gfx\\Race\\RaceLogo03.png";
  auto* cruiser = new classShipTypes();
  cruiser->SetName("ReportCruiser");
  cruiser->SetDisplayName("Cruiser");
  // The names the bundled configuration mounts.
  cruiser->AddComponent(qvtest::TestPart({{"Name", "LargeHull"}, {"ComponentClass", "6"}, {"Model", "LargeHull"},
                                          {"Size", "200"}, {"HP", "120"}, {"Cost", "150"},
                                          {"Description", "A long keel of layered alloy."}}));
  cruiser->AddComponent(qvtest::TestPart({{"Name", "PlasmaBeam"}, {"ComponentClass", "1"}, {"Size", "4"},
                                          {"Damage", "12"}, {"Class", "1"}, {"Cost", "40"},
                                          {"Description", "A lance of plasma held in a magnetic sheath."}}));
  cruiser->AddComponent(qvtest::TestPart({{"Name", "PhaseShield"}, {"ComponentClass", "2"}, {"Size", "4"},
                                          {"Absorption", "9"}, {"Class", "1"}, {"Cost", "30"},
                                          {"Description", "Turns a shot aside by a quarter phase."}}));
  cruiser->AddComponent(qvtest::TestPart({{"Name", "FusionDrive"}, {"ComponentClass", "3"}, {"Size", "4"},
                                          {"Speed", "3"}, {"Cost", "20"},
                                          {"Description", "A small star, bottled and aimed backwards."}}));
  cruiser->AddComponent(qvtest::TestPart({{"Name", "DeepSpaceSupply"}, {"ComponentClass", "5"}, {"Size", "4"},
                                          {"Range", "4"}, {"Cost", "15"},
                                          {"Description", "Stores for a long patrol."}}));
  world.Galaxy().Ships().AddShipType(cruiser);
  qvtest::MakeDesignsBuildable(*world.local, style, {cruiser});
  classStarShip* ship = world.Ship(cruiser, 5, 5, 0, "Valiant");

  const std::string path = qvtest::WindowHarness::InputScript("ship_report.txt");
  // A script without a screenshot would run through and show nothing, so the test stops here
  // before a device is opened.
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    // The fixed seed makes random display choices repeatable, so that two runs draw the same
    // picture.
    g_DisplayRandom.Seed(106);
    ResourceManagerSetBaseDirectory("gfx");
    // The files have to be known to the resource manager before the map and the report ask for
    // models and textures.
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
    auto* map = new CGalaxyMapWnd(nullptr);
    // The report needs a galaxy map to get a ship model, so the global is set before SetObject is
    // called.
    g_pMainMap = map;
    CShipReportWnd* report = CreateShipReportWindow(harness.root());
    g_ShipReportCommands.Install(report);  // as the program's composition does
    report->SetObject(ship);
    report->SetPopup(1);
    report->Show();
    EXPECT_EQ(report->CalloutCount(), 4);
    EXPECT_EQ(report->LinkNodeCount(), 4u);
    // Five parts carry a description but four callouts are expected, and the first belongs to the
    // beam although the hull was added before it.
    EXPECT_EQ(report->FieldText("ShipCallout_Title_1"), "PlasmaBeam");
    harness.SetOwnerUnderTest(report);
    EXPECT_TRUE(harness.RunScript(path));
    // The test owns this parentless map, so the global is cleared first and does not point at a
    // deleted window.
    g_pMainMap = nullptr;
    delete map;
    // The caches are emptied while the resource manager and the GL device still exist; both are
    // gone once this scope ends.
    ClearShipModelCaches();
    ClearHardpointPrefsCache();
    DestroyGlobalResourceManager();
  }
  // The style is declared after the world and is destroyed before it, so the empire must let go of
  // the pointer here.
  world.local->Ships().SetShipStyle(nullptr);
}

}  // namespace
