// The battle viewer over the game model's small galaxy, with a recording
// stand-in for the battle controller: the end of a battle leaves the galaxy
// as the unwatched end does, the panels' figures and bars, and the playback
// controls.
#include "ui/screens/fleet/fleet_combat_wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_port_impl.h"
#include "battle/battle_seams.h"
#include "data/ship_types.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_turn.h"
#include "graphics/particle_node.h"
#include "graphics/ship_graphic.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "scene3d/scene.h"
#include "shell/save_file_manager.h"
#include "tests/battle/battle_test_support.h"
#include "tests/game/test_ships.h"
#include "tests/support/local_player_scope.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/fleet/battle_panel_rows.h"
#include "ui/screens/fleet/fleet_battle_controller.h"
#include "ui/screens/fleet/fleet_report_wnd.h"
#include "ui/screens/game/battle_commands.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/scene_view.h"

namespace {

constexpr LONG kViewerLocal = 1;
constexpr LONG kViewerEnemy = 2;

// Records the operations the viewer asks for; Build fills the grids as the
// real controller does.
class RecordingController : public IFleetBattleController {
 public:
  explicit RecordingController(std::vector<std::string>* calls) : m_calls(calls) {}
  void Init(CProcessManager*, CFleet* side1, CFleet* side2, classPlanet*, IBattleSceneWindow*) override {
    m_sides[0] = side1;
    m_sides[1] = side2;
    m_calls->push_back("Init");
  }
  void Build() override {
    m_calls->push_back("Build");
    UIClearBattleShipLists();
    for (int side = 1; side <= 2; ++side)
      for (classStarShip* ship : m_sides[side - 1]->GetMembers()) UIAddBattleShipRow(side, ship);
  }
  void SetCameraMode(int mode) override { m_calls->push_back("SetCameraMode " + std::to_string(mode)); }
  void ResetView(bool paused) override { m_calls->push_back(paused ? "ResetView 1" : "ResetView 0"); }
  void ReseedRandom() override { m_calls->push_back("ReseedRandom"); }
  void Advance(float) override { m_calls->push_back("Advance"); }
  void ResetFrameTiming() override { m_calls->push_back("ResetFrameTiming"); }
  void SetSpeed(float scale) override { m_calls->push_back("SetSpeed " + std::to_string(scale)); }
  void Drag(int, int, int, int) override { m_calls->push_back("Drag"); }
  void Restart() override { m_calls->push_back("Restart"); }
  void SkipToEnd() override { m_calls->push_back("SkipToEnd"); }
  void ApplyPendingDamage() override { m_calls->push_back("ApplyPendingDamage"); }
  void ReleaseCamera() override { m_calls->push_back("ReleaseCamera"); }
  void RestoreShipFrames() override { m_calls->push_back("RestoreShipFrames"); }
  void RemoveShipEmitters(ISceneNode*) override { m_calls->push_back("RemoveShipEmitters"); }

 private:
  std::vector<std::string>* m_calls;
  CFleet* m_sides[2] = {};
};

class FleetCombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLocal = g_ulLocalPlayerID;
    g_ulLocalPlayerID = kViewerLocal;
    g_pPopupManager = &popups;
    previousFactory = SetFleetBattleControllerFactory(
        [this](std::uint32_t) { return std::make_unique<RecordingController>(&calls); });
    report = CreateFleetReportWindow(harness.root());
    g_FleetReportCommands.Install(report);  // as the program's composition does
    viewer = CreateFleetCombatWindow(harness.root());
    g_BattleWindowHooks.Install(viewer->BattleHooks());  // as the program's composition does
  }
  void TearDown() override {
    SetFleetBattleControllerFactory(std::move(previousFactory));
    GetBattleOptions() = BattleOptions{};
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_ulLocalPlayerID = previousLocal;
  }

  // The report of a fought battle, as the game model hands it over.
  static BattleReport Fought(classStarShip* attacker, classStarShip* defender) {
    if (defender->IsFleet())
      defender->Fight(attacker, defender);
    else
      attacker->Fight(attacker, defender);
    BattleReport battle;
    battle.attacker = attacker;
    battle.defender = defender;
    battle.attackerDestroyed = attacker->m_lHitPoints < 1;
    battle.defenderDestroyed = defender->m_lHitPoints < 1;
    return battle;
  }
  LONG Send(DWORD kind, const char* objId) {
    return viewer->OnMessage(viewer, MWinMessage(kind, viewer->Field(objId)), 0, 0);
  }

  qvtest::ScreensInstall install;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CFleetReportWnd* report = nullptr;
  CFleetCombatWnd* viewer = nullptr;
  std::vector<std::string> calls;
  FleetBattleControllerFactory previousFactory;
  ULONG previousLocal = 0;
};

