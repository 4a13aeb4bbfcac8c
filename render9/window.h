// How the drawing layer finds the window behind an HWND. The window layer
// installs a resolver when it makes its main window; until then, and for a
// handle the resolver does not know, a device draws off-screen (EGL
// surfaceless) and Present keeps the image as its front buffer. On a known
// window made with SDL_WINDOW_OPENGL, the device makes its GL context on that
// window and Present shows the back buffer there; the window must outlive
// the device.
#pragma once

#include "render9/d3d9types.h"

namespace r9 {

struct WindowInfo {
  UINT clientWidth = 0;  // the client area, for back buffers of size 0
  UINT clientHeight = 0;
  // The SDL_Window behind the handle, or null for a window drawn off-screen.
  // Opaque here so that callers of the drawing layer need no SDL headers.
  void* sdlWindow = nullptr;
};

// Answers false for a handle it does not know. Called on the device's thread.
using WindowResolver = bool (*)(HWND window, WindowInfo* info);
// Installs the resolver (null removes it). Any thread; takes effect for
// devices made afterwards.
void SetWindowResolver(WindowResolver resolver);
// What the installed resolver says of the handle; false without one.
bool ResolveWindow(HWND window, WindowInfo* info);

}  // namespace r9
