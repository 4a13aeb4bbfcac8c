// Screens of the program on the GL device, from its own start-up into a new
// game, drawn whole as the player sees them and compared with goldens: what
// lies under a screen (the map, the game screen's panels) is the program's
// own, so a screen that leaves them showing or covers them is seen here.
#include <gtest/gtest.h>

#include <vector>

#include "ports/ui_port.h"
#include "program_gl_fixture.h"
#include "render9/test_hooks.h"
#include "shell/frame_loop.h"
#include "shell/render_device.h"
#include "tests/render9/golden.h"
#include "ui/screens/game/random_event_wnd.h"
#include "ui/screens/game/ui_commands_map.h"

namespace {

class ProgramScreensGlTest : public ProgramGlTest {
 protected:
  ::testing::AssertionResult ScreenMatches(const char* golden, qvtest::GoldenTolerance tolerance = {}) {
    std::vector<DWORD> screen;
    UINT width = 0, height = 0;
    if (r9::test::ReadBackBuffer(g_pD3DDevice, &screen, &width, &height) != S_OK)
      return ::testing::AssertionFailure() << "no back buffer to read";
    return qvtest::MatchesGolden("ui", golden, screen, width, height, tolerance);
  }
};

// A ship's first anomaly brings the event screen in message mode while a
// ship is selected: the screen covers the whole window, map and side panel,
// with its own frame, its picture and its story, and Done at its foot.
TEST_F(ProgramScreensGlTest, TheEventScreenCoversTheMapAndTheSidePanel) {
  MakeProgramWindows();
  if (HasFatalFailure()) return;
  StartProgramGame();
  if (HasFatalFailure()) return;
  UISelectNextUnit();
  for (int i = 0; i < 3; ++i) RunFrame();
  UIShowEventScreen("mini_Anomaly", "Our survey ship has explored its first anomaly.");
  for (int i = 0; i < 5; ++i) RunFrame();
  ASSERT_NE(g_pRandomEventWnd, nullptr);
  ASSERT_FALSE(g_pRandomEventWnd->IsHidden());
  // The picture is a movie whose frame follows the decoder's own clock:
  // its 560 x 340 (a quarter of the window) may differ from run to run,
  // while the map or the side panel showing through would change far more.
  EXPECT_TRUE(ScreenMatches("program_event_screen", {3, 0.25}));
}

}  // namespace
