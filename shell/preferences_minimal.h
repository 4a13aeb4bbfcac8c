// The least of the preferences, folders and command line that the program
// needs until the full settings code lands: the existing "Prefs.ini" is
// opened as g_pPreferences (nothing is written), the folders come from the
// platform, and the settings that start-up reads keep their defaults. The
// full code replaces this file and its .cpp.
//
// Main thread.
#pragma once

#include <string>

struct ShellSettings {
  int fullscreen = 0;
  int displayWidth = 1024;
  int displayHeight = 768;
  int multisample = 4;
  int allowMixedVP = 1;
  int gfxForceTnL = 0;
  int gfxThrottleFrameRate = 1;
  int hardwareMouseCursor = 0;
  int frameRate = 0;
  int debug = 0;
  int noPointSprites = 0;
  int noVertexShaderCheck = 0;
  int noPixelShaderCheck = 0;
  int vertexProcessing = 0;  // 0 the device's choice, 1 hardware, 2 mixed, 3 software
};
extern ShellSettings g_ShellSettings;

// Opens the user data folder's "Prefs.ini" when it exists; returns the
// language name.
std::string LoadPreferences();
void UnloadPreferences();
// Reads the display and mouse options of the command line (W, MOUSE,
// FRAMERATE, DEBUG, SOFTWAREVP, HARDWAREVP, MIXEDVP).
void ApplyCommandLine(const char* commandLine);
std::string GetUserDataDirectory();
std::string GetInstallPath();
