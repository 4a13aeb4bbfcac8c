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

class PushButton;
class classCivilization;
class classPlanet;
// The table texts the rows show, looked up once for a fill of many rows.
struct ColonyRowTexts;

using CivManagerRowCache = std::vector<EFDXObjectDef>;

class CCivManagerListEntryWnd : public CCustomListBoxEntry {
 public:
  static constexpr int kColumnCount = 10;
  // Made from the row package (through the cache), sized by its back
  // control and tinted with the local empire's interface colour.
  CCivManagerListEntryWnd(MWin* list, CivManagerRowCache* cache);
  ~CCivManagerListEntryWnd() override;

  // Fills the row from the planet; with changed (10 flags the caller
  // cleared) marks every column whose text changed. Null does nothing. A
  // row whose figures are those it shows already formats nothing again.
  void SetColony(classPlanet* planet, unsigned char* changed);
  void SetColony(classPlanet* planet, unsigned char* changed, const ColonyRowTexts& texts);
  // The planet of the row's key, null when the table has none.
  classPlanet* GetPlanet() const;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The text of a column's control (for the tests and the benchmark).
  const char* ColumnText(int column) const;
  MWin* ColumnControl(int column) const;
  bool IsFocusChecked(int focus) const;
  bool IsShieldShown() const;

  // Every value of the planet and its colony that the row's texts,
  // colours, tooltip, picture and shield show.
  struct Figures {
    std::string name;
    bool colony = false;  // a colony of an existing local empire: the rest is read
    bool surface = false;
    LONG openTiles = 0, planetClass = 0;
    bool militaryBuilding = false, socialBuilding = false;
    LONG military = 0, social = 0, research = 0, population = 0, net = 0, approval = 0;
    bool queued = false;
    std::string improvement;
    LONG improvementTurns = 0;
    bool starport = false, slotsFull = false;
    const void* design = nullptr;  // compared, never read through
    std::string designName;
    LONG shipTurns = 0;
    std::string thumbnail;
    bool defended = false;
    bool operator==(const Figures&) const = default;
  };

 private:
  void ShowFigures(const Figures& figures, unsigned char* changed, const ColonyRowTexts& texts);
  void SetColumnText(int column, const char* text, unsigned char* changed);

  // The column controls and the three focus buttons, found once.
  MWin* m_columns[kColumnCount] = {};
  PushButton* m_focusButtons[3] = {};
  Figures m_figures;
  bool m_filled = false;
  // The thumbnail was not in the texture cache when the row was filled: the
  // next fill looks again.
  bool m_pictureMissing = false;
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
  // A row for every planet of the local empire in the planet table, then
  // sorted: rows of planets still listed are filled again (and format only
  // what changed), rows of planets no longer the empire's go, new ones are
  // made; all are made anew for another local empire. Like a list made
  // anew, it is then scrolled to the top with no row selected.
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
  // The local empire the rows were filled for; compared, never read
  // through. Another one (a new game, a load) has its rows made anew.
  const classCivilization* m_filledFrom = nullptr;
};

// The population text: one decimal of millions, thousands of millions or
// millions of millions, with the unit's abbreviation.
void FormatPopulationMillions(ULONG millions, std::string& out);
