// The button scripts replayed on the headless window with the GL device,
// each ending in a screenshot compared with its golden image.
#include <gtest/gtest.h>

#include "button_panel.h"

namespace {

class ButtonScript : public ::testing::TestWithParam<const char*> {};

TEST_P(ButtonScript, Replays) {
  const std::string path = qvtest::WindowHarness::InputScript(std::string(GetParam()) + ".txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
  ASSERT_NE(harness.device(), nullptr);
  BuildButtonPanel(harness);
  EXPECT_TRUE(harness.RunScript(path));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonScript,
                         ::testing::Values("buttons_drag_off", "buttons_drag_back", "buttons_states",
                                           "buttons_keys"));

}  // namespace
