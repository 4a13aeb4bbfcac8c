// Animated cursor.
#include "ui/framework/animated_cursor.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/tick_counter.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "render9/dxerr.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/mwin.h"
#include "platform/safeguards.h"

// The folder must end in a separator before SetCursor, since file names are appended to it
// directly. SetCursor also restarts the ticker, so it comes last.
AnimatedCursor::AnimatedCursor(IDirect3DDevice9* cursorDevice, const char* cursorFolder, const char* name)
    : device(cursorDevice), folder(cursorFolder != nullptr ? cursorFolder : ""), ticker(std::make_unique<TickCounter>(0)) {
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  // Start resets the rate: the rate comes after it.
  ticker->Start();
  ticker->SetTickRate(kTicksPerSecond);
  SetCursor(name);
}

AnimatedCursor::~AnimatedCursor() { ReleaseSurfaces(); }

void AnimatedCursor::ReleaseSurfaces() {
  if (cursorSurface != nullptr) cursorSurface->Release();
  if (stripSurface != nullptr) stripSurface->Release();
  cursorSurface = stripSurface = nullptr;
}

int AnimatedCursor::LoadSettings(const char* name) {
  const std::string strip = plat::ResolvePath(folder + (name != nullptr ? name : ""));
  D3DXIMAGE_INFO info{};
  if (name == nullptr || FAILED(D3DXGetImageInfoFromFileA(strip.c_str(), &info))) {
    frames = 1;
    frame = 1;
    return 1;
  }
  const std::string ini = folder + "Default.ini";
  // At least 1, because std::clamp needs an upper bound no lower than its lower one.
  const int width = static_cast<int>(std::max<UINT>(info.Width, 1));
  const int asked = plat::ProfileGetInt(name, "Frames", 1, ini.c_str());
  // Every frame at least one pixel wide: W / frames never divides by 0.
  frames = std::clamp(asked, 1, width);
  if (frames != asked) DebugMessage("Cursor %s: Frames %d kept to %d", name, asked, frames);
  const int x = plat::ProfileGetInt(name, "Hot spot x", 0, ini.c_str());
  const int y = plat::ProfileGetInt(name, "Hot spot y", 0, ini.c_str());
  hotSpotX = std::clamp(x, 0, kSize - 1);
  hotSpotY = std::clamp(y, 0, kSize - 1);
  if (hotSpotX != x || hotSpotY != y)
    DebugMessage("Cursor %s: hot spot %d, %d kept to %d, %d", name, x, y, hotSpotX, hotSpotY);
  imageInfo = info;
  return 0;
}

// Frames count from 1. A strip 128 wide with 4 frames gives w = 32, so frame 3 is read from x 64
// up to 96. The guard on frames covers the 0 that SetCursor stores when its first copy fails.
HRESULT AnimatedCursor::CopyFrame(int n) {
  const int w = static_cast<int>(imageInfo.Width) / std::max(1, frames);
  const RECT source{w * (n - 1), 0, w * n, kSize};
  return D3DXLoadSurfaceFromSurface(cursorSurface, nullptr, nullptr, stripSurface, nullptr, &source,
                                    D3DX_FILTER_NONE, 0);
}

