// The battle viewer drawn by the GL device on a screen of its own size: the
// local empire's fleet of three warships against a rival's warship and
// scout, staged by the real battle controller (the ships are plain nodes
// that draw nothing: the stage shows its backdrop), the shots of the fought
// battle in the log, the attacker's statistics page beside the defender's
// ship grid.
#include <gtest/gtest.h>

#include <string>

#include "battle/battle_seams.h"
#include "core/file_registry.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_objects.h"
#include "graphics/display_random.h"
#include "graphics/fleet_formation.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "scene3d/bound_box.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene_node.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/fleet/fleet_combat_wnd.h"
#include "ui/screens/fleet/fleet_report_wnd.h"
#include "ui/screens/game/popup_manager.h"

namespace {

TEST(FleetCombatGl, AFleetBattlePlayedToItsEnd) {
  qvtest::ScreensInstall install;
  qvtest::ShipWorld world{7};
  qvtest::InGame game;
  CPopupManager popups;
  g_pPopupManager = &popups;
  const ULONG previousLocal = g_ulLocalPlayerID;
  g_ulLocalPlayerID = 1;
  classCivilization* ours = world.Empire(1);
  classCivilization* theirs = world.Empire(2);
  ours->Banner().m_DisplayName = "Ardent Concord";
  ours->Banner().m_Logo = ".\\gfx\\Race\\RaceLogo03.png";
  theirs->Banner().m_DisplayName = "Quorl Dominion";
  theirs->Banner().m_Logo = ".\\gfx\\Race\\RaceLogo07.png";
  CFleet* a = world.Fleet(5, 5, 1, 1, {world.Ship(world.warship, 5, 5, 1, "Lancer"), world.Ship(world.warship, 5, 5, 1, "Halberd"),
                                       world.Ship(world.warship, 5, 5, 1, "Pike")});
  classStarShip* warship = world.Ship(world.warship, 6, 5, 2, "Warden");
  classStarShip* scout = world.Ship(world.scout, 6, 5, 2, "Picket");
  warship->SetImagePath(".\\gfx\\Thumbnails\\S0_CultureStarbase0.png");
  scout->SetImagePath(".\\gfx\\InfoIcons\\Ship.png");
  CFleet* d = world.Fleet(6, 5, 2, 2, {warship, scout});
  a->SetName("First Fleet");
  d->SetName("Border Watch");
  ASSERT_EQ(a->Fight(a, d), FLEET_BATTLE_DEFENDER_LOST);
  BattleReport battle;
  battle.attacker = a;
  battle.defender = d;
  battle.defenderDestroyed = true;

  // Every ship a plain node of a ship's size, in the game's formations.
  BattleShipNodeMaker previousMaker = SetBattleShipNodeMaker([](classStarShip*) -> ISceneNode* {
    auto* node = new CSceneNode();
    node->AddRef();
    CBoundBox box;
    box.Set(D3DXVECTOR3(-10.0f, -10.0f, -10.0f), D3DXVECTOR3(10.0f, 10.0f, 10.0f));
    node->SetBounds(&box);
    return node;
  });
  FileRegistry formations;
  formations.RegisterFiles("Data/FleetFormations/*.fleet", 1, 0);
  SetFleetFormationRegistry(formations);

  const std::string path = qvtest::WindowHarness::InputScript("fleet_combat.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(92);
    InitializeGlobalResourceManager();
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds"}) ResourceManagerRegisterFiles("gfx", pattern);
    CreateFleetReportWindow(harness.root());
    g_FleetReportCommands.Install(g_pFleetReportWnd);  // as the program's composition does
    CFleetCombatWnd* viewer = CreateFleetCombatWindow(harness.root());
    g_BattleWindowHooks.Install(viewer->BattleHooks());  // as the program's composition does
    viewer->SetParticipants(battle);
    viewer->Show();
    viewer->UpdateFields();
    // The log as the end of the replay leaves it: every shot, oldest first.
    const std::vector<BattleLogEntry>& log = a->GetBattleLog();
    for (auto record = log.rbegin(); record != log.rend(); ++record) {
      if (record->kind == 0) continue;
      classStarShip* shooter = world.Galaxy().Objects().FindShipById(record->values[0]);
      classStarShip* target = world.Galaxy().Objects().FindShipById(record->values[1]);
      UIDamageBattleShip(record->values[1], record->values[2]);
      if (record->flag != 0) UIUpdateBattleShip(record->values[1], true);
      UIAddCombatLogEntry(shooter, target, record->values[2], record->flag != 0, record->more[1] > 0,
                          record->more[0] > 0, record->more[2] > 0);
    }
    viewer->ShowSidePage(1, true);
    harness.SetOwnerUnderTest(viewer);
    EXPECT_TRUE(harness.RunScript(path));
    viewer->OnEndOfBattle();
    DestroyGlobalResourceManager();
  }
  g_FleetFormationRegistry = FileRegistry();
  SetBattleShipNodeMaker(std::move(previousMaker));
  popups.Clear(0);
  g_pPopupManager = nullptr;
  g_ulLocalPlayerID = previousLocal;
}

}  // namespace
