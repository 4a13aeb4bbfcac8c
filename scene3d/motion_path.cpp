/*
 * Evaluates two kinds of path and draws them as debug lines. The B-spline path turns a time into a
 * span by taking off the points' durations one after another, then blends the four points around
 * that span; its test for standing still repeats the same search so that both agree. The key path
 * scales t by the total length and walks the keys' lengths to find the one to evaluate. Its
 * lengths are set as keys are added, and for Bezier keys they are estimates, so t maps only
 * roughly to distance there.
 */
#include "scene3d/motion_path.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "platform/safeguards.h"

namespace {

constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;

float Length(const D3DXVECTOR3& v) { return D3DXVec3Length(&v); }

// Normalised; a vector too short to have a direction gets (0, 0, 1), the
// same fallback the Bezier keys use.
D3DXVECTOR3 DirectionOf(const D3DXVECTOR3& v) {
  // Normalising divides by the length, so a length at or near zero must be turned away first.
  if (Length(v) <= 0.000001f) return {0, 0, 1};
  D3DXVECTOR3 out;
  D3DXVec3Normalize(&out, &v);
  return out;
}

LITCOLOREDVERTEX Vertex(const D3DXVECTOR3& p, D3DCOLOR colour) {
  LITCOLOREDVERTEX v{};
  v.x = p.x;
  v.y = p.y;
  v.z = p.z;
  v.color = colour;
  return v;
}

// Needs t within 0..1: CubicBezierCurve writes nothing outside that range, and its answer isn't
// looked at here.
D3DXVECTOR3 Bezier(float t, const MOTIONKEY& k) {
  D3DXVECTOR3 out;
  CubicBezierCurve(&out, t, &k.start, &k.control1, &k.control2, &k.end);
  return out;
}

}  // namespace

D3DXVECTOR3* CubicBezierCurve(D3DXVECTOR3* out, float t, const D3DXVECTOR3* p0, const D3DXVECTOR3* p1,
                              const D3DXVECTOR3* p2, const D3DXVECTOR3* p3) {
  if (out == nullptr || p0 == nullptr || p1 == nullptr || p2 == nullptr || p3 == nullptr) return nullptr;
  // On a null return *out is left untouched. At t = 0.5 the four weights are 1/8, 3/8, 3/8 and
  // 1/8.
  if (t < 0.0f || t > 1.0f) return nullptr;
  const float s = 1.0f - t;
  *out = *p0 * (s * s * s) + *p1 * (3 * t * s * s) + *p2 * (3 * t * t * s) + *p3 * (t * t * t);
  return out;
}

// The chord is never longer than the curve and the control polygon never shorter, so their mean is
// an estimate between the two bounds. Corners (0,0), (0,3), (4,3), (4,0) give a polygon of 10 and
// a chord of 4, so 7.
float CubicBezierCurveLength(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                             const D3DXVECTOR3* p3) {
  return 0.5f * (Length(*p1 - *p0) + Length(*p2 - *p1) + Length(*p3 - *p2) + Length(*p3 - *p0));
}

// Hands the caller one reference to release, or null when the allocation fails.
IMotionPath* CreateMotionPath() {
  auto* path = new (std::nothrow) CMotionPath;
  if (path != nullptr) path->AddRef();
  return path;
}

IBSplineMotionPath* CreateBSplineMotionPath() {
  auto* path = new (std::nothrow) CBSplineMotionPath;
  if (path != nullptr) path->AddRef();
  return path;
}

// An unknown id gives false and a null *out; a known one adds a reference that the caller must
// release. The cast to the interface matters because the class has a second base.
bool CBSplineMotionPath::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  if (IsEqualInterfaceId(iid, IID_ICoreUnknown) || IsEqualInterfaceId(iid, IID_IBSplineMotionPath)) {
    *out = static_cast<IBSplineMotionPath*>(this);
    AddRef();
  }
  return *out != nullptr;
}

void CBSplineMotionPath::AddPoint(const D3DXVECTOR3& point, float duration) {
  m_points.push_back({point.x, point.y, point.z, duration});
  m_totalTime += duration;
}

void CBSplineMotionPath::RemovePoints(unsigned int n) {
  // Points go from the end, each taking its duration off the total; a count larger than the list
  // just empties it.
  for (unsigned int i = 0; i < n && !m_points.empty(); ++i) {
    m_totalTime -= m_points.back().duration;
    m_points.pop_back();
  }
}

