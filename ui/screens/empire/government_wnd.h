// The government choice window: the four forms of government with their
// descriptions, pictures and bonuses, the local empire's senate (the seats,
// the parties' shares, the ruling party's and the race's logos) and, on
// request, the senate's ability bonuses. Accept changes the government:
// at once from Imperial rule, through the senate's vote (the election
// window) from any other form, and never while the senate's law against
// changes of government is in force. The window decides nothing itself:
// the change is the empire's rule, run under the game-state lock.
//
// One window for the run, g_pDomesticGovernmentWnd, made by
// CreateDomesticGovernmentWindow; the government page's button shows it.
// Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/screen_definition.h"
#include "ui/screens/game/window_registration.h"

class CSenateControlWnd;
class CustomListBox;

class CDomesticGovernmentWnd : public classEditFieldWin {
 public:
  // The senate's law that freezes every empire's government.
  static constexpr LONG kFrozenGovernmentLaw = 18;

  explicit CDomesticGovernmentWnd(MWin* parent);
  ~CDomesticGovernmentWnd() override;

  // Once: the package, the fixed texts, the four forms' icons and buttons,
  // then the Imperial form selected.
  void Create() override;
  // Selects the empire's current form before showing.
  void Show() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Shows a form (0..3; another type shows Imperial) and enables the
  // buttons of the forms the empire may choose.
  void SelectGovernment(LONG type);
  LONG Selected() const { return m_selected; }
  WORD Field(const char* objId) const;
  // The senate's bonuses as the Details message shows them.
  static std::string SenateBonusText();

 private:
  void Accept();
  void ShowDetails();

  bool m_created = false;
  LONG m_selected = 0;
  WORD m_buttons[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  WORD m_accept = 0xFFFF;
  WORD m_cancel = 0xFFFF;
  WORD m_details = 0xFFFF;
  CustomListBox* m_rundown = nullptr;
  std::vector<EFDXObjectDef> m_rowTemplate;  // the senate rows' parsed package

 public:
  WindowRegistration<CDomesticGovernmentWnd> registration;
};

extern CDomesticGovernmentWnd* g_pDomesticGovernmentWnd;

// The window, kept in g_pDomesticGovernmentWnd and hidden.
CDomesticGovernmentWnd* CreateDomesticGovernmentWindow(MWin* parent);
