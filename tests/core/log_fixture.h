// A fixture whose debug log lands in a fresh user data folder, with a
// reader for what was logged.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/debug_log.h"
#include "support/test_support.h"

class LogFixture : public ::testing::Test {
 protected:
  LogFixture() { SetDebugFile("debug.err"); }

  std::string LogPath() const { return folders.User() + "/debug.err"; }
  std::string Log() const { return qvtest::ReadFileBytes(LogPath()); }
  bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }

  qvtest::TempFolders folders;
};
