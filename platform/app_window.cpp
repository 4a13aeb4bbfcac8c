#include "platform/app_window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/debug_output.h"
#include "platform/picture_fit.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

struct AppWindow {
  std::string className;
  std::string title;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  int x = 0, y = 0, width = 0, height = 0;
  // The window's size on the screen when something outside the program
  // (the window manager, a full-screen switch of the desktop) changed it;
  // 0 while it is the client area's. The picture is shown whole in it
  // (plat::FitPicture), so pointer positions are mapped back through the
  // same rectangle.
  int shownWidth = 0, shownHeight = 0;
  // Buttons pressed on a bar beside the picture: the press went nowhere,
  // and so does its release.
  bool pressedOnBar[3] = {};
  // Full screen on the desktop's own mode (plat::SetWindowFullScreen), and
  // where the window stood before it, to stand there again after.
  bool fullScreen = false;
  int windowedX = 0, windowedY = 0;
  SDL_Window* sdl = nullptr;
  WORD gamma[768] = {};
  bool gammaSet = false;
};

struct State {
  plat::WindowBackend backend = plat::WindowBackend::Headless;
  bool sdlVideo = false;
  std::map<std::string, WNDCLASSEXA> classes;
  std::map<std::string, std::string> classNames;  // keeps the class-name strings alive
  std::unique_ptr<AppWindow> window;
  // Posted from any thread, taken on the main thread.
  std::mutex queueMutex;
  std::condition_variable queueSignal;
  std::deque<MSG> queue;
  // The keys and buttons down as of the last message taken from the queue:
  // what GetKeyState answers while that message is handled. A keyboard tool
  // or a fast typist can put a whole Ctrl+L (Ctrl down, L down, L up, Ctrl
  // up) into one pump, so the state at the end of the pump would tell the
  // L's key-down that Ctrl is already up.
  bool keys[256] = {};
  // The same state as SDL's events are turned into messages: the button and
  // modifier flags a pointer message carries are taken from it.
  bool queued[256] = {};
  HWND capture = nullptr;
  bool clipped = false;
  HCURSOR cursor = nullptr;
  std::vector<SDL_Cursor*> sdlCursors;
  std::uintptr_t nextHeadlessCursor = 1;
};

// Written by the signal handler, read on the main thread: lock-free, so the
// handler does nothing but store.
std::atomic<int> g_pendingSignal{0};
std::atomic<int> g_takenSignal{0};
bool g_signalsInstalled = false;
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnTerminationSignal(int signal) {
  int none = 0;
  g_pendingSignal.compare_exchange_strong(none, signal);
}

State& S() {
  static State* state = new State;  // outlives static destructors that may log
  return *state;
}

HWND HandleOf(AppWindow* window) { return reinterpret_cast<HWND>(window); }
AppWindow* WindowOf(HWND handle) {
  AppWindow* w = S().window.get();
  return w != nullptr && HandleOf(w) == handle ? w : nullptr;
}

bool Resized(const AppWindow& w) { return w.shownWidth > 0 && w.shownHeight > 0; }

// A point in the window as shown to the client-area point under it: the
// presentation shows the client area whole in the window, with bars where
// their shapes differ. A point on a bar comes clamped to the picture's edge
// (a pointer moved onto the bar still scrolls the map at that edge), and
// *onBar says so.
POINT ShownToClient(const AppWindow& w, int x, int y, bool* onBar = nullptr) {
  if (onBar != nullptr) *onBar = false;
  if (!Resized(w)) return POINT{x, y};
  POINT p;
  const bool inside = plat::ShownToPicture(w.width, w.height, w.shownWidth, w.shownHeight, x, y, &p);
  if (onBar != nullptr) *onBar = !inside;
  return p;
}

LPARAM PackPoint(int x, int y) {
  return static_cast<LPARAM>((static_cast<DWORD>(static_cast<WORD>(y)) << 16) | static_cast<WORD>(x));
}

void Post(const MSG& message) {
  {
    std::lock_guard<std::mutex> lock(S().queueMutex);
    S().queue.push_back(message);
  }
  S().queueSignal.notify_all();
}

