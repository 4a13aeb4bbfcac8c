// The timed runs of the benchmark programs that print their own figures:
// the best of several runs, so a busy machine shows less.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace qvbench {

// The fastest of runs calls of work, in milliseconds.
inline double BestMs(int runs, const std::function<void()>& work) {
  using Clock = std::chrono::steady_clock;
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace qvbench
