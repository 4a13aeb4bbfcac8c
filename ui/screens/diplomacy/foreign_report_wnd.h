// The report page of the foreign-relations screen: a row of race buttons for
// the met living major empires, and one of them in detail with its logo,
// portrait, names and the intelligence report the local player's espionage
// level on it allows (the advisers' description, ComposeForeignDescription).
// Speak opens diplomacy; previous and next step through the met empires.
//
// Threads: main thread only; the game model is read under the game-state
// lock and nothing of it is kept.
#pragma once

#include "ui/framework/edit_field_win.h"
#include "ui/screens/diplomacy/foreign_common.h"

class CForeignReportWnd : public classEditFieldWin {
 public:
  explicit CForeignReportWnd(MWin* parent);
  ~CForeignReportWnd() override;
  CForeignReportWnd(const CForeignReportWnd&) = delete;
  CForeignReportWnd& operator=(const CForeignReportWnd&) = delete;

  void Create() override;
  void Refresh() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Stores the shown empire and tells the screen (the senate page uses the
  // same operation on itself).
  static void SetSelectedCivilization(classEditFieldWin& page, LONG& shown, LONG slot);
  void SetSelectedCivilization(LONG slot) { SetSelectedCivilization(*this, m_shown, slot); }
  void ShowEspionageReport();

  LONG Shown() const { return m_shown; }
  LONG ButtonSlot(int button) const { return button >= 0 && button < foreign::kMajorSlots ? m_buttons[button] : -1; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void ClearDetails();

  bool m_created = false;
  LONG m_shown = -1;
  LONG m_buttons[foreign::kMajorSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

extern CForeignReportWnd* g_pForeignReportWnd;
