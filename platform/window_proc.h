// The window messages the drawing layers handle, and the default handling of
// a message. Until the main window exists there is nothing for the default
// handling to do: it answers 0, as the system does for these messages.
#pragma once

#include "platform/win_types.h"

constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_NCCALCSIZE = 0x0083;

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
