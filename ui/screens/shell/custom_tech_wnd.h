// The custom race editor's technologies page (CSetupTechnologiesWnd): the
// custom race's starting technologies, bought from a budget of
// CUSTOM_TECH_POINTS. The available list holds what may be added (every
// requirement chosen, a cost within the budget), the selected list what is
// chosen; the points left and spent go to the setup record
// (g_iTechPointsLeft, g_iTechPointsSpent). A commit writes the choice into
// the working race as its researched technologies.
//
// Ownership: the page owns one row per technology index (made on first
// use); both lists only show rows. The row table grows with the galaxy's
// technology count, so a data reload with more technologies never indexes
// past it.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CResearchTechItemEntry;
class CustomListBox;
class CCustomListBoxEntry;
class classTech;
struct EFDXObjectDef;

class CSetupTechnologiesWnd : public classEditFieldWin {
 public:
  explicit CSetupTechnologiesWnd(MWin* parent);
  ~CSetupTechnologiesWnd() override;
  CSetupTechnologiesWnd(const CSetupTechnologiesWnd&) = delete;
  CSetupTechnologiesWnd& operator=(const CSetupTechnologiesWnd&) = delete;

  void Create() override;
  // Rebuilds both lists from the working race's research table.
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Once modified: the race's research table is cleared and every chosen
  // technology marked researched.
  void CommitToRace();
  void AddTechnology(LONG index);
  // Also removes every chosen technology that requires it, directly or not.
  void RemoveTechnology(LONG index);
  void ShowTechnology(LONG index);
  void FillAvailable();
  void UpdateTechPoints();
  // The available list's selected row, else the selected list's, else -1.
  LONG GetSelectedTechnology() const;
  CResearchTechItemEntry* GetTechnologyRow(LONG index, bool create);

  bool IsChosen(LONG index) const;
  bool IsAvailable(LONG index) const;
  // The chosen technologies' indexes in the selected list's order.
  std::vector<LONG> Chosen() const;
  LONG Spent() const { return m_spent; }
  bool Modified() const { return m_modified; }
  int RowTableSize() const { return static_cast<int>(m_rows.size()); }

 private:
  void Init();
  // Adds the technology unless the points left do not cover it (the
  // message box then); false when nothing was added.
  bool AddWithinBudget(LONG index);
  void OnRowDoubleClick(CCustomListBoxEntry* row);
  CCustomListBoxEntry* RowOfMessage(WORD control, LPARAM lparam) const;
  WORD Field(const char* objId) const;

  bool m_created = false;
  bool m_modified = false;
  LONG m_spent = 0;
  CustomListBox* m_selected = nullptr;
  CustomListBox* m_available = nullptr;
  std::uint64_t m_selectedSerial = 0;
  std::uint64_t m_availableSerial = 0;
  std::vector<std::unique_ptr<CResearchTechItemEntry>> m_rows;
  std::vector<EFDXObjectDef> m_rowTemplate;

 public:
  WindowRegistration<CSetupTechnologiesWnd> registration;
};

extern CSetupTechnologiesWnd* g_pSetupTechnologiesWnd;
