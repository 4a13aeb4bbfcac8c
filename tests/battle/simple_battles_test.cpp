// The map's battles: the instant battle of "BattleType" 0, the start at
// once without "ViewAttacks", the camera's 20-unit rule, a simple battle
// played to its end (the outcome applied once, the ban lifted) and a
// battle that demolishes a mining base; the real battle port's choices.
#include "battle/simple_battles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

#include "battle/battle_port_impl.h"
#include "battle/battle_seams.h"
#include "core/edition.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "galaxy/galaxy_small_objects.h"
#include "galaxy/galaxy_turn.h"
#include "objects/asteroid_field.h"
#include "objects/battle_preferences.h"
#include "objects/starship.h"
#include "tests/battle/battle_test_support.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"

namespace {

using battletest::BattleOptionsScope;
using battletest::HeadlessSceneWindow;

// The galaxy map as the battles see it: the headless window's scene and
// camera, and a box node per object asked for.
class HeadlessMapView : public IBattleMapView {
 public:
  // The window is held by reference only, so it must outlive this view. The fixture declares
  // window before map, which gives that order.
  explicit HeadlessMapView(HeadlessSceneWindow& window) : m_window(window) {}
  ~HeadlessMapView() override {
    // The view owns one reference to each box node it made and gives them up here, so the nodes
    // last as long as the view and not just one battle.
    for (auto& entry : m_nodes) entry.second->Release();
  }
  IScene* GetScene() override { return m_window.GetScene(); }
  ICamera* GetCamera() override { return m_window.GetCamera(); }
  // The first request for an object makes its box node, and later requests return the same one,
  // because operator[] inserts a null entry that is then filled in place. The pointer is handed
  // out without an added reference: the one in m_nodes stays with the view.
  ISceneNode* FindObjectNode(QVObject* object) override {
    ISceneNode*& node = m_nodes[object];
    if (node == nullptr) node = battletest::MakeBoxNode(10.0f);
    return node;
  }
  ISceneNode* CreateShipNode(classStarShip*) override { return nullptr; }
  // Only the message number is kept and the object is dropped, so a test can count messages but
  // not tell which object they were for.
  void SendMapMessage(DWORD message, QVObject*) override { messages.push_back(message); }
  std::vector<DWORD> messages;

 private:
  HeadlessSceneWindow& m_window;
  std::map<QVObject*, ISceneNode*> m_nodes;
};

// Each test gets one warship of empire 1 at (5, 5) facing one of empire 2 at (6, 5), and a process
// manager of its own in place of the global one. No map view is installed here: a test that wants
// one calls InstallBattleMapView itself, and one test relies on there being none.
struct MapBattleFixture : ::testing::Test {
  MapBattleFixture() : world(3), map(window) {
    world.Empire(1);
    world.Empire(2);
    attacker = world.Ship(world.warship, 5, 5, 1);
    defender = world.Ship(world.warship, 6, 5, 2);
    // The old manager and preferences are saved before anything is replaced, and the ban on
    // movement is cleared so that a battle left over from another test can't decide this one's
    // result.
    previousManager = g_pProcessManager;
    g_pProcessManager = manager.get();
    savedPreferences = GetBattlePreferences();
    g_bPreventMoveShip = false;
  }
  ~MapBattleFixture() override {
    // The processes are detached while the global pointer still names this manager and the map
    // view is still installed. The view is uninstalled last because map is a member and is
    // destroyed right after this body.
    manager->DetachAll();
    g_pProcessManager = previousManager;
    SetBattlePreferences(savedPreferences);
    InstallBattleMapView(nullptr);
  }
  void SetBattleType(LONG type) {
    // The current preferences are copied and only battleType is changed, so the other settings
    // keep their values.
    BattlePreferences p = GetBattlePreferences();
    p.battleType = type;
    SetBattlePreferences(p);
  }
  // Besides filling the report this marks the attacker as about to attack. The tests that expect
  // m_lAboutToAttack to be 0 afterwards thereby check that the battle's outcome cleared it.
  BattleReport Battle(bool defenderDestroyed) {
    BattleReport report;
    report.attacker = attacker;
    report.defender = defender;
    report.defenderDestroyed = defenderDestroyed;
    report.damageToDefender = 4;
    attacker->m_lAboutToAttack = 1;
    return report;
  }
  int RunFrames(int frames) {
    int ran = 0;
    // Stops as soon as the manager is empty, so a result below the limit proves that the battle
    // ended. With 2000 frames of 33 ms the limit is 66 s of game time.
    for (; ran < frames && manager->HasProcesses(); ++ran) manager->UpdateProcesses(33);
    return ran;
  }

