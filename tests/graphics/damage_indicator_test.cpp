// A damaged ship's effects and its electrical bolt, on a stand-in ship
// graphic that lists its hard points.
#include "graphics/damage_indicator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/game_types.h"
#include "graphics/display_random.h"
#include "graphics/particle_node.h"
#include "graphics_test_support.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "scene3d/resource_manager.h"
#include "tests/game/test_ships.h"

namespace {

using graphics_test::DrawNode;

// A ship graphic that lists the given hard points.
class HardpointGraphic : public CSceneNode {
 public:
  explicit HardpointGraphic(std::vector<D3DXVECTOR3> points) : points_(std::move(points)) {}
  std::vector<D3DXVECTOR3> points_;
};

// The hook that SetUp installs as the hard point source. It answers false for a node of another
// class and leaves the list untouched; otherwise it overwrites the list. An empty set becomes one
// point at the origin, so a true answer comes with at least one point to choose from.
bool ListHardpoints(ISceneNode* node, std::vector<D3DXVECTOR3>& out) {
  auto* graphic = dynamic_cast<HardpointGraphic*>(node);
  if (graphic == nullptr) return false;
  out = graphic->points_;
  if (out.empty()) out.push_back(D3DXVECTOR3(0, 0, 0));
  return true;
}

// The points lie 10 apart on x with fixed y and z, so no two are equal and a position tells its
// index: Row(3)[1] is (10, 1, 2).
std::vector<D3DXVECTOR3> Row(int count) {
  std::vector<D3DXVECTOR3> points;
  for (int i = 0; i < count; ++i) points.push_back(D3DXVECTOR3(10.0f * static_cast<float>(i), 1.0f, 2.0f));
  return points;
}

// A global because the sound player is a plain function pointer without a context argument. It
// outlives a single test, so a test that counts sounds clears it first.
std::vector<std::string> g_sounds;
void RecordSound(const char* name) { g_sounds.push_back(name); }

// Gives each test a recording scene and a ship whose damage is set as a share of its maximum. The
// hard point source, the sound player, the settings and the main thread mark are shared by the
// whole program, so SetUp puts the ones it needs into a known state and TearDown takes the hooks
// and settings back.
class DamageIndicatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.Open());
    ASSERT_TRUE(graphics_test::RegisterGraphicsFolder(QV_GFX_FOLDER));
    SetDamageHardpointSource(&ListHardpoints);
    SetDamageIndicatorMainThread();
    GetDamageEffectSettings() = DamageEffectSettings{};
    ship_ = world_.Ship(world_.warship, 1, 1, 0);
    ship_->m_lBaseHitPoints = 100;
    // Read after the base hit points are set, and kept because Damage turns shares into whole hit
    // points with it.
    maxHitPoints_ = ship_->CalcMaxHitPoints();
    // A fixed seed makes the display's random choices repeat from run to run.
    g_DisplayRandom.Seed(7);
  }
  void TearDown() override {
    SetDamageHardpointSource(nullptr);
    CShipDamageElectricalBolt::SetSoundPlayer(nullptr);
    GetDamageEffectSettings() = DamageEffectSettings{};
    scene_.Close();
  }
  // Damage as a share of the maximum hit points.
  void Damage(double share) { ship_->m_lDamage = static_cast<LONG>(std::lround(share * maxHitPoints_)); }

  graphics_test::RecordingScene scene_;
  qvtest::ShipWorld world_;
  // Comes from world_ and is not deleted by the tests.
  classStarShip* ship_ = nullptr;
  LONG maxHitPoints_ = 0;
};

TEST_F(DamageIndicatorTest, BelowATenthNothingShowsAndRefreshRemovesEverything) {
  HardpointGraphic graphic(Row(4));
  CShipDamageIndicator indicator(ship_, scene_.scene);
  Damage(0.05);
  indicator.AddDamageEffect(&graphic, 0, false);
  EXPECT_TRUE(indicator.Effects().empty());
  // The damage is recorded even though it was too small for an effect.
  EXPECT_EQ(indicator.LastDamage(), ship_->m_lDamage);

  Damage(0.3);
  for (unsigned short i = 0; i < 4; ++i) indicator.AddDamageEffect(&graphic, i, false);
  EXPECT_EQ(indicator.Effects().size(), 4u);
  EXPECT_GT(graphic.GetChildCount(), 0);
  // The edge of the range: a tenth is still too little, so the refresh drops all four effects and
  // their nodes.
  Damage(0.1);
  indicator.RefreshEffects();
  EXPECT_TRUE(indicator.Effects().empty());
  EXPECT_EQ(graphic.GetChildCount(), 0);
  // After everything is removed the recorded damage is 0, not the tenth the ship still has.
  EXPECT_EQ(indicator.LastDamage(), 0);
}

