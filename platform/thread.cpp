#include "platform/thread.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/cancel_internal.h"
#include "platform/clock.h"
#include "platform/safeguards.h"

namespace plat {

namespace {
// The layer thread running here, or null on threads started elsewhere.
thread_local detail::CancelState* t_cancel = nullptr;
}  // namespace

detail::CancelState* detail::CurrentCancelState() { return t_cancel; }

// Shared by the handle and the running thread, so whichever lets go last
// frees it: a detached thread keeps its own bookkeeping alive.
struct ThreadHandle::Control {
  detail::CancelState cancel;
  ThreadProc proc = nullptr;
  void* argument = nullptr;

  std::mutex mu;  // guards the fields below
  std::condition_variable cv;
  bool idKnown = false;
  bool ended = false;
  DWORD id = 0;
  DWORD exitCode = STILL_ACTIVE;

  // Touched only by the owning handle.
  std::thread thread;
};

namespace {

// By value: the thread holds its own reference to the control block for its
// whole run, whatever becomes of the handle.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void RunThread(std::shared_ptr<ThreadHandle::Control> control) {
  t_cancel = &control->cancel;
  {
    std::lock_guard<std::mutex> guard(control->mu);
    control->id = CurrentThreadId();
    control->idKnown = true;
  }
  control->cv.notify_all();

  const DWORD code = control->proc(control->argument);

  t_cancel = nullptr;
  {
    std::lock_guard<std::mutex> guard(control->mu);
    control->exitCode = code;
    control->ended = true;
  }
  control->cv.notify_all();
  // Releasing `control` here may free it when the handle was detached.
}

}  // namespace

ThreadHandle::ThreadHandle(std::shared_ptr<Control> control) : m_control(std::move(control)) {}

std::unique_ptr<ThreadHandle> ThreadHandle::Start(ThreadProc proc, void* argument) {
  if (proc == nullptr) return nullptr;
  auto control = std::make_shared<Control>();
  control->proc = proc;
  control->argument = argument;
  try {
    control->thread = std::thread(RunThread, control);
  } catch (const std::system_error&) {
    // Out of threads or memory: the caller gets no handle, as the system's
    // own thread creation reports it.
    return nullptr;
  }
  return std::unique_ptr<ThreadHandle>(new ThreadHandle(std::move(control)));
}

ThreadHandle::~ThreadHandle() {
  std::thread& thread = m_control->thread;
  if (!thread.joinable()) return;
  bool ended;
  {
    std::lock_guard<std::mutex> guard(m_control->mu);
    ended = m_control->ended;
  }
  // An ended thread only has its return path left, so joining is brief and
  // keeps the sanitizers' view clean. A running one (or this very thread)
  // is let go; it holds its own reference to the control block.
  if (ended && thread.get_id() != std::this_thread::get_id())
    thread.join();
  else
    thread.detach();
}

WaitResult ThreadHandle::Join(DWORD timeoutMs) {
  Control& c = *m_control;
  // A thread waiting for its own end would never see it (a deadlock).
  if (t_cancel == &c.cancel) return c.cancel.Requested() ? WaitResult::Cancelled : WaitResult::Timeout;
  detail::WaitRegistration reg(c.mu, c.cv);
  std::unique_lock<std::mutex> lock(c.mu);
  return detail::BlockUntil(lock, c.cv, reg, timeoutMs, [&] { return c.ended; });
}

bool ThreadHandle::HasEnded() const {
  std::lock_guard<std::mutex> guard(m_control->mu);
  return m_control->ended;
}

DWORD ThreadHandle::ExitCode() const {
  std::lock_guard<std::mutex> guard(m_control->mu);
  return m_control->ended ? m_control->exitCode : STILL_ACTIVE;
}

DWORD ThreadHandle::Id() const {
  std::unique_lock<std::mutex> lock(m_control->mu);
  // The new thread publishes its id first thing; this wait is brief.
  m_control->cv.wait(lock, [&] { return m_control->idKnown; });
  return m_control->id;
}

void ThreadHandle::RequestCancel() { m_control->cancel.Request(); }

bool ThreadHandle::CancelAndWait(DWORD graceMs) {
  RequestCancel();
  return Join(graceMs) == WaitResult::Signaled;
}

void ThreadHandle::SetPriority(int /*priority*/) {
  // Ordinary users may not raise priorities here, and lowering one cannot be
  // undone; the scheduler's fairness serves the game as well.
}

bool CurrentThreadCancelRequested() { return t_cancel != nullptr && t_cancel->Requested(); }

WaitResult SleepFor(DWORD ms) {
  detail::CancelState* state = t_cancel;
  if (state == nullptr) {
    SleepMs(ms);
    return WaitResult::Timeout;
  }
  if (ms == 0) {
    if (state->Requested()) return WaitResult::Cancelled;
    YieldThread();
    return WaitResult::Timeout;
  }
  detail::WaitRegistration reg(state->sleepMutex, state->sleepCv);
  std::unique_lock<std::mutex> lock(state->sleepMutex);
  // Nothing ever makes the condition true: the sleep ends by time-out or
  // cancellation.
  return detail::BlockUntil(lock, state->sleepCv, reg, ms, [] { return false; });
}

DWORD CurrentThreadId() { return static_cast<DWORD>(::gettid()); }

void YieldThread() { std::this_thread::yield(); }

}  // namespace plat