void CBSplineMotionPath::GetPoint(int index, D3DXVECTOR3* out) {
  if (out == nullptr || index < 0 || index >= GetPointCount()) return;
  const Point& p = m_points[static_cast<std::size_t>(index)];
  *out = D3DXVECTOR3(p.x, p.y, p.z);
}

// The durations move with their points, so the total time needs no change.
void CBSplineMotionPath::Reverse() { std::reverse(m_points.begin(), m_points.end()); }

// Uniform cubic B-spline over the points span - 2 to span + 1; there must be at least one point,
// or the clamp has no valid range. Span 0 uses points 0, 0, 0 and 1, so it starts exactly on point
// 0. Spans join without a jump: u = 1 here and u = 0 in the next span both weight the same three
// points 1/6, 4/6 and 1/6.
D3DXVECTOR3 CBSplineMotionPath::SpanAt(int span, float u) const {
  const int last = static_cast<int>(m_points.size()) - 1;
  const auto point = [&](int i) {
    const Point& p = m_points[static_cast<std::size_t>(std::clamp(i, 0, last))];
    return D3DXVECTOR3(p.x, p.y, p.z);
  };
  const float u2 = u * u;
  const float u3 = u2 * u;
  const float b0 = (1 - u) * (1 - u) * (1 - u) / 6;
  const float b1 = (3 * u3 - 6 * u2 + 4) / 6;
  const float b2 = (-3 * u3 + 3 * u2 + 3 * u + 1) / 6;
  const float b3 = u3 / 6;
  return point(span - 2) * b0 + point(span - 1) * b1 + point(span) * b2 + point(span + 1) * b3;
}

// With durations 2 and 3, time 4 leaves 2 after the first point and falls in span 1. A time
// exactly on a boundary belongs to the earlier span: time 2 is the end of span 0, not the start of
// span 1.
int CBSplineMotionPath::FindSpan(float time, float* remaining) const {
  *remaining = time;
  for (int i = 0; i < static_cast<int>(m_points.size()); ++i) {
    const float duration = m_points[static_cast<std::size_t>(i)].duration;
    if (duration >= *remaining) return i;
    *remaining -= duration;
  }
  return -1;
}

// Writes nothing without points or past the last one, so the caller's variables must already hold
// usable values. The squared step is written only when a direction is asked for too.
void CBSplineMotionPath::Evaluate(float time, D3DXVECTOR3* position, D3DXVECTOR3* direction,
                                  float* squaredStep) {
  if (position == nullptr || m_points.empty()) return;
  float remaining = 0;
  const int span = FindSpan(time, &remaining);
  if (span < 0) return;
  const float duration = m_points[static_cast<std::size_t>(span)].duration;
  // A span of almost no duration skips the division. What remains is then no more than that
  // duration, so u stays too small for the backward difference below.
  const float u = duration > 0.000001f ? remaining / duration : remaining;
  *position = SpanAt(span, u);
  if (direction == nullptr) return;

  D3DXVECTOR3 d;
  if (u > 0.00001f) {
    // The step is a difference over a fixed 0.1 of u, not of time. For u below 0.1 the second
    // sample lies before the span's start and extends this span's polynomial.
    d = SpanAt(span, u) - SpanAt(span, u - 0.1f);
  } else if (m_points.size() >= 2) {
    d = D3DXVECTOR3(m_points[1].x - m_points[0].x, m_points[1].y - m_points[0].y, m_points[1].z - m_points[0].z);
  } else {
    *direction = D3DXVECTOR3(0, 0, 0);
    if (squaredStep != nullptr) *squaredStep = 0;
    return;
  }
  if (squaredStep != nullptr) *squaredStep = d.x * d.x + d.y * d.y + d.z * d.z;
  *direction = DirectionOf(d);
}

