// AnimatedCursor: the mouse cursor as the device's colour cursor, cut
// frame by frame from an image strip (frames side by side, 32 pixels high)
// and advanced at no more than 30 frames a second. The strip's frame count
// and hot spot come from the cursor folder's "Default.ini", in the section
// named by the strip's file name ("Frames", "Hot spot x", "Hot spot y").
//
// Frame counts are kept to 1 .. the strip's width (every frame at least one
// pixel wide) and hot spots to 0..31; each clamp is logged.
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "render9/d3d9.h"
#include "render9/d3dx9tex.h"

class MWin;
class TickCounter;

class AnimatedCursor {
 public:
  static constexpr int kSize = 32;
  static constexpr DWORD kTicksPerSecond = 30;

  AnimatedCursor(IDirect3DDevice9* device, const char* folder, const char* cursorName);
  ~AnimatedCursor();
  AnimatedCursor(const AnimatedCursor&) = delete;
  AnimatedCursor& operator=(const AnimatedCursor&) = delete;

  HRESULT SetCursor(const char* name);
  // 1 when the strip cannot be read (one frame then).
  int LoadSettings(const char* name);
  void Animate(float seconds);
  // In a window the point is converted with the program's client-to-screen
  // function (set by the shell, which owns the window backend; unset: the
  // point is used as it is).
  void SetPosition(int x, int y, bool fullscreen, HWND mainWindow);
  using ClientToScreenFn = BOOL (*)(HWND window, POINT* point);
  static void SetClientToScreen(ClientToScreenFn convert) { clientToScreen_ = convert; }
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);
  void OnLostDevice();
  void OnResetDevice(IDirect3DDevice9* newDevice);

  int Frames() const { return frames; }
  int Frame() const { return frame; }
  const std::string& CursorName() const { return cursorName; }

 private:
  HRESULT CopyFrame(int n);
  void ReleaseSurfaces();

  IDirect3DDevice9* device;
  IDirect3DSurface9* cursorSurface = nullptr;
  IDirect3DSurface9* stripSurface = nullptr;
  D3DXIMAGE_INFO imageInfo{};
  std::string folder;
  std::string cursorName;
  int frames = 1;
  int frame = 1;
  int hotSpotX = 0, hotSpotY = 0;
  std::unique_ptr<TickCounter> ticker;
  static inline ClientToScreenFn clientToScreen_ = nullptr;
};
