// The split of spending between military, social and research as the
// economy page's sliders set it: the proposal from the slider positions,
// the locks, and the bounded balancing. Expected shares worked out by hand
// from the rule (rounding half up, then balancing in the order military,
// social, research).
#include "empire/spending_split.h"

#include <gtest/gtest.h>

#include "empire/civilization_treasury.h"
#include "tests/game/small_galaxy.h"

namespace {

// One row of the table. A locked share starts from its value in stored, a free one from its slider
// in positions; an empty locked list leaves all three free.
struct Case {
  const char* what;
  LONG positions[SHARE_COUNT];
  LONG stored[SHARE_COUNT];
  bool locked[SHARE_COUNT];
  int moved;
  LONG expected[SHARE_COUNT];
  bool bounded;
};

TEST(SpendingSplitTest, ProposalLocksAndBalancing) {
  // The positions 60, 30 and 20 add up to 110, so social gets 27 and research 18 beside the
  // military 55. With social locked at 30 the same start makes 55 + 30 + 18 = 103, and research
  // gives up 3. Three equal sliders give 33 each, 99 in all, and military, first in the order,
  // takes the missing point.
  const Case cases[] = {
      {"no lock: 54.5 rounds up, the sum is 100", {60, 30, 20}, {33, 33, 34}, {}, SHARE_MILITARY, {55, 27, 18}, false},
      {"social locked at 30: research takes the rest", {60, 30, 20}, {33, 30, 37}, {false, true, false},
       SHARE_MILITARY, {55, 30, 15}, false},
      {"both others locked: the moved share snaps back", {90, 10, 10}, {40, 25, 35}, {false, true, true},
       SHARE_MILITARY, {40, 25, 35}, false},
      {"military locked at 50, research asks 60: social 0, research balanced to 50", {10, 10, 30}, {50, 20, 30},
       {true, false, false}, SHARE_RESEARCH, {50, 0, 50}, false},
      {"no lock, the moved share held: the others give way", {100, 0, 0}, {33, 33, 34}, {}, SHARE_MILITARY,
       {100, 0, 0}, false},
      {"all sliders at 0: the stored shares stand", {0, 0, 0}, {20, 30, 50}, {}, SHARE_SOCIAL, {20, 30, 50}, false},
      {"no lock, three thirds: the free shares grow to 100", {1, 1, 1}, {33, 33, 34}, {}, SHARE_RESEARCH,
       {34, 33, 33}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SpendingSplit split = SplitSpending(c.positions, c.stored, c.locked, c.moved);
    EXPECT_EQ(split.shares[0], c.expected[0]);
    EXPECT_EQ(split.shares[1], c.expected[1]);
    EXPECT_EQ(split.shares[2], c.expected[2]);
    EXPECT_EQ(split.bounded, c.bounded);
  }
}

TEST(SpendingSplitTest, MovingMilitaryWithoutLocksAlwaysSumsTo100) {
  for (LONG m = 0; m <= 100; m += 7)
    for (LONG s = 0; s <= 100; s += 13)
      for (LONG r = 0; r <= 100; r += 11) {
        // The steps 7, 13 and 11 give 15 x 8 x 10 = 1200 combinations. The first is all zeros,
        // which has no sum to divide by; there the stored shares stand, so they must add up to 100
        // themselves.
        const LONG positions[SHARE_COUNT] = {m, s, r};
        const LONG stored[SHARE_COUNT] = {33, 33, 34};
        const bool locked[SHARE_COUNT] = {};
        const SpendingSplit split = SplitSpending(positions, stored, locked, SHARE_MILITARY);
        ASSERT_EQ(split.shares[0] + split.shares[1] + split.shares[2], 100) << m << "/" << s << "/" << r;
      }
}

TEST(SpendingSplitTest, InconsistentStoredSharesEndWithinTheBound) {
  // 70/70 locked: nothing may move enough, and the balancing must stop.
  const LONG positions[SHARE_COUNT] = {70, 70, 20};
  const LONG stored[SHARE_COUNT] = {70, 70, 0};
  const bool locked[SHARE_COUNT] = {true, true, false};
  const SpendingSplit split = SplitSpending(positions, stored, locked, SHARE_RESEARCH);
  // Research is the only free share and can fall no lower than 0, which still leaves 140. The flag
  // reports that the balancing gave up instead of reaching 100.
  EXPECT_TRUE(split.bounded);
  for (const LONG share : split.shares) {
    EXPECT_GE(share, 0);
    EXPECT_LE(share, 100);
  }
  EXPECT_EQ(split.shares[SHARE_RESEARCH], 0);
}

TEST(SpendingSplitTest, ApplyStoresTheSplitInTheEmpire) {
  qvtest::SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(0);
  civ->Treasury().m_SpendingShare[0] = 33;
  civ->Treasury().m_SpendingShare[1] = 30;
  civ->Treasury().m_SpendingShare[2] = 37;
  const LONG positions[SHARE_COUNT] = {60, 30, 20};
  const bool locked[SHARE_COUNT] = {false, true, false};
  // These are the numbers of the table's social-locked row, so a difference here lies in reading
  // or storing the treasury's shares, not in the split.
  ApplySpendingSliders(*civ, positions, locked, SHARE_MILITARY);
  EXPECT_EQ(civ->Treasury().m_SpendingShare[0], 55);
  EXPECT_EQ(civ->Treasury().m_SpendingShare[1], 30);
  EXPECT_EQ(civ->Treasury().m_SpendingShare[2], 15);
}

}  // namespace
