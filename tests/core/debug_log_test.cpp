/*
 * Checks what each kind of debug entry writes to the log file, how the level filters entries, how
 * the file can be switched, and that entries from several threads stay whole. The fixture supplies
 * a folder and reads the file back through Log(). Level and file name are set through free
 * functions rather than held by the fixture, so a test that changes one puts the earlier value
 * back. The stopwatch test only formats text and needs no log.
 */
#include "core/debug_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/log_capture.h"

namespace {

using DebugLogTest = qvtest::LogFixture;

TEST_F(DebugLogTest, EntriesHaveTheirPrefixes) {
  const char* empty = "";
  DebugMessage("value %d", 3);
  DebugError("bad %s", "thing");
  RawDebugMessage("raw");
  // An empty format still makes an entry here, with prefix and line end, while the echo variant
  // drops it.
  DebugMessage(empty, 0);
  EchoDebugMessage("echo %u", 7u);
  EchoDebugMessage(empty, 0);  // nothing at all
  EXPECT_EQ(Log(),
            "Debug Message:  value 3\n"
            "Debug Error:  bad thing\n"
            "raw\n"
            "Debug Message:  \n"
            "Debug Message:  echo 7\n");
}

TEST_F(DebugLogTest, TheLevelKeepsItsEntriesAndThoseBelowIt) {
  struct Case {
    DebugLogLevel level;
    const char* expected;
  };
  // Errors pass at all three levels, messages, raw text and echoes from Info up, and traces at
  // Debug only.
  const Case cases[] = {
      {DebugLogLevel::Warning, "Debug Error:  e\n"},
      {DebugLogLevel::Info, "Debug Message:  m\nDebug Error:  e\nraw\nDebug Message:  echo\n"},
      {DebugLogLevel::Debug,
       "Debug Message:  m\nDebug Error:  e\nraw\nDebug Message:  echo\nDebug Trace:  t 1\n"},
  };
  const DebugLogLevel before = GetDebugLogLevel();
  EXPECT_EQ(before, DebugLogLevel::Info);
  for (const Case& c : cases) {
    SetDebugLogLevel(c.level);
    DebugMessage("m");
    DebugError("e");
    RawDebugMessage("raw");
    EchoDebugMessage("echo");
    DebugTrace("t %d", 1);
    EXPECT_EQ(Log(), c.expected) << static_cast<int>(c.level);
    // Entries are appended, so without removing the file the next case would read this one's lines
    // as well.
    std::remove(LogPath().c_str());
  }
  SetDebugLogLevel(before);
}

// Unlike an empty format, a null one leaves not even a prefix or a line end.
TEST_F(DebugLogTest, NullFormatWritesNothing) {
  DebugMessage(nullptr);
  DebugError(nullptr);
  RawDebugMessage(nullptr);
  EchoDebugMessage(nullptr);
  EXPECT_EQ(Log(), "");
}

TEST_F(DebugLogTest, AssertionRecordsAndRunMarks) {
  _AssertMsg("Semaphor", 42);
  _RunMark("galaxy.cpp", 7);
  EXPECT_EQ(Log(),
            "ASSERT ERROR in file Semaphor at line 42.\n"
            "Run mark in file galaxy.cpp at line 7.\n");
}

TEST_F(DebugLogTest, SetDebugFileIgnoresEmptyPaths) {
  SetDebugFile(nullptr);
  SetDebugFile("");
  EXPECT_STREQ(GetDebugFile(), "debug.err");

  const std::string other = folders.Root() + "/other.err";
  SetDebugFile(other.c_str());
  EXPECT_EQ(DebugFilePath(), other);
  DebugMessage("moved");
  // Switched back before the checks. The empty Log() then shows that the entry went to the other
  // file alone.
  SetDebugFile("debug.err");
  EXPECT_EQ(qvtest::ReadFileBytes(other), "Debug Message:  moved\n");
  EXPECT_EQ(Log(), "");
}

TEST_F(DebugLogTest, EightThreadsLeaveWholeEntries) {
  constexpr int kThreads = 8;
  constexpr int kEntries = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      // Thread and entry number make every line different, which the set below relies on.
      for (int i = 0; i < kEntries; ++i) DebugMessage("thread %d entry %d of a longer line of text", t, i);
    });
  for (auto& thread : threads) thread.join();

  std::istringstream lines(Log());
  std::string line;
  std::set<std::string> seen;
  int count = 0;
  while (std::getline(lines, line)) {
    int t = -1, i = -1;
    ASSERT_EQ(
        std::sscanf(line.c_str(), "Debug Message:  thread %d entry %d of a longer line of text", &t, &i), 2)
        << line;
    // sscanf reports 2 as soon as both numbers are read, whatever follows them. Rebuilding the
    // line and comparing it whole also catches a damaged tail.
    EXPECT_EQ(line, "Debug Message:  thread " + std::to_string(t) + " entry " + std::to_string(i) +
                        " of a longer line of text");
    seen.insert(line);
    ++count;
  }
  // The count finds lost or extra lines, and the set finds a repeated line that would hide a lost
  // one. Both must be 8 * 500 = 4000.
  EXPECT_EQ(count, kThreads * kEntries);
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kEntries));
}

TEST_F(DebugLogTest, SaveStateAppendsTheDebugFile) {
  DebugMessage("first");
  const std::string out = folders.Root() + "/crash.txt";
  EXPECT_EQ(SaveState(out.c_str(), 0), 1);
  EXPECT_EQ(qvtest::ReadFileBytes(out), "Debug.err info follows\nDebug Message:  first\n");
}

TEST(ScopedStopwatch, ElapsedTextPicksTheUnit) {
  struct Case {
    LONGLONG counts;
    const char* expected;
  } cases[] = {
      {500, "t 500.00ns\n"},  // counter in nanoseconds below
      {2500, "t 2.50us\n"},
      {12340000, "t 12.34ms\n"},
      {3000000000LL, "t 3.00s\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScopedStopwatch::FormatElapsedText("t", c.counts, 1000000000), c.expected);
  // At 1000000 counts a second, 12340 counts are 0.01234 s, or 12.34ms. The label's own trailing
  // blank is kept and another is added, hence the two blanks.
  EXPECT_EQ(ScopedStopwatch::FormatElapsedText("GameInitialize: ", 12340, 1000000),
            "GameInitialize:  12.34ms\n");
}

}  // namespace
