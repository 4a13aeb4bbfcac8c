// The timed runs of the benchmark programs that print their own figures:
// the clock readings they share, this thread's CPU time, and the best or
// the median of several runs, so a busy machine shows less.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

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

// This thread's CPU time so far, in milliseconds: what a frame's work on
// the calling thread costs, without the time other processes of a busy
// machine take from it (a difference of two readings).
inline double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The median of the values (the upper middle one of an even count), 0 for
// none: one run slowed by the machine does not move it.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace qvbench
