// The galaxy setup screen on the GL device at 1024 x 768 from its shipped
// package, over the shipped install's custom map and scenario, with the
// custom map list dropped open by a click on its button: the open list lies
// over the victory heading and check boxes below the box.
#include <gtest/gtest.h>

#include <string>

#include "scene3d/resource_manager.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/combo_box.h"
#include "ui/screens/shell/galaxy_setup_wnd.h"
#include "ui/screens/shell/shell_window_links.h"

namespace {

TEST(GalaxySetupWndGl, TheCustomMapListDroppedOverTheControlsBelow) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("galaxy_setup_map_list.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    CGalaxyWnd* screen = CreateGalaxyWindow(harness.root());
    screen->Show();
    harness.SetOwnerUnderTest(screen);
    EXPECT_TRUE(harness.RunScript(script));
    EXPECT_TRUE(screen->CustomMapCombo()->IsOpen());
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
}

}  // namespace
