// The program as both programs compose it, headless on the recording
// device: the real main window, frame loop, start-up and composition root
// (shell/composition_root.h), with the install's packages and no intro.
// Nothing of the wiring is replaced by the test: the root window takes the
// pointer and the keys as the main window hands them on.
//
// One program at a time, on the main thread; the fixture closes it.
#pragma once

#include <string>

#include "shell/plumvex_app_hooks.h"
#include "shell_fixture.h"

class ComposedProgramTest : public ShellFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The main window, then frames until the main windows exist; false (with
  // a test failure) when they never come.
  bool StartProgram();
  // The program started with its quick start (the "QuickStart" setting):
  // the remembered setup's game (a small galaxy, no opponents, unless the
  // test's settings file says otherwise) created and entered as the
  // program does it. False (with a test failure) when the game is not
  // entered within a minute.
  bool StartGame();
  void CloseProgram();
  // The settings file the program reads at start-up (before StartProgram).
  void WritePreferences(const std::string& text);
  // The settings file read as the program's entry reads it, before the
  // window (made with its defaults when missing) and with an empty command
  // line (or the one given), the preferences then in
  // force (g_pPreferences); the test keeps the intro off, the frames
  // unthrottled and the window windowed. Without it the preferences answer
  // their callers' defaults.
  void LoadSettings(const char* commandLine = "");
  // Frames of the program, each after a short sleep (the game's threads run
  // beside them).
  void RunFrames(int count);

 private:
  CPlumvexAppHooks hooks_;
};
