// The race selection screen on the GL device at 1024 x 768, the second
// race chosen: the thirteen buttons with their portraits (the chosen one
// latched, the ignored one hidden), the chosen race's portrait, names,
// logo and description, its abilities and starting technologies.
#include <gtest/gtest.h>

#include <string>

#include "scene3d/resource_manager.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/shell/race_screens_world.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/race_wnd.h"

namespace {

TEST(RaceWndGl, TheSecondRaceChosen) {
  const std::string script = qvtest::WindowHarness::InputScript("race_select.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::RaceScreensWorld world(false);
  RaceConfig* vorkash = GetRaceConfig(1);
  ASSERT_NE(vorkash, nullptr);
  vorkash->AddValue("Logo", "Gfx\\Race\\RaceLogo01.png");
  vorkash->AddValue("Description", "Hardy traders of the cold rim, slow to trust and quick to build.");
  vorkash->AddInt("ECONOMICS", 2);
  vorkash->AddInt("Ability5", 1);
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    CreateCustomRaceWindow(harness.root());
    CRaceWnd* screen = CreateRaceWindow(harness.root());
    screen->Show();
    screen->OnMessage(screen, MWinMessage(MWIN_MSG_LCLICK, screen->RaceButton(1)), 0, 0);
    harness.SetOwnerUnderTest(screen);
    EXPECT_TRUE(harness.RunScript(script));
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
}

}  // namespace
