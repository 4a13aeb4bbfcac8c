/*
 * Owns the Direct3D object, the device and its back buffer, and keeps everything chosen for them
 * in one DeviceState. InitializeDirect3D enumerates devices under up to three acceptance rules,
 * lets ChooseDeviceSettings pick a windowed and a full-screen setting, and has
 * AttemptDeviceCreation build the device from the one in force. The present parameters of that
 * creation are kept, because HandleCooperativeLevel resets a lost device with them. References are
 * given up in the order back buffer, device, Direct3D object. The gamma ramp, viewport and
 * projection functions need a live device and return E_FAIL without one.
 */
#include "shell/render_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/debug_log.h"
#include "core/display_helpers.h"
#include "core/render_lock.h"
#include "platform/app_window.h"
#include "platform/debug_output.h"
#include "render9/d3dx9.h"
#include "render9/d3dx9math.h"
#include "render9/dxerr.h"
#include "shell/main_window.h"
#include "shell/mouse_cursor.h"
#include "shell/preferences.h"
#include "shell/shell_utilities.h"
#include "ui/screens/shell/options_wnd.h"
#include "platform/safeguards.h"

// Made by the factory in InitializeDirect3D when null and kept when the device is rebuilt;
// ReleaseDevice gives it up.
IDirect3D9* g_pD3D = nullptr;
IDirect3DDevice9* g_pD3DDevice = nullptr;

namespace {

IDirect3D9* DefaultFactory() { return Direct3DCreate9(32); }

struct DeviceState {
  Direct3DFactory factory = DefaultFactory;
  // An owned reference from GetBackBuffer. It has to be released before the device is reset, since
  // Reset fails while one is held.
  IDirect3DSurface9* backBuffer = nullptr;
  D3DSURFACE_DESC backBufferDesc{};
  DeviceSettings windowed, fullscreen;
  // Picks which of the two settings InForce returns. It is separate from g_bFullscreen, which is
  // the mode asked for: with no full-screen setting found, the windowed one is in force whatever
  // was asked.
  bool fullscreenInForce = false;
  std::vector<std::pair<int, int>> fullscreenResolutions, windowedResolutions;
  D3DMULTISAMPLE_TYPE multisampleType = D3DMULTISAMPLE_NONE;
  DWORD multisampleQuality = 0;
  bool multisampling = false;
  DWORD behaviourFlags = 0;
  // Those of the last creation attempt, with the multisample type it ended on; Reset uses them
  // again.
  D3DPRESENT_PARAMETERS presentParameters{};
  D3DCAPS9 caps{};
  // True once originalRamp and eightBitRamp describe the present device; ReleaseDevice clears it
  // so that the next device is read afresh.
  bool savedRamp = false;
  D3DGAMMARAMP originalRamp{};
  bool eightBitRamp = false;
};

// Built at the first call, so SetDirect3DFactory can be used at any point of start-up without
// depending on the order in which globals are constructed.
DeviceState& D() {
  static DeviceState state;
  return state;
}

// Returns the live settings, not a copy. Both FindBest functions move the choice when they
// succeed, so a reference taken before such a call may name the settings no longer in force.
DeviceSettings& InForce() { return D().fullscreenInForce ? D().fullscreen : D().windowed; }


// The three acceptance rules of the passes.
bool AcceptHardware(const D3DCAPS9& caps, VertexProcessingType vp, D3DFORMAT, D3DFORMAT) {
  // By type this refuses just pure hardware processing and the reference device; the rest is
  // decided by the caps. Transform and lighting is a must, while point size, vertex shader 1.1 and
  // pixel shader 2.0 can each be waived by a shell setting.
  if (vp == PURE_HARDWARE_VP || caps.DeviceType == D3DDEVTYPE_REF) return false;
  if ((caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) == 0) return false;
  if (g_ShellSettings.noPointSprites == 0 && (caps.FVFCaps & D3DFVFCAPS_PSIZE) == 0) return false;
  if (g_ShellSettings.noVertexShaderCheck == 0 && caps.VertexShaderVersion < D3DVS_VERSION(1, 1)) return false;
  if (g_ShellSettings.noPixelShaderCheck == 0 && caps.PixelShaderVersion < D3DPS_VERSION(2, 0)) return false;
  return true;
}

bool AcceptMixed(const D3DCAPS9& caps, VertexProcessingType vp, D3DFORMAT, D3DFORMAT) {
  return vp == MIXED_VP && caps.DeviceType != D3DDEVTYPE_REF && (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
}

bool AcceptSoftware(const D3DCAPS9& caps, VertexProcessingType vp, D3DFORMAT, D3DFORMAT) {
  return vp == SOFTWARE_VP && caps.DeviceType != D3DDEVTYPE_REF;
}

// The enumerator is a global that keeps its inputs between passes, so each pass sets the rule and
// the mixed flag again before enumerating.
HRESULT EnumerateWith(CDisplayEnumerator::ConfirmDevice rule, bool mixed) {
  g_DisplayEnumerator.m_pD3D = g_pD3D;
  g_DisplayEnumerator.m_UsesMixedVP = mixed;
  g_DisplayEnumerator.m_ConfirmDevice = rule;
  return g_DisplayEnumerator.Enumerate();
}

// The combination must have at least one multisample type and one vertex processing type, since
// back() and front() are taken unchecked. An empty depth format list is allowed and gives
// D3DFMT_UNKNOWN.
void FillFromCombination(DeviceSettings& s, const AdapterRecord& adapter, const DeviceTypeRecord& type,
                         const DeviceCombination& c) {
  s.valid = true;
  s.combination = c;
  s.caps = type.caps;
  std::snprintf(s.adapterDescription, sizeof(s.adapterDescription), "%s", adapter.identifier.Description);
  s.depthStencilFormat = c.depthStencilFormats.empty() ? D3DFMT_UNKNOWN : c.depthStencilFormats.front();
  // The last type of the list serves as the upper limit in AttemptDeviceCreation, which compares
  // the user's setting with it; it is not itself the type the device gets.
  s.multisampleType = c.multisampleTypes.back();
  s.multisampleQuality = 0;
  s.vertexProcessing = c.vertexProcessingTypes.front();
}

// Collects the sizes of the chosen adapter's modes, ordered by width and then height, so 800 x 600
// comes before 1024 x 768. Sizes that occur in several modes stay in the list as often as they
// occur.
void BuildResolutions(const DeviceSettings& s, std::vector<std::pair<int, int>>& list) {
  list.clear();
  if (s.valid) {
    for (const AdapterRecord& a : g_DisplayEnumerator.m_Adapters)
      if (a.adapterOrdinal == s.combination.adapterOrdinal)
        for (const D3DDISPLAYMODE& m : a.displayModes)
          list.emplace_back(static_cast<int>(m.Width), static_cast<int>(m.Height));
    std::sort(list.begin(), list.end());
  }
  // Added after the sort, which would otherwise move it to the front. Invalid settings give a list
  // of this entry alone.
  list.emplace_back(0, 0);
}

bool IsHal(const DeviceCombination& c) { return c.deviceType == D3DDEVTYPE_HAL; }

void ClearTarget() {
  if (g_pD3DDevice != nullptr) g_pD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0A0A0A, 1.0f, 0);
}

// Reads the behaviour flags from DeviceState, so they must be stored before the call.
void LogDeviceDescription(const DeviceSettings& s) {
  const D3DDEVTYPE type = s.combination.deviceType;
  std::string text = type == D3DDEVTYPE_HAL ? "HAL" : type == D3DDEVTYPE_REF ? "REF" : "SW";
  const bool simulated = type != D3DDEVTYPE_HAL;
  const DWORD f = D().behaviourFlags;
  // The pure device flag comes together with the hardware one, so this pair has to be tested
  // before hardware alone.
  if ((f & D3DCREATE_HARDWARE_VERTEXPROCESSING) && (f & D3DCREATE_PUREDEVICE))
    text += simulated ? " (simulated pure hw vp)" : " (pure hw vp)";
  else if (f & D3DCREATE_HARDWARE_VERTEXPROCESSING)
    text += simulated ? " (simulated hw vp)" : " (hw vp)";
  else if (f & D3DCREATE_MIXED_VERTEXPROCESSING)
    text += simulated ? " (simulated mixed vp)" : " (mixed vp)";
  else if (f & D3DCREATE_SOFTWARE_VERTEXPROCESSING)
    text += " (sw vp)";
  if (type == D3DDEVTYPE_HAL) text += std::string(": ") + s.adapterDescription;
  if (text.size() > 259) text.resize(259);
  DebugMessage("%s", text.c_str());
}

}  // namespace

