// The shots of the battles over the generated weapon models and real ship
// graphics on the recording device: a shot's timing and placement, the 6 s
// bound, the shot without damage and its explosion, a volley's defence
// spheres, deflections and damage, and a ship firing at a mining base.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_processes.h"
#include "battle/battle_seams.h"
#include "battle/effect_builders.h"
#include "battle/fleet_combat.h"
#include "flow/generic_processes.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "galaxy/galaxy_small_objects.h"
#include "graphics/display_random.h"
#include "graphics/ship_graphic.h"
#include "graphics/weapon_fire.h"
#include "objects/asteroid_field.h"
#include "objects/starship.h"
#include "tests/battle/battle_test_support.h"
#include "tests/game/test_ships.h"
#include "ui/flow/interface_processes.h"

namespace {

using battletest::BattleOptionsScope;
using battletest::HeadlessSceneWindow;

// Direct3D matrices multiply row vectors, so the translation stands in the fourth row. It is
// relative to the parent node, not to the world.
D3DXVECTOR3 ShotNodeTranslation(ISceneNode* node) {
  D3DXMATRIX m;
  node->GetLocalMatrix(&m);
  return D3DXVECTOR3(m._41, m._42, m._43);
}

// Only addresses are compared and child is never dereferenced, so the question may be asked about
// a node that has already been released.
bool ShotTestHasChild(ISceneNode* parent, ISceneNode* child) {
  for (int i = 0; i < parent->GetChildCount(); ++i)
    if (parent->GetChild(i) == child) return true;
  return false;
}

// Counts direct children only, by their dynamic type; nodes further down are not visited.
template <typename T>
int ShotTestCountChildren(ISceneNode* parent) {
  int n = 0;
  for (int i = 0; i < parent->GetChildCount(); ++i)
    if (dynamic_cast<T*>(parent->GetChild(i)) != nullptr) ++n;
  return n;
}

// Real ship graphics and weapon nodes live in a headless scene, while processes run in a manager
// of the fixture's own. Each damage effect shown adds its ship to effects. Time has two clocks
// here: UpdateProcesses moves the processes and Scene()->Update moves the node animations, and a
// test has to advance each one it depends on.
struct WeaponFireFixture : ::testing::Test {
  WeaponFireFixture() : world(5) {
    world.Empire(1);
    world.Empire(2);
    ships.SetScene(Scene());
    // A fixed seed makes the random choices of the display the same in each run.
    g_DisplayRandom.Seed(76);
    // The watcher captures this, so the destructor has to put the previous one back before effects
    // is destroyed.
    previousWatcher = SetBattleDamageEffectWatcher(
        [this](classStarShip* ship, ISceneNode*, int, bool) { effects.push_back(ship); });
  }
  ~WeaponFireFixture() override {
    // The watcher goes first, so nothing done while the processes are detached is recorded. The
    // ship nodes are released after the processes that may still use them.
    SetBattleDamageEffectWatcher(std::move(previousWatcher));
    manager->DetachAll();
    for (ISceneNode* node : nodes) node->Release();
  }
  IScene* Scene() { return window.GetScene(); }
  ISceneNode* Root() { return Scene()->GetRoot(); }
  // A ship graphic of the fixture hull in the scene at x.
  ISceneNode* ShipNode(float x) {
    // MakeShip's reference is kept in nodes and released by the destructor, so a test can use the
    // returned pointer to its end without releasing it.
    ISceneNode* ship = ships.MakeShip();
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, x, 0.0f, 0.0f);
    ship->SetLocalMatrix(&at);
    Root()->AddChild(ship);
    nodes.push_back(ship);
    return ship;
  }
  // Runs frames of ms until the manager is empty (at most limit frames).
  int Run(LONG ms, int limit = 1000) {
    // Only the processes advance here, not the scene, so a weapon's animation stands still during
    // Run. Tests that need a shot to end by its animation have their own loop with
    // Scene()->Update.
    int frames = 0;
    while (manager->HasProcesses() && frames < limit) {
      manager->UpdateProcesses(ms);
      ++frames;
    }
    return frames;
  }

  // Members are destroyed in reverse order, so the manager and its processes go before the ship
  // graphics and the window with its scene.
  qvtest::ShipWorld world;
  HeadlessSceneWindow window;
  battletest::ShipGraphicScope ships;
  BattleOptionsScope options;
  CProcessManager::Owner manager = CProcessManager::Create();
  std::vector<ISceneNode*> nodes;
  std::vector<classStarShip*> effects;
  BattleDamageEffectWatcher previousWatcher;
};

