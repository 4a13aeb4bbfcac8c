// The interface glue: the functions through which game logic and the shell
// reach the galaxy map and the game screen without touching a window. Each
// checks that the window it addresses exists and does nothing otherwise.
//
// Main thread only (the game model's calls from other threads come through
// ScreensUiPort).
#pragma once

#include "platform/win_types.h"

// While set, every map notification is dropped. The shell sets it while the
// program closes.
extern bool g_bSuppressMapNotify;

// The galaxy map window's OnMessage with the notification (the kind in the
// high 16 bits, the map window's id in the low 16) and the two values; its
// answer, 0 when dropped (suppressed, or no map window).
LONG UISendMapMessage(DWORD message, WPARAM wparam, LPARAM lparam);
