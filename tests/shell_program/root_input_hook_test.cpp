// The root window's message procedure: the key route (focus window, then
// key maps) through the window harness, screenshots, and the movie ends.
#include "shell/root_input_hook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "render9/d3dx9tex.h"
#include "shell/composition_root.h"
#include "shell/game_start.h"
#include "shell/render_device.h"
#include "shell/shell_screens.h"
#include "shell_fixture.h"
#include "support/window_harness.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/mwin.h"

namespace {

std::vector<std::string> g_keyActions;
std::vector<DWORD> g_focusKinds;
LONG g_focusAnswer = 0;

void RecordKeyAction(MWin*, DWORD action, std::uintptr_t pressed) {
  g_keyActions.push_back(std::to_string(action) + (pressed != 0 ? " down" : " up"));
}

LONG FocusProc(MWin*, DWORD message, WPARAM, LPARAM) {
  g_focusKinds.push_back(message >> 16);
  return g_focusAnswer;
}

class RootInputHookTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    g_keyActions.clear();
    g_focusKinds.clear();
    g_focusAnswer = 0;
    SetShellScreens(&screens_);
    ResetGameStartState();
  }
  void TearDown() override {
    SetShellScreens(nullptr);
    ResetGameStartState();
    SetScreenShotFormat(0);
    ShellFixture::TearDown();
  }

  std::vector<std::string> ScreenShots() const {
    return plat::ListFolder(folders_.User() + "/ScreenShots", "*", plat::ListKind::Files);
  }

  HeadlessShellScreens screens_;
};

TEST_F(RootInputHookTest, KeysReachTheFocusWindowFirstThenTheKeyMaps) {
  qvtest::WindowHarness harness;
  harness.root()->messageProc = &RootInputHook;
  MWin* focus = harness.CreateOwner("focus", 0, 0, 100, 100);
  focus->messageProc = &FocusProc;
  MWin::SetFocus(focus);
  const KeyBindingRecord bindings[] = {keymaps::Bind('A', 0, 7), keymaps::Bind(0x2C, 0, 9), keymaps::kEnd};
  harness.keyMaps().CreateMap("Test", &RecordKeyAction, focus, bindings, KeyMapId("Test"));
  harness.keyMaps().Activate("Test", 0);
  g_pD3DDevice = harness.device();
  SetScreenShotFormat(3);

  struct Case {
    const char* script;
    LONG focusAnswer;
    std::vector<DWORD> focusKinds;
    std::vector<std::string> actions;
    size_t screenShots;  // written so far
    bool focusHidden = false;  // the focus window given the focus while hidden
  } cases[] = {
      // The focus window declines: the key maps take the press and release.
      {"WM_KEYDOWN 'A'\nWM_KEYUP 'A'", 0, {MWIN_MSG_KEY_DOWN, MWIN_MSG_KEY_UP}, {"7 down", "7 up"}, 0},
      // A key the focus window consumes never reaches the key maps.
      {"WM_KEYDOWN 'A'\nWM_KEYUP 'A'", 1, {MWIN_MSG_KEY_DOWN, MWIN_MSG_KEY_UP}, {}, 0},
      // PrintScreen alone is an ordinary key.
      {"WM_KEYDOWN VK_SNAPSHOT\nWM_KEYUP VK_SNAPSHOT",
       0,
       {MWIN_MSG_KEY_DOWN, MWIN_MSG_KEY_UP},
       {"9 down", "9 up"},
       0},
      // Ctrl+PrintScreen's release takes the screenshot and goes nowhere else.
      {"WM_KEYUP VK_SNAPSHOT CTRL_HELD", 0, {}, {}, 1},
      // Characters go to the focus window only.
      {"WM_CHAR 'A'", 0, {MWIN_MSG_CHAR}, {}, 1},
      // A focus window the player cannot see takes nothing: the key maps
      // hear the key (a hidden screen's part kept the focus and swallowed
      // the shown screens' keys).
      {"WM_KEYDOWN 'A'\nWM_KEYUP 'A'", 1, {}, {"7 down", "7 up"}, 1, true},
  };
  for (const Case& c : cases) {
    if (c.focusHidden) {
      focus->Hide(0);
      MWin::SetFocus(focus);
    }
    g_keyActions.clear();
    g_focusKinds.clear();
    g_focusAnswer = c.focusAnswer;
    const std::string script = c.script;
    if (script == "WM_KEYUP VK_SNAPSHOT CTRL_HELD") {
      // The release while Ctrl is held: the window procedure's value.
      const WPARAM value = (static_cast<WPARAM>(kModCtrl) << 16) | 0x4000 | 0x2C;
      EXPECT_EQ(RootInputHook(harness.root(), MWinMessage(MWIN_MSG_KEY_UP, 0), value, 0), 1);
    } else {
      ASSERT_TRUE(harness.RunText(script));
    }
    EXPECT_EQ(g_focusKinds, c.focusKinds) << script;
    EXPECT_EQ(g_keyActions, c.actions) << script;
    EXPECT_EQ(ScreenShots().size(), c.screenShots) << script;
  }
  // At the title (no game) the name carries no empire.
  const std::vector<std::string> shots = ScreenShots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].rfind("QV2UM_", 0), 0u) << shots[0];
  EXPECT_EQ(shots[0].find('_', 6), std::string::npos) << shots[0];
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXGetImageInfoFromFileA((folders_.User() + "/ScreenShots/" + shots[0]).c_str(), &info), S_OK);
  EXPECT_EQ(info.Width, 1024u);
  EXPECT_EQ(info.Height, 768u);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
  MWin::KillFocus();
  g_pD3DDevice = nullptr;
}

