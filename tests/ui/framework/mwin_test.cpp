// The window base: hit tests, geometry, states, show and hide, ids and
// lifetime.
#include <gtest/gtest.h>

#include "tests/support/log_capture.h"
#include "ui/framework/texture_painter.h"
#include "window_tree_fixture.h"

namespace {

using WindowBase = WindowTreeTest;

// Exercises the window base by calling its methods directly and reading its public fields
// afterwards. Make hangs named windows under root_, and a child's position counts from its
// parent's corner. Focus, the root and the id counter are globals, so a test that alters one has
// to leave it fit for the next. The hit test is driven by a table: each entry adds flags to three
// fresh windows, asks for one point and names the window that should answer.
struct HitCase {
  const char* what;
  DWORD firstFlags, secondFlags, panelFlags;
  POINT point;
  const char* expected;  // window name, or "" for none
};

// panel 100,100 200x200; first child 0,0 100x100 in it, second child 50,50
// 100x100 in it (on top).
TEST_F(WindowBase, FindWindowAtPicksTheTopmostVisibleOpaqueWindow) {
  // On screen, first covers 100 to 200 and second 150 to 250 on both axes. So 170,170 lies in
  // both, 110,110 in first alone, 240,240 in second alone and 290,110 in the bare panel. A
  // transparent panel still lets its children be found, while a hidden one takes them out with it.
  const HitCase cases[] = {
      {"overlap: the later child wins", 0, 0, 0, {170, 170}, "second"},
      {"only the first child", 0, 0, 0, {110, 110}, "first"},
      {"transparent later child falls to the first", 0, MWF_MOUSE_TRANSPARENT, 0, {170, 170}, "first"},
      {"transparent later child falls to the panel", 0, MWF_MOUSE_TRANSPARENT, 0, {240, 240}, "panel"},
      {"hidden later child", 0, MWF_HIDDEN, 0, {170, 170}, "first"},
      {"transparent panel, point on no child", 0, 0, MWF_MOUSE_TRANSPARENT, {290, 110}, ""},
      {"transparent panel, point on a child", 0, 0, MWF_MOUSE_TRANSPARENT, {110, 110}, "first"},
      {"hidden panel", 0, 0, MWF_HIDDEN, {110, 110}, ""},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.what);
    MWin* panel = Make(root_, "panel", 100, 100, 200, 200);
    MWin* first = Make(panel, "first", 0, 0, 100, 100);
    MWin* second = Make(panel, "second", 50, 50, 100, 100);
    first->flags |= c.firstFlags;
    second->flags |= c.secondFlags;
    panel->flags |= c.panelFlags;
    // The search starts at the panel, so a miss gives null. Started at root_, it could end at the
    // root instead.
    MWin* found = panel->FindWindowAt(c.point);
    EXPECT_STREQ(found != nullptr ? found->name : "", c.expected);
    // The flags are added with OR, so each case needs new windows. This also keeps an earlier
    // panel from lying under the next.
    root_->DeleteChildren();
  }
}

TEST_F(WindowBase, SubtreeTransparencyNeedsEveryChildTransparent) {
  MWin* panel = Make(root_, "panel", 0, 0, 100, 100);
  MWin* child = Make(panel, "child", 0, 0, 10, 10);
  panel->flags |= MWF_MOUSE_TRANSPARENT;
  // The subtree flag is worked out from the windows' own flags, so it has to be updated again
  // after any of them changes.
  root_->UpdateHitTestFlags();
  EXPECT_EQ(panel->flags & MWF_SUBTREE_TRANSPARENT, 0u);
  child->flags |= MWF_MOUSE_TRANSPARENT;
  root_->UpdateHitTestFlags();
  EXPECT_NE(panel->flags & MWF_SUBTREE_TRANSPARENT, 0u);
  EXPECT_EQ(root_->FindWindowAt(POINT{5, 5}), root_);
}

