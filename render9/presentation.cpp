// The device's presentation half: back buffer, targets, copies between
// surfaces, device loss and Reset, gamma and cursor. Surfaces a backend keeps
// on the GPU are read and written through it; every other surface through its
// bytes, so the recording device gives the same results on the CPU.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "render9/resources.h"
#include "render9/test_hooks.h"
#include "render9/window.h"
#include "platform/safeguards.h"

namespace r9 {

namespace {

// Names data in a recorded line: "#" and 8 hex digits, 9 characters and the terminator in the 16.
std::string Hash(const void* data, std::size_t size) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%08" PRIx32, Fnv1a(data, size));
  return buffer;
}

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom);
}

// Right and bottom are exclusive, so a 64 x 32 surface gives 0, 0, 64, 32.
RECT Whole(const Surface* s) { return RECT{0, 0, static_cast<LONG>(s->width), static_cast<LONG>(s->height)}; }

// A rectangle that lies inside the surface and covers at least one pixel.
bool Inside(const Surface* s, const RECT& r) {
  // The strict comparisons turn away empty and inverted rectangles. ScalePixels relies on this:
  // its sw - 1 and sh - 1 would wrap round at zero.
  return r.left < r.right && r.top < r.bottom && RectInside(s->format, r, s->width, s->height);
}

// A surface inside a container shares the container's resource core, so locks and changes are
// reported there; a surface on its own is its own owner.
ResourceCore* Owner(Surface* s) { return s->container != nullptr ? s->container->Core() : s; }

bool BackBufferFormat(D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8; }
bool DepthFormat(D3DFORMAT f) { return f == D3DFMT_D16 || f == D3DFMT_D24S8; }

// A surface StretchRect and ColorFill may write: a target, or a plain
// off-screen surface of the DEFAULT pool.
bool Writable(Surface* s) {
  // A render-target surface in a container, other than the one at (0, 0), fails both alternatives:
  // TargetSurface refuses it, and the second takes only surfaces without a container.
  return s->pool == D3DPOOL_DEFAULT && (s->usage & D3DUSAGE_DEPTHSTENCIL) == 0 &&
         (DeviceBase::TargetSurface(s) ||
          (s->container == nullptr && (s->usage & D3DUSAGE_RENDERTARGET) == 0));
}

D3DGAMMARAMP IdentityRamp() {
  D3DGAMMARAMP ramp{};
  // The factor 257 spreads 0..255 over the whole WORD range: 0 stays 0, 128 gives 32896 and 255
  // gives 65535.
  for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(i * 257);
  return ramp;
}

// Blends the four 8-bit channels one by one. t must lie in 0..1, or a channel could leave its byte
// and spill into the next. Results round to nearest: 0 and 255 at t = 0.5 give 128.
DWORD Lerp(DWORD a, DWORD b, float t) {
  DWORD out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
    out |= static_cast<DWORD>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

// The source rect of `source` (full surface pixels, `stride` wide) scaled to
// width x height, point or bilinear with pixel centres mapped to centres.
std::vector<DWORD> ScalePixels(const std::vector<DWORD>& source, UINT stride, const RECT& from, UINT width,
                               UINT height, bool linear) {
  const UINT sw = static_cast<UINT>(from.right - from.left), sh = static_cast<UINT>(from.bottom - from.top);
  std::vector<DWORD> out(static_cast<std::size_t>(width) * height);
  // x and y count from the corner of the source rectangle, while the stride is that of the full
  // surface.
  auto at = [&](UINT x, UINT y) {
    return source[(static_cast<std::size_t>(from.top) + y) * stride + static_cast<std::size_t>(from.left) +
                  x];
  };
  for (UINT y = 0; y < height; ++y)
    for (UINT x = 0; x < width; ++x) {
      DWORD& pixel = out[static_cast<std::size_t>(y) * width + x];
      // Halving 4 pixels to 2 gives fx = 1.0 and 3.0. Point sampling then takes pixels 1 and 3;
      // bilinear, half a pixel lower at 0.5 and 2.5, averages 0 with 1 and 2 with 3.
      const float fx = (static_cast<float>(x) + 0.5f) * static_cast<float>(sw) / static_cast<float>(width);
      const float fy = (static_cast<float>(y) + 0.5f) * static_cast<float>(sh) / static_cast<float>(height);
      if (!linear) {
        // The minimum guards the last pixel should the float arithmetic round up to sw or sh.
        pixel = at(std::min(static_cast<UINT>(fx), sw - 1), std::min(static_cast<UINT>(fy), sh - 1));
        continue;
      }
      // Enlarging 2 pixels to 4 puts the first sample at 0.25 - 0.5 = -0.25, which is clamped to
      // 0: the edge pixel repeats and nothing outside the rectangle is read.
      const float cx = std::clamp(fx - 0.5f, 0.0f, static_cast<float>(sw - 1));
      const float cy = std::clamp(fy - 0.5f, 0.0f, static_cast<float>(sh - 1));
      const UINT x0 = static_cast<UINT>(cx), y0 = static_cast<UINT>(cy);
      // On the last column or row the second neighbour is the pixel itself, and its weight is 0
      // there.
      const UINT x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
      const float tx = cx - static_cast<float>(x0), ty = cy - static_cast<float>(y0);
      pixel = Lerp(Lerp(at(x0, y0), at(x1, y0), tx), Lerp(at(x0, y1), at(x1, y1), tx), ty);
    }
  return out;
}

}  // namespace

