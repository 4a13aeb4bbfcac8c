// TickCounter turns the high-resolution counter into a stream of ticks (the
// main loop's clock, window timers, the tooltip delay). Counters chain
// through their list link so one update serves the chain; a counter in event
// mode signals an EventSem it owns.
//
// Threads: tick counters take no lock: their owner updates and reads them on
// one thread. SetTickCounterClock is for tests and must not race with counter
// use.
#pragma once

#include "core/linked_list.h"
#include "core/threads.h"
#include "platform/win_types.h"

// Where tick counters read time. The default reads the platform clock; tests
// install their own to drive counters by hand.
struct TickCounterClock {
  LONGLONG (*performanceCounter)();
  LONGLONG (*performanceFrequency)();  // 0 or less: no counter
  DWORD (*tickCountMs)();
};
// Null restores the platform clock.
void SetTickCounterClock(const TickCounterClock* clock);

class TickCounter : public KXLinkedList {
 public:
  explicit TickCounter(int useEvent);
  ~TickCounter() override;

  // 1: ticks signal an owned EventSem; 0: ticks are counted.
  void SetUseEvent(int useEvent);
  void Start();
  // Ignored (with an assertion record) for a rate of 0.
  void SetTickRate(DWORD ticksPerSecond);
  void SetSecondsPerTick(float seconds);
  // Advances this counter and every counter after it in its chain.
  void UpdateAll();
  int IsTickPending() const;
  void SignalTick();
  void ClearTick();
  void Restart();
  // Milliseconds since Start.
  DWORD QuerySystemTick() const;

  void StartTickRateSetCountdown();
  void CancelTickRateSetCountdown();
  void CheckTickCountdown(DWORD now);

  DWORD GetTicksPerSecond() const { return m_ticksPerSecond; }
  ULONGLONG GetPeriod() const { return m_period; }
  DWORD GetPendingTicks() const { return m_pendingTicks; }

  static constexpr DWORD kCalibrationUpdates = 150;

 private:
  void Advance(LONGLONG now);

  DWORD m_startTick = 0;
  DWORD m_reserved = 0;
  DWORD m_ticksPerSecond = 30;
  DWORD m_countdown = 0;
  DWORD m_calibrationStart = 0;
  EventSem* m_event = nullptr;  // owned; event mode only
  DWORD m_flags = 0;            // bit 0: counting mode
  DWORD m_pendingTicks = 0;
  ULONGLONG m_period = 0;  // counter units per tick; 0 = a tick on every update
  LONGLONG m_nextDue = 0;
};

// The performance-counter frequency every tick counter uses, refreshed by
// each TickCounter::Start.
extern ULONGLONG g_TickCounterFrequency;