TEST_F(WindowBase, ZeroSizesAreRepairedAndLargeGeometryIsClamped) {
  qvtest::LogCapture capture;
  MWin* window = Make(root_, "sized", 0, 0, 10, 10);
  // A single zero side takes the value of the other, here 0 x 40 becoming 40 x 40. With both zero
  // there is nothing to copy and the size stays 0 x 0.
  window->SetSize(0, 40);
  EXPECT_EQ(window->width, 40);
  EXPECT_EQ(window->height, 40);
  EXPECT_TRUE(capture.Contains("sized setting size 0 x 40"));
  window->SetSize(0, 0);
  EXPECT_EQ(window->width, 0);
  EXPECT_EQ(window->height, 0);
  EXPECT_TRUE(capture.Contains("sized setting size 0 x 0"));

  // Positions are limited evenly to 32767 either way, so -40000 becomes -32767, not -32768.
  window->SetPosition(40000, -40000);
  EXPECT_EQ(window->x, 32767);
  EXPECT_EQ(window->y, -32767);
  // A negative side is clamped to 0 and stays there. It is not repaired from the other side as a
  // passed zero is.
  window->SetSize(70000, -5);
  EXPECT_EQ(window->width, 32767);
  EXPECT_EQ(window->height, 0);
  EXPECT_TRUE(capture.Contains("sized x 40000 clamped"));
  EXPECT_TRUE(capture.Contains("sized width 70000 clamped"));
  EXPECT_EQ(window->edges.left, 32767);
}

TEST_F(WindowBase, ImageStatesNeedTheirImagesAndEnablingRestoresTheLook) {
  MWin* window = Make(root_, "button", 0, 0, 10, 10);
  window->SetImageState(2);
  EXPECT_EQ(window->GetImageState(), 1u);  // no painter: nothing
  window->EnsureTexturePainter();
  // With only the disabled image present, state 3 is refused and state 6 accepted. Disabling with
  // a second argument of 0 leaves state 6 alone, enabling goes back to 1, and disabling with 1
  // shows state 4.
  window->imageStates = MWIS_DISABLED;
  window->SetImageState(3);  // no "Mouse over" image
  EXPECT_EQ(window->GetImageState(), 1u);
  window->SetImageState(6);
  EXPECT_EQ(window->GetImageState(), 6u);
  window->SetDisabled(1, 0);  // nothing visible
  EXPECT_EQ(window->GetImageState(), 6u);
  window->SetDisabled(0, 0);
  EXPECT_EQ(window->GetImageState(), 1u);
  window->SetDisabled(1, 1);
  EXPECT_EQ(window->GetImageState(), 4u);
}

TEST_F(WindowBase, DisabledTreeDisablesEveryDescendantWhateverTheFlag) {
  MWin* panel = Make(root_, "panel", 0, 0, 10, 10);
  MWin* child = Make(panel, "child", 0, 0, 10, 10);
  MWin* grandchild = Make(child, "grandchild", 0, 0, 10, 10);
  // The first argument reaches the panel alone. Everything below it is disabled even when 0 is
  // passed, so this call cannot enable a tree again.
  panel->SetDisabledTree(0, 0);
  EXPECT_EQ(panel->disabled, 0u);
  EXPECT_EQ(child->disabled, 1u);
  EXPECT_EQ(grandchild->disabled, 1u);
}

TEST_F(WindowBase, ShowRunsCreateAndTextCanBeCleared) {
  MWin* window = Make(root_, "w", 0, 0, 10, 10);
  EXPECT_EQ(window->IsCreated(), 0u);
  window->Show();  // already visible
  EXPECT_EQ(window->IsCreated(), 1u);
  window->SetFontName("Arial12");
  window->SetText("hello");
  EXPECT_STREQ(window->GetText(), "hello");
  // Null clears the text, and GetText then returns an empty string rather than null.
  window->SetText(nullptr);
  EXPECT_STREQ(window->GetText(), "");
  EXPECT_EQ(window->RenderText(nullptr, nullptr), E_FAIL);
}

