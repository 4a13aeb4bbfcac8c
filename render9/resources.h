// The resources of both devices (inside the library): real CPU objects, so
// locks, read-backs and the images code work the same on the NullDevice and
// the GL device. Every pool keeps its bytes here; the GL device uploads them
// at the next draw after an unlock (ResourceCore::Version).
#pragma once

#include <memory>
#include <vector>

#include "render9/device_internal.h"
#include "render9/formats.h"

namespace r9 {

// IUnknown and IDirect3DResource9 for a resource interface I.
template <class I>
class Resource : public I, public ResourceCore {
 public:
  using ResourceCore::ResourceCore;
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      if (device_ != nullptr) device_->OnResourceDying(this);
      delete this;
    }
    return left;
  }
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  HRESULT SetPrivateData(REFGUID guid, const void* data, DWORD size, DWORD flags) override {
    return SetPrivate(guid, data, size, flags);
  }
  HRESULT GetPrivateData(REFGUID guid, void* data, DWORD* size) override { return GetPrivate(guid, data, size); }
  HRESULT FreePrivateData(REFGUID guid) override { return FreePrivate(guid); }
  D3DRESOURCETYPE GetType() override { return Kind(); }
  IUnknown* AsUnknown() override { return this; }
  ULONG References() const { return references_; }

 protected:
  std::atomic<ULONG> references_{1};
};

class TextureBase;

class Surface final : public Resource<IDirect3DSurface9> {
 public:
  Surface(DeviceBase* device, std::string label, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
          DWORD usage, TextureBase* container);
  D3DRESOURCETYPE Kind() const override { return D3DRTYPE_SURFACE; }
  // A texture's level counts on its texture.
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetContainer(REFIID riid, void** container) override;
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  UINT width, height;
  D3DFORMAT format;
  D3DPOOL pool;
  DWORD usage;
  UINT pitch;
  std::vector<BYTE> bytes;
  TextureBase* container;
  bool locked = false;
  // The back buffer and the automatic depth buffer: the device's own.
  bool implicit = false;
};

class Volume final : public Resource<IDirect3DVolume9> {
 public:
  Volume(DeviceBase* device, std::string label, UINT width, UINT height, UINT depth, D3DFORMAT format,
         D3DPOOL pool, DWORD usage, TextureBase* container);
  D3DRESOURCETYPE Kind() const override { return D3DRTYPE_VOLUME; }
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDesc(D3DVOLUME_DESC* desc) override;
  HRESULT LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
  HRESULT UnlockBox() override;

  UINT width, height, depth;
  D3DFORMAT format;
  D3DPOOL pool;
  DWORD usage;
  UINT rowPitch, slicePitch;
  std::vector<BYTE> bytes;
  TextureBase* container;
  bool locked = false;
};

// What the three texture kinds share: their levels.
class TextureBase {
 public:
  virtual ~TextureBase() = default;
  virtual ResourceCore* Core() = 0;
  virtual IUnknown* Unknown() = 0;
  D3DRESOURCETYPE type = D3DRTYPE_TEXTURE;
  UINT width = 0, height = 0, depth = 1, levels = 0, faces = 1;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  D3DPOOL pool = D3DPOOL_MANAGED;
  DWORD usage = 0;
  std::vector<std::unique_ptr<Surface>> surfaces;  // face × levels + level
  std::vector<std::unique_ptr<Volume>> volumes;
  Surface* SurfaceAt(UINT face, UINT level) {
    return face < faces && level < levels ? surfaces[face * levels + level].get() : nullptr;
  }
};

template <class I>
class TextureOf : public Resource<I>, public TextureBase {
 public:
  using Resource<I>::Resource;
  ResourceCore* Core() override { return this; }
  IUnknown* Unknown() override { return this; }
  D3DRESOURCETYPE Kind() const override { return type; }
  DWORD GetLevelCount() override { return levels; }
};

class Texture final : public TextureOf<IDirect3DTexture9> {
 public:
  Texture(DeviceBase* device, std::string label, UINT width, UINT height, UINT levels, DWORD usage,
          D3DFORMAT format, D3DPOOL pool);
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;
};

class CubeTexture final : public TextureOf<IDirect3DCubeTexture9> {
 public:
  CubeTexture(DeviceBase* device, std::string label, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
              D3DPOOL pool);
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                   DWORD flags) override;
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
};

class VolumeTexture final : public TextureOf<IDirect3DVolumeTexture9> {
 public:
  VolumeTexture(DeviceBase* device, std::string label, UINT width, UINT height, UINT depth, UINT levels,
                DWORD usage, D3DFORMAT format, D3DPOOL pool);
  HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
  HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume) override;
  HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
  HRESULT UnlockBox(UINT level) override;
};

class VertexBuffer final : public Resource<IDirect3DVertexBuffer9> {
 public:
  VertexBuffer(DeviceBase* device, std::string label, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  D3DRESOURCETYPE Kind() const override { return D3DRTYPE_VERTEXBUFFER; }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
  std::vector<BYTE> bytes;
  DWORD usage, fvf;
  D3DPOOL pool;
  bool locked = false;
};

class IndexBuffer final : public Resource<IDirect3DIndexBuffer9> {
 public:
  IndexBuffer(DeviceBase* device, std::string label, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  D3DRESOURCETYPE Kind() const override { return D3DRTYPE_INDEXBUFFER; }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
  UINT IndexSize() const { return format == D3DFMT_INDEX32 ? 4 : 2; }
  UINT IndexCount() const { return static_cast<UINT>(bytes.size()) / IndexSize(); }
  std::uint32_t IndexAt(UINT i) const;
  // The indices of `count` entries from `start`, less the lowest of them,
  // with that lowest and the highest. A mesh draws the same subsets frame
  // after frame, so a range is read once per version of the buffer (a few
  // ranges are kept; the caller has checked the range lies in the buffer).
  struct Range {
    UINT start = 0, count = 0;
    std::uint32_t low = 0, high = 0;
    std::vector<std::uint32_t> rebased;
  };
  const Range& RebasedRange(UINT start, UINT count);
  std::vector<BYTE> bytes;
  DWORD usage;
  D3DFORMAT format;
  D3DPOOL pool;
  bool locked = false;
  // The largest index written, taken at each unlock.
  std::uint32_t maxIndex = 0;

 private:
  std::vector<Range> ranges_;
  std::uint64_t rangesVersion_ = 0;
};

class VertexDeclaration final : public IDirect3DVertexDeclaration9, public ResourceCore {
 public:
  VertexDeclaration(DeviceBase* device, std::string label, const D3DVERTEXELEMENT9* elements);
  D3DRESOURCETYPE Kind() const override { return static_cast<D3DRESOURCETYPE>(0); }
  IUnknown* AsUnknown() override { return this; }
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;
  std::vector<D3DVERTEXELEMENT9> elements;  // without the end marker
  VertexLayout layout;

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace r9
