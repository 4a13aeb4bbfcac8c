// The ship windows on the GL device, each by input replay against a golden:
//  - the ship side panel alone at its own size, 260 x 114, for a warship of
//    the local empire: its model in the view, the owner's emblem, the name,
//    level and bar, hit points, the six combat figures, the destination, the
//    information text and the command column; and for a space truck that
//    carries colonists and mines on its own, whose cargo line and command
//    ("Stop Mining") are the panel's longest texts, each on one line;
//  - the starbase window at 1024 x 768, for a constructor of the local
//    empire at its battle station: the station in the 3D view over the star
//    background, the counters, and three module rows (an attack module with
//    its weapon icons, a defence module with its defence icons and a
//    shipyard module with its percentage).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "data/component_def.h"
#include "data/game_types.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/display_random.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/fleet/ship_context_wnd.h"
#include "ui/screens/fleet/starbase_wnd.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/popup_manager.h"

namespace {

// The GL harness of a window with a model view: the pictures and models
// registered by name (the resource manager must exist before the files are
// registered with it) and a galaxy map, which makes the models and is not
// drawn itself.
class ModelWindowScope {
 public:
  ModelWindowScope(int width, int height, unsigned seed)
      : harness(qvtest::WindowHarness::Device::Gl, width, height) {
    g_DisplayRandom.Seed(seed);
    InitializeGlobalResourceManager();
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"})
      ResourceManagerRegisterFiles("gfx", pattern);
    map = new CGalaxyMapWnd(nullptr);
    g_pMainMap = map;
  }
  ~ModelWindowScope() {
    g_pMainMap = nullptr;
    delete map;
    DestroyGlobalResourceManager();
  }
  ModelWindowScope(const ModelWindowScope&) = delete;
  ModelWindowScope& operator=(const ModelWindowScope&) = delete;

  qvtest::WindowHarness harness;
  CGalaxyMapWnd* map = nullptr;
};

classStarbaseModule* StationModule(classGalaxy& galaxy, const char* name, LONG ability, LONG value,
                                   LONG cost) {
  classStarbaseModule* module = galaxy.Registries().GetOrCreateStarbaseModule(name);
  module->m_Name = name;
  module->m_lStarbaseType = STARBASE_TYPE_MILITARY;
  module->m_lAbility = ability;
  module->m_AbilityText = StarbaseAbilityKeyword(ability);
  module->m_lAbilityValue = value;
  module->m_lCost = cost;
  return module;
}

// The ships the panel is drawn for: the script names the golden.
struct ShipContextCase {
  const char* script;
  const char* name;
  DWORD abilities;  // added to the design's
  LONG cargo;
  bool autoImprove;
};

TEST(ShipContextGl, ShipsOfTheLocalEmpire) {
  static const ShipContextCase kCases[] = {
      {"ship_context.txt", "Tessaly Lance", 0, 0, false},
      {"ship_context_truck.txt", "Tessaly Hauler", SHIP_ABILITY_COLONIZE | SHIP_ABILITY_SPACE_TRUCK, 100,
       true},
  };
  for (const ShipContextCase& c : kCases) {
    SCOPED_TRACE(c.script);
    qvtest::ScreensInstall install;
    qvtest::InGame game;
    const std::string script = qvtest::WindowHarness::InputScript(c.script);
    ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
    // Our first ship style's models (the style outlives the world that
    // borrows it).
    CShipStyle style;
    style.SetName("Ardent");
    style.SetPrefix("S0");
    qvtest::ColonyWorld world;
    world.local->Ships().SetShipStyle(&style);
    world.local->Banner().m_DisplayName = "Ardent Union";
    world.local->Banner().m_BaseColor = 0xFFB0B8C8u;
    world.local->Banner().m_TrimColor = 0xFF4060A0u;
    world.local->Banner().m_EngineColor = 0xFF40E0FFu;
    // A design of our medium hull with a gun, so the map has a model to make.
    auto* design = new classShipTypes();
    design->SetName("Lancer");
    design->SetDisplayName("Lancer");
    design->AddComponent(qvtest::TestPart({{"Name", "PanelHull"},
                                           {"ComponentClass", "6"},
                                           {"Size", "60"},
                                           {"HP", "40"},
                                           {"Speed", "3"},
                                           {"SensorRange", "2"},
                                           {"Range", "4"},
                                           {"Model", "MediumHull"}}));
    design->AddComponent(qvtest::TestPart({{"Name", "PanelGun"},
                                           {"ComponentClass", "1"},
                                           {"Size", "2"},
                                           {"Damage", "6"},
                                           {"Class", "1"},
                                           {"Model", "CoilgunBattery"}}));
    design->AddComponent(qvtest::TestPart({{"Name", "PanelPlate"},
                                           {"ComponentClass", "2"},
                                           {"Size", "2"},
                                           {"Absorption", "4"},
                                           {"Class", "0"}}));
    world.Galaxy().Ships().AddShipType(design);
    classStarShip* ship = world.Ship(design, 10, 10, 0, c.name);
    ship->m_lLevel = 1;
    ship->m_lExperience = 3;
    ship->m_lDamage = 12;
    ship->m_dwAbilities |= c.abilities;
    ship->m_lCargoCount = c.cargo;
    if (c.autoImprove) ship->SetAutoImprove(true);
    ship->CalcTotalMoves();
    {
      ModelWindowScope scope(260, 114, 108);
      ASSERT_NE(scope.harness.device(), nullptr);
      auto* panel = new CShipContextWnd(scope.harness.root());
      panel->Create();
      panel->Show();
      panel->SetShip(ship, true);
      panel->UpdateFields();
      scope.harness.SetOwnerUnderTest(panel);
      EXPECT_TRUE(scope.harness.RunScript(script));
    }
  }
}

TEST(StarbaseWindowGl, ABattleStationsModules) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("starbase_window.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ColonyWorld world;
  qvtest::GameDataInstall gamedata;
  world.local->Banner().m_DisplayName = "Ardent Union";
  classGalaxy& g = world.Galaxy();
  classStarbaseModule* lance = StationModule(g, "Lance Battery", SB_ATTACK, 8, 60);
  lance->m_Attack[1] = 8;
  lance->m_Attack[2] = 5;
  classStarbaseModule* plating = StationModule(g, "Ablative Plating", SB_DEFENSE, 6, 45);
  plating->m_Defense[0] = 6;
  StationModule(g, "Drydock", SB_PRODUCTION_ASSIST, 15, 0);
  world.local->Treasury().AddTreasury(500);
  // The bundled starbase design's station configuration.
  world.station->SetModel("Starbase");
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 10, 10, 0);
  starbase->SetName("Tessaly Watch");
  starbase->UpdateHitPoints();
  classStarShip* constructor =
      world.Ship(world.AbilityDesign("Builder", "ConstructStarbase"), 10, 10, 0, "Builder");
  {
    ModelWindowScope scope(1024, 768, 90);
    ASSERT_NE(scope.harness.device(), nullptr);
    CPopupManager popups;
    g_pPopupManager = &popups;
    CStarbaseWnd* window = CreateStarbaseWindow(scope.harness.root());
    PopupRequest request;
    request.pObject = constructor;
    request.pObject2 = starbase;
    popups.Push(CStarbaseWnd::kConstructorPopupKind, request);
    popups.Update();
    ASSERT_EQ(popups.CurrentWindow(), window);
    scope.harness.SetOwnerUnderTest(window);
    EXPECT_TRUE(scope.harness.RunScript(script));
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
}

}  // namespace
