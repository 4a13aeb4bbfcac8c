// The cheat and debug keys: the handler of the "CheatKeys" key map
// (ui/framework/key_maps.h), for testers and developers. A key acts only in
// cheat mode (the CHEAT option or Initialization/Cheat 1), outside
// online-ranked games, with the galaxy map shown, on a press. Changes run on
// the main thread under the game-state lock through the game model's own
// functions; most set the galaxy's cheat flag for the rest of the game.
//
// Main thread.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

class MWin;

void HandleCheatKey(MWin* context, DWORD action, std::uintptr_t pressed);

// The hard points a test hit (Ctrl+Shift+H) damages: [first, last) from
// two draws of 0..1 over n hard points, a in 0..n-1 and b in a+1..n-1.
// Empty (first == last) with fewer than 2 hard points.
struct CheatHardpointRange {
  LONG first = 0;
  LONG last = 0;
};
CheatHardpointRange CheatDamageRange(LONG hardpoints, float drawA, float drawB);

// The observer view of the cheat keys (Ctrl+Z, Ctrl+X): whether it is on
// and the local player it keeps. Forgotten by ResetCheatKeyState (tests).
bool IsCheatObserverOn();
void ResetCheatKeyState();
