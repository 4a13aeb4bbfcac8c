// The rows of the battle viewer's panels:
//  - CFleetCombatShipsEntryWnd: one ship of a side's grid, its picture and
//    a damage bar that grows from the bottom by quarters,
//    "screens\FleetCombatShipsEntry.dxpack";
//  - CCombatLogEntryWnd: one shot of the combat log, the shooter and the
//    target in their empires' colours, the weapons fired and the defences
//    that met them, and the damage (red, with the kill as its tooltip, when
//    the shot destroyed the target), "screens\CombatLogEntryWnd.dxpack".
// The rows show what the viewer hands them and read the ships they are
// given; they change nothing in the game.
//
// Threads: main thread only. Ownership: the list owns its rows; the row
// template is the viewer's, shared by every row of a kind.
#pragma once

#include <string>

#include "ui/framework/custom_list_box.h"
#include "ui/screens/planet/planet_rows.h"

class classStarShip;

class CFleetCombatShipsEntryWnd : public CCustomListBoxEntry {
 public:
  static constexpr D3DCOLOR kBarColour = 0xFFD90000u;
  // A bar shorter than this is not drawn at all.
  static constexpr int kMinimumBarHeight = 12;

  // key: the ship's object id, by which the viewer finds the row.
  CFleetCombatShipsEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate, LONG key);
  ~CFleetCombatShipsEntryWnd() override;

  void Setup(const std::string& imagePath, int percent);
  // The same text on the picture and on the row's background.
  void SetTooltip(const std::string& text);
  int GetPercent() const { return m_percent; }
  void SetPercent(int percent);
  // Adds to the percentage, at most 100.
  void AddPercent(int percent);
  // Sizes the bar to the percentage's quarter of the full bar.
  void UpdateBar();
  LONG GetKey() const { return m_key; }

  // The bar's full rectangle in the row: every row has the same layout, so
  // the last row built writes it for all.
  static RECT s_fullBar;

 private:
  LONG m_key;
  int m_percent = 0;
};

class CCombatLogEntryWnd : public CCustomListBoxEntry {
 public:
  // The damage of a shot that destroyed its target.
  static constexpr D3DCOLOR kKillColour = 0xFFF00000u;

  CCombatLogEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate);
  ~CCombatLogEntryWnd() override;

  // Either ship may be null (a ship the galaxy no longer has).
  void SetShot(classStarShip* attacker, classStarShip* target, LONG damage, bool killed, bool beam, bool massDriver,
               bool missile);
};
