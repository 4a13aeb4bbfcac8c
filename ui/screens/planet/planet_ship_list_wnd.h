// CPlanetShipListWnd: the list of planets or ships the game screen shows
// over the galaxy map in its mode 1. Four empire totals along the top, a
// filter (all, own, other empires', unowned planets or starbases), a
// spinner of sort keys, and one row per planet or ship the local player can
// see. A planet row: picture, name, class, population, approval, the
// improvement and the ship being built with their turns left and progress;
// a click selects the planet on the map, a double click opens the planet
// screen. A ship row (CShipListEntry): picture, name, level, attack,
// defence, hit points and sector; a click selects the ship on the map (the
// planet, when the ship orbits one).
//
// One window for the run, kept in g_pPlanetShipListWnd. Rows are made on
// first need and kept: planet rows in a table by planet index, ship rows in
// a map by ship id until their ship dies, turns hidden or is deleted, so a
// refresh never builds the list from scratch. Filtering shows one category
// of the list's rows and removes none.
//
// A shown list changes no game state: every figure is a stored value or a
// const query (turns left from the stored production bonuses; the totals
// the turn stored, also the ship page's counts and ranks, which the turn and
// a load recount). Sorting compares with < and > (an income of -2e9
// against a positive one never wraps) and orders equal keys by planet index
// or ship id, so every sort gives one order.
//
// A ship row borrows its ship: the galaxy tells the list before it deletes
// a ship (ForgetObject, which compares addresses only), and the row goes.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "shell/game_screen_modes.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class CGameScreen;
class CShipListEntry;
class QVObject;
class Spinner;
class classColony;
class classPlanet;
class classStarShip;

// The values one planet row shows and sorts by.
struct PlanetListValues {
  std::string name, starName, shipProject, improvementProject;
  LONG income = 0, expenses = 0, morale = 0, population = 0;
  LONG shipTurns = -1, improvementTurns = -1;
  LONG military = 0, social = 0, research = 0;
  LONG planetClass = 0, habitability = 0;
  LONG rallyPoint = -1, sector = 0;
  LONG improvementProgress = 0, improvementCost = 0;
  LONG shipSpent = 0, shipCost = 0;
  bool hasColony = false, hasStarport = false, defended = false;
};

struct ShipListSnapshot;

// What one ship row sorts by beyond its snapshot.
struct ShipListSortValues {
  std::string name, classText;
  LONG orbitedPlanet = -1;
};

class CPlanetListEntry : public CCustomListBoxEntry {
 public:
  static constexpr DWORD kRowNotice = 0x42F;

  CPlanetListEntry(MWin* list, PlanetRowTemplate* rowTemplate, MWin* screen);

  void SetPlanet(classPlanet* planet);
  classPlanet* GetPlanet() const { return m_planet; }
  LONG PlanetIndex() const { return m_planetIndex; }
  const PlanetListValues& Values() const { return m_values; }
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  void NotifySelected() override;
  // A field's text, for tests.
  std::string FieldText(const char* objId) const;

 private:
  classPlanet* m_planet = nullptr;
  classColony* m_colony = nullptr;
  LONG m_planetIndex = -1;
  MWin* m_screen = nullptr;
  PlanetListValues m_values;
};

// It owns the rows the commands refresh (IPlanetShipListCommands).
class CPlanetShipListWnd : public classEditFieldWin, public IPlanetShipListCommands {
 public:
  static constexpr int kGameScreenMode = eScreenPlanetShipList;
  static constexpr LONG kPlanetTableSize = 5000;
  static constexpr int kPlanetSortKeys = 19;
  static constexpr int kShipSortKeys = 27;
  enum Filter : int { FILTER_ALL = 0, FILTER_OWN = 1, FILTER_OTHERS = 2, FILTER_UNOWNED = 3 };

  explicit CPlanetShipListWnd(MWin* parent);
  ~CPlanetShipListWnd() override;
  CPlanetShipListWnd(const CPlanetShipListWnd&) = delete;
  CPlanetShipListWnd& operator=(const CPlanetShipListWnd&) = delete;

  // Loads "screens\PlanetShipListWnd.dxpack" (once).
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // full (or no planet): the whole list; else the planet's row.
  void UpdatePlanetRow(classPlanet* planet, bool full);
  // full (or no ship): the whole list; else the ship's row is made or
  // refreshed (it joins the list in ship mode only), or goes when the ship
  // is dead or another empire's ship hidden from the local player.
  void UpdateShipRow(classStarShip* ship, bool full);
  // The ship's row goes (null: nothing). The ship is compared, never read:
  // it may be on its way to deletion.
  void RemoveShipRow(classStarShip* ship) override;
  // Drops the row of a ship about to be deleted (address only).
  void ForgetObject(const QVObject* object) override;
  void RefreshShipRow(classStarShip* ship, bool wholeList) override { UpdateShipRow(ship, wholeList); }
  void RefreshPlanetRow(classPlanet* planet, bool wholeList) override { UpdatePlanetRow(planet, wholeList); }
  // 0 planets, 1 ships.
  void SetMode(int mode, bool update);
  int Mode() const { return m_mode; }

