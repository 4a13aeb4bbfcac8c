/*
 * Turns readings of a replaceable high-resolution clock into ticks, which are either counted or
 * posted to an event the counter owns. Start reads the shared frequency and zeroes the period, so
 * a rate has to be set after it; with period 0 each update gives a tick. UpdateAll takes one
 * reading and hands it along the chain to Advance, which works out how many periods have passed
 * and moves the due time on. IsTickPending and ClearTick then use the store that the mode selects.
 */
#include "core/tick_counter.h"

#include "core/debug_log.h"
#include "platform/clock.h"

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

namespace {

const TickCounterClock kPlatformClock = {&plat::PerformanceCounter, &plat::PerformanceFrequency,
                                         &plat::TickCountMs};
const TickCounterClock* g_pTickClock = &kPlatformClock;

constexpr DWORD kCountingMode = 1;

}  // namespace

// Keeps the pointer, not a copy, so an installed clock must outlive its use. Readers rely on
// g_pTickClock never being null.
void SetTickCounterClock(const TickCounterClock* clock) { g_pTickClock = clock ? clock : &kPlatformClock; }

ULONGLONG g_TickCounterFrequency = 0;

TickCounter::TickCounter(int useEvent) { SetUseEvent(useEvent); }

TickCounter::~TickCounter() { delete m_event; }

void TickCounter::SetUseEvent(int useEvent) {
  delete m_event;
  m_event = nullptr;
  if (useEvent) {
    m_flags &= ~kCountingMode;
    m_event = new EventSem;
  } else {
    m_flags |= kCountingMode;
  }
}

void TickCounter::Start() {
  const LONGLONG frequency = g_pTickClock->performanceFrequency();
  if (frequency <= 0)
    DebugMessage("*** QueryPerformanceFrequency returned FALSE ***");
  else
    g_TickCounterFrequency = static_cast<ULONGLONG>(frequency);
  m_nextDue = g_pTickClock->performanceCounter();
  m_period = 0;
  m_startTick = g_pTickClock->tickCountMs();
  m_reserved = 0;
  m_pendingTicks = 0;
}

void TickCounter::SetTickRate(DWORD ticksPerSecond) {
  if (ticksPerSecond == 0) {
    _AssertMsg("Timer", __LINE__);
    return;
  }
  m_period = g_TickCounterFrequency / ticksPerSecond;
  m_ticksPerSecond = ticksPerSecond;
  m_pendingTicks = 0;
}

void TickCounter::SetSecondsPerTick(float seconds) {
  const double period = static_cast<double>(g_TickCounterFrequency) * static_cast<double>(seconds);
  // Zero or less gives period 0, a tick on every update. The test also keeps a negative value out
  // of the unsigned cast.
  m_period = period > 0.0 ? static_cast<ULONGLONG>(period) : 0;
  m_ticksPerSecond = 0;
  m_pendingTicks = 0;
}

void TickCounter::UpdateAll() {
  const LONGLONG now = g_pTickClock->performanceCounter();
  for (KXLinkedList* node = this; node != nullptr; node = node->GetNext())
    if (auto* counter = dynamic_cast<TickCounter*>(node)) counter->Advance(now);
}

void TickCounter::Advance(LONGLONG now) {
  if (m_period == 0) {
    m_nextDue = now;
    SignalTick();
    return;
  }
  if (now <= m_nextDue) return;
  // One tick per elapsed period, counted at once rather than one loop step
  // per period, so a long stall cannot spin the main loop.
  const ULONGLONG behind = static_cast<ULONGLONG>(now - m_nextDue);
  // Rounds up, so one unit late already counts as a tick. With period 100, due time 1000 and now
  // 1250, behind is 250, ticks is 3 and the next due time is 1300, still on the old grid.
  const ULONGLONG ticks = (behind + m_period - 1) / m_period;
  m_nextDue += static_cast<LONGLONG>(ticks * m_period);
  if (m_flags & kCountingMode) {
    const ULONGLONG pending = m_pendingTicks + ticks;
    m_pendingTicks = pending > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(pending);
  } else {
    SignalTick();
  }
}

int TickCounter::IsTickPending() const {
  if (m_flags & kCountingMode) return m_pendingTicks != 0;
  return m_event != nullptr && m_event->IsPosted();
}

void TickCounter::SignalTick() {
  if (m_flags & kCountingMode)
    ++m_pendingTicks;
  else if (m_event != nullptr)
    m_event->Post();
}

void TickCounter::ClearTick() {
  if (m_flags & kCountingMode)
    m_pendingTicks = 0;
  else if (m_event != nullptr)
    m_event->Reset();
}

void TickCounter::Restart() {
  ClearTick();
  m_nextDue = g_pTickClock->performanceCounter() + static_cast<LONGLONG>(m_period);
}

// Unsigned subtraction stays right when the millisecond count wraps: start 0xFFFFFFF0 and now 0x10
// give 32.
DWORD TickCounter::QuerySystemTick() const { return g_pTickClock->tickCountMs() - m_startTick; }

void TickCounter::StartTickRateSetCountdown() {
  m_countdown = kCalibrationUpdates;
  m_calibrationStart = 0;
}

void TickCounter::CancelTickRateSetCountdown() { m_countdown = 0; }

void TickCounter::CheckTickCountdown(DWORD now) {
  if (m_countdown == 0) return;
  // The first call after arming only records its start time and does not use up a count. That time
  // is in milliseconds since Start, so now must be on the same scale, as QuerySystemTick gives it.
  if (m_calibrationStart == 0) {
    m_calibrationStart = g_pTickClock->tickCountMs() - m_startTick;
    return;
  }
  if (--m_countdown != 0) return;
  DWORD d = (now - m_calibrationStart) / kCalibrationUpdates;
  if (d < 30) {
    _AssertMsg("Timer", __LINE__);
    d = 30;
  }
  m_ticksPerSecond = d;
  m_period = g_TickCounterFrequency / d;
  m_pendingTicks = 0;
}
