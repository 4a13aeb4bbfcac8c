// Polyline geometry shared by the game model and the map graphics: a
// point's distance to a segment and the simplification of open and closed
// polylines to a tolerance.
//
// A polyline is a vector of points; a closed one does not repeat its first
// point at the end. Each simplification replaces its input by the subset of
// points it keeps, always the first one; polylines of fewer than three
// points are left as they are.
//
// Threads: pure functions.
#pragma once

#include <vector>

struct PolyPoint {
  float x;
  float y;
  bool operator==(const PolyPoint& o) const { return x == o.x && y == o.y; }
};
using Polyline = std::vector<PolyPoint>;

// The distance from p to the segment a-b, or -1 when the foot of the
// perpendicular lies outside the segment (also for a segment of length 0).
float DistanceToSegment(const PolyPoint& p, const PolyPoint& a, const PolyPoint& b);

// Drops every point that lies within tolerance of the straight line between
// the points kept round it; the last point is always kept.
void SimplifyOpenPolyline(Polyline& points, float tolerance);
// The same over a closed polyline: the last point stays only when it lies
// farther than tolerance from the closing segment (last kept to first).
void SimplifyClosedPolyline(Polyline& points, float tolerance);
