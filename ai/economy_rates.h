// What the economy rates share with the research choice and the load
// (ai/economy_rates.cpp).
//
// Threads: the AI worker under the round's game-state lock, or the main
// thread while no round runs.
#pragma once

#include "platform/win_types.h"

class classCivilization;

// Percent of the empire's colonies whose surface builds no improvement.
// With plusOneDivisor the count of colonies + 1 divides (the minor races
// and the MorVane); else an empire without colonies is 100 % idle.
LONG IdleColonyShare(const classCivilization& civ, bool plusOneDivisor);

// Each share becomes weight x 100 / (the sum of the three weights), in the
// order social, military, research; a sum of 0 or less keeps the shares.
void SetSpendingShares(classCivilization& civ, LONG military, LONG social, LONG research);
