// The debug log: one plain-text file ("debug.err") that every part of the
// program reports problems and progress to.
//
// Each entry opens the file for appending, writes one whole entry and closes
// it again, so the file is complete up to the last call even when the
// program dies. The file name is kept relative to the user data folder
// unless an absolute path is set; "debug.err" until the shell sets another.
//
// Threads: any thread may log. The message functions write under
// g_DebugLogMutex, taken last and held for one open-write-close only, so one
// call's entry never mixes with another's. Assertion records and run marks
// are written without the lock, as single short writes. An entry whose file
// cannot be opened is lost silently. Not meant for per-frame output.
#pragma once

#include <string>

#include "platform/win_types.h"

class MutexSem;

// Serialises the message functions. It is never destroyed, so memory
// systems can still report their leaks while the program exits.
MutexSem& DebugLogMutex();
extern MutexSem& g_DebugLogMutex;

// "Debug Message:  " (two blanks), the text, a newline. A null format writes
// nothing.
void DebugMessage(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// "Debug Error:  ", the text, a newline.
void DebugError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The text and a newline.
void RawDebugMessage(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// As DebugMessage, but nothing at all when the formatted text is empty.
void EchoDebugMessage(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// "Debug Trace:  ", the text, a newline: the lines of the debug level only
// (one per AI planning call), formatted only when that level is on.
void DebugTrace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Which entries reach the file. Warning keeps the "Debug Error" entries
// (the game writes its warnings and its errors there); Info adds the
// messages; Debug adds the traces. A program sets it once at start, before
// any other thread logs; the default is Info.
enum class DebugLogLevel : int { Warning = 0, Info = 1, Debug = 2 };
void SetDebugLogLevel(DebugLogLevel level);
DebugLogLevel GetDebugLogLevel();

// An assertion record: a check failed at file (the raising module's name) and
// line. It only logs; the program goes on.
void _AssertMsg(const char* file, DWORD line);
void _RunMark(const char* file, DWORD line);

// The debug file's path as set (relative paths lie in the user data folder).
const char* GetDebugFile();
// A null or empty path is ignored.
void SetDebugFile(const char* path);
// The native path entries are written to.
std::string DebugFilePath();

// Crash-reporter hook: appends "Debug.err info follows" and the whole debug
// file to outputFile. Always 1. The second argument is unused.
int SaveState(const char* outputFile, DWORD reserved);

// Times a scope and prints "<name> <value><unit>" to the debugger output
// when it ends.
class ScopedStopwatch {
 public:
  explicit ScopedStopwatch(const char* name);
  ~ScopedStopwatch();
  ScopedStopwatch(const ScopedStopwatch&) = delete;
  ScopedStopwatch& operator=(const ScopedStopwatch&) = delete;

  virtual void Report();
  virtual std::string& FormatElapsed(std::string& out);

  // "%s %0.2f%s\n" with the largest of ns, us, ms, s that keeps the value
  // at 1 or more.
  static std::string FormatElapsedText(const char* name, LONGLONG counts, LONGLONG frequency);

 private:
  LONGLONG m_frequency = 0;
  LONGLONG m_start = 0;
  LONGLONG m_end = 0;
  const char* m_name;
};
