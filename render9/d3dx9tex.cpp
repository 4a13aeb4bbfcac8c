/*
 * Loads image files into textures and surfaces, makes blank textures, rebuilds mip levels and
 * saves surfaces and textures back to files. The pixel work goes through one in-memory form,
 * Picture: a source is converted to 32-bit ARGB, cropped, scaled and colour keyed there, then
 * converted to the destination's format by WriteSurface. Two kinds of path skip that form and move
 * stored bytes as they are: loads whose file already matches the texture, and DDS saves of whole
 * textures. The shorter creation calls only fill in defaults and pass on to the device or to the
 * fuller calls. No state is kept between calls.
 */
#include "render9/d3dx9tex.h"

#include <algorithm>
#include <cstring>

#include <stb_image_resize.h>

#include "render9/image_codec.h"
#include "render9/resources.h"
#include "platform/safeguards.h"

using r9::img::Image;

namespace {

// Rounds up: 300 gives 512, 256 stays 256, and 0 gives 1.
UINT NextPowerOfTwo(UINT v) {
  UINT p = 1;
  while (p < v && p < (1u << 30)) p <<= 1;
  return p;
}

// Pixels in ARGB, rows top first.
struct Picture {
  UINT width = 0, height = 0;
  // Holds width * height pixels with no padding between rows, so pixel (x, y) is at y * width + x.
  // The helpers below index and copy on that basis.
  std::vector<DWORD> argb;
};

// Converts one slice of one mip level to ARGB. The extents are those of the level, not of the
// whole image, and the pitch comes from the file's format, so compressed and plain formats go the
// same way.
Picture LevelOf(const Image& image, UINT face, UINT level, UINT slice = 0) {
  Picture p;
  p.width = r9::LevelExtent(image.info.Width, level);
  p.height = r9::LevelExtent(image.info.Height, level);
  p.argb.resize(static_cast<std::size_t>(p.width) * p.height);
  const std::vector<BYTE>& bytes = image.Level(face, level);
  const std::size_t sliceBytes = static_cast<std::size_t>(r9::LevelBytes(image.format, p.width, p.height));
  // The slices of a volume level lie one after another, so slice 2 starts 2 * sliceBytes into the
  // level. For flat images the slice stays 0.
  r9::ToArgb(image.format, bytes.data() + slice * sliceBytes, r9::RowPitch(image.format, p.width), p.width,
             p.height, p.argb.data());
  return p;
}

// The rect must already lie inside the picture, as nothing is checked here; callers test theirs
// with RectInside first. Right and bottom are exclusive: {2, 1, 5, 3} gives 3 x 2 pixels, starting
// at column 2 of row 1.
Picture Crop(const Picture& in, const RECT& r) {
  Picture out;
  out.width = static_cast<UINT>(r.right - r.left);
  out.height = static_cast<UINT>(r.bottom - r.top);
  out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
  for (UINT y = 0; y < out.height; ++y)
    std::memcpy(&out.argb[static_cast<std::size_t>(y) * out.width],
                &in.argb[static_cast<std::size_t>(r.top + y) * in.width + r.left], out.width * 4);
  return out;
}

// Scales to width x height: point sampling for D3DX_FILTER_POINT and
// NONE, else stb's filtered resize.
Picture Scale(const Picture& in, UINT width, UINT height, DWORD filter) {
  // An equal size returns the pixels untouched, whatever the filter.
  if (in.width == width && in.height == height) return in;
  Picture out;
  out.width = width;
  out.height = height;
  out.argb.resize(static_cast<std::size_t>(width) * height);
  // Only the low byte picks the kind of filter; higher bits are ignored. D3DX_DEFAULT leaves 0xFF
  // here, which is neither POINT nor NONE and so takes the filtered path.
  const DWORD kind = filter & 0xFF;
  if (kind == D3DX_FILTER_POINT || kind == D3DX_FILTER_NONE) {
    // Each target pixel takes the source pixel at x * in.width / width, rounded down: going from 2
    // to 4 columns reads 0, 0, 1, 1, and from 4 to 2 reads 0, 2. The products are 64-bit so that
    // large sizes don't overflow before the division.
    for (UINT y = 0; y < height; ++y)
      for (UINT x = 0; x < width; ++x)
        out.argb[static_cast<std::size_t>(y) * width + x] =
            in.argb[static_cast<std::size_t>(static_cast<std::uint64_t>(y) * in.height / height) * in.width +
                    static_cast<std::uint64_t>(x) * in.width / width];
    return out;
  }
  // A stride of 0 tells stb that rows are packed, which Picture guarantees. The four bytes of a
  // pixel are resized as independent channels, so their order in memory doesn't matter, and alpha
  // is filtered like the colours.
  stbir_resize_uint8(reinterpret_cast<const unsigned char*>(in.argb.data()), static_cast<int>(in.width),
                     static_cast<int>(in.height), 0, reinterpret_cast<unsigned char*>(out.argb.data()),
                     static_cast<int>(width), static_cast<int>(height), 0, 4);
  return out;
}

// The next level down: each pixel the average of up to 2 x 2 pixels.
Picture HalfBox(const Picture& in) {
  Picture out;
  // Halves round down but stop at 1, so a 4 x 1 picture goes to 2 x 1 and then 1 x 1.
  out.width = std::max(1u, in.width / 2);
  out.height = std::max(1u, in.height / 2);
  out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
  for (UINT y = 0; y < out.height; ++y)
    for (UINT x = 0; x < out.width; ++x) {
      // The clamp matters when a side is 1 pixel: both samples then fall on index 0, and that row
      // or column simply counts twice in the average.
      const UINT x0 = std::min(x * 2, in.width - 1), x1 = std::min(x * 2 + 1, in.width - 1);
      const UINT y0 = std::min(y * 2, in.height - 1), y1 = std::min(y * 2 + 1, in.height - 1);
      const DWORD p[4] = {in.argb[y0 * in.width + x0], in.argb[y0 * in.width + x1], in.argb[y1 * in.width + x0],
                          in.argb[y1 * in.width + x1]};
      DWORD result = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        // Starting at 2 makes the division by 4 round to nearest: bytes 0, 0, 1, 1 sum to 4 and
        // give 1, where a plain sum of 2 would give 0. Four bytes of 255 make 1022, which still
        // gives 255, so no channel spills into the next.
        DWORD sum = 2;
        for (DWORD c : p) sum += (c >> shift) & 0xFF;
        result |= (sum / 4) << shift;
      }
      out.argb[static_cast<std::size_t>(y) * out.width + x] = result;
    }
  return out;
}