// Null brings back the default factory. While g_pD3D exists the factory isn't called, so a change
// takes effect once ReleaseDevice has cleared that pointer.
void SetDirect3DFactory(Direct3DFactory factory) { D().factory = factory != nullptr ? factory : DefaultFactory; }

namespace {

class DisplayOptions : public IOptionsDisplay {
 public:
  std::vector<std::pair<int, int>> DisplayModes() override { return GetFullscreenResolutions(); }
  // The highest sample count among the types of the settings in force: types 0, 2 and 4 give 4.
  // Type 1, the non-maskable one, lies below the limit and counts as none, and invalid settings
  // give 0.
  LONG MaxMultisample() override {
    const DeviceSettings& settings = GetDeviceSettings();
    LONG best = 0;
    if (settings.valid)
      for (D3DMULTISAMPLE_TYPE type : settings.combination.multisampleTypes)
        if (type >= D3DMULTISAMPLE_2_SAMPLES) best = std::max<LONG>(best, static_cast<LONG>(type));
    return best;
  }
  // Answers from the stored preference, not from g_bFullscreen, which AttemptDeviceCreation can
  // turn off when it falls back.
  bool IsFullscreen() override { return g_ShellSettings.fullscreen != 0; }
  void SetDisplayGamma(float brightness, float contrast, float calibrate) override {
    ApplyGammaRamp(brightness, contrast, calibrate != 0.0f);
  }
  // The leading :: is needed: without it the name would find this member, which would call itself
  // without end.
  void SetSoftwareCursor(bool software) override { ::SetSoftwareCursor(software); }
};

}  // namespace

