// What the shell asks of the galaxy screen: the map's interface commands,
// the screen's refreshes and the popups it queues.
#include "objects/planet.h"
#include "ui/screens/game/galaxy_map_messages.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

void CGameScreen::SelectMapObject(QVObject* object) { UIMapSelectObject(object); }

void CGameScreen::SelectMapShip(classStarShip* ship, bool playSound, bool byPlayer) {
  UIMapSelectShip(ship, playSound, byPlayer);
}

// Selecting no star takes every selection away and shows no side panel.
void CGameScreen::ClearMapSelection() { UIMapSelectStar(nullptr); }

void CGameScreen::ClearShipSelection(classStarShip* ship) { UIMapClearShipSelection(ship); }

void CGameScreen::DeselectMapObject(QVObject* object) { UIMapDeselectObject(object); }

void CGameScreen::SelectNextUnit() {
  if (NextUnitSearchRuns()) UISelectNextUnit();
}

// The map's own centring: message 1055 with (x, y, 0).
void CGameScreen::CentreMapOn(float x, float y) {
  const float at[3] = {x, y, 0.0f};
  UISendMapMessage(MAP_MSG_CENTRE, 3, reinterpret_cast<LPARAM>(at));
}

void CGameScreen::SendMapMessage(DWORD message, WPARAM wparam, LPARAM lparam) {
  UISendMapMessage(message, wparam, lparam);
}

void CGameScreen::UpdateObjectOnMap(DWORD message, QVObject* object) { UIMapObjectChanged(message, object); }

void CGameScreen::RepaintMiniMap() { UIRepaintMiniMap(); }

void CGameScreen::RefreshResearchDisplay() { UIRefreshResearchViews(); }

void CGameScreen::RefreshPlanetWindows() { UIRefreshPlanetWindowsExceptManager(false); }

void CGameScreen::ClearPopupQueue() {
  if (g_pPopupManager != nullptr) g_pPopupManager->Clear(1);
}

void CGameScreen::OpenDiplomacy(LONG slot, LONG mode) { UIOpenDiplomacy(slot, mode); }

void CGameScreen::ShowRandomEvent(classRandomEventType* event, classPlanet* planet) {
  UIShowRandomEvent(event, planet);
}
