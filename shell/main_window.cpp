/*
 * Runs the program's main window from start-up to exit. WinMain takes the single-instance lock,
 * reads the settings, has CreateMainWindow build the window, display and root window in that
 * order, then stays in RunMessageLoop, which alternates batches of messages with single frames.
 * MainWindowProc turns mouse messages into root-window dispatches and keyboard messages into
 * root-window hooks. These steps share the record behind St() and three flags: g_bAppActive,
 * g_bFullscreen and g_bSuppressMapNotify. Closing raises g_bSuppressMapNotify first, which stops
 * frames and message forwarding before anything is torn down.
 */
#include "shell/main_window.h"

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "core/debug_log.h"
#include "galaxy/ai_game.h"
#include "platform/debug_output.h"
#include "platform/sync.h"
#include "shell/composition_root.h"
#include "shell/frame_loop.h"
#include "shell/mouse_cursor.h"
#include "shell/player_waits.h"
#include "shell/plumvex_app_hooks.h"
#include "shell/preferences.h"
#include "shell/program_options.h"
#include "shell/render_device.h"
#include "shell/root_window.h"
#include "shell/shell_folders.h"
#include "shell/shell_links.h"
#include "shell/shell_utilities.h"
#include "shell/system_probe.h"
#include "shell/window_resolver.h"
#include "ui/framework/mwin.h"
#include "platform/safeguards.h"

// Follows WM_ACTIVATEAPP. While false, RunMessageLoop sleeps between messages instead of running
// frames.
bool g_bAppActive = true;
// The mode last asked for: InitializeDisplay sets it before creating the device, so it keeps the
// new value even when that fails.
bool g_bFullscreen = false;

