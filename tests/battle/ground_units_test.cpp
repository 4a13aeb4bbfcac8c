// The ground invasion's units on the recording device with small models of
// their own: damage and dying, running toward the middle, shooting (silent
// from 30 processes, the forced damage landing after its effect, nothing
// without an enemy), the forces' forced shots, and the shadow's file name.
// The shot effect is a stand-in that lives two updates.
#include "battle/ground_units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle_test_support.h"
#include "flow/process_types.h"
#include "graphics/display_random.h"
#include "scene3d/bound_box.h"
#include "tests/graphics/ship_fixtures.h"
#include "tests/support/test_support.h"

namespace {

using namespace ship_fixtures;

// A soldier: a 1 × 2 × 1 box, a muzzle "W01", a hard point "H1", and the
// animation sets the units play (one second each).
std::string SoldierText(bool withShot) {
  std::string t = "xof 0302txt 0064\nFrame Root {\n" + XFrameMatrix(0, 0, 0) + "Frame Body {\n" +
                  XFrameMatrix(0, 0, 0) + XBox("BodyMesh", 0, 1, 0, 0.5f, 1, 0.5f, {"", "", ""}) + "}\n" +
                  XLeaf("W01", 0.5f, 1.5f, 0) + XLeaf("H1", 0, 1, 0) + "}\n";
  t += "AnimTicksPerSecond {\n100;\n}\n";
  for (const char* set : {"Idle", "Running", "Shot"}) {
    if (!withShot && std::string(set) == "Shot") continue;
    t += std::string("AnimationSet ") + set +
         " {\nAnimation {\n{Body}\nAnimationKey "
         "{\n2;\n2;\n0;3;0.0,0.0,0.0;;,\n100;3;0.0,0.5,0.0;;;\n}\n}\n}\n";
  }
  return t;
}

struct ShotSeen {
  bool soundGiven = false;
  ISceneNode* target = nullptr;
};
std::vector<ShotSeen> g_groundShots;

// The stand-in effect: done on its second update.
class StandInShot : public CProcess {
 public:
  StandInShot() : CProcess(PROCESS_SHOOT_GROUND_UNIT + 1000) {}
  void OnUpdate(LONG elapsedMs) override {
    CProcess::OnUpdate(elapsedMs);
    if (++m_updates >= 2) Kill();
  }

 private:
  int m_updates = 0;
};

SmartPtr<CProcess> StandInShotMaker(IScene*, const char*, const char*, const char* attackSound, const char*,
                                    const D3DXVECTOR3&, const D3DXVECTOR3&, bool, ISceneNode* target, LONG) {
  g_groundShots.push_back({attackSound != nullptr, target});
  return SmartPtr<CProcess>(new StandInShot());
}

class GroundUnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_.WriteFile("gfx/models/Soldier.x", SoldierText(true));
    folders_.WriteFile("gfx/models/Recruit.x", SoldierText(false));
    ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
    ResourceManagerRegisterFiles((folders_.Root() + "/gfx").c_str(), "*.x");
    ResourceManagerRegisterFiles(QV_GFX_FOLDER, "*.fx");
    SetGroundShotMaker(&StandInShotMaker);
    g_groundShots.clear();
    g_DisplayRandom.Seed(81);
  }
  void TearDown() override {
    attackers_.ReleaseUnits();
    defenders_.ReleaseUnits();
    SetGroundShotMaker(nullptr);
  }
  // A new unit of force at x, with the weapon's look and sound.
  CGroundUnit* Unit(GroundForce& force, float x, DWORD hitPoints, const char* model = "Soldier.x") {
    auto* unit = new CGroundUnit();
    unit->Create(window_.GetScene(), &force, model, 0.0f, 1.0f, D3DXVECTOR3(x, 0, 0), D3DXCOLOR(1, 1, 1, 1),
                 hitPoints);
    unit->SetWeapon("Miniballs.x", "BATTLE_DEFAULT_ATTACK", "exp_01.png", "BATTLE_EXPLOSION_SMALL", 0, 1);
    force.AddUnit(unit);
    unit->SetEnemyForce(&force == &attackers_ ? &defenders_ : &attackers_);
    return unit;
  }

  qvtest::TempFolders folders_;
  battletest::HeadlessSceneWindow window_;
  GroundForce attackers_;
  GroundForce defenders_;
};

