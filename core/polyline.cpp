// Polyline simplification: one anchor walks along the points and a point is
// kept only where the straight line from the anchor would leave the
// tolerance band. Offsets and smoothing work in 32-bit floats, as the
// drawing code that consumes them does.
#include "core/polyline.h"

#include <algorithm>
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

namespace {

PolyPoint Minus(const PolyPoint& a, const PolyPoint& b) { return {a.x - b.x, a.y - b.y}; }
float Length(const PolyPoint& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// A zero vector stays zero, so an end without an edge adds no direction.
PolyPoint Normalised(const PolyPoint& v) {
  const float length = Length(v);
  if (length <= 0.0f) return {0.0f, 0.0f};
  return {v.x / length, v.y / length};
}

PolyPoint OffsetPoint(const PolyPoint& p, const PolyPoint& incoming, const PolyPoint& outgoing, float distance) {
  const PolyPoint u0 = Normalised(incoming);
  const PolyPoint u1 = Normalised(outgoing);
  const PolyPoint d = Normalised({(u0.y + u1.y) / 2.0f, (-u0.x - u1.x) / 2.0f});
  return {p.x + distance * d.x, p.y + distance * d.y};
}

void Offset(const Polyline& points, Polyline& out, float distance, bool closed) {
  const size_t n = points.size();
  if (n < 2) {
    out = points;
    return;
  }
  Polyline result;
  result.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const PolyPoint& p = points[i];
    const PolyPoint incoming = i == 0 ? PolyPoint{0.0f, 0.0f} : Minus(p, points[i - 1]);
    PolyPoint outgoing;
    if (i + 1 < n)
      outgoing = Minus(points[i + 1], p);
    else
      outgoing = closed ? Minus(points[0], p) : Minus(p, points[i - 1]);
    result.push_back(OffsetPoint(p, incoming, outgoing, distance));
  }
  out.swap(result);
}

// The cubic Bezier curve of the 3D library, evaluated here in the same
// float order because core cannot link that library.
PolyPoint CubicBezier(float t, const PolyPoint& p0, const PolyPoint& p1, const PolyPoint& p2, const PolyPoint& p3) {
  const float s = 1.0f - t;
  const float w0 = s * s * s, w1 = 3 * t * s * s, w2 = 3 * t * t * s, w3 = t * t * t;
  return {p0.x * w0 + p1.x * w1 + p2.x * w2 + p3.x * w3, p0.y * w0 + p1.y * w1 + p2.y * w2 + p3.y * w3};
}

void AppendRoundedCorner(const PolyPoint& a, const PolyPoint& p, const PolyPoint& b, Polyline& out) {
  const float l0 = Length(Minus(p, a));
  const float l1 = Length(Minus(p, b));
  if (l0 <= 0.0f || l1 <= 0.0f) {
    // No edge to measure along: the corner stays where it is.
    out.insert(out.end(), 10, p);
    return;
  }
  const float half = std::min(l0, l1) / 2.0f;
  const PolyPoint s{p.x - half * (p.x - a.x) / l0, p.y - half * (p.y - a.y) / l0};
  const PolyPoint e{p.x - half * (p.x - b.x) / l1, p.y - half * (p.y - b.y) / l1};
  out.push_back(s);
  int steps = 0;
  for (float t = 0.1f; t < 0.9f && steps < 8; t += 0.1f, ++steps) out.push_back(CubicBezier(t, s, p, p, e));
  out.push_back(e);
}

}  // namespace

void OrientPolygon(Polyline& points) {
  if (points.size() < 2) return;
  PolyPoint sum{0.0f, 0.0f};
  for (const PolyPoint& p : points) {
    sum.x += p.x;
    sum.y += p.y;
  }
  const float count = static_cast<float>(points.size());
  const PolyPoint c{sum.x / count, sum.y / count};
  const PolyPoint& p0 = points[0];
  const PolyPoint& p1 = points[1];
  if ((p1.y - p0.y) * (c.x - p0.x) - (p1.x - p0.x) * (c.y - p0.y) > 0.0f) std::reverse(points.begin(), points.end());
}

void OffsetClosedPolyline(const Polyline& points, Polyline& out, float distance) {
  Offset(points, out, distance, true);
}

void OffsetOpenPolyline(const Polyline& points, Polyline& out, float distance) {
  Offset(points, out, distance, false);
}

void SmoothClosedPolyline(Polyline& points) {
  const size_t n = points.size();
  if (n < 2) return;
  Polyline result;
  result.reserve(n * 10);
  for (size_t i = 0; i < n; ++i)
    AppendRoundedCorner(points[(i + n - 1) % n], points[i], points[(i + 1) % n], result);
  points.swap(result);
}

void SmoothOpenPolyline(Polyline& points) {
  const size_t n = points.size();
  if (n < 3) return;
  Polyline result;
  result.reserve((n - 2) * 10 + 2);
  result.push_back(points.front());
  for (size_t i = 1; i + 1 < n; ++i) AppendRoundedCorner(points[i - 1], points[i], points[i + 1], result);
  result.push_back(points.back());
  points.swap(result);
}
