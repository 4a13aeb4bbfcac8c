// CPlaceAgentWnd: the popup in which the player places spy agents on the
// improvements of another empire's planet, recalls his own from them, or
// on one of his own planets nullifies an enemy agent. It shows the planet's
// tile map, its name, owner logo, agent counts and production, and for the
// selected tile its picture, the improvement on it with its figures and one
// action button whose meaning follows the tile.
//
// One window for the run, kept in g_pPlaceAgentWnd; the agent-placement
// command opens it. The actions go through the model's operations and hold
// the game-state lock; showing the window changes nothing.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "ui/framework/edit_field_win.h"

class CPlanet3DWindow;
class CustomListBox;
class classPlanet;

class CPlaceAgentWnd : public classEditFieldWin {
 public:
  // What the action button does.
  static constexpr int kModePlace = 0;
  static constexpr int kModeRemove = 1;
  static constexpr int kModeNullify = 2;
  static constexpr int kModeNone = 3;

  explicit CPlaceAgentWnd(MWin* parent);
  ~CPlaceAgentWnd() override;
  CPlaceAgentWnd(const CPlaceAgentWnd&) = delete;
  CPlaceAgentWnd& operator=(const CPlaceAgentWnd&) = delete;

  // Loads "screens\PlaceAgentWnd.dxpack" (once).
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetPlanet(classPlanet* planet);
  classPlanet* GetPlanet() const { return m_planet; }
  int GetMode() const { return m_mode; }
  int SelectedRow() const { return m_selectedRow; }
  int SelectedColumn() const { return m_selectedColumn; }
  CPlanet3DWindow* GetTileMap() const { return m_tileMap; }
  CustomListBox* GetStatList() const { return m_statList; }

 private:
  void LoadScreen();

  bool m_created = false;
  int m_mode = kModeNone;
  CustomListBox* m_statList = nullptr;
  classPlanet* m_planet = nullptr;
  CPlanet3DWindow* m_tileMap = nullptr;
  int m_selectedRow = -1;
  int m_selectedColumn = -1;
};

extern CPlaceAgentWnd* g_pPlaceAgentWnd;

// Makes the window under the parent, hidden, and keeps it in
// g_pPlaceAgentWnd.
CPlaceAgentWnd* CreatePlaceAgentWindow(MWin* parent);
