// A root window of 1024 x 768 and a recording message procedure for the
// window-tree tests. Each window may name the kinds its procedure answers 1
// for, and an action to run when a kind arrives.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/framework/app_hooks.h"
#include "ui/framework/mwin.h"

struct Received {
  std::string window;
  DWORD kind;
  WORD low;
  WPARAM wparam;
  LPARAM lparam;
};

class WindowTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log().clear();
    behaviours().clear();
    root_ = new MWin(nullptr);
    ASSERT_EQ(g_pRootWindow, root_);
    root_->SetName("root");
    root_->SetSize(1024, 768);
    root_->messageProc = &Record;
  }
  void TearDown() override {
    root_->DeleteChildren();
    delete root_;
    EXPECT_EQ(g_pRootWindow, nullptr);
    EXPECT_EQ(g_pFocusWindow, nullptr);
    EXPECT_EQ(g_pHoverWindow, nullptr);
    EXPECT_EQ(g_pCaptureWindow, nullptr);
    EXPECT_EQ(g_pFocusLockWindow, nullptr);
    behaviours().clear();
  }

  struct Behaviour {
    std::vector<DWORD> handles;
    std::function<void(MWin*, DWORD kind)> action;
  };
  static std::vector<Received>& log() {
    static std::vector<Received> entries;
    return entries;
  }
  static std::map<const MWin*, Behaviour>& behaviours() {
    static std::map<const MWin*, Behaviour> table;
    return table;
  }
  static LONG Record(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
    const DWORD kind = message >> 16;
    log().push_back(Received{window->name, kind, static_cast<WORD>(message & 0xFFFF), wparam, lparam});
    auto it = behaviours().find(window);
    if (it == behaviours().end()) return 0;
    Behaviour behaviour = it->second;  // the action may erase the entry
    if (behaviour.action) behaviour.action(window, kind);
    for (DWORD handled : behaviour.handles)
      if (handled == kind) return 1;
    return 0;
  }

  // A shown window with the recording procedure.
  MWin* Make(MWin* parent, const char* name, int x, int y, int w, int h, std::vector<DWORD> handles = {}) {
    auto* window = new MWin(parent);
    window->SetName(name);
    window->SetPosition(x, y);
    window->SetSize(w, h);
    window->messageProc = &Record;
    behaviours()[window].handles = std::move(handles);
    return window;
  }
  // What arrived since the last look, as "window:kind" lines.
  std::vector<std::string> Take() {
    std::vector<std::string> lines;
    char buffer[64];
    for (const Received& r : log()) {
      std::snprintf(buffer, sizeof buffer, "%s:%04X", r.window.c_str(), static_cast<unsigned>(r.kind));
      lines.emplace_back(buffer);
    }
    log().clear();
    return lines;
  }
  LONG Move(int x, int y) {
    return DispatchWindowMessage(root_, MWinMessage(MWIN_MSG_MOUSE_MOVE, 0), 0, MWinPoint(x, y));
  }
  LONG Send(DWORD kind, int x, int y, WPARAM wparam = 0) {
    return DispatchWindowMessage(root_, MWinMessage(kind, 0), wparam, MWinPoint(x, y));
  }

  ScopedHeadlessAppHooks hooks_;
  MWin* root_ = nullptr;
};
