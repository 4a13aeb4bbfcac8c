/*
 * Tests locks, events and threads, and the tick counter that turns clock counts into pending
 * ticks. The thread tests run real threads and read from the exit code how each one ended. The
 * counter tests install FakeClock and move its values by hand, so their results are exact and need
 * no waiting: a counter is started, given a period, and UpdateAll then adds the ticks that have
 * come due.
 */
#include "core/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/tick_counter.h"
#include "core/tooltip_timing.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "tests/support/log_capture.h"

namespace {

// ---------------------------------------------------------------- locks and events

TEST(MutexSem, IsReentrantAndSeenAsOwnedByOthers) {
  // Ownership is counted, so two successful requests need two releases before another thread can
  // take the mutex. IsOwned tells whether some other thread holds it: 0 for the owner, 1 in the
  // helper thread.
  MutexSem mutex;
  EXPECT_EQ(mutex.GetError(), 0);
  ASSERT_EQ(mutex.Request(), 1);
  ASSERT_EQ(mutex.RequestIfFree(), 1);  // the owner may take it again
  EXPECT_EQ(mutex.IsOwned(), 0);        // not by another thread
  int freeElsewhere = -1, ownedElsewhere = -1;
  std::thread([&] {
    freeElsewhere = mutex.RequestIfFree();
    ownedElsewhere = mutex.IsOwned();
  }).join();
  EXPECT_EQ(freeElsewhere, 0);
  EXPECT_EQ(ownedElsewhere, 1);
  mutex.Release();
  mutex.Release();
  std::thread([&] {
    freeElsewhere = mutex.RequestIfFree();
    // Without this the helper would end while still holding the mutex.
    if (freeElsewhere) mutex.Release();
  }).join();
  EXPECT_EQ(freeElsewhere, 1);
}

TEST(EventSem, ManualResetEvent) {
  EventSem event;
  EXPECT_EQ(event.WaitOn(0), 0);
  EXPECT_EQ(event.IsPosted(), 0);
  event.Post();
  EXPECT_EQ(event.WaitOn(0), 1);
  EXPECT_EQ(event.WaitOn(0), 1);  // stays signalled
  event.WaitOn();
  event.Reset();
  EXPECT_EQ(event.IsPosted(), 0);

  // The post may come before or after the wait begins; both orders pass because the event stays
  // signalled.
  std::thread poster([&] { event.Post(); });
  event.WaitOn();
  poster.join();
}

// ---------------------------------------------------------------- Thread

// A worker in the shape the game writes them: a Thread subclass whose entry
// function polls the stop event between steps. The thread starts inside the
// base constructor, so it touches no member of the subclass.
std::atomic<int> g_workerSteps{0};

class PollingWorker : public Thread {
 public:
  PollingWorker() : Thread(&Entry, this, 0) {}
  static unsigned Entry(void* self) {
    // The constructor passed a PollingWorker pointer as void*, so it must be cast back to that
    // same type.
    auto* worker = static_cast<PollingWorker*>(self);
    while (!worker->isStopEventSignaled(10)) g_workerSteps++;
    return 5;
  }
};

TEST(Thread, StopEndsAPollingWorker) {
  PollingWorker worker;
  EXPECT_EQ(worker.IsRunning(0), 1);
  EXPECT_EQ(worker.Stop(), 1);
  EXPECT_EQ(worker.IsRunning(0), 0);
  EXPECT_EQ(worker.getExitCode(), 5u);
  EXPECT_EQ(worker.GetThreadId(), 0xFFFFFFFFu);
}

unsigned Quick(void*) { return 3; }

TEST(Thread, StopOnAnEndedThreadReturnsAtOnce) {
  Thread thread(&Quick, nullptr, 0);
  // Makes sure the thread has ended; otherwise Stop might find it still running and signal it.
  thread.Wait();
  const DWORD id = thread.GetThreadId();
  EXPECT_EQ(thread.Stop(), 1);
  EXPECT_EQ(thread.GetThreadId(), id);  // no stop was signalled
  EXPECT_EQ(thread.getExitCode(), 3u);
}

// Waits on its own event and never looks at the stop event.
unsigned Deaf(void* argument) {
  auto* release = static_cast<plat::Event*>(argument);
  // There is no timeout, so the wait ends by a signal or a cancellation. The exit codes 12 and 11
  // tell the tests which it was.
  const plat::WaitResult r = release->Wait(INFINITE);
  return r == plat::WaitResult::Cancelled ? 11 : 12;
}

TEST(Thread, KillBecomesACancellationTheWaitsHonour) {
  // Declared before the thread so that it outlives it, as the thread holds only a pointer. Nothing
  // signals it, so exit code 11 must come from the cancellation.
  plat::Event never(true, false);
  Thread thread(&Deaf, &never, 0);
  EXPECT_EQ(thread.IsRunning(20), 1);
  thread.Kill();
  EXPECT_EQ(thread.IsRunning(5000), 0);
  EXPECT_EQ(thread.getExitCode(), 11u);
}

class StopTest : public qvtest::LogFixture {};

TEST_F(StopTest, StopGivesUpOnADeafThreadAfterTheGrace) {
  auto never = std::make_unique<plat::Event>(true, false);
  Thread thread(&Deaf, never.get(), 0);
  EXPECT_EQ(thread.Stop(), 0);
  EXPECT_TRUE(LogHas("did not stop within 1000 ms"));
  // Cancelled on the way out, so the thread still ends on its own.
  EXPECT_EQ(thread.IsRunning(5000), 0);
  EXPECT_EQ(thread.getExitCode(), 11u);
}

// ---------------------------------------------------------------- TickCounter

struct FakeClock {
  // Static, because the clock is handed over as plain function pointers, which carry no state of
  // their own.
  static LONGLONG counter;
  static LONGLONG frequency;
  static DWORD ms;
  static LONGLONG Counter() { return counter; }
  static LONGLONG Frequency() { return frequency; }
  static DWORD Ms() { return ms; }
};
LONGLONG FakeClock::counter = 0;
LONGLONG FakeClock::frequency = 3579545;
DWORD FakeClock::ms = 0;

class TickCounterTest : public qvtest::LogFixture {
 protected:
  // Resets the shared values so that no test depends on the one before. The destructor takes the
  // clock out again before m_clock is destroyed.
  TickCounterTest() {
    FakeClock::counter = 1000000;
    FakeClock::frequency = 3579545;
    FakeClock::ms = 5000;
    SetTickCounterClock(&m_clock);
  }
  ~TickCounterTest() override { SetTickCounterClock(nullptr); }