// A windowed setup with a depth buffer. Fields not set here stay zero, so there is no
// multisampling and no window; with both sizes given, SetUpPresentation never has to measure one.
D3DPRESENT_PARAMETERS DefaultPresentation(UINT width, UINT height) {
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = width;
  params.BackBufferHeight = height;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.BackBufferCount = 1;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.Windowed = TRUE;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D24S8;
  return params;
}

// Whether the surface may be bound or read as a target: the device's own surfaces, separate target
// or depth surfaces, and of a container only the surface at (0, 0).
bool DeviceBase::TargetSurface(const Surface* s) {
  if (s->implicit) return true;
  if ((s->usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) == 0) return false;
  return s->container == nullptr || s->container->SurfaceAt(0, 0) == s;
}

// Makes a surface that belongs to no container. Arguments must have been checked by the caller;
// the result is S_OK on every path, so the create calls below don't test it.
HRESULT DeviceBase::NewSurface(const char* kind, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                               DWORD usage, Surface** out) {
  auto* s = new Surface(this, NextLabel(kind), width, height, format, pool, usage, nullptr);
  // Resident needs the finished surface, so the bytes are allocated first and given up afterwards.
  // clear alone would keep the capacity.
  if (Resident(s)) {
    s->bytes.clear();
    s->bytes.shrink_to_fit();
  }
  OnResourceCreated(s);
  *out = s;
  return S_OK;
}

// Gives the whole surface as width x height ARGB pixels without row padding, whatever its pitch or
// format. Draws still waiting in a batch are not flushed here.
HRESULT DeviceBase::ReadArgb(Surface* s, std::vector<DWORD>* argb) {
  if (Resident(s)) return DoReadSurface(s, argb);
  argb->resize(static_cast<std::size_t>(s->width) * s->height);
  return ToArgb(s->format, s->bytes.data(), s->pitch, s->width, s->height, argb->data()) ? S_OK
                                                                                         : D3DERR_INVALIDCALL;
}

HRESULT DeviceBase::ReadTarget(Surface* s, std::vector<DWORD>* argb) {
  if (!OnOwnerThread()) return D3DERR_INVALIDCALL;
  // Without the flush, draws still waiting in the batch would be missing from the pixels.
  FlushBatch();
  return ReadArgb(s, argb);
}

