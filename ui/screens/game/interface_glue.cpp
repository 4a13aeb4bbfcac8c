// The interface glue's map notifications.
#include "ui/screens/game/interface_glue.h"

#include "graphics/galaxy_view.h"
#include "ui/framework/mwin.h"
#include "platform/safeguards.h"

bool g_bSuppressMapNotify = false;

LONG UISendMapMessage(DWORD message, WPARAM wparam, LPARAM lparam) {
  if (g_bSuppressMapNotify || g_pMainMap == nullptr) return 0;
  return g_pMainMap->OnMessage(g_pMainMap, MWinMessage(message, g_pMainMap->id), wparam, lparam);
}
