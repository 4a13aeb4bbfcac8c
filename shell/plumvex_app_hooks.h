// The shell's answers to the window system, the movie player, the popup
// manager and the online client (ui/framework/app_hooks.h): thin accessors
// of the shell's state, except SetDisplayMode. One object for the run,
// installed before the root window exists.
//
// Main thread only.
#pragma once

#include <string>

#include "ui/framework/app_hooks.h"

class CPlumvexAppHooks : public IPlumvexAppHooks {
 public:
  CPlumvexAppHooks();
  virtual ~CPlumvexAppHooks() = default;

  void GetAppTitle(std::string& title) override;
  void GetStartupDirectory(std::string& directory) override;
  HWND GetMainWindow() override;
  bool IsFullscreen() override;
  bool IsAppActive() override;
  bool IsDebugMode() override;
  void GetScreenSize(SIZE& size) override;
  D3DFORMAT GetBackBufferFormat() override;
  WORD GetScreenWidth() override;
  WORD GetScreenHeight() override;
  DWORD GetAudioSampleRate() override;
  ICorePackManager* GetResourcePacks() override;
  bool SetDisplayMode(bool fullscreen, int width, int height) override;
  void GetMousePosition(short& x, short& y) override;
  int GetMouseWheelDelta() override;
  DWORD GetMouseKeyFlags() override;
  IDirect3DDevice9* GetDevice() override;
  FontManager* GetFontManager() override;
  D3DMULTISAMPLE_TYPE GetMultisampleType() override;
  DWORD GetMultisampleQuality() override;

 private:
  std::string m_startupDirectory;
  int m_screenWidth = 0;
  int m_screenHeight = 0;
};

// The run's one object.
extern CPlumvexAppHooks g_AppHooks;
