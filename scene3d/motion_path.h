// Motion paths: a uniform cubic B-spline through timed control points, and
// a chain of straight and cubic Bezier keys evaluated by arc length; plus
// the exported Bezier helpers. Reference-counted; main thread only.
#pragma once

#include <vector>

#include "core/core_unknown.h"
#include "render9/d3d9.h"
#include "render9/d3dx9math.h"
#include "scene3d/scenelith.h"
#include "scene3d/vertex_types.h"

// One key of a key path (56 bytes). AddKey fills in the length.
struct MOTIONKEY {
  int type;  // 0 straight line, 1 cubic Bezier; 2 answers a key that does not exist
  D3DXVECTOR3 start;
  D3DXVECTOR3 end;
  D3DXVECTOR3 control1;
  D3DXVECTOR3 control2;
  float length;
};
static_assert(sizeof(MOTIONKEY) == 56);

constexpr int MOTIONKEY_LINE = 0;
constexpr int MOTIONKEY_BEZIER = 1;
constexpr int MOTIONKEY_NONE = 2;

class IBSplineMotionPath : public ICoreUnknown {
 public:
  virtual void AddPoint(const D3DXVECTOR3& point, float duration) = 0;
  // Removes the last min(n, count) points and their durations.
  virtual void RemovePoints(unsigned int n) = 0;
  virtual int GetPointCount() = 0;
  // Position (and direction, normalised, with its squared length before
  // normalising) at the time; nothing is written past the last point.
  virtual void Evaluate(float time, D3DXVECTOR3* position, D3DXVECTOR3* direction, float* squaredStep) = 0;
  virtual void GetPoint(int index, D3DXVECTOR3* out) = 0;
  virtual float GetTotalTime() = 0;
  // Each point keeps its own duration.
  virtual void Reverse() = 0;
  virtual HRESULT DrawDebug(IDirect3DDevice9* device) = 0;
  // A stretch where the path holds still: the last time through which
  // Evaluate, at any time from `time` on, is sure to write a position and a
  // squared step below `squaredStep`. A caller that steps along the path
  // until it moves skips the evaluations in between; what it finds is what
  // evaluating each step finds. `time` itself when no such stretch starts
  // there (the path moves, or the time lies past the last point). Last of
  // the operations, so the others keep their places.
  virtual float StillThrough(float time, float squaredStep) = 0;

 protected:
  ~IBSplineMotionPath() = default;
};

class IMotionPath : public ICoreUnknown {
 public:
  virtual HRESULT AddKey(const MOTIONKEY& key) = 0;
  // t from 0 to 1 over the whole length; E_FAIL past the end or without
  // keys, with a defined position and direction even then.
  virtual HRESULT Evaluate(float t, D3DXVECTOR3* position, D3DXVECTOR3* direction) = 0;
  virtual float GetTotalLength() = 0;
  // Copies the key without its length; type 2 for an index out of range.
  virtual MOTIONKEY* GetKey(MOTIONKEY* out, int index) = 0;
  virtual int GetKeyCount() = 0;
  virtual float GetKeyLength(int index) = 0;
  virtual HRESULT DrawDebug(IDirect3DDevice9* device) = 0;
  virtual void Clear() = 0;
  virtual int SetLooping(int looping) = 0;
  // The number of debug vertices coloured.
  virtual int SetDebugColor(D3DCOLOR colour) = 0;

 protected:
  ~IMotionPath() = default;
};

class CBSplineMotionPath final : public IBSplineMotionPath, public CCoreRefCount {
 public:
  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS
  void AddPoint(const D3DXVECTOR3& point, float duration) override;
  void RemovePoints(unsigned int n) override;
  int GetPointCount() override { return static_cast<int>(m_points.size()); }
  void Evaluate(float time, D3DXVECTOR3* position, D3DXVECTOR3* direction, float* squaredStep) override;
  void GetPoint(int index, D3DXVECTOR3* out) override;
  float GetTotalTime() override { return m_totalTime; }
  void Reverse() override;
  HRESULT DrawDebug(IDirect3DDevice9* device) override;
  float StillThrough(float time, float squaredStep) override;

  // Span i at u. Indices outside the stored points are clamped, so the
  // incomplete first and last spans stay on the path.
  D3DXVECTOR3 SpanAt(int span, float u) const;

 private:
  struct Point {
    float x, y, z, duration;
  };
  // The span a time falls in (-1 past the last point) and the time left
  // into it; Evaluate and StillThrough take the same steps.
  int FindSpan(float time, float* remaining) const;

  std::vector<Point> m_points;
  float m_totalTime = 0;
  std::vector<LITCOLOREDVERTEX> m_debug;
};

class CMotionPath final : public IMotionPath, public CCoreRefCount {
 public:
  bool QueryInterface(REFIID iid, void** out) override;
  CORE_REFCOUNT_FORWARDERS
  HRESULT AddKey(const MOTIONKEY& key) override;
  HRESULT Evaluate(float t, D3DXVECTOR3* position, D3DXVECTOR3* direction) override;
  float GetTotalLength() override { return m_totalLength; }
  MOTIONKEY* GetKey(MOTIONKEY* out, int index) override;
  int GetKeyCount() override { return static_cast<int>(m_keys.size()); }
  float GetKeyLength(int index) override;
  HRESULT DrawDebug(IDirect3DDevice9* device) override;
  void Clear() override;
  int SetLooping(int looping) override;
  int SetDebugColor(D3DCOLOR colour) override;

  std::size_t DebugVertexCount() const { return m_debug.size(); }

 private:
  std::vector<MOTIONKEY> m_keys;
  float m_totalLength = 0;
  std::vector<LITCOLOREDVERTEX> m_debug;
  int m_looping = 0;
};

SCENELITH_API IMotionPath* CreateMotionPath();
SCENELITH_API IBSplineMotionPath* CreateBSplineMotionPath();
// Null when a pointer is null or t lies outside 0..1 (both ends accepted).
SCENELITH_API D3DXVECTOR3* CubicBezierCurve(D3DXVECTOR3* out, float t, const D3DXVECTOR3* p0, const D3DXVECTOR3* p1,
                                           const D3DXVECTOR3* p2, const D3DXVECTOR3* p3);
// The mean of the control polygon's length and the chord.
SCENELITH_API float CubicBezierCurveLength(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                                           const D3DXVECTOR3* p3);
