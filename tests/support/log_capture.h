// Debug-log capture for tests, so a test can read what was logged and no
// real folder is touched.
//
// LogCapture points the debug log at a file in a fresh temporary folder of
// its own for its lifetime and restores the previous log path when it goes.
// LogFixture is a fixture for suites that test logging itself: the log keeps
// its default name, "debug.err", and so lands in the fixture's user folder.
// Header only: every test binary that uses it links qv_core. One thread.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/debug_log.h"
#include "tests/support/test_support.h"

namespace qvtest {

class LogCapture {
 public:
  LogCapture() : m_previous(GetDebugFile()), m_path(m_folders.Root() + "/debug.err") {
    SetDebugFile(m_path.c_str());
  }
  ~LogCapture() { SetDebugFile(m_previous.c_str()); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Everything logged since the capture began.
  std::string Text() const { return ReadFileBytes(m_path); }
  bool Contains(const std::string& text) const { return Text().find(text) != std::string::npos; }
  const TempFolders& Folders() const { return m_folders; }

 private:
  TempFolders m_folders;
  std::string m_previous;
  std::string m_path;
};

class LogFixture : public ::testing::Test {
 protected:
  LogFixture() { SetDebugFile("debug.err"); }

  std::string LogPath() const { return folders.User() + "/debug.err"; }
  std::string Log() const { return ReadFileBytes(LogPath()); }
  bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }

  TempFolders folders;
};

}  // namespace qvtest