TEST_F(DamageIndicatorTest, HiddenDamageIsRecordedWithoutNodesUntilAttached) {
  HardpointGraphic graphic(Row(3));
  GetDamageEffectSettings().showShipDamage = false;
  CShipDamageIndicator indicator(ship_, scene_.scene);
  Damage(0.4);
  indicator.AddDamageEffect(&graphic, 1, false);
  ASSERT_EQ(indicator.Effects().size(), 1u);
  EXPECT_EQ(indicator.Effects()[0]->nodeA, nullptr);
  EXPECT_EQ(graphic.GetChildCount(), 0);
  // The position is stored without a node, so that AttachEffects can place the nodes later.
  EXPECT_EQ(indicator.Effects()[0]->position, D3DXVECTOR3(10, 1, 2));
  // The setting is still off here: an explicit attach makes the nodes regardless of it.
  indicator.AttachEffects(&graphic);
  EXPECT_NE(indicator.Effects()[0]->nodeA, nullptr);
  EXPECT_GT(graphic.GetChildCount(), 0);
  std::vector<ISceneNode*> nodes;
  indicator.CollectEffectNodes(nodes);
  EXPECT_EQ(static_cast<int>(nodes.size()), graphic.GetChildCount());

  // Without the map's scene there is nowhere to make nodes either.
  CShipDamageIndicator mapless(ship_, nullptr);
  // Switched back on so that the null scene alone accounts for the missing node.
  GetDamageEffectSettings().showShipDamage = true;
  HardpointGraphic other(Row(3));
  mapless.AddDamageEffect(&other, 2, false);
  ASSERT_EQ(mapless.Effects().size(), 1u);
  EXPECT_EQ(mapless.Effects()[0]->nodeA, nullptr);
}

TEST_F(DamageIndicatorTest, HitsChooseHardPointsKindsAndIntensities) {
  Damage(0.3);
  {
    // A second hit on one hard point only refreshes; an index past the
    // list picks one of the list at random.
    HardpointGraphic graphic(Row(3));
    CShipDamageIndicator indicator(ship_, scene_.scene);
    indicator.AddDamageEffect(&graphic, 2, false);
    indicator.AddDamageEffect(&graphic, 2, false);
    EXPECT_EQ(indicator.Effects().size(), 1u);
    indicator.AddDamageEffect(&graphic, 7, false);
    // The random pick may land on hard point 2, which already has an effect, so one record is as
    // valid as two.
    ASSERT_LE(indicator.Effects().size(), 2u);
    const DamageEffect* picked = indicator.Effects().back();
    ASSERT_GE(picked->hardPoint, 0);
    ASSERT_LT(picked->hardPoint, 3);
    EXPECT_EQ(picked->position, Row(3)[static_cast<std::size_t>(picked->hardPoint)]);
    indicator.AddDamageEffect(&graphic, CShipDamageIndicator::kRandomHardpoint, false);
    for (const DamageEffect* e : indicator.Effects()) EXPECT_LT(e->hardPoint, 3);
  }
  {
    // Without point sprites every effect is a bolt.
    GetDamageEffectSettings().forceNoPointSprites = true;
    HardpointGraphic graphic(Row(6));
    CShipDamageIndicator indicator(ship_, scene_.scene);
    for (unsigned short i = 0; i < 6; ++i) indicator.AddDamageEffect(&graphic, i, false);
    ASSERT_EQ(indicator.Effects().size(), 6u);
    for (const DamageEffect* e : indicator.Effects()) {
      EXPECT_EQ(e->kind, DamageEffect::kBolt);
      EXPECT_NE(dynamic_cast<CShipDamageElectricalBolt*>(e->nodeA), nullptr);
    }
    // The smoke and glow checks below need point sprites again.
    GetDamageEffectSettings().forceNoPointSprites = false;
  }
  // Intensity: f = min(1, 2 × ratio); smoke emits 10 f and 20 f.
  HardpointGraphic graphic(Row(40));
  // Forty hard points give the random choice of kind ample chance to produce smoke; the count at
  // the end confirms that it did.
  CShipDamageIndicator indicator(ship_, scene_.scene);
  for (unsigned short i = 0; i < 40; ++i) indicator.AddDamageEffect(&graphic, i, false);
  int smoke = 0;
  // The shares rise, so no refresh here is a repair that drops effects. At 0.3, f is about 0.6:
  // nodeA emits 6, nodeB 30, and a glow's life is 0.45. At 0.5, f reaches 1 and at 0.9 it is held
  // there, giving 10, 50 and 0.75.
  for (double share : {0.3, 0.5, 0.9}) {
    Damage(share);
    indicator.RefreshEffects();
    // Worked out from the ship's stored damage, not from the share, because Damage rounds to whole
    // hit points and the comparisons below are close.
    const float f =
        static_cast<float>(std::min(1.0, 2.0 * static_cast<double>(ship_->m_lDamage) / maxHitPoints_));
    for (const DamageEffect* e : indicator.Effects()) {
      if (e->kind == DamageEffect::kSmokeAndFire) {
        ++smoke;
        EXPECT_FLOAT_EQ(static_cast<CParticleNode*>(e->nodeA)->GetEmission(0), 10.0f * f);
        EXPECT_FLOAT_EQ(static_cast<CParticleNode*>(e->nodeB)->GetEmission(1), 50.0f * f);
      } else if (e->kind == DamageEffect::kGlow) {
        EXPECT_FLOAT_EQ(static_cast<CParticleNode*>(e->nodeA)->GetLife(1), 0.75f * f);
      }
    }
  }
  EXPECT_GT(smoke, 0);
}