// SDL keycodes to the virtual keys the window procedure expects; 0 for keys
// the game has no use for.
int VirtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 0x61 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_KP_0: return 0x60;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
  }
}

WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  if (S().queued[VK_LBUTTON]) flags |= MK_LBUTTON;
  if (S().queued[VK_RBUTTON]) flags |= MK_RBUTTON;
  if (S().queued[VK_MBUTTON]) flags |= MK_MBUTTON;
  if (S().queued[VK_SHIFT]) flags |= MK_SHIFT;
  if (S().queued[VK_CONTROL]) flags |= MK_CONTROL;
  return flags;
}

// Follows a key or button message in a key state table.
void TrackKeys(bool (&keys)[256], UINT message, WPARAM wParam) {
  auto set = [&keys](int vk, bool down) { keys[vk & 0xFF] = down; };
  switch (message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: set(static_cast<int>(wParam), true); break;
    case WM_KEYUP: set(static_cast<int>(wParam), false); break;
    case WM_LBUTTONDOWN: set(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: set(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: set(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: set(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: set(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: set(VK_MBUTTON, false); break;
    default: break;
  }
}

void PostButton(AppWindow& w, Uint8 button, bool down, int clicks, int shownX, int shownY) {
  const HWND hwnd = HandleOf(&w);
  UINT base = button == SDL_BUTTON_LEFT ? WM_LBUTTONDOWN
              : button == SDL_BUTTON_RIGHT ? WM_RBUTTONDOWN
              : button == SDL_BUTTON_MIDDLE ? WM_MBUTTONDOWN : 0;
  if (base == 0) return;
  // The bars are no part of the game: a click there is a click beside the
  // window, which a player expects to do nothing. A control at the
  // picture's edge would take it if it were clamped. A button pressed on
  // the picture and released on a bar still ends its drag, at the edge.
  bool onBar = false;
  const POINT p = ShownToClient(w, shownX, shownY, &onBar);
  bool& pressedOnBar = w.pressedOnBar[button == SDL_BUTTON_LEFT ? 0 : button == SDL_BUTTON_RIGHT ? 1 : 2];
  if (down) pressedOnBar = onBar;
  if (pressedOnBar) {
    if (!down) pressedOnBar = false;
    return;
  }
  const int x = p.x, y = p.y;
  // Click count 2 is the double click; Win32 sends it in place of the second
  // button-down.
  UINT message = down ? (clicks == 2 ? base + 2 : base) : base + 1;
  TrackKeys(S().queued, message, 0);
  Post({hwnd, message, MouseKeyFlags(), PackPoint(x, y)});
}

// A termination signal that came becomes the window's close message, once.
void PumpSignals() {
  if (g_pendingSignal.load() == 0 || g_takenSignal.load() != 0) return;
  AppWindow* w = S().window.get();
  if (w == nullptr) return;  // taken once there is a window to close
  g_takenSignal = g_pendingSignal.load();
  Post({HandleOf(w), WM_CLOSE, 0, 0});
}

// Turns SDL's pending events into queued messages.
void PumpSdl() {
  PumpSignals();
  if (!S().sdlVideo) return;
  AppWindow* w = S().window.get();
  HWND hwnd = w != nullptr ? HandleOf(w) : nullptr;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (hwnd == nullptr) continue;
    switch (e.type) {
      case SDL_QUIT: Post({hwnd, WM_CLOSE, 0, 0}); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          // The window manager's close button: the window menu's close, which
          // the window procedure may answer with a question (a game to save)
          // before it closes.
          case SDL_WINDOWEVENT_CLOSE: Post({hwnd, WM_SYSCOMMAND, SC_CLOSE, 0}); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: Post({hwnd, WM_ACTIVATEAPP, 1, 0}); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: Post({hwnd, WM_ACTIVATEAPP, 0, 0}); break;
          case SDL_WINDOWEVENT_MOVED:
            w->x = e.window.data1;
            w->y = e.window.data2;
            Post({hwnd, WM_MOVE, 0, PackPoint(w->x, w->y)});
            break;
          case SDL_WINDOWEVENT_EXPOSED: Post({hwnd, WM_PAINT, 0, 0}); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            w->shownWidth = e.window.data1;
            w->shownHeight = e.window.data2;
            // The bars moved: the picture is drawn into its new place now,
            // not at the next frame (none runs while the program waits).
            Post({hwnd, WM_PAINT, 0, 0});
            break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const int vk = VirtualKeyOf(e.key.keysym.sym);
        if (vk == 0) break;
        const bool down = e.type == SDL_KEYDOWN;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : WM_KEYUP;
        TrackKeys(S().queued, message, static_cast<WPARAM>(vk));
        Post({hwnd, message, static_cast<WPARAM>(vk), 1});
        if (!down || alt) break;
        // Keys that type a control character: SDL gives no text for them.
        int ch = 0;
        if (vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE) ch = vk;
        if (vk == VK_RETURN) ch = 0x0D;
        if ((e.key.keysym.mod & KMOD_CTRL) != 0 && vk >= 'A' && vk <= 'Z') ch = vk - 'A' + 1;
        if (ch != 0) Post({hwnd, WM_CHAR, static_cast<WPARAM>(ch), 1});
        break;
      }
      case SDL_TEXTINPUT: {
        if (S().queued[VK_CONTROL]) break;  // Ctrl+letter came as its control character
        // A character the game's code page cannot hold (a Cyrillic or CJK
        // letter) is not typed at all: a '?' in its place would be a
        // character the player never typed.
        const std::string text = plat::TypedUtf8ToCp1252(e.text.text);
        for (unsigned char c : text) Post({hwnd, WM_CHAR, c, 1});
        break;
      }
      case SDL_MOUSEMOTION: {
        const POINT p = ShownToClient(*w, e.motion.x, e.motion.y);
        Post({hwnd, WM_MOUSEMOVE, MouseKeyFlags(), PackPoint(p.x, p.y)});
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        PostButton(*w, e.button.button, e.type == SDL_MOUSEBUTTONDOWN, e.button.clicks, e.button.x, e.button.y);
        break;
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        const WORD delta = static_cast<WORD>(static_cast<SHORT>(e.wheel.y * 120));
        Post({hwnd, WM_MOUSEWHEEL, (static_cast<WPARAM>(delta) << 16) | MouseKeyFlags(), PackPoint(x, y)});
        break;
      }
      default: break;
    }
  }
}

bool TakeMessage(MSG* message, UINT remove) {
  std::lock_guard<std::mutex> lock(S().queueMutex);
  if (S().queue.empty()) return false;
  *message = S().queue.front();
  if (remove != PM_REMOVE) return true;
  S().queue.pop_front();
  TrackKeys(S().keys, message->message, message->wParam);
  return true;
}

// Waits for a message; SDL polls its events at short steps since SDL's own
// wait cannot see messages posted from other threads.
void WaitForMessage(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    PumpSdl();
    std::unique_lock<std::mutex> lock(S().queueMutex);
    if (!S().queue.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return;
    // A signal wakes no condition variable: a headless wait looks again at
    // least every 100 ms.
    const auto step = std::min<std::chrono::steady_clock::duration>(
        until - now, std::chrono::milliseconds(S().sdlVideo ? 10 : 100));
    S().queueSignal.wait_for(lock, step);
  }
}

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
  if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr)
    return 0;
  const std::string name = windowClass->lpszClassName;
  S().classNames[name] = name;
  WNDCLASSEXA copy = *windowClass;
  copy.lpszClassName = S().classNames[name].c_str();
  copy.lpszMenuName = copy.lpszClassName;
  S().classes[name] = copy;
  return static_cast<ATOM>(S().classes.size());
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
  return className != nullptr && S().classes.erase(className) > 0;
}

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, void*) {
  if (className == nullptr || S().window) return nullptr;  // one top-level window
  auto found = S().classes.find(className);
  if (found == S().classes.end()) return nullptr;
  auto window = std::make_unique<AppWindow>();
  window->className = className;
  window->title = title != nullptr ? title : "";
  window->proc = found->second.lpfnWndProc;
  window->style = style;
  window->x = x == CW_USEDEFAULT ? 0 : x;
  window->y = y == CW_USEDEFAULT ? 0 : y;
  window->width = width > 0 ? width : 1024;
  window->height = height > 0 ? height : 768;
  if (S().sdlVideo) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window->sdl = SDL_CreateWindow(window->title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   window->width, window->height,
                                   SDL_WINDOW_OPENGL | ((style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
    if (window->sdl == nullptr) {
      plat::DebugOutput((std::string("SDL_CreateWindow failed: ") + SDL_GetError() + "\n").c_str());
      return nullptr;
    }
    SDL_StartTextInput();
  }
  S().window = std::move(window);
  HWND handle = HandleOf(S().window.get());
  S().window->proc(handle, WM_CREATE, 0, 0);
  return handle;
}

BOOL DestroyWindow(HWND handle) {
  AppWindow* w = WindowOf(handle);
  if (w == nullptr) return 0;
  w->proc(handle, WM_DESTROY, 0, 0);
  if (w->sdl != nullptr) SDL_DestroyWindow(w->sdl);
  if (S().capture == handle) S().capture = nullptr;
  S().clipped = false;
  S().window.reset();
  return 1;
}

BOOL IsWindow(HWND window) { return WindowOf(window) != nullptr; }

BOOL ShowWindow(HWND window, int) { return WindowOf(window) != nullptr; }
BOOL UpdateWindow(HWND window) { return WindowOf(window) != nullptr; }

BOOL SetWindowPos(HWND handle, HWND, int x, int y, int width, int height, UINT flags) {
  AppWindow* w = WindowOf(handle);
  if (w == nullptr) return 0;
  if ((flags & SWP_NOMOVE) == 0) {
    w->x = x;
    w->y = y;
    if (w->sdl != nullptr) SDL_SetWindowPosition(w->sdl, x, y);
  }
  if ((flags & SWP_NOSIZE) == 0 && width > 0 && height > 0) {
    w->width = width;
    w->height = height;
    w->shownWidth = w->shownHeight = 0;
    if (w->sdl != nullptr) SDL_SetWindowSize(w->sdl, width, height);
  }
  return 1;
}

LONG GetWindowLongA(HWND handle, int index) {
  AppWindow* w = WindowOf(handle);
  return w != nullptr && index == GWL_STYLE ? static_cast<LONG>(w->style) : 0;
}

LONG SetWindowLongA(HWND handle, int index, LONG value) {
  AppWindow* w = WindowOf(handle);
  if (w == nullptr || index != GWL_STYLE) return 0;
  const LONG old = static_cast<LONG>(w->style);
  w->style = static_cast<DWORD>(value);
  if (w->sdl != nullptr) SDL_SetWindowBordered(w->sdl, (w->style & WS_CAPTION) != 0 ? SDL_TRUE : SDL_FALSE);
  return old;
}

// The window manager draws its frame outside the client area, so the outer
// rectangle is the client rectangle.
BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) { return rect != nullptr; }

BOOL GetClientRect(HWND handle, RECT* rect) {
  AppWindow* w = WindowOf(handle);
  if (w == nullptr || rect == nullptr) return 0;
  *rect = RECT{0, 0, w->width, w->height};
  return 1;
}

BOOL ClientToScreen(HWND handle, POINT* point) {
  AppWindow* w = WindowOf(handle);
  if (w == nullptr || point == nullptr) return 0;
  if (Resized(*w)) *point = plat::PictureToShown(w->width, w->height, w->shownWidth, w->shownHeight, point->x, point->y);
  point->x += w->x;
  point->y += w->y;
  return 1;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
  AppWindow* w = WindowOf(handle);
  if (w == nullptr || point == nullptr) return 0;
  *point = ShownToClient(*w, point->x - w->x, point->y - w->y);
  return 1;
}

BOOL ValidateRect(HWND window, const RECT*) { return WindowOf(window) != nullptr; }

int GetSystemMetrics(int index) {
  const plat::DisplayMode desktop = plat::GetDesktopDisplayMode();
  if (index == SM_CXSCREEN) return desktop.width;
  if (index == SM_CYSCREEN) return desktop.height;
  return 0;
}

BOOL SetWindowTextA(HWND handle, const char* text) {
  AppWindow* w = WindowOf(handle);
  if (w == nullptr) return 0;
  w->title = text != nullptr ? text : "";
  if (w->sdl != nullptr) SDL_SetWindowTitle(w->sdl, w->title.c_str());
  return 1;
}

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT remove) {
  if (message == nullptr) return 0;
  PumpSdl();
  return TakeMessage(message, remove) ? 1 : 0;
}

