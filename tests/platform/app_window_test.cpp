// The main window's queue: headless, with messages posted from another
// thread; and the SDL backend's translation of SDL's events into window
// messages on SDL's offscreen video driver (events pushed into SDL's queue
// come out of PeekMessageA).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/app_window.h"
#include "platform/picture_fit.h"

namespace {

LRESULT Ignore(HWND, UINT, WPARAM, LPARAM) { return 0; }

std::vector<WPARAM> g_dispatched;
LRESULT Record(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_USER) g_dispatched.push_back(wParam);
  return 0;
}

TEST(HeadlessQueue, MessagesPostedFromAnotherThreadArriveInOrder) {
  ASSERT_TRUE(plat::SelectWindowBackend(plat::WindowBackend::Headless));
  WNDCLASSEXA wc;
  wc.lpfnWndProc = Record;
  wc.lpszClassName = "QueueTest";
  ASSERT_NE(RegisterClassExA(&wc), 0);
  HWND window = CreateWindowExA(0, "QueueTest", "", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(CreateWindowExA(0, "QueueTest", "", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr), nullptr)
      << "one top-level window";
  g_dispatched.clear();
  std::thread poster([window] {
    for (WPARAM i = 0; i < 1000; ++i) PostMessageA(window, WM_USER, i, 0);
    PostQuitMessage(7);
  });
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
  poster.join();
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  ASSERT_EQ(g_dispatched.size(), 1000u);
  for (WPARAM i = 0; i < 1000; ++i) ASSERT_EQ(g_dispatched[i], i);
  plat::ShutdownWindowBackend();
  EXPECT_FALSE(IsWindow(window));
}

// A lost X display ends the program at once: no exit handler runs (the one
// set here would end it with 3, as the static destructors that crashed it
// ran), the code is Xlib's own 1, and the output says why.
TEST(LostDisplayDeathTest, EndsAtOnceWithXlibsCodeAndSaysWhy) {
  EXPECT_EXIT(
      {
        std::atexit([] { std::_Exit(3); });
        plat::EndOnLostDisplay(nullptr);
      },
      ::testing::ExitedWithCode(1), "connection to the X display was lost");
}

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::SelectWindowBackend(plat::WindowBackend::Sdl));
    WNDCLASSEXA wc;
    wc.lpfnWndProc = Ignore;
    wc.lpszClassName = "SdlTest";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    window_ = CreateWindowExA(0, "SdlTest", "test", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(plat::GetSdlWindow(window_), nullptr);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  void TearDown() override { plat::ShutdownWindowBackend(); }

  std::vector<MSG> Take() {
    std::vector<MSG> out;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (m.message != WM_PAINT && m.message != WM_MOVE && m.message != WM_ACTIVATEAPP) out.push_back(m);
    return out;
  }
  // A left button going down or up at a point of the window.
  static void LeftButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  void Key(SDL_Keycode key, Uint16 mod, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }

  HWND window_ = nullptr;
};

TEST_F(SdlWindowTest, KeysAndTextBecomeKeyAndCharacterMessages) {
  struct Case {
    const char* name;
    SDL_Keycode key;
    Uint16 mod;
    std::vector<std::pair<UINT, WPARAM>> expected;
  } cases[] = {
      {"Backspace types its character", SDLK_BACKSPACE, 0, {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, 0x08}}},
      {"Tab", SDLK_TAB, 0, {{WM_KEYDOWN, VK_TAB}, {WM_CHAR, 0x09}}},
      {"Enter", SDLK_RETURN, 0, {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 0x0D}}},
      {"Escape", SDLK_ESCAPE, 0, {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 0x1B}}},
      {"Ctrl+C types 3", SDLK_c, KMOD_LCTRL, {{WM_KEYDOWN, 'C'}, {WM_CHAR, 3}}},
      {"Alt+Enter is a system key", SDLK_RETURN, KMOD_LALT, {{WM_SYSKEYDOWN, VK_RETURN}}},
      {"PrintScreen", SDLK_PRINTSCREEN, 0, {{WM_KEYDOWN, VK_SNAPSHOT}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Key(c.key, c.mod);
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const MSG& m : Take()) got.emplace_back(m.message, m.wParam);
    EXPECT_EQ(got, c.expected);
  }
  // Typed text arrives in code page 1252: e acute is one byte, 0xE9, the
  // euro sign 0x80; a Cyrillic zhe has no form there and is not typed.
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof(text.text.text), "a\xC3\xA9\xD0\xB6\xE2\x82\xAC");
  SDL_PushEvent(&text);
  std::vector<std::pair<UINT, WPARAM>> got;
  for (const MSG& m : Take()) got.emplace_back(m.message, m.wParam);
  EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{{WM_CHAR, 'a'}, {WM_CHAR, 0xE9}, {WM_CHAR, 0x80}}));
  // The key state follows the keys.
  Key(SDLK_LSHIFT, 0);
  Take();
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
  Key(SDLK_LSHIFT, 0, false);
  Take();
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

