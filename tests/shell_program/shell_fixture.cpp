/*
 * Gives each shell test a headless program to run in and takes it down afterwards. SetUp points
 * the program's globals at the fixture: its debug log, the null device, default settings, and a
 * root window that records calls in root_ and hook_. A test then makes a bare window with
 * MakeWindow, or calls MakeProgramWindows and after it StartProgramGame to work with the real
 * windows. Some globals then point at members of the fixture, so TearDown must take these out
 * before the object dies. TestRootWindow and TestFrameClock pass on whatever the test did not
 * replace.
 */
#include "shell_fixture.h"

#include <cstdlib>

#include "core/debug_log.h"
#include "core/tick_counter.h"
#include "flow/game_session.h"
#include "galaxy/game_setup.h"
#include "platform/clock.h"
#include "render9/null_device.h"
#include "shell/frame_loop.h"
#include "shell/game_start.h"
#include "shell/main_window.h"
#include "shell/new_game_setup.h"
#include "shell/preferences.h"
#include "shell/program_options.h"
#include "shell/render_device.h"
#include "shell/root_window.h"
#include "shell/shell_links.h"
#include "shell/shell_screens.h"
#include "shell/shell_utilities.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/message_windows.h"
#include "ui/screens/game/popup_manager.h"

void ShellFixture::SetUp() {
  logPath_ = folders_.User() + "/debug.err";
  SetDebugFile(logPath_.c_str());
  plat::SelectWindowBackend(plat::WindowBackend::Headless);
  SetDirect3DFactory(r9::CreateNullDirect3D9);
  g_ShellSettings = ShellSettings{};
  g_ShellSettings.gfxThrottleFrameRate = 0;
  g_ProgramOptions = ProgramOptions{};
  // A start's system probe says whether this machine draws in software.
  SetDrawnInSoftware(false);
  // Records the call and forwards nothing, so while the recorders are in, messages do not reach
  // the program's windows. The kind is the high word: 0x04020000 is kept as 0x0402.
  rootWindow_.dispatch = [this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    root_.push_back({message >> 16, wParam, lParam, GetLastFrame().frames});
    return 0;
  };
  rootWindow_.hook = [this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    hook_.push_back({message >> 16, wParam, lParam, GetLastFrame().frames});
    return 0;
  };
  g_RootWindow.Install(&rootWindow_);
}

TestFrameClock& ShellFixture::FrameClock() {
  g_FrameClock.Install(&clock_);
  return clock_;
}

void ShellFixture::UseProgramRootWindow() {
  // Takes out only the fixture's own recorder, so a second call does not remove an owner installed
  // since.
  if (g_RootWindow.Get() == &rootWindow_) g_RootWindow.Uninstall();
}

void ShellFixture::TearDown() {
  // The close is sent first and handled before SendMessageA returns, while the backend, the device
  // and the root window are still in place.
  if (GetMainWindow() != nullptr) SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
  ResetFrameLoopState();
  ReleaseDisplay();
  ResetMainWindowState();
  plat::ShutdownWindowBackend();
  // The test's owners and the program's go with the test: the next start
  // puts the program's in.
  g_RootWindow.Uninstall();
  g_FrameClock.Uninstall();
  g_GameFrame.Uninstall();
  SetDirect3DFactory(nullptr);
  SetGameWindowsCreated(false);
  SetInitialWindowsCreated(false);
  // programHooks_ is a member of the fixture, so the program must not keep a pointer to it past
  // this point.
  SetAppHooks(nullptr);
  SetDrawnInSoftware(false);
  UnloadPreferences();
  SetTickCounterClock(nullptr);
  SetDebugFile("debug.err");
}

int ShellFixture::MakeWindow() { return CreateMainWindow(nullptr, 1); }

void ShellFixture::MakeProgramWindows() {
  ::setenv("QV2_INSTALL_DIR", QV_GAMEDATA_DIR, 1);  // TempFolders puts the old value back
  // The settings file first, as the program's start reads it (written with
  // its defaults into the test's folder).
  LoadPreferences();
  // Set after LoadPreferences, so that what it reads cannot replace these two values.
  g_ShellSettings.gfxThrottleFrameRate = 0;
  g_ShellSettings.playIntro = 0;
  SetAppHooks(&programHooks_);
  // The program's own root window, not the recorders: input reaches the
  // windows as in the program.
  UseProgramRootWindow();
  ASSERT_EQ(MakeWindow(), 0);
  // Stops at the first frame that finds the windows made and gives up after ten. A failed ASSERT
  // returns from this helper only, not from the calling test.
  for (int i = 0; i < 10 && !AreGameWindowsCreated(); ++i) RunFrame();
  ASSERT_TRUE(AreGameWindowsCreated());
}

LONGLONG& ShellFixture::TestTicks() {
  // One count shared by all tests in the process and not reset by the fixture, so a test should
  // set it or work with differences.
  static LONGLONG ticks = 0;
  return ticks;
}

void ShellFixture::UseTestTickClock() {
  // Static because its address is handed out and used after this call. At 1000 counts a second,
  // adding 250 to TestTicks() moves both the counter and the millisecond reading by 250 ms.
  static const TickCounterClock clock{[] { return TestTicks(); }, [] { return LONGLONG{1000}; },
                                      [] { return static_cast<DWORD>(TestTicks()); }};
  SetTickCounterClock(&clock);
}

