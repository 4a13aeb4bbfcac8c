#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "render9/null_device.h"

#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell/program_options.h"
#include "shell/render_device.h"
#include "shell/shell_links.h"
#include "shell_fixture.h"

namespace {

constexpr UINT kMouseMove = 0x8004, kLClick = 0x8006, kRClick = 0x800A, kLButtonUp = 0x800E, kRButtonUp = 0x8010,
               kLButtonDown = 0x8012, kRButtonDown = 0x8014, kKeyDownKind = 0x8033;

LPARAM Point(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }

class MainWindowTest : public ShellFixture {};

TEST_F(MainWindowTest, OnePassTakes39MessagesThenRunsAFrame) {
  ASSERT_EQ(MakeWindow(), 0);
  for (int i = 0; i < 100; ++i) PostMessageA(GetMainWindow(), WM_USER + 1, static_cast<WPARAM>(i), 0);
  g_ProgramOptions.frames = 4;  // the fourth frame closes the window
  EXPECT_EQ(RunMessageLoop(), 0);
  ASSERT_EQ(root_.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(root_[i].kind, WM_USER + 1u);
    EXPECT_EQ(root_[i].frame, i / 39) << "message " << i;
  }
  EXPECT_NE(Log().find("Main Shell terminating normally"), std::string::npos);
}

TEST_F(MainWindowTest, NoFrameRunsWhileInactive) {
  ASSERT_EQ(MakeWindow(), 0);
  HWND window = GetMainWindow();
  PostMessageA(window, WM_ACTIVATEAPP, 0, 0);
  // Another thread wakes the waiting loop: whenever it does, no frame has
  // run before its message.
  std::thread waker([window] {
    plat::SleepMs(20);
    PostMessageA(window, WM_USER + 2, 0, 0);
    PostMessageA(window, WM_ACTIVATEAPP, 1, 0);
  });
  g_ProgramOptions.frames = 2;
  EXPECT_EQ(RunMessageLoop(), 0);
  waker.join();
  ASSERT_EQ(root_.size(), 1u);
  EXPECT_EQ(root_[0].frame, 0);
}

// No frame runs while the program is inactive, so a part of the window
// that another window uncovered (an expose, WM_PAINT) is shown again from
// the last frame: one present and no drawing. While active the next frame
// draws it, and a closing program presents nothing.
TEST_F(MainWindowTest, AnExposedWindowIsShownAgainOnlyWhileNoFrameRuns) {
  SetDirect3DFactory(r9::CreateNullDirect3D9);
  ASSERT_EQ(MakeWindow(), 0);
  RunFrame();
  auto* device = dynamic_cast<r9::NullDevice*>(g_pD3DDevice);
  ASSERT_NE(device, nullptr);
  device->KeepCalls(true);
  HWND window = GetMainWindow();
  const auto paint = [&] {
    device->ClearCalls();
    SendMessageA(window, WM_PAINT, 0, 0);
    return device->Calls();
  };
  EXPECT_EQ(paint(), std::vector<std::string>{}) << "active: the next frame draws";
  SendMessageA(window, WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(paint(), std::vector<std::string>{"Present()"}) << "inactive";
  g_bSuppressMapNotify = true;
  EXPECT_EQ(paint(), std::vector<std::string>{}) << "closing";
}

// A TERM from outside (a desktop's logout) in a running program: the frame
// it came in finishes, what that frame writes is written whole, the window
// closes as its close message closes it (no question, whatever the close
// button would ask), and the signal is told. Before, only SDL's own handler
// turned TERM into a close, and a run without SDL's video was killed
// wherever it stood.
TEST_F(MainWindowTest, ATerminationSignalClosesTheWindowAfterTheFrameItCameIn) {
  ASSERT_EQ(MakeWindow(), 0);
  plat::InstallTerminationSignals();
  SetCloseButtonHandler([] { return true; });
  const std::string path = folders_.Root() + "/written.txt";
  int frames = 0;
  rootWindow_.render = [&](IDirect3DDevice9*) {
    if (++frames != 3) return;
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("begun ", file);
    std::raise(SIGTERM);
    std::fputs("and finished", file);
    std::fclose(file);
  };
  g_ProgramOptions.frames = 1000;  // a back stop: the signal closes it long before
  EXPECT_EQ(RunMessageLoop(), 0);
  EXPECT_EQ(plat::TakenTerminationSignal(), SIGTERM);
  EXPECT_EQ(frames, 3) << "no frame after the one the signal came in";
  std::ifstream written(path);
  std::string text;
  std::getline(written, text);
  EXPECT_EQ(text, "begun and finished");
  EXPECT_NE(Log().find("WM_CLOSE message received."), std::string::npos);
}

struct InputStep {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct InputCase {
  const char* name;
  std::vector<InputStep> steps;
  std::vector<UINT> rootKinds;
  int captureCount;
  bool captured;
};

TEST_F(MainWindowTest, PointerInputReachesTheRootWindow) {
  const InputCase cases[] = {
      {"a long horizontal drag is still a click (vertical distance 2)",
       {{WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 100)}, {WM_LBUTTONUP, 0, Point(300, 102)}},
       {kLButtonDown, kMouseMove, kLButtonUp, kLClick, kMouseMove},
       0,
       false},
      {"a diagonal drag is no click",
       {{WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 100)}, {WM_LBUTTONUP, 0, Point(120, 120)}},
       {kLButtonDown, kMouseMove, kLButtonUp, kMouseMove},
       0,
       false},
      {"the right click comes before its button-up",
       {{WM_RBUTTONDOWN, MK_RBUTTON, Point(5, 5)}, {WM_RBUTTONUP, 0, Point(5, 5)}},
       {kRButtonDown, kMouseMove, kRClick, kRButtonUp, kMouseMove},
       0,
       false},
      {"two buttons: the capture goes with the last one up",
       {{WM_LBUTTONDOWN, MK_LBUTTON, Point(1, 1)},
        {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, Point(1, 1)},
        {WM_LBUTTONUP, MK_RBUTTON, Point(1, 1)}},
       {kLButtonDown, kMouseMove, kRButtonDown, kMouseMove, kLButtonUp, kLClick, kMouseMove},
       1,
       true},
      {"a stray release leaves the count at 0 and the next press captures",
       {{WM_LBUTTONUP, 0, Point(7, 7)}, {WM_LBUTTONDOWN, MK_LBUTTON, Point(7, 7)}},
       {kLButtonUp, kMouseMove, kLButtonDown, kMouseMove},
       1,
       true},
      {"a move to the same point sends nothing",
       {{WM_MOUSEMOVE, 0, Point(40, 50)}, {WM_MOUSEMOVE, 0, Point(40, 50)}},
       {kMouseMove},
       0,
       false},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(MakeWindow(), 0);
    for (const InputStep& s : c.steps) plat::InjectMessage(GetMainWindow(), s.message, s.wParam, s.lParam);
    DrainQueue();
    EXPECT_EQ(RootKinds(), c.rootKinds);
    EXPECT_EQ(GetCaptureCount(), c.captureCount);
    EXPECT_EQ(GetCapture() != nullptr, c.captured);
    TearDown();
    root_.clear();
    SetUp();
  }
}

// Every pointer message, the wheel included, stores the button and modifier
// flags with Shift and Control also in bits 15 and 14: windows read either.
TEST_F(MainWindowTest, EveryPointerMessageStoresTheModifierBits) {
  const struct {
    UINT message;
    WPARAM wParam;
    WORD flags;
    short wheel;
  } cases[] = {
      {WM_MOUSEMOVE, MK_SHIFT, MK_SHIFT | 0x8000, 0},
      {WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MK_LBUTTON | MK_CONTROL | 0x4000, 0},
      {WM_MOUSEWHEEL, (static_cast<WPARAM>(120) << 16) | MK_SHIFT, MK_SHIFT | 0x8000, 120},
      {WM_MOUSEWHEEL, (static_cast<WPARAM>(static_cast<WORD>(-240)) << 16) | MK_CONTROL, MK_CONTROL | 0x4000, -240},
      {WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, 0, 120},
  };
  ASSERT_EQ(MakeWindow(), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    plat::InjectMessage(GetMainWindow(), c.message, c.wParam, Point(10, 10));
    DrainQueue();
    EXPECT_EQ(GetMouseKeyFlags(), c.flags);
    if (c.message == WM_MOUSEWHEEL) {
      EXPECT_EQ(GetMouseWheelDelta(), c.wheel);
    }
  }
}

TEST_F(MainWindowTest, PostingTheLastReleaseReleasesTheCapture) {
  ASSERT_EQ(MakeWindow(), 0);
  plat::InjectMessage(GetMainWindow(), WM_LBUTTONDOWN, MK_LBUTTON, Point(1, 1));
  plat::InjectMessage(GetMainWindow(), WM_RBUTTONDOWN, MK_RBUTTON, Point(1, 1));
  plat::InjectMessage(GetMainWindow(), WM_LBUTTONUP, 0, Point(1, 1));
  plat::InjectMessage(GetMainWindow(), WM_RBUTTONUP, 0, Point(1, 1));
  DrainQueue();
  EXPECT_EQ(GetCaptureCount(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MainWindowTest, KeysReachTheHookTranslated) {
  struct KeyCase {
    const char* name;
    int virtualKey;
    bool ctrl, shift;
    WPARAM expected;  // modifiers in the high word, key value in the low word
  } cases[] = {
      {"PrintScreen keeps its virtual key", VK_SNAPSHOT, false, false, 0x2C},
      {"a letter keeps its virtual key", 'Q', false, false, 'Q'},
      {"a digit with Shift", '7', false, true, 0x80000000u | '7'},
      {"F5", VK_F1 + 4, false, false, 0x114},
      {"Escape", VK_ESCAPE, false, false, 0x100},
      {"Ctrl alone has no Ctrl bit", VK_CONTROL, true, false, 0x11C},
      {"Ctrl+S carries the bit in both words", 'S', true, false, 0x40000000u | 0x4000u | 'S'},
  };
  ASSERT_EQ(MakeWindow(), 0);
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    hook_.clear();
    plat::SetKeyDown(VK_CONTROL, c.ctrl);
    plat::SetKeyDown(VK_SHIFT, c.shift);
    SendMessageA(GetMainWindow(), WM_KEYDOWN, static_cast<WPARAM>(c.virtualKey), 0);
    ASSERT_EQ(hook_.size(), 1u);
    EXPECT_EQ(hook_[0].kind, kKeyDownKind);
    EXPECT_EQ(hook_[0].wParam, c.expected);
    EXPECT_EQ(static_cast<WPARAM>(hook_[0].lParam), c.expected >> 16);
  }
  plat::SetKeyDown(VK_CONTROL, false);
  plat::SetKeyDown(VK_SHIFT, false);
  EXPECT_TRUE(root_.empty());
}

TEST_F(MainWindowTest, TranslatesTheSpecialKeys) {
  EXPECT_EQ(TranslateVirtualKey(VK_RETURN), 0x10F);
  EXPECT_EQ(TranslateVirtualKey(VK_SHIFT), 0x11D);
  EXPECT_EQ(TranslateVirtualKey(VK_SPACE), 0x20);
  EXPECT_EQ(TranslateVirtualKey(VK_F12), 0x11B);
  EXPECT_EQ(TranslateVirtualKey(VK_DELETE), 0x10E);
  EXPECT_EQ(TranslateVirtualKey('A'), 0x1FF);
}

TEST_F(MainWindowTest, ClosingFlagKeepsApplicationMessagesFromTheRoot) {
  ASSERT_EQ(MakeWindow(), 0);
  SendMessageA(GetMainWindow(), WM_USER + 5, 0, 0);
  g_bSuppressMapNotify = true;
  SendMessageA(GetMainWindow(), WM_USER + 6, 0, 0);
  EXPECT_EQ(RootKinds(), std::vector<UINT>{WM_USER + 5u});
}

// The title bar's close button: a handler that asks keeps the window open
// (the question decides); when it does not ask, the window closes as the
// default handling does.
bool g_askBeforeClosing = true;
int g_closeButtonCalls = 0;
bool AskBeforeClosing() {
  ++g_closeButtonCalls;
  return g_askBeforeClosing;
}

TEST_F(MainWindowTest, TheCloseButtonAsksWhenTheHandlerDoesAndClosesOtherwise) {
  struct Restore {
    ~Restore() { SetCloseButtonHandler(nullptr); }
  } restore;
  ASSERT_EQ(MakeWindow(), 0);
  SetCloseButtonHandler(&AskBeforeClosing);
  g_askBeforeClosing = true;
  SendMessageA(GetMainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(g_closeButtonCalls, 1);
  ASSERT_NE(GetMainWindow(), nullptr);
  EXPECT_EQ(Log().find("WM_CLOSE message received."), std::string::npos);
  g_askBeforeClosing = false;
  SendMessageA(GetMainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(g_closeButtonCalls, 2);
  DrainQueue();
  EXPECT_EQ(GetMainWindow(), nullptr);
  EXPECT_NE(Log().find("WM_CLOSE message received."), std::string::npos);
}

}  // namespace
