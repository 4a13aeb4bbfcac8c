// The doors the shell's main window and frame go through to what the
// start-up makes after them: the window tree's root, the running game's
// frame steps and the frame's clock. Each is a Seam (ui/framework/seam.h)
// that the composition root installs (shell/composition_root.cpp): the root
// window's and the clock's when the main window makes the root window, the
// game frame's with the initial windows. A door without an owner is one the
// start-up has not reached yet (or a program that closed): the frame skips
// its step, as the start-up order has it skip objects not made, and the
// root's check names any door still without an owner once the main windows
// exist.
//
// Main thread only.
#pragma once

#include "platform/win_types.h"
#include "ui/framework/seam.h"

struct IDirect3DDevice9;

// The window tree's root, as the main window and the frame reach it.
class IRootWindow {
 public:
  // DispatchWindowMessage at the root window (message kind in the high word).
  virtual LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The root window's message hook: keys and characters go here first.
  virtual LRESULT Hook(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Places the root window at 0,0 with the display's size.
  virtual void Place(int width, int height) = 0;
  // Draws the window tree, and tells it of a lost and a reset device.
  virtual void Render(IDirect3DDevice9* device) = 0;
  virtual void OnLostDevice() = 0;
  virtual void OnResetDevice() = 0;
  // Sends the tick message to the windows of the tick list.
  virtual void DispatchTicks(float seconds) = 0;
  // Deletes every child window of the root window.
  virtual void DeleteChildren() = 0;

 protected:
  ~IRootWindow() = default;
};
extern Seam<IRootWindow> g_RootWindow;

// What a frame drives of the game's windows and model.
class IGameFrame {
 public:
  // The game screen's deferred field, context-panel and treasury updates.
  virtual void UpdateGameScreen() = 0;
  // The galaxy map, when shown: time step in seconds (at most 0.1).
  virtual void UpdateMap(float seconds) = 0;
  // The sector mapper's zone-of-control and deferred per-player updates.
  virtual void UpdateSectorMapper() = 0;
  virtual void UpdatePopups() = 0;
  // The galaxy's per-frame turn driver.
  virtual void UpdateTurn(float seconds) = 0;
  // Stops the galaxy-creation and planet-surface threads and the AI
  // workers (cancel and join), then deletes the galaxy.
  virtual void DestroyGameObjects() = 0;

 protected:
  ~IGameFrame() = default;
};
extern Seam<IGameFrame> g_GameFrame;

// The frame's clock: the performance counter, its frequency and the sleep
// of a fast frame. The program's is the platform's; tests put in their own
// before the start-up.
class IFrameClock {
 public:
  virtual LONGLONG Counter() = 0;
  virtual LONGLONG Frequency() = 0;
  virtual void Sleep(DWORD milliseconds) = 0;

 protected:
  ~IFrameClock() = default;
};
extern Seam<IFrameClock> g_FrameClock;

// The clock's reads as the frame takes them: the installed clock's, the
// platform's before the start-up installed one (the first frame's time).
LONGLONG FrameClockCounter();
LONGLONG FrameClockFrequency();
void FrameClockSleep(DWORD milliseconds);