BOOL GetMessageA(MSG* message, HWND, UINT, UINT) {
  if (message == nullptr) return 0;
  for (;;) {
    PumpSdl();
    if (TakeMessage(message, PM_REMOVE)) return message->message == WM_QUIT ? 0 : 1;
    WaitForMessage(std::chrono::hours(24));
  }
}

// SDL already delivers typed text as WM_CHAR; nothing to add.
BOOL TranslateMessage(const MSG*) { return 0; }

LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr) return 0;
  AppWindow* w = WindowOf(message->hwnd);
  if (w == nullptr) return 0;
  return w->proc(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Post({window, message, wParam, lParam});
  return 1;
}

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  AppWindow* w = WindowOf(handle);
  return w != nullptr ? w->proc(handle, message, wParam, lParam) : 0;
}

void PostQuitMessage(int exitCode) { Post({nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0}); }

BOOL WaitMessage() {
  // Headless nothing arrives but what another thread posts: a short wait
  // keeps an inactive loop from spinning without hanging a script.
  WaitForMessage(std::chrono::milliseconds(S().sdlVideo ? 100 : 10));
  return 1;
}

SHORT GetKeyState(int virtualKey) {
  return S().keys[virtualKey & 0xFF] ? static_cast<SHORT>(0x8000u) : static_cast<SHORT>(0);
}

