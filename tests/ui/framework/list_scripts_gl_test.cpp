// The list controls driven by input scripts on the headless window with the
// GL device, each ending in a screenshot.
#include <gtest/gtest.h>

#include "list_panel.h"

namespace {

class ListScripts : public ::testing::TestWithParam<const char*> {};

TEST_P(ListScripts, Replay) {
  const std::string path = qvtest::WindowHarness::InputScript(GetParam());
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
  ASSERT_NE(harness.device(), nullptr);
  qvtest::TempFolders folders;
  auto* panel = new ListPanel(harness, folders);
  ASSERT_TRUE(panel->created());
  EXPECT_TRUE(harness.RunScript(path));
  MWin::DeleteWhenIdle(panel);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ListScripts,
                         ::testing::Values("slider_drag.txt", "list_wheel_keys.txt", "custom_list_range.txt",
                                           "tooltip_hover.txt"));

}  // namespace
