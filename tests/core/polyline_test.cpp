// Polyline simplification, orientation, offsets and corner smoothing.
#include "core/polyline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Polyline, DistanceToASegmentIsMinusOneBeyondItsEnds) {
  const PolyPoint a{0, 0}, b{10, 0};
  EXPECT_FLOAT_EQ(DistanceToSegment({5, 3}, a, b), 3.0f);
  EXPECT_FLOAT_EQ(DistanceToSegment({4, 0}, a, b), 0.0f);
  EXPECT_FLOAT_EQ(DistanceToSegment({-1, 1}, a, b), -1.0f);
  EXPECT_FLOAT_EQ(DistanceToSegment({11, 1}, a, b), -1.0f);
  EXPECT_FLOAT_EQ(DistanceToSegment({1, 1}, a, a), -1.0f);  // no segment at all
}

TEST(Polyline, SimplifyKeepsOnlyThePointsTheToleranceNeeds) {
  struct Case {
    const char* what;
    bool closed;
    Polyline in, out;
  };
  const Case cases[] = {
      {"a straight open line keeps its ends", false, {{0, 0}, {1, 0.1f}, {2, 0}, {3, 0}}, {{0, 0}, {3, 0}}},
      {"a bend is kept", false, {{0, 0}, {5, 0}, {5, 5}}, {{0, 0}, {5, 0}, {5, 5}}},
      {"two points stay", false, {{0, 0}, {5, 5}}, {{0, 0}, {5, 5}}},
      {"a closed square keeps its corners",
       true,
       {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
       {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
      {"a point near the closing edge goes",
       true,
       {{0, 0}, {4, 0}, {4, 4}, {2, 2.1f}},
       {{0, 0}, {4, 0}, {4, 4}}},
  };
  for (const Case& c : cases) {
    Polyline points = c.in;
    if (c.closed)
      SimplifyClosedPolyline(points, 0.5f);
    else
      SimplifyOpenPolyline(points, 0.5f);
    EXPECT_EQ(points, c.out) << c.what;
  }
}

TEST(Polyline, OrientPolygonMakesTheOutlineCounterClockwise) {
  const Polyline ccw{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  Polyline points = ccw;
  OrientPolygon(points);
  EXPECT_EQ(points, ccw);
  points = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
  OrientPolygon(points);
  EXPECT_EQ(points, (Polyline{{4, 0}, {4, 4}, {0, 4}, {0, 0}}));
}

TEST(Polyline, OffsetsMoveAlongTheVertexNormals) {
  Polyline out;
  // Two points: both move along the segment's normal (y, -x).
  OffsetOpenPolyline({{0, 0}, {10, 0}}, out, 2.0f);
  EXPECT_EQ(out, (Polyline{{0, -2}, {10, -2}}));
  // An open corner: the middle point moves along the mean normal, not
  // lengthened; the last along its incoming edge's normal.
  OffsetOpenPolyline({{0, 0}, {10, 0}, {10, 10}}, out, 1.0f);
  ASSERT_EQ(out.size(), 3u);
  const float h = std::sqrt(0.5f);
  EXPECT_NEAR(out[1].x, 10 + h, 1e-6f);
  EXPECT_NEAR(out[1].y, -h, 1e-6f);
  EXPECT_EQ(out[2], (PolyPoint{11, 10}));
  // Closed: the last point's outgoing edge runs back to the first point.
  OffsetClosedPolyline({{0, 0}, {10, 0}, {10, 10}}, out, 1.0f);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_NEAR(out[2].x, 10 + std::sin(3.14159265f / 8), 1e-5f);
  EXPECT_NEAR(out[2].y, 10 + std::cos(3.14159265f / 8), 1e-5f);
  OffsetClosedPolyline({{3, 3}}, out, 1.0f);
  EXPECT_EQ(out, (Polyline{{3, 3}}));
}

TEST(Polyline, SmoothingRoundsACornerAtHalfTheShorterEdge) {
  // A right angle between edges of 10 and 4: the arc runs from 2 units
  // before the corner to 2 units after it, through the Bezier points.
  Polyline points{{0, 10}, {0, 0}, {4, 0}};
  SmoothOpenPolyline(points);
  ASSERT_EQ(points.size(), 12u);
  EXPECT_EQ(points.front(), (PolyPoint{0, 10}));
  EXPECT_EQ(points[1], (PolyPoint{0, 2}));
  EXPECT_EQ(points[10], (PolyPoint{2, 0}));
  EXPECT_EQ(points.back(), (PolyPoint{4, 0}));
  for (int i = 1; i <= 8; ++i) {
    const float t = 0.1f * static_cast<float>(i), s = 1 - t;
    EXPECT_NEAR(points[1 + i].x, 2 * t * t * t, 1e-5f) << i;
    EXPECT_NEAR(points[1 + i].y, 2 * s * s * s, 1e-5f) << i;
  }

  Polyline square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  SmoothClosedPolyline(square);
  ASSERT_EQ(square.size(), 40u);
  EXPECT_EQ(square[0], (PolyPoint{0, 2}));
  EXPECT_EQ(square[9], (PolyPoint{2, 0}));
}

TEST(Polyline, SmoothingKeepsACornerWhoseNeighbourLiesOnIt) {
  Polyline points{{0, 0}, {0, 0}, {4, 0}};
  SmoothClosedPolyline(points);
  ASSERT_EQ(points.size(), 30u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(points[i], (PolyPoint{0, 0})) << i;
  for (const PolyPoint& p : points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
