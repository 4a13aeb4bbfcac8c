// The summary's score tables: CSummaryTableWnd lists one row
// (CSummaryTableEntryWnd) per empire of player slots 0 to 12 that exists at
// the end of the game, in slot order and unsorted, eliminated empires
// included, with the empire's logo and five cells of one table kind:
// 0 the area scores and the overall score, 1 technology, 2 military,
// 3 economy, 4 society.
//
// The overall score of the local player's row takes the factor of code 1
// for a game lost at code 3 and of code 2 for one lost at code 7 (when the
// winner is not the local player), so it can differ from the overview's
// total: kept as the summary always showed it.
//
// Main thread only; the pages live as long as the summary frame.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"

class classGalaxy;

constexpr int kSummaryTableKinds = 5;
constexpr int kSummaryTableColumns = 5;
using SummaryRowTexts = std::array<std::string, kSummaryTableColumns>;

// The column titles' entries of the "SummaryTableWnd" table for a kind
// (kind 0 for one outside 0..4).
const std::array<const char*, kSummaryTableColumns>& SummaryTableTitleEntries(int kind);
// The five cells of the empire in the slot for a kind; all empty without
// an empire.
SummaryRowTexts SummaryTableCells(const classGalaxy& galaxy, int kind, ULONG slot);
// The game-over code the overall score column passes for the slot.
LONG SummaryTableScoreCode(const classGalaxy& galaxy);

class CSummaryTableEntryWnd : public CCustomListBoxEntry {
 public:
  CSummaryTableEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache);
  ~CSummaryTableEntryWnd() override;

  // The logo (null or empty: none), the five cells, the cells' text colour
  // and the row's colour (ARGB).
  void SetRow(const char* logo, const SummaryRowTexts& cells, D3DCOLOR colour);
  const SummaryRowTexts& Cells() const { return m_cells; }
  // False when the row's package did not load (the row is then skipped).
  bool Loaded() const { return m_loaded; }

 private:
  SummaryRowTexts m_cells;
  bool m_loaded = false;
};

class CSummaryTableWnd : public classEditFieldWin {
 public:
  explicit CSummaryTableWnd(MWin* parent);
  ~CSummaryTableWnd() override;

  void SetKind(WORD kind) { m_kind = kind; }
  WORD Kind() const { return m_kind; }
  void Create() override;
  void Refresh() override;
  // Rebuilds the rows from the finished game.
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  CustomListBox* List() const { return m_list; }
  // The rows in list order.
  std::vector<CSummaryTableEntryWnd*> Rows() const;
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  CustomListBox* m_list = nullptr;
  std::vector<EFDXObjectDef> m_rowCache;
  WORD m_kind = 0;
  bool m_created = false;
};

// The five table pages, by kind.
extern CSummaryTableWnd* g_pSummaryScoresWnd;
extern CSummaryTableWnd* g_pSummaryTechnologyWnd;
extern CSummaryTableWnd* g_pSummaryMilitaryWnd;
extern CSummaryTableWnd* g_pSummaryEconomyWnd;
extern CSummaryTableWnd* g_pSummarySocietyWnd;
