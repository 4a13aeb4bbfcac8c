// Private to platform/: how a cancellation request reaches a blocked wait.
//
// Each thread started through plat::ThreadHandle owns one CancelState. A wait
// of the layer registers the condition variable it blocks on before it takes
// the object's mutex, and tests Requested() in its predicate while holding
// that mutex. Request() sets the flag, then notifies the registered variable
// under the object's mutex, so the waiter either sees the flag or is woken:
// no lost wake-up and no polling.
//
// Lock order: CancelState::mu before any object mutex. Never take mu while
// holding an object mutex (register first, then lock the object).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/sync.h"

namespace plat::detail {

struct CancelState {
  std::atomic<bool> requested{false};
  std::mutex mu;  // guards waitMutex and waitCv
  std::mutex* waitMutex = nullptr;
  std::condition_variable* waitCv = nullptr;
  // What SleepFor blocks on.
  std::mutex sleepMutex;
  std::condition_variable sleepCv;

  bool Requested() const { return requested.load(std::memory_order_acquire); }

  void Request() {
    requested.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> guard(mu);
    if (waitCv != nullptr) {
      // Taking the waiter's mutex orders this notify after its predicate test.
      std::lock_guard<std::mutex> objectGuard(*waitMutex);
      waitCv->notify_all();
    }
  }
};

// The calling thread's state; null on threads the layer did not start.
CancelState* CurrentCancelState();

// Registers, for its lifetime, the variable the calling thread blocks on.
// Construct it before locking `mutex`; it must outlive the wait.
class WaitRegistration {
 public:
  WaitRegistration(std::mutex& mutex, std::condition_variable& cv) : m_state(CurrentCancelState()) {
    if (m_state == nullptr) return;
    std::lock_guard<std::mutex> guard(m_state->mu);
    m_state->waitMutex = &mutex;
    m_state->waitCv = &cv;
  }
  ~WaitRegistration() {
    if (m_state == nullptr) return;
    std::lock_guard<std::mutex> guard(m_state->mu);
    m_state->waitMutex = nullptr;
    m_state->waitCv = nullptr;
  }
  WaitRegistration(const WaitRegistration&) = delete;
  WaitRegistration& operator=(const WaitRegistration&) = delete;

  bool Cancelled() const { return m_state != nullptr && m_state->Requested(); }

 private:
  CancelState* m_state;
};

// Blocks on cv (whose mutex `lock` holds) until ready() is true, the calling
// thread is cancelled, or timeoutMs passes (INFINITE: no limit). A condition
// that is already true wins over a cancellation (Signaled); the waiter only
// gets Cancelled instead of blocking.
template <typename Ready>
WaitResult BlockUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                      const WaitRegistration& reg, unsigned timeoutMs, Ready ready) {
  auto done = [&] { return ready() || reg.Cancelled(); };
  if (timeoutMs == 0xFFFFFFFFu) {
    cv.wait(lock, done);
  } else {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    cv.wait_until(lock, deadline, done);
  }
  if (ready()) return WaitResult::Signaled;
  return reg.Cancelled() ? WaitResult::Cancelled : WaitResult::Timeout;
}

}  // namespace plat::detail
