// The starbase window on the GL device at 1024 x 768, for a constructor of
// the local empire at its battle station: the station in the 3D view over
// the star background, the counters, and three module rows (an attack
// module with its weapon icons, a defence module with its defence icons
// and a shipyard module with its percentage).
#include <gtest/gtest.h>

#include <string>

#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "graphics/display_random.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/fleet/starbase_wnd.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/popup_manager.h"

namespace {

classStarbaseModule* Module(classGalaxy& galaxy, const char* name, LONG ability, LONG value, LONG cost) {
  classStarbaseModule* module = galaxy.GetOrCreateStarbaseModule(name);
  module->m_Name = name;
  module->m_lStarbaseType = STARBASE_TYPE_MILITARY;
  module->m_lAbility = ability;
  module->m_AbilityText = StarbaseAbilityKeyword(ability);
  module->m_lAbilityValue = value;
  module->m_lCost = cost;
  return module;
}

TEST(StarbaseWindowGl, ABattleStationsModules) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("starbase_window.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ColonyWorld world;
  world.local->m_DisplayName = "Ardent Union";
  classGalaxy& g = world.Galaxy();
  classStarbaseModule* lance = Module(g, "Lance Battery", SB_ATTACK, 8, 60);
  lance->m_Attack[1] = 8;
  lance->m_Attack[2] = 5;
  classStarbaseModule* plating = Module(g, "Ablative Plating", SB_DEFENSE, 6, 45);
  plating->m_Defense[0] = 6;
  Module(g, "Drydock", SB_PRODUCTION_ASSIST, 15, 0);
  world.local->AddTreasury(500);
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 10, 10, 0);
  starbase->SetName("Tessaly Watch");
  starbase->UpdateHitPoints();
  classStarShip* constructor =
      world.Ship(world.AbilityDesign("Builder", "ConstructStarbase"), 10, 10, 0, "Builder");
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(90);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"})
      ResourceManagerRegisterFiles("gfx", pattern);
    // The map makes the station's model; it is not drawn itself.
    auto* map = new CGalaxyMapWnd(nullptr);
    g_pMainMap = map;
    CPopupManager popups;
    g_pPopupManager = &popups;
    CStarbaseWnd* window = CreateStarbaseWindow(harness.root());
    PopupRequest request;
    request.pObject = constructor;
    request.pObject2 = starbase;
    popups.Push(CStarbaseWnd::kConstructorPopupKind, request);
    popups.Update();
    ASSERT_EQ(popups.CurrentWindow(), window);
    harness.SetOwnerUnderTest(window);
    EXPECT_TRUE(harness.RunScript(script));
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pMainMap = nullptr;
    delete map;
  }
}

}  // namespace
