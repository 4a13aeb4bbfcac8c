// The save item dialog on the GL device, alone at its own size, as the ship
// designer's Save opens it: the name over its entry, the description over
// its box, the template box with its label and OK and Cancel, every label
// below the frame's title strip.
#include <gtest/gtest.h>

#include <string>

#include "scene3d/resource_manager.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/shell/save_item_wnd.h"

namespace save_item_wnd_gl_test {

TEST(SaveItemWndGl, ADesignToName) {
  qvtest::ScreensInstall install;
  qvtest::InGame game;
  const std::string script = qvtest::WindowHarness::InputScript("save_item_dialog.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 460, 344);
    ASSERT_NE(harness.device(), nullptr);
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    CSaveItemWnd* dialog = CreateSaveItemWindow(harness.root());
    dialog->Show();
    dialog->SetPosition(0, 0);
    dialog->SetItemName("Heavy Cruiser");
    dialog->SetDetails("Escort for the colony ships");
    harness.SetOwnerUnderTest(dialog);
    EXPECT_TRUE(harness.RunScript(script));
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
}

}  // namespace save_item_wnd_gl_test
