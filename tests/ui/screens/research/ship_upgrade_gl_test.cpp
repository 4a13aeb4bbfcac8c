// The ship upgrade window drawn by the GL device alone on a screen of its
// own size: the local empire's cruiser "Valiant" near its colony, refitted
// to the Striker (a beam more, slower), with the map drawing the ship's
// model and the designs' thumbnails, the short lease chosen, a week's
// refit inside the colony's supply.
#include <gtest/gtest.h>

#include <string>

#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "graphics/display_random.h"
#include "graphics/ship_model_cache.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "scene3d/resource_manager.h"
#include "shell/shell_screens.h"
#include "tests/game/colony_world.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/planet/buildable_designs.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/screens_shell.h"
#include "ui/screens/research/ship_upgrade_wnd.h"

namespace {

TEST(UpgradeShipWndGl, ACruiserRefittedToTheStriker) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  CShipStyle style;
  CScreensShellScreens shellScreens;
  world.Galaxy().Settings().SetGalaxySize(3, true);
  world.local->Banner().m_Name = "Ardent";
  world.local->Banner().m_BaseColor = 0xFF6080A0u;
  world.local->Banner().m_TrimColor = 0xFFE0C040u;
  world.local->Banner().m_EngineColor = 0xFF40C0FFu;
  world.local->Treasury().m_Treasury = 2400;
  world.local->Treasury().m_Expenses = 85;
  qvtest::TestPart({{"Name", "SlowHull"}, {"ComponentClass", "6"}, {"Size", "40"}, {"HP", "30"}, {"Speed", "1"},
                    {"Range", "3"}, {"SensorRange", "1"}, {"Cost", "50"}});
  qvtest::TestPart({{"Name", "TestBeam"}, {"ComponentClass", "1"}, {"Size", "2"}, {"Damage", "5"}, {"Class", "1"},
                    {"Cost", "40"}});
  auto* striker = new classShipTypes();
  striker->SetName("Striker");
  striker->SetDisplayName("Striker");
  for (const char* part : {"SlowHull", "TestDriver", "TestMissile", "TestArmor", "TestBeam"})
    striker->AddComponent(FindComponentDef(part));
  world.Galaxy().Ships().AddShipType(striker);
  qvtest::MakeDesignsBuildable(*world.local, style, {world.warship, world.scout, striker});
  world.warship->SetDisplayName("Cruiser");
  classColony* colony = world.AddColony(4, 5, 0, 3000);
  colony->m_lStarport = 1;
  world.local->Planets().RecountColonies();
  classStarShip* ship = world.Ship(world.warship, 5, 5, 0, "Valiant");
  // The colony's supply reaches the ship: its refit takes a week.
  CSectorMapper& mapper = world.World().Mapper();
  mapper.GetZOCMap().SetInfluenceSource(4, 5, 0, 5.0f, 3.0f);
  mapper.SetCivUpdateFlag(true, 0);
  mapper.UpdateRangeGrid(-1);
  SetShellScreens(&shellScreens);

  const std::string path = qvtest::WindowHarness::InputScript("upgrade_window.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 760, 644);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(89);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
    auto* map = new CGalaxyMapWnd(nullptr);
    g_pMainMap = map;
    map->PopulateMap(&world.Galaxy());
    CUpgradeShipWnd* window = CreateUpgradeShipWindow(harness.root());
    g_UpgradeShipCommands.Install(window);  // as the program's composition does
    window->SetUpgradeShip(ship);
    window->Show();
    // The Striker's row chosen as a click chooses it.
    window->TargetList()->SelectEntryByKey(static_cast<DWORD>(striker->GetIdentifier()), true);
    window->SelectPurchaseOption(1);
    harness.SetOwnerUnderTest(window);
    EXPECT_TRUE(harness.RunScript(path));
    g_pMainMap = nullptr;
    delete map;
    ClearShipModelCaches();
    ClearHardpointPrefsCache();
    DestroyGlobalResourceManager();
  }
  SetShellScreens(nullptr);
  world.local->Ships().SetShipStyle(nullptr);
}

}  // namespace
