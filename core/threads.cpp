#include "core/threads.h"

#include "core/debug_log.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

// ---------------------------------------------------------------- Thread

Thread::Thread(EntryProc entry, void* argument, DWORD /*flags*/)
    : m_stopEvent(std::make_unique<plat::Event>(false, false)) {
  // Started here, not in the initialiser list: the stop event must exist
  // before the thread can poll it.
  m_handle = plat::ThreadHandle::Start(entry, argument);
  if (m_handle)
    m_threadId = m_handle->Id();
  else
    DebugError("Thread: could not start a thread.");
}

// The platform handle lets a still-running thread go on its own.
Thread::~Thread() = default;

int Thread::IsRunning(DWORD ms) const {
  if (!m_handle) return 0;
  return m_handle->Join(ms) == plat::WaitResult::Signaled ? 0 : 1;
}

DWORD Thread::getExitCode() const { return m_handle ? m_handle->ExitCode() : 0; }

int Thread::isStopEventSignaled(DWORD ms) const {
  if (!m_stopEvent) return 0;
  // A cancellation request counts as a stop request, so a loop polling this
  // ends after Kill as it does after Stop.
  return m_stopEvent->Wait(ms) == plat::WaitResult::Timeout ? 0 : 1;
}

void Thread::Kill() {
  if (m_handle) m_handle->RequestCancel();
}

void Thread::Suspend() {
  if (m_handle) m_handle->RequestCancel();
}

void Thread::Resume() {}

void Thread::SetPriority(int priority) {
  if (m_handle) m_handle->SetPriority(priority);
}

void Thread::Wait() {
  if (m_handle) m_handle->Join(INFINITE);
}

int Thread::Stop() {
  if (!m_handle || m_handle->Join(50) == plat::WaitResult::Signaled) return 1;
  if (!m_stopEvent) return 0;
  m_stopEvent->Set();
  GiveupThreadTime();
  const bool ended = m_handle->Join(kStopGraceMs) == plat::WaitResult::Signaled;
  m_threadId = 0xFFFFFFFFu;
  if (ended) return 1;
  // The thread ignored its stop event: ask its waits to give up, and stop
  // waiting rather than block the caller forever. The handle lets the thread
  // go when this object is destroyed.
  DebugError("Thread::Stop: thread did not stop within %u ms; cancelled and detached.", kStopGraceMs);
  m_handle->RequestCancel();
  return 0;
}

void GiveupThreadTime() { plat::SleepMs(0); }

// ---------------------------------------------------------------- MutexSem

MutexSem::MutexSem() : m_mutex(std::make_unique<plat::RecursiveMutex>()) {}
MutexSem::~MutexSem() = default;

int MutexSem::Request() { return m_mutex->Lock() == plat::WaitResult::Signaled ? 1 : 0; }
int MutexSem::RequestIfFree() { return m_mutex->TryLock() ? 1 : 0; }
void MutexSem::Release() { m_mutex->Unlock(); }

int MutexSem::IsOwned() {
  if (!m_mutex->TryLock()) return 1;
  m_mutex->Unlock();
  return 0;
}

// ---------------------------------------------------------------- EventSem

EventSem::EventSem() : m_event(std::make_unique<plat::Event>(true, false)) {}
EventSem::~EventSem() = default;

void EventSem::Post() { m_event->Set(); }
void EventSem::Reset() { m_event->Reset(); }
void EventSem::WaitOn() { m_event->Wait(INFINITE); }
int EventSem::WaitOn(DWORD ms) { return m_event->Wait(ms) == plat::WaitResult::Signaled ? 1 : 0; }
int EventSem::IsPosted() { return m_event->IsSet() ? 1 : 0; }

// ---------------------------------------------------------------- TickCounter

namespace {

const TickCounterClock kPlatformClock = {&plat::PerformanceCounter, &plat::PerformanceFrequency,
                                         &plat::TickCountMs};
const TickCounterClock* g_pTickClock = &kPlatformClock;

constexpr DWORD kCountingMode = 1;

}  // namespace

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

DWORD TickCounter::QuerySystemTick() const { return g_pTickClock->tickCountMs() - m_startTick; }

void TickCounter::StartTickRateSetCountdown() {
  m_countdown = kCalibrationUpdates;
  m_calibrationStart = 0;
}

void TickCounter::CancelTickRateSetCountdown() { m_countdown = 0; }

void TickCounter::CheckTickCountdown(DWORD now) {
  if (m_countdown == 0) return;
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

// ---------------------------------------------------------------- tooltip delay

float g_fToolTipDelay = 1.0f;
TickCounter g_ToolTipTickCounter(0);

void SetToolTipDelay(float seconds) {
  g_fToolTipDelay = seconds;
  g_ToolTipTickCounter.SetSecondsPerTick(seconds);
  g_ToolTipTickCounter.Restart();
}