// A whole Ctrl+L can come in one pump (a keyboard tool, a fast hand): the
// key state each message sees is the one of its own moment, so the L's
// key-down still finds Ctrl held, and the pointer messages carry the
// modifiers of theirs.
TEST_F(SdlWindowTest, TheKeyStateIsTheOneOfTheMessageTaken) {
  Key(SDLK_LCTRL, KMOD_LCTRL);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  SDL_PushEvent(&move);
  Key(SDLK_l, KMOD_LCTRL);
  Key(SDLK_l, KMOD_LCTRL, false);
  Key(SDLK_LCTRL, 0, false);
  std::vector<std::string> seen;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (m.message == WM_KEYDOWN || m.message == WM_KEYUP)
      seen.push_back(std::string(m.message == WM_KEYDOWN ? "down " : "up ") +
                     (m.wParam == VK_CONTROL ? "Ctrl" : std::string(1, static_cast<char>(m.wParam))) +
                     (ctrl ? " with Ctrl" : ""));
    if (m.message == WM_MOUSEMOVE) seen.push_back((m.wParam & MK_CONTROL) != 0 ? "move with Ctrl" : "move");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"down Ctrl with Ctrl", "move with Ctrl", "down L with Ctrl",
                                            "up L with Ctrl", "up Ctrl"}));
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
}

TEST_F(SdlWindowTest, ClickCountTwoIsADoubleClick) {
  auto button = [](Uint32 type, Uint8 which, Uint8 clicks) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.clicks = clicks;
    e.button.x = 30;
    e.button.y = 40;
    SDL_PushEvent(&e);
  };
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1);
  const std::vector<MSG> got = Take();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(got[0].lParam, (40 << 16) | 30);
  EXPECT_EQ(got[0].wParam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_EQ(got[1].message, WM_LBUTTONUP);
  EXPECT_EQ(got[2].message, WM_LBUTTONDBLCLK);
  EXPECT_EQ(got[3].message, WM_RBUTTONDOWN);
}

TEST_F(SdlWindowTest, ClipCursorGrabsTheWindowAndAQuitClosesIt) {
  RECT r{0, 0, 320, 200};
  ClipCursor(&r);
  EXPECT_TRUE(plat::IsCursorClipped());
  ClipCursor(nullptr);
  EXPECT_FALSE(plat::IsCursorClipped());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  const std::vector<MSG> got = Take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_CLOSE);
}

// The window manager's close button is the window menu's close, not a
// quit: the window procedure sees it first and may ask before it closes.
// SDL adds no quit event of its own for it.
TEST_F(SdlWindowTest, TheCloseButtonIsTheWindowMenusClose) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(plat::GetSdlWindow(window_)));
  SDL_PushEvent(&close);
  const std::vector<MSG> got = Take();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_SYSCOMMAND);
  EXPECT_EQ(got[0].wParam & 0xFFF0, SC_CLOSE);
}

}  // namespace

