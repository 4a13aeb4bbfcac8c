/*
 * Turns three slider positions into whole percentages that aim at a sum of 100. SplitSpending
 * scales the unlocked positions, then corrects the rounding and the locks; ApplySpendingSliders
 * feeds it the empire's stored shares and writes the result back.
 */
#include "empire/spending_split.h"

#include <algorithm>

#include "core/debug_log.h"
#include "empire/civilization_treasury.h"
#include "platform/safeguards.h"

namespace {

LONG HoldToPercent(LONG value) { return std::clamp<LONG>(value, 0, 100); }

// 100 x position / n rounded half up, in integers so that 54.5 gives 55.
LONG PercentOf(LONG position, LONG total) {
  // The total must not be zero; SplitSpending uses the stored shares in that case.
  const LONGLONG scaled = static_cast<LONGLONG>(position) * 1000 / total;
  return static_cast<LONG>((scaled + 5) / 10);
}

}  // namespace

SpendingSplit SplitSpending(const LONG (&positions)[SHARE_COUNT], const LONG (&stored)[SHARE_COUNT],
                            const bool (&locked)[SHARE_COUNT], int moved) {
  SpendingSplit out;
  LONG* s = out.shares;
  LONG n = 0;
  for (int i = 0; i < SHARE_COUNT; ++i) n += HoldToPercent(positions[i]);
  for (int i = 0; i < SHARE_COUNT; ++i) {
    if (n == 0 || locked[i])
      s[i] = HoldToPercent(stored[i]);
    else
      s[i] = PercentOf(HoldToPercent(positions[i]), n);
  }
  auto sum = [s] { return s[0] + s[1] + s[2]; };
  // Without a moved share the rounded values stand, even off 100: three equal positions give
  // 33/33/33.
  if (sum() == 100 || moved < 0 || moved >= SHARE_COUNT) return out;

  const int y = (moved + 1) % SHARE_COUNT, z = (moved + 2) % SHARE_COUNT;
  bool fixed[SHARE_COUNT] = {locked[0], locked[1], locked[2]};
  if (locked[y] && locked[z]) {
    // Two locks leave the moved share no choice; held to 0 when the locked
    // two already pass 100, the balancing below cannot then move anything.
    s[moved] = HoldToPercent(100 - s[y] - s[z]);
  } else if (locked[y] || locked[z]) {
    const int freeShare = locked[y] ? z : y;
    const int lockedShare = locked[y] ? y : z;
    // With positions 80/30/40, the second locked at 30 and the first moved, scaling gives 53/30/27
    // and the free share drops to 17.
    s[freeShare] = std::max<LONG>(0, 100 - s[moved] - s[lockedShare]);
  } else {
    fixed[moved] = true;
  }

  int rounds = 0;
  // Steps one point at a time past the fixed shares: 60/40/40 with the first moved scales to
  // 43/29/29 and ends at 43/28/29.
  while (sum() != 100 && rounds < kMaxBalanceRounds) {
    ++rounds;
    for (int i = 0; i < SHARE_COUNT && sum() != 100; ++i) {
      if (fixed[i]) continue;
      if (sum() > 100 && s[i] > 0)
        --s[i];
      else if (sum() < 100 && s[i] < 100)
        ++s[i];
    }
  }
  if (sum() != 100) {
    out.bounded = true;
    DebugMessage("Spending split: balancing stopped after %d rounds at %ld/%ld/%ld", rounds,
                 static_cast<long>(s[0]), static_cast<long>(s[1]), static_cast<long>(s[2]));
  }
  return out;
}

SpendingSplit ApplySpendingSliders(classCivilization& civ, const LONG (&positions)[SHARE_COUNT],
                                   const bool (&locked)[SHARE_COUNT], int moved) {
  // Copied first because locked shares, and all three when every slider is at 0, come from the old
  // values.
  const LONG stored[SHARE_COUNT] = {civ.Treasury().m_SpendingShare[0], civ.Treasury().m_SpendingShare[1],
                                    civ.Treasury().m_SpendingShare[2]};
  const SpendingSplit split = SplitSpending(positions, stored, locked, moved);
  for (int i = 0; i < SHARE_COUNT; ++i) civ.Treasury().m_SpendingShare[i] = split.shares[i];
  return split;
}