TEST_F(WeaponFireFixture, AShotIsTimedByWhereItsImpactShowsAndLeavesWhenItsAnimationIsDone) {
  // The shot starts at the origin, q is the end it is drawn to and r the point where its impact
  // shows. A mass driver's travel is the distance to r at 100 units a second: 300 units take 3 s
  // and 150 take 1.5 s. A beam takes 1 s over the same 300 units. When q is the start itself the
  // travel is 0, although r lies 50 units away.
  struct Case {
    const char* what;
    LONG kind;
    D3DXVECTOR3 q, r;
    float travel, endTime;
  };
  // Frames of the shot: launch 1, impact 30, 30 in all.
  const Case cases[] = {
      {"a mass driver reaching its target", 0, {300, 0, 0}, {300, 0, 0}, 3.0f, 1.0f},
      {"a mass driver stopped halfway", 0, {300, 0, 0}, {150, 0, 0}, 1.5f, (1.0f + 0.5f * 29.0f) / 30.0f},
      {"a beam always takes a second", 1, {300, 0, 0}, {300, 0, 0}, 1.0f, 1.0f},
      {"a shot of no length arrives at once", 0, {0, 0, 0}, {50, 0, 0}, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CWeaponFire* node = CreateWeaponFire(Scene(), "Slug.x", c.kind == 1, 1, 30, 30);
    Root()->AddChild(node);
    auto* fire =
        new CFireWeaponProcess(node, D3DXVECTOR3(0, 0, 0), c.q, c.r, D3DXVECTOR3(0, 0, 0),
                               D3DXVECTOR3(0, 0, 0), false, c.kind, nullptr, nullptr, nullptr, false);
    SmartPtr<CProcess> handle(fire);
    EXPECT_NEAR(fire->GetTravelTime(), c.travel, 1e-4f);
    EXPECT_FLOAT_EQ(fire->GetRemainingTime(), c.travel);
    // The shot stays hidden and paused from its creation until its process is first updated. An
    // update of 0 ms is enough to show it, so no flight time is lost.
    EXPECT_TRUE(node->IsHidden());
    EXPECT_TRUE(node->IsPaused());
    manager->Attach(handle);
    manager->UpdateProcesses(0);
    EXPECT_FALSE(node->IsHidden());
    EXPECT_FALSE(node->IsPaused());
    // All the cases lie on the x axis, so the root is just the size of q.x. The length follows q
    // and not r: the shot stopped halfway is still 300 long.
    EXPECT_NEAR(node->GetLength(), std::sqrt(c.q.x * c.q.x), 1e-3f);
    // The test's own reference is given up here. From now on node may be destroyed at any update,
    // so below it is only compared by address.
    node->Release();
    // The node's animation runs with the scene; the process ends with it.
    int frames = 0;
    while (manager->HasProcesses() && frames < 400) {
      // Both clocks get the same step, 0.02 s and 20 ms, so that the animation and the process
      // agree on how much time has passed.
      Scene()->Update(0.02f);
      manager->UpdateProcesses(20);
      ++frames;
    }
    EXPECT_FALSE(manager->HasProcesses());
    EXPECT_FALSE(ShotTestHasChild(Root(), node));
    // 300 frames of 20 ms are 6 s, so a smaller count shows that the time bound was not what ended
    // the shot.
    EXPECT_LT(frames, 300) << "left by its animation, not by the 6 s bound";
  }
}

TEST_F(WeaponFireFixture, AShotWhoseModelNeverLoadedLeavesAfterSixSeconds) {
  // A death waits behind the last shot aimed at its ship: a shot that never
  // reports done must still end.
  for (bool generic : {false, true}) {
    SCOPED_TRACE(generic ? "without damage" : "of a volley");
    CWeaponFire* node = CreateWeaponFire(Scene(), "NoSuchShot.x", false, 1, 30, 30);
    Root()->AddChild(node);
    // Both kinds of shot are tested through the base pointer. The cast gives the two branches of
    // the conditional a common type, which two unrelated derived pointers would not have.
    SmartPtr<CProcess> fire(generic ? static_cast<CProcess*>(new CGenericFireWeaponProcess(
                                          node, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(100, 0, 0)))
                                    : new CFireWeaponProcess(node, D3DXVECTOR3(0, 0, 0),
                                                             D3DXVECTOR3(100, 0, 0), D3DXVECTOR3(100, 0, 0),
                                                             D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0),
                                                             false, 0, nullptr, nullptr, nullptr, false));
    node->Release();
    manager->Attach(fire);
    // 59 frames of 100 ms make 5.9 s. The scene is not updated at all, so nothing but the
    // process's own clock can end the shot.
    for (int i = 0; i < 59; ++i) manager->UpdateProcesses(100);
    EXPECT_TRUE(manager->HasProcesses()) << "still flying at 5.9 s";
    // These two updates bring the clock to 6.0 and 6.1 s. The last one adds no time and only gives
    // the manager another pass to drop a process that has ended.
    manager->UpdateProcesses(100);
    manager->UpdateProcesses(100);
    manager->UpdateProcesses(0);
    EXPECT_FALSE(manager->HasProcesses());
  }
}

