// The adapter object: one adapter, the GL renderer, HAL devices only. The
// display modes are those a window-less machine offers; the window layer
// does not report modes of its own yet.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "render9/d3dx9.h"
#include "render9/device_internal.h"
#include "render9/formats.h"
#include "render9/null_device.h"
#include "render9/unknown_impl.h"
#include "render9/window.h"
#include "platform/safeguards.h"

const GUID IID_IDirect3D9 = {0x7A3B0020u, 0x5E9A, 0x4C11, {0x90, 0x1A, 0x52, 0x39, 0, 0, 0, 0x20}};

namespace r9 {

namespace {

// Holds a plain function pointer that SetWindowResolver replaces and ResolveWindow reads, atomic
// so that the two may run on different threads. It starts null, and until a resolver is set
// ResolveWindow returns false.
std::atomic<WindowResolver> g_resolver{nullptr};

// The order matters at the end of the list: GetAdapterDisplayMode reports the last entry, 1920 by
// 1080, as the current mode. Every entry is X8R8G8B8, which is why GetAdapterModeCount can answer
// with the whole table or zero instead of filtering.
constexpr D3DDISPLAYMODE kModes[] = {
    {800, 600, 60, D3DFMT_X8R8G8B8},   {1024, 768, 60, D3DFMT_X8R8G8B8},  {1280, 720, 60, D3DFMT_X8R8G8B8},
    {1280, 1024, 60, D3DFMT_X8R8G8B8}, {1920, 1080, 60, D3DFMT_X8R8G8B8},
};

// R5G6B5 passes the device checks as an adapter format, although GetAdapterModeCount lists no
// modes for it.
bool OfferedAdapterFormat(D3DFORMAT f) { return f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5; }
bool OfferedBackBuffer(D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8; }
bool OfferedDepth(D3DFORMAT f) { return f == D3DFMT_D16 || f == D3DFMT_D24S8; }

void CopyText(char* out, std::size_t size, const std::string& text) {
  // One byte is kept back for the closing zero, so longer text is cut: a size of 32 takes at most
  // 31 characters. The size must be at least 1, since size - 1 is unsigned and would wrap at zero.
  const std::size_t n = std::min(size - 1, text.size());
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

class Direct3D9 final : public UnknownImpl<IDirect3D9> {
 public:
  explicit Direct3D9(bool null) : UnknownImpl(&IID_IDirect3D9), null_(null) {
    // The recording adapter answers with its own facts: asking GL would
    // load and start the whole GL driver for a device that never draws
    // (most of a headless start-up's time).
    if (null_ || !ProbeGl(&renderer_, &maxExtent_, &maxSamples_)) {
      // Only the recording adapter works without GL.
      renderer_ = "render9 recording device";
      // These stand in for the driver's limits. GetDeviceCaps reports the extent as the largest
      // texture side, and with 4 samples CheckDeviceMultiSampleType accepts 0, 2 and 4.
      maxExtent_ = 16384;
      maxSamples_ = 4;
    }
  }

  UINT GetAdapterCount() override { return 1; }

  HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) override {
    if (adapter != 0 || identifier == nullptr) return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER9{};
    CopyText(identifier->Driver, sizeof identifier->Driver, "libqv_render9.so");
    CopyText(identifier->Description, sizeof identifier->Description, renderer_);
    CopyText(identifier->DeviceName, sizeof identifier->DeviceName, "\\\\.\\DISPLAY1");
    return S_OK;
  }

  UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override {
    return adapter == 0 && format == D3DFMT_X8R8G8B8 ? static_cast<UINT>(std::size(kModes)) : 0;
  }

  HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override {
    // The count is zero for a wrong adapter or format, so this one comparison refuses those as
    // well as a mode past the end of the table.
    if (displayMode == nullptr || mode >= GetAdapterModeCount(adapter, format)) return D3DERR_INVALIDCALL;
    *displayMode = kModes[mode];
    return S_OK;
  }

  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override {
    if (adapter != 0 || displayMode == nullptr) return D3DERR_INVALIDCALL;
    *displayMode = kModes[std::size(kModes) - 1];
    return S_OK;
  }

  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                          BOOL) override {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    if (!OfferedAdapterFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
    // D3DFMT_UNKNOWN is let through as a back buffer format, which leaves the choice of format
    // open.
    if (backBufferFormat != D3DFMT_UNKNOWN && !OfferedBackBuffer(backBufferFormat))
      return D3DERR_NOTAVAILABLE;
    return S_OK;
  }

  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || !OfferedAdapterFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
    // Usage decides which list applies, and depth is tested first, so a request with both usage
    // bits is judged as depth only. Depth formats are offered as surfaces, not as textures.
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0)
      return OfferedDepth(checkFormat) && resourceType == D3DRTYPE_SURFACE ? S_OK : D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_RENDERTARGET) != 0)
      return OfferedBackBuffer(checkFormat) &&
                     (resourceType == D3DRTYPE_SURFACE || resourceType == D3DRTYPE_TEXTURE)
                 ? S_OK
                 : D3DERR_NOTAVAILABLE;
    // With neither usage bit set, the format table alone decides, whatever the resource type.
    return GetFormatInfo(checkFormat).texture ? S_OK : D3DERR_NOTAVAILABLE;
  }

  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL,
                                     D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels) override {
    // Cleared before the checks, so a caller that ignores the result reads zero quality levels
    // after a refusal.
    if (qualityLevels != nullptr) *qualityLevels = 0;
    if (adapter != 0) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || (!OfferedBackBuffer(surfaceFormat) && !OfferedDepth(surfaceFormat)))
      return D3DERR_NOTAVAILABLE;
    // 0, 2, 4, ... up to the driver's limit: the powers of two.
    const UINT n = multiSample;
    // A power of two has one bit set, so n & (n - 1) is zero: 4 & 3 gives 0, while 6 & 5 gives 4
    // and is refused. Zero also passes and means no multisampling; 1 would pass the bit test, so
    // it is refused by name.
    if (n == 1 || n > maxSamples_ || (n & (n - 1)) != 0) return D3DERR_NOTAVAILABLE;
    if (qualityLevels != nullptr) *qualityLevels = 1;
    return S_OK;
  }

  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                 D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || !OfferedAdapterFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
    return OfferedBackBuffer(renderTargetFormat) && OfferedDepth(depthStencilFormat) ? S_OK
                                                                                     : D3DERR_NOTAVAILABLE;
  }

  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
    if (adapter != 0 || caps == nullptr) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    FillCaps(D3DDEVTYPE_HAL, caps);
    // Overwrites what FillCaps wrote, so this must come after it.
    caps->MaxTextureWidth = caps->MaxTextureHeight = maxExtent_;
    return S_OK;
  }

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || params == nullptr) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    // Exactly one kind of vertex processing, and only the flags we know.
    const DWORD processing =
        behaviourFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                          D3DCREATE_MIXED_VERTEXPROCESSING);
    const DWORD known = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                        D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_PUREDEVICE | D3DCREATE_MULTITHREADED |
                        D3DCREATE_FPU_PRESERVE;
    // The first test finds two kinds at once: software with hardware is 0x60, and 0x60 & 0x5F
    // leaves 0x40. It lets zero through, hence the separate test for no kind at all. An unknown
    // flag fails the call instead of being ignored.
    if ((processing & (processing - 1)) != 0 || processing == 0 || (behaviourFlags & ~known) != 0)
      return D3DERR_INVALIDCALL;
    return null_ ? CreateRecordingDevice(this, focusWindow, behaviourFlags, params, device)
                 : CreateGlDevice(this, focusWindow, behaviourFlags, params, device);
  }

 private:
  bool null_;
  std::string renderer_;
  UINT maxExtent_ = 0, maxSamples_ = 0;
};

}  // namespace

void SetWindowResolver(WindowResolver resolver) { g_resolver = resolver; }

bool ResolveWindow(HWND window, WindowInfo* info) {
  // Loaded once into a local, so the pointer tested for null is the one called even if another
  // thread replaces the resolver in between.
  const WindowResolver resolver = g_resolver;
  return resolver != nullptr && window != nullptr && info != nullptr && resolver(window, info);
}

IDirect3D9* CreateNullDirect3D9() { return new (std::nothrow) Direct3D9(true); }

}  // namespace r9

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  std::string renderer;
  UINT extent = 0, samples = 0;
  // Without a GL 3.3 context there is no adapter to offer.
  if (!r9::ProbeGl(&renderer, &extent, &samples)) return nullptr;
  // The constructor probes GL again to fill its own fields; the results above only decide whether
  // to create the adapter. With nothrow, failing to allocate the object gives null, the same
  // answer as a wrong SDK version.
  return new (std::nothrow) r9::Direct3D9(false);
}
