/*
 * Turns printf-style calls into lines of a text file. The message functions check the level where
 * they have one, then pass their arguments to WriteEntry, which formats first and takes the log
 * mutex only to find the path and append. The same mutex guards the file name, so a change of name
 * falls between two message entries. SaveState copies the log into another file, and the stopwatch
 * reports to the debugger output, not to the log.
 */
#include "core/debug_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "core/threads.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/thread.h"

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

namespace {

// A plain array, so the name is there before any constructor runs and after
// every destructor.
constexpr std::size_t kDebugFileNameSize = 4096;
char g_DebugFileName[kDebugFileNameSize] = "debug.err";

// Set once at start, read by every logging thread.
std::atomic<int> g_DebugLogLevel{static_cast<int>(DebugLogLevel::Info)};

// A higher level lets more through: at the default Info (1), Info passes as 1 >= 1 and Debug fails
// as 1 >= 2. Relaxed order is enough because the level guards no other data.
bool LevelOn(DebugLogLevel level) {
  return g_DebugLogLevel.load(std::memory_order_relaxed) >= static_cast<int>(level);
}

// Holds the log mutex for one entry. A thread that was asked to cancel still
// gets its entry written: its waits end at once, so it takes the lock by
// polling instead (the lock is only ever held for one short write).
class LogLock {
 public:
  // Both ways out leave the mutex held, so the destructor can release it without a flag.
  LogLock() {
    if (DebugLogMutex().Request()) return;
    while (!DebugLogMutex().RequestIfFree()) plat::YieldThread();
  }
  ~LogLock() { DebugLogMutex().Release(); }
  LogLock(const LogLock&) = delete;
  LogLock& operator=(const LogLock&) = delete;
};

// Call with the log mutex held, since SetDebugFile rewrites the name under it. Only a leading '/'
// counts as absolute; other names go below the user data folder.
std::string DebugFilePathUnlocked() {
  if (g_DebugFileName[0] == '/') return g_DebugFileName;
  return plat::UserDataFolder() + "/" + g_DebugFileName;
}

void AppendToFile(const std::string& path, const std::string& entry) {
  FILE* file = std::fopen(path.c_str(), "a");
  if (file == nullptr) return;
  std::fwrite(entry.data(), 1, entry.size(), file);
  std::fclose(file);
}

// Formatting happens before the lock is taken, so a slow format does not hold up threads that are
// writing.
void WriteEntry(const char* prefix, const char* fmt, va_list args, bool skipEmpty) {
  std::string text = plat::FormatV(fmt, args);
  if (skipEmpty && text.empty()) return;
  std::string entry;
  entry.reserve(text.size() + 20);
  entry += prefix;
  entry += text;
  entry += '\n';
  LogLock lock;
  AppendToFile(DebugFilePathUnlocked(), entry);
}

}  // namespace

// Built on first use, so a static object's constructor can log before g_DebugLogMutex below is
// bound.
MutexSem& DebugLogMutex() {
  static MutexSem* mutex = new MutexSem;
  return *mutex;
}

MutexSem& g_DebugLogMutex = DebugLogMutex();

void SetDebugLogLevel(DebugLogLevel level) {
  g_DebugLogLevel.store(static_cast<int>(level), std::memory_order_relaxed);
}

DebugLogLevel GetDebugLogLevel() {
  return static_cast<DebugLogLevel>(g_DebugLogLevel.load(std::memory_order_relaxed));
}

void DebugTrace(const char* fmt, ...) {
  if (fmt == nullptr || !LevelOn(DebugLogLevel::Debug)) return;
  va_list args;
  va_start(args, fmt);
  WriteEntry("Debug Trace:  ", fmt, args, false);
  va_end(args);
}

void DebugMessage(const char* fmt, ...) {
  if (fmt == nullptr || !LevelOn(DebugLogLevel::Info)) return;
  va_list args;
  va_start(args, fmt);
  WriteEntry("Debug Message:  ", fmt, args, false);
  va_end(args);
}

