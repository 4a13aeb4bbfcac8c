/*
 * Plays an image strip by copying one square frame at a time into a single texture. SetFile
 * measures the image and derives frame size and count, Create loads the whole strip into a surface
 * and makes the frame-sized texture, and SetFrame copies the chosen square across. SetFile has to
 * succeed before Create can. Users hold the same texture throughout and see new frames without
 * fetching it again, until Create replaces it.
 */
#include "scene3d/bitstrip_texture.h"

#include <new>

#include "platform/files.h"
#include "render9/d3dx9.h"
#include "scene3d/resource_manager.h"

#include "platform/safeguards.h"

namespace {

template <class T>
void ReleaseAndClear(T*& p) {
  if (p != nullptr) {
    p->Release();
    p = nullptr;
  }
}

// The global manager when one exists (with a reference), else null. The
// lookup answers with the name itself only when there is no manager.
CResourceManager* ExistingManager() {
  static const char probe[] = "";
  // Compares addresses, not text, which is why one static array serves as both argument and
  // expected answer.
  if (ResourceManagerFindFile(probe) == probe) return nullptr;
  return GetGlobalResourceManager();
}

}  // namespace

CBitstripTexture::~CBitstripTexture() { InvalidateDeviceObjects(); }

// Path, image information and frame layout are kept, so RestoreDeviceObjects can rebuild without
// another SetFile.
HRESULT CBitstripTexture::InvalidateDeviceObjects() {
  ReleaseAndClear(m_strip);
  ReleaseAndClear(m_texture);
  ReleaseAndClear(m_device);
  return S_OK;
}

HRESULT CBitstripTexture::RestoreDeviceObjects(IDirect3DDevice9* device) {
  InvalidateDeviceObjects();
  // Create ends by showing frame 0, so a restore restarts the strip there.
  return Create(device);
}

HRESULT CBitstripTexture::SetFile(const char* path) {
  const char* given = path != nullptr ? path : "";
  const char* registered = ResourceManagerFindFile(given);
  m_path = registered != nullptr ? registered : given;
  D3DXIMAGE_INFO info{};
  const HRESULT hr = D3DXGetImageInfoFromFileA(m_path.c_str(), &info);
  if (FAILED(hr)) return hr;
  // An image with no pixels on a side has no frame: refused, as the count
  // would divide by that side.
  if (info.Width == 0 || info.Height == 0) return E_FAIL;
  m_info = info;
  const UINT small = info.Width < info.Height ? info.Width : info.Height;
  const UINT large = info.Width < info.Height ? info.Height : info.Width;
  m_frameSize = small;
  // The short side is the frame size: 512 by 64 gives 8 frames of 64. A remainder is left unused,
  // so 500 by 64 gives 7 frames and 52 spare pixels.
  m_frameCount = static_cast<int>(large / small);
  m_frame = 0;
  return S_OK;
}

HRESULT CBitstripTexture::Create(IDirect3DDevice9* device) {
  InvalidateDeviceObjects();
  m_device = device;
  if (m_device != nullptr) m_device->AddRef();
  // SetFile does not store a zero size, so zero here means no image has been measured.
  if (m_frameSize == 0) return E_FAIL;
  if (m_device == nullptr) return E_POINTER;

  if (CResourceManager* manager = ExistingManager()) {
    m_strip = manager->GetSurface(m_device, m_path.c_str(), m_info.Width, m_info.Height, m_info.Format, true);
    // Gives back the reference from ExistingManager; the surface is held separately through
    // m_strip.
    manager->Release();
    if (m_strip == nullptr) return E_FAIL;
  } else {
    // UpdateSurface needs a system-memory source and a default-pool target of the same format,
    // which fixes the pools and formats used in this method.
    HRESULT hr = m_device->CreateOffscreenPlainSurface(m_info.Width, m_info.Height, m_info.Format,
                                                       D3DPOOL_SYSTEMMEM, &m_strip, nullptr);
    if (FAILED(hr)) return hr;
    hr = D3DXLoadSurfaceFromFileA(m_strip, nullptr, nullptr, m_path.c_str(), nullptr, D3DX_FILTER_NONE, 0, nullptr);
    if (FAILED(hr)) {
      ReleaseAndClear(m_strip);
      return hr;
    }
  }

  const HRESULT hr = D3DXCreateTexture(m_device, m_frameSize, m_frameSize, m_info.MipLevels, D3DUSAGE_DYNAMIC,
                                       m_info.Format, D3DPOOL_DEFAULT, &m_texture);
  if (FAILED(hr)) {
    ReleaseAndClear(m_strip);
    ReleaseAndClear(m_texture);
    return hr;
  }
  return SetFrame(0);
}

HRESULT CBitstripTexture::SetFrame(int index) {
  if (index < 0 || index >= m_frameCount) return E_INVALIDARG;
  if (m_strip == nullptr) return E_FAIL;
  m_frame = index;
  if (m_texture == nullptr || m_device == nullptr) return S_OK;
  // Frame 3 of size 64 starts at 192. A tall strip then copies from (0, 192) to (64, 256), a wide
  // one from (192, 0) to (256, 64). A square image has only frame 0.
  const LONG offset = static_cast<LONG>(static_cast<UINT>(index) * m_frameSize);
  const LONG side = static_cast<LONG>(m_frameSize);
  RECT source;
  if (m_info.Height > m_info.Width) {
    source = RECT{0, offset, side, offset + side};
  } else {
    source = RECT{offset, 0, offset + side, side};
  }
  IDirect3DSurface9* level = nullptr;
  HRESULT hr = m_texture->GetSurfaceLevel(0, &level);
  if (FAILED(hr)) return hr;
  const POINT origin{0, 0};
  hr = m_device->UpdateSurface(m_strip, &source, level, &origin);
  // GetSurfaceLevel added a reference, released here whether or not the copy succeeded.
  level->Release();
  return hr;
}

IDirect3DTexture9* CBitstripTexture::GetTexture() {
  if (m_texture != nullptr) m_texture->AddRef();
  return m_texture;
}

// The held pointer must be null or own a reference. Call this after each Create; SetFrame needs no
// new call, as it writes into the same texture.
void HoldFrameTexture(IDirect3DTexture9*& held, IBitstripTexture& strip) {
  if (held != nullptr) held->Release();
  held = strip.GetTexture();
}

std::string BitstripPath(const char* folder, const char* file) {
  char drive[plat::MAX_DRIVE];
  char dir[plat::MAX_DIR];
  char name[plat::MAX_FNAME];
  char ext[plat::MAX_EXT];
  // Any file name in the folder text and any directory in the file text are dropped: "C:\art\"
  // with "old\fire.bmp" gives "C:\art\fire.bmp".
  plat::SplitPath(folder != nullptr ? folder : "", drive, dir, nullptr, nullptr);
  plat::SplitPath(file != nullptr ? file : "", nullptr, nullptr, name, ext);
  char path[MAX_PATH];
  plat::MakePath(path, sizeof path, drive, dir, name, ext);
  return path;
}

IBitstripTexture* CreateBitstripTexture(IDirect3DDevice9* device, const char* path) {
  auto* strip = new (std::nothrow) CBitstripTexture();
  if (strip == nullptr) return nullptr;
  // Both results are dropped, so a strip whose image could not be read is still returned; its
  // GetTexture then answers null.
  strip->SetFile(path);
  strip->Create(device);
  return strip;
}
