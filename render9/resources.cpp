/*
 * Keeps surfaces, volumes, textures, buffers and vertex declarations as objects whose contents
 * live in CPU memory. A texture owns one Surface or Volume per level (per face and level for a
 * cube) and forwards level calls to it; the level holds the bytes and the lock flag. A lock checks
 * the requested area, tells the device and hands out a pointer into the bytes. The matching unlock
 * clears the flag and calls Touch on the owning resource, which for a level is its texture. Levels
 * also count their references on that texture, so the whole texture lives or dies as one object.
 */
#include "render9/resources.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "render9/texture_layers.h"
#include "platform/safeguards.h"

// Interface ids: our own values, one per interface.
#define R9_IID(name, n) const GUID name = {0x7A3B0000u + (n), 0x5E9A, 0x4C11, {0x90, 0x1A, 0x52, 0x39, 0, 0, 0, (n)}}
// This is the standard COM value, unlike the ids below it, so IUnknown has the same id as
// elsewhere.
const GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// The number goes into both the first field and the last byte: 4 gives 0x7A3B0004 and a final 4.
// It has to stay unique, because QueryInterface tells interfaces apart by these values alone.
R9_IID(IID_IDirect3DDevice9, 1);
R9_IID(IID_IDirect3DResource9, 2);
R9_IID(IID_IDirect3DBaseTexture9, 3);
R9_IID(IID_IDirect3DTexture9, 4);
R9_IID(IID_IDirect3DCubeTexture9, 5);
R9_IID(IID_IDirect3DVolumeTexture9, 6);
R9_IID(IID_IDirect3DSurface9, 7);
R9_IID(IID_IDirect3DVolume9, 8);
R9_IID(IID_IDirect3DVertexBuffer9, 9);
R9_IID(IID_IDirect3DIndexBuffer9, 10);
R9_IID(IID_IDirect3DVertexDeclaration9, 11);
#undef R9_IID

