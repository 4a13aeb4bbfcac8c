// Threads with an exit code, timed joins and cooperative cancellation.
//
// There is no safe way to kill or suspend a thread here. What the game asks
// as a kill becomes a cancellation request: every layer wait the thread makes
// (plat::Event, plat::RecursiveMutex, plat::ThreadHandle::Join, SleepFor)
// returns Cancelled from then on, and code running on threads checks
// CurrentThreadCancelRequested() between steps. The owner gives the thread a
// bounded grace and then detaches it.
#pragma once

#include <memory>

#include "platform/sync.h"
#include "platform/win_types.h"

namespace plat {

using ThreadProc = unsigned (*)(void* argument);

// Exit code reported while the thread still runs.
constexpr DWORD STILL_ACTIVE = 259;

class ThreadHandle {
 public:
  // Starts proc(argument) at once. Returns null when no thread could be made.
  static std::unique_ptr<ThreadHandle> Start(ThreadProc proc, void* argument);

  // A handle that is still running when destroyed is detached: the thread
  // runs on and frees its own bookkeeping when it ends.
  ~ThreadHandle();
  ThreadHandle(const ThreadHandle&) = delete;
  ThreadHandle& operator=(const ThreadHandle&) = delete;

  // Signaled when the thread has ended within timeoutMs. A thread joining
  // itself gets Timeout at once instead of a deadlock.
  WaitResult Join(DWORD timeoutMs);
  bool HasEnded() const;
  // The proc's result once it ended, STILL_ACTIVE before.
  DWORD ExitCode() const;
  DWORD Id() const;

  // Asks the thread to stop at its next layer wait or check.
  void RequestCancel();
  // Request cancellation, wait up to graceMs; true when the thread ended.
  // When it did not, the caller logs and lets the handle go (detach).
  bool CancelAndWait(DWORD graceMs);

  // Scheduling hint; accepted and ignored where the system has no use for it.
  void SetPriority(int priority);

  struct Control;

 private:
  explicit ThreadHandle(std::shared_ptr<Control> control);
  std::shared_ptr<Control> m_control;
};

// For code running on a layer thread: its owner asked it to stop.
// Always false on threads the layer did not start.
bool CurrentThreadCancelRequested();

// A sleep that ends early (returning Cancelled) when the calling thread is
// asked to cancel; Timeout after the full time. 0 yields.
WaitResult SleepFor(DWORD ms);

DWORD CurrentThreadId();
void YieldThread();

}  // namespace plat
