/*
 * Checks that the game state lock can be taken again by the thread that holds it but not by
 * another, and that a random float uses one draw of the shared generator.
 */
#include "core/game_state_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/random_range.h"
#include "platform/crt_rand.h"

namespace {

TEST(GameStateLock, NestsOnOneThreadAndExcludesAnother) {
  GameStateGuard outer;
  ASSERT_TRUE(outer.Locked());
  {
    GameStateGuard inner;  // the ports take it again inside a locked update
    EXPECT_TRUE(inner.Locked());
  }
  // Starts as true, so a false can only come from the other thread's attempt while outer is still
  // held.
  std::atomic<bool> otherGotIt{true};
  std::thread other([&] { otherGotIt = GameStateLock().TryLock(); });
  other.join();
  EXPECT_FALSE(otherGotIt);
}

TEST(RandomFloatInRange, StepsOfATenThousandthOfTheSpanFromOneDraw) {
  crt_srand(77);
  // The remainder runs from 0 to 10000, so both ends can be reached: 10000 * 2.0 * 0.0001 is 2.0,
  // which added to 0.5 gives 2.5.
  const int draw = crt_rand() % 10001;
  const int next = crt_rand();
  crt_srand(77);
  EXPECT_FLOAT_EQ(RandomFloatInRange(0.5f, 2.5f), 0.5f + static_cast<float>(draw) * 2.0f * 0.0001f);
  EXPECT_EQ(crt_rand(), next);  // exactly one draw
  for (int i = 0; i < 200; ++i) {
    const float v = RandomFloatInRange(-1.0f, 1.0f);
    EXPECT_GE(v, -1.0f);
    EXPECT_LE(v, 1.0f);
  }
}

}  // namespace
