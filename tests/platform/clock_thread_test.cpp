/*
 * Checks the platform layer's clock and its thread handles: exit codes, priorities, cooperative
 * cancellation and detaching. Most thread tests hand a std::function to StartFn and steer the new
 * thread through events or atomics, so the handle is queried while the thread's state is known.
 * Results come back through captured locals, which the test reads after a successful Join or
 * CancelAndWait. Because those locals are captured by reference, the thread has to end before the
 * test's scope does; the detaching test uses shared ownership instead.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "tests/platform/start_fn.h"

namespace {

using plat::Event;
using plat::ThreadHandle;
using plat::WaitResult;

using qvtest::StartFn;

TEST(Clock, CounterIsSteadyAndTicksFollowSleep) {
  const LONGLONG frequency = plat::PerformanceFrequency();
  EXPECT_GT(frequency, 1000);
  EXPECT_EQ(plat::PerformanceFrequency(), frequency);

  const LONGLONG c0 = plat::PerformanceCounter();
  const DWORD t0 = plat::TickCountMs();
  plat::SleepMs(0);  // a yield, returns at once
  plat::SleepMs(20);
  const LONGLONG c1 = plat::PerformanceCounter();
  const DWORD t1 = plat::TickCountMs();
  // Counts per second divided by 50 are the counts in 20 ms: at 1,000,000 per second that is
  // 20,000.
  EXPECT_GE(c1 - c0, frequency / 50);  // at least the 20 ms slept
  // Unsigned difference: correct across the 32-bit wrap as well.
  EXPECT_GE(static_cast<DWORD>(t1 - t0), 19u);
}

TEST(ThreadHandle, ReportsStillActiveUntilItEndsThenItsExitCode) {
  Event go(true, false);
  std::atomic<DWORD> idInside{0};
  std::function<unsigned()> fn = [&] {
    idInside = plat::CurrentThreadId();
    return go.Wait(INFINITE) == WaitResult::Signaled ? 42u : 0u;
  };
  auto t = StartFn(fn);
  // The thread cannot return before go is set, so none of the checks up to that point race with
  // its end.
  EXPECT_EQ(t->ExitCode(), plat::STILL_ACTIVE);
  EXPECT_FALSE(t->HasEnded());
  EXPECT_EQ(t->Join(0), WaitResult::Timeout);
  // A join that times out leaves the handle usable; the later joins on it still succeed.
  EXPECT_EQ(t->Join(20), WaitResult::Timeout);
  t->SetPriority(2);  // a hint only

  const DWORD id = t->Id();
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, plat::CurrentThreadId());

  go.Set();
  ASSERT_EQ(t->Join(INFINITE), WaitResult::Signaled);
  EXPECT_TRUE(t->HasEnded());
  EXPECT_EQ(t->ExitCode(), 42u);
  EXPECT_EQ(idInside.load(), id);
  // Joining a thread that has already ended and been joined is allowed and reports Signaled again.
  EXPECT_EQ(t->Join(0), WaitResult::Signaled);
}

// A level below normal lowers the thread's own share for good (its nice
// value); a level above normal, which needs rights, changes nothing.
TEST(ThreadHandle, APriorityBelowNormalLowersOnlyThatThread) {
  struct Case {
    int priority;
    int niceAbove;  // the thread's nice value over the starting one
  } cases[] = {{2, 0}, {0, 0}, {-1, 5}, {-2, 10}, {-15, 40}};
  // The program's first thread, whose value the levels count from.
  const int mine = ::getpriority(PRIO_PROCESS, 0);
  for (const Case& c : cases) {
    Event go(true, false);
    // Nice values run from -20 to 19, so -100 can only mean that the thread never stored one.
    std::atomic<int> inside{-100};
    std::function<unsigned()> fn = [&] {
      if (go.Wait(INFINITE) != WaitResult::Signaled) return 0u;
      // On Linux the nice value belongs to a thread, and 0 names the calling one.
      inside = ::getpriority(PRIO_PROCESS, 0);
      return 1u;
    };
    auto t = StartFn(fn);
    // Set while the thread is held at go, so the value it reads afterwards already includes the
    // change.
    t->SetPriority(c.priority);
    go.Set();
    ASSERT_EQ(t->Join(INFINITE), WaitResult::Signaled);
    // The nice value stops at 19: starting from 0, priority -1 gives 5, while -15 would give 40
    // and ends at 19.
    EXPECT_EQ(inside.load(), std::min(19, mine + c.niceAbove)) << c.priority;
  }
  EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), mine);
}

TEST(ThreadHandle, StartWithoutProcGivesNoHandle) {
  EXPECT_EQ(ThreadHandle::Start(nullptr, nullptr), nullptr);
}

// Each way a layer thread can block, ended by a cancellation request.
TEST(ThreadHandle, CancelEndsEveryKindOfLayerWait) {
  Event never(false, false);
  plat::RecursiveMutex heldByTest;
  // Locked by the test's own thread, so the mutex cases below block in theirs.
  ASSERT_EQ(heldByTest.Lock(), WaitResult::Signaled);
  Event neverEnds(true, false);
  std::function<unsigned()> blocker = [&] {
    return neverEnds.Wait(INFINITE) == WaitResult::Signaled ? 1u : 0u;
  };
  // Stays running through all the cases, which gives the Join case a thread to block on.
  auto other = StartFn(blocker);

  struct Case {
    const char* name;
    std::function<WaitResult()> wait;
  };
  const Case cases[] = {
      {"Event::Wait", [&] { return never.Wait(INFINITE); }},
      {"timed Event::Wait", [&] { return never.Wait(600000); }},
      {"SleepFor", [] { return plat::SleepFor(INFINITE); }},
      {"RecursiveMutex::Lock", [&] { return heldByTest.Lock(); }},
      {"RecursiveMutex::LockFor", [&] { return heldByTest.LockFor(600000); }},
      {"ThreadHandle::Join", [&] { return other->Join(INFINITE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Event started(true, false);
    std::atomic<bool> cancelSeen{false};
    // Starts as Signaled so that a wait that never returned cannot pass for Cancelled. It needs no
    // atomic, since it is read only after the thread has ended.
    WaitResult result = WaitResult::Signaled;
    std::function<unsigned()> fn = [&] {
      started.Set();
      result = c.wait();
      cancelSeen = plat::CurrentThreadCancelRequested();
      return 7u;
    };
    auto t = StartFn(fn);
    ASSERT_EQ(started.Wait(5000), WaitResult::Signaled);
    plat::SleepMs(5);  // most likely blocked by now; either way the wait must end
    EXPECT_FALSE(t->HasEnded());
    ASSERT_TRUE(t->CancelAndWait(5000));
    EXPECT_EQ(result, WaitResult::Cancelled);
    EXPECT_TRUE(cancelSeen.load());
    // Cancellation only ends the wait; the function then runs on to its own return, hence its 7.
    EXPECT_EQ(t->ExitCode(), 7u);
  }
  // The cancelled lock attempts must not have disturbed the owner's hold.
  EXPECT_TRUE(heldByTest.IsOwnedByCurrentThread());
  heldByTest.Unlock();
  // Cancelling a thread that was joining this one did not end it, so it is released here, before
  // the event it waits on goes out of scope.
  neverEnds.Set();
  EXPECT_EQ(other->Join(5000), WaitResult::Signaled);
}

TEST(ThreadHandle, CancelledThreadStillGetsWhatIsFreeButNeverBlocks) {
  // The first argument says whether the event stays set after a wait, the second whether it starts
  // set.
  Event set(false, true), clear(false, false);
  plat::RecursiveMutex freeMutex;
  Event cancelled(true, false), release(true, false);
  struct Seen {
    WaitResult setWait, clearWait, lock, sleep;
  } seen{};
  std::function<unsigned()> fn = [&] {
    // Wait for the request outside the layer, so nothing here is cancelled early.
    while (!plat::CurrentThreadCancelRequested()) std::this_thread::yield();
    seen.setWait = set.Wait(INFINITE);
    seen.clearWait = clear.Wait(INFINITE);
    seen.lock = freeMutex.Lock();
    if (seen.lock == WaitResult::Signaled) freeMutex.Unlock();
    seen.sleep = plat::SleepFor(100000);
    return 0u;
  };
  auto t = StartFn(fn);
  ASSERT_TRUE(t->CancelAndWait(5000));
  EXPECT_EQ(seen.setWait, WaitResult::Signaled);
  EXPECT_EQ(seen.clearWait, WaitResult::Cancelled);
  EXPECT_EQ(seen.lock, WaitResult::Signaled);
  EXPECT_EQ(seen.sleep, WaitResult::Cancelled);
  // The successful wait consumed the signal, even on a cancelled thread.
  EXPECT_FALSE(set.IsSet());
}

TEST(ThreadHandle, CancelAndWaitGivesUpAfterTheGraceWhenTheThreadIgnoresIt) {
  std::atomic<bool> stop{false};
  std::function<unsigned()> stubborn = [&] {
    while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The request outlives the grace period: the exit code of 1 shows it was still pending when
    // the loop ended.
    return plat::CurrentThreadCancelRequested() ? 1u : 0u;
  };
  auto t = StartFn(stubborn);
  // Running out of grace gives false and leaves the thread running, so the test must still stop
  // and join it.
  EXPECT_FALSE(t->CancelAndWait(20));
  EXPECT_EQ(t->ExitCode(), plat::STILL_ACTIVE);
  stop = true;
  ASSERT_EQ(t->Join(5000), WaitResult::Signaled);
  EXPECT_EQ(t->ExitCode(), 1u);
}

TEST(ThreadHandle, DestroyedWhileRunningLetsTheThreadFinish) {
  // Owned by the test beyond the handle's life: the thread reports through it.
  auto done = std::make_shared<Event>(true, false);
  auto go = std::make_shared<Event>(true, false);
  struct Args {
    std::shared_ptr<Event> go, done;
  };
  auto t = ThreadHandle::Start(
      [](void* p) -> unsigned {
        // The thread takes ownership of the heap arguments; its shared pointers keep both events
        // alive whichever side finishes first.
        std::unique_ptr<Args> args(static_cast<Args*>(p));
        args->go->Wait(INFINITE);
        args->done->Set();
        return 0u;
      },
      new Args{go, done});
  ASSERT_NE(t, nullptr);
  t.reset();  // detaches the running thread
  // Set only after the handle is gone, so the thread was certainly still running when it was
  // detached.
  go->Set();
  EXPECT_EQ(done->Wait(5000), WaitResult::Signaled);
}

TEST(ThreadHandle, ThreadsTheLayerDidNotStartAreNeverCancelled) {
  EXPECT_FALSE(plat::CurrentThreadCancelRequested());
  // Timeout is the normal result of a full sleep, also for a length of 0; Cancelled would mean a
  // request was seen.
  EXPECT_EQ(plat::SleepFor(1), WaitResult::Timeout);
  EXPECT_EQ(plat::SleepFor(0), WaitResult::Timeout);
  plat::YieldThread();
}

}  // namespace
