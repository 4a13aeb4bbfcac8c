// CCivManagerListWnd: the civilization manager's colony list (tab 0). One
// row (CCivManagerListEntryWnd) per planet the local empire owns, with ten
// columns: name, class, military, social and research production, approval,
// the improvement and the ship being built, population and net income.
// Every header sorts by its column; each column keeps its own direction, and
// a press inverts it before sorting. From a row the player toggles the
// colony's production focus, opens the quick-project dialog and opens the
// planet screen; other screens refresh single rows through
// UIUpdateColonyListEntry.
//
// A row is keyed by its planet's index in the galaxy's planet table and
// looks its planet up by that key at every use, so a row never holds a
// planet that a new game or a load has deleted.
//
// The rows show what the colonies stored at their last computation (the
// turn's or a player command's); filling a row computes and stores nothing,
// so showing the list leaves the game as it was. A focus press is a player
// command: it runs under the game-state lock.
//
// Ownership: the page is made by the civilization manager
// (g_pCivManagerListWnd); the list owns its rows. The sort column and the
// ten directions live as long as the page (across games). Threads: main
// thread.
#pragma once

#include <string>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"

class classPlanet;

using CivManagerRowCache = std::vector<EFDXObjectDef>;

class CCivManagerListEntryWnd : public CCustomListBoxEntry {
 public:
  static constexpr int kColumnCount = 10;
  // Made from the row package (through the cache), sized by its back
  // control and tinted with the local empire's interface colour.
  CCivManagerListEntryWnd(MWin* list, CivManagerRowCache* cache);
  ~CCivManagerListEntryWnd() override;

  // Fills the row from the planet; with changed (10 flags the caller
  // cleared) marks every column whose text changed. Null does nothing.
  void SetColony(classPlanet* planet, unsigned char* changed);
  // The planet of the row's key, null when the table has none.
  classPlanet* GetPlanet() const;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The text of a column's control (for the tests and the benchmark).
  const char* ColumnText(int column) const;
  MWin* ColumnControl(int column) const;
  bool IsFocusChecked(int focus) const;
  bool IsShieldShown() const;
};

class CCivManagerListWnd : public classEditFieldWin {
 public:
  static constexpr int kColumnCount = CCivManagerListEntryWnd::kColumnCount;
  enum Column : int {
    COL_NAME = 0,
    COL_CLASS = 1,
    COL_MILITARY = 2,
    COL_SOCIAL = 3,
    COL_RESEARCH = 4,
    COL_APPROVAL = 5,
    COL_BUILDING = 6,
    COL_STARPORT = 7,
    COL_POPULATION = 8,
    COL_INCOME = 9,
  };

  explicit CCivManagerListWnd(MWin* parent);
  ~CCivManagerListWnd() override;

  void Create() override;
  void Refresh() override;
  // Every row rebuilt from the planet table, then sorted.
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Sorts with the column's stored direction (unchanged) and latches its
  // header. A column outside 0..9 does nothing.
  void SortByColumn(int column);
  void UpdateColonyRow(LONG planetIndex);
  void UpdateColonyRows(const std::vector<LONG>& planetIndices);
  classPlanet* GetSelectedPlanet() const;

  CustomListBox* List() const { return m_list; }
  int SortColumn() const { return m_sortColumn; }
  bool SortAscending(int column) const { return column >= 0 && column < kColumnCount && m_ascending[column] != 0; }
  WORD HeaderField(int column) const { return column >= 0 && column < kColumnCount ? m_headers[column] : 0xFFFF; }
  // The row of a planet index, null without one.
  CCivManagerListEntryWnd* RowOf(LONG planetIndex) const;

  // Three-way comparison of two rows by a column, ascending; rows whose
  // planet or colony is missing compare equal.
  static int CompareRows(int column, const CCivManagerListEntryWnd& a, const CCivManagerListEntryWnd& b);

 private:
  CustomListBox* m_list = nullptr;
  CivManagerRowCache m_rowCache;
  unsigned char m_ascending[kColumnCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  int m_sortColumn = COL_NAME;
  WORD m_headers[kColumnCount] = {};
  std::string m_captions[kColumnCount];
  WORD m_logo = 0xFFFF;
  bool m_created = false;
};

// The population text: one decimal of millions, thousands of millions or
// millions of millions, with the unit's abbreviation.
void FormatPopulationMillions(ULONG millions, std::string& out);
