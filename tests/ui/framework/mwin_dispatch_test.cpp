// Message routing: the climb with enter, hover and move, leave, capture, the
// focus lock, the wheel, keys, focus, ticks and windows freed mid-delivery.
#include <gtest/gtest.h>

#include "window_tree_fixture.h"

namespace {

using Strings = std::vector<std::string>;
using Dispatch = WindowTreeTest;

TEST_F(Dispatch, AMoveClimbsFromTheButtonWithEachWindowsOwnPoint) {
  MWin* panel = Make(root_, "panel", 100, 100, 200, 200);
  Make(panel, "button", 10, 20, 50, 50);
  EXPECT_EQ(Move(115, 125), 0);
  // Nobody answers the hover either, so each window of the climb is offered
  // it, and the root once more when the climb ran past the top.
  EXPECT_EQ(Take(), (Strings{"button:8001", "button:8500", "button:8004", "panel:8001", "panel:8500",
                             "panel:8004", "root:8001", "root:8500", "root:8004", "root:8500", "root:8004"}));
  // Each window got the point in its own coordinates; the root's hover and
  // self delivery keep the screen point.
  Move(116, 127);
  const std::vector<Received>& got = log();
  ASSERT_GE(got.size(), 6u);
  EXPECT_EQ(MWinPointX(got[2].lparam), 6);
  EXPECT_EQ(MWinPointY(got[2].lparam), 7);
  EXPECT_EQ(MWinPointX(got[5].lparam), 16);
  EXPECT_EQ(MWinPointY(got[5].lparam), 27);
  // The move went unhandled: no hover window, so the next move enters again.
  EXPECT_EQ(g_pHoverWindow, nullptr);
  EXPECT_EQ(Take()[0], "button:8001");
}

TEST_F(Dispatch, LeaveComesBeforeEnterAndAHandledMoveKeepsTheHover) {
  MWin* a = Make(root_, "a", 0, 0, 50, 50, {MWIN_MSG_MOUSE_MOVE});
  MWin* b = Make(root_, "b", 100, 0, 50, 50, {MWIN_MSG_MOUSE_MOVE});
  EXPECT_EQ(Move(10, 10), 1);
  EXPECT_EQ(g_pHoverWindow, a);
  Take();
  Move(11, 10);
  // No window answered the hover: the root is told (it hides the tooltip).
  EXPECT_EQ(Take(), (Strings{"a:8500", "a:8004", "root:8500"}));
  Move(110, 10);
  EXPECT_EQ(Take(), (Strings{"a:8002", "b:8001", "b:8500", "b:8004", "root:8500"}));
  EXPECT_EQ(g_pHoverWindow, b);
  EXPECT_EQ(log().size(), 0u);
}

TEST_F(Dispatch, CaptureTakesEveryPointerMessageInItsOwnCoordinates) {
  MWin* a = Make(root_, "a", 0, 0, 50, 50, {MWIN_MSG_MOUSE_MOVE});
  MWin* b = Make(root_, "b", 100, 100, 50, 50);
  Move(10, 10);
  Take();
  MWin::SetCaptureWindow(b);
  Send(MWIN_MSG_LBUTTON_DOWN, 10, 10);
  Move(12, 12);
  const std::vector<Received> got = log();
  EXPECT_EQ(Take(), (Strings{"b:8012", "b:8004"}));
  EXPECT_EQ(MWinPointX(got[0].lparam), -90);
  EXPECT_EQ(g_pHoverWindow, a);  // not updated under capture
  EXPECT_EQ(MWin::ReleaseCaptureWindow(), 1u);
  EXPECT_EQ(MWin::ReleaseCaptureWindow(), 0u);
}

TEST_F(Dispatch, AClickOutsideTheFocusLockDismissesItThenRoutesNormally) {
  MWin* list = Make(root_, "list", 100, 100, 100, 100, {MWIN_MSG_LBUTTON_DOWN});
  MWin* row = Make(list, "row", 0, 10, 100, 20);
  MWin* other = Make(root_, "other", 300, 300, 50, 50, {MWIN_MSG_LBUTTON_DOWN});
  EXPECT_EQ(list->LockFocus(), nullptr);
  EXPECT_EQ(root_->lockMarks & 1, 1u);

  // Inside: the row and then the list.
  EXPECT_EQ(Send(MWIN_MSG_LBUTTON_DOWN, 110, 115), 1);
  EXPECT_EQ(Take(), (Strings{"row:8012", "list:8012"}));
  EXPECT_EQ(g_pFocusLockWindow, list);

  // Outside: dismiss, lock gone, then the click reaches the other window.
  EXPECT_EQ(Send(MWIN_MSG_LBUTTON_DOWN, 310, 310), 1);
  EXPECT_EQ(Take(), (Strings{"list:8040", "other:8012"}));
  EXPECT_EQ(g_pFocusLockWindow, nullptr);
  EXPECT_EQ(root_->lockMarks, 0u);
  EXPECT_EQ(row->lockMarks | list->lockMarks | other->lockMarks, 0u);
}

TEST_F(Dispatch, TheWheelReachesTheWindowsUnderThePointerButNotARefusingDispatchWindow) {
  Make(root_, "list", 0, 0, 100, 100);
  EXPECT_EQ(Send(MWIN_MSG_WHEEL, 10, 10), 0);
  EXPECT_EQ(Take(), (Strings{"list:8016", "root:8016"}));
  root_->acceptsWheel = 1;
  Send(MWIN_MSG_WHEEL, 10, 10);
  EXPECT_EQ(Take(), (Strings{"list:8016", "root:8016", "root:8016"}));
}

TEST_F(Dispatch, AKeyToAWindowWithoutProcedureGoesToItsParentUnchanged) {
  MWin* panel = Make(root_, "panel", 0, 0, 100, 100, {MWIN_MSG_KEY_DOWN});
  MWin* child = new MWin(panel);
  child->id = 77;
  EXPECT_EQ(DispatchWindowMessage(child, MWinMessage(MWIN_MSG_KEY_DOWN, 0), 0x41, 0), 1);
  ASSERT_EQ(log().size(), 1u);
  EXPECT_EQ(log()[0].window, "panel");
  EXPECT_EQ(log()[0].low, 0);
}

TEST_F(Dispatch, FocusWithAndWithoutProcedure) {
  auto* plain = new MWin(root_);
  EXPECT_EQ(MWin::SetFocus(plain), nullptr);
  EXPECT_EQ(g_pFocusWindow, plain);
  EXPECT_EQ(plain->flags & MWF_FOCUSED, 0u);
  MWin* field = Make(root_, "field", 0, 0, 10, 10);
  field->id = 9;
  EXPECT_EQ(MWin::SetFocus(field), plain);
  EXPECT_NE(field->flags & MWF_FOCUSED, 0u);
  MWin* refuses = Make(root_, "refuses", 0, 0, 10, 10);
  refuses->flags |= MWF_NO_FOCUS;
  EXPECT_EQ(MWin::SetFocus(refuses), field);
  EXPECT_EQ(g_pFocusWindow, field);
  MWin::KillFocus();
  EXPECT_EQ(Take(), (Strings{"field:8030", "field:8031"}));
  EXPECT_EQ(log().size(), 0u);
}

TEST_F(Dispatch, NavigationFindsTheTargetsByIdAboveTheParent) {
  MWin* screen = Make(root_, "screen", 0, 0, 500, 500);
  MWin* group = Make(screen, "group", 0, 0, 100, 100);
  MWin* from = Make(group, "from", 0, 0, 10, 10);
  MWin* right = Make(screen, "right", 200, 0, 10, 10);
  right->id = 42;
  from->navIds[1] = 42;
  from->MoveFocus(1);
  EXPECT_EQ(g_pFocusWindow, nullptr);  // not navigable, and one level too low
  right->focusFlags = MWFF_NAVIGABLE;
  from->MoveFocus(1);
  EXPECT_EQ(g_pFocusWindow, nullptr);
  from->navLevels = 1;
  from->MoveFocus(1);
  EXPECT_EQ(g_pFocusWindow, right);
  MWin::KillFocus();
}

TEST_F(Dispatch, LockingAHiddenWindowIsRefused) {
  MWin* popup = Make(root_, "popup", 0, 0, 10, 10);
  popup->flags |= MWF_HIDDEN;
  EXPECT_EQ(popup->LockFocus(), nullptr);
  EXPECT_EQ(g_pFocusLockWindow, nullptr);
}

TEST_F(Dispatch, TicksCarryMillisecondsAndSkipHiddenWindows) {
  MWin* a = Make(root_, "a", 0, 0, 10, 10);
  MWin* b = Make(root_, "b", 0, 0, 10, 10);
  a->StartTicks();
  b->StartTicks();
  a->StartTicks();
  b->flags |= MWF_HIDDEN;
  MWin::DispatchTicks(0.0166f);
  ASSERT_EQ(log().size(), 1u);
  EXPECT_EQ(log()[0].window, "a");
  EXPECT_EQ(log()[0].kind, MWIN_MSG_TICK);
  EXPECT_EQ(log()[0].wparam, 16u);
  EXPECT_EQ(g_TickWindows.size(), 2u);  // the hidden window stays listed
  a->StopTicks();
  b->StopTicks();
  EXPECT_TRUE(g_TickWindows.empty());
}

TEST_F(Dispatch, TicksStartedAndStoppedInsideATickWaitForTheWalk) {
  MWin* a = Make(root_, "a", 0, 0, 10, 10);
  MWin* b = Make(root_, "b", 0, 0, 10, 10);
  MWin* c = Make(root_, "c", 0, 0, 10, 10);
  a->StartTicks();
  b->StartTicks();
  behaviours()[a].action = [&](MWin*, DWORD kind) {
    if (kind != MWIN_MSG_TICK) return;
    b->StopTicks();   // b gets no tick of this walk
    c->StartTicks();  // c joins after it
    a->StopTicks();
    a->StartTicks();
  };
  MWin::DispatchTicks(0.02f);
  EXPECT_EQ(Take(), (Strings{"a:8042"}));
  EXPECT_EQ(g_TickWindows, (std::vector<MWin*>{c, a}));
  behaviours()[a].action = nullptr;
  MWin::DispatchTicks(0.02f);
  EXPECT_EQ(Take(), (Strings{"c:8042", "a:8042"}));
  a->StopTicks();
  c->StopTicks();
}

TEST_F(Dispatch, AWindowDeletedInItsOwnHandlerIsFreedAfterTheDelivery) {
  MWin* panel = Make(root_, "panel", 0, 0, 200, 200);
  MWin* button = Make(panel, "button", 10, 10, 50, 50, {MWIN_MSG_LCLICK});
  behaviours()[button].action = [panel](MWin*, DWORD kind) {
    if (kind == MWIN_MSG_LCLICK) MWin::DeleteWhenIdle(panel);
  };
  Move(20, 20);
  MWin::SetFocus(button);
  button->LockFocus();
  button->StartTicks();
  EXPECT_EQ(Send(MWIN_MSG_LCLICK, 20, 20), 1);
  EXPECT_EQ(root_->ChildCount(), 0);
  EXPECT_EQ(g_pFocusWindow, nullptr);
  EXPECT_EQ(g_pFocusLockWindow, nullptr);
  EXPECT_EQ(root_->lockMarks, 0u);
  EXPECT_TRUE(g_TickWindows.empty());
  Move(25, 25);
  MWin::DispatchTicks(0.01f);
}

TEST_F(Dispatch, DestroyingAWindowThatHoldsTheGlobalsClearsThem) {
  const char* roles[] = {"hover", "focus", "capture", "lock", "all"};
  for (const char* role : roles) {
    SCOPED_TRACE(role);
    const std::string r = role;
    MWin* panel = Make(root_, "panel", 0, 0, 200, 200);
    MWin* button = Make(panel, "button", 10, 10, 50, 50, {MWIN_MSG_MOUSE_MOVE});
    if (r == "hover" || r == "all") Move(20, 20);
    if (r == "focus" || r == "all") MWin::SetFocus(button);
    if (r == "capture" || r == "all") MWin::SetCaptureWindow(button);
    if (r == "lock" || r == "all") button->LockFocus();
    delete button;
    EXPECT_EQ(panel->ChildCount(), 0);
    EXPECT_EQ(g_pHoverWindow == button || g_pFocusWindow == button || g_pCaptureWindow == button ||
                  g_pFocusLockWindow == button,
              false);
    EXPECT_EQ(root_->lockMarks | panel->lockMarks, 0u);
    Move(21, 21);
    Send(MWIN_MSG_LBUTTON_DOWN, 21, 21);
    delete panel;
    Move(22, 22);
  }
}

TEST_F(Dispatch, HideSendsLeaveToTheWindowAndItsChildrenAndReentersUnderThePointer) {
  MWin* panel = Make(root_, "panel", 0, 0, 200, 200);
  Make(panel, "child", 0, 0, 10, 10);
  hooks_.SetMouseState(5, 5, 0, 0);
  Take();
  panel->Hide(0);
  const Strings got = Take();
  // Nobody handles the leave, so it goes everywhere the router offers it:
  // the panel, its subtree (children, then the panel), the children from
  // their parent, the panel's self delivery; then the synthetic move enters
  // what is now under the pointer.
  ASSERT_GE(got.size(), 6u);
  EXPECT_EQ(Strings(got.begin(), got.begin() + 6),
            (Strings{"panel:8002", "child:8002", "panel:8002", "child:8002", "panel:8002", "root:8001"}));
}

}  // namespace