namespace {

// The window system's message kinds that the window procedure sends.
constexpr UINT kMouseMove = MWIN_MSG_MOUSE_MOVE, kLClick = MWIN_MSG_LCLICK,
               kLDoubleClick = MWIN_MSG_LDOUBLECLICK, kRClick = MWIN_MSG_RCLICK,
               kRDoubleClick = MWIN_MSG_RDOUBLECLICK, kLButtonUp = MWIN_MSG_LBUTTON_UP,
               kRButtonUp = MWIN_MSG_RBUTTON_UP, kLButtonDown = MWIN_MSG_LBUTTON_DOWN,
               kRButtonDown = MWIN_MSG_RBUTTON_DOWN, kWheel = MWIN_MSG_WHEEL, kMClick = MWIN_MSG_MCLICK,
               kMDoubleClick = MWIN_MSG_MDOUBLECLICK, kMButtonUp = MWIN_MSG_MBUTTON_UP,
               kMButtonDown = MWIN_MSG_MBUTTON_DOWN, kChar = MWIN_MSG_CHAR, kKeyUpMessage = MWIN_MSG_KEY_UP,
               kKeyDownMessage = MWIN_MSG_KEY_DOWN;
// Both bits lie above 0x1FF, the largest code TranslateVirtualKey returns, and above the low byte
// kept from mouse flags, so they can be or'ed into either without a clash.
constexpr WORD kCtrlBit = 0x4000, kShiftBit = 0x8000;

struct ShellState {
  std::string startupDirectory;
  std::string commandLine;
  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  // In screen coordinates, not client ones; ClipCursor needs it that way.
  RECT clientRect{};
  // -1 means no display has been set up yet, so the first SetDisplaySettings can't match and
  // return early.
  int displayWidth = -1;
  int displayHeight = -1;
  bool requestedFullscreen = false;
  int requestedWidth = 1024;
  int requestedHeight = 768;
  short mouseX = 0, mouseY = 0;
  // One press position serves all three buttons: a second button pressed while the first is held
  // overwrites it, and both releases are then tested against the later point.
  short pressX = 0, pressY = 0;
  // Buttons currently held according to Press and Release; the window has the mouse capture while
  // it is above 0.
  int captureCount = 0;
  WORD mouseKeyFlags = 0;
  short wheelDelta = 0;
  bool classRegistered = false;
  bool (*closeButton)() = nullptr;
};

ShellState& St() {
  static ShellState state;
  return state;
}

constexpr char kInstanceName[] = "Vastrimar 2";

// Converts the two corners of the client area to screen coordinates. If the client area can't be
// read, the previous rectangle stays.
void RefreshClientRect() {
  RECT r{};
  if (!GetClientRect(St().window, &r)) return;
  POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
  ClientToScreen(St().window, &topLeft);
  ClientToScreen(St().window, &bottomRight);
  St().clientRect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// GetKeyState reports the keys as they stood when the current message was generated, so the bits
// fit the key being handled even if the queue lags behind.
WORD Modifiers() {
  WORD bits = 0;
  if (GetKeyState(VK_CONTROL) & 0x8000) bits |= kCtrlBit;
  if (GetKeyState(VK_SHIFT) & 0x8000) bits |= kShiftBit;
  return bits;
}

// Packs the kind into the high word, as the window system expects. Without a root window, before
// composition or after closing, the message is dropped and the answer is 0.
LRESULT ToRoot(UINT kind, LPARAM point) {
  IRootWindow* root = g_RootWindow.Get();
  return root != nullptr ? root->Dispatch(kind << 16, 0, point) : 0;
}

LRESULT ToHook(UINT kind, WPARAM wParam, LPARAM lParam) {
  IRootWindow* root = g_RootWindow.Get();
  return root != nullptr ? root->Hook(kind << 16, wParam, lParam) : 0;
}

// The click test passes when either axis moved under 5 pixels: a long
// drag along one axis still counts as a click. Screens rely on that (a
// slider dragged sideways also clicks), so it stays.
bool ClickTest(short x, short y) {
  // Pressed at (100, 100) and released at (300, 103) is a click, since y moved by 3; released at
  // (105, 105) is not, since both axes moved by 5.
  return std::abs(x - St().pressX) < 5 || std::abs(y - St().pressY) < 5;
}

// Only the first button held takes the capture; later ones just raise the count, so letting go of
// one of two buttons doesn't end the other's drag.
void Press(short x, short y) {
  if (St().captureCount == 0) SetCapture(St().window);
  ++St().captureCount;
  St().pressX = x;
  St().pressY = y;
}

// A release whose press happened outside the window (or before it existed)
// has no count to take back: the count never goes below 0, so the next
// press still takes the capture.
void Release() {
  if (St().captureCount == 0) return;
  if (--St().captureCount == 0) ReleaseCapture();
}

LRESULT MouseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The halves are read as signed: under capture the pointer may be left of or above the window,
  // and 0xFFFB must become -5, not 65531.
  const short x = static_cast<short>(lParam & 0xFFFF), y = static_cast<short>((lParam >> 16) & 0xFFFF);
  WORD flags = static_cast<WORD>(wParam & 0xFF);
  if (wParam & MK_CONTROL) flags |= kCtrlBit;
  if (wParam & MK_SHIFT) flags |= kShiftBit;
  St().mouseKeyFlags = flags;
  // Unlike the other mouse messages, the wheel message carries screen coordinates, so they are
  // converted before being stored and a new lParam is built.
  if (message == WM_MOUSEWHEEL) {
    POINT p{x, y};
    ScreenToClient(St().window, &p);
    St().mouseX = static_cast<short>(p.x);
    St().mouseY = static_cast<short>(p.y);
    // The signed high word: 120 for one notch away from the user, -120 for one towards. It is
    // stored before the dispatch so that a handler can ask GetMouseWheelDelta for it.
    St().wheelDelta = static_cast<short>((wParam >> 16) & 0xFFFF);
    // Each coordinate passes through WORD first. A negative x would otherwise be sign-extended and
    // its upper bits would overwrite y.
    ToRoot(kWheel, static_cast<LPARAM>((static_cast<DWORD>(static_cast<WORD>(St().mouseY)) << 16) |
                                       static_cast<WORD>(St().mouseX)));
    UpdateMouseCursor();
    return 1;
  }
  if (message == WM_MOUSEMOVE) {
    // Windows also sends move messages when the pointer hasn't moved; those end here without a
    // dispatch.
    if (x == St().mouseX && y == St().mouseY) return 1;
    St().mouseX = x;
    St().mouseY = y;
    UpdateMouseCursor();
    ToRoot(kMouseMove, lParam);
    return 1;
  }
  St().mouseX = x;
  St().mouseY = y;
  switch (message) {
    case WM_LBUTTONDOWN:
      Press(x, y);
      ToRoot(kLButtonDown, lParam);
      ToRoot(kMouseMove, lParam);
      CursorObjectButton(kLButtonDown << 16, lParam);
      break;
    case WM_LBUTTONUP:
      MarkClick();
      // The capture is given back before the dispatches, so handlers of the release run without it
      // unless another button is still held.
      Release();
      ToRoot(kLButtonUp, lParam);
      if (ClickTest(x, y)) ToRoot(kLClick, lParam);
      ToRoot(kMouseMove, lParam);
      CursorObjectButton(kLButtonUp << 16, lParam);
      break;
    // A double-click message takes the place of the second press, so Press doesn't run and no
    // capture is taken. The release after it finds the count at 0 and is tested against the first
    // press: the root window gets down, up, click, double-click, up, click.
    case WM_LBUTTONDBLCLK:
      ToRoot(kLDoubleClick, lParam);
      ToRoot(kMouseMove, lParam);
      break;
    case WM_RBUTTONDOWN:
      Press(x, y);
      ToRoot(kRButtonDown, lParam);
      ToRoot(kMouseMove, lParam);
      break;
    case WM_RBUTTONUP:
      Release();
      // Right and middle buttons send the click before the button-up; the left button sends it
      // after.
      if (ClickTest(x, y)) ToRoot(kRClick, lParam);
      ToRoot(kRButtonUp, lParam);
      ToRoot(kMouseMove, lParam);
      break;
    case WM_RBUTTONDBLCLK:
      ToRoot(kRDoubleClick, lParam);
      ToRoot(kMouseMove, lParam);
      break;
    case WM_MBUTTONDOWN:
      Press(x, y);
      ToRoot(kMButtonDown, lParam);
      ToRoot(kMouseMove, lParam);
      break;
    case WM_MBUTTONUP:
      Release();
      if (ClickTest(x, y)) ToRoot(kMClick, lParam);
      ToRoot(kMButtonUp, lParam);
      ToRoot(kMouseMove, lParam);
      break;
    case WM_MBUTTONDBLCLK:
      ToRoot(kMDoubleClick, lParam);
      ToRoot(kMouseMove, lParam);
      break;
    default: break;
  }
  return 0;
}

// Takes what MainWindowProc doesn't finish itself. Messages from WM_USER to 0x7FFF, the
// application's own range, go to the root window first; an answer of 0 counts as unhandled and
// falls through to the default procedure. During closing nothing is forwarded.
LRESULT Tail(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_bSuppressMapNotify && message >= WM_USER && message <= 0x7FFF) {
    const LRESULT answer = ForwardToRootWindow(message << 16, wParam, lParam);
    if (answer != 0) return answer;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The start-up log goes to the user data folder only: a "debug.err" in the
// working directory may be the user's own file and is left alone.
void InitDebugLog() {
  const std::string path = GetUserDataDirectory() + "/debug.err";
  SetDebugFile(path.c_str());
  ::unlink(path.c_str());
}

void SaveStartupLocale() {
  static std::string saved;
  if (saved.empty()) {
    // A null locale only queries. The returned text may be overwritten by the next setlocale, so
    // it is copied before the locale changes.
    const char* current = std::setlocale(LC_ALL, nullptr);
    saved = current != nullptr ? current : "C";
  }
  // Takes the user's locale for every category. LC_NUMERIC has to be set back after this call, not
  // before, or a locale with a decimal comma would write 1.5 as "1,5".
  std::setlocale(LC_ALL, "");
  // Numbers are always written and read with a decimal point.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace

// Named keys get codes from 0x100 up, clear of character values; space keeps its character code
// 0x20. 0x1FF means no translation, and the caller then uses the virtual key itself.
WORD TranslateVirtualKey(WPARAM virtualKey) {
  switch (virtualKey) {
    case VK_ESCAPE: return 0x100;
    case VK_BACK: return 0x101;
    case VK_TAB: return 0x102;
    case VK_PAUSE: return 0x104;
    case VK_PRIOR: return 0x105;
    case VK_NEXT: return 0x106;
    case VK_END: return 0x107;
    case VK_HOME: return 0x108;
    case VK_LEFT: return 0x109;
    case VK_UP: return 0x10A;
    case VK_RIGHT: return 0x10B;
    case VK_DOWN: return 0x10C;
    case VK_INSERT: return 0x10D;
    case VK_DELETE: return 0x10E;
    case VK_RETURN: return 0x10F;
    case VK_CONTROL: return 0x11C;
    case VK_SHIFT: return 0x11D;
    case VK_SPACE: return 0x20;
    default: break;
  }
  // The twelve function keys are consecutive: F1 gives 0x110, F5 0x114 and F12 0x11B, just below
  // the code for Control.
  if (virtualKey >= static_cast<WPARAM>(VK_F1) && virtualKey <= static_cast<WPARAM>(VK_F12))
    return static_cast<WORD>(0x110 + (virtualKey - VK_F1));
  return 0x1FF;
}

// A case that returns has finished the message; one that breaks lets Tail pass it on to the
// default procedure.
LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // CreateWindowExA sends this message before it returns, so the handle is already known to
      // the handlers of messages that arrive during creation.
      St().window = window;
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_MOVE:
      RefreshClientRect();
      break;
    case WM_PAINT:
      // Without this the region stays invalid and Windows keeps producing WM_PAINT.
      ValidateRect(window, nullptr);
      // Drawing happens in the frame, but no frame runs while the program
      // is inactive: a part of the window that another window uncovered
      // would show that window's picture until the player came back. The
      // last frame, which the back buffer still holds, is shown again.
      if (!g_bAppActive && !g_bSuppressMapNotify) PresentLastFrame();
      return 0;
    case WM_CLOSE:
      DebugMessage("WM_CLOSE message received.");
      // Raised before the teardown, since messages can still arrive during it and must reach
      // neither the display nor the root window. DestroyWindow then sends WM_DESTROY, whose quit
      // message ends RunMessageLoop.
      g_bSuppressMapNotify = true;
      GameUninitialize();
      ReleaseDisplay();
      DebugMessage("Destroying Window.");
      DestroyRootWindow();
      DestroyWindow(window);
      RemoveWindowResolver();
      St().window = nullptr;
      return 0;
    // Windows uses the low four bits of wParam internally, so they are masked off before the
    // comparison.
    case WM_SYSCOMMAND:
      // A handler that asked takes the close; otherwise the window closes.
      if ((wParam & 0xFFF0) != SC_CLOSE) break;
      if (St().closeButton == nullptr || !St().closeButton()) PostCloseMessage();
      return 0;
    case WM_ACTIVATEAPP:
      g_bAppActive = wParam != 0;
      RefreshClientRect();
      OnAppActivation(g_bAppActive);
      break;
    case WM_SETCURSOR:
      OnSetCursorMessage();
      // A nonzero answer keeps Windows from setting the class cursor over the shell's.
      return 1;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      WORD modifiers = Modifiers();
      const WORD code = TranslateVirtualKey(wParam);
      // Control pressed alone would carry its own modifier; removing it yields 0x11C rather than
      // 0x411C.
      if (code == 0x11C) modifiers &= static_cast<WORD>(~kCtrlBit);
      WORD key = code == 0x1FF ? static_cast<WORD>(wParam & 0xFFFF) : code;
      if (modifiers & kCtrlBit) key |= kCtrlBit;
      // The key with its Ctrl bit is in the low word, the modifiers in the high word. Ctrl+F5
      // gives 0x40004114; Shift appears only in the high word.
      const WPARAM value = (static_cast<WPARAM>(modifiers) << 16) | key;
      if (message == WM_KEYDOWN) {
        // An answer of 1 consumes the key press. Its WM_CHAR still follows, because
        // TranslateMessage queued it before this dispatch.
        if (ToHook(kKeyDownMessage, value, modifiers) == 1) return 1;
      } else {
        ToHook(kKeyUpMessage, value, 0);
      }
      break;
    }
    case WM_CHAR: {
      const WORD modifiers = Modifiers();
      WORD ch = static_cast<WORD>(wParam & 0xFF);
      if (modifiers & kCtrlBit) ch |= kCtrlBit;
      ToHook(kChar, (static_cast<WPARAM>(modifiers) << 16) | ch, 0);
      return 1;
    }
    case WM_SYSKEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_RETURN)) DebugMessage("Alt-Enter received.");
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
      return MouseMessage(message, wParam, lParam);
    default:
      break;
  }
  return Tail(window, message, wParam, lParam);
}

