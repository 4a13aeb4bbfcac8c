// The shipyard drawn by the GL device: the local empire's designs, its
// cruiser chosen with its model from the bundled configuration, over the
// stars, with the map drawing the designs' thumbnails.
#include <gtest/gtest.h>

#include <string>

#include "core/property_bucket.h"
#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/display_random.h"
#include "graphics/ship_model_cache.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/planet/buildable_designs.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/shipyard_wnd.h"

namespace {

// Builds a small colony world whose local empire can build three designs and owns two ships, then
// opens the shipyard on a GL device and replays an input script that takes screenshots. The world
// and designs are set up first, since the map and the shipyard's list are filled from them. Inside
// the harness scope the resource files are registered before any window is made, and the windows,
// caches and resource manager are torn down while the device still exists.
TEST(ShipYardWndGl, TheEmpiresDesignsWithItsCruiserChosen) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  CShipStyle style;
  world.Galaxy().Settings().SetGalaxySize(3, true);
  world.local->Banner().m_BaseColor = 0xFF6080A0u;
  world.local->Banner().m_TrimColor = 0xFFE0C040u;
  world.local->Banner().m_EngineColor = 0xFF40C0FFu;
  auto* lancer = new classShipTypes();
  lancer->SetName("Lancer");
  lancer->SetDisplayName("Lancer");
  lancer->SetUserDefined(1);
  // The driver is named twice on purpose: each pass adds one component, so the design carries one
  // hull and two drivers.
  for (const char* part : {"TestHull", "TestDriver", "TestDriver"})
    lancer->AddComponent(FindComponentDef(part));
  world.Galaxy().Ships().AddShipType(lancer);
  qvtest::MakeDesignsBuildable(*world.local, style, {world.warship, world.scout, lancer});
  world.warship->SetDisplayName("Cruiser");
  for (classShipTypes* design : {world.warship, world.scout, lancer})
    qvtest::RegisterDesignListDefinition(design, CShipDesignScreen::kClassDesign);
  // Both ships belong to empire 0, the local one, so the cruiser's row counts them as "Cruiser
  // (2)" while the scout and the Lancer show (0).
  world.Ship(world.warship, 5, 5, 0, "Valiant");
  world.Ship(world.warship, 6, 5, 0, "Vigilant");

  const std::string path = qvtest::WindowHarness::InputScript("shipyard.txt");
  // Checked before the device is made: a script without screenshots would run through and leave no
  // picture.
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    // A fixed seed makes the random display draws repeat, so pictures from different runs can be
    // compared.
    g_DisplayRandom.Seed(89);
    InitializeGlobalResourceManager();
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"})
      ResourceManagerRegisterFiles("gfx", pattern);
    auto* map = new CGalaxyMapWnd(nullptr);
    g_pMainMap = map;
    map->PopulateMap(&world.Galaxy());
    CShipDesignScreen* designer = CreateShipDesignScreen(harness.root());
    g_ShipDesignCommands.Install(designer);  // as the program's composition does
    CShipYardWnd* yard = CreateShipYardWindow(harness.root());
    g_ShipYardCommands.Install(yard);  // as the program's composition does
    yard->Show();
    // The cruiser's row chosen as a click chooses it.
    yard->DesignList()->SelectEntryByKey(static_cast<DWORD>(world.warship->GetIdentifier()), true);
    ASSERT_EQ(yard->SelectedDesign(), world.warship);
    harness.SetOwnerUnderTest(yard);
    EXPECT_TRUE(harness.RunScript(path));
    yard->Hide(0);
    // The designer's cache gives its rows back (a window does not delete its children).
    designer->ReleaseEntryCache();
    // Cleared before the delete so that nothing reaches a freed map through the global.
    g_pMainMap = nullptr;
    delete map;
    // The cached models go before the resource manager they were loaded through.
    ClearShipModelCaches();
    ClearHardpointPrefsCache();
    DestroyGlobalResourceManager();
  }
  // The style is declared after the world and so is destroyed first; the empire must let go of it
  // here.
  world.local->Ships().SetShipStyle(nullptr);
}

}  // namespace
