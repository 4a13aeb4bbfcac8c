// What the shell screens (title, new-game setup, save and load, campaign)
// reach in the program's shell, which links them: the screen registry of
// the start-up (a screen counts as existing only when its class has a
// factory, so the plain stand-in window of a class without one does not
// count), whether the game windows exist, the close request and the
// version text. The shell fills the links at start-up; each may be empty,
// and an empty one answers as "does not exist" (or does nothing).
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

class MWin;

struct ShellWindowLinks {
  // The screen made for a class name ("CRaceWnd"), null when none is.
  std::function<MWin*(const std::string& className)> findScreen;
  std::function<bool()> gameWindowsCreated;
  // Asks the main window to close (the program ends after the frame).
  std::function<void()> postClose;
  std::function<const char*()> versionText;
  // The online ranking screen opened with a fresh login over the title
  // screen (the ranking screen gives it once it exists).
  std::function<void()> openOmnirankLogin;
  // Whether a galaxy is being created in the background; empty: the
  // shell's creation thread (tests give their own).
  std::function<bool()> galaxyCreationRunning;
};
ShellWindowLinks& GetShellWindowLinks();

// The linked screen of the class, null when there is none (yet).
MWin* FindShellWindow(const std::string& className);
// False when the link is empty.
bool ShellGameWindowsCreated();
bool ShellGalaxyCreationRunning();

// The shell screens' buttons all sound the same cue.
constexpr const char* kMenuClickCue = "QV2_MainMenuClick1";
// Plays a sound cue (nothing without a sound system).
void PlayShellCue(const char* cue);