// Turns pixels equal to the key into transparent black. All 32 bits must match, alpha included:
// key 0xFFFF00FF clears opaque magenta but leaves magenta with any other alpha. A key of 0 means
// no keying.
void ApplyColorKey(Picture& p, D3DCOLOR key) {
  if (key == 0) return;
  for (DWORD& c : p.argb)
    if (c == key) c = 0;
}

// Gives null both for a null pointer and for a surface that isn't an r9::Surface, so callers cover
// both with one test.
r9::Surface* SurfaceOf(IDirect3DSurface9* s) { return dynamic_cast<r9::Surface*>(s); }

// Writes a picture into a rect of a surface, through a lock so that a
// pending batch that reads the texture is drawn first.
HRESULT WriteSurface(r9::Surface* surface, const RECT* destRect, const Picture& picture) {
  const RECT r = destRect != nullptr ? *destRect
                                     : RECT{0, 0, static_cast<LONG>(surface->width), static_cast<LONG>(surface->height)};
  // Both checks come before the lock, so a refused call leaves the surface unlocked and unchanged.
  if (!r9::RectInside(surface->format, r, surface->width, surface->height)) return D3DERR_INVALIDCALL;
  // Nothing is scaled here: the picture must have exactly the rect's size. Callers run Scale first
  // or pass a mip picture of the level's own size.
  if (picture.width != static_cast<UINT>(r.right - r.left) || picture.height != static_cast<UINT>(r.bottom - r.top))
    return D3DERR_INVALIDCALL;
  D3DLOCKED_RECT locked;
  HRESULT hr = surface->LockRect(&locked, &r, 0);
  if (FAILED(hr)) return hr;
  // The lock was taken on the rect, so pBits is already the rect's top left pixel and needs no
  // further offset.
  r9::FromArgb(surface->format, picture.argb.data(), picture.width, picture.height, static_cast<BYTE*>(locked.pBits),
               static_cast<UINT>(locked.Pitch));
  return surface->UnlockRect();
}

