/*
 * Each function takes at most one crt_rand draw and reduces it to its range by remainder.
 */
#include "core/random_range.h"

#include <cmath>
#include <utility>

#include "platform/crt_rand.h"

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

int RandomIntInRange(int a, int b) {
  // Equal bounds return without drawing, so the seeded stream does not advance.
  if (a == b) return a;
  const long long lo = a < b ? a : b;
  const long long hi = a < b ? b : a;
  return static_cast<int>(lo + crt_rand() % (hi - lo + 1));
}

float RandomRealInRange(float a, float b) {
  long long lo = static_cast<long long>(a);
  // For 1.5 and 3.2 the draw gives 1 to 4, and 4 is then capped to 3.2.
  long long hi = static_cast<long long>(std::ceil(b));
  if (hi < lo) std::swap(lo, hi);
  if (hi == lo) hi = lo + 1;
  const float r = static_cast<float>(lo + crt_rand() % (hi - lo + 1));
  return r > b ? b : r;
}

float RandomFloatInRange(float low, float high) {
  const float step = static_cast<float>(crt_rand() % 10001);
  return low + step * (high - low) * 0.0001f;
}