HWND SetCapture(HWND window) {
  HWND old = S().capture;
  S().capture = window;
  if (S().sdlVideo) SDL_CaptureMouse(SDL_TRUE);
  return old;
}

BOOL ReleaseCapture() {
  S().capture = nullptr;
  if (S().sdlVideo) SDL_CaptureMouse(SDL_FALSE);
  return 1;
}

HWND GetCapture() { return S().capture; }

BOOL ClipCursor(const RECT* rect) {
  S().clipped = rect != nullptr;
  if (AppWindow* w = S().window.get(); w != nullptr && w->sdl != nullptr)
    SDL_SetWindowGrab(w->sdl, S().clipped ? SDL_TRUE : SDL_FALSE);
  return 1;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = S().cursor;
  S().cursor = cursor;
  if (S().sdlVideo) {
    if (cursor != nullptr) {
      SDL_SetCursor(reinterpret_cast<SDL_Cursor*>(cursor));
      SDL_ShowCursor(SDL_ENABLE);
    } else {
      SDL_ShowCursor(SDL_DISABLE);
    }
  }
  return old;
}

HCURSOR LoadArrowCursor() {
  if (S().sdlVideo) {
    SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrow != nullptr) S().sdlCursors.push_back(arrow);
    return reinterpret_cast<HCURSOR>(arrow);
  }
  return reinterpret_cast<HCURSOR>(S().nextHeadlessCursor++);
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
  return plat::MessageBox(text, caption, type);
}

