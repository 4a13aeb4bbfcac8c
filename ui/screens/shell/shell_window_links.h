// What the shell screens (title, new-game setup, save and load, campaign)
// reach in the program's shell: the program's shell door (IProgramShell,
// ui/screens/game/interface_glue.h), which the shell's start-up owns and
// the composition root installs before the title screen is made. Before
// that (and without an answer) a screen counts as not made, the game
// windows as not existing and no galaxy as being created.
//
// Main thread only.
#pragma once

#include <string>

class MWin;

// The screen the start-up made for the class, null when there is none (yet).
MWin* FindShellWindow(const std::string& className);
bool ShellGameWindowsCreated();
bool ShellGalaxyCreationRunning();

// The shell screens' buttons all sound the same cue.
constexpr const char* kMenuClickCue = "QV2_MainMenuClick1";
// Plays a sound cue (nothing without a sound system).
void PlayShellCue(const char* cue);
