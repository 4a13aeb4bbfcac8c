// The opponent screen on the GL device at 1024 x 768 with its first five
// opponents from the settings file and the second slot clicked: the chosen
// slot's frame marked, the race's portrait, name and description shown and
// no "nothing chosen" placeholder over them.
#include <gtest/gtest.h>

#include <string>

#include "data/race_config.h"
#include "scene3d/resource_manager.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/shell/race_screens_world.h"
#include "ui/screens/shell/opponent_wnd.h"

namespace {

TEST(OpponentWndGl, TheSecondSlotChosen) {
  const std::string script = qvtest::WindowHarness::InputScript("opponent_slot_chosen.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::RaceScreensWorld world(false);
  g_GameSetup.RaceName[0] = "Terran Concord";
  for (int race = 0; race < 12; ++race) {
    RaceConfig* config = GetRaceConfig(race);
    ASSERT_NE(config, nullptr);
    config->AddValue("Description", "Hardy traders of the cold rim, slow to trust and quick to build.");
  }
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    COpponentWnd* screen = CreateOpponentWindow(harness.root());
    screen->Show();
    harness.SetOwnerUnderTest(screen);
    EXPECT_TRUE(harness.RunScript(script));
    EXPECT_EQ(screen->SelectedSlot(), 1);
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
}

}  // namespace