// argb holds just the pixels of r, row after row, not a whole surface. r is not checked here:
// callers pass Whole or a rectangle that Inside has accepted.
HRESULT DeviceBase::WriteArgb(Surface* s, const RECT& r, const std::vector<DWORD>& argb) {
  if (Resident(s)) return DoWriteSurface(s, r, argb);
  const FormatInfo info = GetFormatInfo(s->format);
  // Compressed formats have no address for a single pixel, and a locked surface is in its caller's
  // hands until it is unlocked.
  if (info.compressed || s->locked || s->bytes.empty()) return D3DERR_INVALIDCALL;
  ResourceCore* owner = Owner(s);
  OnResourceLock(owner);
  // The first byte of the rectangle: left 2 and top 1 with a pitch of 256 and 4 bytes a pixel
  // start at 256 + 8 = 264.
  BYTE* at = s->bytes.data() + static_cast<std::size_t>(r.top) * s->pitch +
             static_cast<std::size_t>(r.left) * info.bytes;
  if (!FromArgb(s->format, argb.data(), static_cast<UINT>(r.right - r.left),
                static_cast<UINT>(r.bottom - r.top), at, s->pitch))
    return D3DERR_INVALIDCALL;
  // Marks the change once the bytes are written. Present compares versions to decide whether its
  // front copy is still good, so a write without this could leave an old picture there.
  owner->Touch();
  return S_OK;
}

// Builds a block of one colour the size of r and hands it to WriteArgb, which sorts out where the
// surface's pixels live and which format they need.
HRESULT DeviceBase::DoFillSurface(Surface* s, const RECT& r, D3DCOLOR color) {
  const std::vector<DWORD> pixels(
      static_cast<std::size_t>(r.right - r.left) * static_cast<std::size_t>(r.bottom - r.top), color);
  return WriteArgb(s, r, pixels);
}

// Tells Reset whether something still stands in its way, as Direct3D 9 refuses a reset while
// DEFAULT pool resources exist.
bool DeviceBase::DefaultPoolAlive() const {
  for (ResourceCore* r : live_) {
    // Resources of a kind not tested below keep this value and so never block a reset.
    D3DPOOL pool = D3DPOOL_MANAGED;
    if (auto* t = dynamic_cast<TextureBase*>(r))
      pool = t->pool;
    else if (auto* s = dynamic_cast<Surface*>(r))
      pool = s->pool;
    else if (auto* v = dynamic_cast<VertexBuffer*>(r))
      pool = v->pool;
    else if (auto* i = dynamic_cast<IndexBuffer*>(r))
      pool = i->pool;
    if (pool == D3DPOOL_DEFAULT) return true;
  }
  // A reference the caller still holds to an implicit surface counts too.
  auto held = [&](Surface* s) {
    // The device holds one reference as owner and one more for each binding. A back buffer that is
    // also the target stands at 2, so a count of 3 means that a caller has one.
    return s != nullptr && s->References() > 1u + (target_ == s ? 1u : 0u) + (depth_ == s ? 1u : 0u);
  };
  return held(backBuffer_) || held(autoDepth_);
}

void DeviceBase::DropPresentation() {
  // The bindings are released before the owning pointers. A back buffer bound as target comes up
  // twice and loses one reference each time; the owner's reference keeps it alive until its second
  // turn.
  for (Surface** s : {&target_, &depth_, &backBuffer_, &autoDepth_}) {
    if (*s == nullptr) continue;
    // Implicit surfaces leave quietly; a caller's target keeps its device.
    if ((*s)->implicit) (*s)->DetachDevice();
    (*s)->Release();
    *s = nullptr;
  }
}

