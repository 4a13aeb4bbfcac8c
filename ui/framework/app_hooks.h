// The window system's one way to the shell: IPlumvexAppHooks. The window
// system sits below the shell and includes none of its headers; the shell
// installs its object at start-up and every window, painter and font call
// asks GetAppHooks() for the main window, the device, the screen size, the
// pointer state, the resource packs and the font manager.
//
// Until the shell installs its object (and in tests and headless runs) a
// HeadlessAppHooks answers: a 1024 x 768 screen, no window, no device, no
// packs and no font manager unless a test sets them.
//
// Threads: main thread only. Debug builds assert it at the public entries
// (ui/framework/main_thread.h).
#pragma once

#include <string>

#include "platform/win_types.h"
#include "render9/d3d9.h"

class ICorePackManager;
class FontManager;

// The slots keep the shell's order; callers rely on none of the answers
// staying the same from one call to the next.
class IPlumvexAppHooks {
 public:
  virtual void GetAppTitle(std::string& title) = 0;
  virtual void GetStartupDirectory(std::string& directory) = 0;
  virtual HWND GetMainWindow() = 0;
  virtual bool IsFullscreen() = 0;
  virtual bool IsAppActive() = 0;
  virtual bool IsDebugMode() = 0;
  // Also refreshes the size the object keeps.
  virtual void GetScreenSize(SIZE& size) = 0;
  virtual D3DFORMAT GetBackBufferFormat() = 0;
  virtual WORD GetScreenWidth() = 0;
  virtual WORD GetScreenHeight() = 0;
  virtual DWORD GetAudioSampleRate() = 0;
  virtual ICorePackManager* GetResourcePacks() = 0;
  // true when the mode was set or nothing had to change.
  virtual bool SetDisplayMode(bool fullscreen, int width, int height) = 0;
  // Last pointer position in client coordinates.
  virtual void GetMousePosition(short& x, short& y) = 0;
  virtual int GetMouseWheelDelta() = 0;
  // Button and modifier flags of the last pointer message.
  virtual DWORD GetMouseKeyFlags() = 0;
  virtual IDirect3DDevice9* GetDevice() = 0;
  virtual FontManager* GetFontManager() = 0;
  virtual D3DMULTISAMPLE_TYPE GetMultisampleType() = 0;
  virtual DWORD GetMultisampleQuality() = 0;

 protected:
  ~IPlumvexAppHooks() = default;
};

// The installed object, or the process's HeadlessAppHooks when none is.
IPlumvexAppHooks* GetAppHooks();
// Installs hooks (null goes back to the headless object). The caller keeps
// the object alive while it is installed.
void SetAppHooks(IPlumvexAppHooks* hooks);

// The hooks of tests and headless runs. Every answer is a plain field that
// the owner sets; nothing is owned (the device and the pack manager keep
// their own references).
class HeadlessAppHooks : public IPlumvexAppHooks {
 public:
  HeadlessAppHooks() = default;
  virtual ~HeadlessAppHooks() = default;

  void GetAppTitle(std::string& title) override { title = title_; }
  void GetStartupDirectory(std::string& directory) override { directory = startupDirectory_; }
  HWND GetMainWindow() override { return nullptr; }
  bool IsFullscreen() override { return fullscreen_; }
  bool IsAppActive() override { return true; }
  bool IsDebugMode() override { return debugMode_; }
  void GetScreenSize(SIZE& size) override { size = screen_; }
  D3DFORMAT GetBackBufferFormat() override { return device_ ? D3DFMT_X8R8G8B8 : D3DFMT_UNKNOWN; }
  WORD GetScreenWidth() override { return static_cast<WORD>(screen_.cx); }
  WORD GetScreenHeight() override { return static_cast<WORD>(screen_.cy); }
  DWORD GetAudioSampleRate() override { return 44100; }
  ICorePackManager* GetResourcePacks() override { return packs_; }
  bool SetDisplayMode(bool fullscreen, int width, int height) override;
  void GetMousePosition(short& x, short& y) override {
    x = mouseX_;
    y = mouseY_;
  }
  int GetMouseWheelDelta() override { return wheelDelta_; }
  DWORD GetMouseKeyFlags() override { return keyFlags_; }
  IDirect3DDevice9* GetDevice() override { return device_; }
  // The one set here, else the installed one (SetFontManager).
  FontManager* GetFontManager() override;
  D3DMULTISAMPLE_TYPE GetMultisampleType() override { return D3DMULTISAMPLE_NONE; }
  DWORD GetMultisampleQuality() override { return 0; }

  // What the owner sets.
  void SetTitle(std::string title) { title_ = std::move(title); }
  void SetStartupDirectory(std::string directory) { startupDirectory_ = std::move(directory); }
  void SetScreenSize(int width, int height) {
    screen_.cx = width;
    screen_.cy = height;
  }
  void SetMouseState(short x, short y, int wheelDelta, DWORD keyFlags) {
    mouseX_ = x;
    mouseY_ = y;
    wheelDelta_ = wheelDelta;
    keyFlags_ = keyFlags;
  }
  void SetDevice(IDirect3DDevice9* device) { device_ = device; }
  void SetResourcePacks(ICorePackManager* packs) { packs_ = packs; }
  void SetFontManager(FontManager* fonts) { fontManager_ = fonts; }
  void SetDebugMode(bool on) { debugMode_ = on; }

 private:
  std::string title_ = "Vastrim2: Umbrath";
  std::string startupDirectory_;
  SIZE screen_{1024, 768};
  bool fullscreen_ = false;
  bool debugMode_ = false;
  short mouseX_ = 0;
  short mouseY_ = 0;
  int wheelDelta_ = 0;
  DWORD keyFlags_ = 0;
  IDirect3DDevice9* device_ = nullptr;
  ICorePackManager* packs_ = nullptr;
  FontManager* fontManager_ = nullptr;
};

// Installs a HeadlessAppHooks for the lifetime of the object and puts the
// previous hooks back after; for tests.
class ScopedHeadlessAppHooks : public HeadlessAppHooks {
 public:
  ScopedHeadlessAppHooks() : previous_(GetAppHooks()) { SetAppHooks(this); }
  ~ScopedHeadlessAppHooks() override { SetAppHooks(previous_); }
  ScopedHeadlessAppHooks(const ScopedHeadlessAppHooks&) = delete;
  ScopedHeadlessAppHooks& operator=(const ScopedHeadlessAppHooks&) = delete;

 private:
  IPlumvexAppHooks* previous_;
};