// Puts an upper bound on the step Evaluate could report anywhere in this span and compares it with
// the caller's limit. Every doubtful case returns the time itself, which only costs the caller the
// skipped evaluations.
float CBSplineMotionPath::StillThrough(float time, float squaredStep) {
  float remaining = 0;
  const int span = FindSpan(time, &remaining);
  if (span < 0) return time;
  const float duration = m_points[static_cast<std::size_t>(span)].duration;
  // Evaluate takes a span of no duration, or one entered by less than
  // 0.00001 of it, as the path's first step: not a stretch of this span.
  if (!(duration > 0.000001f) || !(remaining / duration > 0.00001f)) return time;

  // The step Evaluate reports is the span at u less the span at u - 0.1:
  // four basis weights summing to one, so the step is those weights'
  // changes (each at most 0.067 over 0.1 of u, for u in (0, 1]) times the
  // points' differences: at most 0.3 times the points' spread a
  // coordinate. Rounding adds at most a few millionths of the coordinates'
  // size; 0.00004 of it is ten times that.
  const int last = static_cast<int>(m_points.size()) - 1;
  float low[3] = {}, high[3] = {}, size = 0;
  // These are the same four clamped points that SpanAt blends, so the bound covers exactly what
  // Evaluate uses.
  for (int k = 0; k < 4; ++k) {
    const Point& p = m_points[static_cast<std::size_t>(std::clamp(span - 2 + k, 0, last))];
    const float c[3] = {p.x, p.y, p.z};
    for (int axis = 0; axis < 3; ++axis) {
      // No bound can be drawn from an infinite or NaN coordinate.
      if (!std::isfinite(c[axis])) return time;
      low[axis] = k == 0 ? c[axis] : std::min(low[axis], c[axis]);
      high[axis] = k == 0 ? c[axis] : std::max(high[axis], c[axis]);
      size = std::max(size, std::fabs(c[axis]));
    }
  }
  float spread = 0;
  for (int axis = 0; axis < 3; ++axis) spread = std::max(spread, high[axis] - low[axis]);
  const float bound = 0.3f * spread + 0.00004f * size;
  // The bound holds for one axis, so the squared length is at most three times its square. A
  // spread of 0.001 with coordinates up to 1 gives 0.00034, and 3 x 0.00034² is about 0.00000035.
  // The negated test also turns away a NaN limit.
  if (!(3.0f * bound * bound < squaredStep)) return time;

  // The span holds from `time` through the time that takes its whole
  // duration. Each time of the span search only grows with the time, so a
  // later time found in this span has every time between in it too, each
  // entered further (u only grows). The end is checked by the search
  // itself, as its rounding may differ from this sum's.
  float left = duration - remaining;
  // Tries the whole rest of the span, then a half, a quarter and an eighth of it. The test end >
  // time fails when the addition is lost to float rounding.
  for (int attempt = 0; attempt < 4 && left > 0; ++attempt, left *= 0.5f) {
    const float end = time + left;
    float endRemaining = 0;
    if (end > time && FindSpan(end, &endRemaining) == span) return end;
  }
  return time;
}

HRESULT CBSplineMotionPath::DrawDebug(IDirect3DDevice9* device) {
  if (device == nullptr) return E_POINTER;
  if (m_points.size() > 4) {
    m_debug.clear();
    // These are the spans whose four points all exist, so no index is clamped in the drawing.
    for (int i = 2; i <= GetPointCount() - 2; ++i) {
      for (float u = 0.0f; u < 1.0f; u += 0.1f) m_debug.push_back(Vertex(SpanAt(i, u), kWhite));
    }
  }
  // A null vertex shader selects the fixed-function pipeline. Neither this nor the cleared texture
  // stage is restored afterwards.
  device->SetVertexShader(nullptr);
  device->SetTexture(0, nullptr);
  // A strip needs two vertices.
  if (m_debug.size() < 2) return S_OK;
  return device->DrawPrimitiveUP(D3DPT_LINESTRIP, static_cast<UINT>(m_debug.size() - 1), m_debug.data(),
                                 sizeof(LITCOLOREDVERTEX));
}

bool CMotionPath::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  if (IsEqualInterfaceId(iid, IID_ICoreUnknown) || IsEqualInterfaceId(iid, IID_IMotionPath)) {
    *out = static_cast<IMotionPath*>(this);
    AddRef();
  }
  return *out != nullptr;
}

// The caller's length is ignored and worked out here. The key and the total must be in place
// before the debug vertices are rebuilt, because Evaluate depends on both.
HRESULT CMotionPath::AddKey(const MOTIONKEY& key) {
  MOTIONKEY k = key;
  k.length = k.type == MOTIONKEY_BEZIER ? CubicBezierCurveLength(&k.start, &k.control1, &k.control2, &k.end)
                                        : Length(k.end - k.start);
  m_keys.push_back(k);
  m_totalLength += k.length;

  m_debug.clear();
  for (const MOTIONKEY& each : m_keys) {
    if (each.type != MOTIONKEY_BEZIER) {
      m_debug.push_back(Vertex(each.start, kWhite));
      m_debug.push_back(Vertex(each.end, kWhite));
      continue;
    }
    D3DXVECTOR3 p;
    Evaluate(0.0f, &p, nullptr);
    m_debug.push_back(Vertex(p, kWhite));
    float t = 0.0f;
    for (int step = 0; step < 1000; ++step) {
      t += 0.001f;
      Evaluate(t, &p, nullptr);
      m_debug.push_back(Vertex(p, kWhite));
      m_debug.push_back(Vertex(p, kWhite));
    }
  }
  return S_OK;
}

