// What the galaxy screen's key tests share: a UI port that records the
// selections and diplomacy the keys ask for, and the shell state the keys
// read, set for a test and put back after it.
#pragma once

#include <vector>

#include "data/game_types.h"
#include "flow/game_session.h"
#include "shell/cheat_keys.h"
#include "shell/preferences.h"
#include "shell/shell_screens.h"
#include "tests/game/small_galaxy.h"

namespace keytest {

class KeyUiPort : public qvtest::RecordingUiPort {
 public:
  void SelectShip(classStarShip* ship, bool, bool) override { selectedShips.push_back(ship); }
  void SelectObject(QVObject* object) override { selectedObjects.push_back(object); }
  void SelectNextUnit() override { ++nextUnits; }
  void OpenDiplomacy(LONG slot, LONG) override { diplomacy.push_back(slot); }
  std::vector<classStarShip*> selectedShips;
  std::vector<QVObject*> selectedObjects;
  std::vector<LONG> diplomacy;
  int nextUnits = 0;
};

// Slot 0 the local player, the screens and the session (null: none)
// installed, cheat mode on or off, the cheat keys' own state forgotten; all
// put back when the scope ends.
class KeyShellScope {
 public:
  KeyShellScope(IShellScreens* screens, CGameSession* session, bool cheat) {
    g_ulLocalPlayerID = 0;
    g_ShellSettings.cheat = cheat ? 1 : 0;
    SetShellScreens(screens);
    g_pGameSession = session;
    ResetCheatKeyState();
  }
  ~KeyShellScope() {
    ResetCheatKeyState();
    g_pGameSession = nullptr;
    SetShellScreens(nullptr);
    g_ShellSettings.cheat = 0;
    g_ulLocalPlayerID = CIV_SLOT_NONE;
  }
  KeyShellScope(const KeyShellScope&) = delete;
  KeyShellScope& operator=(const KeyShellScope&) = delete;
};

}  // namespace keytest