void ShellFixture::Press(classEditFieldWin* screen, const char* objId) {
  // Calls the screen's handler directly, so no mouse position or queued message is involved.
  screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, screen->GetFieldId(objId)), 0, 0);
}

const CMessageData* ShellFixture::Shown() {
  if (g_pMessageBoxWnd == nullptr) return nullptr;
  // Runs no frame when a message is already showing, and at most three while waiting for one.
  for (int i = 0; i < 3 && (g_pMessageBoxWnd->IsHidden() || g_pMessageBoxWnd->Record() == nullptr); ++i)
    RunFrame();
  return g_pMessageBoxWnd->IsHidden() ? nullptr : g_pMessageBoxWnd->Record();
}

void ShellFixture::Answer(int button) {
  // The control names run against the button order: 1 presses the one named Cancel, any other
  // value the one named OK. Without a message box nothing happens, and no frame is run here.
  if (g_pMessageBoxWnd != nullptr)
    Press(g_pMessageBoxWnd, button == 1 ? "MessageBox_Button_Cancel" : "MessageBox_Button_OK");
}

void ShellFixture::StartProgramGame() {
  // A reference, so the lines below change the global setup itself. They follow the read of the
  // remembered setup, which would otherwise overwrite them.
  GameSetupRecord& setup = g_GameSetup;
  ReadRememberedGameSetup(setup);
  setup.GalaxySize = 0;
  setup.CustomMap.clear();
  setup.Scenario.clear();
  setup.Seed = 7;
  setup.KeepSeed = true;
  // From the main menu the title goes first, as a load from it takes the
  // screen.
  ShellScreens().CloseTitleScreen();
  ASSERT_TRUE(RestartGameFromRememberedSetup()) << LogTail();
  // Bounded at 200 frames, so a game that never begins fails the check below and does not hang the
  // test.
  for (int i = 0; i < 200 && !(g_pGameSession != nullptr && g_pGameSession->IsInGame()); ++i) RunFrame();
  ASSERT_TRUE(g_pGameSession != nullptr && g_pGameSession->IsInGame()) << LogTail();
  // The windows the game opens with (the research screen, an achievement)
  // are closed, and the map comes back, as the player does it.
  for (int i = 0; i < 30 && g_pPopupManager != nullptr; ++i) {
    // Closes one window per frame and does not stop at the first frame without one, since another
    // may open later.
    if (MWin* opened = g_pPopupManager->CurrentWindow()) opened->Hide(0);
    RunFrame();
  }
  ShellScreens().SwitchScreen(0);
  RunFrame();
}

std::string ShellFixture::Log() const { return qvtest::ReadFileBytes(logPath_); }

std::string ShellFixture::LogTail() const {
  const std::string log = Log();
  // Cuts by size, not by line: a log of 10000 characters is returned from position 6000, which may
  // be mid-line.
  return log.size() > 4000 ? log.substr(log.size() - 4000) : log;
}

void ShellFixture::DrainQueue() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

std::vector<UINT> ShellFixture::RootKinds() const {
  std::vector<UINT> kinds;
  // Covers dispatched messages only; calls to the hook are in hook_.
  for (const RootCall& c : root_) kinds.push_back(c.kind);
  return kinds;
}

LRESULT TestRootWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  // An empty function means the program's own root window answers, which lets a test replace one
  // call and keep the rest real.
  return dispatch ? dispatch(message, wParam, lParam) : ShellRootWindow().Dispatch(message, wParam, lParam);
}
LRESULT TestRootWindow::Hook(UINT message, WPARAM wParam, LPARAM lParam) {
  return hook ? hook(message, wParam, lParam) : ShellRootWindow().Hook(message, wParam, lParam);
}
void TestRootWindow::Place(int width, int height) { ShellRootWindow().Place(width, height); }
void TestRootWindow::Render(IDirect3DDevice9* device) {
  if (render)
    render(device);
  else
    ShellRootWindow().Render(device);
}
void TestRootWindow::OnLostDevice() {
  if (lostDevice)
    lostDevice();
  else
    ShellRootWindow().OnLostDevice();
}
void TestRootWindow::OnResetDevice() {
  if (resetDevice)
    resetDevice();
  else
    ShellRootWindow().OnResetDevice();
}
void TestRootWindow::DispatchTicks(float seconds) { ShellRootWindow().DispatchTicks(seconds); }
void TestRootWindow::DeleteChildren() { ShellRootWindow().DeleteChildren(); }

LONGLONG TestFrameClock::Counter() { return counter ? counter() : plat::PerformanceCounter(); }
// Falls back separately from Counter, so a test that supplies its own counter should set the
// frequency too, or its counts are measured against the platform's rate.
LONGLONG TestFrameClock::Frequency() { return frequency > 0 ? frequency : plat::PerformanceFrequency(); }
void TestFrameClock::Sleep(DWORD milliseconds) {
  if (sleep)
    sleep(milliseconds);
  else
    plat::SleepMs(milliseconds);
}