// The scene draws particle nodes in its transparent pass from their world
// matrices: each effect's must put it at its hard point, not at the hull's
// middle.
TEST_F(DamageIndicatorTest, EffectsDrawAtTheirHardPoints) {
  Damage(0.7);
  HardpointGraphic graphic(Row(8));
  D3DXMATRIX at;
  D3DXMatrixTranslation(&at, 100.0f, 0.0f, 0.0f);
  graphic.SetLocalMatrix(&at);
  CShipDamageIndicator indicator(ship_, scene_.scene);
  for (unsigned short i = 0; i < 8; ++i) indicator.AddDamageEffect(&graphic, i, false);
  int particles = 0;
  for (const DamageEffect* e : indicator.Effects()) {
    for (ISceneNode* node : {e->nodeA, e->nodeB}) {
      // Passes over bolts and also an empty nodeB, since a dynamic_cast of null gives null.
      if (dynamic_cast<CParticleNode*>(node) == nullptr) continue;
      ++particles;
      D3DXMATRIX world;
      node->GetWorldMatrix(&world);
      // The hull's shift is added to the local point: hard point 3 at (30, 1, 2) must appear at
      // (130, 1, 2).
      const D3DXVECTOR3 expected = Row(8)[static_cast<std::size_t>(e->hardPoint)] + D3DXVECTOR3(100, 0, 0);
      EXPECT_EQ(D3DXVECTOR3(world._41, world._42, world._43), expected) << "hard point " << e->hardPoint;
    }
  }
  // Without this the test would pass if all eight effects happened to be bolts.
  EXPECT_GT(particles, 0);
}

TEST_F(DamageIndicatorTest, RepairKeepsItsShareOfTheEffects) {
  HardpointGraphic graphic(Row(20));
  CShipDamageIndicator indicator(ship_, scene_.scene);
  // Whole-number arithmetic that multiplies before it divides; the other order would give 0.
  ship_->m_lDamage = 80 * maxHitPoints_ / 100;
  for (unsigned short i = 0; i < 20; ++i) indicator.AddDamageEffect(&graphic, i, false);
  ASSERT_EQ(indicator.Effects().size(), 20u);
  ship_->m_lDamage = 45 * maxHitPoints_ / 100;
  indicator.RefreshEffects();
  // 20 × (45 − 10) ÷ (80 − 10) = 10 kept.
  EXPECT_EQ(indicator.Effects().size(), 10u);
  EXPECT_EQ(indicator.LastDamage(), ship_->m_lDamage);
  std::vector<ISceneNode*> nodes;
  indicator.CollectEffectNodes(nodes);
  // The dropped effects must take their nodes off the graphic too.
  EXPECT_EQ(static_cast<int>(nodes.size()), graphic.GetChildCount());
}

