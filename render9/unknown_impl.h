// IUnknown for the library's own objects (inside the library): an atomic
// count, deletion when it reaches zero, and QueryInterface for IUnknown and
// the object's own interface. D3DX objects also hold their device.
#pragma once

#include "render9/com_object.h"
#include "render9/d3d9.h"

namespace r9 {

// The same count and query as ComObject, with the object's own interface id
// given at construction (none: only IUnknown answers).
template <class I>
class UnknownImpl : public ComObject<I> {
 public:
  explicit UnknownImpl(const GUID* ownIid = nullptr) : ownIid_(ownIid) {}
  ~UnknownImpl() override = default;

 protected:
  const GUID& OwnId() const override { return ownIid_ != nullptr ? *ownIid_ : IID_IUnknown; }

 private:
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
