// The shell's small services: frame time, forwarding to the root window,
// activation, the lost-device steps, the build identity and titles, folders
// and the letter labels of lists.
//
// Main thread only.
#pragma once

#include "platform/win_types.h"

// Seconds since the previous call (performance counter).
float GetFrameSeconds();
// Keeps the high 16 bits of the message and dispatches it to the root
// window; 0 without one.
LRESULT ForwardToRootWindow(UINT message, WPARAM wParam, LPARAM lParam);
// Activation: resumes sound when active and silent, pauses the music when
// inactive and playing.
void OnAppActivation(bool active);
// Releases the device-dependent objects, once per loss.
void LoseDeviceObjects();
// After a reset: the window tree, the fonts, the cursor and the scene
// library take their device objects back, and a full screen confines the
// pointer again.
void RestoreDeviceObjects();
// Whether device objects are released now (between a loss and its reset).
bool AreDeviceObjectsLost();
int ToggleFrameRateDisplay();
bool IsFrameRateShown();
void SetFrameRateShown(bool shown);
int GetDisplayDepth();
const char* GetWindowClassName();
// "Vastrim2: Umbrath v1.80g Umbrath " (or the base program's), formatted at
// each call into one buffer.
const char* GetWindowTitle();
// The hooks' and window's title without the version.
const char* GetApplicationTitle();
void LogVersion();
const char* GetVersionText();
// The build's date as the program names it (the log's version line), one
// fixed text per program.
const char* GetBuildDateText();
const char* GetDataDirectory();
const char* GetOmnirankDataDirectory();
void ReleaseStringTablesAndKeyMaps();
char LetterForIndex(int index, bool fromZero);

// Whether the initial and the game windows exist (their events are set).
bool AreInitialWindowsCreated();
bool AreGameWindowsCreated();
void SetInitialWindowsCreated(bool created);
void SetGameWindowsCreated(bool created);
// The frame tick counter's catch-up, run by the loop once the game windows
// exist.
void AdvanceTickCounters();
// The resource-pack manager of the display.
bool CreateShellPackManager();
void ReleasePackManager();
class ICorePackManager;
ICorePackManager* GetShellPackManager();
