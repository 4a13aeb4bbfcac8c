// What every adapter of the device layer can do, listed before the render
// device is made: display modes, device types and the combinations of
// adapter format, back-buffer format and windowed mode that work, each with
// its depth/stencil formats, multisample types, vertex-processing types and
// presentation intervals. The shell picks among them (render_device.h).
//
// Main thread only.
#pragma once

#include <vector>

#include "render9/d3d9.h"

// Vertex-processing types of a combination.
enum VertexProcessingType { SOFTWARE_VP = 0, MIXED_VP = 1, HARDWARE_VP = 2, PURE_HARDWARE_VP = 3 };

constexpr D3DDEVTYPE kDeviceTypeSoftware = static_cast<D3DDEVTYPE>(3);

struct DepthStencilConflict {
  D3DFORMAT depthStencilFormat;
  D3DMULTISAMPLE_TYPE multisampleType;
};

struct DeviceCombination {
  UINT adapterOrdinal = 0;
  D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
  D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
  D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
  bool windowed = false;
  std::vector<D3DFORMAT> depthStencilFormats;
  std::vector<D3DMULTISAMPLE_TYPE> multisampleTypes;
  std::vector<DWORD> multisampleQualities;
  std::vector<DepthStencilConflict> conflicts;
  std::vector<VertexProcessingType> vertexProcessingTypes;
  std::vector<UINT> presentIntervals;
};

struct DeviceTypeRecord {
  UINT adapterOrdinal = 0;
  D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
  D3DCAPS9 caps{};
  std::vector<DeviceCombination> combinations;
};

struct AdapterRecord {
  UINT adapterOrdinal = 0;
  D3DADAPTER_IDENTIFIER9 identifier{};
  std::vector<D3DDISPLAYMODE> displayModes;
  std::vector<D3DFORMAT> adapterFormats;
  std::vector<DeviceTypeRecord> deviceTypes;
};

class CDisplayEnumerator {
 public:
  using ConfirmDevice = bool (*)(const D3DCAPS9& caps, VertexProcessingType type, D3DFORMAT adapterFormat,
                                 D3DFORMAT backBufferFormat);

  CDisplayEnumerator(UINT minWidth, UINT minHeight);

  // E_FAIL without the Direct3D object, else 0 (the lists may be empty).
  HRESULT Enumerate();
  void Clear();

  IDirect3D9* m_pD3D = nullptr;  // not owned
  ConfirmDevice m_ConfirmDevice = nullptr;
  UINT m_MinWidth, m_MinHeight;
  UINT m_MinColorChannelBits = 5;
  UINT m_MinAlphaChannelBits = 0;
  UINT m_MinDepthBits = 16;
  UINT m_MinStencilBits = 0;
  bool m_UsesDepthBuffer = true;
  bool m_UsesMixedVP = false;
  bool m_RequiresWindowed = false;
  bool m_RequiresFullscreen = false;
  std::vector<D3DFORMAT> m_AllowedAdapterFormats;
  std::vector<AdapterRecord> m_Adapters;

 private:
  void BuildCombinations(AdapterRecord& adapter, DeviceTypeRecord& type);
};

extern CDisplayEnumerator g_DisplayEnumerator;

// Bits of a format's colour channels, alpha, depth and stencil.
UINT ColorChannelBits(D3DFORMAT format);
UINT AlphaChannelBits(D3DFORMAT format);
UINT DepthBits(D3DFORMAT format);
UINT StencilBits(D3DFORMAT format);