// With lengths 2 and 6, t = 0.5 gives a distance of 4; the first key takes off 2, and the second
// is evaluated at u = 2/6.
HRESULT CMotionPath::Evaluate(float t, D3DXVECTOR3* position, D3DXVECTOR3* direction) {
  D3DXVECTOR3 pos(0, 0, 0);
  D3DXVECTOR3 dir(0, 0, 0);
  HRESULT hr = E_FAIL;
  if (!m_keys.empty()) {
    if (m_looping) {
      while (t > 1.0f) t -= 1.0f;
    }
    float d = t * m_totalLength;
    const MOTIONKEY* found = nullptr;
    for (const MOTIONKEY& k : m_keys) {
      // The strict comparison passes over keys of no length, so the division by the found key's
      // length is never by zero. A distance equal to the whole length finds no key and ends in the
      // branch for the last one.
      if (k.length > d) {
        found = &k;
        break;
      }
      d -= k.length;
    }
    if (found != nullptr) {
      const float u = d / found->length;
      if (found->type == MOTIONKEY_BEZIER) {
        pos = Bezier(u, *found);
        // Looks 1% of u ahead: 0.5 is compared with 0.505. From 0.99 on the end point is used,
        // which keeps the parameter within the range CubicBezierCurve accepts.
        const D3DXVECTOR3 ahead = Bezier(u < 0.99f ? u * 1.01f : 1.0f, *found);
        dir = DirectionOf(ahead - pos);
      } else {
        pos = found->start + (found->end - found->start) * u;
        dir = DirectionOf(found->end - found->start);
      }
      hr = S_OK;
    } else {
      const MOTIONKEY& last = m_keys.back();
      pos = last.end;
      dir = DirectionOf(Bezier(1.0f, last) - Bezier(0.999f, last));
    }
  }
  // Both outputs are optional and are written on failure too; without keys they are zero vectors.
  if (position != nullptr) *position = pos;
  if (direction != nullptr) *direction = dir;
  return hr;
}

MOTIONKEY* CMotionPath::GetKey(MOTIONKEY* out, int index) {
  if (out == nullptr) return nullptr;
  if (index < 0 || index >= GetKeyCount()) {
    // Only the type is written here; the other fields keep what the caller had in them.
    out->type = MOTIONKEY_NONE;
    return out;
  }
  // Copies the fields before length, 52 of the 56 bytes, so out->length stays as it was. This
  // relies on length being the last field.
  std::memcpy(static_cast<void*>(out), &m_keys[static_cast<std::size_t>(index)], offsetof(MOTIONKEY, length));
  return out;
}

float CMotionPath::GetKeyLength(int index) {
  if (index < 0 || index >= GetKeyCount()) return 0.0f;
  return m_keys[static_cast<std::size_t>(index)].length;
}

HRESULT CMotionPath::DrawDebug(IDirect3DDevice9* device) {
  if (device == nullptr) return E_POINTER;
  device->SetVertexShader(nullptr);
  device->SetTexture(0, nullptr);
  if (m_debug.size() < 2) return S_OK;
  // A line list takes two vertices a line, unlike the strip of the B-spline path.
  return device->DrawPrimitiveUP(D3DPT_LINELIST, static_cast<UINT>(m_debug.size() / 2), m_debug.data(),
                                 sizeof(LITCOLOREDVERTEX));
}

void CMotionPath::Clear() {
  m_keys.clear();
  m_totalLength = 0;
}

// Any nonzero value makes Evaluate wrap t: 2.25 becomes 0.25, while exactly 1 stays 1.
int CMotionPath::SetLooping(int looping) {
  m_looping = looping;
  return m_looping;
}

// Recolours only the vertices that exist now; the next AddKey rebuilds them all in white.
int CMotionPath::SetDebugColor(D3DCOLOR colour) {
  for (LITCOLOREDVERTEX& v : m_debug) v.color = colour;
  return static_cast<int>(m_debug.size());
}