namespace {
// Boxes on the SDL backend: SDL's own box, first button the default.
int SdlMessageBox(const char* text, const char* caption, UINT type) {
  const bool yesNo = (type & 0xF) == plat::MB_YESNO;
  const int first = yesNo ? plat::IDYES : plat::IDOK;
  SDL_MessageBoxButtonData buttons[2] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, first, yesNo ? "Yes" : "OK"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, yesNo ? plat::IDNO : plat::IDCANCEL, yesNo ? "No" : "Cancel"}};
  const Uint32 flags = (type & 0xF0) == plat::MB_ICONERROR ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
  SDL_MessageBoxData data{flags, nullptr, caption != nullptr ? caption : "", text != nullptr ? text : "",
                          (type & 0xF) == plat::MB_OK ? 1 : 2, buttons, nullptr};
  int pressed = 0;
  return SDL_ShowMessageBox(&data, &pressed) == 0 && pressed != -1 ? pressed : first;
}
}  // namespace

namespace {
// SDL loads Xlib itself (with no symbols for the program): the handler is
// set through the library SDL loaded, when its video runs on X11.
void InstallLostDisplayHandler() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"))) set(&plat::EndOnLostDisplay);
  // The library stays: SDL holds it; this drops only NOLOAD's reference.
  dlclose(xlib);
}
}  // namespace

