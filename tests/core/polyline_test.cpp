// Polyline simplification to a tolerance.
#include "core/polyline.h"

#include <gtest/gtest.h>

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

}  // namespace