// What a battle leaves behind: the galaxy's state hash, the next fleet and
// object numbers and the movement ban.
struct Ending {
  ULONGLONG hash = 0;
  LONG nextFleet = 0;
  LONG nextShip = 0;
  bool moveBanned = false;
  bool operator==(const Ending&) const = default;
};

TEST_F(FleetCombatTest, AWatchedBattleEndsAsTheUnwatchedOne) {
  struct Case {
    const char* name;
    bool loneAttacker;  // else a fleet of two
    int defenders;      // warships in the defending fleet (1: a lone ship)
    bool explosions;
  };
  const Case cases[] = {
      {"a lone ship against a fleet", true, 2, false},
      {"a fleet destroys a lone ship, no explosions", false, 1, false},
      {"a fleet against a fleet, explosions on", false, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetBattleOptions().showExplosions = c.explosions;
    Ending endings[2];
    for (const bool watched : {false, true}) {
      qvtest::ShipWorld world{7};
      world.Empire(kViewerLocal);
      world.Empire(kViewerEnemy);
      classStarShip* attacker = nullptr;
      if (c.loneAttacker) {
        attacker = world.Ship(world.warship, 5, 5, kViewerLocal, "Lancer");
      } else {
        attacker = world.Fleet(5, 5, kViewerLocal, 1,
                               {world.Ship(world.warship, 5, 5, kViewerLocal), world.Ship(world.warship, 5, 5, kViewerLocal)});
      }
      classStarShip* defender = nullptr;
      if (c.defenders == 1) {
        defender = world.Ship(world.scout, 6, 5, kViewerEnemy, "Picket");
      } else {
        defender = world.Fleet(6, 5, kViewerEnemy, 2,
                               {world.Ship(world.warship, 6, 5, kViewerEnemy), world.Ship(world.scout, 6, 5, kViewerEnemy)});
      }
      attacker->m_lMovesLeft = 3;
      const BattleReport battle = Fought(attacker, defender);
      const LONG movesLeft = attacker->m_lMovesLeft;
      if (watched) {
        viewer->SetParticipants(battle);
        viewer->Show();
        viewer->UpdateFields();
        ASSERT_TRUE(viewer->IsBuilt());
        if (c.loneAttacker) {
          // The lone ship is wrapped in a fleet named like it, off the map.
          CFleet* wrapper = viewer->Fleet(1);
          ASSERT_NE(wrapper, nullptr);
          EXPECT_NE(wrapper, attacker);
          EXPECT_EQ(wrapper->GetName(), "Lancer");
          EXPECT_EQ(wrapper->GetInternalName(), "Fleet" + std::to_string(wrapper->GetFleetID()));
          EXPECT_FALSE(wrapper->IsActive());
          EXPECT_EQ(wrapper->GetMembers(), std::vector<classStarShip*>{attacker});
          EXPECT_EQ(wrapper->GetBattleLogCount(), attacker->GetBattleLogCount());
          EXPECT_EQ(viewer->LoneShip(1), attacker);
          EXPECT_EQ(world.Galaxy().Objects().FindShipById(wrapper->GetIndex()), wrapper);
        }
        // A save would hold the display fleets: the port says a battle is
        // shown while one is set.
        EXPECT_TRUE(IsBattleWindowShown());
        EXPECT_EQ(viewer->OnMessage(viewer, MWinMessage(MWIN_MSG_ACTIVATE, viewer->Field("FleetCombat_Done_Button")),
                                    0, 0),
                  1);
        EXPECT_FALSE(viewer->IsBattleSet());
        EXPECT_FALSE(IsBattleWindowShown());
        // The report keeps no display fleet that has left the galaxy.
        if (c.loneAttacker) {
          EXPECT_EQ(report->Side(1), nullptr);
        }
        // The lone ship keeps the moves it had.
        if (c.loneAttacker && !attacker->IsRemoved()) {
          EXPECT_EQ(attacker->m_lMovesLeft, movesLeft);
        }
      } else {
        ApplyBattleOutcome(battle);
      }
      endings[watched ? 1 : 0] = {world.Galaxy().Saves().ComputeStateHash(),
                                  world.Galaxy().Objects().m_lNextFleetId,
                                  world.Galaxy().Objects().m_lNextShipId, g_bPreventMoveShip};
      g_bPreventMoveShip = false;
    }
    EXPECT_EQ(endings[1].hash, endings[0].hash);
    EXPECT_EQ(endings[1].nextFleet, endings[0].nextFleet);
    EXPECT_EQ(endings[1].nextShip, endings[0].nextShip);
    // Without a map no death sequence plays: movement is allowed at once.
    EXPECT_FALSE(endings[1].moveBanned);
  }
}

TEST_F(FleetCombatTest, ThePanelsCountDamageAndLossesOnce) {
  qvtest::ShipWorld world{7};
  world.Empire(kViewerLocal);
  world.Empire(kViewerEnemy);
  classStarShip* worn = world.Ship(world.warship, 5, 5, kViewerLocal, "Worn");
  classStarShip* fresh = world.Ship(world.warship, 5, 5, kViewerLocal, "Fresh");
  CFleet* mine = world.Fleet(5, 5, kViewerLocal, 1, {worn, fresh});
  classStarShip* theirs = world.Ship(world.warship, 6, 5, kViewerEnemy, "Warden");
  const LONG designHitPoints = worn->GetDesign()->GetStats().lHitPoints;
  worn->m_lBattleStartDamage = designHitPoints + 5;  // at or beyond its design's hit points
  for (classStarShip* ship : {worn, fresh, theirs}) ship->m_lBattleStartMaxHitPoints = ship->CalcMaxHitPoints();
  BattleReport battle;
  battle.attacker = mine;
  battle.defender = theirs;
  viewer->SetParticipants(battle);
  viewer->Show();
  viewer->UpdateFields();
  auto row = [&](classStarShip* ship) -> CFleetCombatShipsEntryWnd* {
    for (int side = 1; side <= 2; ++side)
      for (CCustomListBoxEntry* entry : viewer->ShipGrid(side)->rows)
        if (auto* r = dynamic_cast<CFleetCombatShipsEntryWnd*>(entry); r != nullptr && r->GetKey() == ship->GetIndex())
          return r;
    return nullptr;
  };
  ASSERT_NE(row(worn), nullptr);
  ASSERT_NE(row(theirs), nullptr);
  // A ship that came in beyond its design's hit points shows 99, not 100.
  EXPECT_EQ(row(worn)->GetPercent(), 99);
  EXPECT_EQ(viewer->s_sides[0].ships, 2);

  // Damage stops at 99; hit points never go below 0.
  const LONG side2HitPoints = viewer->s_sides[1].hitPoints;
  UIDamageBattleShip(theirs->GetIndex(), theirs->CalcMaxHitPoints() * 3);
  EXPECT_EQ(row(theirs)->GetPercent(), 99);
  EXPECT_EQ(viewer->s_sides[1].hitPoints, 0);
  EXPECT_GT(side2HitPoints, 0);
  // The notice shows 100 and counts the ship out; a second changes nothing.
  const LONG attack = viewer->s_sides[0].attack[0] + viewer->s_sides[0].attack[1] + viewer->s_sides[0].attack[2];
  UIUpdateBattleShip(fresh->GetIndex(), true);
  EXPECT_EQ(row(fresh)->GetPercent(), 100);
  EXPECT_EQ(viewer->s_sides[0].ships, 1);
  const LONG after = viewer->s_sides[0].attack[0] + viewer->s_sides[0].attack[1] + viewer->s_sides[0].attack[2];
  EXPECT_EQ(after, attack - fresh->GetAttack(-1));
  UIUpdateBattleShip(fresh->GetIndex(), true);
  EXPECT_EQ(viewer->s_sides[0].ships, 1);
  EXPECT_EQ(viewer->FieldText("FleetCombat_Fleet_Count_Title_1"), "1 ships");
  // A design with no hit points (a mod's) divides by one.
  viewer->AddShipRow(2, "", 4242, 0, "");
  UIDamageBattleShip(4242, 1);
  // The log: newest on top, a kill red with its text.
  UIAddCombatLogEntry(fresh, theirs, 7, false, true, false, false);
  UIAddCombatLogEntry(worn, theirs, 9, true, false, true, false);
  ASSERT_EQ(viewer->Log()->rows.size(), 2u);
  const char* newest = viewer->Log()->rows[0]->GetFieldText(viewer->Log()->rows[0]->GetFieldId("Combat_Log_Damage_Value"));
  EXPECT_STREQ(newest, "9");
  // The tabs: a side's statistics page in place of its grid, and back.
  EXPECT_TRUE(viewer->ShipGrid(1)->IsHidden() == false);
  EXPECT_EQ(viewer->OnMessage(viewer, MWinMessage(MWIN_MSG_ACTIVATE, viewer->Field("FleetCombat_Stats_Tab_1")), 0, 0), 1);
  EXPECT_TRUE(viewer->ShipGrid(1)->IsHidden());
  EXPECT_FALSE(viewer->ShipGrid(2)->IsHidden());
  EXPECT_EQ(viewer->FieldText("FleetCombat_Beam_Value_1"),
            std::to_string(viewer->s_sides[0].attack[1] + viewer->s_sides[0].attackAssist[1]));
  Send(MWIN_MSG_ACTIVATE, "FleetCombat_Done_Button");
}

TEST_F(FleetCombatTest, AShownBattleRefusesSavesAndEndsBeforeALoad) {
  CBattlePortImpl port;
  BattlePort* previousPort = InstallBattlePort(&port);
  qvtest::ShipWorld world{7};
  world.Empire(kViewerLocal);
  world.Empire(kViewerEnemy);
  classStarShip* lone = world.Ship(world.warship, 5, 5, kViewerLocal, "Lancer");
  const BattleReport battle = Fought(lone, world.Fleet(6, 5, kViewerEnemy, 2,
                                                        {world.Ship(world.warship, 6, 5, kViewerEnemy),
                                                         world.Ship(world.scout, 6, 5, kViewerEnemy)}));
  const LONG shipsBefore = world.Galaxy().Objects().m_lNextShipId;
  viewer->SetParticipants(battle);
  viewer->Show();
  // The display fleet is in the galaxy's list: no save may hold it.
  EXPECT_TRUE(GetBattlePort().IsBattleWindowShown());
  qvtest::TempFolders folders;  // the user folder the manager makes its own in
  SaveFileManager saves;
  EXPECT_EQ(saves.SaveGame("DuringBattle", nullptr), 0);
  EXPECT_EQ(saves.AutoSave(), 0);
  // A load or a new game ends the battle before the galaxy is cleared.
  UIEndFleetBattle();
  EXPECT_FALSE(viewer->IsBattleSet());
  EXPECT_TRUE(viewer->IsHidden());
  EXPECT_FALSE(GetBattlePort().IsBattleWindowShown());
  EXPECT_EQ(world.Galaxy().Objects().m_lNextShipId, shipsBefore);
  InstallBattlePort(previousPort);
}

TEST_F(FleetCombatTest, TheBattlePortOpensTheViewerOnlyForALocalSide) {
  CBattlePortImpl port;
  BattlePort* previousPort = InstallBattlePort(&port);
  InstallBattleCommands();
  GetBattleOptions().viewAttacks = false;
  struct Case {
    const char* name;
    LONG attackerOwner;
    bool opens;
  };
  const Case cases[] = {{"two rivals: applied at once, nothing opens", 3, false},
                        {"the local player attacks: the viewer opens", kViewerLocal, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qvtest::ShipWorld world{7};
    world.Empire(kViewerLocal);
    world.Empire(kViewerEnemy);
    world.Empire(3);
    g_ulLocalPlayerID = kViewerLocal;  // the world starts with none
    classStarShip* attacker = world.Fleet(5, 5, c.attackerOwner, 1,
                                          {world.Ship(world.warship, 5, 5, c.attackerOwner),
                                           world.Ship(world.warship, 5, 5, c.attackerOwner)});
    classStarShip* defender = world.Ship(world.scout, 6, 5, kViewerEnemy, "Picket");
    const BattleReport battle = Fought(attacker, defender);
    ASSERT_TRUE(battle.defenderDestroyed);
    GetBattlePort().FleetBattle(battle);
    if (!c.opens) {
      EXPECT_TRUE(popups.QueuedKinds().empty());
      EXPECT_TRUE(defender->IsRemoved());
      EXPECT_FALSE(g_bPreventMoveShip);
      continue;
    }
    // Kind 30 waits in front; the manager opens the viewer with the report.
    EXPECT_TRUE(g_bPreventMoveShip);
    ASSERT_EQ(popups.QueuedKinds(), std::vector<int>{CFleetCombatWnd::kPopupKind});
    EXPECT_FALSE(defender->IsRemoved());
    popups.Update();
    EXPECT_TRUE(viewer->IsBattleSet());
    EXPECT_TRUE(viewer->IsBuilt());
    EXPECT_EQ(viewer->Fleet(1), attacker);
    EXPECT_EQ(viewer->LoneShip(2), defender);
    Send(MWIN_MSG_ACTIVATE, "FleetCombat_Done_Button");
    EXPECT_TRUE(defender->IsRemoved());
    EXPECT_FALSE(g_bPreventMoveShip);
    viewer->Close();
    popups.Update();
  }
  UninstallBattleCommands();
  InstallBattlePort(previousPort);
}

TEST_F(FleetCombatTest, ThePlaybackControls) {
  qvtest::ShipWorld world{7};
  world.Empire(kViewerLocal);
  world.Empire(kViewerEnemy);
  BattleReport battle;
  battle.attacker = world.Ship(world.warship, 5, 5, kViewerLocal, "Lancer");
  battle.defender = world.Ship(world.warship, 6, 5, kViewerEnemy, "Warden");
  viewer->SetParticipants(battle);
  viewer->Show();
  viewer->UpdateFields();
  ASSERT_TRUE(viewer->IsBuilt());
  EXPECT_TRUE(viewer->IsPaused());
  // Right clicks go down and wrap: camera 0 to 12, speed 0 to 4 (0.5).
  Send(MWIN_MSG_RACTIVATE, "FleetCombat_Camera_Button");
  EXPECT_EQ(viewer->GetCameraMode(), 12);
  Send(MWIN_MSG_ACTIVATE, "FleetCombat_Camera_Button");
  EXPECT_EQ(viewer->GetCameraMode(), 0);
  Send(MWIN_MSG_RACTIVATE, "FleetCombat_Speed_Button");
  EXPECT_EQ(viewer->GetSpeedIndex(), 4);
  EXPECT_FLOAT_EQ(viewer->GetTimeScale(), 0.5f);
  EXPECT_EQ(viewer->FieldText("FleetCombat_Speed_Button"), "Speed (0.5x)");
  // Auto-play starts once, 1000 ms after the build.
  calls.clear();
  viewer->OnMessage(viewer, MWinMessage(MWIN_MSG_TICK, 0), 999, 0);
  EXPECT_FALSE(viewer->IsAutoStarted());
  viewer->OnMessage(viewer, MWinMessage(MWIN_MSG_TICK, 0), 1, 0);
  EXPECT_TRUE(viewer->IsAutoStarted());
  EXPECT_FALSE(viewer->IsPaused());
  EXPECT_EQ(calls, (std::vector<std::string>{"ResetView 0", "ReseedRandom"}));
  // A later pause is not undone.
  Send(MWIN_MSG_ACTIVATE, "FleetCombat_Pause_Button");
  viewer->OnMessage(viewer, MWinMessage(MWIN_MSG_TICK, 0), 5000, 0);
  EXPECT_TRUE(viewer->IsPaused());
  // The report pauses the replay and its Close gives the player's state back.
  calls.clear();
  Send(MWIN_MSG_ACTIVATE, "FleetCombat_Report_Button");
  EXPECT_FALSE(report->IsHidden());
  report->OnMessage(report, MWinMessage(MWIN_MSG_ACTIVATE, report->Field("FleetReport_Close_Button")), 0, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"SkipToEnd", "ResetView 1", "ResetView 1"}));
  Send(MWIN_MSG_ACTIVATE, "FleetCombat_Done_Button");
}