// Returns a separate copy of the rect's pixels, so the surface may be written afterwards without
// changing the result. The whole surface is converted before cropping, even for a small rect.
Picture ReadSurface(r9::Surface* surface, const RECT& r) {
  Picture whole;
  whole.width = surface->width;
  whole.height = surface->height;
  whole.argb.resize(static_cast<std::size_t>(whole.width) * whole.height);
  // A target the device keeps on the GPU is read through the device.
  if (surface->bytes.empty()) {
    // With no device or a failed read the picture becomes all zeros, transparent black, at its
    // full size. The crop below therefore still has enough pixels, but the caller gets no error.
    if (surface->Device() == nullptr || FAILED(surface->Device()->ReadTarget(surface, &whole.argb)))
      whole.argb.assign(whole.argb.size(), 0u);
    return Crop(whole, r);
  }
  r9::ToArgb(surface->format, surface->bytes.data(), surface->pitch, surface->width, surface->height,
             whole.argb.data());
  return Crop(whole, r);
}

// Fills every level of a face from its top picture, box filtering down.
HRESULT FillChain(r9::TextureBase* texture, UINT face, Picture top) {
  // The top picture must have the size of level 0, or WriteSurface refuses it. For 256 x 64 the
  // next pictures are 128 x 32, 64 x 16 and so on. The picture is passed by value because each
  // step replaces it. A failure stops the chain and leaves the levels already written.
  for (UINT level = 0; level < texture->levels; ++level) {
    if (level > 0) top = HalfBox(top);
    HRESULT hr = WriteSurface(texture->SurfaceAt(face, level), nullptr, top);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Reads the file whole, then decodes it. A read error is returned as it is, so a missing file
// stays distinct from one that doesn't decode.
HRESULT DecodeFile(LPCSTR file, Image* image) {
  std::vector<BYTE> bytes;
  const HRESULT hr = r9::img::ReadFileBytes(file, &bytes);
  return FAILED(hr) ? hr : r9::img::Decode(bytes.data(), bytes.size(), image);
}

// Turns a requested side into a real one. For a file 200 wide, D3DX_DEFAULT gives 256, while 0,
// D3DX_DEFAULT_NONPOW2 and D3DX_FROM_FILE give 200; any other number is used as asked. The markers
// have to be resolved here because they are huge values that would otherwise pass as sizes.
UINT Extent(UINT asked, UINT fromFile) {
  if (asked == D3DX_DEFAULT) return NextPowerOfTwo(fromFile);
  if (asked == 0 || asked == D3DX_DEFAULT_NONPOW2 || asked == D3DX_FROM_FILE) return fromFile;
  return asked;
}

}  // namespace

HRESULT D3DXGetImageInfoFromFileA(LPCSTR file, D3DXIMAGE_INFO* info) {
  if (file == nullptr || info == nullptr) return D3DERR_INVALIDCALL;
  std::vector<BYTE> bytes;
  const HRESULT hr = r9::img::ReadFileBytes(file, &bytes);
  return FAILED(hr) ? hr : r9::img::ReadInfo(bytes.data(), bytes.size(), info);
}

HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID data, UINT size, D3DXIMAGE_INFO* info) {
  if (data == nullptr || info == nullptr) return D3DERR_INVALIDCALL;
  return r9::img::ReadInfo(data, size, info);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, LPCVOID data, UINT size, UINT width,
                                            UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                            PALETTEENTRY* palette, IDirect3DTexture9** texture) {
  if (device == nullptr || data == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  Image image;
  HRESULT hr = r9::img::Decode(data, size, &image);
  if (FAILED(hr)) return hr;
  // Only flat images go on from here; cube and volume files are refused before anything is
  // created.
  if (image.info.ResourceType != D3DRTYPE_TEXTURE) return D3DXERR_INVALIDDATA;
  // The defaults can be settled only after decoding, since they depend on the file's own size,
  // levels and format.
  const UINT w = Extent(width, image.info.Width), h = Extent(height, image.info.Height);
  if (levels == D3DX_FROM_FILE) levels = image.info.MipLevels;
  // Direct3D reads 0 levels as a full chain down to 1 x 1.
  if (levels == D3DX_DEFAULT) levels = 0;
  if (format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE) format = image.info.Format;
  IDirect3DTexture9* created = nullptr;
  hr = device->CreateTexture(w, h, levels, usage, format, pool, &created, nullptr);
  if (FAILED(hr)) return hr;
  // The real level count is read back from the created texture, because a request of 0 is settled
  // only by creation.
  auto* t = dynamic_cast<r9::Texture*>(created);
  // A DDS file that already has the size, format and levels is copied.
  if (image.format == format && image.info.Width == w && image.info.Height == h && colorKey == 0 &&
      image.info.MipLevels >= t->levels) {
    // Bytes go over unconverted, so neither the filter nor a colour key could act here; that is
    // why a key rules this path out. A 256 x 256 DDS with all 9 levels can be copied into a full
    // chain, but with only 1 level it takes the other path and the lower levels are computed.
    for (UINT level = 0; level < t->levels; ++level) {
      D3DLOCKED_RECT locked;
      t->LockRect(level, &locked, nullptr, 0);
      std::memcpy(locked.pBits, image.Level(0, level).data(), t->surfaces[level]->bytes.size());
      t->UnlockRect(level);
    }
  } else {
    // Only the file's top level is used on this path; lower levels stored in the file are ignored
    // and rebuilt from the scaled, keyed top.
    Picture top = Scale(LevelOf(image, 0, 0), w, h, filter);
    ApplyColorKey(top, colorKey);
    hr = FillChain(t, 0, std::move(top));
    if (FAILED(hr)) {
      // The caller's pointer is still null at this point, so the new texture has to be released
      // here or it would leak.
      created->Release();
      return hr;
    }
  }
  // The info describes the file, not the texture, so its size may differ from the one created. It
  // is written only on success.
  if (info != nullptr) *info = image.info;
  *texture = created;
  return S_OK;
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, LPCVOID data, UINT size,
                                          IDirect3DTexture9** texture) {
  // The triangle filter is neither POINT nor NONE, so when rounding up to powers of two changes
  // the size, Scale uses the stb resize.
  return D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                             D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE,
                                             D3DX_FILTER_BOX, 0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, LPCSTR file, UINT width, UINT height, UINT levels,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                     D3DCOLOR colorKey, D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                     IDirect3DTexture9** texture) {
  // Arguments are checked and the result cleared before the file is read, so a failed read also
  // leaves the caller with a null texture.
  if (device == nullptr || file == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  std::vector<BYTE> bytes;
  const HRESULT hr = r9::img::ReadFileBytes(file, &bytes);
  if (FAILED(hr)) return hr;
  return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()), width, height,
                                             levels, usage, format, pool, filter, mipFilter, colorKey, info, palette,
                                             texture);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR file, IDirect3DTexture9** texture) {
  return D3DXCreateTextureFromFileExA(device, file, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                      D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE, D3DX_FILTER_BOX, 0, nullptr, nullptr,
                                      texture);
}

