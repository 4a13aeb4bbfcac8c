// The battle viewer's pause as other windows ask for it: the battle report
// stops the replay while it is shown and gives the player's own pause back
// when it closes. The viewer installs the two steps while it exists; with
// none installed both calls do nothing.
//
// Main thread only.
#pragma once

#include <functional>

struct BattlePauseHooks {
  // Stops the replay (the player's pause state is kept apart).
  std::function<void()> pause;
  // Applies the player's pause state to the replay again.
  std::function<void()> restore;
};

// Installs the viewer's steps and returns the ones they replace; empty
// members: nothing.
BattlePauseHooks SetBattlePauseHooks(BattlePauseHooks hooks);

void UIPauseBattle();
void UIRestoreBattlePause();
