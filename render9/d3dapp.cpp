/*
 * Brings a Direct3D 9 device up on a window, steps its frames and takes it down again, calling the
 * derived class's overrides at fixed points. Create must succeed first; it runs OneTimeSceneInit,
 * then InitDeviceObjects and RestoreDeviceObjects once the device exists. Two flags record which
 * of the latter two have succeeded, so a reset or cleanup undoes only what was done. A lost device
 * noted at the end of one frame is recovered at the start of a later one.
 */
#include "render9/d3dapp.h"

#include <atomic>

#include "platform/clock.h"
#include "render9/d3dx9.h"
#include "platform/safeguards.h"

namespace {

IDirect3D9* DefaultDirect3D() { return Direct3DCreate9(D3D_SDK_VERSION); }
// Shared by all instances and read once in each Create, so a change affects later Create calls
// only.
std::atomic<CD3DApplication::Direct3DFactory> g_factory{&DefaultDirect3D};

}  // namespace

void CD3DApplication::SetDirect3DFactory(Direct3DFactory factory) {
  g_factory = factory != nullptr ? factory : &DefaultDirect3D;
}

CD3DApplication::CD3DApplication() = default;

// Cleanup3DEnvironment has to run earlier, while the derived object still exists: virtual calls
// made from here would reach only this class's empty versions. It nulls both pointers, so nothing
// is released twice.
CD3DApplication::~CD3DApplication() {
  // Derived parts are gone by now; only the device and the adapter go here.
  if (m_pd3dDevice != nullptr) m_pd3dDevice->Release();
  if (m_pD3D != nullptr) m_pD3D->Release();
}

HRESULT CD3DApplication::Create(HINSTANCE) {
  m_pD3D = g_factory.load()();
  if (m_pD3D == nullptr) return E_FAIL;
  // The first device type, back-buffer format and behaviour (pure hardware
  // first) that the adapter offers and ConfirmDevice accepts.
  const D3DDEVTYPE types[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
  const D3DFORMAT backBuffers[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5};
  const DWORD behaviours[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE,
                              D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_MIXED_VERTEXPROCESSING,
                              D3DCREATE_SOFTWARE_VERTEXPROCESSING};
  D3DDISPLAYMODE mode{};
  m_pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
  bool found = false;
  D3DDEVTYPE type = D3DDEVTYPE_HAL;
  DWORD behaviour = 0;
  D3DFORMAT backBuffer = D3DFMT_UNKNOWN;
  for (D3DDEVTYPE t : types) {
    D3DCAPS9 caps;
    // The break below leaves only the innermost loop; testing found here and in the format loop
    // skips the remaining candidates, so the first accepted combination stands.
    if (found || FAILED(m_pD3D->GetDeviceCaps(D3DADAPTER_DEFAULT, t, &caps))) continue;
    for (D3DFORMAT format : backBuffers) {
      if (found || FAILED(m_pD3D->CheckDeviceType(D3DADAPTER_DEFAULT, t, mode.Format, format, TRUE)))
        continue;
      for (DWORD b : behaviours) {
        // Without hardware transform and lighting, the pure, hardware and mixed behaviours are
        // passed over and ConfirmDevice is offered software processing alone.
        if ((b & D3DCREATE_SOFTWARE_VERTEXPROCESSING) == 0 &&
            (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) == 0)
          continue;
        if (SUCCEEDED(ConfirmDevice(&caps, b, mode.Format, format))) {
          found = true;
          type = t;
          behaviour = b;
          backBuffer = format;
          break;
        }
      }
    }
  }
  if (!found) return E_FAIL;
  if (HRESULT hr = OneTimeSceneInit(); FAILED(hr)) return hr;
  m_d3dpp = D3DPRESENT_PARAMETERS{};
  m_d3dpp.BackBufferWidth = m_dwCreationWidth;
  m_d3dpp.BackBufferHeight = m_dwCreationHeight;
  m_d3dpp.BackBufferFormat = backBuffer;
  m_d3dpp.BackBufferCount = 1;
  m_d3dpp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  m_d3dpp.hDeviceWindow = m_hWnd;
  m_d3dpp.Windowed = TRUE;
  m_d3dpp.EnableAutoDepthStencil = TRUE;
  m_d3dpp.AutoDepthStencilFormat = D3DFMT_D16;
  if (HRESULT hr = m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, type, m_hWnd, behaviour, &m_d3dpp, &m_pd3dDevice);
      FAILED(hr))
    return hr;
  ReadBackBufferDesc();
  if (HRESULT hr = InitDeviceObjects(); FAILED(hr)) return hr;
  // Set only after success, so cleanup never calls DeleteDeviceObjects for an initialisation that
  // failed.
  m_objectsInitialised = true;
  if (HRESULT hr = RestoreDeviceObjects(); FAILED(hr)) return hr;
  m_objectsRestored = true;
  // Start timing here, so the first frame's elapsed time leaves out the set-up.
  m_lastCounter = plat::PerformanceCounter();
  return S_OK;
}

