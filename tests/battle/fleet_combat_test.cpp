// The fleet battle scene's stage (formations, placement, starbases,
// asteroids, star background) and its manoeuvres: the planner's contact
// stop, separation, coincident and motionless ships, the capped look-ahead
// (skipping where a path holds still, as looking along every step would),
// and plans that do not depend on the frame rate.
#include "battle/fleet_combat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "battle/battle_seams.h"
#include "battle/camera_processes.h"
#include "galaxy/galaxy_turn.h"
#include "graphics/damage_indicator.h"
#include "graphics/route_graphics.h"
#include "graphics/starbox.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "ports/graphics_port.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/motion_path.h"
#include "tests/battle/battle_test_support.h"
#include "tests/battle/literal_motion_path.h"
#include "tests/game/test_ships.h"

namespace {

using battletest::BattleOptionsScope;
using battletest::BoxNodeMakerScope;
using battletest::FormationFilesScope;
using battletest::HeadlessSceneWindow;

// One NaN or infinite component fails the vector. A NaN also compares false in range checks, so
// asking for finiteness outright names the cause.
bool Finite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Takes the battle window's place behind g_BattleWindowHooks: it counts or stores the calls the
// tests look at and drops the others. IsBattleShown answers true and IsPanelOpen false throughout,
// so the stage runs as if its window were in front with no panel over it.
class RecordingHooks : public IBattleWindowHooks {
 public:
  void UpdateShipRow(LONG, bool) override {}
  void DamageShip(LONG, LONG) override {}
  void AddCombatLogEntry(classStarShip*, classStarShip*, LONG, bool, bool, bool, bool) override {
    ++logLines;
  }
  void ClearShipLists() override { ++clears; }
  void ClearCombatLog() override {}
  void AddShipRow(int side, classStarShip* ship) override { rows.push_back({side, ship}); }
  void UpdateWindow() override {}
  void RedrawWindow() override {}
  void RemoveShipEmitters(ISceneNode*) override {}
  // The count rises before the callback runs. PlayToReport stops on this count, so a test that
  // plays a second time has to set it back to 0 first.
  void ShowReport(classStarShip*, classStarShip*, LONG) override {
    ++reports;
    if (onReport) onReport();
  }
  bool IsPanelOpen() override { return false; }
  bool IsBattleShown() override { return true; }
  int clears = 0;
  int logLines = 0;
  int reports = 0;
  // Left empty unless a test sets it, hence the check before the call: calling an empty
  // std::function throws. With no callback the outcome is not applied and the fleets keep their
  // destroyed ships.
  std::function<void()> onReport;
  std::vector<std::pair<int, classStarShip*>> rows;
};

// Two fleets of a small galaxy fighting on one tile pair.
struct StageFixture : ::testing::Test {
  // The star background is turned off so that it doesn't add to the scenes of tests that don't ask
  // for it. The previous eyes are static state of the camera process and would otherwise carry
  // over from the test before.
  StageFixture() : world(7) {
    world.Empire(1);
    world.Empire(2);
    options->backgroundStars = 0;
    CFleetCameraProcess::ForgetPreviousEyes();
  }
  // Makes the ships first and the fleet empty, then adds them one by one and recalculates the
  // stats once all are in. The starbase goes in last. The fleet's number comes from owner and
  // column: owner 1 at column 5 gives 15, owner 2 at column 6 gives 26, so two fleets of one owner
  // on the same column would share a number.
  CFleet* MakeFleet(LONG owner, LONG col, int ships, classShipTypes* design, bool starbase = false) {
    std::vector<classStarShip*> members;
    for (int i = 0; i < ships; ++i) members.push_back(world.Ship(design, col, 5, owner));
    if (starbase) members.push_back(world.Starbase(1, col, 5, owner));
    CFleet* fleet = world.Fleet(col, 5, owner, owner * 10 + (col & 7), {});
    for (classStarShip* ship : members) fleet->AddShip(ship, false, true);
    fleet->RecalcStats();
    return fleet;
  }
  // Stages a battle without asteroids, ready for its first frame. The asteroid choice is made
  // before Init and Setup, which build the stage. The caller owns the result and must drop it
  // before the fixture goes, since it was given the fixture's window and process manager.
  std::unique_ptr<CFleetCombat> Stage(CFleet* a, CFleet* b, std::uint32_t seed = 11) {
    auto combat = std::make_unique<CFleetCombat>(seed);
    combat->SetAsteroidSite(false);
    combat->Init(window.GetProcessManager(), a, b, nullptr, &window);
    combat->Setup();
    return combat;
  }

