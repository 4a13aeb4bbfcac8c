// The shell's root window ("mwinAnchor", g_pRootWindow) and the key maps
// of the run: the root window exists from the main window on and is reached
// through its door (IRootWindow, shell/shell_links.h), whose owner is
// ShellRootWindow; the key-map manager holds "Ship01", "GameScr" and
// "CheatKeys".
//
// Main thread only.
#pragma once

class IRootWindow;

// Makes the root window when there is none.
void CreateRootWindow();
// The root window's door owner (the composition root installs it).
IRootWindow& ShellRootWindow();
// Deletes the root window (after GameUninitialize emptied it).
void DestroyRootWindow();
// Names the root window "mwinAnchor" (GameInitialize).
void NameRootWindow();
// The tooltip window under the root (id 999, face "BankGothic Md BT" -12,
// black on white with a 3-pixel black frame) and its switch.
void CreateToolTipWindow(bool enabled);
// The key-map manager with the shell's three maps; ReleaseKeyMaps deletes it.
void CreateKeyMaps();
void ReleaseKeyMaps();
