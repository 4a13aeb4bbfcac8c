// The one render device of the program: the device layer's Direct3D
// object, the choice of adapter, device type and settings in up to three
// passes (hardware, mixed, software vertex processing), creation with its
// fall-backs, the capability check, lost-device handling, release, the
// gamma ramp, and the viewport and projection helpers.
//
// Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "render9/d3d9.h"
#include "shell/display_enumerator.h"

class IOptionsDisplay;

extern IDirect3D9* g_pD3D;
extern IDirect3DDevice9* g_pD3DDevice;

// Where the Direct3D object comes from: the GL device layer by default, the
// recording device for -NULLDEVICE, a fake adapter in tests. Before
// InitializeDirect3D.
using Direct3DFactory = IDirect3D9* (*)();
void SetDirect3DFactory(Direct3DFactory factory);

// One chosen set of device settings (windowed or full screen).
struct DeviceSettings {
  bool valid = false;
  DeviceCombination combination;
  D3DCAPS9 caps{};
  char adapterDescription[512] = {};
  D3DDISPLAYMODE displayMode{};
  D3DFORMAT depthStencilFormat = D3DFMT_UNKNOWN;
  D3DMULTISAMPLE_TYPE multisampleType = D3DMULTISAMPLE_NONE;
  DWORD multisampleQuality = 0;
  VertexProcessingType vertexProcessing = SOFTWARE_VP;
  UINT presentInterval = 0;
  UINT backBufferWidth = 0;  // windowed only
  UINT backBufferHeight = 0;
  bool deviceClip = false;
};

HRESULT InitializeDirect3D();
HRESULT AttemptDeviceCreation(HWND focusWindow, UINT width, UINT height, bool windowed, D3DFORMAT format,
                              IDirect3D9* d3d, IDirect3DDevice9** device);
bool ChooseDeviceSettings();
bool FindBestWindowedMode(bool requireHAL, bool requireREF);
bool FindBestFullscreenMode(bool requireHAL, bool requireREF);
void BuildPresentParameters(D3DPRESENT_PARAMETERS* parameters);
HRESULT CheckDeviceCaps();
// 0 when the device can be used, else E_FAIL.
HRESULT ValidateDevice();
// After LoseDeviceObjects: restores every device-dependent object when the
// device can be used again.
void ResetDevice();
void ReleaseDevice();
// Presents the back buffer again without drawing (it still holds the last
// frame): the window's picture where another window uncovered it while no
// frame runs. Nothing while the device is lost; a failure waits for the
// next frame, which handles it.
void PresentLastFrame();
void ReleaseDisplay();
HRESULT SetDefaultViewport();
HRESULT SetDefaultProjection();
HRESULT SetAmbientColor(DWORD colour);
// brightness and contrast in -1..1 (values outside are clamped).
HRESULT ApplyGammaRamp(float brightness, float contrast, bool calibrate);
void ShowFatalError(HRESULT result);
D3DMULTISAMPLE_TYPE GetMultisampleType();
DWORD GetMultisampleQuality();
D3DFORMAT GetBackBufferFormat();
DWORD GetBehaviourFlags();
// The back buffer's pixel format handed to the colour-mask set-up; false
// without a back buffer.
bool AnalyzeBackBufferFormat();

// What the options screen reads and sets of the display (IOptionsDisplay):
// the device's full-screen modes and multisampling, the gamma ramp and the
// software pointer.
IOptionsDisplay& ProgramDisplayOptions();

// The settings in force, and the resolution lists (sorted, closed by 0,0).
const DeviceSettings& GetDeviceSettings();
const std::vector<std::pair<int, int>>& GetFullscreenResolutions();
const std::vector<std::pair<int, int>>& GetWindowedResolutions();

// One gamma channel: 256 entries for brightness and contrast (clamped to
// -1..1); top is 255 for an 8-bit ramp, else 65535. Every entry lies in
// 0..top.
void ComputeGammaRamp(float brightness, float contrast, WORD top, WORD* channel256);
// What ValidateDevice does with a cooperative-level result (reset included).
HRESULT HandleCooperativeLevel(HRESULT cooperative);
// The aspect of the projection: width / height, or 1 (logged) for a height
// of 0.
float ProjectionAspect(int width, int height);
