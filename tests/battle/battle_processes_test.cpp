// The battle's small processes: damage effects per two points, explosion
// sounds, defence spheres, a ship's exit, the face-off of a simple battle,
// and the removal query that kills exactly the processes working on a ship
// or a mining base that goes.
#include "battle/battle_processes.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/battle_seams.h"
#include "battle/effect_builders.h"
#include "flow/generic_processes.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "objects/asteroid_field.h"
#include "objects/starship.h"
#include "scene3d/scene_node.h"
#include "tests/battle/battle_test_support.h"
#include "tests/game/test_ships.h"

namespace {

// The count of effects is the damage halved and rounded up: 1 point gives one, 4 give two, 5 give
// three, 0 gives none.
TEST(BattleProcesses, DamageShowsOneEffectPerTwoPoints) {
  qvtest::ShipWorld world;
  world.Empire(1);
  classStarShip* ship = world.Ship(world.warship, 5, 5, 1);
  std::vector<int> effects;
  // Setting a watcher hands back the one before it. The lambda writes to the local vector by
  // reference, so it must not stay installed after the test returns.
  BattleDamageEffectWatcher previous = SetBattleDamageEffectWatcher(
      [&](classStarShip*, ISceneNode*, int hardpoint, bool) { effects.push_back(hardpoint); });
  // The given hardpoint goes to the first effect alone and the rest get -1, so damage 4 at
  // hardpoint 0 expects {0, -1}.
  struct Case {
    LONG damage;
    short hardpoint;
    std::vector<int> expected;
  } cases[] = {{1, 3, {3}}, {5, -1, {-1, -1, -1}}, {4, 0, {0, -1}}, {0, -1, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    effects.clear();
    auto* node = battletest::NewNode();
    SmartPtr<CProcess> damage(new CApplyDamageProcess(ship, c.damage, node, c.hardpoint, true));
    node->Release();  // the process holds its own
    // An update of zero milliseconds is enough: the effects all come in the first update, and the
    // process ends with it.
    damage->OnUpdate(0);
    EXPECT_TRUE(damage->IsDead());
    EXPECT_EQ(effects, c.expected);
  }
  SetBattleDamageEffectWatcher(std::move(previous));
}

// The death comes back as a chain of processes: its head waits out the delay, and the one linked
// by GetNext takes the ship away.
TEST(BattleProcesses, WithoutExplosionsOrAShipGraphicADeathIsTheWaitThenTheExit) {
  qvtest::ShipWorld world;
  world.Empire(1);
  classStarShip* ship = world.Ship(world.warship, 5, 5, 1);
  battletest::BattleOptionsScope options;
  auto* node = battletest::NewNode();
  // The remove flag picks the exit process. The last row turns explosions on, yet this ship has no
  // graphic, so the chain stays the same as without them.
  struct Case {
    bool showExplosions;
    bool remove;
    LONG exitType;
  } cases[] = {{false, true, PROCESS_DESTROY_SHIP},
               {false, false, PROCESS_FLEET_SHIP_DIE},
               {true, false, PROCESS_FLEET_SHIP_DIE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showExplosions * 2 + c.remove);
    options->showExplosions = c.showExplosions;
    SmartPtr<CProcess> death = BuildShipDeath(true, nullptr, ship, node, 1.5f, c.remove, 1.66f, false);
    auto* wait = dynamic_cast<CWaitProcess*>(death.get());
    ASSERT_NE(wait, nullptr);
    // The delay is given in seconds and kept in milliseconds: 1.5 becomes 1500.
    EXPECT_EQ(wait->GetDuration(), 1500u);
    ASSERT_TRUE(death->GetNext());
    EXPECT_EQ(death->GetNext()->GetType(), c.exitType);
    EXPECT_FALSE(death->GetNext()->GetNext());
  }
  // Without a ship no chain is built, and the returned pointer is empty.
  EXPECT_FALSE(BuildShipDeath(true, nullptr, nullptr, node, 0.0f, false, 1.0f, false));
  node->Release();
}

TEST(BattleProcesses, ExplosionsPlayTheirSoundOnlyWhenTheyShould) {
  struct Case {
    const char* sound;
    bool onlyWhenVisible;
    bool played;
  } cases[] = {{"", false, false},
               {"BATTLE_DEFAULT_EXPLOSION", true, false},
               {"BATTLE_DEFAULT_EXPLOSION", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    auto* root = battletest::NewNode();
    auto* node = battletest::NewNode();
    node->SetHidden(true);
    root->AddChild(node);
    // The null is typed as a ship because this last argument can also be a mining base, as in the
    // removal test below.
    auto* explosion =
        new CExplosionProcess(node, c.sound, 0.5f, c.onlyWhenVisible, static_cast<classStarShip*>(nullptr));
    SmartPtr<CProcess> handle(explosion);
    // The scene root still holds the node, so it can be read after this release.
    node->Release();
    // 100 ms into an explosion of 500 ms: the node is already shown, and the sound has been
    // decided, whether or not it played.
    explosion->OnUpdate(100);
    EXPECT_EQ(explosion->PlayedSound(), c.played);
    EXPECT_FALSE(node->IsHidden());
    // The total is now 600 ms, past the 500 ms duration. The node has left the root, so from here
    // the test asks only the root.
    explosion->OnUpdate(500);
    EXPECT_TRUE(explosion->IsDead());
    // Hidden and out of the scene.
    EXPECT_EQ(root->GetChildCount(), 0);
    root->Release();
  }
}

// The end is inclusive: a sphere of 2 s is alive after 1000 ms and dead at exactly 2000 ms.
TEST(BattleProcesses, ADefenceSphereShowsForItsTimeThenLeaves) {
  auto* root = battletest::NewNode();
  auto* sphere = battletest::NewNode();
  sphere->SetHidden(true);
  root->AddChild(sphere);
  sphere->Release();
  SmartPtr<CProcess> defence(new CShipDefensesProcess(sphere, 2.0f));
  defence->OnUpdate(1000);
  EXPECT_FALSE(sphere->IsHidden());
  EXPECT_FALSE(defence->IsDead());
  defence->OnUpdate(1000);
  EXPECT_TRUE(defence->IsDead());
  EXPECT_EQ(root->GetChildCount(), 0);
  root->Release();
}

TEST(BattleProcesses, AStarbaseDoesNotTurnToFaceItsAttacker) {
  qvtest::ShipWorld world;
  world.Empire(1);
  world.Empire(2);
  classStarShip* starbase = world.Starbase(1, 5, 5, 1);
  classStarShip* ship = world.Ship(world.warship, 7, 5, 2);
  // The opening is a wait of 0.1 s (100 ms), followed by a composite that runs the turns in a
  // process manager of its own, so the search below goes through that inner manager.
  SmartPtr<CProcess> opening = CreateShipsFaceOffProcess(starbase, ship, 0.1f);
  auto* wait = dynamic_cast<CWaitProcess*>(opening.get());
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(wait->GetDuration(), 100u);
  auto* turns = dynamic_cast<CCompositeProcess*>(opening->GetNext().get());
  ASSERT_NE(turns, nullptr);
  std::vector<SmartPtr<CProcess>> rotations;
  turns->GetProcessManager().FindByType(PROCESS_ROTATE_SHIP, rotations);
  // Two ships would give two rotations; the starbase has none. The check must stop the test here,
  // since the next lines index the first element.
  ASSERT_EQ(rotations.size(), 1u);
  EXPECT_TRUE(rotations[0]->RefersTo(ship));
  EXPECT_TRUE(rotations[0]->RefersTo(starbase));  // the target object
}

// A process counts as referring to an object whether it acts on it or merely aims at it, and the
// kill returns how many it ended.
TEST(BattleProcesses, RemovingAnObjectKillsExactlyTheProcessesReferringToIt) {
  qvtest::ShipWorld world;
  world.Empire(1);
  classStarShip* gone = world.Ship(world.warship, 5, 5, 1);
  classStarShip* stays = world.Ship(world.warship, 6, 5, 1);
  CAsteroidFieldMiningBase base;
  auto* node = battletest::NewNode();
  CProcessManager::Owner manager = CProcessManager::Create();
  // In the last entry the ship that goes is just the target: the one that stays would turn towards
  // it, and that process must die too.
  std::vector<SmartPtr<CProcess>> referring = {
      SmartPtr<CProcess>(new CApplyDamageProcess(gone, 2, node, -1, true)),
      SmartPtr<CProcess>(new CShipBreakupProcess(gone, node, 1.0f, false)),
      SmartPtr<CProcess>(new CExplosionProcess(node, "", 1.0f, false, gone)),
      SmartPtr<CProcess>(new CRotateShipProcess(stays, gone)),
  };
  // These survive the ship's removal. The last one was made from the ship's index, not its
  // pointer, so it does not match even though it concerns the same ship.
  std::vector<SmartPtr<CProcess>> others = {
      SmartPtr<CProcess>(new CApplyDamageProcess(stays, 2, node, -1, true)),
      SmartPtr<CProcess>(new CExplosionProcess(node, "", 1.0f, false, &base)),
      SmartPtr<CProcess>(new CFleetShipDieProcess(gone->GetIndex(), node, false)),
  };
  node->Release();
  for (const auto& p : referring) manager->Attach(p);
  for (const auto& p : others) manager->Attach(p);
  EXPECT_EQ(manager->KillProcessesReferringTo(gone), static_cast<int>(referring.size()));
  for (const auto& p : referring) EXPECT_TRUE(p->IsDead());
  // This has to come before the next kill, which ends the mining base's explosion from this same
  // list.
  for (const auto& p : others) EXPECT_FALSE(p->IsDead());
  EXPECT_EQ(manager->KillProcessesReferringTo(&base), 1);
  manager->DetachAll();
}

}  // namespace