// The flag stops frames at once, while the close itself waits in the queue, so the caller returns
// before the window is torn down.
void PostCloseMessage() {
  g_bSuppressMapNotify = true;
  DebugMessage("Posting WM_CLOSE message.");
  PostMessageA(St().window, WM_CLOSE, 0, 0);
}

// The handler returns true to take over the close; null restores the plain close.
void SetCloseButtonHandler(bool (*handler)()) { St().closeButton = handler; }

int RunMessageLoop() {
  MSG msg;
  for (;;) {
    // At most 39 messages are handled per pass, since the count drops before the test. A flood of
    // input therefore can't hold up frames for good.
    int budget = 40;
    // Peeking without removal keeps GetMessageA from blocking on an empty queue; GetMessageA then
    // returns 0 for the quit message, whose wParam is the exit code.
    while (--budget != 0 && PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!GetMessageA(&msg, nullptr, 0, 0)) {
        DebugMessage("Main Shell terminating normally");
        return static_cast<int>(msg.wParam);
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (!g_bAppActive) {
      WaitMessage();
    } else if (g_bSuppressMapNotify) {
      DebugMessage("Game over.");
    } else {
      // Ticks advance only here, so they stand still while the program is inactive, closing or
      // without game windows.
      if (AreGameWindowsCreated()) AdvanceTickCounters();
      RunFrame();
    }
  }
}

// Returns 0 on success or when nothing changes, 1 on failure. The size is stored first because
// InitializeDisplay reads it from the shared state.
int SetDisplaySettings(bool fullscreen, int width, int height) {
  if (fullscreen == g_bFullscreen && width == St().displayWidth && height == St().displayHeight) return 0;
  St().displayWidth = width;
  St().displayHeight = height;
  DebugMessage("Preparing to change display settings.");
  return InitializeDisplay(fullscreen);
}

// Creates the device, then fits the window to the stored display size. Returns 1 when the device
// or its back buffer format can't be had.
int InitializeDisplay(bool fullscreen) {
  g_bFullscreen = fullscreen;
  if (FAILED(InitializeDirect3D())) {
    DebugMessage("InitializeDirect3D Failed.");
    return 1;
  }
  St().clientRect = RECT{0, 0, St().displayWidth, St().displayHeight};
  HWND window = St().window;
  DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  if (fullscreen) {
    style &= ~(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_MINIMIZEBOX);
    style |= WS_POPUP;
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style));
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  } else {
    style &= ~WS_POPUP;
    style |= WS_CAPTION | WS_MINIMIZEBOX;
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style));
    RECT outer{0, 0, St().displayWidth, St().displayHeight};
    // Grows the wanted client area by the frame the style adds, so the picture keeps its full
    // size. The left and top edges may come out negative.
    AdjustWindowRectEx(&outer, style, 0, 0);
    DebugMessage("Border size reported as %d by %d", (outer.right - outer.left) - St().displayWidth,
                 (outer.bottom - outer.top) - St().displayHeight);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOACTIVATE);
    // A screen exactly as large as the window: no caption.
    if (GetSystemMetrics(SM_CXSCREEN) == St().displayWidth || GetSystemMetrics(SM_CYSCREEN) == St().displayHeight) {
      style &= ~WS_CAPTION;
      SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style));
      outer = RECT{0, 0, St().displayWidth, St().displayHeight};
      AdjustWindowRectEx(&outer, style, 0, 0);
      // Using the adjusted left and top as the position puts the client area's corner, not the
      // frame's, at the screen's origin.
      SetWindowPos(window, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOACTIVATE);
    }
    RefreshClientRect();
  }
  if (!AnalyzeBackBufferFormat()) {
    DebugMessage("Couldn't get backbuffer");
    return 1;
  }
  // Fullscreen confines the pointer to the display; null in a window lets it go again.
  ClipCursor(fullscreen ? &St().clientRect : nullptr);
  return 0;
}

