// What the shell's galaxy-screen keys, cheat keys and game start, and the
// screens' side of the game model's UiPort (ui/screens/game/screens_ui_port.h),
// ask of the galaxy screen: the map's selection, centring and notifications,
// and the screen's panels, top bar, refreshes and popups. Two Seams
// (ui/framework/seam.h) that the game screen owns and the composition root
// installs when it makes the main screens (shell/composition_root.cpp).
// Without an owner (no game screen yet, or a test of the shell alone) a
// call does nothing, as the model's headless display does.
//
// The model's UiPort stays the model's, with its thread rule: its calls
// from other threads reach these doors on the main thread. The shell calls
// from the main thread only, under the game-state lock where it changes the
// selection.
#pragma once

#include "platform/win_types.h"
#include "ui/framework/seam.h"

class QVObject;
class classPlanet;
class classRandomEventType;
class classStarShip;

// The galaxy map and its selection.
class IGalaxyMapCommands {
 public:
  // The object becomes the galaxy's selection of its kind and the side
  // panel shows it (a ship as the model's own selection of a ship).
  virtual void SelectMapObject(QVObject* object) = 0;
  // playSound: the click's sound; byPlayer: the player's own choice, which
  // moves the camera to the ship even without automatic focus.
  virtual void SelectMapShip(classStarShip* ship, bool playSound, bool byPlayer) = 0;
  // Every selection goes (ship, fleets, star, planet, field, base) and the
  // side panel shows none.
  virtual void ClearMapSelection() = 0;
  // A given ship loses its selected mark; when it is the galaxy's selected
  // ship (or for null) the galaxy's selected ship is cleared and the ship
  // panel shows none.
  virtual void ClearShipSelection(classStarShip* ship) = 0;
  // That object's selection only (a ship as ClearShipSelection).
  virtual void DeselectMapObject(QVObject* object) = 0;
  // The local player's next unit awaiting orders (the Find button's);
  // nothing while NextUnitSearchRuns() says no.
  virtual void SelectNextUnit() = 0;
  // The camera moves to the world point (x, y).
  virtual void CentreMapOn(float x, float y) = 0;
  // A notification to the map: message kind 1028..1087 (the map adds its
  // id); lparam as the kind reads it.
  virtual void SendMapMessage(DWORD message, WPARAM wparam, LPARAM lparam) = 0;
  // The object's graphic made again after a change of the kind.
  virtual void UpdateObjectOnMap(DWORD message, QVObject* object) = 0;
  virtual void RepaintMiniMap() = 0;

 protected:
  ~IGalaxyMapCommands() = default;
};
extern Seam<IGalaxyMapCommands> g_GalaxyMapCommands;

// Whether the next-unit search may run: not in an observer run (the search
// marks the units it offers, which the game saves, so an observed game
// plays as the headless runner plays it) and not without a local player.
bool NextUnitSearchRuns();

// The galaxy screen's panels and the windows it opens.
class IGalaxyScreenUpdates {
 public:
  // The side panel shown again (reselect: the panel for the selection
  // chosen again).
  virtual void RefreshContextPanel(bool reselect) = 0;
  // The top bar's treasury, at the next frame.
  virtual void RequestTreasuryUpdate() = 0;
  // The whole screen shown again, at the next frame.
  virtual void RequestRefresh() = 0;
  // The console's end-turn button hidden (and its glow off) while a turn
  // is processed; shown again after, with the skip button hidden.
  virtual void SetTurnButtonHidden(bool hidden) = 0;
  // A technology gained or a player changed: the research screen and the
  // designer's parts list made again when next shown, the research text
  // now.
  virtual void RefreshResearchDisplay() = 0;
  // Every planet window but the empire manager.
  virtual void RefreshPlanetWindows() = 0;
  // Every queued popup dropped.
  virtual void ClearPopupQueue() = 0;
  // The diplomacy screen with the empire in slot, in the mode.
  virtual void OpenDiplomacy(LONG slot, LONG mode) = 0;
  // A random event's popup, about the planet (null: none).
  virtual void ShowRandomEvent(classRandomEventType* event, classPlanet* planet) = 0;

 protected:
  ~IGalaxyScreenUpdates() = default;
};
extern Seam<IGalaxyScreenUpdates> g_GalaxyScreenUpdates;
