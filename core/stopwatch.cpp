/*
 * Measures elapsed time by adding up differences of a processor counter and scaling them to the
 * timer's unit. The scale comes from a calibration that runs once, on first need, and times a
 * small workload with both the processor counter and the platform's performance counter. A timer
 * holds finished intervals in m_accumulated and the running one in m_start, where 0 means stopped.
 */
#include "core/stopwatch.h"

#include <atomic>

#include "platform/clock.h"
#include "platform/format.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define QV_HAS_CYCLE_COUNTER 1
#endif

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

namespace {

ULONGLONG ReadProcessorCounter() {
#ifdef QV_HAS_CYCLE_COUNTER
  // CPUID keeps earlier instructions from drifting past the read.
  unsigned a, b, c, d;
  __cpuid(0, a, b, c, d);
  return __rdtsc();
#else
  return static_cast<ULONGLONG>(plat::PerformanceCounter());
#endif
}

// Timers read through this pointer, while calibration calls ReadProcessorCounter directly, so a
// replaced source does not change the measured frequency. Relaxed order is enough because no other
// data is published with the pointer.
std::atomic<CycleCounterRead> g_counterSource{&ReadProcessorCounter};

ULONGLONG ReadCounter() { return g_counterSource.load(std::memory_order_relaxed)(); }

struct Calibration {
  DWORD overhead = 0;
  ULONGLONG frequency = 1000000000;
  double factors[6] = {};  // by units; index 0 unused
};

DWORD MeasureOverhead() {
  // The first reads only warm up the path. Of the two pairs timed next the smaller counts, since
  // an interruption can only make a pair longer.
  for (int i = 0; i < 5; ++i) ReadProcessorCounter();
  const ULONGLONG a0 = ReadProcessorCounter();
  const ULONGLONG a1 = ReadProcessorCounter();
  const ULONGLONG b0 = ReadProcessorCounter();
  const ULONGLONG b1 = ReadProcessorCounter();
  const ULONGLONG d = (a1 - a0) < (b1 - b0) ? (a1 - a0) : (b1 - b0);
  return d > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(d);
}

// A fixed, short workload that both clocks time.
void Workload() {
  char buffer[16];
  for (int i = 0; i < 10000; ++i) plat::FormatTo(buffer, sizeof buffer, "%s", "");
}

// The tolerance is 5 % of b: 104 is near 100, 106 is not.
bool Near(ULONGLONG a, ULONGLONG b) {
  const double diff = a > b ? static_cast<double>(a - b) : static_cast<double>(b - a);
  return diff <= 0.05 * static_cast<double>(b);
}

// Times the workload with one clock until three rounds in a row agree within
// 5 % (at most 15 rounds).
template <typename Read>
ULONGLONG TimeWorkload(Read read) {
  Workload();
  Workload();
  ULONGLONG slots[3] = {};
  for (int round = 0; round < 15; ++round) {
    const ULONGLONG t0 = read();
    Workload();
    // The slots form a ring of the last three rounds. The test starts at round 3, so at least four
    // rounds run; after fifteen, slot 0 is returned even without agreement.
    slots[round % 3] = read() - t0;
    if (round >= 3 && Near(slots[0], slots[1]) && Near(slots[0], slots[2])) break;
  }
  return slots[0];
}

ULONGLONG MeasureFrequency() {
  const LONGLONG pc = plat::PerformanceCounter();
  const LONGLONG pf = plat::PerformanceFrequency();
  if (pc <= 0 || pf <= 0) return 1000000000;
  const ULONGLONG tsc = ReadProcessorCounter();
  // The same clock underneath: take its frequency as it stands.
  const double ratio = tsc != 0 ? static_cast<double>(pc) / static_cast<double>(tsc) : 0.0;
  // Counters within 2 % of each other are taken as one clock, which saves the timing below.
  if (ratio > 0.98 && ratio < 1.02) return static_cast<ULONGLONG>(pf);

  const ULONGLONG ticks = TimeWorkload(&ReadProcessorCounter);
  plat::PerformanceCounter();
  plat::PerformanceCounter();
  plat::PerformanceFrequency();
  plat::PerformanceFrequency();
  const ULONGLONG counts = TimeWorkload([] { return static_cast<ULONGLONG>(plat::PerformanceCounter()); });
  if (counts == 0) return static_cast<ULONGLONG>(pf);
  // Ticks divided by seconds. For example, 3,000,000 ticks against 10,000 counts at 10,000,000 per
  // second is 0.001 s, giving 3,000,000,000 per second.
  return static_cast<ULONGLONG>(static_cast<double>(ticks) /
                                (static_cast<double>(counts) / static_cast<double>(pf)));
}

Calibration Calibrate() {
  Calibration c;
  c.overhead = MeasureOverhead();
  ULONGLONG sum = 0;
  for (int i = 0; i < 5; ++i) sum += MeasureFrequency();
  c.frequency = sum / 5;
  // Keeps the divisions below from dividing by zero.
  if (c.frequency == 0) c.frequency = 1;
  const double f = static_cast<double>(c.frequency);
  c.factors[CCycleTimer::kNanoseconds] = 1e9 / f;
  c.factors[CCycleTimer::kMicroseconds] = 1e6 / f;
  c.factors[CCycleTimer::kMilliseconds] = 1000.0 / f;
  c.factors[CCycleTimer::kSeconds] = 1.0 / f;
  c.factors[CCycleTimer::kMinutes] = (1.0 / f) * 0.016666666666666666;
  return c;
}

// Calibrated on first use rather than at start-up, so programs and tests
// that never time anything do not pay for it.
const Calibration& GetCalibration() {
  // A function-local static is set up once, even when several threads arrive together.
  static const Calibration calibration = Calibrate();
  return calibration;
}

}  // namespace

