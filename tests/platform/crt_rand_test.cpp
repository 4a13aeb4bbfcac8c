/*
 * Pins the sequence that crt_rand gives for seed 1, its separate state per thread and its range.
 * Every test seeds first, since the calling thread's state outlives a test.
 */
#include "platform/crt_rand.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<int> Draw(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(crt_rand());
  return v;
}

TEST(CrtRand, SeedOneGivesTheRuntimeSequence) {
  crt_srand(1);
  EXPECT_EQ(Draw(5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(CrtRand, NewThreadStartsAtSeedOneAndDoesNotDisturbOthers) {
  crt_srand(12345);
  // Seeding again rewinds this thread, so the last Draw(3) matches only if neither new thread
  // moved its state.
  const std::vector<int> expectedHere = [] {
    crt_srand(12345);
    auto v = Draw(3);
    crt_srand(12345);
    return v;
  }();

  std::vector<int> a, b;
  std::thread ta([&] { a = Draw(5); });
  std::thread tb([&] { b = Draw(5); });
  ta.join();
  tb.join();
  EXPECT_EQ(a, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
  EXPECT_EQ(a, b);
  EXPECT_EQ(Draw(3), expectedHere);
}

TEST(CrtRand, StaysInRange) {
  crt_srand(0xDEADBEEF);
  for (int i = 0; i < 10000; ++i) {
    const int r = crt_rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, CRT_RAND_MAX);
  }
}

}  // namespace
