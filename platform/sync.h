// Events, mutexes and named events.
//
// Every wait here is a layer wait: when the waiting thread was started through
// plat::ThreadHandle and its owner asked it to cancel, the wait returns
// WaitResult::Cancelled promptly instead of blocking on. All classes are safe
// to use from any thread; none may be copied.
#pragma once

#include <memory>

#include "platform/win_types.h"

namespace plat {

enum class WaitResult { Signaled, Timeout, Cancelled };

// An event object. Auto-reset: a successful wait consumes the signal, so one
// waiter wakes per Set(). Manual-reset: stays signalled until Reset().
class Event {
 public:
  Event(bool manualReset, bool initiallySet);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // Signalled now. Does not consume an auto-reset signal.
  bool IsSet() const;
  // Waits up to timeoutMs (INFINITE: no limit; 0: a test that consumes an
  // auto-reset signal when there is one).
  WaitResult Wait(DWORD timeoutMs);

  struct State;

 private:
  std::unique_ptr<State> m_state;
};

// A re-entrant mutex that knows its owner. Lock/Unlock pairs nest.
class RecursiveMutex {
 public:
  RecursiveMutex();
  ~RecursiveMutex();
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  // Waits without limit. Returns Cancelled (without the lock) only when the
  // calling layer thread was asked to cancel.
  WaitResult Lock();
  WaitResult LockFor(DWORD timeoutMs);
  bool TryLock();
  void Unlock();
  bool IsOwnedByCurrentThread() const;
  // Held by some thread right now.
  bool IsLocked() const;

  struct State;

 private:
  std::unique_ptr<State> m_state;
};

// The critical section of the original design is the same re-entrant lock.
using CriticalSection = RecursiveMutex;

class ScopedLock {
 public:
  explicit ScopedLock(RecursiveMutex& m) : m_mutex(m) { m_locked = m_mutex.Lock() == WaitResult::Signaled; }
  ~ScopedLock() {
    if (m_locked) m_mutex.Unlock();
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;
  bool Locked() const { return m_locked; }

 private:
  RecursiveMutex& m_mutex;
  bool m_locked;
};

// Named events live within the process: the first open of a name creates the
// event with the given reset mode and state, later opens of the same name
// (case-sensitive) return the same event. The event lives while any holder
// keeps it.
std::shared_ptr<Event> OpenNamedEvent(const char* name, bool manualReset, bool initiallySet);

// One running copy of the program per user: an exclusive lock on a file in
// the user data folder. Released by the destructor or when the process ends.
class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // false when another process holds the lock of this name.
  bool Acquire(const char* name);
  void Release();

 private:
  int m_fd = -1;
};

}  // namespace plat