  qvtest::ShipWorld world;
  HeadlessSceneWindow window;
  HeadlessMapView map;
  BattleOptionsScope options;
  CProcessManager::Owner manager = CProcessManager::Create();
  CProcessManager* previousManager = nullptr;
  BattlePreferences savedPreferences;
  classStarShip* attacker = nullptr;
  classStarShip* defender = nullptr;
};

TEST_F(MapBattleFixture, BattleTypeZeroResolvesAtOnceWithoutBanningMovement) {
  SetBattleType(0);
  InstallBattleMapView(&map);
  UISimpleShipBattle(Battle(true));
  // No frame has been run since the call, so an empty manager and a removed defender mean that the
  // whole outcome was applied inside UISimpleShipBattle.
  EXPECT_FALSE(manager->HasProcesses());
  EXPECT_FALSE(g_bPreventMoveShip);
  EXPECT_TRUE(defender->IsRemoved());
  EXPECT_EQ(attacker->m_lAboutToAttack, 0);
}

TEST_F(MapBattleFixture, WithoutViewAttacksTheBattleStartsOnTheSameFrame) {
  SetBattleType(2);
  options->viewAttacks = false;
  InstallBattleMapView(&map);
  UISimpleShipBattle(Battle(false));
  EXPECT_TRUE(g_bPreventMoveShip);
  // The process that waits for the camera would be found under PROCESS_START_BATTLE. None may
  // exist, while the manager must already hold the battle itself.
  std::vector<SmartPtr<CProcess>> starters;
  manager->FindByType(PROCESS_START_BATTLE, starters);
  EXPECT_TRUE(starters.empty());
  EXPECT_TRUE(manager->HasProcesses());  // the face-off and the battle
}

TEST_F(MapBattleFixture, TheCameraMustComeWithinTwentyUnitsOnBothAxes) {
  InstallBattleMapView(&map);
  struct Case {
    float dx;
    int framesToEnd;  // 33 ms frames until the start process ends
  } cases[] = {{19.9f, 1}, {20.0f, 61}, {500.0f, 61}};
  // The battle lies at (100, 50) and the camera is dx away from it on x. At 19.9 the first frame
  // is enough; at exactly 20.0 the camera counts as too far, so the limit itself is excluded. The
  // far cases end on frame 61, at 61 * 33 = 2013 ms, the first frame past 2000 ms.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    window.Camera()->SetTarget(D3DXVECTOR2(100.0f + c.dx, 50.0f));
    window.Camera()->Update(0.0f);
    int started = 0;
    // The hook counts starts instead of opening a window. It captures a local of this pass by
    // reference, so the previous hook has to be back before the pass ends.
    FleetBattleWindowHook previous = SetFleetBattleWindowHook([&](const BattleReport&) { ++started; });
    SmartPtr<CProcess> start(new CStartFleetBattleProcess(100.0f, 50.0f, Battle(false)));
    int frames = 0;
    // The process is stepped directly and not through the manager. The bound of 1000 frames turns
    // a process that never dies into a failed count and not a hang.
    while (!start->IsDead() && frames < 1000) {
      start->OnUpdate(33);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToEnd);
    // One start is expected in the far cases too: when the wait runs out the battle begins anyway.
    EXPECT_EQ(started, 1);
    SetFleetBattleWindowHook(std::move(previous));
  }
}