// Makes the cursor surface once and reuses it, but builds a new strip surface for each cursor. The
// early returns clear cursorName, so an empty name means that no cursor was loaded.
HRESULT AnimatedCursor::SetCursor(const char* name) {
  if (device == nullptr) {
    cursorName.clear();
    return E_FAIL;
  }
  frame = 1;
  if (stripSurface != nullptr) stripSurface->Release();
  stripSurface = nullptr;
  if (cursorSurface == nullptr) {
    const HRESULT made =
        device->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cursorSurface, nullptr);
    if (FAILED(made)) {
      DebugMessage("AnimatedCursor: cursor surface: %s", DXGetErrorString(made));
      cursorName.clear();
      return made;
    }
  }
  if (name == nullptr || !plat::FileExists(folder + name)) {
    cursorName.clear();
    return E_FAIL;
  }
  LoadSettings(name);
  ticker->Restart();
  const std::string path = plat::ResolvePath(folder + name);
  // At least 32 by 32, so the 32-pixel-high rectangle in CopyFrame stays inside the surface even
  // for a smaller image. LoadSettings must run first, as it supplies the size.
  HRESULT hr = device->CreateOffscreenPlainSurface(std::max<UINT>(imageInfo.Width, kSize),
                                                   std::max<UINT>(imageInfo.Height, kSize), D3DFMT_A8R8G8B8,
                                                   D3DPOOL_DEFAULT, &stripSurface, nullptr);
  if (SUCCEEDED(hr)) hr = D3DXLoadSurfaceFromFileA(stripSurface, nullptr, nullptr, path.c_str(), nullptr,
                                                   D3DX_FILTER_NONE, 0, nullptr);
  if (FAILED(hr)) {
    DebugMessage("AnimatedCursor: %s: %s", name, DXGetErrorString(hr));
    cursorName.clear();
    return hr;
  }
  hr = CopyFrame(1);
  if (FAILED(hr)) {
    DebugMessage("AnimatedCursor: %s frame 1: %s", name, DXGetErrorString(hr));
    // With frames at 0, Animate no longer steps through the strip.
    frame = frames = 0;
    cursorName.clear();
    return hr;
  }
  cursorName = name;
  frame = 1;
  return device->SetCursorProperties(static_cast<UINT>(hotSpotX), static_cast<UINT>(hotSpotY), cursorSurface);
}

// The ticker sets the pace and the seconds argument is unused. However late the call, the cursor
// moves on by one frame: with 4 frames, 1, 2, 3, 4, then 1 again. A still cursor skips the ticker
// and is just set again.
void AnimatedCursor::Animate(float) {
  if (cursorSurface == nullptr || device == nullptr) return;
  if (stripSurface != nullptr && frames > 1) {
    ticker->UpdateAll();
    if (ticker->IsTickPending() == 0) return;
    ticker->Restart();
    frame = frame >= frames ? 1 : frame + 1;
    const HRESULT hr = CopyFrame(frame);
    if (FAILED(hr)) {
      DebugMessage("AnimatedCursor: frame %d: %s", frame, DXGetErrorString(hr));
      // Falls back to the strip's top left 32-pixel square. The frame number stays, so the next
      // tick tries the following frame.
      if (frame > 1) {
        const RECT first{0, 0, kSize, kSize};
        D3DXLoadSurfaceFromSurface(cursorSurface, nullptr, nullptr, stripSurface, nullptr, &first, D3DX_FILTER_NONE, 0);
      }
    }
  }
  device->SetCursorProperties(static_cast<UINT>(hotSpotX), static_cast<UINT>(hotSpotY), cursorSurface);
}

void AnimatedCursor::SetPosition(int x, int y, bool fullscreen, HWND mainWindow) {
  if (device == nullptr) return;
  POINT point{x, y};
  // Fullscreen points are passed on unconverted.
  if (!fullscreen && mainWindow != nullptr && clientToScreen_ != nullptr) clientToScreen_(mainWindow, &point);
  device->SetCursorPosition(point.x, point.y, 0);
}

LONG AnimatedCursor::OnMessage(MWin*, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  if (kind == MWIN_MSG_MOUSE_MOVE) {
    IPlumvexAppHooks* hooks = GetAppHooks();
    SetPosition(MWinPointX(lparam), MWinPointY(lparam), hooks->IsFullscreen(), hooks->GetMainWindow());
  } else if (kind == MWIN_MSG_TICK) {
    Animate(static_cast<float>(wparam) * 0.001f);
  }
  return 0;
}

// Direct3D 9 cannot reset a device while default-pool surfaces exist, so both go. The cursor name
// stays for OnResetDevice to load again.
void AnimatedCursor::OnLostDevice() { ReleaseSurfaces(); }

void AnimatedCursor::OnResetDevice(IDirect3DDevice9* newDevice) {
  device = newDevice;
  // A copy is needed because SetCursor clears or reassigns cursorName while still using its
  // argument. OnLostDevice must have run before, or SetCursor would keep the old device's cursor
  // surface.
  const std::string name = cursorName;
  SetCursor(name.empty() ? nullptr : name.c_str());
}
