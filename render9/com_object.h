// The reference count and query of this library's own COM-style objects
// (buffers, meshes, file objects, animation sets and controllers).
#pragma once

#include <atomic>

#include "render9/d3d9types.h"

namespace r9 {

// True for the IUnknown id. Compared by value, so the device-free readers
// need not link the library that defines IID_IUnknown.
inline bool IsUnknownId(REFIID riid) {
  const BYTE tail[8] = {0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  if (riid.Data1 != 0 || riid.Data2 != 0 || riid.Data3 != 0) return false;
  for (int i = 0; i < 8; ++i) {
    if (riid.Data4[i] != tail[i]) return false;
  }
  return true;
}

inline bool SameId(REFIID a, REFIID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}

// Implements IUnknown for interface I: one atomic count from 1, deleted at
// 0; QueryInterface answers IUnknown and the id OwnId() names.
template <typename I>
class ComObject : public I {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsUnknownId(riid) || SameId(riid, OwnId())) {
      *object = static_cast<I*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() = default;
  virtual const GUID& OwnId() const = 0;

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace r9
