// The civilization manager's stats page: the local empire's summary (name,
// race logo, leader block, description with its super ability), its ranks
// in nine statistics and overall, a list of figures in five categories
// (abilities, economy, military, society, miscellaneous) chosen by five
// buttons, and in its lower half nine bar pairs comparing a viewed empire
// with a compared one or with the leader of each statistic
// (civ_stats_compare.cpp).
//
// The page shows what the turn stored: the statistics, ranks and score
// ranks the turn's start computed, the ability totals, ship counts and
// money figures the empire keeps. Showing it changes no game state.
//
// Subjects: the viewed and compared empires are borrowed pointers that the
// civilization manager sets each time the stats tab is pressed; the page's
// refresh (the start of every game) clears them. The compared empire of a
// chosen rival is looked up again by its slot at every rebuild.
//
// Threads: main thread only; the game is read under the game-state lock.
// Ownership: the page's parent owns it; the lists own their rows.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/edit_fields.h"
#include "ui/screens/diplomacy/stats_list_entry.h"

class Spinner;
class classCivilization;

using CivStatsRowCache = StatsRowCache;

// A bar pair of the comparison ("screens\DomesticGraphsEntryWnd.dxpack"),
// laid side by side with the others; its list key is the statistic.
class CDomesticGraphsEntryWnd : public CCustomListBoxEntry {
 public:
  // Bars never shrink below this many pixels, so a 0 still shows.
  static constexpr int kMinBarHeight = 10;

  CDomesticGraphsEntryWnd(MWin* list, CivStatsRowCache* cache);
  ~CDomesticGraphsEntryWnd() override;
  // The two further texts of the row's callers are not shown.
  void SetValues(const char* title, const char* logo1, const char* logo2, LONG value1, LONG value2,
                 D3DCOLOR colour1, D3DCOLOR colour2);
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  LONG GetValue1() const { return m_value1; }
  LONG GetValue2() const { return m_value2; }
  MWin* Bar(int k) const { return k == 1 ? m_bar1 : m_bar2; }
  // Height in pixels of a bar of value against the pair's maximum, in a
  // bar rectangle of the given height (values compared unsigned).
  static int BarHeight(LONG value, DWORD maximum, int rectHeight);

 private:
  // Bar k (1 or 2) sized for its value against the pair's maximum.
  void SizeBar(int k, LONG value, DWORD maximum) const;

  MWin* m_bar1 = nullptr;
  MWin* m_bar2 = nullptr;
  LONG m_value1 = 0;
  LONG m_value2 = 0;
  D3DCOLOR m_colours[2] = {0xFFFFFFFF, 0xFFFFFFFF};
};

class CCivManagerStatsWnd : public classEditFieldWin {
 public:
  enum Category { CAT_ABILITIES = 0, CAT_ECONOMY, CAT_MILITARY, CAT_SOCIETY, CAT_MISC };
  static constexpr int kCategories = 5;
  static constexpr int kStatistics = 9;

  explicit CCivManagerStatsWnd(MWin* parent);
  ~CCivManagerStatsWnd() override;

  // Loads "screens\CivManagerStatsWnd.dxpack" once.
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetSubjects(classCivilization* viewed, classCivilization* compared);
  void GetSubjects(classCivilization** viewed, classCivilization** compared) const;

  void SelectCategory(int category);
  int CurrentCategory() const { return m_category; }
  void FillSummary();
  void FillRankings();
  void FillAbilities();
  void FillEconomy();
  void FillMilitary();
  void FillSociety();
  void FillMisc();

  // "st", "nd", ... after a rank: by the last digit, 11 its own.
  static const char* GetRankOrdinalSuffix(ULONG n);

  // ---- The comparison (civ_stats_compare.cpp)
  void RebuildComparison();
  void ShowStatisticDetail(int statistic, LONG value1, LONG value2);
  // The value a bar shows of statistic 0..8; 0 for another or no empire.
  static LONG GetStatisticValue(const classCivilization* civ, int statistic);

  CustomListBox* List() const { return m_list; }
  CustomListBox* CompareList() const { return m_compareList; }
  Spinner* EmpireSpinner() const { return m_spinner; }
  CStatsListEntryWnd* FindRow(const std::string& title) const;
  WORD Field(const char* objId) const;
  WORD CategoryButton(int category) const { return m_categoryButtons[static_cast<size_t>(category)]; }
  bool TopPlayer() const { return m_topPlayer; }
  LONG ComparedSlot() const { return m_comparedSlot; }
  int SelectedStatistic() const { return m_selectedStat; }
  int EmpireItems() const { return m_empireItems; }

 private:
  void CreateControls();
  void CreateComparison();
  void ClearList();
  void AddRow(int category, const std::string& title, const std::string& value);
  void EndFill();
  int LineCount(WORD field) const;
  void RebuildSpinner();
  void OnSpinnerChanged(int item);
  classCivilization* LeaderOf(int statistic) const;

  bool m_created = false;
  CustomListBox* m_list = nullptr;
  int m_category = CAT_ABILITIES;
  CivStatsRowCache m_rowCache;
  // Label -> position in the list: a label used twice in one category
  // updates its one row.
  std::map<std::string, int> m_labels;
  classCivilization* m_viewed = nullptr;    // borrowed, cleared by Refresh
  classCivilization* m_compared = nullptr;  // borrowed, cleared by Refresh
  int m_selectedStat = 0;
  DWORD m_pageColour = 0xFF00CCFF;
  std::array<WORD, kCategories> m_categoryButtons{};

  // The comparison.
  CustomListBox* m_compareList = nullptr;
  CivStatsRowCache m_compareCache;
  std::array<std::string, kStatistics> m_statTitles;
  Spinner* m_spinner = nullptr;
  WORD m_spinnerField = 0;
  std::map<int, LONG> m_itemSlots;
  int m_empireItems = 0;
  LONG m_comparedSlot = -1;
  bool m_spinnerRebuild = true;
  bool m_topPlayer = false;
};

// The stats page for the civilization manager's page container.
classEditFieldWin* MakeCivStatsPage(MWin* container);
