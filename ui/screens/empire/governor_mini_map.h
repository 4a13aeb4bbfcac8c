// CGovernorMiniMap: the governor page's mini-map (custom control type 12346
// "MiniMap" of the governor package). It shows the empire's planets, ships
// and rally points and marks what the selection in the page's first list
// concerns: the colonies building the selected ship type, the colonies
// sending new ships to the selected rally point, or the ships assigned to
// it (drawn larger, with their route lines).
//
// The selection names galaxy objects that a new game, a load or a deletion
// removes: the map keeps the rally point's object id and the design's name
// and finds them again at each drawing (a name or id that no longer names
// anything draws as no selection). ClearSelection drops all of it with the
// highlighted object; the page calls it at each Refresh (every game start).
//
// It only displays: clicks are not handled. It paints nothing but the
// canvas and changes no game state. Threads: main thread, under the
// game-state lock the frame holds.
#pragma once

#include <string>

#include "ui/screens/game/minimap.h"

class MWinEditFields;
class classRallyPoint;
class classShipTypes;

class CGovernorMiniMap : public CMiniMap {
 public:
  explicit CGovernorMiniMap(MWin* parent);
  ~CGovernorMiniMap() override;

  // Stores the rally point (null: none) and the colony flag, clears the
  // selected type and makes the rally point the highlighted object.
  void SetSelectedRallyPoint(classRallyPoint* point, bool colonyFlag);
  // Stores the type (null: none) and clears the selected rally point; the
  // colony flag stays.
  void SetSelectedShipType(const classShipTypes* design);
  void ClearSelection();
  // The selection as it resolves now (null when gone).
  classRallyPoint* SelectedRallyPoint() const;
  const classShipTypes* SelectedShipType() const;
  bool ColonyFlag() const { return m_colonyFlag; }

  void PaintPlanets() override;
  void PaintShips() override;
  void PaintAutoPilot() override;
  void PaintRallyPoints() override;
  void PaintMarkedObject() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The ship triangles' size for a zoom value (sectors across).
  static LONG ShipMarkSize(LONG sectorsAcross);

 private:
  LONG m_selectedRallyId = -1;
  std::string m_selectedTypeName;
  LONG m_markedId = -1;  // the highlighted rally point's id, -1 for none
  bool m_colonyFlag = false;
};

// The governor package's factory for 12346 "MiniMap"; 0 when registered.
int RegisterGovernorMiniMapType(MWinEditFields& group);
