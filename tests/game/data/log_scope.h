// Sends the debug log into a fresh temporary folder for the scope of a test,
// so the test can read what was logged and no real folder is touched.
#pragma once

#include <string>

#include "core/debug_log.h"
#include "tests/support/test_support.h"

namespace qvtest {

class LogScope {
 public:
  LogScope() : m_old(GetDebugFile()) {
    m_path = m_folders.Root() + "/debug.err";
    SetDebugFile(m_path.c_str());
  }
  ~LogScope() { SetDebugFile(m_old.c_str()); }
  LogScope(const LogScope&) = delete;
  LogScope& operator=(const LogScope&) = delete;
  // Everything logged since the scope began.
  std::string Text() const { return ReadFileBytes(m_path); }
  const TempFolders& Folders() const { return m_folders; }

 private:
  TempFolders m_folders;
  std::string m_old;
  std::string m_path;
};

}  // namespace qvtest