// Serves both creation and Reset. Everything that can be refused comes before DropPresentation, so
// a failure leaves the old surfaces, sizes and parameters in place.
HRESULT DeviceBase::SetUpPresentation(IDirect3D9* direct3d, HWND focus, DWORD behaviour,
                                      const D3DPRESENT_PARAMETERS& given) {
  // Works on a copy in which missing values are filled in. It ends up in params_, from which Reset
  // hands the final values back to the program.
  D3DPRESENT_PARAMETERS params = given;
  if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0) {
    WindowInfo window;
    const HWND handle = params.hDeviceWindow != nullptr ? params.hDeviceWindow : focus;
    // A window can also resolve with an empty client area, which is no use as a size and falls
    // back in the same way.
    if (!ResolveWindow(handle, &window) || window.clientWidth == 0 || window.clientHeight == 0) {
      // No window to measure: the smallest display mode.
      window.clientWidth = 800;
      window.clientHeight = 600;
    }
    // Each side is filled in on its own: 1024 x 0 in a window of 800 x 600 becomes 1024 x 600.
    if (params.BackBufferWidth == 0) params.BackBufferWidth = window.clientWidth;
    if (params.BackBufferHeight == 0) params.BackBufferHeight = window.clientHeight;
  }
  if (params.BackBufferFormat == D3DFMT_UNKNOWN) params.BackBufferFormat = D3DFMT_X8R8G8B8;
  // Multisample type 1 is Direct3D's NONMASKABLE, not a count of samples, so it is refused
  // although it lies below the maximum. The depth format matters only when a depth buffer is asked
  // for.
  if (!BackBufferFormat(params.BackBufferFormat) || params.BackBufferWidth > maxTargetExtent_ ||
      params.BackBufferHeight > maxTargetExtent_ || params.MultiSampleType > maxSamples_ ||
      params.MultiSampleType == 1 ||
      (params.EnableAutoDepthStencil != FALSE && !DepthFormat(params.AutoDepthStencilFormat)))
    return D3DERR_INVALIDCALL;
  // Waiting draws were meant for the old targets and must go out before those change.
  FlushBatch();
  if (HRESULT hr = DoResize(params.BackBufferWidth, params.BackBufferHeight, params.MultiSampleType);
      FAILED(hr))
    return hr;
  DropPresentation();
  width_ = params.BackBufferWidth;
  height_ = params.BackBufferHeight;
  auto implicit = [&](const char* label, D3DFORMAT format, DWORD usage) {
    // OnResourceCreated is not called for these, unlike in NewSurface: they are the device's own,
    // and DefaultPoolAlive judges them by their reference counts instead.
    auto* s = new Surface(this, label, width_, height_, format, D3DPOOL_DEFAULT, usage, nullptr);
    s->implicit = true;
    if (Resident(s)) {
      s->bytes.clear();
      s->bytes.shrink_to_fit();
    }
    return s;
  };
  backBuffer_ = implicit("backbuffer", params.BackBufferFormat, D3DUSAGE_RENDERTARGET);
  // target_ takes a reference of its own beside the owner's, so SetRenderTarget can release it
  // without ending the back buffer. depth_ and autoDepth_ share a surface in the same way.
  target_ = backBuffer_;
  target_->AddRef();
  if (params.EnableAutoDepthStencil != FALSE) {
    autoDepth_ = implicit("depthbuffer", params.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL);
    depth_ = autoDepth_;
    depth_->AddRef();
  }
  targetWidth_ = width_;
  targetHeight_ = height_;
  // Device state starts afresh, as after any Direct3D 9 reset, sized to the new back buffer. This
  // has to wait until width_ and height_ hold the new values.
  state_.Reset(width_, height_);
  worldPending_ = false;
  RefreshLayout();
  DoTargetsChanged();
  // Opaque black, one pixel for each of the back buffer's, until something is presented.
  front_.assign(static_cast<std::size_t>(width_) * height_, 0xFF000000u);
  // The new back buffer may land at the old one's address with an equal version; without this
  // Present could take it for the surface already copied.
  frontFrom_ = nullptr;
  params_ = params;
  if (direct3d != nullptr) {
    // One reference is taken, the first time an adapter is given. Reset passes none and so keeps
    // the adapter and the creation parameters.
    if (direct3d_ == nullptr) direct3d->AddRef();
    direct3d_ = direct3d;
    creation_ = D3DDEVICE_CREATION_PARAMETERS{D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, focus, behaviour};
  }
  // A zero last entry means that no ramp has been set yet; the identity ramp has 65535 there. A
  // ramp set earlier therefore survives a reset.
  if (gamma_.red[255] == 0) gamma_ = IdentityRamp();
  return S_OK;
}

HRESULT DeviceBase::GetDirect3D(IDirect3D9** direct3d) {
  if (HRESULT hr = Enter("GetDirect3D"); FAILED(hr)) return hr;
  // A device set up without an adapter, as CreateNullDevice does, has none to give.
  if (direct3d == nullptr || direct3d_ == nullptr) return D3DERR_INVALIDCALL;
  direct3d_->AddRef();
  *direct3d = direct3d_;
  return S_OK;
}

HRESULT DeviceBase::TestCooperativeLevel() {
  if (HRESULT hr = Enter("TestCooperativeLevel"); FAILED(hr)) return hr;
  // A lost device reports at once that it can be reset; there is no stage in which the program
  // must wait.
  return lost_ ? D3DERR_DEVICENOTRESET : S_OK;
}

