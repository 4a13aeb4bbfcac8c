// The ethics dialog: the local empire commits to good, neutral or evil. It
// shows the empire's alignment (or, while it has not chosen, the way its
// deeds lean), each choice's price, description and bonuses, and on Done
// asks the empire to commit to the checked choice with payment. The prices,
// the instalments and the bonuses are the empire's rules; the dialog only
// shows and asks. One window built at start-up, opened by popup kind 41.
#pragma once

#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CPopupManager;

class CEthicsWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 41;
  // The choices, as the empire numbers its ethical types; none: nothing
  // checked yet.
  static constexpr LONG kNoChoice = 3;

  explicit CEthicsWnd(MWin* parent);
  ~CEthicsWnd() override;

  void Create() override;
  // Every showing starts with nothing checked and Done disabled: the player
  // must pick before confirming (there is no cancel).
  void Show() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  LONG PendingChoice() const { return m_choice; }
  // The control of an OBJID of the package (0xFFFF when it has none).
  WORD Field(const char* objId) const;

 private:
  void Choose(LONG choice);

  LONG m_choice = kNoChoice;
  bool m_created = false;
  WORD m_done = 0xFFFF;
  WORD m_align[3] = {0xFFFF, 0xFFFF, 0xFFFF};

 public:
  WindowRegistration<CEthicsWnd> registration;
};

extern CEthicsWnd* g_pEthicsWnd;

// The dialog, kept in g_pEthicsWnd and hidden, with the opener of kind 41
// in the installed popup queue.
CEthicsWnd* CreateEthicsWindow(MWin* parent);
