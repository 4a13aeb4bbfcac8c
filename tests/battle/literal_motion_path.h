// CLiteralMotionPath: a motion path that answers as the path it wraps,
// except that it never names a stretch where it holds still. A battle's
// look-ahead over it evaluates every step, as the plain stepping along the
// path does; the tests and the benchmark give one battle these paths and
// an identical one the paths themselves, and compare what the two show.
// Main thread only, as the paths.
#pragma once

#include "core/core_unknown.h"
#include "scene3d/motion_path.h"

namespace qvtest {

class CLiteralMotionPath final : public IBSplineMotionPath, public CCoreRefCount {
 public:
  // Keeps a reference to the wrapped path.
  explicit CLiteralMotionPath(IBSplineMotionPath* inner) : m_inner(inner) {}

  bool QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return false;
    *out = nullptr;
    if (IsEqualInterfaceId(iid, IID_ICoreUnknown) || IsEqualInterfaceId(iid, IID_IBSplineMotionPath)) {
      *out = static_cast<IBSplineMotionPath*>(this);
      AddRef();
    }
    return *out != nullptr;
  }
  CORE_REFCOUNT_FORWARDERS
  void AddPoint(const D3DXVECTOR3& point, float duration) override { m_inner->AddPoint(point, duration); }
  void RemovePoints(unsigned int n) override { m_inner->RemovePoints(n); }
  int GetPointCount() override { return m_inner->GetPointCount(); }
  void Evaluate(float time, D3DXVECTOR3* position, D3DXVECTOR3* direction, float* squaredStep) override {
    m_inner->Evaluate(time, position, direction, squaredStep);
  }
  void GetPoint(int index, D3DXVECTOR3* out) override { m_inner->GetPoint(index, out); }
  float GetTotalTime() override { return m_inner->GetTotalTime(); }
  void Reverse() override { m_inner->Reverse(); }
  HRESULT DrawDebug(IDirect3DDevice9* device) override { return m_inner->DrawDebug(device); }
  float StillThrough(float time, float) override { return time; }

 private:
  CCoreRef<IBSplineMotionPath> m_inner;
};

// Wraps a path (one reference, handed over) so that a caller holding the
// returned pointer holds the only reference to the wrapper.
inline IBSplineMotionPath* LiteralPathOver(IBSplineMotionPath* path) {
  auto* literal = new CLiteralMotionPath(path);
  literal->AddRef();
  path->Release();  // the wrapper holds it
  return literal;
}

}  // namespace qvtest
