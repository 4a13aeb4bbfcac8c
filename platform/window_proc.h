// The window messages the drawing layers handle, and the default handling of
// a message. Until the main window exists there is nothing for the default
// handling to do: it answers 0, as the system does for these messages. The
// window menu's close (the title bar's close button) is the window
// procedure's to answer: it asks, or closes the window.
#pragma once

#include "platform/win_types.h"

constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_SYSCOMMAND = 0x0112;
// WM_SYSCOMMAND's command, in wParam's upper twelve bits.
constexpr WPARAM SC_CLOSE = 0xF060;

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