HRESULT DeviceBase::Reset(D3DPRESENT_PARAMETERS* params) {
  if (HRESULT hr = Enter("Reset"); FAILED(hr)) return hr;
  if (recording_) Record("Reset()");
  // The caller must end its scene and release its DEFAULT pool resources first, including any
  // reference to the back buffer or the automatic depth buffer.
  if (params == nullptr || inScene_ || DefaultPoolAlive()) return D3DERR_INVALIDCALL;
  // The focus window from creation is passed on so that a size of 0 can be measured again.
  if (HRESULT hr = SetUpPresentation(nullptr, creation_.hFocusWindow, creation_.BehaviorFlags, *params);
      FAILED(hr))
    return hr;
  *params = params_;
  // Reached only after a successful setup: a failed Reset leaves a lost device lost.
  lost_ = false;
  return S_OK;
}

HRESULT DeviceBase::Present(const RECT*, const RECT*, HWND, const RGNDATA*) {
  if (HRESULT hr = Enter("Present"); FAILED(hr)) return hr;
  if (recording_) Record("Present()");
  // Once lost, each Present fails like this until a Reset succeeds.
  if (lost_) return D3DERR_DEVICELOST;
  if (test::TakeForcedDeviceLoss()) {
    lost_ = true;
    return D3DERR_DEVICELOST;
  }
  if (backBuffer_ == nullptr) return D3DERR_INVALIDCALL;
  FlushBatch();
  // S_FALSE means the backend has no window to show the picture in. Any other result, a failure
  // included, is final.
  if (HRESULT hr = DoPresent(); hr != S_FALSE) return hr;
  // Without a window the front buffer is a copy of the back buffer. A back
  // buffer kept in its bytes (the recording device's, which draws nothing)
  // changes only by a fill, a copy or a lock, each of which moves the
  // surface's version: an unchanged one keeps the copy it gave last time
  // instead of being converted whole at every present (on a headless run
  // that was a quarter of the frame). A backend's back buffer changes with
  // every draw and is read each time.
  if (!Resident(backBuffer_) && frontFrom_ == backBuffer_ && frontVersion_ == backBuffer_->Version() &&
      !backBuffer_->locked)
    return S_OK;
  if (HRESULT hr = ReadArgb(backBuffer_, &front_); FAILED(hr)) return hr;
  // Noted only after a good read, so a failed one is not taken for a finished copy. A locked back
  // buffer never takes the shortcut above, since its bytes may change while the lock is held.
  frontFrom_ = backBuffer_;
  frontVersion_ = backBuffer_->Version();
  return S_OK;
}

HRESULT DeviceBase::EvictManagedResources() {
  if (HRESULT hr = Enter("EvictManagedResources"); FAILED(hr)) return hr;
  if (recording_) Record("EvictManagedResources()");
  // Waiting draws may still need the copies about to be dropped.
  FlushBatch();
  // The backend's copies go; the bytes stay and are uploaded at next use.
  for (ResourceCore* r : live_)
    if (auto* t = dynamic_cast<TextureBase*>(r); t != nullptr && t->pool == D3DPOOL_MANAGED)
      r->backend.reset();
  return S_OK;
}

HRESULT DeviceBase::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE,
                                  IDirect3DSurface9** surface) {
  if (HRESULT hr = Enter("GetBackBuffer"); FAILED(hr)) return hr;
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  // There is one swap chain with one back buffer, so only index 0 is valid for either.
  if (swapChain != 0 || backBuffer != 0 || backBuffer_ == nullptr) return D3DERR_INVALIDCALL;
  // The reference belongs to the caller, and until it is released DefaultPoolAlive makes Reset
  // fail.
  backBuffer_->AddRef();
  *surface = backBuffer_;
  return S_OK;
}

