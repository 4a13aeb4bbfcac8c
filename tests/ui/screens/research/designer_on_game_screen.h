// The ship designer as the game shows it, for the designer's screen tests:
// the queue installed as g_pPopupManager with a message-box stand-in that
// keeps the record of every message and question it is given (to read or
// answer), a game screen made under the root and shown, and the designer
// made for the local player. The caller clears the queue and the globals at
// its end. One thread.
#pragma once

#include <memory>
#include <vector>

#include "tests/ui/screens/game/game_screen_shown.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/research/ship_design_screen.h"

namespace qvtest {

inline CShipDesignScreen* OpenDesignerOnGameScreen(MWin* root, CPopupManager& popups,
                                                   std::vector<std::unique_ptr<CMessageData>>& kept,
                                                   CGameScreen*& gameScreen) {
  constexpr int kMessageKind = 10;
  g_pPopupManager = &popups;
  popups.RegisterKind(kMessageKind, [&kept](PopupRequest& request) -> MWin* {
    kept.emplace_back(request.pMessage);
    request.pMessage = nullptr;
    return nullptr;
  });
  gameScreen = MakeGameScreen(root);
  CShipDesignScreen* screen = CreateShipDesignScreen(root);
  g_ShipDesignCommands.Install(screen);  // as the program's composition does
  screen->SetPlayer(0);
  screen->Refresh();
  return screen;
}

}  // namespace qvtest
