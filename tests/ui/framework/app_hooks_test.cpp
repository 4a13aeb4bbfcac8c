// The shell seam as the window system sees it before the shell exists.
#include "ui/framework/app_hooks.h"

#include <gtest/gtest.h>

namespace {

TEST(AppHooks, HeadlessAnswersUntilHooksAreInstalledAndAgainAfter) {
  IPlumvexAppHooks* headless = GetAppHooks();
  ASSERT_NE(headless, nullptr);
  SIZE size;
  headless->GetScreenSize(size);
  EXPECT_EQ(size.cx, 1024);
  EXPECT_EQ(size.cy, 768);
  EXPECT_EQ(headless->GetAudioSampleRate(), 44100u);
  EXPECT_EQ(headless->GetDevice(), nullptr);
  EXPECT_EQ(headless->GetMainWindow(), nullptr);
  {
    // Installs itself for as long as it lives; the inner block ends it, so that the last check can
    // see the earlier hooks back in place.
    ScopedHeadlessAppHooks hooks;
    EXPECT_EQ(GetAppHooks(), &hooks);
    // The negative y shows that positions keep their sign.
    hooks.SetMouseState(12, -3, 120, 0x0001);
    short x = 0, y = 0;
    GetAppHooks()->GetMousePosition(x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, -3);
    EXPECT_EQ(GetAppHooks()->GetMouseWheelDelta(), 120);
  }
  EXPECT_EQ(GetAppHooks(), headless);
}

// The size can be read through three getters, which have to agree after a change.
TEST(AppHooks, DisplayModeChangesTheReportedSize) {
  HeadlessAppHooks hooks;
  EXPECT_TRUE(hooks.SetDisplayMode(false, 1024, 768));  // nothing to change
  EXPECT_TRUE(hooks.SetDisplayMode(true, 1280, 1024));
  SIZE size;
  hooks.GetScreenSize(size);
  EXPECT_EQ(size.cx, 1280);
  EXPECT_EQ(size.cy, 1024);
  EXPECT_EQ(hooks.GetScreenWidth(), 1280);
  EXPECT_EQ(hooks.GetScreenHeight(), 1024);
  EXPECT_TRUE(hooks.IsFullscreen());
  // A width of 0 is refused, and the refusal must leave the earlier mode untouched: the width is
  // still 1280.
  EXPECT_FALSE(hooks.SetDisplayMode(false, 0, 768));
  EXPECT_EQ(hooks.GetScreenWidth(), 1280);
}

}  // namespace
