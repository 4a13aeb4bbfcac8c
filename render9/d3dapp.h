// The application class of the windowing framework the scene library's
// shell derives from: device creation on a window, with every device type,
// back-buffer format and vertex-processing behaviour offered to
// ConfirmDevice; the frame step with its lost-device handling, timer and
// pause; the message procedure and the main loop. Only what the shell uses
// is here. Main thread only.
#pragma once

#include "platform/window_proc.h"
#include "render9/d3d9.h"

class CD3DApplication {
 public:
  CD3DApplication();
  virtual ~CD3DApplication();

  // The overridable operations.
  virtual HRESULT ConfirmDevice(D3DCAPS9* caps, DWORD behaviour, D3DFORMAT adapterFormat,
                                D3DFORMAT backBufferFormat) {
    return S_OK;
  }
  virtual HRESULT OneTimeSceneInit() { return S_OK; }
  virtual HRESULT InitDeviceObjects() { return S_OK; }
  virtual HRESULT RestoreDeviceObjects() { return S_OK; }
  virtual HRESULT FrameMove() { return S_OK; }
  virtual HRESULT Render() { return S_OK; }
  virtual HRESULT InvalidateDeviceObjects() { return S_OK; }
  virtual HRESULT DeleteDeviceObjects() { return S_OK; }
  virtual HRESULT FinalCleanup() { return S_OK; }
  // Makes the adapter object and the device on m_hWnd, then initialises and
  // restores the device objects. E_FAIL when no device is confirmed.
  virtual HRESULT Create(HINSTANCE instance);
  // Repeats the frame step until MsgProc has seen WM_CLOSE, WM_DESTROY or
  // WM_QUIT, or a step fails. Answers 0.
  virtual INT Run();
  virtual LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Pauses nest; while paused the timer stands and frames do not move.
  virtual void Pause(bool pause);
  // One frame: a lost device is reset when it can be (and the frame skipped
  // while it cannot), the timer advances, FrameMove runs when `move`,
  // Render always, and Present when `present`.
  virtual HRESULT Render3DEnvironment(bool move, bool present);
  virtual void Cleanup3DEnvironment();

  // Where adapter objects come from: Direct3DCreate9, or for the programs'
  // recording device r9::CreateNullDirect3D9. Main thread, before Create.
  using Direct3DFactory = IDirect3D9* (*)();
  static void SetDirect3DFactory(Direct3DFactory factory);

 protected:
  HRESULT Reset3DEnvironment();
  void ReadBackBufferDesc();

  IDirect3D9* m_pD3D = nullptr;
  IDirect3DDevice9* m_pd3dDevice = nullptr;
  D3DPRESENT_PARAMETERS m_d3dpp{};
  D3DSURFACE_DESC m_d3dsdBackBuffer{};
  HWND m_hWnd = nullptr;
  char m_strWindowTitle[256] = "D3D9 Application";
  UINT m_dwCreationWidth = 0;  // 0: the window's size
  UINT m_dwCreationHeight = 0;
  float m_fTime = 0.0f;         // seconds the frames have moved
  float m_fElapsedTime = 0.0f;  // of the last frame
  bool m_bDeviceLost = false;
  bool m_bQuit = false;
  int m_pauseCount = 0;

 private:
  bool m_objectsInitialised = false;
  bool m_objectsRestored = false;
  LONGLONG m_lastCounter = 0;
};
