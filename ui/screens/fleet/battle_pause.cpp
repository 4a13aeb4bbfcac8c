#include "ui/screens/fleet/battle_pause.h"

#include <utility>

#include "platform/safeguards.h"

namespace {

BattlePauseHooks& Hooks() {
  static BattlePauseHooks hooks;
  return hooks;
}

}  // namespace

BattlePauseHooks SetBattlePauseHooks(BattlePauseHooks hooks) { return std::exchange(Hooks(), std::move(hooks)); }

void UIPauseBattle() {
  if (Hooks().pause) Hooks().pause();
}

void UIRestoreBattlePause() {
  if (Hooks().restore) Hooks().restore();
}