int CreateMainWindow(HINSTANCE instance, int show) {
  WNDCLASSEXA wc;
  // CS_DBLCLKS is what makes Windows send double-click messages at all; without it the second
  // press arrives as an ordinary one.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS | CS_OWNDC;
  wc.lpfnWndProc = MainWindowProc;
  wc.iconResource = 103;
  wc.lpszClassName = GetWindowClassName();
  wc.lpszMenuName = GetWindowClassName();
  if (!RegisterClassExA(&wc)) return 1;
  St().classRegistered = true;
  const int width = St().requestedWidth, height = St().requestedHeight;
  HWND window = CreateWindowExA(0, GetWindowClassName(), GetWindowTitle(), WS_POPUP | WS_VISIBLE | WS_SYSMENU,
                                CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    DebugMessage("Failed to create window");
    return 1;
  }
  ShowWindow(window, show);
  UpdateWindow(window);
  InstallWindowResolver();
  int failed;
  if (St().requestedFullscreen) {
    DebugMessage("Going Fullscreen");
    // Set to the opposite of the wanted mode so that SetDisplaySettings sees a change and doesn't
    // return early, whatever size is stored.
    g_bFullscreen = false;
    failed = SetDisplaySettings(true, width, height);
    DebugMessage("Now Fullscreen");
  } else {
    g_bFullscreen = true;
    failed = SetDisplaySettings(false, width, height);
    DebugMessage("Now windowed.");
  }
  if (failed) {
    MessageBoxA(window, "Failed to initialize display", GetWindowTitle(), plat::MB_ICONWARNING);
    return 1;
  }
  RememberArrowCursor();
  if (!CreateShellPackManager()) return 1;
  ComposeRootWindow();
  // Needs both steps before it: the composed root window, and the display size stored by
  // SetDisplaySettings.
  if (IRootWindow* root = g_RootWindow.Get()) root->Place(St().displayWidth, St().displayHeight);
  DebugMessage("Shell initialization complete");
  return 0;
}

int WinMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int show) {
  // One copy per user: the lock is taken before the log is touched, so a
  // second copy leaves the first one's log alone. It lives as long as the
  // process.
  static plat::SingleInstanceLock instanceLock;
  if (!instanceLock.Acquire(kInstanceName)) {
    // Not into the debug log: that file is the running copy's.
    plat::DebugOutput("Another instance of QV2 attempted to load.\n");
    return 0;
  }
  InitDebugLog();
  LogVersion();
  SaveStartupLocale();
  char cwd[MAX_PATH] = {};
  if (::getcwd(cwd, sizeof(cwd)) != nullptr) St().startupDirectory = cwd;
  DebugMessage("Checking DX Version.");
  if (RunSystemProbe() == 0) return 0;
  DebugMessage("Entering WinMain");
  St().commandLine = commandLine != nullptr ? commandLine : "";
  DebugMessage("******* Starting Game Shell *******");
  LoadPreferences();
  // Runs after the preferences are loaded and before the settings are read below for bad run
  // options and the requested display.
  ApplyCommandLine(St().commandLine.c_str());
  // An AI test run asked for a game the runner would refuse: aigame's
  // exit code for bad arguments, before any window.
  if (g_ShellSettings.badRunOptions != 0) return kAiRunBadArguments;
  SetRequestedDisplay(g_ShellSettings.fullscreen != 0, g_ShellSettings.displayWidth, g_ShellSettings.displayHeight);
  St().instance = instance;
  // The window system reaches the shell through the hooks from the moment
  // the root window exists.
  SetAppHooks(&g_AppHooks);
  if (CreateMainWindow(instance, show) != 0) {
    DebugMessage("Shell Initialization failed");
    return 0;
  }
  DebugMessage("Vastrim2 is activated.");
  return RunMessageLoop();
}