TEST_F(DamageIndicatorTest, SavedEffectsComeBackAndNothingLeaks) {
  HardpointGraphic graphic(Row(5));
  // Held by pointer so that it can be destroyed while the graphic still lives and its children can
  // be counted.
  auto indicator = std::make_unique<CShipDamageIndicator>(ship_, scene_.scene);
  Damage(0.5);
  indicator->AddDamageEffect(&graphic, 0, false);
  indicator->SaveEffects();
  indicator->AddDamageEffect(&graphic, 1, false);
  // Saving leaves the live list in place, so the second hit adds to it.
  EXPECT_EQ(indicator->Effects().size(), 2u);
  indicator->RestoreEffects(true);
  // Restoring replaces the live list instead of merging: the effect added after the save is gone.
  EXPECT_EQ(indicator->Effects().size(), 1u);
  indicator->SaveEffects();
  indicator->ClearEffects(true);
  EXPECT_TRUE(indicator->Effects().empty());
  indicator->RestoreEffects(false);
  EXPECT_EQ(indicator->Effects().size(), 1u);
  indicator.reset();  // the records of both lists go with it (AddressSanitizer)
  EXPECT_EQ(graphic.GetChildCount(), 0);
}

TEST_F(DamageIndicatorTest, OtherThreadsQueueTheirWorkForTheMainThread) {
  HardpointGraphic graphic(Row(4));
  auto indicator = std::make_unique<CShipDamageIndicator>(ship_, scene_.scene);
  Damage(0.5);
  for (unsigned short i = 0; i < 4; ++i) indicator->AddDamageEffect(&graphic, i, false);
  EXPECT_GT(graphic.GetChildCount(), 0);
  // This thread stands in for a worker: the calls wait for the main thread.
  SetDamageIndicatorMainThread(std::thread::id());
  Damage(0.05);
  indicator->Refresh();
  // The damage is now below a tenth, yet all four effects remain, because the refresh has merely
  // been queued.
  EXPECT_EQ(indicator->Effects().size(), 4u);
  // This thread has to be the main thread again before it runs the queue.
  SetDamageIndicatorMainThread();
  RunQueuedDamageIndicatorWork();
  EXPECT_TRUE(indicator->Effects().empty());
  EXPECT_EQ(graphic.GetChildCount(), 0);

  // An indicator that goes on another thread leaves its nodes to the main
  // thread, and its queued calls are dropped.
  Damage(0.5);
  for (unsigned short i = 0; i < 4; ++i) indicator->AddDamageEffect(&graphic, i, false);
  const int again = graphic.GetChildCount();
  EXPECT_GT(again, 0);
  // A default thread id matches no running thread, so the next calls count as coming from a
  // worker.
  SetDamageIndicatorMainThread(std::thread::id());
  indicator->ClearEffects();
  indicator.reset();
  EXPECT_EQ(graphic.GetChildCount(), again);
  SetDamageIndicatorMainThread();
  RunQueuedDamageIndicatorWork();
  // The nodes go although their indicator no longer exists, so the queued removal cannot depend on
  // it.
  EXPECT_EQ(graphic.GetChildCount(), 0);
}

