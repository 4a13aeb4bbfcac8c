// The main window and its message queue, in the shape the shell's window
// procedure and loop are written against: a window class with a window
// procedure, one top-level window, a queue with peek, get, translate,
// dispatch, post, wait and quit, the key state, mouse capture, pointer
// confinement, cursors, the display's gamma ramp and display modes, and
// message boxes.
//
// Two backends, chosen once before the first window:
//   - SDL: a real window made with SDL_WINDOW_OPENGL for a 3.3 core,
//     double-buffered context (the drawing layer makes its context on it);
//     SDL's events become the Win32 messages (text input as code page 1252
//     WM_CHAR, click count 2 as a double click); the window has no sizing
//     border (the player cannot drag it to another size), but when it is
//     made another size from outside (the window manager, the desktop's
//     full screen), the picture is shown whole in it between black bars
//     (plat::FitPicture) and pointer positions come mapped back to the
//     client area, whose size stays the program's; a click on a bar goes
//     nowhere, a pointer moved onto one stays at the picture's edge; full
//     screen (plat::SetWindowFullScreen) is such a window the size of the
//     screen, on the desktop's own mode;
//   - headless: no video at all; fixed display modes, message boxes through
//     plat::MessageBox's handler, and input injected by the caller.
//
// Threads: the main thread only (the thread that made the window).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "platform/window_proc.h"

struct HMENU__;
using HMENU = HMENU__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
using ATOM = WORD;
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_USER = 0x0400;

constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12, VK_PAUSE = 0x13, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70, VK_F12 = 0x7B;

constexpr WPARAM MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08,
                 MK_MBUTTON = 0x10;

constexpr UINT PM_NOREMOVE = 0, PM_REMOVE = 1;

constexpr DWORD WS_POPUP = 0x80000000u, WS_VISIBLE = 0x10000000u, WS_CAPTION = 0x00C00000u,
                WS_BORDER = 0x00800000u, WS_DLGFRAME = 0x00400000u, WS_SYSMENU = 0x00080000u,
                WS_THICKFRAME = 0x00040000u, WS_MINIMIZEBOX = 0x00020000u;
constexpr UINT CS_VREDRAW = 0x1, CS_HREDRAW = 0x2, CS_DBLCLKS = 0x8, CS_OWNDC = 0x20;
constexpr int GWL_STYLE = -16;
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);
constexpr UINT SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOACTIVATE = 0x10;


struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

struct WNDCLASSEXA {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int iconResource = 0;  // the program's image of that id (large and small icon)
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
};

// Win32-shaped calls. A call on a handle that is not the window answers 0
// (or does nothing).
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);
// Sends WM_CREATE through the class's procedure before it returns.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY, then the handle is gone.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL ShowWindow(HWND window, int show);
BOOL UpdateWindow(HWND window);
BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ValidateRect(HWND window, const RECT* rect);
int GetSystemMetrics(int index);
BOOL SetWindowTextA(HWND window, const char* text);

BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// 0 for WM_QUIT, else 1; waits while the queue is empty.
BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL WaitMessage();

// Bit 0x8000 set while the key is down, as of the last message taken from
// the queue (the state the message being handled was made in).
SHORT GetKeyState(int virtualKey);
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
// Null releases the confinement.
BOOL ClipCursor(const RECT* rect);
HCURSOR SetCursor(HCURSOR cursor);
// The system arrow.
HCURSOR LoadArrowCursor();
// plat::MessageBox (its styles and answers); the SDL backend shows the box
// through SDL, the headless one through the handler set there.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

namespace plat {

enum class WindowBackend { Headless, Sdl };
// Chooses the backend before the first window; false when SDL's video
// cannot start (the caller may fall back to headless).
bool SelectWindowBackend(WindowBackend backend);
WindowBackend GetWindowBackend();
// Ends the backend: the window, cursors and queue go; SDL's video stops.
void ShutdownWindowBackend();

struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;
};
// The desktop's mode, and every mode of the primary display (headless:
// a fixed list whose desktop is 1024 x 768).
DisplayMode GetDesktopDisplayMode();
std::vector<DisplayMode> GetDisplayModes();

// 3 x 256 entries (red, green, blue). false when the display cannot take a
// ramp. Headless keeps the ramp it was given.
bool SetWindowGammaRamp(HWND window, const WORD* ramp768);
bool GetWindowGammaRamp(HWND window, WORD* ramp768);

// A colour cursor from an RGBA image (row 0 the top row) with its hot spot.
HCURSOR CreateColourCursor(const std::vector<std::uint32_t>& argb, int width, int height, int hotX, int hotY);
// The cursor last set, and whether the pointer is confined.
HCURSOR GetCurrentCursor();
bool IsCursorClipped();

// The SDL_Window behind the handle (null headless or for another handle);
// the shell hands it to the drawing layer.
void* GetSdlWindow(HWND window);

// A request to end from outside: SIGTERM (a desktop's logout, a service
// manager), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal gone).
// After InstallTerminationSignals, the first of them to arrive becomes a
// WM_CLOSE posted to the window when the queue is next read, on either
// backend: the message or frame being handled (a save being written) ends
// first, then the window closes as its close message does, without a
// question. Before, SDL turned only TERM and INT into its quit event, and a
// headless run, or any run on HUP, was killed wherever it stood. Call it
// before SelectWindowBackend (SDL then installs no handlers of its own).
void InstallTerminationSignals();
// The signal taken (0 when none came): the program's exit code says so.
// ShutdownWindowBackend forgets it and gives the signals their default
// action back.
int TakenTerminationSignal();

// Full screen without changing the display's mode, as a desktop game takes
// it: the window covers the screen, borderless, and is SDL's desktop full
// screen (a window manager keeps it above its panels). The client area is
// WIDTH x HEIGHT (the back buffer's size) either way: full screen, it is
// shown whole in the screen between black bars and pointer positions come
// mapped back, as for a window resized from outside; windowed, the window
// has that size, its border as the style says, and after full screen the
// place it had before. Headless only the state and the size are kept.
// false for another handle, a size below 1, or a screen whose size cannot
// be had (the window stays as it was).
bool SetWindowFullScreen(HWND window, bool fullScreen, int width, int height);
bool IsWindowFullScreen(HWND window);

// The X display's connection lost under a running program (the server
// gone, or the connection closed): Xlib's own handler calls exit(), whose
// static destructors then run beside the threads still drawing and call
// into objects already destroyed, and the program crashed on its way out
// instead of saying why. SelectWindowBackend installs this handler on the
// X11 driver: it writes why to the debug output and ends the process at
// once with exit code 1 (Xlib's), running no destructor. The argument is
// Xlib's Display, unused.
[[noreturn]] int EndOnLostDisplay(void* display);

// Headless input: puts the message on the queue as the SDL backend would
// (keys and buttons also change GetKeyState). Any backend.
void InjectMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SetKeyDown(int virtualKey, bool down);

}  // namespace plat