IOptionsDisplay& ProgramDisplayOptions() {
  static DisplayOptions display;
  return display;
}

// The reference is to the settings in force at the time of the call; fetch it again after the
// settings have been chosen anew.
const DeviceSettings& GetDeviceSettings() { return InForce(); }
const std::vector<std::pair<int, int>>& GetFullscreenResolutions() { return D().fullscreenResolutions; }
const std::vector<std::pair<int, int>>& GetWindowedResolutions() { return D().windowedResolutions; }
D3DMULTISAMPLE_TYPE GetMultisampleType() { return D().multisampleType; }
DWORD GetMultisampleQuality() { return D().multisampleQuality; }
// Unknown (0) until InitializeDirect3D has read the back buffer's description.
D3DFORMAT GetBackBufferFormat() { return D().backBufferDesc.Format; }
DWORD GetBehaviourFlags() { return D().behaviourFlags; }

// Takes the first combination in the desktop's format, replaces it by a HAL one if it isn't HAL,
// and stops at the first HAL one whose back buffer has the adapter's format. So a REF entry gives
// way to a HAL one with a differing back buffer, and that to an exact HAL match. Success
// overwrites the windowed settings and puts them in force; failure changes neither.
bool FindBestWindowedMode(bool requireHAL, bool requireREF) {
  D3DDISPLAYMODE desktop{};
  if (g_pD3D == nullptr || FAILED(g_pD3D->GetAdapterDisplayMode(0, &desktop))) return false;
  const AdapterRecord* bestAdapter = nullptr;
  const DeviceTypeRecord* bestType = nullptr;
  const DeviceCombination* best = nullptr;
  for (const AdapterRecord& a : g_DisplayEnumerator.m_Adapters) {
    for (const DeviceTypeRecord& t : a.deviceTypes) {
      if (requireHAL && t.deviceType != D3DDEVTYPE_HAL) continue;
      if (requireREF && t.deviceType != D3DDEVTYPE_REF) continue;
      for (const DeviceCombination& c : t.combinations) {
        // A windowed device shares the screen with the desktop, so a combination in another
        // display format is of no use here.
        if (!c.windowed || c.adapterFormat != desktop.Format) continue;
        const bool matches = c.backBufferFormat == c.adapterFormat;
        if (best == nullptr || (!IsHal(*best) && IsHal(c)) || (IsHal(c) && matches)) {
          bestAdapter = &a;
          bestType = &t;
          best = &c;
          // Nothing later can rank higher, and the jump leaves all three loops at once.
          if (IsHal(c) && matches) goto found;
        }
      }
    }
  }
  if (best == nullptr) return false;
found:
  DeviceSettings& s = D().windowed;
  s = DeviceSettings{};
  FillFromCombination(s, *bestAdapter, *bestType, *best);
  s.displayMode = desktop;
  // A size of 0 would make Direct3D take the window's client size instead, so at least 1 is asked
  // for.
  s.backBufferWidth = static_cast<UINT>(std::max<int>(GetDisplayWidth(), 1));
  s.backBufferHeight = static_cast<UINT>(std::max<int>(GetDisplayHeight(), 1));
  s.presentInterval = best->presentIntervals.empty() ? 0 : best->presentIntervals.front();
  D().fullscreenInForce = false;
  return true;
}

// Ranks like the windowed search with one step more: a HAL combination in its adapter's desktop
// format replaces a held one that isn't in that format, even if its back buffer differs. Each
// adapter is compared with its own desktop mode. Success puts the full-screen settings in force,
// failure leaves everything as it was.
bool FindBestFullscreenMode(bool requireHAL, bool requireREF) {
  if (g_pD3D == nullptr) return false;
  const AdapterRecord* bestAdapter = nullptr;
  const DeviceTypeRecord* bestType = nullptr;
  const DeviceCombination* best = nullptr;
  D3DDISPLAYMODE bestDesktop{};
  for (const AdapterRecord& a : g_DisplayEnumerator.m_Adapters) {
    D3DDISPLAYMODE desktop{};
    g_pD3D->GetAdapterDisplayMode(a.adapterOrdinal, &desktop);
    for (const DeviceTypeRecord& t : a.deviceTypes) {
      if (requireHAL && t.deviceType != D3DDEVTYPE_HAL) continue;
      if (requireREF && t.deviceType != D3DDEVTYPE_REF) continue;
      for (const DeviceCombination& c : t.combinations) {
        if (c.windowed) continue;
        const bool desktopMatch = c.adapterFormat == desktop.Format;
        const bool bothMatch = desktopMatch && c.backBufferFormat == c.adapterFormat;
        // The held combination is judged against the desktop of the adapter it came from, which is
        // why bestDesktop is stored along with it.
        const bool heldMatches = best != nullptr && best->adapterFormat == bestDesktop.Format;
        if (best == nullptr || (!IsHal(*best) && IsHal(c)) || (IsHal(c) && desktopMatch && !heldMatches) ||
            (IsHal(c) && bothMatch)) {
          bestAdapter = &a;
          bestType = &t;
          best = &c;
          bestDesktop = desktop;
          if (IsHal(c) && bothMatch) goto found;
        }
      }
    }
  }
  if (best == nullptr) return false;
found: {
  // The exact desktop mode, else the last mode of the desktop's width, else
  // the first mode of the format.
  D3DDISPLAYMODE chosen{};
  // Example: with a desktop of 1920 x 1080 at 60 Hz and modes 800 x 600, 1920 x 1080 at 50 Hz and
  // 1920 x 1200 at 60 Hz, the first is held for want of another, the second replaces it by its
  // width, and the third, having that width too, is the result. With no mode of the format, chosen
  // stays zeroed.
  bool held = false;
  for (const D3DDISPLAYMODE& m : bestAdapter->displayModes) {
    if (m.Format != best->adapterFormat) continue;
    if (m.Width == bestDesktop.Width && m.Height == bestDesktop.Height && m.RefreshRate == bestDesktop.RefreshRate) {
      chosen = m;
      held = true;
      break;
    }
    if (m.Width == bestDesktop.Width || !held) {
      chosen = m;
      held = true;
    }
  }
  DeviceSettings& s = D().fullscreen;
  s = DeviceSettings{};
  FillFromCombination(s, *bestAdapter, *bestType, *best);
  s.displayMode = chosen;
  s.presentInterval = 0;
  D().fullscreenInForce = true;
  return true;
}
}

