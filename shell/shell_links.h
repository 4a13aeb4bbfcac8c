// What the shell reaches in the layers and objects that come to it later:
// the root window of the window tree, the game's screens and the clock.
// Each is a function that may be empty; an empty one means the object does
// not exist (yet), and the shell's step that would call it skips, as the
// start-up order already has it skip objects not made.
//
// Main thread only.
#pragma once

#include <functional>

#include "platform/win_types.h"

struct IDirect3DDevice9;

struct RootWindowLink {
  // DispatchWindowMessage at the root window (message kind in the high word).
  std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)> dispatch;
  // The root window's message hook: keys and characters go here first.
  std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)> hook;
  // Places the root window at 0,0 with the display's size.
  std::function<void(int width, int height)> place;
  // Draws the window tree, and tells it of a lost and a reset device.
  std::function<void(IDirect3DDevice9* device)> render;
  std::function<void()> lostDevice;
  std::function<void()> resetDevice;
  // Sends the tick message to the windows of the tick list.
  std::function<void(float seconds)> dispatchTicks;
  // Deletes every child window of the root window.
  std::function<void()> deleteChildren;
};
RootWindowLink& GetRootWindowLink();

// The game's windows and model, as far as the frame drives them.
struct ShellGameLink {
  std::function<bool()> initialWindowsCreated;
  std::function<bool()> gameWindowsCreated;
  // The game screen's deferred field, context-panel and treasury updates.
  std::function<void()> gameScreenUpdates;
  // The galaxy map, when shown: time step in seconds (at most 0.1).
  std::function<void(float seconds)> updateMap;
  // The sector mapper's zone-of-control and deferred per-player updates.
  std::function<void()> sectorMapperUpdates;
  std::function<void()> updatePopups;
  // The galaxy's per-frame turn driver.
  std::function<void(float seconds)> updateTurn;
  // Stops the galaxy-creation and planet-surface threads and the AI
  // workers (cancel and join), then deletes the galaxy.
  std::function<void()> destroyGameObjects;
};
ShellGameLink& GetShellGameLink();

// The frame's clock: the performance counter, its frequency and the sleep
// of a fast frame. Tests install a fake one; empty parts use the real one.
struct ShellClock {
  std::function<LONGLONG()> counter;
  LONGLONG frequency = 0;
  std::function<void(DWORD milliseconds)> sleep;
};
ShellClock& GetShellClock();
