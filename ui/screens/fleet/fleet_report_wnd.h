// CFleetReportWnd: the report after a fleet battle. It sets the two sides
// beside each other in a table of figures (damage inflicted and received,
// ships and crew lost, shots fired, hit points, attack and defence with the
// starbases' part), shows the pictures of the ships each side lost and
// names the outcome from the local player's side: "Victory", "Defeat" or
// "Draw".
//
// Every figure comes from the combatants' battle logs, which the fight
// filled before anything was shown, so the report gives the final result
// at any moment of a replay. One window for the run, g_pFleetReportWnd,
// shown over the battle viewer (its showing pauses the replay, Close gives
// the player's pause back) or as popup kind 31 when the viewer is hidden.
// It reads the game (under the game-state lock) and changes nothing in it.
//
// Threads: main thread only. Ownership: the table and the grids own their
// rows; the two sides are borrowed and must stay in the galaxy until the
// next Fill (the viewer fills the report at each battle).
#pragma once

#include <string>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class classStarShip;

// One row of the table: the figure's title and the two sides' values.
class CFleetReportEntryWnd : public CCustomListBoxEntry {
 public:
  CFleetReportEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate);
  ~CFleetReportEntryWnd() override;

  void SetTexts(const std::string& title, const std::string& side1, const std::string& side2);
};

// One lost ship: its picture, keyed by the ship's id.
class CFleetReportShipsEntryWnd : public CCustomListBoxEntry {
 public:
  CFleetReportShipsEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate, LONG shipId);
  ~CFleetReportShipsEntryWnd() override;

  // Shows the picture; an empty path shows none.
  void SetImage(const std::string& path);
  LONG GetShipId() const { return m_shipId; }
  const std::string& GetImage() const { return m_image; }

 private:
  LONG m_shipId;
  std::string m_image;
};

// It owns what the commands ask of the battle report (IFleetReportCommands).
class CFleetReportWnd : public classEditFieldWin, public IFleetReportCommands {
 public:
  static constexpr int kPopupKind = 31;
  static constexpr int kClickSound = 2;

  // What one side did and had in the battle. The two bonus totals are kept
  // beside the rest although no row shows them.
  struct SideFigures {
    LONG shotsFired = 0;
    LONG damageInflicted = 0;
    LONG shipsKilled = 0;
    LONG soldiersKilled = 0;
    LONG initialHitPoints = 0;
    LONG currentHitPoints = 0;
    LONG maximumHitPoints = 0;
    LONG bonusHitPoints = 0;
    LONG attack = 0;
    LONG defense = 0;
    LONG starbaseAttack = 0;
    LONG starbaseDefense = 0;
    LONG bonusAttack = 0;
    LONG bonusDefense = 0;
    LONG totalAttack = 0;
    LONG totalDefense = 0;
  };
  enum Outcome { kDraw, kSide1Won, kSide2Won };

  explicit CFleetReportWnd(MWin* parent);
  ~CFleetReportWnd() override;
  CFleetReportWnd(const CFleetReportWnd&) = delete;
  CFleetReportWnd& operator=(const CFleetReportWnd&) = delete;

  // Loads "screens\FleetReportWnd.dxpack" (once) and fills the fields.
  void Create() override;
  // Shows the window, then pauses the battle replay.
  void Show() override;
  // The table, the names, the logos and the outcome from the figures.
  void UpdateFields() override;
  // Tints the window with the local empire's colour.
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Stores the sides (side 1 the attacker), sets every figure to 0 and,
  // with both sides given, takes them again from the sides and the battle
  // log, filling the lost-ships grids.
  void Fill(classStarShip* side1, classStarShip* side2);
  void FillSides(classStarShip* ship, classStarShip* other) override { Fill(ship, other); }
  // The fleet battle window (g_pFleetCombatWnd) shows.
  bool IsBattleWindowShown() override;

  // ---- What the window shows (tests and the viewer)
  const SideFigures& Figures(int side) const { return side == 1 ? m_side1Figures : m_side2Figures; }
  classStarShip* Side(int side) const { return side == 1 ? m_side1 : m_side2; }
  Outcome GetOutcome() const;
  CustomListBox* GetTable() const { return m_table; }
  CustomListBox* GetLostShips(int side) const { return side == 1 ? m_lostShips1 : m_lostShips2; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }
  std::string FieldText(const char* objId) const;

 private:
  void LoadScreen();
  void TakeSideFigures(classStarShip* side, SideFigures& figures);
  void CountLog();
  void AddLostShip(CustomListBox* grid, LONG shipId, const classStarShip* ship);
  void ShowSide(int side);
  void AddRow(const char* title, const std::string& side1, const std::string& side2);

  bool m_created = false;
  classStarShip* m_side1 = nullptr;
  classStarShip* m_side2 = nullptr;
  SideFigures m_side1Figures;
  SideFigures m_side2Figures;
  CustomListBox* m_table = nullptr;
  CustomListBox* m_lostShips1 = nullptr;
  CustomListBox* m_lostShips2 = nullptr;
  PlanetRowTemplate m_rowTemplate;
  PlanetRowTemplate m_shipTemplate;

 public:
  WindowRegistration<CFleetReportWnd> registration;
};

extern CFleetReportWnd* g_pFleetReportWnd;

// Makes the report under the parent, loaded and hidden, keeps it in
// g_pFleetReportWnd, hands it to the game's commands (UIShowFleetReport)
// and registers popup kind 31.
CFleetReportWnd* CreateFleetReportWindow(MWin* parent);