TEST_F(GroundUnitsTest, DamageBeyondTheHitPointsIsIgnoredAndAtZeroTheUnitDies) {
  CGroundUnit* soldier = Unit(defenders_, 10.0f, 5);
  CGroundUnit* recruit = Unit(defenders_, 12.0f, 5, "Recruit.x");
  // The models loaded (without the ship effects none would, and every unit
  // would lack its "Shot").
  CBoundBox box;
  soldier->GetModel()->GetBounds(&box);
  ASSERT_FALSE(box.IsEmpty());
  EXPECT_EQ(soldier->GetState(), kGroundUnitIdle);
  soldier->Damage(10);
  EXPECT_EQ(soldier->GetHitPoints(), 5u);
  EXPECT_EQ(defenders_.GetLosses(), 0);
  soldier->Damage(5);
  EXPECT_EQ(soldier->GetHitPoints(), 0u);
  EXPECT_EQ(defenders_.GetLosses(), 5);
  EXPECT_EQ(soldier->GetState(), kGroundUnitShot);  // "Shot" plays once
  soldier->SetState(kGroundUnitRunning);            // a dying unit only dies
  EXPECT_EQ(soldier->GetState(), kGroundUnitShot);
  // The model steps its animation when drawn: a frame of the window.
  for (int i = 0; i < 80; ++i) {
    window_.GetScene()->Update(1.0f / 60.0f);
    ASSERT_EQ(window_.GetScene()->Render(), S_OK);
    soldier->Update(window_.GetScene(), nullptr, 1.0f / 60.0f);
  }
  EXPECT_EQ(soldier->GetState(), kGroundUnitDead);
  D3DXCOLOR trim;
  soldier->GetModel()->GetColor(1, &trim);
  EXPECT_EQ(trim, D3DXCOLOR(0, 0, 0, 1));

  recruit->Damage(5);  // no "Shot": dead at once
  EXPECT_EQ(recruit->GetState(), kGroundUnitDead);
  recruit->SetState(kGroundUnitIdle);
  EXPECT_EQ(recruit->GetState(), kGroundUnitDead);
}