void CD3DApplication::ReadBackBufferDesc() {
  IDirect3DSurface9* back = nullptr;
  if (SUCCEEDED(m_pd3dDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
    back->GetDesc(&m_d3dsdBackBuffer);
    // GetBackBuffer added a reference; keeping it would make the device refuse a later Reset.
    back->Release();
  }
}

HRESULT CD3DApplication::Reset3DEnvironment() {
  if (m_objectsRestored) {
    // Cleared before the call, so if Reset fails, a retry or cleanup does not invalidate the same
    // objects twice.
    m_objectsRestored = false;
    InvalidateDeviceObjects();
  }
  if (HRESULT hr = m_pd3dDevice->Reset(&m_d3dpp); FAILED(hr)) return hr;
  ReadBackBufferDesc();
  if (HRESULT hr = RestoreDeviceObjects(); FAILED(hr)) return hr;
  m_objectsRestored = true;
  return S_OK;
}

HRESULT CD3DApplication::Render3DEnvironment(bool move, bool present) {
  if (m_pd3dDevice == nullptr) return E_FAIL;
  if (m_bDeviceLost) {
    const HRESULT state = m_pd3dDevice->TestCooperativeLevel();
    if (state == D3DERR_DEVICELOST) return S_OK;  // not yet: try again next frame
    if (state == D3DERR_DEVICENOTRESET) {
      if (HRESULT hr = Reset3DEnvironment(); FAILED(hr)) return hr;
    } else if (FAILED(state)) {
      return state;
    }
    m_bDeviceLost = false;
  }
  const LONGLONG now = plat::PerformanceCounter();
  // Ticks divided by ticks per second: 160000 ticks at 10000000 per second give 0.016. The
  // division is done in double, since whole-number division would give 0 here.
  m_fElapsedTime = m_pauseCount > 0 ? 0.0f
                                    : static_cast<float>(static_cast<double>(now - m_lastCounter) /
                                                         static_cast<double>(plat::PerformanceFrequency()));
  m_lastCounter = now;
  if (move && m_pauseCount == 0) {
    m_fTime += m_fElapsedTime;
    if (HRESULT hr = FrameMove(); FAILED(hr)) return hr;
  }
  if (HRESULT hr = Render(); FAILED(hr)) return hr;
  // A loss is recorded, not returned as a failure, so Run keeps looping and the next call starts
  // recovery.
  if (present && m_pd3dDevice->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST)
    m_bDeviceLost = true;
  return S_OK;
}

INT CD3DApplication::Run() {
  while (!m_bQuit)
    if (FAILED(Render3DEnvironment(true, true))) break;
  return 0;
}

LRESULT CD3DApplication::MsgProc(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE || message == WM_DESTROY || message == WM_QUIT) m_bQuit = true;
  return 0;
}

void CD3DApplication::Pause(bool pause) {
  m_pauseCount += pause ? 1 : -1;
  // A surplus resume leaves the count at 0, so the next Pause(true) still pauses.
  if (m_pauseCount < 0) m_pauseCount = 0;
  // The time a pause lasted is not a frame's.
  if (m_pauseCount == 0) m_lastCounter = plat::PerformanceCounter();
}

// Undoes Create in reverse: device objects while the device still lives, then the device, then the
// adapter. FinalCleanup runs even if no device was made.
void CD3DApplication::Cleanup3DEnvironment() {
  if (m_pd3dDevice != nullptr) {
    if (m_objectsRestored) InvalidateDeviceObjects();
    if (m_objectsInitialised) DeleteDeviceObjects();
    m_objectsRestored = m_objectsInitialised = false;
    m_pd3dDevice->Release();
    m_pd3dDevice = nullptr;
  }
  if (m_pD3D != nullptr) {
    m_pD3D->Release();
    m_pD3D = nullptr;
  }
  FinalCleanup();
}
