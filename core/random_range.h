// Random ranges over the C-runtime generator (crt_rand), for the game rules.
// They draw from the calling thread's crt_rand state, so a rule stream seeded
// per thread stays reproducible.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/crt_rand.h"

// A whole number between the bounds, both included, in either order.
int RandomIntInRange(int a, int b);
// lo = a truncated, hi = b rounded up; lo + rand() mod (hi - lo + 1), at most b.
float RandomRealInRange(float a, float b);
// low + (rand() mod 10001) * (high - low) * 0.0001, in single precision: a
// value from low to high in steps of a ten-thousandth of the span. One draw.
float RandomFloatInRange(float low, float high);

// Shuffles as the rules were tuned: each element from the second on swaps
// with one at or before it, drawn from the rule generator (one draw each).
template <typename T>
void RandomShuffle(std::vector<T>& items) {
  for (std::size_t i = 1; i < items.size(); ++i) {
    const std::size_t j = static_cast<std::size_t>(crt_rand()) % (i + 1);
    std::swap(items[i], items[j]);
  }
}