HRESULT D3DXCreateTextureFromResourceA(IDirect3DDevice9* device, HMODULE, LPCSTR resource,
                                       IDirect3DTexture9** texture) {
  if (texture != nullptr) *texture = nullptr;
  // The cast gives null for a null device as well as for one not built on DeviceBase, and both
  // answer as not available.
  auto* base = dynamic_cast<r9::DeviceBase*>(device);
  if (base == nullptr || !base->moduleResourceLoads || resource == nullptr || texture == nullptr)
    return D3DERR_NOTAVAILABLE;
  // With the hook on, the result is a 4 x 4 texture of one level; the resource name is only tested
  // for null and nothing is read from it.
  return device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture, nullptr);
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  // Zero and D3DX_DEFAULT both mean 256 here, as there is no file to take a size from. Other sizes
  // go to the device unrounded.
  if (width == D3DX_DEFAULT || width == 0) width = 256;
  if (height == D3DX_DEFAULT || height == 0) height = 256;
  if (levels == D3DX_DEFAULT) levels = 0;
  if (format == D3DFMT_UNKNOWN) format = D3DFMT_A8R8G8B8;
  return device->CreateTexture(width, height, levels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateCubeTexture(IDirect3DDevice9* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DCubeTexture9** texture) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  // One edge serves both sides of the six faces, with the same defaults as a flat texture.
  if (edge == D3DX_DEFAULT || edge == 0) edge = 256;
  if (levels == D3DX_DEFAULT) levels = 0;
  if (format == D3DFMT_UNKNOWN) format = D3DFMT_A8R8G8B8;
  return device->CreateCubeTexture(edge, levels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateVolumeTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT depth, UINT levels,
                                DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  if (width == D3DX_DEFAULT || width == 0) width = 256;
  if (height == D3DX_DEFAULT || height == 0) height = 256;
  // Depth falls back to 1, not 256, so an all-default volume is 256 x 256 with a single slice.
  if (depth == D3DX_DEFAULT || depth == 0) depth = 1;
  if (levels == D3DX_DEFAULT) levels = 0;
  if (format == D3DFMT_UNKNOWN) format = D3DFMT_A8R8G8B8;
  return device->CreateVolumeTexture(width, height, depth, levels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateVolumeTextureFromFileA(IDirect3DDevice9* device, LPCSTR file, IDirect3DVolumeTexture9** texture) {
  if (device == nullptr || file == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  Image image;
  HRESULT hr = DecodeFile(file, &image);
  if (FAILED(hr)) return hr;
  // Cube files are refused; a flat image passes and is created with the depth its info gives.
  if (image.info.ResourceType == D3DRTYPE_CUBETEXTURE) return D3DXERR_INVALIDDATA;
  IDirect3DVolumeTexture9* created = nullptr;
  // Size, levels and format are the file's own, with no rounding or conversion, which is what lets
  // the loop below copy raw bytes.
  hr = device->CreateVolumeTexture(image.info.Width, image.info.Height, image.info.Depth, image.info.MipLevels, 0,
                                   image.format, D3DPOOL_MANAGED, &created, nullptr);
  if (FAILED(hr)) return hr;
  for (UINT level = 0; level < image.info.MipLevels; ++level) {
    D3DLOCKED_BOX locked;
    created->LockBox(level, &locked, nullptr, 0);
    const std::vector<BYTE>& bytes = image.Level(0, level);
    // One copy moves all slices of the level, since they lie together in the decoded bytes.
    std::memcpy(locked.pBits, bytes.data(), bytes.size());
    created->UnlockBox(level);
  }
  *texture = created;
  return S_OK;
}

HRESULT D3DXLoadSurfaceFromFileA(IDirect3DSurface9* dest, const PALETTEENTRY*, const RECT* destRect, LPCSTR file,
                                 const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info) {
  r9::Surface* surface = SurfaceOf(dest);
  if (surface == nullptr || file == nullptr) return D3DERR_INVALIDCALL;
  Image image;
  HRESULT hr = DecodeFile(file, &image);
  if (FAILED(hr)) return hr;
  // Takes the first face, top level and first slice, whatever kind of image the file holds.
  Picture picture = LevelOf(image, 0, 0);
  if (sourceRect != nullptr) {
    // The source rect is checked as A8R8G8B8 because the picture has already been converted; the
    // file's own format no longer matters.
    if (!r9::RectInside(D3DFMT_A8R8G8B8, *sourceRect, picture.width, picture.height)) return D3DERR_INVALIDCALL;
    picture = Crop(picture, *sourceRect);
  }
  const RECT target = destRect != nullptr ? *destRect
                                          : RECT{0, 0, static_cast<LONG>(surface->width), static_cast<LONG>(surface->height)};
  // The target rect gives the size to scale to, so it has to be valid before its sides are
  // subtracted and cast to unsigned.
  if (!r9::RectInside(surface->format, target, surface->width, surface->height)) return D3DERR_INVALIDCALL;
  picture = Scale(picture, static_cast<UINT>(target.right - target.left), static_cast<UINT>(target.bottom - target.top),
                  filter);
  ApplyColorKey(picture, colorKey);
  hr = WriteSurface(surface, &target, picture);
  if (SUCCEEDED(hr) && info != nullptr) *info = image.info;
  return hr;
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* dest, const PALETTEENTRY*, const RECT* destRect,
                                   IDirect3DSurface9* source, const PALETTEENTRY*, const RECT* sourceRect,
                                   DWORD filter, D3DCOLOR colorKey) {
  r9::Surface* to = SurfaceOf(dest);
  r9::Surface* from = SurfaceOf(source);
  if (to == nullptr || from == nullptr) return D3DERR_INVALIDCALL;
  const RECT s = sourceRect != nullptr ? *sourceRect
                                       : RECT{0, 0, static_cast<LONG>(from->width), static_cast<LONG>(from->height)};
  const RECT d = destRect != nullptr ? *destRect
                                     : RECT{0, 0, static_cast<LONG>(to->width), static_cast<LONG>(to->height)};
  // Both rects are checked before any pixel is read, each against its own surface's format and
  // size.
  if (!r9::RectInside(from->format, s, from->width, from->height) || !r9::RectInside(to->format, d, to->width, to->height))
    return D3DERR_INVALIDCALL;
  // The source is copied out before the destination is locked, so source and destination may be
  // the same surface, even with overlapping rects.
  Picture picture = Scale(ReadSurface(from, s), static_cast<UINT>(d.right - d.left),
                          static_cast<UINT>(d.bottom - d.top), filter);
  ApplyColorKey(picture, colorKey);
  return WriteSurface(to, &d, picture);
}

HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const PALETTEENTRY*, UINT sourceLevel, DWORD) {
  r9::TextureBase* t = texture != nullptr ? r9::AsTextureBase(texture) : nullptr;
  if (t == nullptr || t->type == D3DRTYPE_VOLUMETEXTURE) return D3DERR_INVALIDCALL;
  if (sourceLevel == D3DX_DEFAULT) sourceLevel = 0;
  // Naming the last level is valid: the inner loop then has nothing to do and the call succeeds.
  if (sourceLevel >= t->levels) return D3DERR_INVALIDCALL;
  for (UINT face = 0; face < t->faces; ++face) {
    r9::Surface* top = t->SurfaceAt(face, sourceLevel);
    Picture picture = ReadSurface(top, RECT{0, 0, static_cast<LONG>(top->width), static_cast<LONG>(top->height)});
    for (UINT level = sourceLevel + 1; level < t->levels; ++level) {
      // Each level is made from the ARGB picture before it, not read back from the surface, so
      // what a low-precision or compressed format loses doesn't build up down the chain.
      picture = HalfBox(picture);
      const HRESULT hr = WriteSurface(t->SurfaceAt(face, level), nullptr, picture);
      if (FAILED(hr)) return hr;
    }
  }
  return S_OK;
}

HRESULT D3DXSaveSurfaceToFileA(LPCSTR file, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* source,
                               const PALETTEENTRY*, const RECT* sourceRect) {
  r9::Surface* surface = SurfaceOf(source);
  if (surface == nullptr || file == nullptr) return D3DERR_INVALIDCALL;
  const RECT r = sourceRect != nullptr ? *sourceRect
                                       : RECT{0, 0, static_cast<LONG>(surface->width), static_cast<LONG>(surface->height)};
  if (!r9::RectInside(surface->format, r, surface->width, surface->height)) return D3DERR_INVALIDCALL;
  const Picture picture = ReadSurface(surface, r);
  std::vector<BYTE> bytes;
  HRESULT hr;
  // DDS takes an Image, so the ARGB pixels are wrapped as a flat A8R8G8B8 image of one level,
  // whatever format the surface had. Other formats go straight from the ARGB pixels.
  if (format == D3DXIFF_DDS) {
    Image image;
    image.info = D3DXIMAGE_INFO{picture.width, picture.height, 1, 1, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_DDS};
    image.format = D3DFMT_A8R8G8B8;
    // The pair of pointers copies the pixels as bytes, 4 per pixel: a 2 x 2 picture makes a
    // 16-byte level.
    image.levels.emplace_back(reinterpret_cast<const BYTE*>(picture.argb.data()),
                              reinterpret_cast<const BYTE*>(picture.argb.data() + picture.argb.size()));
    hr = r9::img::EncodeDds(image, &bytes);
  } else {
    hr = r9::img::EncodeArgb(format, picture.argb.data(), picture.width, picture.height, &bytes);
  }
  return FAILED(hr) ? hr : r9::img::WriteFileBytes(file, bytes);
}

HRESULT D3DXSaveTextureToFileA(LPCSTR file, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture,
                               const PALETTEENTRY* palette) {
  r9::TextureBase* t = texture != nullptr ? r9::AsTextureBase(texture) : nullptr;
  if (t == nullptr || file == nullptr) return D3DERR_INVALIDCALL;
  if (format != D3DXIFF_DDS) {
    if (t->type == D3DRTYPE_VOLUMETEXTURE) return D3DERR_INVALIDCALL;
    // These formats hold one picture, so only the top level of the first face is saved.
    return D3DXSaveSurfaceToFileA(file, format, t->SurfaceAt(0, 0), palette, nullptr);
  }
  Image image;
  // The texture's own format is kept and its bytes are stored unconverted, unlike a surface saved
  // as DDS, which becomes A8R8G8B8.
  image.info = D3DXIMAGE_INFO{t->width, t->height, t->depth, t->levels, t->format, t->type, D3DXIFF_DDS};
  image.format = t->format;
  image.faces = t->faces;
  // Levels are stored face by face: a cube with 3 levels gives face 0 levels 0 to 2, then face 1
  // levels 0 to 2. A volume keeps its levels in volumes instead of surfaces, so its bytes come
  // from there.
  for (UINT face = 0; face < t->faces; ++face)
    for (UINT level = 0; level < t->levels; ++level)
      image.levels.push_back(t->type == D3DRTYPE_VOLUMETEXTURE ? t->volumes[level]->bytes
                                                               : t->SurfaceAt(face, level)->bytes);
  std::vector<BYTE> bytes;
  const HRESULT hr = r9::img::EncodeDds(image, &bytes);
  return FAILED(hr) ? hr : r9::img::WriteFileBytes(file, bytes);
}
