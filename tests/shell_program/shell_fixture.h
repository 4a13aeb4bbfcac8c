// A headless shell for tests: its own folders and debug log, the headless
// window backend, a device adapter of the test's choice (the recording
// device by default), and recorders on the root window's dispatch and hook
// (the test's owner of the root window's door, put in before the start-up,
// which keeps it).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/app_window.h"
#include "platform/win_types.h"
#include "shell/plumvex_app_hooks.h"
#include "shell/shell_links.h"
#include "support/test_support.h"

struct RootCall {
  UINT kind;  // the window system's message kind (high word of the message)
  WPARAM wParam;
  LPARAM lParam;
  int frame;  // frames run when it arrived
};

// The root window's door as a test has it: each call that has a function
// goes to it, every other one to the program's root window.
class TestRootWindow final : public IRootWindow {
 public:
  std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)> dispatch;
  std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)> hook;
  std::function<void(IDirect3DDevice9* device)> render;
  std::function<void()> lostDevice;
  std::function<void()> resetDevice;

  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT Hook(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Place(int width, int height) override;
  void Render(IDirect3DDevice9* device) override;
  void OnLostDevice() override;
  void OnResetDevice() override;
  void DispatchTicks(float seconds) override;
  void DeleteChildren() override;
};

// A frame clock a test moves: empty parts are the platform's.
class TestFrameClock final : public IFrameClock {
 public:
  std::function<LONGLONG()> counter;
  LONGLONG frequency = 0;
  std::function<void(DWORD milliseconds)> sleep;

  LONGLONG Counter() override;
  LONGLONG Frequency() override;
  void Sleep(DWORD milliseconds) override;
};

class CMessageData;
class classEditFieldWin;

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the main window and its device (0 on success).
  int MakeWindow();
  // The program's main window and, within its first frames, the main
  // windows (the install's packages, no intro), with the program's app
  // hooks and root links (the recorders above stay empty).
  void MakeProgramWindows();
  // A new game of the program as its restart key makes one, from the
  // remembered setup (the settings file's) made small and seeded here: the
  // creation thread builds it, the AI workers start, and the frames run
  // until the game screen is entered; the windows the game opens with are
  // closed and the map comes back. Fails the test when no game began.
  void StartProgramGame();
  // The tick counters read a clock the test moves, TestTicks() counts of a
  // millisecond each, from now until the test ends.
  static void UseTestTickClock();
  static LONGLONG& TestTicks();
  // A button's press as the control reports it to its screen.
  static void Press(classEditFieldWin* screen, const char* objId);
  // What the program's message box shows once the popup queue opens it (the
  // frame after an answer lets the answered request go); null when none.
  const CMessageData* Shown();
  // The message box's answer: 1 its first button (Yes), 2 its second (No,
  // Done).
  static void Answer(int button);
  // The debug log's text so far, and its last lines (for a failure's message).
  std::string Log() const;
  std::string LogTail() const;
  // Takes and dispatches every queued message (no frames).
  void DrainQueue();
  // Kinds the root window received, in order.
  std::vector<UINT> RootKinds() const;
  // The frame's clock of this test, put in at the first call (before the
  // window is made, the start-up keeps it).
  TestFrameClock& FrameClock();
  // The program's own root window door instead of the recorders (before
  // the window is made).
  void UseProgramRootWindow();

  qvtest::TempFolders folders_;
  std::string logPath_;
  std::vector<RootCall> root_;
  std::vector<RootCall> hook_;
  TestRootWindow rootWindow_;
  TestFrameClock clock_;
  CPlumvexAppHooks programHooks_;
};
