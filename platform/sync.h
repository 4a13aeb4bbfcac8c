// Events, mutexes and named events.
//
// Every wait here is a layer wait: when the waiting thread was started through
// plat::ThreadHandle and its owner asked it to cancel, the wait returns
// WaitResult::Cancelled promptly instead of blocking on (a blocked wait is
// woken). What is available at once is still granted to a cancelled thread (a
// set event, a free or already-owned mutex), so it can take the locks it needs
// to clean up; it just never blocks. All classes are safe to use from any
// thread; none may be copied. Destroying an object while a thread waits on it
// is undefined.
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
  // Some thread waits in Lock or LockFor right now. The lock is not fair: a
  // thread that unlocks and locks again at once keeps it before a woken
  // waiter runs, so a holder that means to let waiters in asks this.
  bool HasWaiters() const;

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

// One running copy of the program per user: an exclusive lock on the file
// "<name>.lock" in the user data folder. The lock belongs to the object, so a
// second object of the same name fails as well, in this process or another.
// Released by the destructor or when the process ends. (Implemented in
// single_instance.cpp.)
class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // false when another holder has the lock of this name, or the name is not
  // a plain file name, or the file cannot be made. true when already held.
  bool Acquire(const char* name);
  void Release();

 private:
  int m_fd = -1;
};

}  // namespace plat
