// Worker threads, mutexes and events.
//
// Thin wrappers over the platform layer's threads and events, in the shape the
// game code drives them: a Thread runs its function from construction and is
// asked to finish through its stop event; MutexSem is a re-entrant lock;
// EventSem a manual-reset event.
//
// There is no safe forced kill or suspend here: Thread::Kill and
// Thread::Suspend ask the thread to cancel, which every layer wait it makes
// honours (see platform/thread.h). Thread::Stop waits a bounded grace and then
// lets the thread go. The Thread destructor neither stops nor joins.
//
// Threads: Thread, MutexSem and EventSem may be used from any thread.
#pragma once

#include <memory>

#include "platform/win_types.h"

namespace plat {
class Event;
class RecursiveMutex;
class ThreadHandle;
}  // namespace plat

// Error code left in a MutexSem or EventSem whose object could not be made.
constexpr WORD SEMAPHORE_CREATE_FAILED = 1008;

class Thread {
 public:
  using EntryProc = unsigned (*)(void* argument);

  // Starts entry(argument) at once, before a derived class's constructor has
  // run: the entry function must not touch the derived part's members until
  // it knows they are built. The flags are not used.
  Thread(EntryProc entry, void* argument, DWORD flags);
  // Lets go of the thread without stopping or joining it.
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // 1 when the thread has not ended within ms milliseconds.
  int IsRunning(DWORD ms) const;
  // The thread's result once it ended, plat::STILL_ACTIVE before.
  DWORD getExitCode() const;

  // Asks the thread to cancel at its next layer wait or check; there is no
  // forced kill.
  void Kill();
  // Same as Kill: a thread cannot be frozen safely, so a suspend asks it to
  // stop. The request cannot be taken back.
  void Suspend();
  // Nothing to undo (see Suspend).
  void Resume();
  void SetPriority(int priority);
  // Waits without limit for the thread's end (a cancelled caller returns early).
  void Wait();

  // Signals the stop event and waits up to kStopGraceMs for the thread to
  // end. 1 when it ended; 0 when it had to be asked to cancel and let go.
  int Stop();

  DWORD GetThreadId() const { return m_threadId; }

  static constexpr DWORD kStopGraceMs = 1000;

 protected:
  // For the thread's own loop: 1 when the stop event is signalled within ms
  // (consuming the signal), or when the thread was asked to cancel.
  int isStopEventSignaled(DWORD ms) const;

 private:
  DWORD m_threadId = 0;
  std::unique_ptr<plat::ThreadHandle> m_handle;
  std::unique_ptr<plat::Event> m_stopEvent;  // auto-reset
};

// Gives up the rest of the calling thread's time slice.
void GiveupThreadTime();

// A re-entrant mutex (the owner may take it again; each Request needs its
// Release).
class MutexSem {
 public:
  MutexSem();
  ~MutexSem();
  MutexSem(const MutexSem&) = delete;
  MutexSem& operator=(const MutexSem&) = delete;

  // Waits without limit. 1 when taken; 0 only when the calling layer thread
  // was asked to cancel.
  int Request();
  // 1 only when the mutex was taken at once.
  int RequestIfFree();
  void Release();
  // 1 when another thread holds the mutex right now.
  int IsOwned();

  WORD GetError() const { return m_error; }

 private:
  WORD m_error = 0;
  std::unique_ptr<plat::RecursiveMutex> m_mutex;
};

// A manual-reset event, initially clear.
class EventSem {
 public:
  EventSem();
  ~EventSem();
  EventSem(const EventSem&) = delete;
  EventSem& operator=(const EventSem&) = delete;

  void Post();
  void Reset();
  void WaitOn();
  // 0 when the wait timed out (or the calling thread was asked to cancel),
  // else 1.
  int WaitOn(DWORD ms);
  // 1 when signalled now.
  int IsPosted();

  WORD GetError() const { return m_error; }

 private:
  WORD m_error = 0;
  std::unique_ptr<plat::Event> m_event;
};