namespace r9 {

// Gives back the reference that SetPrivate took on each object still stored.
ResourceCore::~ResourceCore() {
  for (auto& entry : private_)
    if (entry.second.object != nullptr) entry.second.object->Release();
}

// Stores a copy of the caller's bytes under the guid, replacing an earlier entry. With
// D3DSPD_IUNKNOWN the data is an interface pointer: the entry takes a reference and also keeps the
// pointer's own bytes, so GetPrivate can copy out both kinds the same way.
HRESULT ResourceCore::SetPrivate(REFGUID guid, const void* data, DWORD size, DWORD flags) {
  if (data == nullptr && size != 0) return D3DERR_INVALIDCALL;
  PrivateEntry entry;
  if ((flags & D3DSPD_IUNKNOWN) != 0) {
    if (size != sizeof(IUnknown*) || data == nullptr) return D3DERR_INVALIDCALL;
    std::memcpy(&entry.object, data, sizeof(IUnknown*));
    if (entry.object != nullptr) entry.object->AddRef();
    entry.bytes.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
  } else if (size != 0) {
    entry.bytes.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
  }
  // The old entry goes only after the new object has its reference. Storing the same object again
  // under its guid would otherwise risk dropping its last reference in between. Bad arguments have
  // already returned, so a refused call leaves the old entry in place.
  FreePrivate(guid);
  private_.emplace_back(guid, std::move(entry));
  return S_OK;
}

// On entry *size is the room in data; on return it is the entry's length. With a 16-byte entry, a
// null data yields 16 and S_OK, while a *size of 8 yields 16 and D3DERR_MOREDATA with nothing
// copied and no reference added.
HRESULT ResourceCore::GetPrivate(REFGUID guid, void* data, DWORD* size) {
  if (size == nullptr) return D3DERR_INVALIDCALL;
  for (auto& [key, entry] : private_) {
    if (key != guid) continue;
    const DWORD needed = static_cast<DWORD>(entry.bytes.size());
    if (data == nullptr) {
      *size = needed;
      return S_OK;
    }
    if (*size < needed) {
      *size = needed;
      return D3DERR_MOREDATA;
    }
    if (needed != 0) std::memcpy(data, entry.bytes.data(), needed);
    // An object handed out gains a reference, as the design's callers expect.
    if (entry.object != nullptr) entry.object->AddRef();
    *size = needed;
    return S_OK;
  }
  return D3DERR_NOTFOUND;
}

HRESULT ResourceCore::FreePrivate(REFGUID guid) {
  for (auto it = private_.begin(); it != private_.end(); ++it)
    if (it->first == guid) {
      IUnknown* object = it->second.object;
      // The entry is erased before the release, since releasing may run a destructor that comes
      // back to this list. The pointer is saved first because erasing destroys the entry that
      // holds it.
      private_.erase(it);
      if (object != nullptr) object->Release();
      return S_OK;
    }
  return D3DERR_NOTFOUND;
}

namespace {

// Maps an interface type to its id at compile time. The index buffer is the final fallback, so a
// further interface needs a branch of its own or it would answer to the index buffer's id.
template <class I>
const GUID& OwnIid() {
  if constexpr (std::is_same_v<I, IDirect3DSurface9>) return IID_IDirect3DSurface9;
  else if constexpr (std::is_same_v<I, IDirect3DVolume9>) return IID_IDirect3DVolume9;
  else if constexpr (std::is_same_v<I, IDirect3DTexture9>) return IID_IDirect3DTexture9;
  else if constexpr (std::is_same_v<I, IDirect3DCubeTexture9>) return IID_IDirect3DCubeTexture9;
  else if constexpr (std::is_same_v<I, IDirect3DVolumeTexture9>) return IID_IDirect3DVolumeTexture9;
  else if constexpr (std::is_same_v<I, IDirect3DVertexBuffer9>) return IID_IDirect3DVertexBuffer9;
  else return IID_IDirect3DIndexBuffer9;
}

}  // namespace

template <class I>
HRESULT Resource<I>::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  const bool isTexture = std::is_base_of_v<IDirect3DBaseTexture9, I>;
  if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == OwnIid<I>() ||
      (isTexture && riid == IID_IDirect3DBaseTexture9)) {
    *object = static_cast<I*>(this);
    static_cast<I*>(this)->AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// The caller owns the reference added to the device. A resource without a device stores null in
// *device and reports failure.
template <class I>
HRESULT Resource<I>::GetDevice(IDirect3DDevice9** device) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  *device = device_;
  if (device_ == nullptr) return D3DERR_INVALIDCALL;
  device_->AddRef();
  return S_OK;
}

// The template's larger members are defined in this file, not in the header, so every interface
// used with Resource has to be instantiated here for its users to link.
template class Resource<IDirect3DSurface9>;
template class Resource<IDirect3DVolume9>;
template class Resource<IDirect3DTexture9>;
template class Resource<IDirect3DCubeTexture9>;
template class Resource<IDirect3DVolumeTexture9>;
template class Resource<IDirect3DVertexBuffer9>;
template class Resource<IDirect3DIndexBuffer9>;

// ---- surfaces and volumes ----

Surface::Surface(DeviceBase* device, std::string label, UINT width_, UINT height_, D3DFORMAT format_,
                 D3DPOOL pool_, DWORD usage_, TextureBase* container_)
    : Resource(device, std::move(label)),
      width(width_),
      height(height_),
      format(format_),
      pool(pool_),
      usage(usage_),
      pitch(RowPitch(format_, width_)),
      bytes(static_cast<std::size_t>(LevelBytes(format_, width_, height_))),
      container(container_) {}

// A level passes its count to the texture, and its own counter stays at its starting 1. It is
// freed through the texture's unique_ptr, never by its own Release. A surface without a container
// counts for itself and is deleted at zero.
ULONG Surface::AddRef() { return container != nullptr ? container->Unknown()->AddRef() : Resource::AddRef(); }
ULONG Surface::Release() { return container != nullptr ? container->Unknown()->Release() : Resource::Release(); }

// Asks the texture for the interface, so a successful call adds a reference to the texture. A
// surface that stands alone has no container to offer.
HRESULT Surface::GetContainer(REFIID riid, void** out) {
  if (out == nullptr) return D3DERR_INVALIDCALL;
  if (container == nullptr) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  return container->Unknown()->QueryInterface(riid, out);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = D3DSURFACE_DESC{format, D3DRTYPE_SURFACE, usage, pool, D3DMULTISAMPLE_NONE, 0, width, height};
  return S_OK;
}

