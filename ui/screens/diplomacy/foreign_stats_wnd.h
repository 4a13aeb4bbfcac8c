// The statistics page of the foreign-relations screen: one met major empire
// in figures. Its name, race logo and a slowly turning model of its capital;
// the leader block (leader, home world, alignment); its description with its
// super ability; its ranks in nine statistics and overall; and one list of
// title/value rows in five categories (abilities, economy, military,
// society, miscellaneous), chosen by five buttons. Up to 13 race buttons
// choose the empire.
//
// The page shows what the turn stored and what the empire's const queries
// answer: the statistics, ranks and score ranks are the turn's, and no
// figure is stored in any empire by being shown.
//
// Selection: the screen owns the shared selection (a slot) and passes its
// address; the page writes every slot it comes to show there (a race button,
// or the first met empire when the selection is no met major empire), and
// the screen hands the selection back with SetSelectedCivilization before it
// shows the page.
//
// Threads: main thread only; the game is read under the game-state lock.
// Ownership: the screen owns the page; the list owns its rows; the page
// holds no game object beyond one update.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/edit_fields.h"
#include "ui/screens/diplomacy/stats_list_entry.h"

class CModelViewWindow;
class classCivilization;

class CForeignStatsWnd;
// The foreign-relations screen's statistics page, while it exists.
extern CForeignStatsWnd* g_pForeignStatsWnd;

class CForeignStatsWnd : public classEditFieldWin {
 public:
  enum StatsCategory { STATS_ABILITIES = 0, STATS_ECONOMY, STATS_MILITARY, STATS_SOCIETY, STATS_MISC };
  static constexpr int kCategories = 5;
  // ShowCategory of a value above the last category shows them all.
  static constexpr int kAllCategories = 5;
  static constexpr int kRaceButtons = 13;
  // Radians of turn per millisecond of the capital's model.
  static constexpr float kPlanetTurnSpeed = 0.00005f;

  // selection: the screen's shared selection, written whenever the page
  // comes to show another empire; null for a page on its own.
  CForeignStatsWnd(MWin* parent, LONG* selection);
  ~CForeignStatsWnd() override;

  // Loads "screens\ForeignStatsWnd.dxpack" once and shows the abilities.
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The shown empire becomes the slot, and the screen's selection with it.
  void SetSelectedCivilization(LONG slot);
  LONG GetSelectedCivilization() const { return m_shown; }
  // Records the category; the list changes only while the shown empire
  // exists, lives and is met: a dirty category is emptied and built again
  // and shown alone, a value over the last category builds every category
  // into the list as it stands and shows all.
  void ShowCategory(int category);
  int GetCurrentCategory() const { return m_category; }
  // The rank texts from the ranks the turn stored.
  void UpdateRankings();
  // The ordinal suffix of n: 11 has its own, 12 and 13 take those of 2 and 3.
  static const char* GetOrdinalSuffix(ULONG n);
  // "Intelligence<i>" index of an intelligence value: the first threshold
  // that is at least the value; 11 above the last.
  static ULONG IntelligenceIndex(LONG value);

  void BuildAbilitiesList();
  void BuildEconomyList();
  void BuildMilitaryList();
  void BuildSocietyList();
  void BuildMiscList();

  CustomListBox* List() const { return m_list; }
  CModelViewWindow* PlanetView() const { return m_planetView; }
  // The row of the title, or null.
  CStatsListEntryWnd* FindRow(const std::string& title) const;
  WORD Field(const char* objId) const;
  WORD CategoryButton(int category) const { return m_categoryButtons[static_cast<size_t>(category)]; }
  WORD RaceButton(int k) const { return m_raceButtons[static_cast<size_t>(k)]; }
  LONG RaceButtonSlot(int k) const { return m_buttonSlots[static_cast<size_t>(k)]; }

 private:
  // The row of the title in the category: found again through the row map,
  // or made and appended with the category's sort key.
  CStatsListEntryWnd* AddRow(int category, DWORD key, const std::string& title, const std::string& value);
  void RemoveRow(const std::string& title);
  void EndBuild(int category);
  classCivilization* ShownCivilization() const;
  bool IsShowable(const classCivilization* civ) const;
  void FillRaceButtons();
  void ShowLeaderBlock(classCivilization& civ);
  void ShowDescription(const classCivilization& civ);
  void ShowCapital(classCivilization& civ);
  void ClearPage();
  int LineCount(WORD field) const;

  LONG* m_selection = nullptr;  // the screen's, outlives the page
  bool m_created = false;
  LONG m_shown = -1;
  int m_category = STATS_ABILITIES;
  std::array<bool, kCategories> m_dirty{};
  // Title -> the row, so a category updates its rows in place. A title
  // names one row; rows of equal title would share it.
  std::map<std::string, CStatsListEntryWnd*> m_rowMap;
  CustomListBox* m_list = nullptr;
  CModelViewWindow* m_planetView = nullptr;
  StatsRowCache m_rowCache;
  DWORD m_pageColour = 0xFF00CCFF;
  std::array<WORD, kCategories> m_categoryButtons{};
  std::array<WORD, kRaceButtons> m_raceButtons{};
  std::array<WORD, kRaceButtons> m_raceImages{};
  std::array<LONG, kRaceButtons> m_buttonSlots{};
};
