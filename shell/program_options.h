// The programs' own options, beside the shell's: -HEADLESS (no video: the
// window's headless backend, null sound output, message boxes logged and
// given their default answer), -NULLDEVICE (the recording device instead of
// the GL device), -FRAMES N (close after N frames), -EXITATMENU (close
// once the main menu is shown) and -STORYLOG (each new game records story
// events for a story log).
//
// Main thread, at start-up.
#pragma once

#include "core/command_line.h"

struct ProgramOptions {
  DWORD headless = 0;
  DWORD nullDevice = 0;
  INT frames = 0;  // 0: run until closed
  DWORD exitAtMenu = 0;
  DWORD storyLog = 0;  // -STORYLOG: games keep a story log
};
extern ProgramOptions g_ProgramOptions;

// Appends the options to an option list (the shell's list takes them).
void AddProgramCommandLineOptions(KXLinkedList*& head, ProgramOptions& options);
// Parses them out of the command line into g_ProgramOptions.
void ApplyProgramOptions(const char* commandLine);
// (program_backends.cpp, with the window and device layers:)
// Selects the window backend, the device factory and the message-box
// handling the options ask for. false when SDL video was asked for and
// could not start.
bool SetUpProgramBackends();
// Called once per frame: posts the close message after the asked number of
// frames, or at the main menu with -EXITATMENU.
void CountProgramFrame();
// The program's exit code when the message loop ends normally: 0 unless an
// AI test run ended otherwise (reset by SetUpProgramBackends).
void SetProgramExitCode(int code);
int ProgramExitCode();
// Called once a run, after the frame that first showed the main menu
// (the start-up benchmark times to it). Null: none.
void SetMainMenuObserver(void (*observer)());
