#include "ui/screens/shell/shell_window_links.h"

#include "core/sound_system.h"
#include "shell/game_start.h"
#include "platform/safeguards.h"

ShellWindowLinks& GetShellWindowLinks() {
  static ShellWindowLinks links;
  return links;
}

MWin* FindShellWindow(const std::string& className) {
  const ShellWindowLinks& links = GetShellWindowLinks();
  return links.findScreen ? links.findScreen(className) : nullptr;
}

bool ShellGameWindowsCreated() {
  const ShellWindowLinks& links = GetShellWindowLinks();
  return links.gameWindowsCreated && links.gameWindowsCreated();
}

bool ShellGalaxyCreationRunning() {
  const ShellWindowLinks& links = GetShellWindowLinks();
  return links.galaxyCreationRunning ? links.galaxyCreationRunning() : IsGalaxyCreationThreadRunning();
}

void PlayShellCue(const char* cue) {
  if (g_pSoundSystem != nullptr) g_pSoundSystem->Play(cue);
}
