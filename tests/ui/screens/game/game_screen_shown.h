// The game screen as the screen tests need it: made under the root,
// installed as g_pGameScreen, created (the sub-screens made after it
// register with it) and, unless asked otherwise, shown. The root owns it;
// the caller sets g_pGameScreen back at its end. One thread.
#pragma once

#include "ui/screens/game/game_screen.h"

namespace qvtest {

inline CGameScreen* MakeGameScreen(MWin* root, bool shown = true) {
  auto* screen = new CGameScreen(root);
  g_pGameScreen = screen;
  screen->Create();
  if (shown) screen->Show();
  return screen;
}

}  // namespace qvtest
