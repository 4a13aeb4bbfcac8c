// CCombatWnd: the combat list screen, a list of battles with a Back
// button. The game builds it at start-up and keeps it in g_pCombatWnd,
// but nothing opens it or fills its list.
//
// Threads: main thread only.
#pragma once

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CustomListBox;

class CCombatWnd : public classEditFieldWin {
 public:
  explicit CCombatWnd(MWin* parent);
  ~CCombatWnd() override;

  // Loads "screens\CombatWnd.dxpack" (once).
  void Create() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  CustomListBox* List() const { return m_list; }

 private:
  bool m_created = false;
  CustomListBox* m_list = nullptr;

 public:
  WindowRegistration<CCombatWnd> registration;
};

extern CCombatWnd* g_pCombatWnd;

// Makes the screen under the parent, loaded and hidden, and keeps it in
// g_pCombatWnd.
CCombatWnd* CreateCombatWindow(MWin* parent);
