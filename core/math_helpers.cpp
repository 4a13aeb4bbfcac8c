#include "core/math_helpers.h"

#include <cmath>

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

int RoundHalfUp(double x) {
  const int i = static_cast<int>(x);
  return (x * 10.0 - i * 10.0 >= 5.0) ? i + 1 : i;
}

int IsWithinPercent(int a, int b, int percent) {
  const long long d = static_cast<long long>(a) * percent / 100;
  return (a - d <= b && b <= a + d) ? 1 : 0;
}

float PowF(float a, float b) { return static_cast<float>(std::pow(a, b)); }
