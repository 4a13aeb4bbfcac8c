// One line for a figure against its target: what was measured, the figure
// now, the target (an upper bound) and whether the figure is within it,
// "met" or "MISSED". The benchmarks never fail on a figure: a reader of the
// output (or a script) sees the verdict.
#pragma once

#include <cstdio>

namespace qvbench {

inline const char* TargetVerdict(double now, double target) { return now <= target ? "met" : "MISSED"; }

// "<what>: now 3.142 ms, target at most 5 ms: met"
inline void PrintTargetLine(const char* what, double now, double target, const char* unit = "ms") {
  std::printf("%s: now %.3f %s, target at most %g %s: %s\n", what, now, unit, target, unit,
              TargetVerdict(now, target));
}

}  // namespace qvbench
