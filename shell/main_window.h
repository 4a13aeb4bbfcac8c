// The program's entry and its one main window: the single-instance lock,
// start-up in its fixed order, the message loop that runs one frame between
// message batches, and the window procedure that turns pointer and key input
// into the window system's messages for the root window.
//
// Main thread only.
#pragma once

#include <string>

#include "platform/app_window.h"

extern bool g_bAppActive;
// The closing flag: set by WM_CLOSE or PostCloseMessage; no frame runs and
// no application message reaches the root window while it is set. It is the
// interface glue's (ui/screens/game/interface_glue.h): no map notification
// goes out either.
extern bool g_bSuppressMapNotify;
extern bool g_bFullscreen;

// The program's entry; the quit message's code, or 0 when start-up stops
// (a second copy running included).
int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int show);

// Registers the class, makes and shows the window, brings up the display and
// places the root window; 0 on success, 1 on failure.
int CreateMainWindow(HINSTANCE instance, int show);
// Changes the display when the mode or size differs; 0 or 1.
int SetDisplaySettings(bool fullscreen, int width, int height);
int InitializeDisplay(bool fullscreen);
LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Win32 virtual key to the window system's key code (0x100.. for the
// special keys, 0x20 for Space, 0x1FF for every other key).
WORD TranslateVirtualKey(WPARAM virtualKey);
// Sets the closing flag, logs and posts WM_CLOSE to the main window.
void PostCloseMessage();
// The title bar's close button (WM_SYSCOMMAND with SC_CLOSE). The handler
// may ask first (a running game asks whether to quit, as the game's own quit
// does) and answers true when it did; false, or no handler, closes the
// window at once. Null: none.
void SetCloseButtonHandler(bool (*handler)());
// The loop: up to 39 messages a pass, then a frame (or a wait while
// inactive). Returns the quit message's code.
int RunMessageLoop();

// Accessors of the shell's state.
HWND GetMainWindow();
void GetMousePosition(short& x, short& y);
WORD GetMouseKeyFlags();
short GetMouseWheelDelta();
const std::string& GetCommandLineCopy();
short GetDisplayWidth();
short GetDisplayHeight();
const std::string& GetStartupDirectory();
int GetCaptureCount();
// The requested display (preferences and command line), before the display
// is made; the display size itself follows SetDisplaySettings.
void SetRequestedDisplay(bool fullscreen, int width, int height);

// Forgets the window, the pointer state and the flags: tests and a second
// start in one process.
void ResetMainWindowState();