// Runs both searches so that both resolution lists can be built, then settles which settings are
// in force: full screen if it is asked for and found, else windowed if found, else full screen.
bool ChooseDeviceSettings() {
  const bool haveFullscreen = FindBestFullscreenMode(false, false);
  const bool haveWindowed = FindBestWindowedMode(false, false);
  // A failed search leaves the settings of an earlier pass in place, so they have to be marked
  // invalid here.
  if (!haveFullscreen) D().fullscreen.valid = false;
  if (!haveWindowed) D().windowed.valid = false;
  // Each successful search has already moved fullscreenInForce, and the windowed one ran last, so
  // the flag must be set again from what was asked for.
  if ((g_bFullscreen && haveFullscreen) || (haveFullscreen && !haveWindowed)) D().fullscreenInForce = true;
  if (haveWindowed && !(g_bFullscreen && haveFullscreen)) D().fullscreenInForce = false;
  D().windowed.deviceClip = D().fullscreen.deviceClip = false;
  if (!haveFullscreen && !haveWindowed) {
    D().fullscreenResolutions.clear();
    D().windowedResolutions.clear();
    return false;
  }
  BuildResolutions(D().fullscreen, D().fullscreenResolutions);
  BuildResolutions(D().windowed, D().windowedResolutions);
  return true;
}

// Fills everything from the settings in force. AttemptDeviceCreation then replaces the size, the
// windowed flag and the multisample type with its own values.
void BuildPresentParameters(D3DPRESENT_PARAMETERS* p) {
  const DeviceSettings& s = InForce();
  *p = D3DPRESENT_PARAMETERS{};
  p->BackBufferCount = 1;
  p->MultiSampleType = s.multisampleType;
  p->MultiSampleQuality = s.multisampleQuality;
  // Direct3D 9 allows multisampling with this swap effect alone.
  p->SwapEffect = D3DSWAPEFFECT_DISCARD;
  p->EnableAutoDepthStencil = 1;
  p->AutoDepthStencilFormat = s.depthStencilFormat;
  p->Flags = 0x2;  // discard the depth/stencil contents
  if (s.deviceClip) p->Flags |= 0x4;
  p->hDeviceWindow = GetMainWindow();
  p->Windowed = !g_bFullscreen;
  if (!D().fullscreenInForce) {
    p->BackBufferWidth = s.backBufferWidth;
    p->BackBufferHeight = s.backBufferHeight;
    p->BackBufferFormat = s.combination.backBufferFormat;
    // A windowed device must ask for a rate of 0; AttemptDeviceCreation sets it again when its own
    // argument says windowed.
    p->FullScreen_RefreshRateInHz = 0;
  } else {
    p->BackBufferWidth = s.displayMode.Width;
    p->BackBufferHeight = s.displayMode.Height;
    p->BackBufferFormat = s.combination.backBufferFormat;
    p->FullScreen_RefreshRateInHz = s.displayMode.RefreshRate;
  }
  p->PresentationInterval = s.presentInterval;
}

