// The split of an empire's spending between military, social and research
// as the economy page's three sliders set it: the shares always sum to 100.
//
// The sliders propose; a locked share keeps its stored value; the moved
// share is never locked (its slider is disabled while latched). Balancing
// steps the free shares by 1 in the order military, social, research until
// the sum is 100.
//
// Bounded: a save with inconsistent shares (70/70/0 with two locks) could
// make the balancing step forever, since only free shares above 0 may give;
// it stops after kMaxBalanceRounds rounds, every share held to 0..100, and
// says so in the log.
//
// Threads: callers hold the game-state lock (the AI worker reads the shares
// while it plans).
#pragma once

#include "platform/win_types.h"

class classCivilization;

enum SpendingShare : int { SHARE_MILITARY = 0, SHARE_SOCIAL = 1, SHARE_RESEARCH = 2, SHARE_COUNT = 3 };

struct SpendingSplit {
  LONG shares[SHARE_COUNT] = {};
  // The balancing hit its bound (the shares may then not sum to 100).
  bool bounded = false;
};

constexpr int kMaxBalanceRounds = 300;

// positions: the three slider positions (0..100); stored: the empire's
// shares; locked: latched lock buttons; moved: the share whose slider moved.
SpendingSplit SplitSpending(const LONG (&positions)[SHARE_COUNT], const LONG (&stored)[SHARE_COUNT],
                            const bool (&locked)[SHARE_COUNT], int moved);

// SplitSpending on the empire's stored shares; the result is stored in it.
SpendingSplit ApplySpendingSliders(classCivilization& civ, const LONG (&positions)[SHARE_COUNT],
                                   const bool (&locked)[SHARE_COUNT], int moved);
