/*
 * Clears, fills and samples level 0 of a texture through the CPU. Each helper tests for null, then
 * builds a LockedLevel, whose destructor undoes the lock and the reference on every return path.
 * Sizes and points are checked against the level's description before a row is touched.
 */
#include "render9/texture_helpers.h"

#include <algorithm>
#include <cstring>

#include "platform/safeguards.h"

namespace {

bool ThirtyTwoBit(D3DFORMAT format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == static_cast<D3DFORMAT>(35);
}

// Holds a reference and the lock of level 0 for a helper's work.
class LockedLevel {
 public:
  // The texture must not be null. The lock is tried only once the description is known, so ok()
  // promises both.
  LockedLevel(IDirect3DTexture9* texture, DWORD flags) : texture_(texture) {
    texture_->AddRef();
    if (SUCCEEDED(texture_->GetLevelDesc(0, &desc_)) && SUCCEEDED(texture_->LockRect(0, &locked_, nullptr, flags)))
      ok_ = true;
  }
  ~LockedLevel() {
    // Unlocking comes first, because the Release below may drop the last reference. A lock that
    // failed is not undone.
    if (ok_) texture_->UnlockRect(0);
    texture_->Release();
  }
  LockedLevel(const LockedLevel&) = delete;
  LockedLevel& operator=(const LockedLevel&) = delete;

  bool ok() const { return ok_; }
  const D3DSURFACE_DESC& desc() const { return desc_; }
  BYTE* Row(UINT y) const { return static_cast<BYTE*>(locked_.pBits) + static_cast<std::size_t>(y) * locked_.Pitch; }
  UINT Pitch() const { return static_cast<UINT>(locked_.Pitch); }

 private:
  IDirect3DTexture9* texture_;
  D3DSURFACE_DESC desc_{};
  D3DLOCKED_RECT locked_{};
  bool ok_ = false;
};

}  // namespace

HRESULT ClearTextureRows(IDirect3DTexture9* texture, UINT rows) {
  if (texture == nullptr) return E_FAIL;
  LockedLevel level(texture, 0);
  if (!level.ok()) return E_FAIL;
  // Asking for 100 rows of a level 64 high clears 64.
  rows = std::min(rows, level.desc().Height);
  for (UINT y = 0; y < rows; ++y) std::memset(level.Row(y), 0, level.Pitch());
  return S_OK;
}

HRESULT FillTexture(IDirect3DTexture9* texture, UINT width, UINT rows, DWORD value) {
  if (texture == nullptr) return E_FAIL;
  LockedLevel level(texture, 0);
  if (!level.ok() || !ThirtyTwoBit(level.desc().Format)) return E_FAIL;
  width = std::min(width, level.desc().Width);
  rows = std::min(rows, level.desc().Height);
  for (UINT y = 0; y < rows; ++y) {
    DWORD* row = reinterpret_cast<DWORD*>(level.Row(y));
    // Fills texels, not pitch bytes, so padding at the end of a row keeps its content.
    std::fill(row, row + width, value);
  }
  return S_OK;
}

DWORD GetTexturePixel(IDirect3DTexture9* texture, POINT point) {
  if (texture == nullptr) return 0;
  LockedLevel level(texture, D3DLOCK_READONLY);
  if (!level.ok() || !ThirtyTwoBit(level.desc().Format)) return 0;
  // Width and Height are one past the last texel: in a level 256 wide, x of 255 is read and 256
  // gives 0.
  if (point.x < 0 || point.y < 0 || static_cast<UINT>(point.x) >= level.desc().Width ||
      static_cast<UINT>(point.y) >= level.desc().Height)
    return 0;
  return reinterpret_cast<const DWORD*>(level.Row(static_cast<UINT>(point.y)))[point.x];
}
