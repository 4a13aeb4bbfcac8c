// What the galaxy screen's key tests share: the galaxy screen's doors,
// recording the selections, map updates, diplomacy and events the keys ask
// for, and the shell state the keys read, set for a test and put back after
// it.
#pragma once

#include <utility>
#include <vector>

#include "data/game_types.h"
#include "flow/game_session.h"
#include "shell/cheat_keys.h"
#include "shell/galaxy_screen_doors.h"
#include "shell/preferences.h"
#include "shell/shell_screens.h"
#include "tests/game/small_galaxy.h"

namespace keytest {

// Installed for its lifetime as the owner of both doors.
class KeyScreenDoors : public IGalaxyMapCommands, public IGalaxyScreenUpdates {
 public:
  KeyScreenDoors() : m_map(g_GalaxyMapCommands, this), m_updates(g_GalaxyScreenUpdates, this) {}
  KeyScreenDoors(const KeyScreenDoors&) = delete;
  KeyScreenDoors& operator=(const KeyScreenDoors&) = delete;

  void SelectMapObject(QVObject* object) override { selectedObjects.push_back(object); }
  void SelectMapShip(classStarShip* ship, bool, bool) override { selectedShips.push_back(ship); }
  void ClearMapSelection() override {}
  void ClearShipSelection(classStarShip*) override {}
  void DeselectMapObject(QVObject*) override {}
  void SelectNextUnit() override { ++nextUnits; }
  void CentreMapOn(float, float) override {}
  void SendMapMessage(DWORD, WPARAM, LPARAM) override {}
  void UpdateObjectOnMap(DWORD message, QVObject* object) override {
    mapUpdates.emplace_back(message, object);
  }
  void RepaintMiniMap() override {}
  void RefreshContextPanel(bool) override {}
  void RequestTreasuryUpdate() override {}
  void RequestRefresh() override {}
  void SetTurnButtonHidden(bool) override {}
  void RefreshResearchDisplay() override {}
  void RefreshPlanetWindows() override {}
  void ClearPopupQueue() override {}
  void OpenDiplomacy(LONG slot, LONG) override { diplomacy.push_back(slot); }
  void ShowRandomEvent(classRandomEventType* event, classPlanet* planet) override {
    randomEvents.emplace_back(event, planet);
  }
  // The map-update messages the keys sent for the object.
  std::vector<DWORD> MessagesFor(const QVObject* object) const {
    std::vector<DWORD> out;
    for (const auto& [message, updated] : mapUpdates)
      if (updated == object) out.push_back(message);
    return out;
  }

  std::vector<classStarShip*> selectedShips;
  std::vector<QVObject*> selectedObjects;
  std::vector<std::pair<DWORD, QVObject*>> mapUpdates;
  std::vector<LONG> diplomacy;
  std::vector<std::pair<classRandomEventType*, classPlanet*>> randomEvents;
  int nextUnits = 0;

 private:
  SeamScope<IGalaxyMapCommands> m_map;
  SeamScope<IGalaxyScreenUpdates> m_updates;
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