namespace {

// The picture's place in a window of another size: whole, of its own shape,
// centred. Expected rectangles worked out by hand (width = height x 4 / 3
// for a 1024 x 768 picture, rounded; the bars split evenly, the odd pixel
// on the right or bottom).
TEST(PictureFit, TheLargestRectangleOfThePicturesShapeCentred) {
  struct Case {
    const char* name;
    int pictureWidth, pictureHeight, shownWidth, shownHeight;
    RECT expected;
  } cases[] = {
      {"the picture's own size", 1024, 768, 1024, 768, {0, 0, 1024, 768}},
      {"larger, the same shape", 1024, 768, 1200, 900, {0, 0, 1200, 900}},
      {"smaller, the same shape", 1024, 768, 800, 600, {0, 0, 800, 600}},
      {"16:9, bars left and right", 1024, 768, 1280, 720, {160, 0, 1120, 720}},
      {"5:4, bars above and below", 1024, 768, 1280, 1024, {0, 32, 1280, 992}},
      {"an odd bar width", 1024, 768, 1366, 768, {171, 0, 1195, 768}},
      {"a rounded width", 800, 600, 1000, 701, {32, 0, 967, 701}},
      {"a window of one pixel", 1024, 768, 1, 1, {0, 0, 1, 1}},
      {"no picture: the whole window", 0, 768, 640, 480, {0, 0, 640, 480}},
      {"no window", 1024, 768, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RECT r = plat::FitPicture(c.pictureWidth, c.pictureHeight, c.shownWidth, c.shownHeight);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

// A window made another size from outside (xdotool, the desktop's full
// screen) shows the client area whole in it, with bars where the shapes
// differ: a pointer position in the window is the client-area pixel shown
// there. Before, the window's own coordinates went through unscaled, so
// after a resize every click landed somewhere else than the control under
// the pointer; then the picture was stretched, distorting every screen on
// a window of another shape. A click on a bar goes nowhere; the pointer
// moved onto one stays at the picture's edge.
TEST_F(SdlWindowTest, PointerPositionsFollowAWindowResizedFromOutside) {
  SDL_Window* sdl = static_cast<SDL_Window*>(plat::GetSdlWindow(window_));
  // No sizing border: the player cannot drag the window to another size.
  EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE, 0u);
  const Uint32 id = SDL_GetWindowID(sdl);
  auto resized = [id](int width, int height) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.windowID = id;
    e.window.data1 = width;
    e.window.data2 = height;
    SDL_PushEvent(&e);
  };
  const auto button = LeftButton;
  struct Case {
    const char* name;
    int shownWidth, shownHeight;  // the window on the screen; the client area is 320 x 200
    int x, y;                     // the pointer in the window
    int clientX, clientY;
    bool onBar;
  } cases[] = {
      {"the program's own size", 320, 200, 100, 50, 100, 50, false},
      {"twice as large", 640, 400, 200, 100, 100, 50, false},
      {"twice as large, bottom-right pixel", 640, 400, 639, 399, 319, 199, false},
      {"smaller", 160, 100, 80, 50, 160, 100, false},
      {"smaller, bottom-right pixel", 160, 100, 159, 99, 318, 198, false},
      // 1280 x 1024 shows the picture at 1280 x 800 from y 112.
      {"taller: the picture's middle", 1280, 1024, 640, 512, 160, 100, false},
      {"taller: the picture's top-left pixel", 1280, 1024, 0, 112, 0, 0, false},
      {"taller: on the bar above", 1280, 1024, 640, 50, 160, 0, true},
      {"taller: on the bar below", 1280, 1024, 1279, 912, 319, 199, true},
      // 1280 x 720 shows it at 1152 x 720 from x 64.
      {"wider: the picture's left column", 1280, 720, 64, 360, 0, 100, false},
      {"wider: the picture's bottom-right pixel", 1280, 720, 1215, 719, 319, 199, false},
      {"wider: on the bar left", 1280, 720, 63, 360, 0, 100, true},
      {"wider: on the bar right", 1280, 720, 1216, 100, 319, 27, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resized(c.shownWidth, c.shownHeight);
    button(SDL_MOUSEBUTTONDOWN, c.x, c.y);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = c.x;
    e.motion.y = c.y;
    SDL_PushEvent(&e);
    button(SDL_MOUSEBUTTONUP, c.x, c.y);
    const std::vector<MSG> got = Take();
    const LPARAM expected = (static_cast<LPARAM>(c.clientY) << 16) | c.clientX;
    if (c.onBar) {
      // The click is gone, the pointer's move stays, at the edge.
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
      EXPECT_EQ(got[0].lParam, expected);
      EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0) << "a press that went nowhere holds no button";
      continue;
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[0].lParam, expected) << "button";
    EXPECT_EQ(got[1].lParam, expected) << "motion";
    EXPECT_EQ(got[2].message, WM_LBUTTONUP);
    // The client area keeps the program's size; screen points map the same
    // way both ways (shown smaller, a window pixel holds two client pixels).
    RECT client{};
    ASSERT_TRUE(GetClientRect(window_, &client));
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    POINT p{c.clientX, c.clientY};
    ASSERT_TRUE(ClientToScreen(window_, &p));
    ASSERT_TRUE(ScreenToClient(window_, &p));
    EXPECT_NEAR(p.x, c.clientX, c.shownWidth < 320 ? 1 : 0);
    EXPECT_NEAR(p.y, c.clientY, c.shownHeight < 200 ? 1 : 0);
  }

  // A drag from the picture onto a bar ends there, at the picture's edge;
  // the next press on the picture is whole again.
  resized(1280, 720);
  button(SDL_MOUSEBUTTONDOWN, 640, 360);
  button(SDL_MOUSEBUTTONUP, 20, 360);
  button(SDL_MOUSEBUTTONDOWN, 20, 360);
  button(SDL_MOUSEBUTTONUP, 640, 360);
  std::vector<std::pair<UINT, LPARAM>> got;
  for (const MSG& m : Take()) got.emplace_back(m.message, m.lParam);
  EXPECT_EQ(got, (std::vector<std::pair<UINT, LPARAM>>{{WM_LBUTTONDOWN, (100 << 16) | 160},
                                                       {WM_LBUTTONUP, (100 << 16) | 0}}));
}

// The window made another size asks for a paint: the picture moves into its
// new place at once, also while the program runs no frame.
TEST_F(SdlWindowTest, AResizeFromOutsidePaintsTheWindow) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(plat::GetSdlWindow(window_)));
  e.window.data1 = 400;
  e.window.data2 = 200;
  SDL_PushEvent(&e);
  MSG m;
  int paints = 0;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    if (m.message == WM_PAINT) ++paints;
  EXPECT_EQ(paints, 1);
}

