// The local player's empire colour, which some windows and rows take on
// every showing rather than once: the improvement summary and its rows, and
// the other windows that show one empire's things to their owner.
//
// Main thread.
#pragma once

#include "platform/win_types.h"

class MWin;

// The interface colour the local player's empire keeps; false (out
// untouched) when there is no local empire (before a game, or an AI-only
// game).
bool LocalEmpireColour(DWORD& out);

// Tints the window with LocalEmpireColour; without a local empire the
// window keeps its colour. It does not run the window's own Refresh, so a
// window whose Refresh calls it keeps its refresh flag and is tinted again
// at every showing.
void ApplyLocalPlayerColour(MWin& window);
