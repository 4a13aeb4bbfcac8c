// CPlaceAgentWnd: the popup in which the player places spy agents on the
// improvements of another empire's planet, recalls his own from them, or
// on one of his own planets nullifies an enemy agent. It shows the planet's
// tile map, its name, owner logo, agent counts and production, and for the
// selected tile its picture, the improvement on it with its figures and one
// action button whose meaning follows the tile. Previous and Next walk the
// owner's other colonised planets, skipping, on a foreign owner, those
// that counter-espionage protects.
//
// One window for the run, kept in g_pPlaceAgentWnd (the expansion only);
// the agent-placement command opens it after its own refusals. The three
// actions are the game model's (the surface places and recalls, the
// empire nullifies), each under the game-state lock; looking changes
// nothing but the surface's agent highlight, a display switch the planet
// screen turns off again.
//
// Threads: main thread only. Ownership: the planet is borrowed (the
// galaxy's table); the list owns its rows.
#pragma once

#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class CPlanet3DWindow;
class CustomListBox;
class IPlanetImpDBRecord;
class IPlanetSurface;
class classCivilization;
class classPlanet;

// It owns what the commands ask of agent placement (IPlaceAgentCommands).
class CPlaceAgentWnd : public classEditFieldWin, public IPlaceAgentCommands {
 public:
  // What the action button does.
  static constexpr int kModePlace = 0;
  static constexpr int kModeRemove = 1;
  static constexpr int kModeNullify = 2;
  static constexpr int kModeNone = 3;
  // Tiles of these terrain kinds and above (water, mountain, wasteland,
  // desert) hold no agent.
  static constexpr LONG kFirstBarrenTerrain = 7;
  static constexpr D3DCOLOR kBracketColour = 0xFFFF0000u;
  static constexpr int kClickSound = 2;

  explicit CPlaceAgentWnd(MWin* parent);
  ~CPlaceAgentWnd() override;
  CPlaceAgentWnd(const CPlaceAgentWnd&) = delete;
  CPlaceAgentWnd& operator=(const CPlaceAgentWnd&) = delete;

  // Loads "screens\PlaceAgentWnd.dxpack" (once).
  void Create() override;
  void Show() override;
  void UpdateFields() override;
  // Tints the window with the planet owner's colour.
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Shows the planet (updating the fields when it changes) and switches its
  // surface's agent highlight on.
  void SetPlanet(classPlanet* planet);
  void SetUpForPlanet(classPlanet* planet) override { SetPlanet(planet); }
  classPlanet* GetPlanet() const { return m_planet; }
  void SelectTile(int row, int column);
  int GetMode() const { return m_mode; }
  int SelectedRow() const { return m_selectedRow; }
  int SelectedColumn() const { return m_selectedColumn; }

  // The action of the current mode (the action button and a double click).
  void DoAction();
  bool PlaceAgent();
  bool RemoveAgent();
  bool NullifyAgent();
  // The owner's next (step 1) or previous (-1) colonised planet.
  void ShowNeighbourPlanet(int step);

  // ---- What the window shows (tests and the screens that read it)
  CPlanet3DWindow* GetTileMap() const { return m_tileMap; }
  CustomListBox* GetStatList() const { return m_statList; }
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  bool IsFieldDisabled(const char* objId) const;
  std::string FieldPicture(const char* objId) const;

 private:
  void LoadScreen();
  void OnButton(WORD field);
  void SetupMap();
  void ShowTileInfo();
  void ShowImprovementStats(IPlanetImpDBRecord* record, bool agentHere);
  void AddStatRow(const std::string& title, const std::string& value, const std::string& picture, bool bracketed);
  IPlanetSurface* Surface() const;
  bool HasSelectedTile() const { return m_selectedRow != -1 && m_selectedColumn != -1; }
  // Whether the local player has an agent on the tile of the shown planet,
  // by the owner's records of the agents placed against it.
  bool LocalAgentOnTile(const classCivilization* owner) const;
  // After a successful action: the planet's change is told and the window
  // shows the new state.
  void AfterAction();

  bool m_created = false;
  int m_mode = kModeNone;
  CustomListBox* m_statList = nullptr;
  classPlanet* m_planet = nullptr;
  CPlanet3DWindow* m_tileMap = nullptr;
  int m_selectedRow = -1;
  int m_selectedColumn = -1;
  PlanetRowTemplate m_statRowTemplate;

 public:
  WindowRegistration<CPlaceAgentWnd> registration;
};

extern CPlaceAgentWnd* g_pPlaceAgentWnd;

// Makes the window under the parent, loaded and hidden, keeps it in
// g_pPlaceAgentWnd and hands it to the agent-placement command.
CPlaceAgentWnd* CreatePlaceAgentWindow(MWin* parent);