// Makes at most two attempts: the settings in force first, then, if those were HAL, a windowed REF
// device. The format argument is ignored, since the back buffer format comes from the combination.
// A device already in *device is released first, so that pointer must be null or an owned
// reference.
HRESULT AttemptDeviceCreation(HWND focusWindow, UINT width, UINT height, bool windowed, D3DFORMAT,
                              IDirect3D9* d3d, IDirect3DDevice9** device) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Fetched anew for each attempt, because the fall-back below changes which settings are in
    // force.
    DeviceSettings& s = InForce();
    if (*device != nullptr) {
      (*device)->Release();
      *device = nullptr;
    }
    D3DPRESENT_PARAMETERS params;
    BuildPresentParameters(&params);
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.Windowed = windowed;
    if (windowed) params.FullScreen_RefreshRateInHz = 0;
    if (s.caps.DeviceType == D3DDEVTYPE_NULLREF) DebugError("Null reference device. Can't render anything.");
    DWORD flags = 0;
    // 0 follows the type the enumeration chose; 1, 2 and 3 force hardware, mixed and software
    // processing regardless of it.
    switch (g_ShellSettings.vertexProcessing) {
      case 0:
        switch (s.vertexProcessing) {
          case MIXED_VP:
            DebugMessage("Using mixed vertex processing");
            flags = D3DCREATE_MIXED_VERTEXPROCESSING;
            break;
          case HARDWARE_VP:
            DebugMessage("Using hardware vertex processing");
            flags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
            break;
          case PURE_HARDWARE_VP:
            DebugMessage("Using hardware vertex processing with pure device");
            flags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
            break;
          case SOFTWARE_VP:
            DebugMessage("Using software vertex processing");
            flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
            break;
          default:
            DebugMessage("Using default vertex processing");
            break;
        }
        break;
      case 1:
        DebugMessage("Using hardware vertex processing");
        flags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        break;
      case 2:
        flags = D3DCREATE_MIXED_VERTEXPROCESSING;
        break;
      case 3:
        DebugMessage("Using software vertex processing");
        flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        break;
      default:
        break;
    }
    flags |= D3DCREATE_MULTITHREADED;
    // A setting above the limit turns multisampling off instead of being lowered to it: with a
    // limit of 4, a setting of 8 becomes 0 while 4 stays. The change is written back to the shell
    // settings.
    if (g_ShellSettings.multisample > static_cast<int>(s.multisampleType)) {
      g_ShellSettings.multisample = 0;
      DebugMessage("Multisample Type chosen in prefs not supported. Disabling multisampling.");
    }
    int requested = std::max(0, g_ShellSettings.multisample);
    params.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(requested);
    params.MultiSampleQuality = s.multisampleQuality;
    D().multisampling = requested > 0;
    DebugMessage("Using multilsample setting: %s", MultisampleTypeName(requested));
    DebugMessage("Attempting to create D3DDevice at resolution %ld x %ld, Windowed: %lu, Multisample: %ld",
                 static_cast<long>(width), static_cast<long>(height), static_cast<unsigned long>(windowed),
                 static_cast<long>(requested));
    HRESULT hr;
    // Steps the multisample type down by one after each failure, whatever its cause, until a
    // device is made or the type is 0. A request of 4 thus tries 4, 3, 2, 1 and 0, at most five
    // calls. The lowered value goes into the shell settings, so a later creation starts from it.
    for (;;) {
      hr = d3d->CreateDevice(s.combination.adapterOrdinal, s.combination.deviceType, focusWindow, flags, &params,
                             device);
      if (SUCCEEDED(hr) || !D().multisampling) break;
      --requested;
      params.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(requested);
      D().multisampling = requested > 0;
      g_ShellSettings.multisample = requested;
    }
    D().multisampleType = params.MultiSampleType;
    D().multisampleQuality = s.multisampleQuality;
    D().presentParameters = params;
    if (SUCCEEDED(hr)) {
      DebugMessage("Game Resolution: %ld x %ld", static_cast<long>(width), static_cast<long>(height));
      DebugMessage(windowed ? "Running in windowed mode." : "Running fullscreen.");
      // Must come before LogDeviceDescription, which reads the flags from the state.
      D().behaviourFlags = flags;
      LogDeviceDescription(s);
      DebugMessage("%s", PresentIntervalName(params.PresentationInterval));
      DebugMessage("Refresh rate: %lu", static_cast<unsigned long>(params.FullScreen_RefreshRateInHz));
      const D3DFORMAT bb = params.BackBufferFormat;
      if (bb == D3DFMT_A8R8G8B8 || bb == D3DFMT_X8R8G8B8 || bb == static_cast<D3DFORMAT>(35))
        DebugMessage("Bit Depth: 32 bit.");
      else if (bb == D3DFMT_R5G6B5 || bb == D3DFMT_X1R5G5B5 || bb == D3DFMT_A1R5G5B5)
        DebugMessage("Bit Depth: 16 bit.");
      else
        DebugMessage("Unknown bit depth.");
      return hr;
    }
    // The search stands last in the condition because it has side effects: when it succeeds it
    // overwrites the windowed settings and puts them in force. The test of attempt keeps the
    // fall-back to one use.
    if (attempt == 0 && s.combination.deviceType == D3DDEVTYPE_HAL && FindBestWindowedMode(false, true)) {
      // Callers read the mode from this flag afterwards, so it has to follow the change to a
      // window; the next attempt keeps the same width and height.
      g_bFullscreen = false;
      windowed = true;
      DebugError("Switching from HAL to REF rasterizer.");
      continue;
    }
    return hr;
  }
  // Not reached: the second attempt ends in one of the returns above.
  return E_FAIL;
}