TEST_F(WeaponFireFixture, ABeamFollowsBothShipsAndAMassDriverAimsOnceAtItsFixedTarget) {
  ISceneNode* shooter = ShipNode(0.0f);
  ISceneNode* target = ShipNode(200.0f);
  const D3DXVECTOR3 muzzle(0, 0, 0), aim(0, 0, 0);
  for (LONG kind : {1L, 0L}) {
    SCOPED_TRACE(kind == 1 ? "beam" : "mass driver");
    // The target is put back at x = 200 for each kind, because the pass before has moved it.
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, 200.0f, 0.0f, 0.0f);
    target->SetLocalMatrix(&at);
    CWeaponFire* node = CreateWeaponFire(Scene(), "Slug.x", kind == 1, 1, 30, 30);
    Root()->AddChild(node);
    SmartPtr<CProcess> fire(new CFireWeaponProcess(node, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(200, 0, 0),
                                                   D3DXVECTOR3(200, 0, 0), muzzle, aim, true, kind, shooter,
                                                   target, nullptr, true));
    manager->Attach(fire);
    manager->UpdateProcesses(0);
    // The first update has placed the shot between the two ships, 200 units apart.
    EXPECT_NEAR(node->GetLength(), 200.0f, 1e-3f);
    // The target moves on: the beam follows it, the slug keeps its aim.
    D3DXMatrixTranslation(&at, 0.0f, 0.0f, 300.0f);
    target->SetLocalMatrix(&at);
    manager->UpdateProcesses(20);
    // The target now stands at (0, 0, 300) and the shooter still at the origin. The beam is
    // measured again and becomes 300 long, while the slug keeps the 200 it was given at its start.
    EXPECT_NEAR(node->GetLength(), kind == 1 ? 300.0f : 200.0f, 1e-3f);
    const D3DXVECTOR3 placed = ShotNodeTranslation(node);
    // Whatever the target does, the near end stays at the shooter, as its muzzle offset is zero.
    EXPECT_NEAR(placed.x, 0.0f, 1e-4f);
    EXPECT_NEAR(placed.z, 0.0f, 1e-4f);
    node->Release();
    // The shot is still flying, so it is taken out before the next kind is tested.
    manager->DetachAll();
  }
}

TEST_F(WeaponFireFixture, AShotWithoutDamageFliesToItsEndAndExplodesThere) {
  const D3DXVECTOR3 start(0, 0, 0), end(0, 0, 400);
  SmartPtr<CProcess> fire =
      CreateGenericFireWeaponProcess(Scene(), "Slug.x", "exp_01.png", "ATTACK", "BOOM", start, end, false,
                                     100.0f, nullptr, 3, 1.0f, 1, 30, 30);
  ASSERT_TRUE(fire);
  EXPECT_EQ(fire->GetType(), PROCESS_FIRE_WEAPON);
  auto* generic = dynamic_cast<CGenericFireWeaponProcess*>(fire.get());
  ASSERT_NE(generic, nullptr);
  EXPECT_EQ(generic->GetSound(), "ATTACK");
  CWeaponFire* node = WeaponFireOfNode(generic->GetNode());
  ASSERT_NE(node, nullptr);
  EXPECT_FLOAT_EQ(node->WidthScale(), 1.0f) << "a width of 100 percent is the model's own";
  EXPECT_FLOAT_EQ(node->Speed(), 1.0f);
  // The explosion is chained as the shot's next process, so it waits until the shot has ended.
  auto* explosion = dynamic_cast<CExplosionProcess*>(fire->GetNext().get());
  ASSERT_NE(explosion, nullptr);
  EXPECT_EQ(explosion->GetSound(), "BOOM");
  EXPECT_EQ(explosion->GetNode()->GetParent(), Root()) << "no parent given: the scene's root";
  manager->Attach(fire);
  manager->UpdateProcesses(0);
  // From (0, 0, 0) to (0, 0, 400) the shot is 400 long.
  EXPECT_NEAR(node->GetLength(), 400.0f, 1e-3f);
  EXPECT_GT(Run(20), 0);

  // Without a scene there is nothing to put the shot in, and the result is an empty pointer and
  // not a process that does nothing.
  EXPECT_FALSE(CreateGenericFireWeaponProcess(nullptr, "Slug.x", "", nullptr, nullptr, start, end, false,
                                              100.0f, nullptr, -1, 1.0f, 1, 30, 30));
  options->showExplosions = false;
  // With explosions switched off the shot is still made, but nothing follows it, even though an
  // explosion texture is given.
  SmartPtr<CProcess> quiet =
      CreateGenericFireWeaponProcess(Scene(), "Slug.x", "exp_01.png", nullptr, nullptr, start, end, false,
                                     100.0f, nullptr, -1, 1.0f, 1, 30, 30);
  ASSERT_TRUE(quiet);
  EXPECT_FALSE(quiet->GetNext());
}

