// The battle viewer's pause as other windows ask for it: the battle report
// stops the replay while it is shown and gives the player's own pause back
// when it closes. Both reach the viewer (g_pFleetCombatWnd) and do nothing
// while it does not exist.
//
// Main thread only.
#pragma once

void UIPauseBattle();
void UIRestoreBattlePause();