HRESULT DeviceBase::GetFrontBufferData(UINT swapChain, IDirect3DSurface9* dest) {
  if (HRESULT hr = Enter("GetFrontBufferData"); FAILED(hr)) return hr;
  auto* d = static_cast<Surface*>(dest);
  // The destination must match the back buffer's size exactly, as nothing is scaled or clipped
  // here.
  if (swapChain != 0 || d == nullptr || d->pool != D3DPOOL_SYSTEMMEM || d->format != D3DFMT_A8R8G8B8 ||
      d->width != width_ || d->height != height_)
    return D3DERR_INVALIDCALL;
  if (recording_) Record("GetFrontBufferData(" + NameOf(dest) + ")");
  // No flush is needed: the front buffer shows what was last presented, and waiting draws are not
  // part of that.
  if (HRESULT hr = DoReadFront(&front_); FAILED(hr)) return hr;
  return WriteArgb(d, Whole(d), front_);
}

HRESULT DeviceBase::SetRenderTarget(DWORD index, IDirect3DSurface9* target) {
  if (HRESULT hr = Enter("SetRenderTarget"); FAILED(hr)) return hr;
  auto* s = static_cast<Surface*>(target);
  // Recorded ahead of the checks, so a refused call leaves a line too.
  if (recording_)
    Record("SetRenderTarget(" + std::to_string(index) + ", " +
           (s == backBuffer_ ? std::string("backbuffer") : NameOf(target)) + ")");
  // Only target 0 exists, and it can't be unbound: a null surface is refused.
  if (index != 0 || s == nullptr || (s->usage & D3DUSAGE_RENDERTARGET) == 0 || !TargetSurface(s))
    return D3DERR_INVALIDCALL;
  FlushBatch();
  // The new surface gains its reference before the old one loses its own. If both are the same
  // surface, the other order could destroy it in between.
  s->AddRef();
  if (target_ != nullptr) target_->Release();
  target_ = s;
  targetWidth_ = s->width;
  targetHeight_ = s->height;
  // As Direct3D 9 has it, a new target sets the viewport to its full size, so a program must set
  // its own viewport after this call.
  state_.viewport = D3DVIEWPORT9{0, 0, s->width, s->height, 0.0f, 1.0f};
  DoTargetsChanged();
  return S_OK;
}

HRESULT DeviceBase::GetRenderTarget(DWORD index, IDirect3DSurface9** target) {
  if (HRESULT hr = Enter("GetRenderTarget"); FAILED(hr)) return hr;
  if (target == nullptr) return D3DERR_INVALIDCALL;
  *target = nullptr;
  if (index != 0 || target_ == nullptr) return D3DERR_NOTFOUND;
  target_->AddRef();
  *target = target_;
  return S_OK;
}

HRESULT DeviceBase::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  if (HRESULT hr = Enter("SetDepthStencilSurface"); FAILED(hr)) return hr;
  auto* s = static_cast<Surface*>(surface);
  if (recording_)
    Record("SetDepthStencilSurface(" +
           (s != nullptr && s == autoDepth_ ? std::string("depthbuffer") : NameOf(surface)) + ")");
  // Null is allowed and leaves the device without a depth buffer.
  if (s != nullptr && (s->usage & D3DUSAGE_DEPTHSTENCIL) == 0) return D3DERR_INVALIDCALL;
  FlushBatch();
  // Reference first, release second, for the same reason as in SetRenderTarget.
  if (s != nullptr) s->AddRef();
  if (depth_ != nullptr) depth_->Release();
  depth_ = s;
  DoTargetsChanged();
  return S_OK;
}

HRESULT DeviceBase::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  if (HRESULT hr = Enter("GetDepthStencilSurface"); FAILED(hr)) return hr;
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  *surface = depth_;
  // With nothing bound the caller's pointer has already been set to null.
  if (depth_ == nullptr) return D3DERR_NOTFOUND;
  depth_->AddRef();
  return S_OK;
}

