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

// The social weight once the idle colonies are counted: late in the game
// (after turn 150) an empire with more than two thirds of its colonies idle
// has little to build socially, so the weight drops by 10 twice (never to 10
// or below), and to 1 when more than 80 % are idle.
LONG SocialWeightAfterIdleRule(LONG social, LONG idle, LONG turn);

// Each share becomes weight x 100 / (the sum of the three weights), in the
// order social, military, research; a sum of 0 or less keeps the shares.
void SetSpendingShares(classCivilization& civ, LONG military, LONG social, LONG research);
