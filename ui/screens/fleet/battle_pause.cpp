/*
 * Free functions pass the pause calls on, so callers need not include the viewer's own header.
 */
#include "ui/screens/fleet/battle_pause.h"

#include "ui/screens/fleet/fleet_combat_wnd.h"
#include "platform/safeguards.h"

void UIPauseBattle() {
  if (g_pFleetCombatWnd != nullptr) g_pFleetCombatWnd->PauseForReport();
}

void UIRestoreBattlePause() {
  if (g_pFleetCombatWnd != nullptr) g_pFleetCombatWnd->RestorePlayersPause();
}