TEST_F(WindowBase, ChildIndicesOutsideTheListAreIgnored) {
  MWin* a = Make(root_, "a", 0, 0, 10, 10);
  EXPECT_EQ(root_->GetChild(1), nullptr);
  EXPECT_EQ(root_->GetChild(-1), nullptr);
  // The root has one child, so 0 is the only valid index. Storing at 5 or -1 neither grows the
  // list nor moves the window.
  root_->SetChild(5, a);
  root_->SetChild(-1, a);
  EXPECT_EQ(root_->ChildCount(), 1);
  EXPECT_EQ(root_->IndexOfChild(a), 0);
}

TEST_F(WindowBase, AParentlessWindowStaysDetachedUntilAttached) {
  // A null parent neither replaces the root window nor hangs the new one under it. AttachChild
  // later sets parent and owner together.
  auto* screen = new MWin(nullptr);
  EXPECT_EQ(g_pRootWindow, root_);
  EXPECT_EQ(screen->parent, nullptr);
  EXPECT_EQ(root_->ChildCount(), 0);
  root_->AttachChild(screen);
  EXPECT_EQ(screen->parent, root_);
  EXPECT_EQ(screen->owner, root_);
  EXPECT_EQ(root_->IndexOfChild(screen), 0);
}

TEST_F(WindowBase, WindowIdsSkipTheReservedIdsWhenTheyWrap) {
  // The counter is shared by all windows, so it is put back at the end. The EXPECT checks do not
  // leave the test on failure, so that line is still reached.
  const WORD saved = g_WindowIdCounter;
  g_WindowIdCounter = 0xFFFD;
  EXPECT_EQ(NextWindowId(), 0xFFFD);
  EXPECT_EQ(NextWindowId(), 0xFFFE);
  // After 0xFFFE the count passes over 0xFFFF and 0 to 3, and goes on at 4.
  EXPECT_EQ(NextWindowId(), 4);
  EXPECT_EQ(NextWindowId(), 5);
  g_WindowIdCounter = saved;
}

TEST_F(WindowBase, ScreenRectanglesAddTheAncestorsPositions) {
  MWin* panel = Make(root_, "panel", 100, 50, 200, 200);
  MWin* child = Make(panel, "child", 10, 20, 30, 40);
  // Left is 100 + 10 and top 50 + 20. Right and bottom add the child's own size: 110 + 30 and 70 +
  // 40.
  const RECT& rect = child->GetScreenRect();
  EXPECT_EQ(rect.left, 110);
  EXPECT_EQ(rect.top, 70);
  EXPECT_EQ(rect.right, 140);
  EXPECT_EQ(rect.bottom, 110);
  short x = 0, y = 0;
  child->ScreenToClient(115, 75, &x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  // The point is in the panel's coordinates, where the child ends at 40,60. A margin of 5 reaches
  // 45,65 inclusive, so 46 is outside.
  EXPECT_TRUE(child->IsNear(45, 65, 5));
  EXPECT_FALSE(child->IsNear(46, 65, 5));
}

TEST_F(WindowBase, ShowGivesTheFocusToTheLastMarkedWindowAndHideTakesItBack) {
  MWin* panel = Make(root_, "panel", 0, 0, 100, 100);
  MWin* a = Make(panel, "a", 0, 0, 10, 10);
  MWin* b = Make(panel, "b", 20, 0, 10, 10);
  a->focusFlags = MWFF_FOCUS_ON_SHOW;
  b->focusFlags = MWFF_FOCUS_ON_SHOW;
  // Only the panel is marked hidden. Show then looks through its children, and since both ask for
  // the focus, the later one, b, ends up with it.
  panel->flags |= MWF_HIDDEN;
  panel->Show();
  EXPECT_EQ(g_pFocusWindow, b);
  EXPECT_NE(b->flags & MWF_FOCUSED, 0u);
  panel->Hide(1);
  EXPECT_EQ(g_pFocusWindow, nullptr);
  EXPECT_EQ(b->flags & MWF_FOCUSED, 0u);
}

}  // namespace
