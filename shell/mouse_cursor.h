// The pointer: the software cursor (the window system's animated cursor
// object, drawn by the device) or the system cursor (the program's images
// 104 and 113, and the system arrow as fall-back).
//
// Main thread only.
#pragma once

#include <functional>

#include "platform/app_window.h"

extern bool g_bSoftwareCursor;

// The program's pointer image of that id (gfx/Shell/Cursors.ini names its
// file and hot spot); null when it is missing.
HCURSOR LoadAppCursor(int resourceId);
// Sets the cursor, remembers it, returns the previous one.
HCURSOR SetAppCursor(HCURSOR cursor);
void SetSoftwareCursor(bool on);
// Whether the pointer shows the software cursor now: it is asked for and a
// cursor object exists.
bool IsSoftwareCursorShown();
void UpdateMouseCursor();
void OnSetCursorMessage();
void RememberArrowCursor();
void CreateCursorObject();
void DeleteCursorObject();
// Forgets the cursors and the software-cursor choice (the window backend
// owns the handles): a second start in one process and tests.
void ResetCursorState();
// The left button's messages for the cursor object (software cursor only).
void CursorObjectButton(UINT message, LPARAM point);
// Advances the cursor object's animation (software cursor only).
void AdvanceCursorObject(float seconds);

// The window system's cursor object, while it exists: created per device,
// it takes the pointer position, button messages, elapsed time and device
// loss. Empty until the window system installs its factory.
struct CursorObjectLink {
  std::function<bool()> create;  // true when an object was made
  std::function<void()> destroy;
  std::function<void(short x, short y, bool fullscreen, HWND window)> update;
  std::function<void(UINT message, LPARAM point)> button;
  std::function<void(float seconds)> animate;
  std::function<void()> lostDevice;
  std::function<void()> resetDevice;
};
CursorObjectLink& GetCursorObjectLink();
bool HasCursorObject();
