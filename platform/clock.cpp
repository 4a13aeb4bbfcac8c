#include "platform/clock.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

#include "platform/safeguards.h"

namespace plat {

namespace {
constexpr LONGLONG kNanosPerSecond = 1000000000;

LONGLONG MonotonicNanos() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<LONGLONG>(ts.tv_sec) * kNanosPerSecond + ts.tv_nsec;
}
}  // namespace

// The counter counts nanoseconds of the monotonic clock.
LONGLONG PerformanceCounter() { return MonotonicNanos(); }

LONGLONG PerformanceFrequency() { return kNanosPerSecond; }

DWORD TickCountMs() {
  // Truncation to 32 bits is the wrap the callers expect (about 49.7 days).
  return static_cast<DWORD>(static_cast<ULONGLONG>(MonotonicNanos() / 1000000));
}

LocalTime NowLocal() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  ::localtime_r(&ts.tv_sec, &local);
  return LocalTime{local.tm_year + 1900,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   static_cast<int>(ts.tv_nsec / 1000000)};
}

void SleepMs(DWORD ms) {
  if (ms == 0) {
    ::sched_yield();
    return;
  }
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // A signal cuts nanosleep short; sleep on for what remains.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace plat
