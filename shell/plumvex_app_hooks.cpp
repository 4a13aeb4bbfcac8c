/*
 * Answers the framework's questions about the running program by forwarding them to the shell's
 * globals and free functions, so an answer follows the state at the time of the call. The start-up
 * directory is the exception: it is read once, while the global object is constructed, and kept. A
 * leading :: picks the free function of the same name; without it the method would call itself.
 */
#include "shell/plumvex_app_hooks.h"

#include <unistd.h>

#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell/preferences.h"
#include "shell/render_device.h"
#include "shell/shell_utilities.h"
#include "platform/safeguards.h"

CPlumvexAppHooks g_AppHooks;

CPlumvexAppHooks::CPlumvexAppHooks() {
  char cwd[260] = {};
  // A path that does not fit in 260 bytes with its terminator makes getcwd fail, and the directory
  // stays empty.
  if (::getcwd(cwd, sizeof(cwd)) != nullptr) m_startupDirectory = cwd;
}

// The title follows the edition, which the program's main sets before the
// first call.
void CPlumvexAppHooks::GetAppTitle(std::string& title) { title = GetApplicationTitle(); }
void CPlumvexAppHooks::GetStartupDirectory(std::string& directory) { directory = m_startupDirectory; }
HWND CPlumvexAppHooks::GetMainWindow() { return ::GetMainWindow(); }
bool CPlumvexAppHooks::IsFullscreen() { return g_bFullscreen; }
bool CPlumvexAppHooks::IsAppActive() { return g_bAppActive; }
bool CPlumvexAppHooks::IsDebugMode() { return g_ShellSettings.debug != 0; }

void CPlumvexAppHooks::GetScreenSize(SIZE& size) {
  m_screenWidth = GetDisplayWidth();
  m_screenHeight = GetDisplayHeight();
  size.cx = m_screenWidth;
  size.cy = m_screenHeight;
}

D3DFORMAT CPlumvexAppHooks::GetBackBufferFormat() {
  // Without a device there is no back buffer to ask about, so callers must expect D3DFMT_UNKNOWN.
  return g_pD3DDevice != nullptr ? ::GetBackBufferFormat() : D3DFMT_UNKNOWN;
}
WORD CPlumvexAppHooks::GetScreenWidth() { return static_cast<WORD>(GetDisplayWidth()); }
WORD CPlumvexAppHooks::GetScreenHeight() { return static_cast<WORD>(GetDisplayHeight()); }
DWORD CPlumvexAppHooks::GetAudioSampleRate() { return 44100; }
ICorePackManager* CPlumvexAppHooks::GetResourcePacks() { return GetShellPackManager(); }

bool CPlumvexAppHooks::SetDisplayMode(bool fullscreen, int width, int height) {
  // SetDisplaySettings returns 0 for success, which becomes true here.
  return SetDisplaySettings(fullscreen, width, height) == 0;
}

void CPlumvexAppHooks::GetMousePosition(short& x, short& y) { ::GetMousePosition(x, y); }
int CPlumvexAppHooks::GetMouseWheelDelta() { return ::GetMouseWheelDelta(); }
DWORD CPlumvexAppHooks::GetMouseKeyFlags() { return ::GetMouseKeyFlags(); }
IDirect3DDevice9* CPlumvexAppHooks::GetDevice() { return g_pD3DDevice; }
FontManager* CPlumvexAppHooks::GetFontManager() { return GetShellFontManager(); }
D3DMULTISAMPLE_TYPE CPlumvexAppHooks::GetMultisampleType() { return ::GetMultisampleType(); }
DWORD CPlumvexAppHooks::GetMultisampleQuality() { return ::GetMultisampleQuality(); }