HRESULT DeviceBase::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                       D3DMULTISAMPLE_TYPE multiSample, DWORD, BOOL,
                                       IDirect3DSurface9** surface, HANDLE* shared) {
  if (HRESULT hr = Enter("CreateRenderTarget"); FAILED(hr)) return hr;
  // Shared handles and multisampled targets are refused; the quality and lockable arguments are
  // ignored.
  if (surface == nullptr || shared != nullptr || width == 0 || height == 0 || width > maxTargetExtent_ ||
      height > maxTargetExtent_ || !BackBufferFormat(format) || multiSample != D3DMULTISAMPLE_NONE)
    return D3DERR_INVALIDCALL;
  Surface* s = nullptr;
  NewSurface("rt", width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, &s);
  // Counts surfaces that a call asked for; the implicit ones made by SetUpPresentation are not
  // added.
  ++createdByCalls_;
  if (recording_)
    Record("CreateRenderTarget(" + std::to_string(width) + ", " + std::to_string(height) + ") -> " +
           s->Label());
  *surface = s;
  return S_OK;
}

HRESULT DeviceBase::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, DWORD, BOOL,
                                              IDirect3DSurface9** surface, HANDLE* shared) {
  if (HRESULT hr = Enter("CreateDepthStencilSurface"); FAILED(hr)) return hr;
  // The same limits as for a render target, except that the format must be a depth format.
  if (surface == nullptr || shared != nullptr || width == 0 || height == 0 || width > maxTargetExtent_ ||
      height > maxTargetExtent_ || !DepthFormat(format) || multiSample != D3DMULTISAMPLE_NONE)
    return D3DERR_INVALIDCALL;
  Surface* s = nullptr;
  NewSurface("ds", width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL, &s);
  ++createdByCalls_;
  if (recording_)
    Record("CreateDepthStencilSurface(" + std::to_string(width) + ", " + std::to_string(height) + ") -> " +
           s->Label());
  *surface = s;
  return S_OK;
}

HRESULT DeviceBase::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) {
  if (HRESULT hr = Enter("GetRenderTargetData"); FAILED(hr)) return hr;
  auto* s = static_cast<Surface*>(renderTarget);
  auto* d = static_cast<Surface*>(dest);
  if (recording_) Record("GetRenderTargetData(" + NameOf(renderTarget) + ", " + NameOf(dest) + ")");
  // Sizes must agree, but formats may differ, since the pixels travel as ARGB and are converted on
  // writing.
  if (s == nullptr || d == nullptr || (s->usage & D3DUSAGE_RENDERTARGET) == 0 || !TargetSurface(s) ||
      d->pool != D3DPOOL_SYSTEMMEM || d->width != s->width || d->height != s->height)
    return D3DERR_INVALIDCALL;
  FlushBatch();
  std::vector<DWORD> pixels;
  if (HRESULT hr = ReadArgb(s, &pixels); FAILED(hr)) return hr;
  return WriteArgb(d, Whole(d), pixels);
}

HRESULT DeviceBase::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                                const RECT* destRect, D3DTEXTUREFILTERTYPE filter) {
  if (HRESULT hr = Enter("StretchRect"); FAILED(hr)) return hr;
  auto* s = static_cast<Surface*>(source);
  auto* d = static_cast<Surface*>(dest);
  // Has to come before Whole, which reads the surface's size.
  if (s == nullptr || d == nullptr) return D3DERR_INVALIDCALL;
  const RECT from = sourceRect != nullptr ? *sourceRect : Whole(s);
  const RECT to = destRect != nullptr ? *destRect : Whole(d);
  if (recording_)
    Record("StretchRect(" + NameOf(source) + ", " + RectText(from) + ", " + NameOf(dest) + ", " +
           RectText(to) + ", " + std::to_string(filter) + ")");
  // Rectangles that leave a surface are refused, never clipped.
  if (s->pool != D3DPOOL_DEFAULT || !Writable(d) || !Inside(s, from) || !Inside(d, to) ||
      GetFormatInfo(s->format).compressed || filter > D3DTEXF_LINEAR || (s == d))
    return D3DERR_INVALIDCALL;
  // Waiting draws may target the source, and must reach it before it is read.
  FlushBatch();
  std::vector<DWORD> pixels;
  if (HRESULT hr = ReadArgb(s, &pixels); FAILED(hr)) return hr;
  // The whole source was read, so ScalePixels gets its full width as the stride and picks out the
  // rectangle itself. Its result has the size of the destination rectangle, as WriteArgb expects.
  return WriteArgb(d, to,
                   ScalePixels(pixels, s->width, from, static_cast<UINT>(to.right - to.left),
                               static_cast<UINT>(to.bottom - to.top), filter == D3DTEXF_LINEAR));
}

