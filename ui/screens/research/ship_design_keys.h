// The ship designer's key map "ShipDesignKeyCallback", installed by the
// screen builder on the designer, the shipyard and the starport. On a key
// press: H shows or hides the hard-point indicators, Delete removes and M
// moves the selected part (these three while the designer is shown); the
// digits, "=" "-" (and the numeric pad's) and Ctrl with the arrows are the
// camera panel's commands, which go to the first shown of the design view,
// the shipyard's model view and the starport's model view.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "ui/framework/key_maps.h"

class MWin;

extern const KeyBindingRecord kShipDesignKeys[];
void ShipDesignKeyHandler(MWin* target, DWORD action, std::uintptr_t value);

// The model views the camera keys reach when the design view is hidden:
// rank 0 the shipyard's, rank 1 the starport's (null: none). Each screen
// registers its view when it makes it.
void SetShipDesignKeyView(int rank, MWin* modelView);
