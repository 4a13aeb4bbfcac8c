// The modules a constructor could still add to a starbase, counted by
// module type: the one rule both the constructor's own check
// (classStarShip::CanUpgradeStarbase) and the upgrade question's list use.
//
// Thread: any thread that holds the game state.
#pragma once

#include "platform/win_types.h"

class classStarShip;

// Module types counted (a module's "Type": 0..3 the starbase types, 4 any).
constexpr int kStarbaseModuleTypes = 7;

// counts[t] = the modules of type t that fit the starbase (its own type or
// any), whose technologies its owner has, whose required module is built
// and that are not built yet; a repair module only while the starbase is
// damaged. All 0 for a ship without a starbase record. Returns the total.
LONG CountUpgradeModules(classStarShip* starbaseShip, LONG (&counts)[kStarbaseModuleTypes]);