// Hands out a pointer to the rectangle's top left corner, or to the whole surface when rect is
// null. Only one lock can be open at a time, and a refused call leaves the flag and *out
// unchanged.
HRESULT Surface::LockRect(D3DLOCKED_RECT* out, const RECT* rect, DWORD flags) {
  // A target the backend keeps on the GPU has no bytes to lock.
  if (out == nullptr || locked || bytes.empty()) return D3DERR_INVALIDCALL;
  RECT whole{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  const RECT r = rect != nullptr ? *rect : whole;
  if (!RectInside(format, r, width, height)) return D3DERR_INVALIDCALL;
  // The device and the version deal with whole resources, so a level reports under its texture.
  ResourceCore* owner = container != nullptr ? container->Core() : this;
  if (owner->Device() != nullptr) owner->Device()->OnResourceLock(owner);
  const FormatInfo info = GetFormatInfo(format);
  // Compressed formats are stored in blocks of 4 by 4 pixels, so rows and columns count blocks and
  // info.bytes is the size of one. With 8-byte blocks, left 8 and top 4 give row 1 and column 16,
  // so the pointer is pitch + 16 bytes in. With 4-byte pixels, left 3 and top 2 give 2 * pitch +
  // 12.
  const std::size_t row = info.compressed ? static_cast<std::size_t>(r.top) / 4 : static_cast<std::size_t>(r.top);
  const std::size_t column = info.compressed ? static_cast<std::size_t>(r.left) / 4 * info.bytes
                                             : static_cast<std::size_t>(r.left) * info.bytes;
  out->Pitch = static_cast<INT>(pitch);
  out->pBits = bytes.data() + row * pitch + column;
  locked = true;
  return S_OK;
}

HRESULT Surface::UnlockRect() {
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  (container != nullptr ? container->Core() : static_cast<ResourceCore*>(this))->Touch();
  return S_OK;
}

Volume::Volume(DeviceBase* device, std::string label, UINT width_, UINT height_, UINT depth_, D3DFORMAT format_,
               D3DPOOL pool_, DWORD usage_, TextureBase* container_)
    : Resource(device, std::move(label)),
      width(width_),
      height(height_),
      depth(depth_),
      format(format_),
      pool(pool_),
      usage(usage_),
      rowPitch(RowPitch(format_, width_)),
      slicePitch(static_cast<UINT>(LevelBytes(format_, width_, height_))),
      bytes(static_cast<std::size_t>(LevelBytes(format_, width_, height_, depth_))),
      container(container_) {}

// A volume exists only as a level of a volume texture, so container must not be null here or in
// the lock calls.
ULONG Volume::AddRef() { return container->Unknown()->AddRef(); }
ULONG Volume::Release() { return container->Unknown()->Release(); }

HRESULT Volume::GetDesc(D3DVOLUME_DESC* desc) {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = D3DVOLUME_DESC{format, D3DRTYPE_VOLUME, usage, pool, width, height, depth};
  return S_OK;
}

HRESULT Volume::LockBox(D3DLOCKED_BOX* out, const D3DBOX* box, DWORD flags) {
  if (out == nullptr || locked) return D3DERR_INVALIDCALL;
  const D3DBOX b = box != nullptr ? *box : D3DBOX{0, 0, width, height, 0, depth};
  // Right, Bottom and Back are exclusive, so they may equal the level's size, and an empty or
  // reversed box is refused. The values are unsigned, so these tests cover both ends of each axis.
  if (b.Left >= b.Right || b.Top >= b.Bottom || b.Front >= b.Back || b.Right > width || b.Bottom > height ||
      b.Back > depth)
    return D3DERR_INVALIDCALL;
  if (container->Core()->Device() != nullptr) container->Core()->Device()->OnResourceLock(container->Core());
  const UINT pixel = GetFormatInfo(format).bytes;
  out->RowPitch = static_cast<INT>(rowPitch);
  out->SlicePitch = static_cast<INT>(slicePitch);
  // Skips whole slices, then rows, then pixels. With a slice pitch of 1024, a row pitch of 64 and
  // 4-byte pixels, Front 1, Top 2 and Left 3 give 1024 + 128 + 12 = 1164.
  out->pBits = bytes.data() + static_cast<std::size_t>(b.Front) * slicePitch +
               static_cast<std::size_t>(b.Top) * rowPitch + static_cast<std::size_t>(b.Left) * pixel;
  locked = true;
  return S_OK;
}

HRESULT Volume::UnlockBox() {
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  container->Core()->Touch();
  return S_OK;
}

// ---- textures ----

Texture::Texture(DeviceBase* device, std::string label, UINT width_, UINT height_, UINT levels_, DWORD usage_,
                 D3DFORMAT format_, D3DPOOL pool_)
    : TextureOf(device, std::move(label)) {
  type = D3DRTYPE_TEXTURE;
  width = width_;
  height = height_;
  levels = levels_;
  usage = usage_;
  format = format_;
  pool = pool_;
  // The label parameter was moved into the base, so levels take their name from label_. The fields
  // above must be set first, as the loop reads them.
  for (UINT level = 0; level < levels; ++level)
    surfaces.push_back(std::make_unique<Surface>(device, label_, LevelExtent(width, level),
                                                 LevelExtent(height, level), format, pool, usage, this));
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  return level < levels ? surfaces[level]->GetDesc(desc) : D3DERR_INVALIDCALL;
}

// The reference added lands on the texture, so a caller holding one level keeps all of them alive.
HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  if (surface == nullptr || level >= levels) return D3DERR_INVALIDCALL;
  *surface = surfaces[level].get();
  (*surface)->AddRef();
  return S_OK;
}

