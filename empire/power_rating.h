// An empire's power rating: the integer part of its military share plus
// 1.5 times its economic share (both in percent of the living empires'
// totals, Statistics). Arithmetic on the empire's own figures, so headless
// games and the AI have it as the screens do.
//
// Threads: any thread that may read the empires (the AI worker under the
// game-state lock, the main thread).
#pragma once

#include "platform/win_types.h"

class classCivilization;

LONG GetCivPowerRating(const classCivilization& civ);