// Fails when there is no device or its caps can't be read. Missing features are logged and don't
// stop the start.
HRESULT CheckDeviceCaps() {
  DebugMessage("*********Checking D3DDevice Caps***********************");
  if (g_pD3DDevice == nullptr || FAILED(g_pD3DDevice->GetDeviceCaps(&D().caps))) {
    DebugMessage("Fatal Error checking device caps.");
    return E_FAIL;
  }
  const D3DCAPS9& caps = D().caps;
  if ((caps.CursorCaps & D3DCURSORCAPS_COLOR) == 0) {
    DebugMessage("Hardware does not support a color cursor.");
    SetSoftwareCursor(false);
  } else if (caps.CursorCaps & 0x2) {
    DebugMessage("A full-color cursor is supported in hardware at high and low resolution modes.");
  } else {
    DebugMessage("A full-color cursor is supported in hardware at high resolution modes.");
  }
  if (g_ShellSettings.debug) {
    if ((caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) == 0)
      DebugMessage("Device cannot support transformation and lighting in hardware. (TNL)");
    if ((caps.Caps2 & 0x40000000) == 0) DebugMessage("Device cannot auto generate mip maps.");
    DebugMessage("Max texture size: %lu x %lu", static_cast<unsigned long>(caps.MaxTextureWidth),
                 static_cast<unsigned long>(caps.MaxTextureHeight));
    DebugMessage("Version 2.0 Vertex Shader caps: %lx", static_cast<unsigned long>(caps.VertexShaderVersion));
    DebugMessage("Version 2.0 Pixel Shader caps: %lx", static_cast<unsigned long>(caps.PixelShaderVersion));
    DebugMessage("*********End Check D3DDevice Caps***********************");
  }
  return S_OK;
}

// Can be called again to rebuild the device: the Direct3D object is kept, while the back buffer
// and the device are dropped first. A failure after creation leaves the device in g_pD3DDevice,
// where ReleaseDevice or the next call releases it.
HRESULT InitializeDirect3D() {
  if (g_pD3D == nullptr) g_pD3D = D().factory();
  if (g_pD3D == nullptr) {
    DebugMessage("Could not create IDirect3D9 object");
    return E_FAIL;
  }
  // The surface goes before its device, because a held surface keeps the device alive.
  if (D().backBuffer != nullptr) {
    D().backBuffer->Release();
    D().backBuffer = nullptr;
  }
  if (g_pD3DDevice != nullptr) {
    g_pD3DDevice->Release();
    g_pD3DDevice = nullptr;
  }
  // An enumeration that fails ends the start, whereas one that runs but yields no usable settings
  // leads on to the next rule.
  if (FAILED(EnumerateWith(AcceptHardware, false))) {
    DebugError("Could not enumerate devices settings.");
    return E_FAIL;
  }
  if (!ChooseDeviceSettings()) {
    const char* next;
    // The mixed pass is optional; without it the search goes from hardware straight to software
    // processing.
    if (g_ShellSettings.allowMixedVP) {
      DebugMessage("Failed to find a device that can start with hw vp mode. Trying mixed vp.");
      if (FAILED(EnumerateWith(AcceptMixed, true))) {
        DebugError("Could not enumerate device settings again.");
        return E_FAIL;
      }
      if (ChooseDeviceSettings()) goto chosen;
      next = "Failed to find a device that can start with mixed vp mode.  Trying sw vp.";
    } else {
      next = "Failed to find a device that can start with hardware vp mode.  Trying sw vp.";
    }
    DebugMessage("%s", next);
    if (FAILED(EnumerateWith(AcceptSoftware, false))) {
      DebugError("Could not enumerate device settings again.");
      return E_FAIL;
    }
    if (!ChooseDeviceSettings()) {
      DebugMessage("No compatible devices found.");
      return E_FAIL;
    }
  }
chosen:
  // The device gets the display's size in both modes. Of the full-screen displayMode just the
  // refresh rate reaches the creation, because the size is passed separately.
  const UINT width = static_cast<UINT>(std::max<int>(GetDisplayWidth(), 1));
  const UINT height = static_cast<UINT>(std::max<int>(GetDisplayHeight(), 1));
  if (FAILED(AttemptDeviceCreation(GetMainWindow(), width, height, !g_bFullscreen, D3DFMT_X8R8G8B8, g_pD3D,
                                   &g_pD3DDevice))) {
    // The format actually used comes from the chosen combination, so the
    // 16-bit retry asks for the same device once more (a driver that failed
    // for a passing reason may take it).
    DebugMessage("Could not create the render device using default format. Switching to 16bit");
    // g_bFullscreen is read again here, as the first try may have cleared it on falling back to a
    // windowed REF device.
    if (FAILED(AttemptDeviceCreation(GetMainWindow(), width, height, !g_bFullscreen, D3DFMT_R5G6B5, g_pD3D,
                                     &g_pD3DDevice))) {
      DebugMessage("Could not create the render device.");
      return E_FAIL;
    }
  }
  // A full-screen device takes the whole screen, as a change of the
  // display's mode would, but on the desktop's own mode: the back buffer
  // keeps the chosen resolution and is shown whole and undistorted in the
  // screen. A windowed one gives the window of that size back.
  if (!plat::SetWindowFullScreen(GetMainWindow(), g_bFullscreen, static_cast<int>(width), static_cast<int>(height)))
    DebugMessage("Could not take the whole screen: the window keeps its size.");
  if (FAILED(CheckDeviceCaps())) {
    DebugMessage("Errors found while checking caps. Aborting.");
    return E_FAIL;
  }
  CreateCursorObject();
  // A viewport or projection that can't be set is logged and the start goes on, while a missing
  // back buffer below ends it.
  if (FAILED(SetDefaultViewport())) DebugMessage("Failed to create viewport.");
  SetDefaultProjection();
  if (FAILED(g_pD3DDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &D().backBuffer))) {
    DebugMessage("Couldn't get backbuffer");
    return E_FAIL;
  }
  if (FAILED(D().backBuffer->GetDesc(&D().backBufferDesc))) DebugMessage("Couldn't get description of back surface.");
  ClearTarget();
  return S_OK;
}

