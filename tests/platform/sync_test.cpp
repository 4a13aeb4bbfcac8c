/*
 * Events, the recursive mutex, named events and the single instance lock are tested from several
 * threads and, for the last, from a forked process. A thread gets a pointer to its std::function,
 * so that function and what it captures must live until the thread is joined. Results come back as
 * exit codes, an atomic or captured locals that are read after the join. Joins have a time limit,
 * so that a lost wakeup shows up as a failed check.
 */
#include "platform/sync.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"
#include "support/test_support.h"
#include "tests/platform/start_fn.h"

namespace {

using plat::Event;
using plat::RecursiveMutex;
using plat::ThreadHandle;
using plat::WaitResult;

using qvtest::StartFn;

// Waits (bounded) until pred holds; the bound only guards against a hang.
template <typename Pred>
bool Eventually(Pred pred) {
  // 5000 sleeps of 1 ms give the condition about five seconds or more. The check after the loop
  // catches one that came true during the last sleep.
  for (int i = 0; i < 5000; ++i) {
    if (pred()) return true;
    plat::SleepMs(1);
  }
  return pred();
}

TEST(Event, ZeroWaitsFollowTheResetMode) {
  struct Case {
    bool manual, initiallySet;
    WaitResult first, second;
    bool setAfter;
  };
  const Case cases[] = {
      {false, true, WaitResult::Signaled, WaitResult::Timeout, false},  // a test consumes it
      {true, true, WaitResult::Signaled, WaitResult::Signaled, true},   // stays until Reset
      {false, false, WaitResult::Timeout, WaitResult::Timeout, false},
      {true, false, WaitResult::Timeout, WaitResult::Timeout, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "manual " << c.manual << " set " << c.initiallySet);
    Event e(c.manual, c.initiallySet);
    EXPECT_EQ(e.IsSet(), c.initiallySet);  // IsSet does not consume
    EXPECT_EQ(e.IsSet(), c.initiallySet);
    EXPECT_EQ(e.Wait(0), c.first);
    EXPECT_EQ(e.Wait(0), c.second);
    EXPECT_EQ(e.IsSet(), c.setAfter);
    // With no waiter there to take the signal, Reset withdraws it in both modes, so the next zero
    // wait times out.
    e.Set();
    e.Reset();
    EXPECT_EQ(e.Wait(0), WaitResult::Timeout);
  }
}

TEST(Event, TimedWaitTimesOutAfterItsTime) {
  Event e(false, false);
  // The start is taken before the wait, on a clock that does not jump with the system time. Only
  // the lower bound is checked, since a busy machine may wake the thread much later than 20 ms.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(e.Wait(20), WaitResult::Timeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

TEST(Event, AutoResetWakesExactlyOneWaiterPerSet) {
  Event e(false, false);
  // Atomic because both waiters add to it while the main thread polls it.
  std::atomic<int> woken{0};
  std::function<unsigned()> waiter = [&] {
    const WaitResult r = e.Wait(INFINITE);
    ++woken;
    return r == WaitResult::Signaled ? 1u : 0u;
  };
  auto a = StartFn(waiter);
  auto b = StartFn(waiter);

  // This may run before either thread has reached its Wait. The signal then stays set until one of
  // them takes it, so the test does not depend on the timing.
  e.Set();
  ASSERT_TRUE(Eventually([&] { return woken.load() >= 1; }));
  // Give a wrongly woken second waiter the chance to show up.
  plat::SleepMs(20);
  EXPECT_EQ(woken.load(), 1);
  EXPECT_FALSE(e.IsSet());  // the waiter consumed the signal

  // The second Set comes after IsSet has shown the first signal to be gone, so the two cannot
  // merge into one and leave a waiter blocked.
  e.Set();
  ASSERT_EQ(a->Join(5000), WaitResult::Signaled);
  ASSERT_EQ(b->Join(5000), WaitResult::Signaled);
  EXPECT_EQ(woken.load(), 2);
  EXPECT_EQ(a->ExitCode(), 1u);
  EXPECT_EQ(b->ExitCode(), 1u);
  EXPECT_FALSE(e.IsSet());
}

TEST(Event, ManualResetWakesEveryWaiterAndStaysSet) {
  Event e(true, false);
  std::function<unsigned()> waiter = [&] { return e.Wait(INFINITE) == WaitResult::Signaled ? 1u : 0u; };
  std::vector<std::unique_ptr<ThreadHandle>> threads;
  for (int i = 0; i < 3; ++i) threads.push_back(StartFn(waiter));
  // A thread that reaches its Wait after this call passes too, because a manual reset event stays
  // set.
  e.Set();
  for (auto& t : threads) {
    ASSERT_EQ(t->Join(5000), WaitResult::Signaled);
    EXPECT_EQ(t->ExitCode(), 1u);
  }
  EXPECT_TRUE(e.IsSet());
}

TEST(RecursiveMutex, NestsAndExcludesOtherThreads) {
  RecursiveMutex m;
  EXPECT_FALSE(m.IsLocked());
  ASSERT_EQ(m.Lock(), WaitResult::Signaled);
  // The owner takes the mutex again without blocking, even with a zero wait. The three calls bring
  // the depth to three, and each needs its own Unlock.
  ASSERT_EQ(m.LockFor(0), WaitResult::Signaled);
  ASSERT_TRUE(m.TryLock());
  EXPECT_TRUE(m.IsOwnedByCurrentThread());

  // The view from a second thread. The owner could not test exclusion itself, as its own TryLock
  // would just nest.
  struct Seen {
    bool tryLock, owned, locked;
    WaitResult timed;
  };
  auto lookFromAnotherThread = [&m] {
    Seen seen{};
    std::function<unsigned()> fn = [&] {
      seen.tryLock = m.TryLock();
      // A lock that was gained is given back at once. Otherwise IsLocked and LockFor below would
      // see this thread's own hold, and the thread would end as the owner.
      if (seen.tryLock) m.Unlock();
      seen.owned = m.IsOwnedByCurrentThread();
      seen.locked = m.IsLocked();
      seen.timed = m.LockFor(10);
      if (seen.timed == WaitResult::Signaled) m.Unlock();
      return 0u;
    };
    auto t = StartFn(fn);
    // The thread writes to seen and runs fn, both locals of this lambda, so it has to end before
    // the lambda returns.
    EXPECT_EQ(t->Join(5000), WaitResult::Signaled);
    return seen;
  };

  Seen held = lookFromAnotherThread();
  EXPECT_FALSE(held.tryLock);
  EXPECT_FALSE(held.owned);
  EXPECT_TRUE(held.locked);
  EXPECT_EQ(held.timed, WaitResult::Timeout);

  // Two Unlocks take the depth from three to one, which must still keep other threads out.
  m.Unlock();
  m.Unlock();
  EXPECT_TRUE(m.IsOwnedByCurrentThread());  // one level still held
  EXPECT_FALSE(lookFromAnotherThread().tryLock);

  m.Unlock();
  EXPECT_FALSE(m.IsLocked());
  Seen released = lookFromAnotherThread();
  EXPECT_TRUE(released.tryLock);
  EXPECT_EQ(released.timed, WaitResult::Signaled);
}

TEST(RecursiveMutex, UnlockByAnotherThreadLeavesTheOwnerHoldingIt) {
  RecursiveMutex m;
  ASSERT_EQ(m.Lock(), WaitResult::Signaled);
  std::function<unsigned()> fn = [&] {
    // This thread does not own the mutex, so the call must neither free it nor lower the owner's
    // depth.
    m.Unlock();
    return 0u;
  };
  auto t = StartFn(fn);
  ASSERT_EQ(t->Join(5000), WaitResult::Signaled);
  EXPECT_TRUE(m.IsOwnedByCurrentThread());
  m.Unlock();
  EXPECT_FALSE(m.IsLocked());
}

TEST(RecursiveMutex, BlockedLockTakesItWhenReleasedAndExcludes) {
  RecursiveMutex m;
  int counter = 0;  // guarded by m; a data race here shows under TSan
  std::function<unsigned()> fn = [&] {
    for (int i = 0; i < 2000; ++i) {
      // The lock is released at the end of each pass, so the two threads can alternate between
      // passes.
      plat::ScopedLock lock(m);
      if (!lock.Locked()) return 0u;
      ++counter;
    }
    return 1u;
  };
  // Taken before the threads start, so neither can count until the Unlock below.
  ASSERT_EQ(m.Lock(), WaitResult::Signaled);
  auto a = StartFn(fn);
  auto b = StartFn(fn);
  EXPECT_EQ(a->Join(20), WaitResult::Timeout);  // blocked behind the main thread
  m.Unlock();
  ASSERT_EQ(a->Join(5000), WaitResult::Signaled);
  ASSERT_EQ(b->Join(5000), WaitResult::Signaled);
  EXPECT_EQ(a->ExitCode(), 1u);
  EXPECT_EQ(b->ExitCode(), 1u);
  // Two threads of 2000 passes each. An update lost to poor exclusion would leave the sum below
  // 4000.
  EXPECT_EQ(counter, 4000);
}

// A holder can tell that another thread waits for the lock, and when it
// has stopped waiting (it took the lock, or its wait ran out).
TEST(RecursiveMutex, TellsWhetherAThreadWaitsForIt) {
  RecursiveMutex m;
  EXPECT_FALSE(m.HasWaiters());
  ASSERT_EQ(m.Lock(), WaitResult::Signaled);
  EXPECT_EQ(m.Lock(), WaitResult::Signaled);  // its own nested lock is no wait
  m.Unlock();
  EXPECT_FALSE(m.HasWaiters());
  std::function<unsigned()> fn = [&] {
    if (m.Lock() != WaitResult::Signaled) return 0u;
    m.Unlock();
    return 1u;
  };
  auto waiter = StartFn(fn);
  while (!m.HasWaiters()) std::this_thread::yield();
  // HasWaiters has turned true by now, so the other thread is in its wait and this Unlock has to
  // wake it.
  m.Unlock();
  ASSERT_EQ(waiter->Join(5000), WaitResult::Signaled);
  EXPECT_EQ(waiter->ExitCode(), 1u);
  EXPECT_FALSE(m.HasWaiters());

  ASSERT_EQ(m.Lock(), WaitResult::Signaled);
  std::function<unsigned()> timed = [&] { return m.LockFor(1) == WaitResult::Timeout ? 1u : 0u; };
  auto late = StartFn(timed);
  ASSERT_EQ(late->Join(5000), WaitResult::Signaled);
  EXPECT_EQ(late->ExitCode(), 1u);
  // The main thread still holds the mutex here, so the waiter can have been taken off only by its
  // timeout.
  EXPECT_FALSE(m.HasWaiters());
  m.Unlock();
}

TEST(NamedEvent, SameNameGivesTheSameEventWhileHeld) {
  auto a = plat::OpenNamedEvent("qvtest.named", true, false);
  auto b = plat::OpenNamedEvent("qvtest.named", false, true);  // mode and state of the first open win
  // Differs from the first name in one letter's case, and names are case-sensitive, so this is
  // another event.
  auto other = plat::OpenNamedEvent("qvtest.Named", false, false);
  ASSERT_TRUE(a && b && other);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), other.get());
  EXPECT_FALSE(b->IsSet());
  a->Set();
  EXPECT_EQ(b->Wait(0), WaitResult::Signaled);
  EXPECT_EQ(b->Wait(0), WaitResult::Signaled);  // manual reset, from the first open