  const TickCounterClock m_clock{&FakeClock::Counter, &FakeClock::Frequency, &FakeClock::Ms};
};

TEST_F(TickCounterTest, RatesAndPeriods) {
  TickCounter counter(0);
  EXPECT_EQ(counter.GetTicksPerSecond(), 30u);
  counter.Start();
  counter.SetTickRate(50);
  // 3579545 / 50 is 71590.9 and the fraction is dropped; likewise half a second, 1789772.5 counts,
  // becomes 1789772.
  EXPECT_EQ(counter.GetPeriod(), 71590u);
  EXPECT_EQ(counter.GetTicksPerSecond(), 50u);
  counter.SetSecondsPerTick(0.5f);
  EXPECT_EQ(counter.GetPeriod(), 1789772u);
  EXPECT_EQ(counter.GetTicksPerSecond(), 0u);
  counter.SetTickRate(0);  // no rate: ignored
  EXPECT_EQ(counter.GetPeriod(), 1789772u);
  EXPECT_TRUE(LogHas("ASSERT ERROR in file Timer"));
}

// At 1000 counts a second the periods end 1000, 2000, 3000 and 4000 counts after Restart. One
// update catches up on all that have passed, so 3500 gives 3 ticks. The clock must be beyond an
// end: 4000 adds nothing, 4001 adds the fourth. ClearTick then drops all four.
TEST_F(TickCounterTest, CountsOneTickPerElapsedPeriod) {
  FakeClock::frequency = 1000;
  TickCounter counter(0);
  counter.Start();
  counter.SetSecondsPerTick(1.0f);
  counter.Restart();
  FakeClock::counter += 3500;  // 3.5 s without an update
  counter.UpdateAll();
  EXPECT_EQ(counter.GetPendingTicks(), 3u);
  EXPECT_EQ(counter.IsTickPending(), 1);
  FakeClock::counter += 400;  // the 4th period ends at 4.0 s
  counter.UpdateAll();
  EXPECT_EQ(counter.GetPendingTicks(), 3u);
  FakeClock::counter += 100;
  counter.UpdateAll();
  EXPECT_EQ(counter.GetPendingTicks(), 3u);  // due exactly now: not yet
  FakeClock::counter += 1;
  counter.UpdateAll();
  EXPECT_EQ(counter.GetPendingTicks(), 4u);
  counter.ClearTick();
  EXPECT_EQ(counter.IsTickPending(), 0);
}

TEST_F(TickCounterTest, PeriodZeroTicksOnEveryUpdate) {
  TickCounter counter(0);
  counter.Start();
  for (int i = 0; i < 3; ++i) counter.UpdateAll();
  EXPECT_EQ(counter.GetPendingTicks(), 3u);
}

// Updating the first counter also updates the second through the chain. At 50 counts the second
// has passed 10, 20, 30 and 40 but not 50 itself, giving 4; at 350 it has 34 in the same way.
TEST_F(TickCounterTest, EventModeAndChains) {
  FakeClock::frequency = 1000;
  TickCounter first(1);
  TickCounter second(0);
  KXLinkedList* chain = nullptr;
  first.AppendTo(chain);
  second.AppendTo(chain);
  first.Start();
  second.Start();
  first.SetTickRate(10);    // every 100 counts
  second.SetTickRate(100);  // every 10 counts
  first.Restart();
  second.Restart();
  FakeClock::counter += 50;
  first.UpdateAll();
  EXPECT_EQ(first.IsTickPending(), 0);
  EXPECT_EQ(second.GetPendingTicks(), 4u);
  FakeClock::counter += 300;
  first.UpdateAll();
  EXPECT_EQ(first.IsTickPending(), 1);
  EXPECT_EQ(second.GetPendingTicks(), 34u);
  first.ClearTick();
  EXPECT_EQ(first.IsTickPending(), 0);
  second.Unlink(chain);
  first.Unlink(chain);
}

TEST_F(TickCounterTest, CalibrationAndSystemTicks) {
  FakeClock::frequency = 1200;
  TickCounter counter(0);
  counter.Start();  // start tick 5000
  FakeClock::ms = 5250;
  EXPECT_EQ(counter.QuerySystemTick(), 250u);

  counter.CheckTickCountdown(0);  // no countdown: nothing
  counter.StartTickRateSetCountdown();
  counter.CheckTickCountdown(0);  // takes the calibration start: 250 ms after Start
  for (DWORD i = 1; i < TickCounter::kCalibrationUpdates; ++i) counter.CheckTickCountdown(0);
  EXPECT_EQ(counter.GetTicksPerSecond(), 30u);  // not finished yet: unchanged
  // Calibration started at 250, so 6000 ms have passed, which is 150 times 40. The rate becomes 40
  // and the period 1200 / 40 = 30 counts.
  counter.CheckTickCountdown(250 + 150 * 40);
  EXPECT_EQ(counter.GetTicksPerSecond(), 40u);
  EXPECT_EQ(counter.GetPeriod(), 30u);

  counter.StartTickRateSetCountdown();
  counter.CheckTickCountdown(0);
  for (DWORD i = 0; i < TickCounter::kCalibrationUpdates; ++i) counter.CheckTickCountdown(300);
  EXPECT_EQ(counter.GetTicksPerSecond(), 30u);  // below 30 is raised to 30
  EXPECT_TRUE(LogHas("ASSERT ERROR in file Timer"));
}

TEST_F(TickCounterTest, ToolTipDelay) {
  FakeClock::frequency = 1000;
  g_ToolTipTickCounter.Start();
  SetToolTipDelay(0.25f);
  EXPECT_FLOAT_EQ(g_fToolTipDelay, 0.25f);
  EXPECT_EQ(g_ToolTipTickCounter.GetPeriod(), 250u);
  EXPECT_EQ(g_ToolTipTickCounter.IsTickPending(), 0);
  // The period is 0.25 s at 1000 counts a second, or 250 counts, and the clock has to pass it,
  // hence 251.
  FakeClock::counter += 251;
  g_ToolTipTickCounter.UpdateAll();
  EXPECT_EQ(g_ToolTipTickCounter.GetPendingTicks(), 1u);
}

}  // namespace
