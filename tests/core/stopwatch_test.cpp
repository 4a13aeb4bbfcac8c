/*
 * Checks the timer's arithmetic against a counter the tests move by hand, then once against the
 * real one. The fixture installs the fake counter before each test and removes it afterwards, so
 * elapsed times are exact sums of the steps added to g_fakeCounter.
 */
#include "core/stopwatch.h"

#include <gtest/gtest.h>

namespace {

// Shared by the fixture's tests; the constructor sets it back each time. It starts above zero, so
// a timer that forgot to subtract its start value would be noticed.
ULONGLONG g_fakeCounter = 0;
ULONGLONG ReadFake() { return g_fakeCounter; }

class CycleTimerTest : public ::testing::Test {
 protected:
  CycleTimerTest() {
    g_fakeCounter = 1000000;
    SetCycleCounterSource(&ReadFake);
  }
  // Removes the fake source, since RealCounterCalibrates needs a counter that moves by itself.
  ~CycleTimerTest() override { SetCycleCounterSource(nullptr); }
};

TEST_F(CycleTimerTest, IdleAndResetTimersReadZero) {
  CCycleTimer timer(CCycleTimer::kMilliseconds);
  EXPECT_EQ(timer.IsRunning(), 0);
  EXPECT_EQ(timer.GetElapsed(), 0);
  timer.Start();
  g_fakeCounter += 5000;
  timer.Reset();
  EXPECT_EQ(timer.GetElapsed(), 0);
  EXPECT_EQ(timer.IsRunning(), 0);
}

TEST_F(CycleTimerTest, RunsAddUp) {
  CCycleTimer timer(CCycleTimer::kTicks);
  timer.Start();
  g_fakeCounter += 50;
  timer.Stop();
  timer.Stop();  // not running: nothing
  // Time passing between Stop and Start must not count: 50 + 30 gives 80, and the open interval of
  // 10 makes 90.
  g_fakeCounter += 1000;
  timer.Start();
  g_fakeCounter += 30;
  timer.Stop();
  EXPECT_EQ(timer.GetElapsed(), 80);
  timer.Start();
  g_fakeCounter += 10;
  LONGLONG out = 0;
  EXPECT_EQ(timer.GetElapsed(out), 90);  // the running interval counts too
  EXPECT_EQ(out, 90);
  EXPECT_EQ(timer.IsRunning(), 1);
  timer.Restart();
  EXPECT_EQ(timer.GetElapsed(), 0);
}

TEST_F(CycleTimerTest, Units) {
  const ULONGLONG f = CycleTimerFrequency();
  ASSERT_GT(f, 0u);
  CCycleTimer timer(CCycleTimer::kSeconds);
  timer.Start();
  // The counter moves by the frequency once per second, so this is 120 seconds, or 2 minutes.
  // Unknown units, 6 and -1 below, read as 0.
  g_fakeCounter += 120 * f;
  timer.Stop();
  struct Case {
    int units;
    LONGLONG expected;
  } cases[] = {{CCycleTimer::kSeconds, 120},
               {CCycleTimer::kMinutes, 2},
               {CCycleTimer::kMilliseconds, 120000},
               {6, 0},
               {-1, 0}};
  for (const Case& c : cases) {
    CCycleTimer t(c.units);
    t.Start();
    g_fakeCounter += 120 * f;
    t.Stop();
    // Allows a difference of one unit for rounding in the conversion.
    EXPECT_NEAR(static_cast<double>(t.GetElapsed()), static_cast<double>(c.expected), 1.0) << c.units;
  }
  float seconds = 0;
  EXPECT_FLOAT_EQ(timer.GetElapsedFloat(seconds), 120.0f);
  timer.SetUnits(CCycleTimer::kMilliseconds);  // resets
  EXPECT_EQ(timer.GetUnits(), CCycleTimer::kMilliseconds);
  EXPECT_EQ(timer.GetElapsed(), 0);
}

TEST(CycleTimer, RealCounterCalibrates) {
  // Any real counter ticks at least a million times a second.
  EXPECT_GT(CycleTimerFrequency(), 1000000u);
  CCycleTimer timer(CCycleTimer::kTicks);
  timer.Start();
  // volatile keeps the compiler from removing the loop, so some time really passes.
  volatile int sink = 0;
  for (int i = 0; i < 100000; ++i) sink = sink ^ i;
  timer.Stop();
  EXPECT_GT(timer.GetElapsed(), 0);
  EXPECT_EQ(g_ClickTimer.GetUnits(), CCycleTimer::kMilliseconds);
}

}  // namespace
