// Points the debug log at a file of a test's own for the lifetime of the
// object and gives back what was written to it; the previous path returns
// afterwards.
#pragma once

#include <string>

#include "core/debug_log.h"
#include "support/test_support.h"

class LogCapture {
 public:
  LogCapture() : m_previous(GetDebugFile()), m_path(m_temp.Root() + "/debug.err") {
    SetDebugFile(m_path.c_str());
  }
  ~LogCapture() { SetDebugFile(m_previous.c_str()); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string Text() const { return qvtest::ReadFileBytes(m_path); }
  bool Contains(const std::string& line) const { return Text().find(line) != std::string::npos; }

 private:
  qvtest::TempFolders m_temp;
  std::string m_previous;
  std::string m_path;
};