// No level test: Warning is the lowest level and keeps errors, so these entries pass at each
// setting.
void DebugError(const char* fmt, ...) {
  if (fmt == nullptr) return;
  va_list args;
  va_start(args, fmt);
  WriteEntry("Debug Error:  ", fmt, args, false);
  va_end(args);
}

void RawDebugMessage(const char* fmt, ...) {
  if (fmt == nullptr || !LevelOn(DebugLogLevel::Info)) return;
  va_list args;
  va_start(args, fmt);
  WriteEntry("", fmt, args, false);
  va_end(args);
}

void EchoDebugMessage(const char* fmt, ...) {
  if (fmt == nullptr || !LevelOn(DebugLogLevel::Info)) return;
  va_list args;
  va_start(args, fmt);
  WriteEntry("Debug Message:  ", fmt, args, true);
  va_end(args);
}

// The mutex is held only while DebugFilePath reads the name; it is free again before the file is
// opened.
void _AssertMsg(const char* file, DWORD line) {
  AppendToFile(DebugFilePath(),
               plat::Format("ASSERT ERROR in file %s at line %u.\n", file ? file : "", line));
}

void _RunMark(const char* file, DWORD line) {
  AppendToFile(DebugFilePath(), plat::Format("Run mark in file %s at line %u.\n", file ? file : "", line));
}

const char* GetDebugFile() { return g_DebugFileName; }

void SetDebugFile(const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  LogLock lock;
  plat::CopyString(g_DebugFileName, sizeof g_DebugFileName, path);
}

std::string DebugFilePath() {
  LogLock lock;
  return DebugFilePathUnlocked();
}

int SaveState(const char* outputFile, DWORD /*reserved*/) {
  const char* name = outputFile ? outputFile : "";
  plat::DebugOutput(plat::Format("SaveState:%s\n", name).c_str());
  plat::DebugOutput("SaveState\n");
  FILE* out = outputFile ? std::fopen(outputFile, "a+") : nullptr;
  plat::DebugOutput("SaveState: fopen called \n");
  if (out != nullptr) {
    plat::DebugOutput("SaveState: file opened \n");
    std::fputs("Debug.err info follows\n", out);
    // Only the name is read under the lock; the copy runs without it, so entries added meanwhile
    // may be included.
    const std::string path = DebugFilePath();
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out);
      std::fclose(in);
    }
    std::fclose(out);
  }
  return 1;
}

// The name is kept as a pointer and must outlive the stopwatch. The start is read last, so
// fetching the frequency is not timed.
ScopedStopwatch::ScopedStopwatch(const char* name) : m_name(name) {
  m_frequency = plat::PerformanceFrequency();
  m_start = plat::PerformanceCounter();
}

// A subclass is gone by now, so this is always the base report.
ScopedStopwatch::~ScopedStopwatch() { ScopedStopwatch::Report(); }

// m_start stays as it was, so an early call prints the time so far and the destructor still prints
// the total.
void ScopedStopwatch::Report() {
  m_end = plat::PerformanceCounter();
  std::string text;
  plat::DebugOutput(FormatElapsed(text).c_str());
}

std::string& ScopedStopwatch::FormatElapsed(std::string& out) {
  out = FormatElapsedText(m_name, m_end - m_start, m_frequency);
  return out;
}

std::string ScopedStopwatch::FormatElapsedText(const char* name, LONGLONG counts, LONGLONG frequency) {
  // A frequency of 0 or less gives 0 seconds and prints as 0.00ns. With 1500 counts at 1000000 per
  // second, seconds is 0.0015, which falls under the 1.0 limit and prints as 1.50ms.
  const double seconds = frequency > 0 ? static_cast<double>(counts) / static_cast<double>(frequency) : 0.0;
  double value;
  const char* unit;
  if (seconds < 0.000001) {
    value = seconds * 1000000000.0;
    unit = "ns";
  } else if (seconds < 0.001) {
    value = seconds * 1000000.0;
    unit = "us";
  } else if (seconds < 1.0) {
    value = seconds * 1000.0;
    unit = "ms";
  } else {
    value = seconds;
    unit = "s";
  }
  return plat::Format("%s %0.2f%s\n", name ? name : "", value, unit);
}
