// The screens' side of the shell's screen seam (IShellScreens): the popup
// manager the shell's initial windows make, and the popups the shell queues
// or clears. Every other operation keeps the headless behaviour until the
// screen of its Part fills it (the title screen, the movies and the
// campaign screen come with the game screen, the loading dialog with the
// save-and-load screens).
//
// Main thread.
#pragma once

#include "shell/shell_screens.h"

class CScreensShellScreens : public HeadlessShellScreens {
 public:
  // Makes g_pPopupManager once; it stays for the run (DestroyPopupManager).
  void CreatePopupManager() override;
  // A request of the kind for the player (nCivID), at the back.
  void QueuePopup(long kind, long player) override;
  // The current popup hidden and every request dropped.
  void ClearPopupQueues() override;
};

// Deletes g_pPopupManager (the records its requests still own go with it)
// and forgets the full-screen popup window. The windows are the window
// tree's.
void DestroyPopupManager();
