// CCycleTimer: a stopwatch over the processor's cycle counter (read after a
// serialising instruction), in counter ticks, nanoseconds, microseconds,
// milliseconds, seconds or minutes. Where there is no cycle counter the
// platform's monotonic high-resolution counter takes its place.
//
// The counter's frequency and the cost of one read are calibrated once, on
// first use, against the platform's monotonic clock; the process priority is
// never touched. After that the calibration is read-only, so stopwatches on
// different threads need no lock; one stopwatch belongs to one thread.
// Counter readings of different cores are assumed to agree (true of every
// processor with an invariant counter).
#pragma once

#include "platform/win_types.h"

class CCycleTimer {
 public:
  enum Units {
    kTicks = 0,
    kNanoseconds = 1,
    kMicroseconds = 2,
    kMilliseconds = 3,
    kSeconds = 4,
    kMinutes = 5
  };

  explicit CCycleTimer(int units = kTicks);
  virtual ~CCycleTimer() = default;

  // Stores the units and resets.
  virtual void SetUnits(int units);
  virtual int GetUnits() const;
  virtual int IsRunning() const;
  virtual void Start();
  // Adds the running interval to the total; nothing when not running.
  virtual void Stop();
  virtual void Reset();
  // Reset and Start in one.
  virtual void Restart();
  // The total of the stopped runs plus the current one, in the units
  // (truncated toward zero); unknown units give 0.
  virtual LONGLONG GetElapsed(LONGLONG& out);
  virtual float GetElapsedFloat(float& out);
  virtual LONGLONG GetElapsed();

 private:
  LONGLONG ElapsedTicks();

  int m_units;
  ULONGLONG m_start = 0;  // counter value less the read cost; 0 when not running
  ULONGLONG m_accumulated = 0;
};

// Counter ticks per second, and ticks one serialised read costs, as
// calibrated (calibrating on the first call).
ULONGLONG CycleTimerFrequency();
DWORD CycleTimerReadOverhead();

// Tests replace the counter; null restores the processor's.
using CycleCounterRead = ULONGLONG (*)();
void SetCycleCounterSource(CycleCounterRead read);

// Times successive clicks on the planet window's lists, in milliseconds.
extern CCycleTimer g_ClickTimer;