// Full screen covers the screen with the window itself (SDL's desktop full
// screen, no change of the display's mode); the client area is the size
// asked for, shown whole between bars, and the pointer is mapped back to
// it. Windowed again, the window has that size and its old place. Before,
// full screen was a borderless window of the client area's size.
TEST_F(SdlWindowTest, FullScreenCoversTheScreenAndWindowedGivesTheWindowBack) {
  SDL_Window* sdl = static_cast<SDL_Window*>(plat::GetSdlWindow(window_));
  ASSERT_TRUE(SetWindowPos(window_, nullptr, 40, 30, 0, 0, SWP_NOSIZE));
  SDL_Rect screen{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
  ASSERT_GT(screen.w, 400);
  const auto click = [](int x, int y) {
    LeftButton(SDL_MOUSEBUTTONDOWN, x, y);
    LeftButton(SDL_MOUSEBUTTONUP, x, y);
  };
  const struct {
    const char* name;
    bool fullScreen;
    int width, height;  // the client area asked for
  } steps[] = {
      {"full screen", true, 320, 200},
      {"windowed", false, 320, 200},
      {"full screen at another size", true, 400, 300},
      {"another size at full screen", true, 320, 240},
      {"windowed at that size", false, 320, 240},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(plat::SetWindowFullScreen(window_, step.fullScreen, step.width, step.height));
    EXPECT_EQ(plat::IsWindowFullScreen(window_), step.fullScreen);
    EXPECT_EQ((SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP,
              step.fullScreen);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    SDL_GetWindowPosition(sdl, &x, &y);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window_, &client));
    EXPECT_EQ(client.right, step.width);
    EXPECT_EQ(client.bottom, step.height);
    // The picture's rectangle in the window, and a click at its middle and
    // at its top-left pixel.
    const RECT fit = plat::FitPicture(step.width, step.height, w, h);
    if (step.fullScreen) {
      EXPECT_EQ(w, screen.w);
      EXPECT_EQ(h, screen.h);
      EXPECT_EQ(x, screen.x);
      EXPECT_EQ(y, screen.y);
    } else {
      EXPECT_EQ(w, step.width);
      EXPECT_EQ(h, step.height);
      EXPECT_EQ(x, 40) << "the window's place before full screen";
      EXPECT_EQ(y, 30);
    }
    Take();
    click((fit.left + fit.right) / 2, (fit.top + fit.bottom) / 2);
    click(fit.left, fit.top);
    const std::vector<MSG> got = Take();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_NEAR(got[0].lParam & 0xFFFF, step.width / 2, 1);
    EXPECT_NEAR(got[0].lParam >> 16, step.height / 2, 1);
    EXPECT_EQ(got[2].lParam, 0) << "the picture's top-left pixel";
    POINT corner{0, 0};
    ASSERT_TRUE(ClientToScreen(window_, &corner));
    EXPECT_EQ(corner.x, x + fit.left);
    EXPECT_EQ(corner.y, y + fit.top);
  }
}

}  // namespace
