// The heading and pitch between two points, round the compass and at the
// poles.
#include "graphics/heading_pitch.h"

#include <gtest/gtest.h>

namespace {

// Runs HeadingPitchTo over a table of offsets from an origin away from zero. Yaw counts from +x
// towards +z and wraps into [0, 2π): (1, 0, -1) lies at -π/4, which becomes 7π/4. With x near
// zero, a positive z yields π/2 and the other rows 3π/2, even for equal points.
TEST(HeadingPitchTo, GivesTheYawRoundTheCompassAndThePitch) {
  constexpr float kPi = D3DX_PI;
  const D3DXVECTOR3 origin(1.0f, 2.0f, 3.0f);
  struct Case {
    const char* what;
    D3DXVECTOR3 d;
    float yaw, pitch;
  } cases[] = {
      {"ahead on +z", {0, 0, 5}, kPi / 2, 0},
      {"behind on -z", {0, 0, -5}, 3 * kPi / 2, 0},
      {"along +x", {4, 0, 0}, 0, 0},
      {"along -x", {-4, 0, 0}, kPi, 0},
      {"+x, -z quadrant", {1, 0, -1}, 7 * kPi / 4, 0},
      {"-x, -z quadrant", {-1, 0, -1}, 5 * kPi / 4, 0},
      {"-x, +z quadrant", {-1, 0, 1}, 3 * kPi / 4, 0},
      {"x below the threshold", {0.00005f, 0, 1}, kPi / 2, 0},
      {"straight above", {0, 3, 0}, 3 * kPi / 2, kPi / 2},
      {"straight below", {0, -3, 0}, 3 * kPi / 2, -kPi / 2},
      {"climbing at 45 degrees", {1, 1, 0}, 0, kPi / 4},
      {"equal points", {0, 0, 0}, 3 * kPi / 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Neither start value is expected by a row, so an output left unwritten fails.
    float yaw = -1, pitch = -1;
    HeadingPitchTo(origin, origin + c.d, yaw, pitch);
    EXPECT_NEAR(yaw, c.yaw, 1e-5f);
    EXPECT_NEAR(pitch, c.pitch, 1e-5f);
    EXPECT_GE(yaw, 0.0f);
    EXPECT_LT(yaw, 2 * kPi);
  }
}

}  // namespace
