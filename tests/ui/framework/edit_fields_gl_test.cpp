// A screen built from its definition, driven by an input script on the
// headless window with the GL device, ending in a screenshot.
#include <gtest/gtest.h>

#include "edit_field_panel.h"

namespace {

TEST(EditFieldScript, ClickFillsTheBoundFields) {
  const std::string path = qvtest::WindowHarness::InputScript("edit_fields_panel.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
  ASSERT_NE(harness.device(), nullptr);
  qvtest::TempFolders folders;
  auto* panel = new EditFieldPanel(harness, folders);
  ASSERT_TRUE(panel->created());
  EXPECT_TRUE(harness.RunScript(path));
  MWin::DeleteWhenIdle(panel);
}

}  // namespace
