// Which ships an empire pays upkeep for: its own ships that count for
// upkeep and do not serve a trade route (a freighter on a route pays none).
// The ship maintenance sum and the domestic maintenance list ask the same
// question here, so the list always shows what the sum counts.
//
// Threads: callers hold the game-state lock.
#pragma once

#include "platform/win_types.h"

class classStarShip;

bool PaysShipUpkeep(const classStarShip& ship, LONG player);
