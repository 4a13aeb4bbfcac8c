// CEconomicWnd: page 0 of the domestic screen, where the player sets the
// tax rate, the spending rate, its split between military, social and
// research, and the espionage spending, and reads the empire's income and
// expense lines, its net income and approval.
//
// Showing the page changes nothing: the lines are the values the game
// model last stored, and the totals are its stored gross income and
// expenses. A slider command writes the rate (or the split, through the
// model's SplitSpending) and has the model recompute and store its income
// and expenses; all of it under the game-state lock, since the AI worker
// reads the empire while it plans.
//
// The 21 rows are made once and re-added after each clearing (the lists do
// not own them); one parsed copy of the row package serves them all.
// Slider positions come from the empire only at Refresh (each game's first
// showing); afterwards they keep the player's positions.
//
// Threads: main thread only.
#pragma once

#include <vector>

#include "platform/win_types.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_definition.h"

class CustomListBox;

// One income or expense line: a title and a signed amount.
class CEconomicEntryWnd : public CCustomListBoxEntry {
 public:
  CEconomicEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache);
  void SetEntry(const char* title, LONG amount);
  void SetValue(LONG amount);
  LONG Amount() const { return m_amount; }
  const char* Title() const;

 private:
  LONG m_amount = 0;
  WORD m_title = 0;
  WORD m_value = 0;
};

class CEconomicWnd : public classEditFieldWin {
 public:
  enum SliderIndex : int { SLIDER_SPENDING, SLIDER_TAX, SLIDER_MILITARY, SLIDER_SOCIAL, SLIDER_RESEARCH, SLIDER_ESPIONAGE, SLIDER_COUNT };
  static constexpr int kIncomeRows = 6;
  static constexpr int kExpenseRows = 15;
  static constexpr LONG kEspionageCap = 25;
  static constexpr LONG kEspionageCapSuper = 35;
  static constexpr LONG kEspionageSuperAbility = 11;
  static constexpr DWORD kDoneSound = 4;
  static constexpr DWORD kLockSound = 2;

  explicit CEconomicWnd(MWin* parent);
  ~CEconomicWnd() override;
  CEconomicWnd(const CEconomicWnd&) = delete;
  CEconomicWnd& operator=(const CEconomicWnd&) = delete;

  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  virtual void OnClose();

  void OnSliderChanged(WORD controlId, LONG value);
  WORD SliderField(int index) const { return m_sliders[index]; }
  WORD LockField(int share) const { return m_locks[share]; }
  bool IsLocked(int share) const;
  CustomListBox* IncomeList() const { return m_incomeList; }
  CustomListBox* ExpenseList() const { return m_expenseList; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void ToggleLock(int share);
  LONG SliderPosition(int index) const;
  void SetSliderPosition(int index, LONG value);

  bool m_created = false;
  CustomListBox* m_incomeList = nullptr;
  CustomListBox* m_expenseList = nullptr;
  CEconomicEntryWnd* m_incomeRows[kIncomeRows] = {};
  CEconomicEntryWnd* m_expenseRows[kExpenseRows] = {};
  WORD m_sliders[SLIDER_COUNT] = {};
  WORD m_locks[3] = {};
  bool m_locked[3] = {};
  WORD m_done = 0;
  std::vector<EFDXObjectDef> m_rowCache;
};

extern CEconomicWnd* g_pEconomicWnd;