// Each level has its own lock flag, so different levels may be locked at the same time.
HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  return level < levels ? surfaces[level]->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT Texture::UnlockRect(UINT level) { return level < levels ? surfaces[level]->UnlockRect() : D3DERR_INVALIDCALL; }

CubeTexture::CubeTexture(DeviceBase* device, std::string label, UINT edge, UINT levels_, DWORD usage_,
                         D3DFORMAT format_, D3DPOOL pool_)
    : TextureOf(device, std::move(label)) {
  type = D3DRTYPE_CUBETEXTURE;
  width = height = edge;
  levels = levels_;
  faces = 6;
  usage = usage_;
  format = format_;
  pool = pool_;
  // All levels of one face come before the next face, the order SurfaceAt indexes by. With 3
  // levels, face 2 level 1 is entry 2 * 3 + 1 = 7.
  for (UINT face = 0; face < 6; ++face)
    for (UINT level = 0; level < levels; ++level)
      surfaces.push_back(std::make_unique<Surface>(device, label_, LevelExtent(edge, level), LevelExtent(edge, level),
                                                   format, pool, usage, this));
}

// The first entries are face 0's levels, and they can speak for every face because all faces are
// built with the same sizes and format.
HRESULT CubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  return level < levels ? surfaces[level]->GetDesc(desc) : D3DERR_INVALIDCALL;
}

// SurfaceAt returns null for a face or level out of range, which is refused here before *surface
// is written.
HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) {
  Surface* s = SurfaceAt(face, level);
  if (surface == nullptr || s == nullptr) return D3DERR_INVALIDCALL;
  *surface = s;
  s->AddRef();
  return S_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                              DWORD flags) {
  Surface* s = SurfaceAt(face, level);
  return s != nullptr ? s->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
  Surface* s = SurfaceAt(face, level);
  return s != nullptr ? s->UnlockRect() : D3DERR_INVALIDCALL;
}

VolumeTexture::VolumeTexture(DeviceBase* device, std::string label, UINT width_, UINT height_, UINT depth_,
                             UINT levels_, DWORD usage_, D3DFORMAT format_, D3DPOOL pool_)
    : TextureOf(device, std::move(label)) {
  type = D3DRTYPE_VOLUMETEXTURE;
  width = width_;
  height = height_;
  depth = depth_;
  levels = levels_;
  usage = usage_;
  format = format_;
  pool = pool_;
  // A layered texture's levels keep every slice.
  const bool layered = (usage & R9USAGE_TEXTURELAYERS) != 0;
  // Levels go into volumes and surfaces stays empty, so code that holds a TextureBase must look at
  // its type before asking for a surface.
  for (UINT level = 0; level < levels; ++level)
    volumes.push_back(std::make_unique<Volume>(device, label_, LevelExtent(width, level), LevelExtent(height, level),
                                               layered ? depth : LevelExtent(depth, level), format, pool, usage,
                                               this));
}

