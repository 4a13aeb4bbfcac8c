// The library's stand-alone application shell and its minimal screen-space
// window. The shell runs a scene full-window on the framework's application
// class; the window is one coloured rectangle. No game program uses either;
// they are part of the library's exports. Main thread only.
#pragma once

#include <list>
#include <string>

#include "render9/d3dapp.h"
#include "render9/d3dx9math.h"
#include "scene3d/scenelith.h"
#include "scene3d/vertex_types.h"

class IScene;
class IResManager;

// A window of the shell: the owner calls Render; Delete destroys it.
class IWindow {
 public:
  virtual void Delete() = 0;
  // WM_NCCALCSIZE with wParam 0 writes the window's rectangle into the RECT
  // lParam points to; every other message is ignored. Answers 0.
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual HRESULT Render(IDirect3DDevice9* device) = 0;
  // Does nothing; answers 0.
  virtual HRESULT Reserved() = 0;

 protected:
  ~IWindow() = default;
};

using ApplicationInvalidateCallback = void (*)();
using ApplicationRestoreCallback = void (*)(IDirect3DDevice9* device);
using ApplicationSpareCallback = void (*)();
using ApplicationFrameMoveCallback = void (*)(float elapsedSeconds);

class IApplication {
 public:
  virtual void Delete() = 0;
  // The framework's message procedure, then DefWindowProcA when it answers 0.
  virtual LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual LRESULT FrameworkMsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual HWND GetWindow() = 0;
  virtual INT Run() = 0;
  // One frame step: the scene's render flag 4 moves the frame, 8 presents.
  virtual HRESULT RenderFrame() = 0;
  // The application owns the window from here on.
  virtual void AddWindow(IWindow* window) = 0;
  virtual IDirect3DDevice9* GetDevice() = 0;
  virtual void SetInvalidateCallback(ApplicationInvalidateCallback callback) = 0;
  virtual void SetRestoreCallback(ApplicationRestoreCallback callback) = 0;
  // Stored, never called.
  virtual void SetSpareCallback(ApplicationSpareCallback callback) = 0;
  virtual void SetFrameMoveCallback(ApplicationFrameMoveCallback callback) = 0;
  // Two identical operations.
  virtual IScene* GetScene() = 0;
  virtual IScene* GetSceneAgain() = 0;

 protected:
  ~IApplication() = default;
};

// The settings file of the program at `executable`: its path with ".ini"
// appended, or "" (no settings file) when that is longer than MAX_PATH - 1.
std::string SettingsPathFor(const std::string& executable);

class CApplication : public CD3DApplication, public IApplication {
 public:
  CApplication();
  ~CApplication() override;

  HRESULT ConfirmDevice(D3DCAPS9* caps, DWORD behaviour, D3DFORMAT adapterFormat,
                        D3DFORMAT backBufferFormat) override;
  HRESULT InitDeviceObjects() override;
  HRESULT RestoreDeviceObjects() override;
  HRESULT FrameMove() override;
  HRESULT Render() override;
  HRESULT InvalidateDeviceObjects() override;
  HRESULT DeleteDeviceObjects() override;

  virtual void Unused() {}
  virtual IResManager* GetResourceManager();
  using CD3DApplication::Create;
  virtual HRESULT Create(HINSTANCE instance, HWND window);
  virtual const char* GetTitle();
  virtual void SetTitle(const char* title);

  void Delete() override;
  LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT FrameworkMsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  HWND GetWindow() override;
  INT Run() override;
  HRESULT RenderFrame() override;
  void AddWindow(IWindow* window) override;
  IDirect3DDevice9* GetDevice() override;
  void SetInvalidateCallback(ApplicationInvalidateCallback callback) override;
  void SetRestoreCallback(ApplicationRestoreCallback callback) override;
  void SetSpareCallback(ApplicationSpareCallback callback) override;
  void SetFrameMoveCallback(ApplicationFrameMoveCallback callback) override;
  IScene* GetScene() override;
  IScene* GetSceneAgain() override;

 protected:
  std::list<IWindow*> m_windows;
  IScene* m_scene = nullptr;
  std::string m_settingsPath;
  ApplicationInvalidateCallback m_invalidate = nullptr;
  ApplicationRestoreCallback m_restore = nullptr;
  ApplicationSpareCallback m_spare = nullptr;
  ApplicationFrameMoveCallback m_frameMove = nullptr;
};

class CWindow final : public IWindow {
 public:
  HRESULT Create(IWindow* parent, const char* name, RECT rect, D3DXCOLOR colour);
  void Delete() override;
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  HRESULT Render(IDirect3DDevice9* device) override;
  HRESULT Reserved() override;

 private:
  std::string m_name;
  VERTEX2D m_vertices[4] = {};
};

// The application shell on the window; null when no device can be made.
SCENELITH_API IApplication* CreateApplication(HINSTANCE instance, HWND window, const char* title);
// A coloured screen rectangle, placed inside the parent's when one is given.
SCENELITH_API IWindow* CreateWindow2D(IWindow* parent, const char* name, RECT rect, D3DXCOLOR colour);