ULONGLONG CycleTimerFrequency() { return GetCalibration().frequency; }
DWORD CycleTimerReadOverhead() { return GetCalibration().overhead; }

void SetCycleCounterSource(CycleCounterRead read) {
  g_counterSource.store(read != nullptr ? read : &ReadProcessorCounter, std::memory_order_relaxed);
}

CCycleTimer::CCycleTimer(int units) : m_units(units) {}

// Changing the unit also discards the measured time and stops the timer.
void CCycleTimer::SetUnits(int units) {
  m_units = units;
  Reset();
}

int CCycleTimer::GetUnits() const { return m_units; }

int CCycleTimer::IsRunning() const { return m_start != 0; }

// Leaves m_accumulated alone, so runs of 300 and 200 ticks add up to 500. Calling it on a running
// timer drops the unfinished interval.
void CCycleTimer::Start() { m_start = ReadCounter() - GetCalibration().overhead; }

void CCycleTimer::Stop() {
  if (m_start == 0) return;
  m_accumulated += ReadCounter() - GetCalibration().overhead - m_start;
  m_start = 0;
}

void CCycleTimer::Reset() {
  m_start = 0;
  m_accumulated = 0;
}

void CCycleTimer::Restart() {
  m_accumulated = 0;
  m_start = ReadCounter() - GetCalibration().overhead;
}

LONGLONG CCycleTimer::ElapsedTicks() {
  ULONGLONG e = m_accumulated;
  // Adds the running interval without storing it, so a timer can be read while it goes on.
  if (m_start != 0) e += ReadCounter() - GetCalibration().overhead - m_start;
  auto ticks = static_cast<LONGLONG>(e);
  // The read-cost correction can overshoot a very short run by a little.
  if (ticks >= -100 && ticks < 0) ticks = 0;
  return ticks;
}

// The range check also guards the index into factors; an unknown unit gives 0. Fractions are cut
// off, so 1.9 ms reads as 1.
LONGLONG CCycleTimer::GetElapsed(LONGLONG& out) {
  const LONGLONG ticks = ElapsedTicks();
  if (m_units == kTicks)
    out = ticks;
  else if (m_units >= kNanoseconds && m_units <= kMinutes)
    out = static_cast<LONGLONG>(static_cast<double>(ticks) * GetCalibration().factors[m_units]);
  else
    out = 0;
  return out;
}

// Keeps the fraction that the integer form cuts off.
float CCycleTimer::GetElapsedFloat(float& out) {
  const LONGLONG ticks = ElapsedTicks();
  if (m_units == kTicks)
    out = static_cast<float>(ticks);
  else if (m_units >= kNanoseconds && m_units <= kMinutes)
    out = static_cast<float>(static_cast<double>(ticks) * GetCalibration().factors[m_units]);
  else
    out = 0.0f;
  return out;
}

LONGLONG CCycleTimer::GetElapsed() {
  LONGLONG out = 0;
  return GetElapsed(out);
}

// Construction only stores the unit, so this global does not set off the calibration at start-up.
CCycleTimer g_ClickTimer(CCycleTimer::kMilliseconds);