TEST_F(DamageIndicatorTest, TheBoltAimsAlongMinusXAndSoundsOncePerStrike) {
  CShipDamageElectricalBolt* bolt = CreateElectricalBolt(scene_.scene, "elec_dmg_0.x", ship_);
  ASSERT_GT(bolt->GetPolyCount(), 0);
  EXPECT_TRUE(bolt->IsWaiting());
  EXPECT_GE(bolt->Countdown(), 0.2f);
  EXPECT_LE(bolt->Countdown(), 1.5f);
  bolt->AimAt(D3DXVECTOR3(-100.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(bolt->LengthScale(), 1.0f);
  D3DXMATRIX local;
  bolt->GetLocalMatrix(&local);
  // At length scale 1 the bolt's far end is taken as x = 100 in its own space, and the local
  // matrix must carry it to the aimed point.
  const D3DXVECTOR3 end(100.0f, 0.0f, 0.0f);
  D3DXVECTOR3 tip;
  D3DXVec3TransformCoord(&tip, &end, &local);
  EXPECT_NEAR(tip.x, -100.0f, 1e-3f);
  EXPECT_NEAR(tip.z, 0.0f, 1e-3f);
  EXPECT_EQ(bolt->CurrentPoint(), D3DXVECTOR3(-100.0f, 0.0f, 0.0f));
  bolt->Release();

  HardpointGraphic graphic(Row(5));
  g_sounds.clear();
  CShipDamageElectricalBolt::SetSoundPlayer(&RecordSound);
  // A huge distance keeps the level of detail from deciding whether the bolt shows.
  GetDamageEffectSettings().levelOfDetailDistance = 1e9f;
  const ULONG viewer = g_ulLocalPlayerID;
  g_ulLocalPlayerID = 0;
  bolt = CreateElectricalBolt(scene_.scene, "elec_dmg_1.x", ship_);
  graphic.AddChild(bolt);
  // The ship in the local player's view.
  world_.World().Mapper().SetViewRect(0, 10000, 10000, 0);
  ASSERT_TRUE(ship_->IsVisibleTo(0));
  int strikes = 0;
  int sounding = 0;
  // Ten seconds of frames: with waits of at most 1.5 seconds there is room for several strikes.
  for (int frame = 0; frame < 300; ++frame) {
    // Taken before the update, so that the change from waiting to striking can be seen afterwards.
    const bool waiting = bolt->IsWaiting();
    bolt->Update(1.0f / 30.0f);
    // A strike onto the point it starts from has no length: it draws and
    // sounds nothing, and the bolt waits for the next one at once (it
    // used to stay stuck on such a strike for good).
    if (waiting && !bolt->IsWaiting()) ++strikes;
    // Counted between update and draw. The draw must play the sound and clear the pending mark; a
    // mark that lasted into the next frame would be counted twice and the totals would differ.
    if (bolt->IsSoundPending()) ++sounding;
    DrawNode(scene_, bolt);
  }
  // Put back before the checks, as the player id is shared by the whole program.
  g_ulLocalPlayerID = viewer;
  EXPECT_GE(strikes, 3);
  // Strikes of no length sound nothing; every other strike sounds once.
  EXPECT_EQ(static_cast<int>(g_sounds.size()), sounding);
  EXPECT_GE(sounding, 2);
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
  for (const std::string& s : g_sounds) EXPECT_EQ(s.rfind("battle_elec_damage_", 0), 0u) << s;
  graphic.RemoveChild(bolt);
  bolt->Release();
}

TEST_F(DamageIndicatorTest, EffectsAndBoltsNeverMoveTheRulesStream) {
  crt_srand(4321);
  // The first draw after the seed. Seeding again rewinds the stream, so one stray draw by the
  // effects would make the last check see a later number.
  const int expected = crt_rand();
  crt_srand(4321);
  HardpointGraphic graphic(Row(8));
  {
    // The inner scope ends the indicator before the final draw, so its destruction is covered as
    // well.
    CShipDamageIndicator indicator(ship_, scene_.scene);
    Damage(0.7);
    for (int i = 0; i < 8; ++i)
      indicator.AddDamageEffect(&graphic, CShipDamageIndicator::kRandomHardpoint, false);
    Damage(0.3);
    indicator.RefreshEffects();
    // Makes the next two hits bolts, so their waiting, aiming and drawing run in the frames below.
    GetDamageEffectSettings().forceNoPointSprites = true;
    Damage(0.7);
    indicator.AddDamageEffect(&graphic, 0, false);
    indicator.AddDamageEffect(&graphic, 5, false);
    for (int frame = 0; frame < 100; ++frame) {
      graphic.Update(0.05f);
      for (int i = 0; i < graphic.GetChildCount(); ++i) {
        graphic.GetChild(i)->Update(0.05f);
        DrawNode(scene_, graphic.GetChild(i));
      }
    }
  }
  EXPECT_EQ(crt_rand(), expected);
}

}  // namespace