  // Unnamed events are always new.
  EXPECT_NE(plat::OpenNamedEvent(nullptr, false, false), plat::OpenNamedEvent(nullptr, false, false));

  // Once every holder let go the name starts afresh.
  a.reset();
  b.reset();
  // Opened as auto reset where the old event was manual. The timeout of the second wait below
  // shows that the mode comes from this open and that the old event is gone.
  auto fresh = plat::OpenNamedEvent("qvtest.named", false, false);
  EXPECT_FALSE(fresh->IsSet());
  fresh->Set();
  EXPECT_EQ(fresh->Wait(0), WaitResult::Signaled);
  EXPECT_EQ(fresh->Wait(0), WaitResult::Timeout);
}

// The lock file lives in the user data folder, which TempFolders points at
// a fresh temporary folder.
TEST(SingleInstanceLock, SecondHolderFailsInThisProcessAndAnother) {
  qvtest::TempFolders folders;
  // Gives 1 if a new process gets the lock and 0 if it is refused. A failed fork or an abnormal
  // end gives -1, which matches neither expectation.
  auto acquiredInChild = [] {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The child tries with an object of its own, then leaves by _exit, so the destructors of the
      // objects copied from the parent do not run there.
      plat::SingleInstanceLock child;
      ::_exit(child.Acquire("game") ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  };

  plat::SingleInstanceLock first;
  ASSERT_TRUE(first.Acquire("game"));
  EXPECT_TRUE(first.Acquire("game"));  // already held by this object
  EXPECT_EQ(acquiredInChild(), 0);

  plat::SingleInstanceLock second;
  EXPECT_FALSE(second.Acquire("game"));
  plat::SingleInstanceLock otherName;
  EXPECT_TRUE(otherName.Acquire("editor"));

  first.Release();
  // The refusal above did not spoil this object: it can take the name once the first holder has
  // let go.
  EXPECT_TRUE(second.Acquire("game"));
  second.Release();
  EXPECT_EQ(acquiredInChild(), 1);
  EXPECT_TRUE(std::filesystem::exists(folders.User() + "/game.lock"));  // left for the next start
}

TEST(SingleInstanceLock, RefusesNamesThatAreNotPlainFileNames) {
  qvtest::TempFolders folders;
  // The name becomes part of a file name in the user data folder, so one with a slash could lead
  // to another folder.
  for (const char* name : {"", ".", "..", "../game", "sub/game", "/tmp/game"}) {
    plat::SingleInstanceLock lock;
    EXPECT_FALSE(lock.Acquire(name)) << name;
  }
  plat::SingleInstanceLock lock;
  EXPECT_FALSE(lock.Acquire(nullptr));
}

}  // namespace