  // Sorting: a key of the spinner (message 0x8050) and the direction flip
  // (0x8048).
  void SortPlanets();
  int PlanetSortKey() const { return m_planetSortKey; }
  bool PlanetDescending() const { return m_planetDescending; }
  int PlanetFilter() const { return m_planetFilter; }
  // The sign of a planet comparison by a key: > 0 when a sorts after b in
  // the ascending direction. Texts give the reverse of the usual sign.
  static int ComparePlanetValues(const PlanetListValues& a, const PlanetListValues& b, int key);
  static const char* PlanetSortLabel(int key);
  void SortShips();
  int ShipSortKey() const { return m_shipSortKey; }
  bool ShipDescending() const { return m_shipDescending; }
  int ShipFilter() const { return m_shipFilter; }
  // The same for two ship rows' values.
  static int CompareShipValues(const ShipListSnapshot& a, const ShipListSortValues& aText,
                               const ShipListSnapshot& b, const ShipListSortValues& bText, int key);

  // ---- What the list shows, for tests
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  CustomListBox* GetList() const { return m_list; }
  CPlanetListEntry* PlanetRow(LONG index) const;
  // The rows shown under the filter, in list order.
  std::vector<CPlanetListEntry*> ShownPlanetRows() const;
  LONG SelectedPlanetIndex() const { return m_selectedPlanetIndex; }
  CShipListEntry* ShipRow(LONG id) const;
  size_t ShipRowCount() const { return m_shipRows.size(); }
  std::vector<CShipListEntry*> ShownShipRows() const;
  LONG SelectedShipId() const { return m_selectedShipId; }

 private:
  void LoadScreen();
  // A page's filter texts, total titles and values (table entries of the
  // list's string table; values as shown) and the spinner's sort labels.
  void ShowPageHeader(const char* const (&filters)[4], const char* const (&titles)[4], const std::string (&values)[4],
                      const std::string* labels, int labelCount);
  void UpdatePlanetMode();
  void ApplyFilter(int filter);
  void RestorePlanetSelection();
  int CategoryOf(const classPlanet& planet) const;
  CPlanetListEntry* MakePlanetRow(classPlanet* planet);
  bool IsListed(classPlanet& planet) const;
  void UpdateShipMode();
  void RestoreShipSelection();
  void OnShipRowNotice(LONG id);
  CShipListEntry* MakeShipRow(classStarShip* ship);
  void DropShipRow(std::map<LONG, CShipListEntry*>::iterator row);
  bool IsShipListed(const classStarShip& ship) const;
  // 3 a starbase, else 1 the local player's ship, 2 another's.
  static int ShipCategoryOf(const classStarShip& ship);

  bool m_created = false;
  CustomListBox* m_list = nullptr;
  std::uint64_t m_listSerial = 0;
  Spinner* m_spinner = nullptr;
  std::array<CPlanetListEntry*, kPlanetTableSize> m_planetRows{};
  // By ship id (the galaxy's index of the ship).
  std::map<LONG, CShipListEntry*> m_shipRows;
  int m_mode = 0;
  int m_planetSortKey = 0;
  int m_shipSortKey = 0;
  bool m_planetDescending = true;
  bool m_shipDescending = true;
  int m_planetFilter = FILTER_ALL;
  int m_shipFilter = FILTER_ALL;
  LONG m_selectedPlanetIndex = -1;
  LONG m_selectedShipId = -1;
  PlanetRowTemplate m_planetRowTemplate;
  PlanetRowTemplate m_shipRowTemplate;
  // The sort keys' texts, read once.
  std::array<std::string, kPlanetSortKeys> m_planetLabels;
  std::array<std::string, kShipSortKeys> m_shipLabels;

 public:
  WindowRegistration<CPlanetShipListWnd> registration;
};

extern CPlanetShipListWnd* g_pPlanetShipListWnd;

// Makes the list under the parent (hidden), keeps it in
// g_pPlanetShipListWnd and registers it as the game screen's mode 1 and
// with the interface commands' row updates.
CPlanetShipListWnd* CreatePlanetShipListScreen(MWin* parent);