TEST_F(WeaponFireFixture, AVolleyMakesOneSphereADefenceReactionAndShowsTheDamageOfEveryShot) {
  classStarShip* attacker = world.Ship(world.warship, 5, 5, 1);
  classStarShip* defender = world.Ship(world.warship, 6, 5, 2);
  // This is the measure for the two cases: 10 is a third of the defender's hit points and 30 is
  // all of them.
  defender->m_lBattleStartMaxHitPoints = 30;
  ISceneNode* attackerNode = ShipNode(0.0f);
  ISceneNode* defenderNode = ShipNode(300.0f);
  struct Case {
    const char* what;
    long damage;
    bool deflected;
  };
  // The warship fires its mass driver and its missile from its hard points;
  // the defender's armour meets the mass driver (its missile defence is 0).
  for (const Case& c :
       {Case{"a weak volley is deflected", 10, true}, Case{"a strong one goes through", 30, false}}) {
    SCOPED_TRACE(c.what);
    // The watcher keeps adding to this one list, so it is emptied for each case.
    effects.clear();
    BattleBuildRecord record;
    // The shots are read back from rounds[0], so a round has to exist before the volley is built.
    record.rounds.emplace_back();
    SetCurrentBattleRecord(&record);
    float total = 0.0f;
    SmartPtr<CProcess> volley = DoShipVolley(true, Scene(), attacker, attackerNode, defender, defenderNode,
                                             c.damage, &total, false, 1.5f, 0, 4, 4);
    // The record is a local of this pass, so the global pointer must not keep it. It is needed
    // only while DoShipVolley builds the processes.
    SetCurrentBattleRecord(nullptr);
    ASSERT_TRUE(volley);
    auto* composite = static_cast<CCompositeProcess*>(volley.get());
    const std::vector<BattleBuildRecord::Shot>& shots = record.rounds[0].shots;
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].slot, 1);  // missile first, then mass driver
    EXPECT_EQ(shots[0].defence, 3);
    EXPECT_EQ(shots[1].defence, 0);
    // The volley's damage is divided between the two shots with nothing lost to rounding.
    EXPECT_EQ(shots[0].damage + shots[1].damage, c.damage);
    EXPECT_EQ(ShotTestCountChildren<CWeaponDefense>(defenderNode), 1) << "one armour sphere";
    std::vector<SmartPtr<CProcess>> found;
    // The shots, the defence reaction and the sounds are inside the composite's own process
    // manager, so they are searched for there and not in the fixture's.
    composite->GetProcessManager().FindByType(PROCESS_FIRE_WEAPON, found, true, PROCESS_BATTLE_COMPOSITE);
    EXPECT_EQ(found.size(), 2u);
    found.clear();
    composite->GetProcessManager().FindByType(PROCESS_SHIP_DEFENSES, found, true, PROCESS_BATTLE_COMPOSITE);
    EXPECT_EQ(found.size(), 1u);
    found.clear();
    composite->GetProcessManager().FindByType(PROCESS_PLAY_SOUND, found, true, PROCESS_BATTLE_COMPOSITE);
    EXPECT_EQ(found.size(), 2u) << "each shot's attack sound";
    // A shot deflected by the armour shows its impact where it meets the
    // sphere, short of its end; one that goes through, at its end.
    found.clear();
    composite->GetProcessManager().FindByType(PROCESS_FIRE_WEAPON, found, true, PROCESS_BATTLE_COMPOSITE);
    std::vector<float> impacts;
    for (const SmartPtr<CProcess>& fire : found)
      impacts.push_back(static_cast<CFireWeaponProcess*>(fire.get())->GetImpactFraction());
    // After sorting, front() is the shot that stops earliest and back() the one that gets
    // furthest. The missile meets no defence, so back() is 1 in both cases. Only front() tells a
    // deflected mass driver from one that went through.
    std::sort(impacts.begin(), impacts.end());
    EXPECT_FLOAT_EQ(impacts.back(), 1.0f);
    if (c.deflected)
      EXPECT_LT(impacts.front(), 0.99f);
    else
      EXPECT_FLOAT_EQ(impacts.front(), 1.0f);
    EXPECT_GT(total, 0.5f);
    manager->Attach(volley);
    int frames = 0;
    while (manager->HasProcesses() && frames < 1000) {
      Scene()->Update(0.02f);
      manager->UpdateProcesses(20);
      ++frames;
    }
    // Everything the volley put into the scene has to be gone with its processes: the sphere under
    // the defender and the shots under the root.
    EXPECT_FALSE(manager->HasProcesses());
    EXPECT_EQ(ShotTestCountChildren<CWeaponDefense>(defenderNode), 0) << "the sphere left with its reaction";
    EXPECT_EQ(ShotTestCountChildren<CWeaponFire>(Root()), 0);
    // One effect per two points of each shot's damage.
    const std::size_t expected =
        static_cast<std::size_t>((shots[0].damage + 1) / 2 + (shots[1].damage + 1) / 2);
    // The halves are rounded up for each shot and not for the sum: two shots of 5 points give 3 +
    // 3 = 6 effects, where a single shot of 10 would give 5.
    EXPECT_EQ(effects.size(), expected);
  }
}

