// Clock: the high-resolution counter, the millisecond tick count and sleep.
//
// All values come from the monotonic clock, so they never jump with the wall
// clock. Any thread may call these.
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

// Sleeps for ms milliseconds; 0 gives up the rest of the time slice.
void SleepMs(DWORD ms);

}  // namespace plat