// The ship graphics of the viewer's stage that still carry engine emitters.
int ShipsWithEngines(ISceneNode* node) {
  if (node == nullptr) return 0;
  int count = 0;
  bool engines = false;
  for (int i = 0; i < node->GetChildCount(); ++i) {
    ISceneNode* child = node->GetChild(i);
    engines = engines || dynamic_cast<CParticleNode*>(child) != nullptr;
    count += ShipsWithEngines(child);
  }
  return count + (engines && dynamic_cast<CShipGraphic*>(node) != nullptr ? 1 : 0);
}

// The real viewer plays a fought battle with explosions: a ship that breaks
// up loses its engines (the viewer's own hooks take its emitters off), and
// at the end only the survivors' engines burn.
TEST(FleetCombatViewer, AShipThatBreaksUpLosesItsEngineEmitters) {
  qvtest::ScreensInstall install;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  // The viewer's popups, and the movement ban its battle leaves.
  struct PopupsScope {
    PopupsScope() { g_pPopupManager = &popups; }
    ~PopupsScope() {
      popups.Clear(0);
      g_pPopupManager = nullptr;
      g_bPreventMoveShip = false;
    }
    CPopupManager popups;
  } popups;
  qvtest::LocalPlayerScope local(kViewerLocal);
  battletest::BattleOptionsScope options;
  options->showExplosions = true;
  options->backgroundStars = 0;
  battletest::FormationFilesScope formations;
  // The hulls, once the viewer's scene made the resource manager.
  std::optional<battletest::ShipGraphicScope> ships;
  qvtest::ShipWorld world{7};
  world.Empire(kViewerLocal);
  world.Empire(kViewerEnemy);
  auto fleet = [&world](LONG col, LONG owner, int ships) {
    CFleet* made = world.Fleet(col, 5, owner, owner, {});
    for (int i = 0; i < ships; ++i) made->AddShip(world.Ship(world.warship, col, 5, owner), false, true);
    made->RecalcStats();
    return made;
  };
  CFleet* a = fleet(5, kViewerLocal, 6);
  CFleet* d = fleet(6, kViewerEnemy, 7);
  plat::crt_srand(5);
  a->Fight(a, d);
  BattleReport battle;
  battle.attacker = a;
  battle.defender = d;
  int living = 0;
  for (CFleet* fleet : {a, d})
    for (classStarShip* ship : fleet->GetMembers()) living += ship->m_lHitPoints >= 1 ? 1 : 0;
  ASSERT_LT(living, 13) << "the battle kills a ship";

  CreateFleetReportWindow(harness.root());
  CFleetCombatWnd* viewer = CreateFleetCombatWindow(harness.root());
  g_BattleWindowHooks.Install(viewer->BattleHooks());  // as the program's composition does
  ships.emplace();
  ships->SetScene(viewer->SceneView()->GetScene());
  viewer->SetParticipants(battle);
  viewer->Show();
  viewer->UpdateFields();
  ASSERT_TRUE(viewer->IsBuilt());
  ISceneNode* stage = viewer->SceneView()->GetScene()->GetRoot();
  EXPECT_EQ(ShipsWithEngines(stage), 13);
  // It starts by itself; frames until only the survivors' engines burn.
  for (int frame = 0; frame < 20000 && ShipsWithEngines(stage) > living; ++frame) MWin::DispatchTicks(0.02f);
  EXPECT_EQ(ShipsWithEngines(stage), living);
  viewer->OnMessage(viewer, MWinMessage(MWIN_MSG_ACTIVATE, viewer->Field("FleetCombat_Done_Button")), 0, 0);
}

}  // namespace
