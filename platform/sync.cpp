/*
 * Builds blocking primitives from a std::mutex and a condition variable kept in a private State,
 * whose flags and counters are guarded by that mutex. Waits pass a predicate to detail::BlockUntil
 * along with a WaitRegistration made from the same pair; Set and Unlock change what the predicate
 * tests and then notify. A table of named events adds sharing by name, holding weak references so
 * that callers alone keep the events alive.
 */
#include "platform/sync.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/cancel_internal.h"
#include "platform/safeguards.h"

namespace plat {

// ---------------------------------------------------------------------------
// Event

struct Event::State {
  std::mutex mu;
  std::condition_variable cv;
  bool manual = false;
  bool set = false;
};

Event::Event(bool manualReset, bool initiallySet) : m_state(std::make_unique<State>()) {
  m_state->manual = manualReset;
  m_state->set = initiallySet;
}

Event::~Event() = default;

void Event::Set() {
  std::lock_guard<std::mutex> guard(m_state->mu);
  m_state->set = true;
  // An auto-reset signal is for one waiter; waking all would only send the
  // rest back to sleep.
  if (m_state->manual)
    m_state->cv.notify_all();
  else
    m_state->cv.notify_one();
}

void Event::Reset() {
  std::lock_guard<std::mutex> guard(m_state->mu);
  m_state->set = false;
}

bool Event::IsSet() const {
  std::lock_guard<std::mutex> guard(m_state->mu);
  return m_state->set;
}

WaitResult Event::Wait(DWORD timeoutMs) {
  State& s = *m_state;
  // reg is declared before lock, so it is built before s.mu is taken and destroyed after s.mu is
  // released; keep that order, since both use the same non-recursive mutex.
  detail::WaitRegistration reg(s.mu, s.cv);
  std::unique_lock<std::mutex> lock(s.mu);
  const WaitResult result = detail::BlockUntil(lock, s.cv, reg, timeoutMs, [&] { return s.set; });
  // Consuming the signal under the lock that saw it set keeps two waiters from sharing one Set().
  // A timeout or cancellation leaves the flag alone.
  if (result == WaitResult::Signaled && !s.manual) s.set = false;
  return result;
}

// ---------------------------------------------------------------------------
// RecursiveMutex

struct RecursiveMutex::State {
  std::mutex mu;
  std::condition_variable cv;
  std::thread::id owner;
  unsigned depth = 0;
  unsigned waiting = 0;  // threads inside LockFor's wait
};

RecursiveMutex::RecursiveMutex() : m_state(std::make_unique<State>()) {}

RecursiveMutex::~RecursiveMutex() = default;

WaitResult RecursiveMutex::Lock() { return LockFor(INFINITE); }

WaitResult RecursiveMutex::LockFor(DWORD timeoutMs) {
  State& s = *m_state;
  const std::thread::id self = std::this_thread::get_id();
  detail::WaitRegistration reg(s.mu, s.cv);
  std::unique_lock<std::mutex> lock(s.mu);
  // The owner must be let in before the wait below, whose predicate needs depth 0 and would block
  // it on itself. A second lock takes depth from 1 to 2 and so needs two Unlock calls.
  if (s.depth > 0 && s.owner == self) {
    ++s.depth;
    return WaitResult::Signaled;
  }
  ++s.waiting;
  const WaitResult result = detail::BlockUntil(lock, s.cv, reg, timeoutMs, [&] { return s.depth == 0; });
  --s.waiting;
  if (result == WaitResult::Signaled) {
    s.owner = self;
    s.depth = 1;
  }
  return result;
}

bool RecursiveMutex::TryLock() {
  State& s = *m_state;
  const std::thread::id self = std::this_thread::get_id();
  std::lock_guard<std::mutex> guard(s.mu);
  if (s.depth == 0) {
    s.owner = self;
    s.depth = 1;
    return true;
  }
  if (s.owner != self) return false;
  ++s.depth;
  return true;
}

void RecursiveMutex::Unlock() {
  State& s = *m_state;
  std::lock_guard<std::mutex> guard(s.mu);
  // Unlocking a mutex this thread does not hold is a caller fault; ignoring
  // it keeps the real owner's lock intact.
  if (s.depth == 0 || s.owner != std::this_thread::get_id()) return;
  // Only the outermost Unlock frees the mutex: from depth 2 the first call leaves 1 and the owner
  // unchanged. One wake-up is enough because one waiter can take it.
  if (--s.depth == 0) {
    s.owner = std::thread::id();
    s.cv.notify_one();
  }
}

bool RecursiveMutex::IsOwnedByCurrentThread() const {
  std::lock_guard<std::mutex> guard(m_state->mu);
  return m_state->depth > 0 && m_state->owner == std::this_thread::get_id();
}

bool RecursiveMutex::IsLocked() const {
  std::lock_guard<std::mutex> guard(m_state->mu);
  return m_state->depth > 0;
}

bool RecursiveMutex::HasWaiters() const {
  std::lock_guard<std::mutex> guard(m_state->mu);
  return m_state->waiting > 0;
}

// ---------------------------------------------------------------------------
// Named events

std::shared_ptr<Event> OpenNamedEvent(const char* name, bool manualReset, bool initiallySet) {
  if (name == nullptr || *name == '\0') return std::make_shared<Event>(manualReset, initiallySet);

  static std::mutex registryMutex;
  // Never deleted, so the table stays valid during static destruction at exit.
  static std::map<std::string, std::weak_ptr<Event>>* registry =
      new std::map<std::string, std::weak_ptr<Event>>;
  std::lock_guard<std::mutex> guard(registryMutex);
  // Drop names whose events are gone, so the table does not grow with them.
  for (auto it = registry->begin(); it != registry->end();) {
    if (it->second.expired())
      it = registry->erase(it);
    else
      ++it;
  }
  auto& slot = (*registry)[name];
  // Null for a new name's empty slot, and also when the last holder let go after the sweep, since
  // holders release without registryMutex.
  std::shared_ptr<Event> event = slot.lock();
  if (!event) {
    event = std::make_shared<Event>(manualReset, initiallySet);
    slot = event;
  }
  return event;
}

}  // namespace plat
