// Clock: the high-resolution counter, the millisecond tick count and sleep.
//
// All values but NowLocal come from the monotonic clock, so they never jump
// with the wall clock. Any thread may call these.
#pragma once

#include "platform/win_types.h"

namespace plat {

// Current value and frequency (counts per second) of the high-resolution
// counter. The frequency is constant for the life of the process.
LONGLONG PerformanceCounter();
LONGLONG PerformanceFrequency();

// Milliseconds since an arbitrary start, wrapping at 2^32 like the
// system tick count.
DWORD TickCountMs();

// The wall clock's local date and time, for names and stamps the player
// sees; game time never comes from it. month 1..12, day 1..31.
struct LocalTime {
  int year, month, day, hour, minute, second, millisecond;
};
LocalTime NowLocal();

// Sleeps for ms milliseconds; 0 gives up the rest of the time slice.
void SleepMs(DWORD ms);

}  // namespace plat
