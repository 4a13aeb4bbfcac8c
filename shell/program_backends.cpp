/*
 * Chooses the graphics and window backends from g_ProgramOptions, then watches the frames for the
 * two events that can end a run early: the frame limit and the first sight of the main menu.
 * SetUpProgramBackends clears the menu flag and exit code, so it comes before CountProgramFrame.
 */
#include "core/debug_log.h"
#include "platform/app_window.h"
#include "platform/debug_output.h"
#include "render9/null_device.h"
#include "shell/composition_root.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell/player_waits.h"
#include "shell/program_options.h"
#include "shell/render_device.h"
#include "platform/safeguards.h"

namespace {
// Headless message boxes go to the debug log and take their first button.
int LoggedMessageBox(const char* text, const char* caption, UINT style) {
  DebugMessage("Message box \"%s\": %s", caption != nullptr ? caption : "", text != nullptr ? text : "");
  // The low four bits hold the button set, so icon flags don't disturb the test; every set but
  // Yes/No answers OK.
  return (style & 0xF) == plat::MB_YESNO ? plat::IDYES : plat::IDOK;
}

bool g_menuReached = false;
int g_exitCode = 0;
void (*g_menuObserver)() = nullptr;
}  // namespace

void SetMainMenuObserver(void (*observer)()) { g_menuObserver = observer; }

void SetProgramExitCode(int code) { g_exitCode = code; }
int ProgramExitCode() { return g_exitCode; }

bool SetUpProgramBackends() {
  g_menuReached = false;
  g_exitCode = 0;
  SetDirect3DFactory(g_ProgramOptions.nullDevice ? r9::CreateNullDirect3D9 : nullptr);
  if (g_ProgramOptions.headless) {
    plat::SelectWindowBackend(plat::WindowBackend::Headless);
    plat::SetMessageBoxHandler(LoggedMessageBox);
    return true;
  }
  return plat::SelectWindowBackend(plat::WindowBackend::Sdl);
}

void CountProgramFrame() {
  // A limit of 0 means none; the frame that meets the limit skips the menu check.
  if (g_ProgramOptions.frames > 0 && GetLastFrame().frames == g_ProgramOptions.frames) {
    PostCloseMessage();
    return;
  }
  if (g_menuReached || !IsAtMainMenu()) return;
  // Set before the observer is called, so the menu is reported once per set-up.
  g_menuReached = true;
  DebugMessage("The main menu is shown.");
  NoteMainMenuShown();
  if (g_menuObserver != nullptr) g_menuObserver();
  if (g_ProgramOptions.exitAtMenu != 0) PostCloseMessage();
}
