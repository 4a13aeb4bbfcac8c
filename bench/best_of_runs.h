// The timed runs of the benchmark programs that print their own figures:
// the clock readings they share, and the best of several runs, so a busy
// machine shows less.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace qvbench {

using Clock = std::chrono::steady_clock;

// The time from a to b.
inline double Millis(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}
inline double Micros(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

// One call of fn, in milliseconds.
template <typename Fn>
double TimeMs(Fn fn) {
  const auto start = Clock::now();
  fn();
  return Millis(start, Clock::now());
}

// The fastest of runs calls of work, in milliseconds.
inline double BestMs(int runs, const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, Millis(start, Clock::now()));
  }
  return best;
}

}  // namespace qvbench
