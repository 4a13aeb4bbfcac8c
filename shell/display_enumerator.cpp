/*
 * Lists what each Direct3D adapter can do: its usable display modes, and the device setups that
 * could be created on it. Enumerate gathers the modes of an adapter, then passes each device type
 * to BuildCombinations, which keeps a setup only when the driver's checks and the optional
 * m_ConfirmDevice callback accept it. Device types without a setup, and adapters without a device
 * type, are left out of m_Adapters. The limits and m_pD3D are members read during the walk, so
 * they must be set before Enumerate runs.
 */
#include "shell/display_enumerator.h"

#include <algorithm>

#include "platform/safeguards.h"

// Constructed before main, and its constructor reads kA2R10G10B10, defined further down; this
// works because that constant is initialised at compile time. Keep it so.
CDisplayEnumerator g_DisplayEnumerator(800, 600);

namespace {
// Formats the device layer names only by number.
constexpr D3DFORMAT F(unsigned value) { return static_cast<D3DFORMAT>(value); }
const D3DFORMAT kR3G3B2 = F(27), kA8R3G3B2 = F(29), kX4R4G4B4 = F(30), kA2B10G10R10 = F(31),
                kA2R10G10B10 = F(35), kD32 = F(71), kD15S1 = F(73), kD24X8 = F(77), kD24X4S4 = F(79);

const D3DFORMAT kBackBufferFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, kA2R10G10B10,
                                        D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
const D3DFORMAT kDepthStencilFormats[] = {D3DFMT_D16, kD15S1, kD24X8, D3DFMT_D24S8, kD24X4S4, kD32};
constexpr DWORD kDevCapsPureDevice = 0x00100000;
// Bit flags, not counts: interval three is 4 and four is 8, so each can be tested against the
// PresentationIntervals mask.
constexpr UINT kIntervalTwo = 2, kIntervalThree = 4, kIntervalFour = 8;
}  // namespace

// Gives the narrowest colour channel, so R5G6B5 counts as 5 despite its 6 green bits. An unlisted
// format gives 0 and fails any non-zero minimum.
UINT ColorChannelBits(D3DFORMAT f) {
  if (f == D3DFMT_R8G8B8 || f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8) return 8;
  if (f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5) return 5;
  if (f == D3DFMT_A4R4G4B4 || f == kX4R4G4B4) return 4;
  if (f == kR3G3B2 || f == kA8R3G3B2) return 2;
  if (f == kA2B10G10R10 || f == kA2R10G10B10) return 10;
  return 0;
}

UINT AlphaChannelBits(D3DFORMAT f) {
  if (f == D3DFMT_A8R8G8B8 || f == kA8R3G3B2) return 8;
  if (f == D3DFMT_A1R5G5B5) return 1;
  if (f == D3DFMT_A4R4G4B4) return 4;
  if (f == kA2B10G10R10 || f == kA2R10G10B10) return 2;
  return 0;
}

// Stencil bits are not counted: D24S8 gives 24, and D15S1 gives 15, which fails a minimum of 16.
UINT DepthBits(D3DFORMAT f) {
  if (f == D3DFMT_D16) return 16;
  if (f == kD15S1) return 15;
  if (f == kD24X8 || f == D3DFMT_D24S8 || f == kD24X4S4) return 24;
  if (f == kD32) return 32;
  return 0;
}

UINT StencilBits(D3DFORMAT f) {
  if (f == kD15S1) return 1;
  if (f == D3DFMT_D24S8) return 8;
  if (f == kD24X4S4) return 4;
  return 0;
}

CDisplayEnumerator::CDisplayEnumerator(UINT minWidth, UINT minHeight)
    : m_MinWidth(minWidth),
      m_MinHeight(minHeight),
      m_AllowedAdapterFormats{D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, kA2R10G10B10} {}

void CDisplayEnumerator::Clear() { m_Adapters.clear(); }

// Without m_pD3D the previous list stays, because the check comes before the clear. S_OK does not
// promise a result: m_Adapters may still be empty.
HRESULT CDisplayEnumerator::Enumerate() {
  if (m_pD3D == nullptr) return E_FAIL;
  m_Adapters.clear();
  const UINT adapters = m_pD3D->GetAdapterCount();
  for (UINT a = 0; a < adapters; ++a) {
    AdapterRecord adapter;
    adapter.adapterOrdinal = a;
    m_pD3D->GetAdapterIdentifier(a, 0, &adapter.identifier);
    for (D3DFORMAT format : m_AllowedAdapterFormats) {
      const UINT count = m_pD3D->GetAdapterModeCount(a, format);
      for (UINT m = 0; m < count; ++m) {
        D3DDISPLAYMODE mode{};
        if (FAILED(m_pD3D->EnumAdapterModes(a, format, m, &mode))) continue;
        if (mode.Width < m_MinWidth || mode.Height < m_MinHeight) continue;
        if (ColorChannelBits(mode.Format) < m_MinColorChannelBits) continue;
        adapter.displayModes.push_back(mode);
        // Only formats with at least one accepted mode get here, once each; BuildCombinations
        // works from this list, so the mode loop must finish first.
        if (std::find(adapter.adapterFormats.begin(), adapter.adapterFormats.end(), mode.Format) ==
            adapter.adapterFormats.end())
          adapter.adapterFormats.push_back(mode.Format);
      }
    }
    // Orders by size, then format, then refresh rate: in one format, 800x600 at 60 Hz comes before
    // 800x600 at 75 Hz, and both before 1024x768.
    std::sort(adapter.displayModes.begin(), adapter.displayModes.end(),
              [](const D3DDISPLAYMODE& x, const D3DDISPLAYMODE& y) {
                if (x.Width != y.Width) return x.Width < y.Width;
                if (x.Height != y.Height) return x.Height < y.Height;
                if (x.Format != y.Format) return x.Format < y.Format;
                return x.RefreshRate < y.RefreshRate;
              });
    for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, kDeviceTypeSoftware, D3DDEVTYPE_REF}) {
      DeviceTypeRecord record;
      record.adapterOrdinal = a;
      record.deviceType = type;
      if (FAILED(m_pD3D->GetDeviceCaps(a, type, &record.caps))) continue;
      BuildCombinations(adapter, record);
      if (!record.combinations.empty()) adapter.deviceTypes.push_back(std::move(record));
    }
    if (!adapter.deviceTypes.empty()) m_Adapters.push_back(std::move(adapter));
  }
  return S_OK;
}

