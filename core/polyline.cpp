// Polyline simplification: one anchor walks along the points and a point is
// kept only where the straight line from the anchor would leave the
// tolerance band.
#include "core/polyline.h"

#include <cmath>
#include <cstddef>

#include "platform/safeguards.h"

float DistanceToSegment(const PolyPoint& p, const PolyPoint& a, const PolyPoint& b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  // A degenerate segment has no perpendicular; treat it as "outside" so it
  // never forces a point to be kept.
  if (len2 <= 0.0f) return -1.0f;
  const float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
  if (t < 0.0f || t > 1.0f) return -1.0f;
  const float fx = a.x + t * dx - p.x;
  const float fy = a.y + t * dy - p.y;
  return std::sqrt(fx * fx + fy * fy);
}

namespace {

// Steps 1 and 2 shared by both forms: the kept points up to, not including,
// the last point.
Polyline KeepUpToLast(const Polyline& points, float tolerance) {
  Polyline kept{points.front()};
  size_t anchor = 0;
  for (size_t q = 2; q < points.size(); ++q) {
    for (size_t r = anchor + 1; r < q; ++r) {
      if (DistanceToSegment(points[r], points[anchor], points[q]) > tolerance) {
        kept.push_back(points[q - 1]);
        anchor = q - 1;
        break;
      }
    }
  }
  return kept;
}

}  // namespace

void SimplifyOpenPolyline(Polyline& points, float tolerance) {
  if (points.size() < 3) return;
  Polyline kept = KeepUpToLast(points, tolerance);
  kept.push_back(points.back());
  points.swap(kept);
}

void SimplifyClosedPolyline(Polyline& points, float tolerance) {
  if (points.size() < 3) return;
  Polyline kept = KeepUpToLast(points, tolerance);
  if (DistanceToSegment(points.back(), kept.back(), kept.front()) > tolerance) kept.push_back(points.back());
  points.swap(kept);
}
