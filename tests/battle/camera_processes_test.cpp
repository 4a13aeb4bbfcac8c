// The camera processes: the random schedule, the per-mode eyes, the chase
// with coinciding targets (and the zero chase that keeps the last eye), the
// target distance from the box, and the fleet overviews' smoothing.
#include "battle/camera_processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/edition.h"
#include "graphics/display_random.h"
#include "platform/crt_rand.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/scene_node.h"
#include "tests/battle/battle_test_support.h"

namespace {

struct CameraFixture : ::testing::Test {
  CameraFixture() : camera(*window.Camera()) { CFleetCameraProcess::ForgetPreviousEyes(); }
  D3DXVECTOR3 Eye() {
    D3DXVECTOR3 eye, direction;
    camera.GetEyeAndDirection(&eye, &direction);
    return eye;
  }
  D3DXVECTOR3 Direction() {
    D3DXVECTOR3 eye, direction;
    camera.GetEyeAndDirection(&eye, &direction);
    return direction;
  }
  // The target at (100, 200, 50) whose box gives the distance D 50.
  static void AimAtTheTestTarget(CMultiModeCameraProcess& process) {
    CSceneNode* target = NodeAt(100.0f, 200.0f, 50.0f);
    CBoundBox box;
    box.Set(D3DXVECTOR3(-1, -1, -1), D3DXVECTOR3(1, 50, 1));
    target->SetBounds(&box);
    process.SetTargets(target, nullptr);
    target->Release();  // the process holds its own reference
  }
  static CSceneNode* NodeAt(float x, float y, float z) {
    auto* node = battletest::NewNode();
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    node->SetLocalMatrix(&m);
    return node;
  }
  battletest::HeadlessSceneWindow window;
  ICamera& camera;
  CrtStream stream;
};

TEST_F(CameraFixture, TheScheduleDrawsModesAndDurationsFromItsOwnStream) {
  plat::crt_srand(77);
  const unsigned int before = plat::crt_get_state();
  stream.Seed(5);
  CMultiModeCameraProcess process(&camera, &stream);
  EXPECT_EQ(plat::crt_get_state(), before);
  for (int i = 0; i < CMultiModeCameraProcess::kScheduleLength; ++i) {
    EXPECT_NE(process.GetScheduleMode(i), 11);
    EXPECT_GE(process.GetScheduleMode(i), 0);
    EXPECT_LE(process.GetScheduleMode(i), 12);
    EXPECT_GE(process.GetScheduleDuration(i), 4.0f);
    EXPECT_LE(process.GetScheduleDuration(i), 8.0f);
  }
  // One seed, one schedule.
  CrtStream again;
  again.Seed(5);
  CMultiModeCameraProcess twin(&camera, &again);
  for (int i = 0; i < CMultiModeCameraProcess::kScheduleLength; ++i) {
    EXPECT_EQ(twin.GetScheduleMode(i), process.GetScheduleMode(i));
    EXPECT_EQ(twin.GetScheduleDuration(i), process.GetScheduleDuration(i));
  }
}

TEST_F(CameraFixture, EachEditionsScheduleDrawsItsOwnModesAndDurations) {
  // Expansion: modes 0 to 12 but the automatic 11, 4 to 8 s. Base: modes 0
  // to 9 but its automatic 8, 1.5 to 4 s. Enough entries that every mode a
  // schedule may hold shows up.
  const struct {
    Edition edition;
    int automatic, highest;
    float shortest, longest;
  } cases[] = {{Edition::Expansion, 11, 12, 4.0f, 8.0f}, {Edition::Base, 8, 9, 1.5f, 4.0f}};
  for (const auto& c : cases) {
    ScopedEdition edition(c.edition);
    int highestSeen = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
      stream.Seed(seed);
      CMultiModeCameraProcess process(&camera, &stream);
      for (int i = 0; i < CMultiModeCameraProcess::kScheduleLength; ++i) {
        const int mode = process.GetScheduleMode(i);
        EXPECT_NE(mode, c.automatic);
        EXPECT_GE(mode, 0);
        EXPECT_LE(mode, c.highest);
        highestSeen = std::max(highestSeen, mode);
        EXPECT_GE(process.GetScheduleDuration(i), c.shortest);
        EXPECT_LE(process.GetScheduleDuration(i), c.longest);
      }
    }
    EXPECT_GE(highestSeen, c.highest - 2) << "the draws cover the range";
  }
}

// The automatic mode (11, the base game's 8) takes the schedule's view; in
// the base game 11 names no view and leaves the camera where it is.
TEST_F(CameraFixture, EachEditionsAutomaticModeTakesTheSchedulesView) {
  const D3DXVECTOR3 kept(1, 2, 3);
  const D3DXVECTOR3 viewThree(100.0f, 200.0f + 100.0f + 50.0f, 50.0f - 400.0f);  // mode 3, D 50
  const struct {
    Edition edition;
    int mode;
    bool follows;
  } cases[] = {{Edition::Expansion, 11, true}, {Edition::Base, 8, true}, {Edition::Base, 11, false}};
  for (const auto& c : cases) {
    ScopedEdition edition(c.edition);
    SCOPED_TRACE(c.mode);
    CMultiModeCameraProcess process(&camera, &stream);
    AimAtTheTestTarget(process);
    process.SetMode(c.mode, true);
    process.OnUpdate(0);  // starts the schedule
    process.SetSubMode(3);
    camera.SetEyeAndDirection(kept, D3DXVECTOR3(0, 0, 1));
    process.OnUpdate(0);
    const D3DXVECTOR3 want = c.follows ? viewThree : kept;
    const D3DXVECTOR3 eye = Eye();
    EXPECT_NEAR(eye.x, want.x, 1e-3f);
    EXPECT_NEAR(eye.y, want.y, 1e-3f);
    EXPECT_NEAR(eye.z, want.z, 1e-3f);
  }
}