HRESULT DeviceBase::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) {
  if (HRESULT hr = Enter("ColorFill"); FAILED(hr)) return hr;
  auto* s = static_cast<Surface*>(surface);
  if (s == nullptr) return D3DERR_INVALIDCALL;
  const RECT r = rect != nullptr ? *rect : Whole(s);
  if (recording_)
    Record("ColorFill(" + NameOf(surface) + ", " + RectText(r) + ", " + std::to_string(color) + ")");
  if (!Writable(s) || !Inside(s, r)) return D3DERR_INVALIDCALL;
  // Draws made before the fill must land before it, or they would appear on top of the new colour.
  FlushBatch();
  return DoFillSurface(s, r, color);
}

void DeviceBase::SetGammaRamp(UINT, DWORD, const D3DGAMMARAMP* ramp) {
  if (FAILED(Enter("SetGammaRamp")) || ramp == nullptr) return;
  // Kept even when the window takes it: a window that refuses it (some
  // drivers do) still answers GetGammaRamp with what was set.
  gamma_ = *ramp;
  // Remembers whether the window took the ramp, which decides where GetGammaRamp looks first.
  windowGamma_ = DoSetGamma(*ramp);
  if (recording_) Record("SetGammaRamp(" + Hash(ramp, sizeof *ramp) + ")");
}

void DeviceBase::GetGammaRamp(UINT, D3DGAMMARAMP* ramp) {
  if (FAILED(Enter("GetGammaRamp")) || ramp == nullptr) return;
  // The window is asked only if it accepted the last ramp; if it can't answer, the stored copy
  // does.
  if (!windowGamma_ || !DoGetGamma(ramp)) *ramp = gamma_;
}

HRESULT DeviceBase::SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* bitmap) {
  if (HRESULT hr = Enter("SetCursorProperties"); FAILED(hr)) return hr;
  auto* s = static_cast<Surface*>(bitmap);
  // The bitmap may be at most 64 x 64, and the hot spot must lie on it: for a width of 32 the last
  // valid column is 31.
  if (s == nullptr || s->format != D3DFMT_A8R8G8B8 || s->width > 64 || s->height > 64 ||
      hotSpotX >= s->width || hotSpotY >= s->height)
    return D3DERR_INVALIDCALL;
  std::vector<DWORD> pixels;
  if (HRESULT hr = ReadArgb(s, &pixels); FAILED(hr)) return hr;
  // pixels is empty of use after the move, so the recorded hash below reads cursor_.argb.
  cursor_.argb = std::move(pixels);
  cursor_.hotSpotX = hotSpotX;
  cursor_.hotSpotY = hotSpotY;
  cursor_.width = s->width;
  cursor_.height = s->height;
  // Called once the image, hot spot and size are all stored, because the backend gets the complete
  // cursor.
  DoSetCursor(cursor_);
  if (recording_)
    Record("SetCursorProperties(" + std::to_string(hotSpotX) + ", " + std::to_string(hotSpotY) + ", " +
           Hash(cursor_.argb.data(), cursor_.argb.size() * 4) + ")");
  return S_OK;
}

void DeviceBase::SetCursorPosition(int x, int y, DWORD) {
  if (FAILED(Enter("SetCursorPosition"))) return;
  // The position is stored apart from the image, so changing the bitmap keeps it.
  cursor_.x = x;
  cursor_.y = y;
  DoMoveCursor(x, y);
  if (recording_) Record("SetCursorPosition(" + std::to_string(x) + ", " + std::to_string(y) + ")");
}

BOOL DeviceBase::ShowCursor(BOOL show) {
  if (FAILED(Enter("ShowCursor"))) return FALSE;
  // The previous state is read before it is overwritten, as it is the return value: the first of
  // two calls with TRUE on a hidden cursor returns FALSE, the second TRUE.
  const bool was = cursor_.shown;
  cursor_.shown = show != FALSE;
  DoShowCursor(cursor_.shown);
  if (recording_) Record(std::string("ShowCursor(") + (show != FALSE ? "TRUE" : "FALSE") + ")");
  return was ? TRUE : FALSE;
}

}  // namespace r9
