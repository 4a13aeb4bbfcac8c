#include "platform/thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/cancel_internal.h"
#include "platform/clock.h"
#include "platform/safeguards.h"

namespace plat {

namespace {
// Below-normal levels as nice values over the program's: below normal (-1)
// 5 more, lowest (-2) 10 more, idle (-15 and under) the least share there is.
constexpr int kNicePerLevel = 5;
constexpr int kIdlePriority = -15;
constexpr int kIdleNice = 19;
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

void ThreadHandle::SetPriority(int priority) {
  // Ordinary users may not raise a thread above normal here, so those
  // levels are kept as hints only. A level below normal becomes a nice
  // value of the thread alone (Linux keeps one per thread), for good: it
  // cannot be raised back. With the system's session groups a nice value
  // weighs only against this program's own threads, so the main thread and
  // the AI worker go first on a shared processor.
  if (priority >= 0) return;
  // Counted from the program's own nice value (its first thread's), as the
  // levels count from the program's class.
  const int base = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
  const int nice =
      priority <= kIdlePriority ? kIdleNice : std::min(kIdleNice, base - priority * kNicePerLevel);
  const DWORD id = Id();
  // Under the lock the thread takes to say it ended: until then its id is
  // its own and not yet one the system may give another thread. A hint:
  // where it fails the thread runs on at its old priority.
  std::lock_guard<std::mutex> guard(m_control->mu);
  if (!m_control->ended) ::setpriority(PRIO_PROCESS, static_cast<id_t>(id), nice);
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
