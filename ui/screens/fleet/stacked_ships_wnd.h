// CStackedShipsWnd: the game screen's side panel of a map tile that holds
// several objects. It lists every visible object on the tile (own and
// foreign ships and fleets, the planet, the star, anomalies and resources;
// never rally points, asteroid fields or mining bases), lets the player
// select several of them, shows the selected ship's figures, and offers
// Create Fleet, Details and Manage. The game screen's keys for forming and
// disbanding fleets and for scrapping ships act on its selection while it
// is shown.
//
// One panel, g_pStackedShipsWnd, made by the game screen's panel set-up
// (RegisterStackedShipsPanel). Its object list holds plain pointers to the
// galaxy's map objects: it is emptied when the game model removes one of
// them (ForgetObject, which only compares the address) and made again at
// every SetTile and RefreshObjects; a row whose object is gone does nothing.
// Every change goes through the game model's own operations under the
// game-state lock.
//
// Rows come from a pool the panel owns and hands out again at every fill;
// the list never owns them. Hiding the panel trims the pool when it has
// shown far fewer rows than its largest fill for 13 turns or more.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/object_types.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class CGameScreen;
class QVObject;
class classStarShip;
class CStackedShipsWnd;

class CStackedEntryWnd : public CCustomListBoxEntry {
 public:
  CStackedEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate, CStackedShipsWnd* panel);
  ~CStackedEntryWnd() override;

  void SetShip(classStarShip* ship);
  void SetObject(QVObject* object);
  // The object and ship the row was last given (null for none); whether it
  // is still the panel's is the panel's to say.
  QVObject* Object() const { return m_object; }
  classStarShip* Ship() const { return m_ship; }

  void SetImageState(UINT state) override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

 private:
  CStackedShipsWnd* m_panel;
  QVObject* m_object = nullptr;
  classStarShip* m_ship = nullptr;
};

// It is the game screen's stacked-ships side panel (IContextPanel).
class CStackedShipsWnd : public classEditFieldWin, public IContextPanel {
 public:
  // The screen collects first (CollectShipsAt) and shows the panel when
  // two or more objects share the tile.
  MWin* PanelWindow() override { return this; }
  void ShowInPanel(QVObject* object) override;
  QVObject* ObjectInPanel() override { return GetObject(0); }
  void RefreshPanel() override;
  int CollectShipsAt(const WorldPoint& at) override;
  classStarShip* FirstShipInPanel() override;
  void RefreshPanelFor(classStarShip* unit) override;
  bool ForgetInPanel(const QVObject* object) override { return ForgetObject(object); }
  void FormFleetFromPanel() override { CreateFleet(); }
  void DisbandPanelFleets() override { DisbandSelectedFleets(); }
  void ScrapPanelSelection() override { ScrapSelected(); }
  // A row's click (wparam the row's key, lparam the ship's index).
  static constexpr DWORD kRowClicked = 0x042C;
  // Rows kept at least when the pool is trimmed, and the turns a largest
  // fill is remembered.
  static constexpr size_t kKeptRows = 10;
  static constexpr LONG kTrimTurns = 13;

  explicit CStackedShipsWnd(MWin* parent);
  ~CStackedShipsWnd() override;

  void Create() override;
  void Hide(int mode) override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetTile(const WorldPoint& position);
  void RefreshObjects();
  int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
  QVObject* GetObject(int index) const;
  // True (and the objects emptied) when the panel lists the object.
  bool ForgetObject(const QVObject* object);
  // False when the ship is not the selected one or has left the tile.
  bool RefreshMovesAndHitPoints(classStarShip* ship);
  void CreateFleet();
  void DisbandSelectedFleets();
  void ScrapSelected();
  void OpenSelected();

  // For tests: a control by OBJID (0xFFFF when missing), its text, the
  // list, the pool's size and the selected index.
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  CustomListBox* List() const { return m_list; }
  size_t PoolSize() const { return m_pool.size(); }
  int SelectedIndex() const { return m_selected; }

  // The row's click: toggles it in the list and on the map, then tells the
  // panel. Double click: a ship opens, a planet's screen opens.
  void RowClicked(CStackedEntryWnd& row);
  void RowDoubleClicked(CStackedEntryWnd& row);

 private:
  void Collect();
  void FillList();
  void ShowSelectedShip();
  void ShowLogistics();
  // The ship of a row while it is still one of the panel's objects.
  classStarShip* RowShip(const CStackedEntryWnd& row) const;
  std::vector<CStackedEntryWnd*> SelectedRows() const;
  void TrimPool();
  void Message(const char* text) const;

  bool m_created = false;
  std::vector<QVObject*> m_objects;
  WorldPoint m_tile;
  int m_selected = -1;
  LONG m_logistics = 0;
  CustomListBox* m_list = nullptr;
  std::uint64_t m_listSerial = 0;
  std::vector<CStackedEntryWnd*> m_pool;
  size_t m_cursor = 0;
  size_t m_mostRows = 0;
  LONG m_mostRowsTurn = 0;
  PlanetRowTemplate m_rowTemplate;

 public:
  WindowRegistration<CStackedShipsWnd> registration;
};

extern CStackedShipsWnd* g_pStackedShipsWnd;

// Valid for a fleet: the local player's, neither a starbase nor serving a
// trade route.
bool IsValidForFleet(const classStarShip& ship);

// Makes the panel in the game screen's side-panel area and registers it as
// the screen's stacked-ships panel (PANEL_STACKED_SHIPS); null without the
// area.
CStackedShipsWnd* RegisterStackedShipsPanel(CGameScreen& screen);