TEST_F(CameraFixture, TheTargetDistanceIsTheLargestCoordinateOfItsBoxCorner) {
  CMultiModeCameraProcess process(&camera, &stream);
  CSceneNode* node = NodeAt(0, 0, 0);
  CBoundBox box;
  box.Set(D3DXVECTOR3(-5, -5, -5), D3DXVECTOR3(10, 300, 20));
  node->SetBounds(&box);
  process.SetTargets(node, nullptr);
  EXPECT_FLOAT_EQ(process.GetDistance(), 300.0f);
  EXPECT_EQ(process.GetTarget(), node);
  node->Release();  // the process holds its own reference
  EXPECT_STREQ(process.GetTarget()->GetName(), node->GetName());
}

TEST_F(CameraFixture, ModesPlaceTheEyeAsTheirTableSays) {
  struct Case {
    int mode;
    D3DXVECTOR3 eye;
  } cases[] = {
      {0, {-600.0f, 1600.0f, 350.0f}},
      {1, {0.0f, 1600.0f, 250.0f}},
      {3, {100.0f, 200.0f + 100.0f + 50.0f, 50.0f - 400.0f}},  // T + (0, 100 + D, -400), D 50
      {7, {0.0f, 0.0f, 350.0f}},
      {8, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CMultiModeCameraProcess process(&camera, &stream);
    AimAtTheTestTarget(process);
    process.SetMode(c.mode, true);
    process.OnUpdate(0);
    const D3DXVECTOR3 expected = c.eye;
    const D3DXVECTOR3 eye = Eye();
    EXPECT_NEAR(eye.x, expected.x, 1e-3f);
    EXPECT_NEAR(eye.y, expected.y, 1e-3f);
    EXPECT_NEAR(eye.z, expected.z, 1e-3f);
  }
}

TEST_F(CameraFixture, AnAutomaticEntryOfTheFreeModeLeavesTheCameraAlone) {
  CMultiModeCameraProcess process(&camera, &stream);
  CSceneNode* target = NodeAt(100.0f, 0.0f, 0.0f);
  process.SetTargets(target, nullptr);
  target->Release();
  process.SetMode(11, true);
  process.OnUpdate(0);
  // Force the automatic sub-mode to 12: nothing moves the eye.
  process.SetSubMode(12);
  camera.SetEyeAndDirection(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(0, 0, 1));
  process.OnUpdate(10);
  ASSERT_EQ(process.GetSubMode(), 12);
  EXPECT_EQ(Eye(), D3DXVECTOR3(1, 2, 3));
}

TEST_F(CameraFixture, AChaseOfCoincidingTargetsLooksAlongTheVerticalAndAZeroChaseKeepsTheEye) {
  CMultiModeCameraProcess process(&camera, &stream);
  CSceneNode* a = NodeAt(10.0f, 20.0f, 30.0f);
  CSceneNode* b = NodeAt(10.0f, 20.0f, 30.0f);
  process.SetTargets(a, b);
  a->Release();
  b->Release();
  process.SetMode(10, true);
  // Chase angle 0: the chase vector is zero; the last eye stays.
  camera.SetEyeAndDirection(D3DXVECTOR3(7, 8, 9), D3DXVECTOR3(0, 0, 1));
  process.OnUpdate(0);
  EXPECT_EQ(Eye(), D3DXVECTOR3(7, 8, 9));
  EXPECT_FALSE(std::isnan(Direction().x));
  // 100 ms: v = (0, 75 sin 0.1, 0), about 7.5 long, scaled up to 40.
  process.OnUpdate(100);
  const D3DXVECTOR3 eye = Eye();
  EXPECT_NEAR(eye.x, 10.0f, 1e-3f);
  EXPECT_NEAR(eye.y, 20.0f - 40.0f, 1e-3f);
  EXPECT_NEAR(eye.z, 30.0f, 1e-3f);
}

TEST_F(CameraFixture, RandomViewpointsDrawFromTheProcessStreamOnly) {
  stream.Seed(9);
  CMultiModeCameraProcess process(&camera, &stream);
  CSceneNode* target = NodeAt(0.0f, 0.0f, 0.0f);
  process.SetTargets(target, nullptr);
  target->Release();
  process.SetMode(9, true);
  plat::crt_srand(3);
  const unsigned int before = plat::crt_get_state();
  process.OnUpdate(16);
  EXPECT_EQ(plat::crt_get_state(), before);
  const D3DXVECTOR3 eye = Eye();
  // 600 from the target across and 600 above or below it.
  EXPECT_NEAR(std::sqrt(eye.x * eye.x + eye.z * eye.z), 600.0f, 0.05f);
  EXPECT_NEAR(std::fabs(eye.y), 600.0f, 1e-3f);
}

}  // namespace
