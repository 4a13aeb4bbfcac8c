/*
 * Forwards the shell screens' questions to g_ProgramShell, fetching the door anew on each call. A
 * missing door gives null or false, so callers need no check of their own; cues go to
 * g_pSoundSystem instead.
 */
#include "ui/screens/shell/shell_window_links.h"

#include "core/sound_system.h"
#include "ui/screens/game/interface_glue.h"
#include "platform/safeguards.h"

MWin* FindShellWindow(const std::string& className) {
  IProgramShell* shell = g_ProgramShell.Get();
  return shell != nullptr ? shell->FindScreen(className) : nullptr;
}

bool ShellGameWindowsCreated() {
  IProgramShell* shell = g_ProgramShell.Get();
  return shell != nullptr && shell->GameWindowsCreated();
}

bool ShellGalaxyCreationRunning() {
  IProgramShell* shell = g_ProgramShell.Get();
  return shell != nullptr && shell->IsGalaxyCreationRunning();
}

void PlayShellCue(const char* cue) {
  if (g_pSoundSystem != nullptr) g_pSoundSystem->Play(cue);
}