// Works from the description stored by InitializeDirect3D. A reset fetches a new back buffer
// without reading its description again, which holds because the reset uses the same parameters.
bool AnalyzeBackBufferFormat() {
  if (D().backBuffer == nullptr) return false;
  DWORD r = 0, g = 0, b = 0;
  FormatColorMasks(D().backBufferDesc.Format, &r, &g, &b);
  AnalyzeColorMasks(r, g, b);
  return true;
}

// A lost device gives E_FAIL, so the caller has to try again later; one that is ready for a reset
// is reset here; other results count as usable. The device must exist, and the objects that don't
// survive a reset must have been released before.
HRESULT HandleCooperativeLevel(HRESULT cooperative) {
  if (cooperative == S_OK) return S_OK;
  if (cooperative == D3DERR_DEVICELOST) return E_FAIL;
  if (cooperative != D3DERR_DEVICENOTRESET) return S_OK;
  // Our own reference would make the reset fail.
  if (D().backBuffer != nullptr) {
    D().backBuffer->Release();
    D().backBuffer = nullptr;
  }
  HRESULT hr = g_pD3DDevice->Reset(&D().presentParameters);
  if (FAILED(hr)) {
    DebugMessage("ValidateDevice::Reset");
  } else {
    hr = g_pD3DDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &D().backBuffer);
    if (FAILED(hr)) DebugMessage("ValidateDevice::GetBackBuffer");
  }
  // Reached by a failed reset and by a failed fetch of the back buffer alike; both are fatal, so
  // the user is told and the message loop is asked to quit.
  if (FAILED(hr)) {
    ShowFatalError(hr);
    PostQuitMessage(static_cast<int>(E_FAIL));
    return E_FAIL;
  }
  ClearTarget();
  return S_OK;
}

HRESULT ValidateDevice() {
  if (g_pD3DDevice == nullptr) return E_FAIL;
  return HandleCooperativeLevel(g_pD3DDevice->TestCooperativeLevel());
}

// Does nothing while the device is still lost, so it has to be called again until the restore
// happens.
void ResetDevice() {
  if (ValidateDevice() != S_OK) return;
  RestoreDeviceObjects();
}

void PresentLastFrame() {
  if (g_pD3DDevice == nullptr || AreDeviceObjectsLost()) return;
  // Taken after the checks and held until the function returns, so the presentation happens under
  // the render lock.
  RenderLockGuard render;
  g_pD3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

// Takes things down in reverse order of their making, and can be called when some or all of them
// are missing. A count left after a release means that something else still holds a reference; it
// is logged and the pointer is dropped all the same.
void ReleaseDevice() {
  DeleteCursorObject();
  if (D().backBuffer != nullptr) {
    D().backBuffer->Release();
    D().backBuffer = nullptr;
  }
  if (g_pD3DDevice != nullptr) {
    const ULONG left = g_pD3DDevice->Release();
    if (left != 0) DebugMessage("Device not cleared. %d counts left.", static_cast<int>(left));
    g_pD3DDevice = nullptr;
  }
  if (g_pD3D != nullptr) {
    const ULONG left = g_pD3D->Release();
    if (left != 0) DebugMessage("D3D not cleared. %d counts left.", static_cast<int>(left));
    g_pD3D = nullptr;
  }
  g_DisplayEnumerator.Clear();
  // The enumerator holds its own copy of the pointer, which would otherwise point to a released
  // object.
  g_DisplayEnumerator.m_pD3D = nullptr;
  D().savedRamp = false;
}

void ReleaseDisplay() {
  // Goes first, while the device still exists.
  ReleasePackManager();
  ReleaseDevice();
}

HRESULT SetDefaultViewport() {
  if (g_pD3DDevice == nullptr) return E_FAIL;
  // Negative sizes become 0 before the cast, which would turn them into huge unsigned values.
  D3DVIEWPORT9 vp{0, 0, static_cast<DWORD>(std::max<int>(GetDisplayWidth(), 0)),
                  static_cast<DWORD>(std::max<int>(GetDisplayHeight(), 0)), 0.0f, 1.0f};
  return g_pD3DDevice->SetViewport(&vp);
}

float ProjectionAspect(int width, int height) {
  if (height == 0) {
    DebugMessage("Display height is 0: projection aspect set to 1.");
    return 1.0f;
  }
  return static_cast<float>(width) / static_cast<float>(height);
}

HRESULT SetDefaultProjection() {
  if (g_pD3DDevice == nullptr) return E_FAIL;
  D3DXMATRIX projection;
  // A vertical field of view of 45 degrees, with near and far planes at 1 and 1000. A display of
  // 1024 x 768 gives an aspect of about 1.333.
  D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 4.0f, ProjectionAspect(GetDisplayWidth(), GetDisplayHeight()),
                             1.0f, 1000.0f);
  const HRESULT hr = g_pD3DDevice->SetTransform(D3DTS_PROJECTION, &projection);
  if (FAILED(hr)) DebugMessage("Failed to set projection matrix.");
  return hr;
}

