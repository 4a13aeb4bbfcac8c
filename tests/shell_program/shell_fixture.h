// A headless shell for tests: its own folders and debug log, the headless
// window backend, a device adapter of the test's choice (the recording
// device by default), and recorders on the root window's dispatch and hook.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app_window.h"
#include "support/test_support.h"

struct RootCall {
  UINT kind;  // the window system's message kind (high word of the message)
  WPARAM wParam;
  LPARAM lParam;
  int frame;  // frames run when it arrived
};

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the main window and its device (0 on success).
  int MakeWindow();
  // The debug log's text so far.
  std::string Log() const;
  // Takes and dispatches every queued message (no frames).
  void DrainQueue();
  // Kinds the root window received, in order.
  std::vector<UINT> RootKinds() const;

  qvtest::TempFolders folders_;
  std::string logPath_;
  std::vector<RootCall> root_;
  std::vector<RootCall> hook_;
};
