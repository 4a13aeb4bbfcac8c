// The map's rounded corners follow the 3D library's Bezier curve: core
// evaluates the formula itself, so the two must agree.
#include <gtest/gtest.h>

#include "core/polyline.h"
#include "scene3d/motion_path.h"

namespace {

TEST(PolylineBezier, RoundedCornersLieOnTheSceneLibrarysCurve) {
  Polyline points{{-3.5f, 12.25f}, {1, 1}, {9.75f, -2}, {4, -7}};
  SmoothOpenPolyline(points);
  ASSERT_EQ(points.size(), 22u);
  for (size_t corner = 0; corner < 2; ++corner) {
    const PolyPoint* arc = &points[1 + corner * 10];
    const PolyPoint p = corner == 0 ? PolyPoint{1, 1} : PolyPoint{9.75f, -2};
    const D3DXVECTOR3 s(arc[0].x, arc[0].y, 0), c(p.x, p.y, 0), e(arc[9].x, arc[9].y, 0);
    float t = 0.1f;
    for (int i = 1; i <= 8; ++i, t += 0.1f) {
      D3DXVECTOR3 expected;
      ASSERT_NE(CubicBezierCurve(&expected, t, &s, &c, &c, &e), nullptr);
      EXPECT_FLOAT_EQ(arc[i].x, expected.x) << corner << " " << i;
      EXPECT_FLOAT_EQ(arc[i].y, expected.y) << corner << " " << i;
    }
  }
}

}  // namespace