HRESULT VolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) {
  return level < levels ? volumes[level]->GetDesc(desc) : D3DERR_INVALIDCALL;
}

HRESULT VolumeTexture::GetVolumeLevel(UINT level, IDirect3DVolume9** volume) {
  if (volume == nullptr || level >= levels) return D3DERR_INVALIDCALL;
  *volume = volumes[level].get();
  (*volume)->AddRef();
  return S_OK;
}

HRESULT VolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) {
  return level < levels ? volumes[level]->LockBox(locked, box, flags) : D3DERR_INVALIDCALL;
}

HRESULT VolumeTexture::UnlockBox(UINT level) { return level < levels ? volumes[level]->UnlockBox() : D3DERR_INVALIDCALL; }

// ---- buffers ----

VertexBuffer::VertexBuffer(DeviceBase* device, std::string label, UINT length, DWORD usage_, DWORD fvf_,
                           D3DPOOL pool_)
    : Resource(device, std::move(label)), bytes(length), usage(usage_), fvf(fvf_), pool(pool_) {}

namespace {

// Shared by both buffer kinds. A size of 0 means from offset to the end of the buffer, and a
// refused range leaves the buffer unlocked.
HRESULT LockRange(std::vector<BYTE>& bytes, bool& locked, UINT offset, UINT size, void** data) {
  if (data == nullptr || locked) return D3DERR_INVALIDCALL;
  const std::uint64_t length = bytes.size();
  // The sum is taken in 64 bits so it can't wrap: offset 0xFFFFFFF0 plus size 0x20 would come to
  // 0x10 in 32 bits and pass. In a 100-byte buffer, offset 60 with size 50 ends at 110 and is
  // refused.
  const std::uint64_t end = size == 0 ? length : static_cast<std::uint64_t>(offset) + size;
  if (offset > length || end > length) return D3DERR_INVALIDCALL;
  *data = bytes.data() + offset;
  locked = true;
  return S_OK;
}

}  // namespace

// The device is told before the range is checked, so it hears of refused locks too.
HRESULT VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (device_ != nullptr) device_->OnResourceLock(this);
  return LockRange(bytes, locked, offset, size, data);
}

HRESULT VertexBuffer::Unlock() {
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  Touch();
  return S_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool,
                               static_cast<UINT>(bytes.size()), fvf};
  return S_OK;
}

IndexBuffer::IndexBuffer(DeviceBase* device, std::string label, UINT length, DWORD usage_, D3DFORMAT format_,
                         D3DPOOL pool_)
    : Resource(device, std::move(label)), bytes(length), usage(usage_), format(format_), pool(pool_) {}

// Reads one index without a bounds check, so i must be below IndexCount. 16-bit indices are stored
// low byte first: bytes 0x34, 0x12 give 0x1234.
std::uint32_t IndexBuffer::IndexAt(UINT i) const {
  if (format == D3DFMT_INDEX32) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + static_cast<std::size_t>(i) * 4, 4);
    return v;
  }
  return static_cast<std::uint32_t>(bytes[i * 2u] | (bytes[i * 2u + 1] << 8));
}