// Tries every adapter format, back buffer and windowed state; four adapter formats give at most 4
// x 6 x 2 = 48 setups. Needs type.caps already filled.
void CDisplayEnumerator::BuildCombinations(AdapterRecord& adapter, DeviceTypeRecord& type) {
  const UINT a = adapter.adapterOrdinal;
  for (D3DFORMAT adapterFormat : adapter.adapterFormats) {
    for (D3DFORMAT backBuffer : kBackBufferFormats) {
      if (AlphaChannelBits(backBuffer) < m_MinAlphaChannelBits) continue;
      for (bool windowed : {false, true}) {
        if (windowed && m_RequiresFullscreen) continue;
        if (!windowed && m_RequiresWindowed) continue;
        if (FAILED(m_pD3D->CheckDeviceType(a, type.deviceType, adapterFormat, backBuffer, windowed))) continue;
        DeviceCombination c;
        c.adapterOrdinal = a;
        c.deviceType = type.deviceType;
        c.adapterFormat = adapterFormat;
        c.backBufferFormat = backBuffer;
        c.windowed = windowed;
        if (m_UsesDepthBuffer) {
          for (D3DFORMAT ds : kDepthStencilFormats) {
            if (DepthBits(ds) < m_MinDepthBits || StencilBits(ds) < m_MinStencilBits) continue;
            if (FAILED(m_pD3D->CheckDeviceFormat(a, type.deviceType, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                                 D3DRTYPE_SURFACE, ds)))
              continue;
            // The check above covers the depth format on its own; this one covers its pairing with
            // this back buffer.
            if (FAILED(m_pD3D->CheckDepthStencilMatch(a, type.deviceType, adapterFormat, backBuffer, ds))) continue;
            c.depthStencilFormats.push_back(ds);
          }
          if (c.depthStencilFormats.empty()) continue;
        }
        // Type 0 means no multisampling. Types and qualities are pushed together, so the same
        // index in both lists belongs to one entry.
        for (int ms = 0; ms <= 16; ++ms) {
          DWORD quality = 0;
          const auto msType = static_cast<D3DMULTISAMPLE_TYPE>(ms);
          if (SUCCEEDED(m_pD3D->CheckDeviceMultiSampleType(a, type.deviceType, backBuffer, windowed, msType,
                                                           &quality))) {
            c.multisampleTypes.push_back(msType);
            c.multisampleQualities.push_back(quality);
          }
        }
        if (c.multisampleTypes.empty()) continue;
        // A clashing depth format and multisample type both stay in their lists, since each may
        // work with another partner; whoever picks a pair must consult conflicts.
        for (D3DFORMAT ds : c.depthStencilFormats)
          for (D3DMULTISAMPLE_TYPE ms : c.multisampleTypes)
            if (FAILED(m_pD3D->CheckDeviceMultiSampleType(a, type.deviceType, ds, windowed, ms, nullptr)))
              c.conflicts.push_back({ds, ms});
        auto accepts = [&](VertexProcessingType vp) {
          return m_ConfirmDevice == nullptr || m_ConfirmDevice(type.caps, vp, adapterFormat, backBuffer);
        };
        if (type.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
          if ((type.caps.DevCaps & kDevCapsPureDevice) && accepts(PURE_HARDWARE_VP))
            c.vertexProcessingTypes.push_back(PURE_HARDWARE_VP);
          if (accepts(HARDWARE_VP)) c.vertexProcessingTypes.push_back(HARDWARE_VP);
          if (m_UsesMixedVP && accepts(MIXED_VP)) c.vertexProcessingTypes.push_back(MIXED_VP);
        }
        // Needs no capability bit, so a device without hardware transform and lighting can still
        // be kept, with this type alone.
        if (accepts(SOFTWARE_VP)) c.vertexProcessingTypes.push_back(SOFTWARE_VP);
        if (c.vertexProcessingTypes.empty()) continue;
        const UINT intervals = type.caps.PresentationIntervals;
        for (UINT interval : {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT, D3DPRESENT_INTERVAL_ONE,
                              kIntervalTwo, kIntervalThree, kIntervalFour}) {
          if (windowed && (interval == kIntervalTwo || interval == kIntervalThree || interval == kIntervalFour))
            continue;
          // The default interval is 0, so the mask test could never pass for it and it is accepted
          // by name. With a mask of 3 (one and two), a window gets default and one; full screen
          // also gets two.
          if (interval == D3DPRESENT_INTERVAL_DEFAULT || (intervals & interval) != 0)
            c.presentIntervals.push_back(interval);
        }
        type.combinations.push_back(std::move(c));
      }
    }
  }
}