namespace plat {

int EndOnLostDisplay(void*) {
  DebugOutput("The connection to the X display was lost; the program ends.\n");
  _exit(1);
}

bool SelectWindowBackend(WindowBackend backend) {
  if (backend == WindowBackend::Sdl && !S().sdlVideo) {
    // The close button of the one window is the window's own event, not a
    // request to quit: the program decides (SDL_QUIT stays a signal's).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      DebugOutput((std::string("SDL video could not start: ") + SDL_GetError() + "\n").c_str());
      return false;
    }
    S().sdlVideo = true;
    SetMessageBoxHandler(SdlMessageBox);
    InstallLostDisplayHandler();
  }
  if (backend == WindowBackend::Headless && S().sdlVideo) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    S().sdlVideo = false;
    SetMessageBoxHandler(nullptr);
  }
  S().backend = backend;
  return true;
}

WindowBackend GetWindowBackend() { return S().backend; }

void ShutdownWindowBackend() {
  if (S().window) DestroyWindow(HandleOf(S().window.get()));
  for (SDL_Cursor* c : S().sdlCursors) SDL_FreeCursor(c);
  S().sdlCursors.clear();
  S().cursor = nullptr;
  S().classes.clear();
  {
    std::lock_guard<std::mutex> lock(S().queueMutex);
    S().queue.clear();
  }
  std::memset(S().keys, 0, sizeof(S().keys));
  S().capture = nullptr;
  S().clipped = false;
  // Past here nothing is written any more: a signal ends the process at once.
  if (g_signalsInstalled)
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, SIG_DFL);
  g_signalsInstalled = false;
  g_pendingSignal = 0;
  g_takenSignal = 0;
  SelectWindowBackend(WindowBackend::Headless);
}

DisplayMode GetDesktopDisplayMode() {
  if (S().sdlVideo) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return {mode.w, mode.h, mode.refresh_rate};
  }
  return {1024, 768, 60};
}

std::vector<DisplayMode> GetDisplayModes() {
  std::vector<DisplayMode> modes;
  if (S().sdlVideo) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back({mode.w, mode.h, mode.refresh_rate});
    }
    if (!modes.empty()) return modes;
  }
  return {{800, 600, 60}, {1024, 768, 60}, {1280, 1024, 60}, {1600, 1200, 60}};
}

bool SetWindowGammaRamp(HWND handle, const WORD* ramp768) {
  AppWindow* w = WindowOf(handle);
  if (w == nullptr || ramp768 == nullptr) return false;
  if (w->sdl != nullptr && SDL_SetWindowGammaRamp(w->sdl, ramp768, ramp768 + 256, ramp768 + 512) != 0)
    return false;
  std::memcpy(w->gamma, ramp768, sizeof(w->gamma));
  w->gammaSet = true;
  return true;
}

bool GetWindowGammaRamp(HWND handle, WORD* ramp768) {
  AppWindow* w = WindowOf(handle);
  if (w == nullptr || ramp768 == nullptr) return false;
  if (w->sdl != nullptr && !w->gammaSet)
    return SDL_GetWindowGammaRamp(w->sdl, ramp768, ramp768 + 256, ramp768 + 512) == 0;
  if (!w->gammaSet) {
    for (int i = 0; i < 256; ++i) ramp768[i] = ramp768[256 + i] = ramp768[512 + i] = static_cast<WORD>(i * 257);
    return true;
  }
  std::memcpy(ramp768, w->gamma, sizeof(w->gamma));
  return true;
}