TEST_F(RootInputHookTest, AFocusWindowWithoutAProcedureDoesNotLoopBackToTheHook) {
  qvtest::WindowHarness harness;
  harness.root()->messageProc = &RootInputHook;
  // A plain child of the root hands what it is sent to the root's procedure.
  MWin* plain = new MWin(harness.root());
  MWin::SetFocus(plain);
  const KeyBindingRecord bindings[] = {keymaps::Bind('A', 0, 7), keymaps::kEnd};
  harness.keyMaps().CreateMap("Test", &RecordKeyAction, plain, bindings, KeyMapId("Test"));
  harness.keyMaps().Activate("Test", 0);
  g_keyActions.clear();
  ASSERT_TRUE(harness.RunText("WM_KEYDOWN 'A'\nWM_CHAR 'A'\nWM_KEYUP 'A'"));
  EXPECT_EQ(g_keyActions, (std::vector<std::string>{"7 down", "7 up"}));
  MWin::KillFocus();
}

TEST_F(RootInputHookTest, ScreenShotNamesFollowTheFormat) {
  const std::string folder = folders_.User() + "/ScreenShots/";
  struct Case {
    int format;
    std::string name;
  } cases[] = {{0, "QV2UM_1700000000.jpg"},
               {1, "QV2UM_1700000000.bmp"},
               {2, "QV2UM_1700000000.tga"},
               {3, "QV2UM_1700000000.png"},
               {4, "QV2UM_1700000000.dib"},
               {5, ""},
               {-1, ""}};
  for (const Case& c : cases) {
    SetScreenShotFormat(c.format);
    EXPECT_EQ(ScreenShotFileName(1700000000), c.name.empty() ? std::string() : folder + c.name) << c.format;
  }
  // An unknown format writes nothing.
  SetScreenShotFormat(5);
  EXPECT_FALSE(TakeScreenShot());
  EXPECT_TRUE(ScreenShots().empty());
}

TEST_F(RootInputHookTest, AMovieEndEntersAPendingGameOnce) {
  const DWORD ended = kMovieEndedMessage << 16;
  const DWORD failed = kMovieFailedMessage << 16;
  auto begun = [this] {
    size_t count = 0;
    for (const std::string& call : screens_.Calls()) count += call.rfind("BeginGameScreens", 0) == 0 ? 1 : 0;
    return count;
  };
  // The scenario's opening movie plays; its end enters the game.
  DeferGameStart();
  screens_.SetMovieWindow(false, true);
  EXPECT_EQ(RootInputHook(nullptr, ended, 0, 0), 1);
  EXPECT_TRUE(screens_.IsMovieWindowHidden());
  EXPECT_FALSE(IsGameStartPending());
  EXPECT_EQ(begun(), 1u);
  // A later movie (a technology's) ends: nothing more is entered.
  screens_.SetMovieWindow(false, true);
  EXPECT_EQ(RootInputHook(nullptr, ended, 0, 0), 1);
  EXPECT_EQ(begun(), 1u);
  // A movie that could not play, with a start pending, enters it too; the
  // window already hidden: only hidden again.
  DeferGameStart();
  screens_.SetMovieWindow(false, false);
  EXPECT_EQ(RootInputHook(nullptr, failed, 0, 0), 1);
  EXPECT_EQ(begun(), 2u);
  DeferGameStart();
  EXPECT_EQ(RootInputHook(nullptr, failed, 0, 0), 1);
  EXPECT_TRUE(IsGameStartPending());
  EXPECT_EQ(begun(), 2u);
  // The end of a movie that was not playing only hides the window.
  screens_.SetMovieWindow(false, false);
  EXPECT_EQ(RootInputHook(nullptr, ended, 0, 0), 1);
  EXPECT_TRUE(IsGameStartPending());
  // 0x0402 and 0x0403 are consumed; other kinds are not handled.
  EXPECT_EQ(RootInputHook(nullptr, 0x0402u << 16, 0, 0), 1);
  EXPECT_EQ(RootInputHook(nullptr, 0x0403u << 16, 0, 0), 1);
  EXPECT_EQ(RootInputHook(nullptr, 0x0404u << 16, 0, 0), 0);
  EXPECT_EQ(RootInputHook(nullptr, 0x7000u << 16, 0, 0), 0);
}

}  // namespace
