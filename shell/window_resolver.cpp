#include "shell/window_resolver.h"

#include "platform/app_window.h"
#include "render9/window.h"
#include "platform/safeguards.h"

namespace {
// The SDL window behind the main window's handle, so the device makes its
// context on it; any other handle is unknown.
bool ResolveMainWindow(HWND window, r9::WindowInfo* info) {
  void* sdl = plat::GetSdlWindow(window);
  if (sdl == nullptr) return false;
  RECT client{};
  GetClientRect(window, &client);
  info->clientWidth = static_cast<UINT>(client.right - client.left);
  info->clientHeight = static_cast<UINT>(client.bottom - client.top);
  info->sdlWindow = sdl;
  return true;
}
}  // namespace

void InstallWindowResolver() {
  r9::SetWindowResolver(plat::GetWindowBackend() == plat::WindowBackend::Sdl ? ResolveMainWindow : nullptr);
}

void RemoveWindowResolver() { r9::SetWindowResolver(nullptr); }