TEST_F(MapBattleFixture, ASimpleBattleEndsWithTheOutcomeAppliedAndTheBanLifted) {
  SetBattleType(2);
  options->viewAttacks = false;
  InstallBattleMapView(&map);
  UISimpleShipBattle(Battle(true));
  EXPECT_TRUE(g_bPreventMoveShip);
  EXPECT_LT(RunFrames(2000), 2000);
  EXPECT_FALSE(g_bPreventMoveShip);
  EXPECT_TRUE(defender->IsRemoved());
  EXPECT_FALSE(attacker->IsRemoved());
  EXPECT_EQ(attacker->m_lAboutToAttack, 0);
}

TEST_F(MapBattleFixture, OnlyTheExpansionSeesAPlanetsFightThroughItAndRestoresItAfter) {
  // The expansion makes the planet see-through for the fight (1050) and
  // restores it behind the end of the battle (the restore's map messages go
  // through the game's port); the base game does neither.
  SetBattleType(2);
  options->viewAttacks = false;
  for (const Edition edition : {Edition::Expansion, Edition::Base}) {
    const bool base = edition == Edition::Base;
    SCOPED_TRACE(base ? "base" : "expansion");
    ScopedEdition scoped(edition);
    qvtest::RecordingUiPort port;
    qvtest::UiPortScope portScope(&port);
    InstallBattleMapView(&map);
    // The map is shared by both passes, so its messages are emptied for each edition, while port
    // is new in every pass.
    map.messages.clear();
    BattleReport battle = Battle(false);
    battle.planet = world.World().AddPlanet(6, 6, 2);
    UISimpleShipBattle(battle);
    EXPECT_LT(RunFrames(2000), 2000);
    EXPECT_EQ(std::count(map.messages.begin(), map.messages.end(), 1050u), base ? 0 : 1);
    // The restore is recognised by the planet's address in lparam, which leaves out messages sent
    // about other objects.
    const auto restored =
        std::count_if(port.sentMapMessages.begin(), port.sentMapMessages.end(),
                      [&](const auto& m) { return m.lparam == reinterpret_cast<uintptr_t>(battle.planet); });
    EXPECT_EQ(restored, base ? 0 : 2);
  }
}

TEST_F(MapBattleFixture, WithoutAMapTheBattleIsResolvedAtOnce) {
  SetBattleType(2);
  options->viewAttacks = false;
  // BattleType 2 would play the battle, but no view was installed, so the call must fall back to
  // resolving it without leaving a process or a ban behind.
  UISimpleShipBattle(Battle(true));
  EXPECT_FALSE(manager->HasProcesses());
  EXPECT_FALSE(g_bPreventMoveShip);
  EXPECT_TRUE(defender->IsRemoved());
}

TEST_F(MapBattleFixture, TheRealPortShowsViewBattlesAndAMiningBaseBattleDemolishesTheBase) {
  CBattlePortImpl port;
  // Readiness follows the installed view: the same port object answers differently before and
  // after the install.
  EXPECT_FALSE(port.IsViewReady());
  InstallBattleMapView(&map);
  EXPECT_TRUE(port.IsViewReady());
  SetBattleType(2);
  options->viewAttacks = false;
  // No fleet battle window: the fleet battle plays as a simple battle.
  port.FleetBattle(Battle(true));
  EXPECT_TRUE(g_bPreventMoveShip);
  RunFrames(2000);
  EXPECT_TRUE(defender->IsRemoved());
  EXPECT_FALSE(g_bPreventMoveShip);

  // Not registered with the galaxy, so the test owns it.
  std::unique_ptr<CAsteroidFieldMiningBase> base(world.Galaxy().SmallObjects().NewMiningBase());
  ASSERT_NE(base, nullptr);
  base->SetUnderAttack(true);
  // The attacker can be used again because the first battle destroyed only the defender.
  port.SimpleShipBattleVsMiningBase(attacker, base.get());
  EXPECT_TRUE(g_bPreventMoveShip);
  RunFrames(2000);
  // The base is marked as removed but not deleted, so it can still be asked here and is freed by
  // the unique_ptr.
  EXPECT_TRUE(base->IsRemoved());
  EXPECT_FALSE(g_bPreventMoveShip);
}

}  // namespace
