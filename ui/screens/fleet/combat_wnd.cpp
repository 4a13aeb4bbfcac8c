/*
 * Loads the combat list screen from its package and closes it from its Back button.
 * CreateCombatWindow registers the window, loads it and leaves it hidden, while OnMessage deals
 * with the mouse and activation messages.
 */
#include "ui/screens/fleet/combat_wnd.h"

#include <string>

#include "control_ids/CombatWnd.h"
#include "core/debug_log.h"
#include "core/render_lock.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "platform/safeguards.h"

CCombatWnd* g_pCombatWnd = nullptr;

CCombatWnd::CCombatWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("CombatWnd");
}

CCombatWnd::~CCombatWnd() = default;

void CCombatWnd::Create() {
  if (!CreateOnce(m_created)) return;
  RenderLockGuard render;
  // If the package fails to load, m_list stays null, so users of List() must check it.
  if (!LoadScreenPackage(*this, "screens\\CombatWnd.dxpack")) return;
  m_list = FieldAs<CustomListBox>(GetFieldId(ids::CombatWnd::Combat_List_Back));
  if (m_list == nullptr) DebugError("%s: the screen has no list Combat_List_Back", name);
}

LONG CCombatWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  if (kind < MWIN_MSG_MOUSE_MOVE || kind > MWIN_MSG_ACTIVATE) return 0;
  if (kind == MWIN_MSG_ACTIVATE) {
    // The low word of the message carries the id of the activated control.
    if (static_cast<WORD>(message & 0xFFFF) == GetFieldId(ids::CombatWnd::Back)) Hide(1);
    // An activation counts as handled whichever control sent it.
    return 1;
  }
  // Moves and clicks are reported as handled; other kinds in the range are not.
  return kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK ? 1 : 0;
}

CCombatWnd* CreateCombatWindow(MWin* parent) {
  auto* window = new CCombatWnd(parent);
  window->registration.Register(window, g_pCombatWnd);
  window->Create();
  window->Hide(0);
  return window;
}