  // The order of these members matters, as they are destroyed from the last to the first: the
  // window with its scene goes first, while the hooks, the options and the node maker are still in
  // place, and the ships and fleets of the world go last.
  qvtest::ShipWorld world;
  FormationFilesScope formations;
  BoxNodeMakerScope nodes;
  BattleOptionsScope options;
  RecordingHooks hooks;
  // Declared after hooks because it takes their address, and so removed before they are destroyed.
  SeamScope<IBattleWindowHooks> installed{g_BattleWindowHooks, &hooks};
  HeadlessSceneWindow window;
};

TEST_F(StageFixture, SetupStagesBothSidesFacingEachOtherWithoutTouchingTheRuleStream) {
  CFleet* a = MakeFleet(1, 5, 3, world.warship);
  CFleet* b = MakeFleet(2, 6, 2, world.warship);
  plat::crt_srand(1234);
  // The state of the shared random stream is compared before and after staging and 100 frames, 3.3
  // s of battle. A single draw by the stage would move it and so change the game's later rolls.
  const unsigned int before = plat::crt_get_state();
  auto combat = Stage(a, b);
  for (int frame = 0; frame < 100; ++frame) combat->Update(0.033f);
  EXPECT_EQ(plat::crt_get_state(), before);

  EXPECT_EQ(hooks.clears, 1);
  // One row per ship, side 1 first: three ships and then two, so row 0 belongs to side 1 and row 4
  // to side 2.
  ASSERT_EQ(hooks.rows.size(), 5u);
  EXPECT_EQ(hooks.rows[0].first, 1);
  EXPECT_EQ(hooks.rows[4].first, 2);
  ASSERT_EQ(combat->Participants().size(), 5u);
  for (const BattleParticipant& p : combat->Participants()) {
    ASSERT_NE(p.node, nullptr);
    EXPECT_NE(p.path, nullptr);
    EXPECT_TRUE(Finite(p.position));
    // With a start position of 0, rfind can match at the front alone, which makes this a test for
    // the prefix.
    EXPECT_EQ(std::string(p.node->GetName()).rfind("FleetCombat_", 0), 0u);
  }
  // Side A stands at z <= 0, side B beyond it (at the start of the paths).
  for (const BattleParticipant& p : combat->Participants()) {
    D3DXVECTOR3 start;
    // Point 1 is where the ship starts; in the paths built by PlannerFixture, point 0 lies 20
    // units behind it. The participant's own position is no use here, because planning moves it
    // along the path.
    p.path->GetPoint(1, &start);
    if (p.side == 1)
      EXPECT_LE(start.z, 0.001f);
    else
      EXPECT_GT(start.z, 0.0f);
  }
  EXPECT_GE(combat->GetPlanChunks(), 1.0f);
  EXPECT_NE(combat->GetCameraProcess(), nullptr);
}

TEST_F(StageFixture, EachStarbaseStandsAloneInALockedFormationBehindItsSide) {
  CFleet* a = MakeFleet(1, 5, 1, world.warship, true);
  CFleet* b = MakeFleet(2, 6, 1, world.warship, true);
  auto combat = Stage(a, b);
  for (int side = 1; side <= 2; ++side) {
    SCOPED_TRACE(side);
    bool found = false;
    // A side has other formations for its ships; the locked one is the starbase's. The flag found
    // makes the test fail when no formation is locked, where the loop alone would pass without
    // checking anything.
    for (CFleetFormation* formation : combat->Formations(side)) {
      if (!formation->IsLocked()) continue;
      found = true;
      ASSERT_EQ(formation->GetShipCount(), 1u);
      EXPECT_TRUE(formation->GetShip(0)->IsStarbase());
      D3DXMATRIX m;
      // The matrix keeps its translation in the fourth row, so _43 is the formation's z. Side 1
      // lies towards negative z and side 2 towards positive z, which puts the starbases at least
      // 750 units out on opposite sides.
      formation->GetLocalMatrix(&m);
      if (side == 1)
        EXPECT_LE(m._43, -750.0f);
      else
        EXPECT_GE(m._43, 750.0f);
    }
    EXPECT_TRUE(found);
  }
  // Starbases do not move: no path.
  for (const BattleParticipant& p : combat->Participants()) {
    if (p.starbase) {
      EXPECT_EQ(p.path, nullptr);
    }
  }
}

TEST_F(StageFixture, FormationsWrapIntoANewRowPastOneThousandUnits) {
  CFleet* a = MakeFleet(1, 5, 40, world.scout);
  CFleet* b = MakeFleet(2, 6, 1, world.scout);
  auto combat = Stage(a, b);
  // Starting from 0 means the final check passes just when some formation has been raised above
  // the base row; _42 is the height in the formation's matrix.
  float highest = 0.0f;
  for (CFleetFormation* formation : combat->Formations(1)) {
    D3DXMATRIX m;
    formation->GetLocalMatrix(&m);
    highest = std::max(highest, m._42);
  }
  EXPECT_GT(highest, 0.0f);
}

TEST_F(StageFixture, AsteroidsOnlyWhereTheBattleHasAnAsteroidSite) {
  CFleet* a = MakeFleet(1, 5, 2, world.warship);
  CFleet* b = MakeFleet(2, 6, 2, world.warship);
  // The stage made here is a temporary and is gone at the end of the statement, before the next
  // one is set up on the same window.
  EXPECT_EQ(Stage(a, b)->GetAsteroidCount(), 0u);
  // Built by hand because Stage switches the asteroid site off; the order of the calls is the
  // same.
  auto combat = std::make_unique<CFleetCombat>(5);
  combat->SetAsteroidSite(true);
  combat->Init(window.GetProcessManager(), a, b, nullptr, &window);
  combat->Setup();
  EXPECT_GE(combat->GetAsteroidCount(), 3u);
  EXPECT_LE(combat->GetAsteroidCount(), 15u);
  for (const D3DXVECTOR3& p : combat->AsteroidPositions()) EXPECT_TRUE(Finite(p));
}

TEST_F(StageFixture, TheStarBackgroundFollowsTheStarCount) {
  CFleet* a = MakeFleet(1, 5, 1, world.warship);
  CFleet* b = MakeFleet(2, 6, 1, world.warship);
  struct Case {
    int stars;
    int expected;  // -1: no background
  } cases[] = {{1, -1}, {2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    options->backgroundStars = c.stars;
    auto combat = Stage(a, b);
    // The value -1 stands for no star background found, which keeps it apart from a background
    // with 0 stars.
    int found = -1;
    ISceneNode* root = window.GetScene()->GetRoot();
    // Looks at the direct children of the root and tells the star background by its type; for
    // other nodes the cast gives null and found stays as it was.
    for (int i = 0; i < root->GetChildCount(); ++i)
      if (auto* box = dynamic_cast<CStarbox*>(root->GetChild(i))) found = box->StarCount();
    EXPECT_EQ(found, c.expected);
  }
}

TEST_F(StageFixture, PlansDoNotDependOnTheFrameRate) {
  CFleet* a = MakeFleet(1, 5, 4, world.warship);
  CFleet* b = MakeFleet(2, 6, 3, world.warship);
  auto fast = Stage(a, b, 99);
  // Both battles run for the same 240 s: 12000 frames of 0.020 s here and 4800 frames of 0.050 s
  // below. Change one count or frame time and the other has to follow, or the plans differ in
  // length.
  for (int frame = 0; frame < 12000; ++frame) fast->Update(0.020f);
  auto slow = Stage(a, b, 99);
  for (int frame = 0; frame < 4800; ++frame) slow->Update(0.050f);
  ASSERT_EQ(fast->Participants().size(), slow->Participants().size());
  // Three chunks or more ensure that the comparison covers planning done while the battle runs,
  // not just the first plan.
  ASSERT_GE(fast->GetPlanChunks(), 3.0f);
  ASSERT_EQ(fast->GetPlanChunks(), slow->GetPlanChunks());
  int differing = 0;
  for (std::size_t i = 0; i < fast->Participants().size(); ++i) {
    IBSplineMotionPath* p = fast->Participants()[i].path;
    IBSplineMotionPath* q = slow->Participants()[i].path;
    // A starbase has no path, so both battles must agree on which participants have one before the
    // points are compared.
    ASSERT_EQ(p == nullptr, q == nullptr);
    if (p == nullptr) continue;
    ASSERT_EQ(p->GetPointCount(), q->GetPointCount());
    for (int k = 0; k < p->GetPointCount(); ++k) {
      D3DXVECTOR3 u, v;
      p->GetPoint(k, &u);
      q->GetPoint(k, &v);
      // Points must be exactly equal, with no tolerance. The same seed should lead to the same
      // arithmetic at either frame rate, and a small difference would grow from chunk to chunk.
      differing += u == v ? 0 : 1;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(StageFixture, TheBandOfTwentyFiveShipsIsThreeTimesAsHigh) {
  // The 25 ships are counted over both sides, 13 and 12. There is no starbase among them, so the
  // loop below can use the paths without a null check.
  CFleet* a = MakeFleet(1, 5, 13, world.scout);
  CFleet* b = MakeFleet(2, 6, 12, world.scout);
  auto combat = Stage(a, b);
  ASSERT_EQ(combat->Participants().size(), 25u);
  float highest = -1e9f, lowest = 1e9f;
  for (const BattleParticipant& p : combat->Participants()) {
    D3DXVECTOR3 start;
    p.path->GetPoint(1, &start);
    highest = std::max(highest, start.y);
    lowest = std::min(lowest, start.y);
  }
  // The margin of 250 is added before the factor of 3. Starts between heights 0 and 100 would give
  // a ceiling of 3 x 350 = 1050 and a floor of 3 x -250 = -750.
  EXPECT_NEAR(combat->GetCeiling(), 3.0f * (highest + 250.0f), 1e-2f);
  EXPECT_NEAR(combat->GetFloor(), 3.0f * (lowest - 250.0f), 1e-2f);
}

TEST_F(StageFixture, ALoneShipHasNoParticipants) {
  CFleet* a = MakeFleet(1, 5, 1, world.warship);
  CFleet* b = world.Fleet(6, 5, 2, 99, {});
  auto combat = Stage(a, b);
  EXPECT_TRUE(combat->Participants().empty());
  // Nothing is checked after these two calls: the test is that they run through with an empty
  // participant list.
  combat->Update(0.033f);
  combat->PlaceShipNodes();
}

TEST_F(StageFixture, PanningKeepsTheTargetNearTheBattle) {
  CFleet* a = MakeFleet(1, 5, 1, world.warship);
  CFleet* b = MakeFleet(2, 6, 1, world.warship);
  auto combat = Stage(a, b);
  ICamera* camera = window.Camera();
  camera->SetFreeLook(false);
  camera->SetYAxisUp(true);
  // The target starts 10 units inside the limit of 1500 on both axes, so that twenty equal pans
  // have room to run into it. The small excess allowed below is for rounding.
  camera->SetTarget(D3DXVECTOR2(1490.0f, -1490.0f));
  for (int i = 0; i < 20; ++i) combat->PanCamera(320, 240, 0, 480);
  D3DXVECTOR3 look;
  camera->GetLookAt(&look);
  EXPECT_LE(std::fabs(look.x), 1500.001f);
  EXPECT_LE(std::fabs(look.z), 1500.001f);
}

// ---- The planner on hand-made participants ----

struct PlannerFixture : ::testing::Test {
  // Adds a participant of side 1 with a path of three points at duration 0: a lead-in 20 units
  // behind, which sets the heading along +z, and then the start twice. A starbase gets no path.
  // The reference returned points into the vector, so it holds only until the next Add.
  BattleParticipant& Add(const D3DXVECTOR3& at, float radius, float speed, bool starbase = false) {
    BattleParticipant p;
    p.side = 1;
    p.position = at;
    p.radius = radius;
    p.speed = speed;
    p.starbase = starbase;
    if (!starbase) {
      p.path = CreateBSplineMotionPath();
      p.path->AddPoint(at - D3DXVECTOR3(0, 0, 20), 0.0f);
      p.path->AddPoint(at, 0.0f);
      p.path->AddPoint(at, 0.0f);
    }
    combat.MutableParticipants().push_back(p);
    return combat.MutableParticipants().back();
  }
  // Never given a window, fleets or Setup: the planner works from the participant list alone.
  CFleetCombat combat{3};
};

// The radii add up to 20 and the obstacle stands at 25. A full step would take the ship to 12,
// only 13 from the obstacle, so it stops at 25 - 20 = 5. The avoidance target is the obstacle's
// centre.
TEST_F(PlannerFixture, AStepThatWouldTouchStopsAtContactDistance) {
  Add(D3DXVECTOR3(0, 0, 0), 10.0f, 12.0f);
  Add(D3DXVECTOR3(0, 0, 25), 10.0f, 0.0f, true);
  combat.PlanManoeuvres(false, 1);
  const BattleParticipant& p = combat.Participants()[0];
  EXPECT_TRUE(p.avoiding);
  EXPECT_NEAR(p.position.z, 5.0f, 1e-4f);
  EXPECT_EQ(p.avoidanceTarget, D3DXVECTOR3(0, 0, 25));
}

// A step long enough to reach past the separation reach still stops at a
// ship it would touch there, and passes a ship out of its reach.
TEST_F(PlannerFixture, AStepStopsAtContactWhereverItReaches) {
  // In the first case the full step would end at 200, 50 units beyond the obstacle at 150 and
  // clear of the contact distance of 20. A check of the end point alone would let the ship pass
  // through, so the whole stretch has to be tested.
  struct Case {
    float ahead, speed, stopsAt;
    bool avoiding;
  };
  const Case cases[] = {
      {150.0f, 200.0f, 130.0f, true},  // past the separation reach (80), within the step
      {150.0f, 12.0f, 12.0f, false},   // past both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    // The list holds plain path pointers, and clearing it releases nothing. The paths are
    // therefore released first; starbases have none.
    for (BattleParticipant& p : combat.MutableParticipants())
      if (p.path != nullptr) p.path->Release();
    combat.MutableParticipants().clear();
    Add(D3DXVECTOR3(0, 0, 0), 10.0f, c.speed);
    Add(D3DXVECTOR3(0, 0, c.ahead), 10.0f, 0.0f, true);
    combat.PlanManoeuvres(false, 1);
    const BattleParticipant& p = combat.Participants()[0];
    EXPECT_EQ(p.avoiding, c.avoiding);
    EXPECT_NEAR(p.position.z, c.stopsAt, 1e-3f);
  }
}

// The ships are 30 apart, outside their contact distance of 15 but near enough to be separated.
// The first, larger ship flies its full step of 12 straight ahead, and the second alone gives way,
// along +x, away from the first.
TEST_F(PlannerFixture, SeparationPushesOnlyTheLaterSmallerShip) {
  Add(D3DXVECTOR3(0, 0, 0), 10.0f, 12.0f);
  Add(D3DXVECTOR3(30, 0, 0), 5.0f, 12.0f);
  combat.PlanManoeuvres(false, 1);
  EXPECT_NEAR(combat.Participants()[0].position.x, 0.0f, 1e-5f);
  EXPECT_NEAR(combat.Participants()[0].position.z, 12.0f, 1e-4f);
  EXPECT_GT(combat.Participants()[1].position.x, 30.0f);
}

// Two ships on one spot have no direction between them, and a ship of speed 0 has no direction of
// flight. Normalising such a zero vector carelessly gives NaN, and three steps let it spread to
// later positions if it does.
TEST_F(PlannerFixture, CoincidentAndMotionlessShipsStayFinite) {
  Add(D3DXVECTOR3(5, 5, 5), 10.0f, 12.0f);
  Add(D3DXVECTOR3(5, 5, 5), 10.0f, 12.0f);
  Add(D3DXVECTOR3(-50, 0, 0), 10.0f, 0.0f);
  combat.PlanManoeuvres(false, 3);
  for (const BattleParticipant& p : combat.Participants()) {
    EXPECT_TRUE(Finite(p.position));
    EXPECT_TRUE(Finite(p.velocity));
  }
}

// Two crowded sides closing on each other among asteroids, with a row of
// ships exactly at separation reach and at contact distance, planned for
// 300 steps: every point of every path, bit for bit, is the one the
// planner has always given (tests each ship against every other): the
// shortcuts that pass over distant ships must change nothing.
TEST_F(PlannerFixture, ACrowdedBattlePlansTheSamePathsBitForBit) {
  // Lays out 60 facing pairs, 10 columns by 6 rows. Ship 47, for example, is in row 2 at height 80
  // and column 3 at x = 3 x 45 - 200 = -65; being odd, it is on side 2 at z = 300, opposite ship
  // 46.
  for (int i = 0; i < 120; ++i) {
    const float row = static_cast<float>(i / 20) * 40.0f;
    const float column = static_cast<float>((i / 2) % 10) * 45.0f - 200.0f;
    BattleParticipant& p = Add(D3DXVECTOR3(column, row, i % 2 == 0 ? -300.0f : 300.0f), 12.0f, 0.0f);
    p.side = i % 2 == 0 ? 1 : 2;
    p.hullScale = 0.5f + 0.25f * static_cast<float>(i % 3);
    // The three hull scales 0.5, 0.75 and 1.0 give speeds of 24, 16 and 12, so ships of one side
    // overtake each other and the planner meets steps of different lengths.
    p.speed = 12.0f / p.hullScale;
    p.plannedYaw = p.side == 1 ? 0.0f : -3.14159265f;
  }
  // Radius 10: separation reach 80, contact at 20.
  for (int i = 0; i < 6; ++i) {
    // The x values are 0, 80, 160 and then 60, 80, 100. This gives pairs exactly 80 apart, pairs
    // exactly 20 apart and one coincident pair at 80. A shortcut that takes < for <= at either
    // limit is exposed here.
    BattleParticipant& p = Add(D3DXVECTOR3(static_cast<float>(i) * (i < 3 ? 80.0f : 20.0f), -200.0f, 0.0f),
                               10.0f, 12.0f);
    p.side = 1 + i % 2;
  }
  std::vector<D3DXVECTOR3> asteroids;
  std::vector<float> radii;
  for (int a = 0; a < 15; ++a) {
    // Five columns by three rows, with the depth changing along the way. Asteroid 7 stands at (0,
    // 0, 0) and has radius 15 + 3 x 5 = 30.
    asteroids.emplace_back(static_cast<float>(a % 5) * 90.0f - 180.0f, static_cast<float>(a / 5) * 60.0f - 60.0f,
                           static_cast<float>(a % 3) * 50.0f - 50.0f);
    radii.push_back(15.0f + static_cast<float>(a % 4) * 5.0f);
  }
  combat.SetAsteroids(asteroids, radii);
  // Planned in three calls rather than one, so that what a call leaves behind for the next is
  // covered as well.
  for (int chunk = 0; chunk < 3; ++chunk) combat.PlanManoeuvres(false, 100);
  std::uint64_t hash = 1469598103934665603ull;
  // Mixes in the bits of a float rather than its value, so that even 0 and -0 count as different.
  // The multiplication after each value makes the order matter: the same points in another order
  // give another hash.
  auto mix = [&hash](float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    hash = (hash ^ bits) * 1099511628211ull;
  };
  for (const BattleParticipant& p : combat.Participants()) {
    for (int k = 0; k < p.path->GetPointCount(); ++k) {
      D3DXVECTOR3 at;
      p.path->GetPoint(k, &at);
      mix(at.x);
      mix(at.y);
      mix(at.z);
    }
  }
  // The expected value depends on the last bit of every coordinate. Rewriting a formula into one
  // that is equal on paper but rounds differently changes it. On failure the hash obtained is
  // printed in hexadecimal.
  EXPECT_EQ(hash, 0xd8ccb55dffbc3f74ull) << std::hex << hash;
}

TEST_F(PlannerFixture, TheLookAheadOfAHoldingShipStopsAtItsLimit) {
  // A plan reaching 10000 s ahead that never moves, looked along every step
  // (the limit stops it) and along the stretches where it holds still (the
  // same outcome from a few evaluations).
  for (const bool literal : {true, false}) {
    SCOPED_TRACE(literal);
    CFleetCombat battle{3};
    BattleParticipant held;
    held.side = 1;
    held.radius = 10.0f;
    held.path = CreateBSplineMotionPath();
    held.path->AddPoint(D3DXVECTOR3(0, 0, -20), 0.0f);
    held.path->AddPoint(D3DXVECTOR3(0, 0, 0), 0.0f);
    held.path->AddPoint(D3DXVECTOR3(0, 0, 0), 0.0f);
    for (int i = 0; i < 50; ++i) held.path->AddPoint(D3DXVECTOR3(0, 0, 0), 1.0f);
    // The path has to be replaced before the participant is pushed, because the battle keeps a
    // copy of the participant and its path pointer.
    if (literal) held.path = qvtest::LiteralPathOver(held.path);
    auto* node = battletest::NewNode();
    held.node = node;
    // A heading other than 0 gives the ship something to turn back from, so the yaw rate of 0
    // expected below shows that it really holds its turn.
    held.shownYaw = 1.0f;
    battle.MutableParticipants().push_back(held);
    // The participant was put into the list by hand, without Setup, so the index is rebuilt after
    // the push and before anything looks the ship up.
    battle.RebuildParticipantIndex();
    // With no steps to plan, a call adds no points but still moves the plan's reach on by a chunk
    // of 100 s; 100 calls make the 10000 s.
    for (int i = 0; i < 100; ++i) battle.PlanManoeuvres(false, 0);
    battle.SetClock(5.0f);
    battle.Update(0.0002f);
    if (literal)
      EXPECT_EQ(battle.LastLookAheadEvaluations(), CFleetCombat::kLookAheadLimit);
    else
      EXPECT_LE(battle.LastLookAheadEvaluations(), 2);
    EXPECT_TRUE(battle.Participants()[0].holding);
    EXPECT_FLOAT_EQ(battle.Participants()[0].yawRate, 0.0f);
    // Starts away from the origin, so that the length check below can pass only if the prediction
    // has written a position.
    D3DXVECTOR3 position(9, 9, 9), direction;
    battle.PredictNodePosition(node, 5.0f, &position, &direction);
    if (literal)
      EXPECT_EQ(battle.LastPredictionEvaluations(), CFleetCombat::kLookAheadLimit);
    else
      EXPECT_LE(battle.LastPredictionEvaluations(), 3);
    EXPECT_TRUE(Finite(position));
    EXPECT_LT(D3DXVec3Length(&position), 0.001f);
    // The test gives up its reference on the next line while the battle still exists, so the
    // battle must let go of the pointer first.
    battle.MutableParticipants()[0].node = nullptr;
    node->Release();
  }
}

// Two battles of the same ships, one looking along every step of the paths
// and one skipping where a path holds still: frame by frame, at several
// frame times and clocks, every node is placed and turned alike and every
// prediction lands alike.
TEST(HoldTurnLookAhead, SkippingTheStillStepsTurnsAsEveryStepWould) {
  struct Ship {
    D3DXVECTOR3 at;
    int holds;     // spans the path holds still before it moves off along +x
    float jitter;  // how far its held points stray
  };
  const Ship ships[] = {
      {{0, 0, 0}, 0, 0.0f},
      {{30, 0, 0}, 1, 0.0f},
      {{-40, 5, 9}, 7, 0.0f},
      {{100, -20, 300}, 40, 0.0f},
      {{5, 5, 5}, 12, 0.01f},            // moving less than a step can show
      {{1e6f, 0, 0}, 12, 0.0f},          // too far out to be sure: every step is evaluated
      {{0.3f, 0.7f, -0.1f}, 200, 0.0f},  // still past the look-ahead's reach
  };
  // The clock is set to the time less one frame: the update adds it. The
  // last clock at a frame time of 0.25 puts a step 0.000003 into a span,
  // where the step reported is the path's first.
  const float frameTimes[] = {0.0002f, 0.016f, 0.25f};
  // The clocks don't run in order, and the last one jumps back; the loop below clears the holding
  // flags before each of them.
  const float clocks[] = {-0.5f, 0.0f, 1.0f, 2.999f, 5.5f, 17.25f, 35.0f, 0.750003f};
  long skippingEvaluations = 0, everyStepEvaluations = 0;
  for (const float frameTime : frameTimes) {
    SCOPED_TRACE(frameTime);
    // Both battles have the same seed and get the same ships in the same order, so participant i
    // of one can be compared with participant i of the other.
    CFleetCombat skipping{5}, everyStep{5};
    std::vector<ISceneNode*> nodes;
    for (CFleetCombat* battle : {&skipping, &everyStep}) {
      for (const Ship& ship : ships) {
        BattleParticipant p;
        p.side = 1;
        p.radius = 10.0f;
        p.shownYaw = 0.5f;
        p.path = CreateBSplineMotionPath();
        p.path->AddPoint(ship.at - D3DXVECTOR3(0, 0, 20), 0.0f);
        p.path->AddPoint(ship.at, 0.0f);
        p.path->AddPoint(ship.at, 0.0f);
        for (int k = 0; k < ship.holds; ++k) {
          // The held points alternate between +jitter and -jitter on x and z, so the path keeps
          // moving a little without going anywhere.
          const float wobble = k % 2 == 0 ? ship.jitter : -ship.jitter;
          p.path->AddPoint(ship.at + D3DXVECTOR3(wobble, 0, wobble), 1.0f);
        }
        // After the hold come 20 points 12 units apart at 1 s each. The ship moves off at right
        // angles to its lead-in along z, so there is a turn for the look-ahead to find.
        for (int k = 1; k <= 20; ++k) p.path->AddPoint(ship.at + D3DXVECTOR3(12.0f * k, 0, 0), 1.0f);
        if (battle == &everyStep) p.path = qvtest::LiteralPathOver(p.path);
        p.node = battletest::NewNode();
        nodes.push_back(p.node);
        battle->MutableParticipants().push_back(p);
      }
      battle->RebuildParticipantIndex();
      for (int i = 0; i < 100; ++i) battle->PlanManoeuvres(false, 0);
    }
    for (const float clock : clocks) {
      SCOPED_TRACE(clock);
      for (CFleetCombat* battle : {&skipping, &everyStep}) {
        // A flag left from the clock before would carry over into a moment that does not follow
        // it, so each clock starts without any.
        for (BattleParticipant& p : battle->MutableParticipants()) p.holding = false;
        battle->SetClock(clock);
        battle->Update(frameTime);
      }
      skippingEvaluations += skipping.LastLookAheadEvaluations();
      everyStepEvaluations += everyStep.LastLookAheadEvaluations();
      for (std::size_t i = 0; i < std::size(ships); ++i) {
        SCOPED_TRACE(i);
        const BattleParticipant& a = skipping.Participants()[i];
        const BattleParticipant& b = everyStep.Participants()[i];
        EXPECT_EQ(a.holding, b.holding);
        EXPECT_EQ(a.yawRate, b.yawRate);
        EXPECT_EQ(a.pitchRate, b.pitchRate);
        EXPECT_EQ(a.turnStart, b.turnStart);
        D3DXMATRIX ma, mb;
        a.node->GetLocalMatrix(&ma);
        b.node->GetLocalMatrix(&mb);
        // Compares the matrices byte by byte, so a difference in the last bit counts.
        EXPECT_EQ(std::memcmp(&ma, &mb, sizeof ma), 0);
        // Both sides start from the same values, so a prediction that leaves its outputs alone
        // still compares equal.
        D3DXVECTOR3 pa(0, 0, 0), pb(0, 0, 0), da(0, 0, 0), db(0, 0, 0);
        skipping.PredictNodePosition(a.node, clock + 0.5f, &pa, &da);
        everyStep.PredictNodePosition(b.node, clock + 0.5f, &pb, &db);
        EXPECT_EQ(pa, pb);
        EXPECT_EQ(da, db);
      }
    }
    for (CFleetCombat* battle : {&skipping, &everyStep})
      for (BattleParticipant& p : battle->MutableParticipants()) p.node = nullptr;
    for (ISceneNode* node : nodes) node->Release();
  }
  // Without this the test would also pass if nothing were ever skipped. Over all frame times and
  // clocks, skipping must need fewer than half the evaluations.
  EXPECT_LT(skippingEvaluations * 2, everyStepEvaluations);
}

}  // namespace

// ---- Playback ----

class CountingIndicator : public IShipDamageIndicator {
 public:
  // Counts into an integer of the test, because the indicator belongs to its ship. The integer
  // must live until the indicator is taken off the ship again.
  explicit CountingIndicator(int* refreshes) : m_refreshes(refreshes) {}
  void Refresh() override { ++*m_refreshes; }

 private:
  int* m_refreshes;
};

struct PlaybackFixture : StageFixture {
  // Plays frames of ms until the report (at most frames of them); true when
  // it came.
  bool PlayToReport(CFleetCombat& combat, LONG ms, int frames = 20000) {
    for (int i = 0; i < frames && hooks.reports == 0; ++i) {
      // The processes advance before the stage, both by the same time: the manager takes
      // milliseconds and the stage seconds, so 33 becomes 0.033.
      window.GetProcessManager()->UpdateProcesses(ms);
      combat.Update(static_cast<float>(ms) * 0.001f);
    }
    return hooks.reports > 0;
  }
  // Lists ship indices in fleet order, a before b, so two stagings of the same fleets can be
  // compared directly. Ships without a node are passed over.
  std::vector<LONG> HiddenShips(CFleetCombat& combat, CFleet* a, CFleet* b) {
    std::vector<LONG> hidden;
    for (CFleet* fleet : {a, b})
      for (classStarShip* ship : fleet->GetMembers()) {
        ISceneNode* node = combat.GetNodeOfShip(ship);
        if (node != nullptr && node->IsHidden()) hidden.push_back(ship->GetIndex());
      }
    return hidden;
  }
  // Ends the first staging and plays the same battle (seed 42) again at 50 ms
  // frames: its record and the ships it hides must be the first one's. Null
  // when the report never came.
  std::unique_ptr<CFleetCombat> PlayAgain(std::unique_ptr<CFleetCombat> first,
                                          const BattleBuildRecord& record,
                                          const std::vector<LONG>& destroyed) {
    // The old stage goes first, then any processes still in the shared manager, then the report
    // count; otherwise leftovers would run on in the second battle, or PlayToReport would return
    // at once. Using the same fleets again works because no outcome was applied to them.
    first.reset();
    window.GetProcessManager()->DetachAll();
    hooks.reports = 0;
    auto second = Stage(a, b, 42);
    second->ApplySeed();
    if (!PlayToReport(*second, 50)) return nullptr;
    EXPECT_EQ(second->Record(), record);
    EXPECT_EQ(HiddenShips(*second, a, b), destroyed);
    return second;
  }
  // 6 ships against 8 with a starbase, fought by the game model.
  void Fight() {
    a = MakeFleet(1, 5, 6, world.warship);
    b = MakeFleet(2, 6, 7, world.warship, true);
    // Seeds the shared stream the game model rolls from, so the battle log, and with it the dead
    // ships, comes out the same on every run.
    plat::crt_srand(5);
    a->Fight(a, b);
    // It is enough that one of the two fleets holds the log, which is why the tests take its
    // length from whichever one has it.
    ASSERT_FALSE(a->GetBattleLog().empty() && b->GetBattleLog().empty());
  }
  CFleet* a = nullptr;
  CFleet* b = nullptr;
};

TEST_F(PlaybackFixture, TheModelsBattlePlaysToItsReportAndLiftsTheBan) {
  Fight();
  const std::size_t records = std::max(a->GetBattleLog().size(), b->GetBattleLog().size());
  g_bPreventMoveShip = true;
  // Plays the window's part by applying the outcome from within the report.
  hooks.onReport = [this] {
    BattleReport report;
    report.attacker = a;
    report.defender = b;
    ApplyBattleOutcome(report);
  };
  // Collected before playback, since the model has already settled who dies and applying the
  // outcome takes these ships out of their fleets.
  std::vector<classStarShip*> dead;
  for (CFleet* fleet : {a, b})
    for (classStarShip* ship : fleet->GetMembers())
      if (ship->m_lHitPoints < 1) dead.push_back(ship);
  ASSERT_FALSE(dead.empty());
  const unsigned int before = plat::crt_get_state();
  auto combat = Stage(a, b);
  // Each ship's count is the number of exchanges naming it.
  for (classStarShip* ship : dead) {
    long named = 0;
    // Only records of kind 3 and 6 count as exchanges. Each adds 1 for the ship as attacker and 1
    // as defender, and 0 when it names others.
    for (const FleetBattleRecord& record : combat->Log())
      named +=
          (record.kind == 3 || record.kind == 6) ? (record.attacker == ship) + (record.defender == ship) : 0;
    EXPECT_EQ(combat->GetLogEntriesLeft(ship), named);
  }
  combat->ApplySeed();
  ASSERT_TRUE(PlayToReport(*combat, 33));
  EXPECT_EQ(plat::crt_get_state(), before);
  EXPECT_TRUE(combat->IsEnded());
  EXPECT_FALSE(g_bPreventMoveShip);
  // One line per record of any kind, unlike the count above: none lost and none shown twice.
  EXPECT_EQ(static_cast<std::size_t>(hooks.logLines), records);
  // Every ship the model destroyed has left the stage, and the report let
  // the window apply the outcome: the dead are out of their fleets.
  for (classStarShip* ship : dead) EXPECT_TRUE(combat->GetNodeOfShip(ship)->IsHidden()) << ship->GetIndex();
  for (CFleet* fleet : {a, b})
    for (classStarShip* ship : fleet->GetMembers()) EXPECT_GE(ship->m_lHitPoints, 1);
  // Closing the window brings every damage display level.
  int refreshes = 0;
  std::size_t members = 0;
  for (CFleet* fleet : {a, b})
    for (classStarShip* ship : fleet->GetMembers()) {
      ship->m_pDamageIndicator = std::make_unique<CountingIndicator>(&refreshes);
      ++members;
    }
  // The counter started at 0, so equality with the number of members means one refresh for each
  // ship, given that none is left out.
  combat->FinishDamage();
  EXPECT_EQ(static_cast<std::size_t>(refreshes), members);
  // The indicators point at the local counter, so they are removed before it goes out of scope.
  for (CFleet* fleet : {a, b})
    for (classStarShip* ship : fleet->GetMembers()) ship->m_pDamageIndicator.reset();
}

TEST_F(PlaybackFixture, AReplayAtAnyFrameRateStagesTheSameBattle) {
  Fight();
  auto first = Stage(a, b, 42);
  first->ApplySeed();
  ASSERT_TRUE(PlayToReport(*first, 20));
  // A copy, because PlayAgain destroys the stage it came from.
  const BattleBuildRecord record = first->Record();
  const std::vector<LONG> destroyed = HiddenShips(*first, a, b);
  ASSERT_FALSE(record.rounds.empty());
  ASSERT_FALSE(destroyed.empty());
  // One to three volleys per round, each 100 to 1000 ms after the one before.
  for (const BattleBuildRecord::Round& round : record.rounds) {
    ASSERT_GE(round.offsets.size(), 1u);
    EXPECT_LE(round.offsets.size(), 3u);
    unsigned long previous = 0;
    for (unsigned long offset : round.offsets) {
      // The first volley is measured from the start of the round. Offsets of 400 and 1100 give
      // gaps of 400 and 700. The numbers are unsigned, so an offset smaller than the one before
      // would wrap to a huge gap and fail the upper limit.
      EXPECT_GE(offset - previous, 100u);
      EXPECT_LE(offset - previous, 1000u);
      previous = offset;
    }
  }
  auto second = PlayAgain(std::move(first), record, destroyed);
  ASSERT_NE(second, nullptr);

  hooks.reports = 0;
  // Replay runs the same stage again rather than building a new one. It must bring the hidden
  // ships back, and the seed is applied again so that the random choices repeat.
  second->Replay();
  second->ApplySeed();
  EXPECT_TRUE(HiddenShips(*second, a, b).empty());
  ASSERT_TRUE(PlayToReport(*second, 50));
  EXPECT_EQ(second->Record(), record);
  EXPECT_EQ(HiddenShips(*second, a, b), destroyed);
}

TEST_F(PlaybackFixture, SkippingToTheEndShowsTheRestOnce) {
  Fight();
  const std::size_t records = a->GetBattleLog().empty() ? b->GetBattleLog().size() : a->GetBattleLog().size();
  auto combat = Stage(a, b);
  combat->ApplySeed();
  // Plays a little under one second, 990 ms, so the skip comes in the middle of the battle.
  for (int i = 0; i < 30; ++i) window.GetProcessManager()->UpdateProcesses(33);
  combat->SkipToEnd();
  const int lines = hooks.logLines;
  EXPECT_TRUE(combat->IsEnded());
  EXPECT_EQ(combat->GetLogCursor(), 0u);
  EXPECT_LE(static_cast<std::size_t>(lines), records);
  // A second skip has nothing left to show and must not add to the log.
  combat->SkipToEnd();
  EXPECT_EQ(hooks.logLines, lines);
}

TEST_F(PlaybackFixture, AnEmptyLogReportsAtOnceAndADeadShipNeverShownStillLeaves) {
  CFleet* first = MakeFleet(1, 5, 2, world.warship);
  CFleet* second = MakeFleet(2, 6, 2, world.warship);
  // Dead before the battle and in no record: no death is ever staged.
  classStarShip* wreck = second->GetMembers().back();
  qvtest::SetHull(wreck, 30, 0);
  auto combat = Stage(first, second);
  // No exchanges are to be shown, so 2000 frames, 66 s, are ample. The wreck must be hidden by the
  // end of the battle, as no round does it.
  ASSERT_TRUE(PlayToReport(*combat, 33, 2000));
  EXPECT_TRUE(combat->GetNodeOfShip(wreck)->IsHidden());
  EXPECT_TRUE(combat->Record().rounds.empty());
}

// The same battle with real ship graphics: shots leave from the hulls' hard
// points, the dead explode and break apart, and the damage shows on the
// ships' own indicators.
struct ShipPlaybackFixture : PlaybackFixture {
  ShipPlaybackFixture() { ships.SetScene(window.GetScene()); }
  // The indicators belong to the ships, and the ships outlive the window's scene that the
  // indicators were made with. They are removed here while the scene still exists. The fleets are
  // null if a test never made them.
  ~ShipPlaybackFixture() override {
    for (CFleet* fleet : {a, b})
      if (fleet != nullptr)
        for (classStarShip* ship : fleet->GetMembers()) ship->m_pDamageIndicator.reset();
  }
  void GiveIndicators() {
    for (CFleet* fleet : {a, b})
      for (classStarShip* ship : fleet->GetMembers())
        ship->m_pDamageIndicator = std::make_unique<CShipDamageIndicator>(ship, window.GetScene());
  }
  battletest::ShipGraphicScope ships;
};

TEST_F(ShipPlaybackFixture, RealShipsStageTheSameShotsAndDeathsAtAnyFrameRate) {
  Fight();
  GiveIndicators();
  const unsigned int before = plat::crt_get_state();
  auto first = Stage(a, b, 42);
  // Medium hulls: hull scale 0.5; each has one engine marker, "E01", which
  // is its engine mount.
  EXPECT_FLOAT_EQ(first->GetLargestHullScale(), 0.5f);
  for (classStarShip* ship : a->GetMembers()) EXPECT_EQ(first->EmitterCount(first->GetNodeOfShip(ship)), 1u);
  first->ApplySeed();
  ASSERT_TRUE(PlayToReport(*first, 20));
  EXPECT_EQ(plat::crt_get_state(), before);
  const BattleBuildRecord record = first->Record();
  std::size_t shots = 0, explosions = 0, defended = 0;
  for (const BattleBuildRecord::Round& round : record.rounds) {
    shots += round.shots.size();
    // A defence of 0 is a value of its own, here the armour named in the message below, and does
    // not mean that the shot went undefended.
    for (const BattleBuildRecord::Shot& shot : round.shots) defended += shot.defence == 0 ? 1 : 0;
    for (const BattleBuildRecord::Death& death : round.deaths)
      explosions += static_cast<std::size_t>(death.explosions);
  }
  EXPECT_GT(shots, 0u);
  EXPECT_GT(defended, 0u) << "the warships' armour meets the mass drivers";
  EXPECT_GT(explosions, 0u);
  const std::vector<LONG> destroyed = HiddenShips(*first, a, b);
  ASSERT_FALSE(destroyed.empty());
  auto second = PlayAgain(std::move(first), record, destroyed);
  ASSERT_NE(second, nullptr);
  // Closing the window: every indicator follows the model's damage; the
  // dead broke apart without effects.
  second->FinishDamage();
  // The dead are still members here, because this test sets no report callback and so no outcome
  // is applied.
  for (CFleet* fleet : {a, b})
    for (classStarShip* ship : fleet->GetMembers()) {
      auto* indicator = static_cast<CShipDamageIndicator*>(ship->m_pDamageIndicator.get());
      if (ship->m_lHitPoints < 1)
        EXPECT_TRUE(indicator->Effects().empty()) << ship->GetIndex();
      else
        EXPECT_EQ(indicator->LastDamage(), ship->GetDamage()) << ship->GetIndex();
    }
}

TEST_F(ShipPlaybackFixture, StartingDamageShowsOnTheHullAndAgainAfterAReplay) {
  a = MakeFleet(1, 5, 1, world.warship);
  b = MakeFleet(2, 6, 1, world.warship);
  classStarShip* hurt = a->GetMembers().front();
  // Both the damage at the start of the battle and the present damage are set, so the ship comes
  // to the stage already hurt and the two agree.
  hurt->m_lBattleStartDamage = 20;
  hurt->m_lDamage = 20;
  GiveIndicators();
  auto combat = Stage(a, b);
  ISceneNode* node = combat->GetNodeOfShip(hurt);
  auto* indicator = static_cast<CShipDamageIndicator*>(hurt->m_pDamageIndicator.get());
  // Counts the effect nodes that hang directly on the ship's node. Effects may exist in the
  // indicator without being attached, so checking the list alone would not show that they are on
  // the hull.
  const auto effectNodesOnHull = [&] {
    std::vector<ISceneNode*> effectNodes;
    indicator->CollectEffectNodes(effectNodes);
    int onHull = 0;
    for (ISceneNode* effect : effectNodes) onHull += effect->GetParent() == node ? 1 : 0;
    return onHull;
  };
  EXPECT_FALSE(indicator->Effects().empty());
  EXPECT_GT(effectNodesOnHull(), 0);
  EXPECT_TRUE(static_cast<CShipDamageIndicator*>(b->GetMembers().front()->m_pDamageIndicator.get())
                  ->Effects()
                  .empty());
  combat->ApplySeed();
  // The result is not used: up to 200 frames are played just to have something for Replay to
  // rewind.
  PlayToReport(*combat, 33, 200);
  combat->Replay();
  EXPECT_FALSE(indicator->Effects().empty());
  EXPECT_GT(effectNodesOnHull(), 0);
  EXPECT_EQ(hurt->GetDamage(), 20);
}

// ---- Engine trails ----

TEST_F(StageFixture, ATrailFollowsItsMountUntilItsShipIsGoneThenFadesOnce) {
  CFleet* a = MakeFleet(1, 5, 1, world.warship);
  CFleet* b = MakeFleet(2, 6, 1, world.warship);
  auto combat = Stage(a, b);
  classStarShip* ship = a->GetMembers().front();
  ISceneNode* node = combat->GetNodeOfShip(ship);
  // Plain nodes have no engine mounts: no emitters, no trails.
  EXPECT_EQ(combat->EmitterCount(node), 0u);
  EXPECT_TRUE(combat->EngineTrails().empty());
  combat->RemoveShipEmitters(node);  // no entry: nothing happens

  D3DXFRAME_EX mount;
  D3DXMatrixTranslation(&mount.CombinedMatrix, 0.0f, 0.0f, -5.0f);
  combat->AddEngineTrail(ship, node, &mount, 0, 80, 2.0f, D3DXCOLOR(1, 0, 0, 1));
  ASSERT_EQ(combat->EngineTrails().size(), 1u);
  CEngineTrailGraphic* trail = combat->EngineTrails().front().trail;
  combat->Update(0.033f);
  combat->Update(0.033f);
  // Each update adds one point while the ship is shown, so two updates make two. Once the ship is
  // hidden the trail fades and the count stays at 2.
  EXPECT_EQ(trail->Count(), 2);
  EXPECT_FALSE(trail->IsFading());
  node->SetHidden(true);
  combat->Update(0.033f);
  EXPECT_TRUE(trail->IsFading());
  combat->Update(0.033f);
  EXPECT_EQ(trail->Count(), 2);
  // Empties the trail but keeps the object, so the pointer taken above can still be read.
  combat->ResetEngineTrails();
  EXPECT_EQ(trail->Count(), 0);
}
