// The options screen on the GL device, alone at its own size, outside a
// game, from a settings file of fixed values: the game tab (prompts, game
// options with the mods folder, spilling into the third column) and the
// display and battles tab (sliders, a divider, the text spinners). The
// mods row shows the install's sample mod.
#include <gtest/gtest.h>

#include <string>

#include "core/ini_file.h"
#include "scene3d/resource_manager.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/shell/options_display_stand_in.h"
#include "ui/screens/shell/options_wnd.h"

namespace options_wnd_gl_test {

void ShowTab(int tab, const char* scriptName) {
  qvtest::ScreensInstall install;
  qvtest::TempFolders folders;
  IniFile prefs(folders.User() + "/Prefs.ini");
  IniFile* previous = g_pPreferences;
  g_pPreferences = &prefs;
  // The mods row shows its folder: the sample mod of the install, by a
  // path that does not follow the temporary folder.
  prefs.SetString("GameOptions", "ModsDir", "Mods/Sample");
  // The picture must not follow the machine: fixed modes and no device.
  qvtest::OptionsDisplayStandIn display;
  display.modes = {{1024, 768}, {1280, 1024}, {0, 0}};
  display.maxMultisample = 4;
  const std::string script = qvtest::WindowHarness::InputScript(scriptName);
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 980, 700);
    ASSERT_NE(harness.device(), nullptr);
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    COptionsWnd* screen = CreateOptionsWindow(harness.root());
    screen->Show();
    screen->SetPosition(0, 0);
    screen->SelectTab(tab);
    harness.SetOwnerUnderTest(screen);
    EXPECT_TRUE(harness.RunScript(script));
    // The windows go before the textures they hold.
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
  g_pPreferences = previous;
}

TEST(OptionsWndGl, GameTab) { ShowTab(0, "options_tab1.txt"); }

TEST(OptionsWndGl, DisplayAndBattlesTab) { ShowTab(1, "options_tab2.txt"); }

}  // namespace options_wnd_gl_test
