/*
 * Drives a camera that orbits a target, from input to output: rotation, panning, zoom and target
 * moves go in, limits and optional smoothing act on them, and the eye, the matrices and the picked
 * map points come out. Each test builds its own camera, so none depends on another. Without
 * smoothing a motion shows at once, while smoothed motion waits for Update to apply it. Some
 * changes, such as a new up axis, are followed by Update(0) before results are read. Only the test
 * of Apply needs a device.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render9/null_device.h"
#include "scene3d/camera.h"

namespace {

constexpr float kPi = D3DX_PI;

TEST(Camera, Defaults) {
  CCamera c;
  EXPECT_EQ(c.GetPitch(), 0.0f);
  EXPECT_EQ(c.GetYaw(), 0.0f);
  EXPECT_EQ(c.GetDistance(), 100.0f);
  EXPECT_EQ(c.GetMinDistance(), 0.0f);
  EXPECT_EQ(c.GetMaxDistance(), 1000.0f);
  EXPECT_FLOAT_EQ(c.GetFieldOfView(), kPi / 4);
  EXPECT_EQ(c.GetAspect(), 1.0f);
  EXPECT_FALSE(c.IsSmoothing());
  // The camera answers null for the world transform, so a caller has to check before using the
  // pointer.
  EXPECT_EQ(c.GetTransform(D3DTS_WORLD), nullptr);
  EXPECT_NE(c.GetTransform(D3DTS_VIEW), nullptr);
  EXPECT_EQ(c.IsPanning(0), 0);
}

TEST(Camera, SmoothingAppliesPendingMotionOverTime) {
  CCamera c;
  c.SetSmoothing(true, 0.1f);
  c.Pan(D3DXVECTOR2(10, 0), false);
  c.Update(0.05f);
  // An update applies elapsed time over time constant of what is pending: 0.05 / 0.1 is half of
  // 10, which leaves 5, just above the 4.9 asked about next.
  EXPECT_FLOAT_EQ(c.GetTargetX(), 5.0f);
  EXPECT_EQ(c.IsPanning(4.9f), 1);
  // 0.2 / 0.1 would be twice the remainder. The share stops at the whole of it, so the target
  // lands on 10 instead of overshooting to 15.
  c.Update(0.2f);
  EXPECT_FLOAT_EQ(c.GetTargetX(), 10.0f);
  EXPECT_EQ(c.IsPanning(0), 0);
  // A time constant that is not above 0 becomes 0.1.
  c.SetSmoothing(true, 0);
  c.Pan(D3DXVECTOR2(0, 10), false);
  c.Update(0.05f);
  EXPECT_FLOAT_EQ(c.GetTargetY(), 5.0f);
  // Half of the second pan, 5 units, is still waiting here and is dropped.
  c.StopMotion();
  EXPECT_EQ(c.IsPanning(0), 0);
}

TEST(Camera, ClampsTable) {
  const struct {
    const char* name;
    float pitch, yaw, distance, min, max;
    float expectPitch, expectYaw, expectDistance;
  } cases[] = {
      {"yaw below 0 wraps", 0.5f, -kPi / 2, 100, 0, 1000, 0.5f, 3 * kPi / 2, 100},
      {"yaw above 2pi wraps", 0.5f, 7, 100, 0, 1000, 0.5f, 7 - 6.2831855f, 100},
      {"pitch clamps", 3, 0, 100, 0, 1000, 1.5707964f, 0, 100},
      {"distance below the minimum", -1, 0, -1000, 0, 1000, 0, 0, 0.1f},
      {"distance above the maximum", 0, 0, 5000, 0, 1000, 0, 0, 1000},
  };
  for (const auto& c : cases) {
    CCamera cam;
    cam.SetDistanceRange(c.min, c.max);
    cam.Rotate(c.pitch, c.yaw, false);
    // Zoom adds to the distance, which starts at 100, so subtracting 100 makes the row's distance
    // the one aimed at. For -1000 that is a change of -1100, and the result stops 0.1 above the
    // minimum.
    cam.Zoom(c.distance - 100, true);
    EXPECT_NEAR(cam.GetPitch(), c.expectPitch, 1e-5f) << c.name;
    EXPECT_NEAR(cam.GetYaw(), c.expectYaw, 1e-5f) << c.name;
    EXPECT_NEAR(cam.GetDistance(), c.expectDistance, 1e-4f) << c.name;
  }
  CCamera cam;
  cam.SetDistanceRange(180, 25000);
  // Setting the range clamps at once: the default 100 lies below 180 and becomes 180.1 without any
  // zoom. The zoom fraction is 1 at this near end.
  EXPECT_FLOAT_EQ(cam.GetDistance(), 180.1f);
  EXPECT_NEAR(cam.GetZoomFraction(), 1.0f, 1e-4f);
  cam.ResetOrientation();
  cam.Update(0);
  // A reset does not return to the yaw of 0 that a new camera has.
  EXPECT_FLOAT_EQ(cam.GetYaw(), 3 * kPi / 2);
}

TEST(Camera, OrbitAndScreenToMap) {
  CCamera c;
  c.SetViewport(D3DVIEWPORT9{0, 0, 800, 600, 10, 50000});
  D3DVIEWPORT9 vp;
  c.GetViewport(&vp);
  // The 10 and 50000 passed in do not come back as the depth range; the viewport handed out spans
  // 0 to 1.
  EXPECT_EQ(vp.MinZ, 0.0f);
  EXPECT_EQ(vp.MaxZ, 1.0f);
  EXPECT_FLOAT_EQ(c.GetAspect(), 800.0f / 600.0f);
  c.Rotate(kPi / 2, 0, false);
  c.MoveTargetTo(D3DXVECTOR2(300, -200));
  // Straight above the target, on the negative-z side.
  D3DXVECTOR3 eye;
  c.GetEye(&eye);
  EXPECT_NEAR(eye.x, 300, 1e-3f);
  EXPECT_NEAR(eye.y, -200, 1e-3f);
  EXPECT_NEAR(eye.z, -100, 1e-3f);
  D3DXVECTOR2 map;
  // (400, 300) is the centre of the 800 x 600 viewport, so the ray through it meets the map at the
  // target.
  ASSERT_EQ(c.ScreenToMap(400, 300, &map), S_OK);
  EXPECT_NEAR(map.x, 300, 1e-2f);
  EXPECT_NEAR(map.y, -200, 1e-2f);
  // And back to the screen.
  D3DXVECTOR2 screen;
  const D3DXVECTOR3 target(300, -200, 0);
  c.WorldToScreen(&screen, &target);
  EXPECT_NEAR(screen.x, 400, 1e-2f);
  EXPECT_NEAR(screen.y, 300, 1e-2f);

  // With the y axis up the plane is y = 0 and map y is world z.
  c.SetYAxisUp(true);
  c.Update(0);
  ASSERT_EQ(c.ScreenToMap(400, 300, &map), S_OK);
  EXPECT_NEAR(map.x, 300, 1e-2f);
  EXPECT_NEAR(map.y, -200, 1e-2f);
}

TEST(Camera, ZeroViewportIsRefused) {
  CCamera c;
  c.SetViewport(D3DVIEWPORT9{0, 0, 640, 480, 1, 1000});
  c.SetViewport(D3DVIEWPORT9{0, 0, 0, 480, 5, 6});
  D3DVIEWPORT9 vp;
  c.GetViewport(&vp);
  // The refusal covers the whole viewport: the old width and aspect stay, and the pick ray below
  // never divides by a width of 0.
  EXPECT_EQ(vp.Width, 640u);
  EXPECT_FLOAT_EQ(c.GetAspect(), 640.0f / 480.0f);
  D3DXVECTOR3 origin;
  D3DXVECTOR3 direction;
  c.Update(0);
  c.GetPickRay(10, 10, &origin, &direction);
  EXPECT_TRUE(std::isfinite(direction.x) && std::isfinite(direction.y));
}

TEST(Camera, FreeLookAndApply) {
  CCamera c;
  c.SetFreeLook(true);
  c.SetEyeAndDirection(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(0, 0, 1));
  D3DXVECTOR3 look;
  c.GetLookAt(&look);
  // The look-at point is the eye plus the direction: z is 3 + 1.
  EXPECT_EQ(look, D3DXVECTOR3(1, 2, 4));
  // Looking along the default up (0, 0, −1) picks (0, 0, 1) as up instead.
  c.SetEyeAndDirection(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, -1));
  EXPECT_EQ(c.GetUpVec(), D3DXVECTOR3(0, 0, 1));

  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(32, 32, &device), S_OK);
  EXPECT_EQ(c.Apply(device), S_OK);
  D3DMATRIX view;
  device->GetTransform(D3DTS_VIEW, &view);
  EXPECT_EQ(D3DXMATRIX(view), *c.GetTransform(D3DTS_VIEW));
  device->Release();
}

TEST(Camera, OrthographicScreenToMap) {
  CCamera c;
  c.SetViewport(D3DVIEWPORT9{0, 0, 100, 100, 1, 100});
  c.Rotate(kPi / 2, 0, false);
  c.SetOrthographic(true);
  D3DXVECTOR2 map;
  // Orthographic rays run parallel instead of meeting at the eye, yet the centre pixel must still
  // find the target, here left at the origin.
  ASSERT_EQ(c.ScreenToMap(50, 50, &map), S_OK);
  EXPECT_NEAR(map.x, 0, 1e-3f);
  EXPECT_NEAR(map.y, 0, 1e-3f);
}

}  // namespace