HRESULT SetAmbientColor(DWORD colour) {
  if (g_pD3DDevice == nullptr) return E_FAIL;
  const HRESULT hr = g_pD3DDevice->SetRenderState(D3DRS_AMBIENT, colour);
  if (FAILED(hr)) DebugMessage("Failed to set ambient color.");
  return hr;
}

// Brightness moves one end of the output range: above 0 it lifts the low end, below 0 it drops the
// high end. Contrast above 0 narrows the span of inputs that covers the range, which steepens the
// slope; below 0 it narrows the range itself. With brightness 0.5, contrast 0 and top 255, low is
// 127.5, so entry 0 is 128 and entry 255 is 255.
void ComputeGammaRamp(float brightness, float contrast, WORD top, WORD* out) {
  // Brightness and contrast pushing the same way would make entries above
  // top (and a multiplied 8-bit ramp would wrap): both inputs are clamped,
  // and so is every entry.
  auto clampUnit = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; };
  brightness = clampUnit(brightness);
  contrast = clampUnit(contrast);
  const double t = top;
  double low = 0, high = t, floorValue = 0, ceilingValue = t, start = 0, end = 255;
  if (contrast > 0) {
    start = contrast * 63.75;
    end = 255 - contrast * 63.75;
  } else if (contrast < 0) {
    low = -contrast * 63.75;
    high = t + contrast * 63.75;
  }
  if (brightness > 0) {
    floorValue = brightness * t;
    low += brightness * t;
  } else if (brightness < 0) {
    high += brightness * t;
    ceilingValue = t + brightness * t;
  }
  // The clamp comes before the cast, since a negative value doesn't fit a WORD. With contrast 1,
  // brightness 0 and top 255, start is 63.75 but wholeStart is 63, so entry 63 works out at -1 and
  // becomes 0.
  auto put = [&](int i, double v) { out[i] = static_cast<WORD>(std::clamp(std::floor(v), 0.0, t)); };
  const int wholeStart = static_cast<int>(start), wholeEnd = static_cast<int>(end);
  for (int i = 0; i < 256; ++i) {
    if (contrast == 0)
      put(i, i / 255.0 * (high - low) + low + 0.5);
    else if (i < wholeStart)
      put(i, floorValue + 0.5);
    else if (i < wholeEnd)
      put(i, (i - start) / (end - start) * (high - low) + low + 0.5);
    else
      put(i, ceilingValue + 0.5);
  }
}

HRESULT ApplyGammaRamp(float brightness, float contrast, bool calibrate) {
  if (g_pD3DDevice == nullptr) return E_FAIL;
  // Done before the first ramp is set, so that the width test sees the device's own ramp and not
  // one written here. One entry of 256 or more in one channel is enough to make it a 16-bit ramp.
  if (!D().savedRamp) {
    g_pD3DDevice->GetGammaRamp(0, &D().originalRamp);
    D().eightBitRamp = true;
    for (int i = 0; i < 256; ++i)
      if (D().originalRamp.red[i] >= 256 || D().originalRamp.green[i] >= 256 || D().originalRamp.blue[i] >= 256)
        D().eightBitRamp = false;
    D().savedRamp = true;
  }
  D3DCAPS9 caps{};
  if (FAILED(g_pD3DDevice->GetDeviceCaps(&caps)) || (caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA) == 0) return E_FAIL;
  const WORD top = D().eightBitRamp ? 255 : 65535;
  D3DGAMMARAMP ramp;
  ComputeGammaRamp(brightness, contrast, top, ramp.red);
  if (D().eightBitRamp)
    for (WORD& v : ramp.red) v = static_cast<WORD>(v * 257);
  // All three channels share one curve, so greys stay neutral.
  std::memcpy(ramp.green, ramp.red, sizeof(ramp.red));
  std::memcpy(ramp.blue, ramp.red, sizeof(ramp.red));
  g_pD3DDevice->SetGammaRamp(0, calibrate ? 1 : 0, &ramp);
  return S_OK;
}

// Logs before showing the box, so the text is recorded even while the box waits for an answer. It
// doesn't end the program; HandleCooperativeLevel posts the quit message itself.
void ShowFatalError(HRESULT result) {
  const char* description = DXGetErrorDescription(result);
  DebugMessage("%s", description);
  MessageBoxA(GetMainWindow(), description, "Fatal Error", plat::MB_ICONERROR);
}
