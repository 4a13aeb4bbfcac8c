/*
 * Runs the composed program inside a test, from settings through window creation and frames to
 * closing. StartGame builds on StartProgram, which makes the main window and runs frames until the
 * game windows exist. Both report a failure to the test and return false when a stage is not
 * reached. Settings live in the global g_ShellSettings, so values set before the start steer the
 * frames that follow.
 */
#include "composed_program.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "flow/game_session.h"
#include "galaxy/galaxy_topics.h"
#include "platform/app_window.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell/preferences.h"
#include "shell/shell_links.h"
#include "shell/shell_utilities.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/named_textures.h"

void ComposedProgramTest::SetUp() {
  ShellFixture::SetUp();
  // The root window's own door, as the program has it.
  UseProgramRootWindow();
  ::setenv("QV2_INSTALL_DIR", QV_GAMEDATA_DIR, 1);  // TempFolders puts the old value back
  g_ShellSettings.playIntro = 0;
}

void ComposedProgramTest::TearDown() {
  // The window closes first, while the fixture's base part is still set up.
  CloseProgram();
  ShellFixture::TearDown();
  UnloadPreferences();
  // The window images the game's painters named stay in the shared table
  // past the program's close; the next test starts without them.
  ReleaseAllNamedTextures();
}

void ComposedProgramTest::LoadSettings(const char* commandLine) {
  LoadPreferences();
  ApplyCommandLine(commandLine);
  // Set after the preferences and the command line, so these three values win over both.
  g_ShellSettings.playIntro = 0;
  g_ShellSettings.gfxThrottleFrameRate = 0;
  g_ShellSettings.fullscreen = 0;
}

bool ComposedProgramTest::StartProgram() {
  SetAppHooks(&hooks_);
  if (MakeWindow() != 0) {
    ADD_FAILURE() << "the main window was not made";
    return false;
  }
  // Stops at the first frame that leaves the windows made; if they already exist, no frame runs.
  for (int i = 0; i < 10 && !AreGameWindowsCreated(); ++i) RunFrame();
  if (!AreGameWindowsCreated()) ADD_FAILURE() << "the main windows were not made in 10 frames";
  return AreGameWindowsCreated();
}

bool ComposedProgramTest::StartGame() {
  // Must be set before StartProgram, whose frames may already act on it.
  g_ShellSettings.quickStart = 1;
  if (!StartProgram()) return false;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!(g_pGameSession != nullptr && g_pGameSession->IsInGame() && g_pGalaxy != nullptr) &&
         std::chrono::steady_clock::now() < limit) {
    RunFrame();
    // The galaxy is made on its own thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const bool inGame = g_pGameSession != nullptr && g_pGameSession->IsInGame();
  if (!inGame) ADD_FAILURE() << "the quick start's game was not entered within a minute";
  return inGame;
}

void ComposedProgramTest::WritePreferences(const std::string& text) {
  std::ofstream(folders_.User() + "/Prefs.ini") << text;
}

void ComposedProgramTest::RunFrames(int count) {
  for (int i = 0; i < count; ++i) {
    RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void ComposedProgramTest::CloseProgram() {
  // SendMessageA returns only after the window has handled WM_CLOSE. Without a main window nothing
  // is sent, so TearDown can call this even if a test never started the program.
  if (GetMainWindow() != nullptr) SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
}
