// The interface glue: formatting, the map notifications and the turn
// controls.
#include "ui/screens/game/interface_glue.h"

#include <cmath>

#include "core/game_state_lock.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "empire/civilization_messages.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_turn.h"
#include "graphics/galaxy_view.h"
#include "platform/app_window.h"
#include "ports/ui_port.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/info_icons.h"
#include "platform/safeguards.h"

bool g_bSuppressMapNotify = false;
Seam<IProgramShell> g_ProgramShell("IProgramShell");

// The axes are not summed: 0.00009 on all three still counts as equal. A NaN component compares
// false and so counts as no difference.
bool VectorsDiffer(const float a[3], const float b[3]) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a[i] - b[i]) > 0.0001f) return true;
  return false;
}

void FormatMillionsPrecision(DWORD millions, std::string& out, int precision) {
  // From 1000 on the precision is ignored. Below that the input is whole, so precision 1 turns 999
  // into 999.0 before the unit.
  if (millions > 999u) {
    FormatMillions(millions, out);
    return;
  }
  const char* unit =
      g_pStringTable != nullptr ? g_pStringTable->GetString("Common", "MillionAbbreviation") : "";
  out.clear();
  FormatString(out, "%0.*f %s", precision, static_cast<double>(static_cast<float>(millions)), unit);
}

DWORD GetDefaultInterfaceColor(BYTE* red, BYTE* green, BYTE* blue) {
  if (red != nullptr) *red = 255;
  if (green != nullptr) *green = 0;
  if (blue != nullptr) *blue = 0;
  // The same red packed with full alpha in the top byte; keep it in step with the three values
  // above.
  return 0xFFFF0000u;
}

void UIPlayClickSound(DWORD n) {
  if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(n);
}

// SendMessageA returns only after the window procedure has handled the message.
LRESULT SendMainWindowMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND main = GetAppHooks() != nullptr ? GetAppHooks()->GetMainWindow() : nullptr;
  return main != nullptr ? SendMessageA(main, message, wparam, lparam) : 0;
}

// Calls the handler directly, with no queue, so the map has dealt with the notification on return.
LONG UISendMapMessage(DWORD message, WPARAM wparam, LPARAM lparam) {
  if (g_bSuppressMapNotify || g_pMainMap == nullptr) return 0;
  return g_pMainMap->OnMessage(g_pMainMap, MWinMessage(message, g_pMainMap->id), wparam, lparam);
}

void UIMoveSensorReveal(LONG player, LONG range, LONG col, LONG row, LONG oldCol, LONG oldRow) {
  GetUiPort().UpdateSensorReveal(player, range, col, row, oldCol, oldRow);
}

void UISetTurnGlow(bool on) {
  if (g_pGameScreen != nullptr) g_pGameScreen->SetTurnGlow(on ? 1 : 0);
}

void UIEndTurn() {
  // Comes before the checks, so the glow goes off even when no turn is requested.
  UISetTurnGlow(false);
  {
    GameStateGuard state;
    // A repeated press returns here while a request is pending, so the icons do not fade twice for
    // one turn.
    if (g_pGalaxy == nullptr || g_pGalaxy->Turn().GetTurnPhase() != 0 ||
        g_pGalaxy->Turn().m_lEndTurnRequested != 0)
      return;
    g_pGalaxy->Turn().RequestNextTurn();
  }
  // Runs after the guard's scope, with this function's hold on the state lock released.
  if (g_pInfoIconBar != nullptr) g_pInfoIconBar->FadeIcons();
}