// A skipped battle ends at once: a unit still falling lies down now, on the
// last frame of its "Shot" (the body raised by half a unit), and is dead;
// a standing one stays as it is. Skipping once left the fallen standing.
TEST_F(GroundUnitsTest, ADyingUnitEndsItsFallAtOnce) {
  CGroundUnit* soldier = Unit(defenders_, 10.0f, 5);
  CGroundUnit* standing = Unit(defenders_, 12.0f, 5);
  soldier->Damage(5);
  ASSERT_EQ(soldier->GetState(), kGroundUnitShot);
  soldier->FinishDying();
  standing->FinishDying();
  EXPECT_EQ(soldier->GetState(), kGroundUnitDead);
  EXPECT_TRUE(soldier->GetModel()->IsAnimationFinished());
  D3DXCOLOR trim;
  soldier->GetModel()->GetColor(1, &trim);
  EXPECT_EQ(trim, D3DXCOLOR(0, 0, 0, 1));
  // Drawing on keeps the last frame.
  for (int i = 0; i < 3; ++i) {
    window_.GetScene()->Update(1.0f / 60.0f);
    ASSERT_EQ(window_.GetScene()->Render(), S_OK);
  }
  const D3DXFRAME_EX* body = soldier->GetModel()->GetHullFrame()->Find("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->TransformationMatrix._42, 0.5f, 1e-3f);
  EXPECT_EQ(standing->GetState(), kGroundUnitIdle);
}

TEST_F(GroundUnitsTest, BothSidesRunTowardTheMiddle) {
  CGroundUnit* left = Unit(attackers_, -20.0f, 5);
  CGroundUnit* right = Unit(defenders_, 20.0f, 5);
  attackers_.SetRunning(true);
  defenders_.SetRunning(true);
  EXPECT_EQ(left->GetState(), kGroundUnitRunning);
  for (int i = 0; i < 10; ++i) {
    attackers_.Update(window_.GetScene(), nullptr, 0.1f, -1, -1, 0);
    defenders_.Update(window_.GetScene(), nullptr, 0.1f, -1, -1, 0);
  }
  // Ten steps of 1 to 1.29 times 0.1 s at speed 1 (a shot now and then
  // takes a step's place).
  const float leftX = left->GetModel()->GetLocalMatrix(nullptr)->_41;
  const float rightX = right->GetModel()->GetLocalMatrix(nullptr)->_41;
  EXPECT_GT(leftX, -20.0f + 0.7f);
  EXPECT_LE(leftX, -20.0f + 1.3f);
  EXPECT_LT(rightX, 20.0f - 0.7f);
  EXPECT_GE(rightX, 20.0f - 1.3f);
  attackers_.SetRunning(false);
  EXPECT_EQ(left->GetState(), kGroundUnitIdle);
}

TEST_F(GroundUnitsTest, AForcedShotsDamageLandsAfterItsEffect) {
  CGroundUnit* shooter = Unit(attackers_, -10.0f, 5);
  CGroundUnit* target = Unit(defenders_, 10.0f, 8);
  Unit(defenders_, 12.0f, 8);
  attackers_.SetRunning(true);
  CProcessManager* processes = window_.GetProcessManager();
  attackers_.Update(window_.GetScene(), processes, 0.016f, 0, 0, 3);
  ASSERT_EQ(g_groundShots.size(), 1u);
  EXPECT_EQ(g_groundShots[0].target, target->GetModel());
  EXPECT_TRUE(g_groundShots[0].soundGiven);
  EXPECT_EQ(shooter->GetForcedTarget(), -1);
  processes->UpdateProcesses(16);
  EXPECT_EQ(target->GetHitPoints(), 8u);  // the effect is still flying
  for (int i = 0; i < 4; ++i) processes->UpdateProcesses(16);
  EXPECT_EQ(target->GetHitPoints(), 5u);
  EXPECT_EQ(defenders_.GetLosses(), 3);

  // Without a process manager the damage lands at once.
  shooter->SetForcedShot(1, 2);
  shooter->Update(window_.GetScene(), nullptr, 0.016f);
  EXPECT_EQ(defenders_.GetUnits()[1]->GetHitPoints(), 6u);
}

TEST_F(GroundUnitsTest, ShotsAreSilentFromThirtyProcesses) {
  Unit(attackers_, -10.0f, 5);
  Unit(defenders_, 10.0f, 5);
  attackers_.SetRunning(true);
  CProcessManager* processes = window_.GetProcessManager();
  for (int i = 0; i < 29; ++i) processes->Attach(SmartPtr<CProcess>(new StandInShot()));
  attackers_.Update(window_.GetScene(), processes, 0.016f, 0, 0, 1);  // 29 running: heard
  attackers_.Update(window_.GetScene(), processes, 0.016f, 0, 0, 1);  // 30 with the first shot: silent
  ASSERT_EQ(g_groundShots.size(), 2u);
  EXPECT_TRUE(g_groundShots[0].soundGiven);
  EXPECT_FALSE(g_groundShots[1].soundGiven);
}

TEST_F(GroundUnitsTest, NoEnemyNoShotAndIndexesOutsideTheForcesForceNothing) {
  CGroundUnit* lonely = Unit(attackers_, -10.0f, 5);
  lonely->SetEnemyForce(nullptr);
  attackers_.SetRunning(true);
  lonely->SetForcedShot(0, 1);
  lonely->Update(window_.GetScene(), nullptr, 0.016f);
  EXPECT_TRUE(g_groundShots.empty());

  lonely->SetEnemyForce(&defenders_);  // an empty force
  lonely->Update(window_.GetScene(), nullptr, 0.016f);
  EXPECT_TRUE(g_groundShots.empty());

  lonely->SetForcedShot(-1, 0);
  Unit(defenders_, 10.0f, 5);
  for (const auto& [unit, target] : {std::pair{5, 0}, std::pair{0, 3}, std::pair{-2, 0}, std::pair{0, -5}}) {
    attackers_.Update(window_.GetScene(), nullptr, 0.0f, unit, target, 1);
    EXPECT_EQ(lonely->GetForcedTarget(), -1) << unit << " " << target;
  }
  EXPECT_EQ(defenders_.GetUnits()[0]->GetHitPoints(), 5u);
}

TEST(GroundUnitShadow, TheNameComesFromTheFilesOwnName) {
  EXPECT_EQ(GroundShadowFileName("Soldier.x"), "Soldier_Shadow.png");
  EXPECT_EQ(GroundShadowFileName("./gfx/Models/Soldier.v2.x"), "Soldier_Shadow.png");
  EXPECT_EQ(GroundShadowFileName(".\\gfx\\Models\\Trooper.X"), "Trooper_Shadow.png");
}

}  // namespace