TEST_F(WeaponFireFixture, AShipFiresAtAMiningBaseWithoutDamageOrDefences) {
  classStarShip* attacker = world.Ship(world.warship, 5, 5, 1);
  ISceneNode* attackerNode = ShipNode(0.0f);
  // The base is not registered with the galaxy, so the test has to delete it. Being declared
  // before the processes, it also outlives them.
  std::unique_ptr<CAsteroidFieldMiningBase> owned(world.Galaxy().SmallObjects().NewMiningBase());
  CAsteroidFieldMiningBase& base = *owned;
  ISceneNode* baseNode = battletest::MakeBoxNode(20.0f);
  D3DXMATRIX at;
  D3DXMatrixTranslation(&at, 0.0f, 0.0f, 500.0f);
  baseNode->SetLocalMatrix(&at);
  Root()->AddChild(baseNode);
  // The fixture takes over the reference from MakeBoxNode and releases it at the end, as it does
  // for the ships.
  nodes.push_back(baseNode);
  float total = 0.0f;
  SmartPtr<CProcess> attack =
      DoShipAttackAsteroidFieldMiningBase(Scene(), attacker, attackerNode, &base, baseNode, &total);
  ASSERT_TRUE(attack);
  std::vector<SmartPtr<CProcess>> found;
  static_cast<CCompositeProcess*>(attack.get())
      ->GetProcessManager()
      .FindByType(PROCESS_FIRE_WEAPON, found, true, PROCESS_BATTLE_COMPOSITE);
  // One shot for each weapon kind the warship has (from its hard points).
  ASSERT_EQ(found.size(), 2u);
  // The shots are of the kind that carries no damage, so the attack itself does nothing to the
  // base.
  for (const SmartPtr<CProcess>& fire : found)
    EXPECT_NE(dynamic_cast<CGenericFireWeaponProcess*>(fire.get()), nullptr);
  EXPECT_GT(total, 0.0f);
  manager->Attach(attack);
  // The update of 0 ms starts the attack, and the ten that follow bring it to 200 ms, so shots are
  // looked at in flight.
  manager->UpdateProcesses(0);
  for (int i = 0; i < 10; ++i) manager->UpdateProcesses(20);
  // The shots aim at the base's origin.
  for (const SmartPtr<CProcess>& fire : found) {
    CWeaponFire* node = WeaponFireOfNode(static_cast<CGenericFireWeaponProcess*>(fire.get())->GetNode());
    // A shot without a weapon node has no length to check and is passed over. The process itself
    // is still valid, because found holds a reference to it.
    if (node == nullptr) continue;
    // The base is 500 units from the ship's origin, but a shot leaves from a hard point, so its
    // length may differ a little from 500.
    EXPECT_GT(node->GetLength(), 450.0f);
  }
  EXPECT_GT(Run(20), 0);
  // Either missing node, the base's or the attacker's, gives an empty pointer.
  EXPECT_FALSE(DoShipAttackAsteroidFieldMiningBase(Scene(), attacker, attackerNode, &base, nullptr, &total));
  EXPECT_FALSE(DoShipAttackAsteroidFieldMiningBase(Scene(), attacker, nullptr, &base, baseNode, &total));
}

}  // namespace
