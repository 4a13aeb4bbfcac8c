#include "shell_fixture.h"

#include "core/debug_log.h"
#include "render9/null_device.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell/preferences.h"
#include "shell/program_options.h"
#include "shell/render_device.h"
#include "shell/shell_links.h"
#include "shell/shell_utilities.h"
#include "ui/framework/app_hooks.h"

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
  RootWindowLink& root = GetRootWindowLink();
  root.dispatch = [this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    root_.push_back({message >> 16, wParam, lParam, GetLastFrame().frames});
    return 0;
  };
  root.hook = [this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    hook_.push_back({message >> 16, wParam, lParam, GetLastFrame().frames});
    return 0;
  };
}

void ShellFixture::TearDown() {
  if (GetMainWindow() != nullptr) SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
  ResetFrameLoopState();
  ReleaseDisplay();
  ResetMainWindowState();
  plat::ShutdownWindowBackend();
  GetRootWindowLink() = RootWindowLink{};
  GetShellGameLink() = ShellGameLink{};
  GetShellClock() = ShellClock{};
  SetDirect3DFactory(nullptr);
  SetGameWindowsCreated(false);
  SetInitialWindowsCreated(false);
  SetAppHooks(nullptr);
  SetDrawnInSoftware(false);
  SetDebugFile("debug.err");
}

int ShellFixture::MakeWindow() { return CreateMainWindow(nullptr, 1); }

std::string ShellFixture::Log() const { return qvtest::ReadFileBytes(logPath_); }

void ShellFixture::DrainQueue() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

std::vector<UINT> ShellFixture::RootKinds() const {
  std::vector<UINT> kinds;
  for (const RootCall& c : root_) kinds.push_back(c.kind);
  return kinds;
}
