// Helpers shared by the colony's units (objects/colony*.cpp) and nothing
// else: the owner lookup, saturating sums, and the single-precision
// constants and storage the economy formulas are written in.
//
// Why single precision matters: the formulas multiply by the float 0.01
// (0.0099999998) and store some intermediate products in floats before
// they are used again; both change results after truncation (100 x pop x
// 0.01f truncates to pop - 1, and a product of 49.9999989 stored as a
// float is 50). Keep() is that storage. Everything else is computed in
// double, which is at least as wide as what the formulas assume.
#pragma once

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "objects/object_types.h"
#include "platform/win_types.h"

class classCivilization;

namespace colony_rules {

// Single-precision constants, widened.
constexpr double kPercent = static_cast<double>(0.01f);
constexpr double kPerMille = static_cast<double>(0.001f);
constexpr double kTenth = static_cast<double>(0.1f);
constexpr double kTwentieth = static_cast<double>(0.05f);
// The float nearest 1 / 1.15 (corruption keeps this share of taxes).
constexpr double kCorruptionShare = static_cast<double>(static_cast<float>(1.0 / 1.15));

// A value stored in a float and read back. NaN, infinity and values past
// the float range pass unchanged (converting them would be undefined); the
// integer conversion after it counts them as 0.
inline double Keep(double value) {
  if (!(std::fabs(value) <= static_cast<double>(FLT_MAX))) return value;
  return static_cast<double>(static_cast<float>(value));
}

// x^y as the formulas take it: NaN (a negative base with a fraction) and
// infinity fall through to TruncToLong, which counts them as 0.
inline double Pow(double x, double y) { return std::pow(x, y); }

// The sum held to the 32-bit range, so that broken saved values or extreme
// bonuses never overflow.
inline LONG SumClamped(std::initializer_list<long long> values) {
  long long sum = 0;
  for (long long v : values) {
    if (v > 0 && sum > std::numeric_limits<long long>::max() - v) return std::numeric_limits<LONG>::max();
    if (v < 0 && sum < std::numeric_limits<long long>::min() - v) return std::numeric_limits<LONG>::min();
    sum += v;
  }
  if (sum > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  if (sum < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(sum);
}

// The empire of slot 0..35; null for any other slot or an empty one.
classCivilization* CivOf(LONG slot);

// The owner is the local player (never in an AI-only game).
bool IsLocalPlayer(LONG slot);

}  // namespace colony_rules
