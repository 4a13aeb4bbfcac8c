// The galaxy screen's game keys: the handler of the "GameScr" and
// "StarMapKeys" key maps (ui/framework/key_maps.h). It reads the galaxy's
// selection; changes to the game run on the main thread under the game-state
// lock through the game model's own functions, screen-only actions go
// through the shell screens (shell/shell_screens.h), camera actions to the
// galaxy map when it exists.
//
// Main thread.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

class MWin;

// The key-map manager's call: only a press (value 1) acts; actions outside
// 1 to 77 do nothing; the context is not used.
void HandleGameKey(MWin* context, DWORD action, std::uintptr_t pressed);
