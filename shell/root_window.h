// The shell's root window ("mwinAnchor", g_pRootWindow) and the key maps
// of the run: the root window exists from the main window on, every link of
// RootWindowLink that nothing else set goes to it, and the key-map manager
// holds "Ship01", "GameScr" and "CheatKeys".
//
// Main thread only.
#pragma once

// Makes the root window when there is none and fills the empty links.
void CreateRootWindow();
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
