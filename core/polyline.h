// Polyline geometry shared by the game model and the map graphics: a
// point's distance to a segment, the simplification of open and closed
// polylines to a tolerance, and the orientation, offsetting and corner
// smoothing of the outlines and lines the map draws.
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

// Reverses a closed polygon (two or more points) when the average of its
// points lies right of the first edge, seen along it with y up: a convex
// polygon ends up counter-clockwise.
void OrientPolygon(Polyline& points);

// Moves each point by distance along its vertex normal (the normalised mean
// of the normals (y, -x) of its two edges) into out, one point per point.
// Corners are not lengthened. The first point has no incoming edge (a zero
// direction), so it moves along its outgoing edge's normal; in the closed
// form the last point's outgoing edge goes to the first point, in the open
// form the last point moves along its incoming edge's normal. Fewer than two
// points are copied as they are.
void OffsetClosedPolyline(const Polyline& points, Polyline& out, float distance);
void OffsetOpenPolyline(const Polyline& points, Polyline& out, float distance);

// Rounds every corner with a cubic Bezier arc: a vertex P between A and B
// becomes ten points, from the point at half the shorter edge's length from
// P towards A, along the curve (controls: that point, P, P, the matching
// point towards B) at t = 0.1 .. 0.8, to the point towards B. A vertex with
// a neighbour on top of it becomes ten copies of itself. The closed form
// rounds every vertex (two or more points); the open form keeps its end
// points and rounds the ones between (three or more points).
void SmoothClosedPolyline(Polyline& points);
void SmoothOpenPolyline(Polyline& points);