HWND GetMainWindow() { return St().window; }

void GetMousePosition(short& x, short& y) {
  x = St().mouseX;
  y = St().mouseY;
}

// As of the last mouse message, not the live key state.
WORD GetMouseKeyFlags() { return St().mouseKeyFlags; }
short GetMouseWheelDelta() { return St().wheelDelta; }
const std::string& GetCommandLineCopy() { return St().commandLine; }
short GetDisplayWidth() { return static_cast<short>(St().displayWidth); }
short GetDisplayHeight() { return static_cast<short>(St().displayHeight); }
const std::string& GetStartupDirectory() { return St().startupDirectory; }
int GetCaptureCount() { return St().captureCount; }

// Each side falls back separately: 0 by 900 becomes 1024 by 900. Takes effect only when
// CreateMainWindow runs afterwards.
void SetRequestedDisplay(bool fullscreen, int width, int height) {
  St().requestedFullscreen = fullscreen;
  St().requestedWidth = width > 0 ? width : 1024;
  St().requestedHeight = height > 0 ? height : 768;
}

void ResetMainWindowState() {
  // Has to come before the state is replaced, which forgets that the class was registered;
  // registering the same class name again would then fail.
  if (St().classRegistered) UnregisterClassA(GetWindowClassName(), nullptr);
  St() = ShellState{};
  DestroyRootWindow();
  ResetCursorState();
  g_bAppActive = true;
  g_bSuppressMapNotify = false;
  g_bFullscreen = false;
}
