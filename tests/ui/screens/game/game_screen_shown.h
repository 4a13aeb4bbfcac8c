// The game screen as the screen tests need it: made under the root,
// installed as g_pGameScreen, created (the sub-screens made after it
// register with it) and, unless asked otherwise, shown. The root owns it;
// the caller sets g_pGameScreen back at its end. One thread.
#pragma once

#include "shell/galaxy_screen_doors.h"
#include "ui/framework/seam.h"
#include "ui/screens/game/game_screen.h"

namespace qvtest {

// The game screen installed as the owner of its doors for the scope, as
// the composition root installs it; the previous owners come back after.
class GameScreenDoors {
 public:
  explicit GameScreenDoors(CGameScreen* screen)
      : m_map(g_GalaxyMapCommands, screen), m_updates(g_GalaxyScreenUpdates, screen) {}

 private:
  SeamScope<IGalaxyMapCommands> m_map;
  SeamScope<IGalaxyScreenUpdates> m_updates;
};

inline CGameScreen* MakeGameScreen(MWin* root, bool shown = true) {
  auto* screen = new CGameScreen(root);
  g_pGameScreen = screen;
  screen->Create();
  if (shown) screen->Show();
  return screen;
}

}  // namespace qvtest