HCURSOR CreateColourCursor(const std::vector<std::uint32_t>& argb, int width, int height, int hotX, int hotY) {
  if (width <= 0 || height <= 0 || argb.size() != static_cast<std::size_t>(width) * height) return nullptr;
  if (!S().sdlVideo) return reinterpret_cast<HCURSOR>(S().nextHeadlessCursor++);
  std::vector<std::uint32_t> pixels = argb;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
  SDL_FreeSurface(surface);
  if (cursor != nullptr) S().sdlCursors.push_back(cursor);
  return reinterpret_cast<HCURSOR>(cursor);
}

HCURSOR GetCurrentCursor() { return S().cursor; }
bool IsCursorClipped() { return S().clipped; }

void* GetSdlWindow(HWND handle) {
  AppWindow* w = WindowOf(handle);
  return w != nullptr ? w->sdl : nullptr;
}

void InstallTerminationSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
  g_signalsInstalled = true;
}

int TakenTerminationSignal() { return g_takenSignal.load(); }

bool SetWindowFullScreen(HWND handle, bool fullScreen, int width, int height) {
  AppWindow* w = WindowOf(handle);
  if (w == nullptr || width <= 0 || height <= 0) return false;
  SDL_Rect screen{};
  if (fullScreen && !w->fullScreen && w->sdl != nullptr &&
      SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(w->sdl), 0), &screen) != 0)
    return false;
  const bool sized = width != w->width || height != w->height;
  w->width = width;
  w->height = height;
  if (w->fullScreen == fullScreen && !(sized && !fullScreen)) return true;
  if (w->sdl == nullptr) {  // headless: no screen to cover
    w->fullScreen = fullScreen;
    return true;
  }
  if (fullScreen) {
    SDL_GetWindowPosition(w->sdl, &w->windowedX, &w->windowedY);
    // The window covers the screen itself first: SDL's desktop full screen
    // only asks the window manager for it, and with none running (a bare X
    // server, a kiosk) the window would keep its size while SDL reports the
    // screen's. Under a window manager the request then lifts it over the
    // desktop's panels.
    SDL_SetWindowBordered(w->sdl, SDL_FALSE);
    SDL_SetWindowPosition(w->sdl, screen.x, screen.y);
    SDL_SetWindowSize(w->sdl, screen.w, screen.h);
    if (SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      DebugOutput((std::string("SDL desktop full screen failed: ") + SDL_GetError() + "\n").c_str());
    w->x = screen.x;
    w->y = screen.y;
    w->shownWidth = screen.w;
    w->shownHeight = screen.h;
  } else {
    if (w->fullScreen) {
      SDL_SetWindowFullscreen(w->sdl, 0);
      SDL_SetWindowBordered(w->sdl, (w->style & WS_CAPTION) != 0 ? SDL_TRUE : SDL_FALSE);
    }
    SDL_SetWindowSize(w->sdl, width, height);
    if (w->fullScreen) {
      SDL_SetWindowPosition(w->sdl, w->windowedX, w->windowedY);
      w->x = w->windowedX;
      w->y = w->windowedY;
    }
    w->shownWidth = w->shownHeight = 0;
  }
  w->fullScreen = fullScreen;
  // The picture goes to its new place now, also while no frame runs.
  Post({handle, WM_PAINT, 0, 0});
  return true;
}

bool IsWindowFullScreen(HWND handle) {
  const AppWindow* w = WindowOf(handle);
  return w != nullptr && w->fullScreen;
}

void InjectMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TrackKeys(S().queued, message, wParam);
  Post({window, message, wParam, lParam});
}

void SetKeyDown(int virtualKey, bool down) {
  S().keys[virtualKey & 0xFF] = down;
  S().queued[virtualKey & 0xFF] = down;
}


}  // namespace plat
