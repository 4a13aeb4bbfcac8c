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
