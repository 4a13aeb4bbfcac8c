// IUnknown for the library's own objects (inside the library): an atomic
// count, deletion when it reaches zero, and QueryInterface for IUnknown and
// the object's own interface. D3DX objects also hold their device.
#pragma once

#include <atomic>

#include "render9/d3d9.h"

namespace r9 {

template <class I>
class UnknownImpl : public I {
 public:
  explicit UnknownImpl(const GUID* ownIid = nullptr) : ownIid_(ownIid) {}
  virtual ~UnknownImpl() = default;
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || (ownIid_ != nullptr && riid == *ownIid_)) {
      AddRef();
      *object = static_cast<I*>(this);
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

 private:
  std::atomic<ULONG> references_{1};
  const GUID* ownIid_;
};

// A D3DX object: it keeps a reference to its device for its whole life.
template <class I>
class DeviceChild : public UnknownImpl<I> {
 public:
  explicit DeviceChild(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }
  ~DeviceChild() override { device_->Release(); }
  HRESULT GetDevice(IDirect3DDevice9** device) override {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return S_OK;
  }

 protected:
  IDirect3DDevice9* device_;
};

}  // namespace r9