// The returned reference holds only until the next call, which may clear the list or move its
// entries as it grows.
const IndexBuffer::Range& IndexBuffer::RebasedRange(UINT start, UINT count) {
  // Bytes change only between a lock and its unlock, which moves the version.
  constexpr std::size_t kMostRanges = 16;
  // Ranges read from an older version are stale, so all go at once. A full list is also emptied
  // whole, which bounds the memory without tracking which range was used last.
  if (rangesVersion_ != Version() || ranges_.size() >= kMostRanges) {
    ranges_.clear();
    rangesVersion_ = Version();
  }
  for (const Range& r : ranges_)
    if (r.start == start && r.count == count) return r;
  Range& r = ranges_.emplace_back();
  r.start = start;
  r.count = count;
  r.rebased.resize(count);
  std::uint32_t* out = r.rebased.data();
  if (format == D3DFMT_INDEX32) {
    std::memcpy(out, bytes.data() + static_cast<std::size_t>(start) * 4, static_cast<std::size_t>(count) * 4);
  } else {
    std::uint16_t wide;
    for (UINT i = 0; i < count; ++i) {
      std::memcpy(&wide, bytes.data() + (static_cast<std::size_t>(start) + i) * 2, 2);
      out[i] = wide;
    }
  }
  // An empty range must report 0 for both ends, so low starts at the maximum only when there is an
  // index to lower it.
  std::uint32_t low = count != 0 ? UINT32_MAX : 0, high = 0;
  for (UINT i = 0; i < count; ++i) {
    low = std::min(low, out[i]);
    high = std::max(high, out[i]);
  }
  // Indices 100, 102, 101 become 0, 2, 1, with low 100 and high 102. Adding low back gives the
  // original index.
  for (UINT i = 0; i < count; ++i) out[i] -= low;
  r.low = low;
  r.high = high;
  return r;
}

HRESULT IndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (device_ != nullptr) device_->OnResourceLock(this);
  return LockRange(bytes, locked, offset, size, data);
}

// Scans the whole buffer, not just the locked part, and starts from 0 so the maximum can also
// fall: with 5, 9, 2 it is 9, and after the 9 is overwritten by 3 it is 5. The cost therefore
// grows with the buffer's size on each unlock. Touch then makes RebasedRange drop its ranges.
HRESULT IndexBuffer::Unlock() {
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  maxIndex = 0;
  for (UINT i = 0, n = IndexCount(); i < n; ++i) maxIndex = std::max(maxIndex, IndexAt(i));
  Touch();
  return S_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = D3DINDEXBUFFER_DESC{format, D3DRTYPE_INDEXBUFFER, usage, pool, static_cast<UINT>(bytes.size())};
  return S_OK;
}

// ---- vertex declarations ----

VertexDeclaration::VertexDeclaration(DeviceBase* device, std::string label, const D3DVERTEXELEMENT9* list)
    : ResourceCore(device, std::move(label)) {
  // Copies up to the end marker, whose stream is 0xFF, and leaves the marker out. The list must
  // not be null, and MAXD3DDECLLENGTH caps how many elements are kept.
  for (const D3DVERTEXELEMENT9* e = list; e->Stream != 0xFF && elements.size() < MAXD3DDECLLENGTH; ++e)
    elements.push_back(*e);
  // Built once here, since the class has no call that changes the elements later.
  layout = LayoutFromDeclaration(elements);
}

// Doesn't answer to the IDirect3DResource9 id, since a vertex declaration isn't a resource in
// Direct3D 9.
HRESULT VertexDeclaration::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DVertexDeclaration9) {
    *object = static_cast<IDirect3DVertexDeclaration9*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG VertexDeclaration::Release() {
  const ULONG left = --references_;
  if (left == 0) {
    // The device is told while the object is still whole, as nothing of it may be used after the
    // delete. That is also why the count returned is a local copy.
    if (device_ != nullptr) device_->OnResourceDying(this);
    delete this;
  }
  return left;
}

HRESULT VertexDeclaration::GetDevice(IDirect3DDevice9** device) {
  if (device == nullptr || device_ == nullptr) return D3DERR_INVALIDCALL;
  *device = device_;
  device_->AddRef();
  return S_OK;
}

// Meant to be called twice: first with a null out to learn the count, then with an array that
// large. The count includes the end marker written back at the end, so 3 elements need room for 4.
HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* out, UINT* count) {
  if (count == nullptr) return D3DERR_INVALIDCALL;
  const UINT needed = static_cast<UINT>(elements.size()) + 1;
  if (out != nullptr) {
    std::copy(elements.begin(), elements.end(), out);
    out[elements.size()] = D3DDECL_END();
  }
  *count = needed;
  return S_OK;
}

}  // namespace r9
