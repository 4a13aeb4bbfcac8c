// The save and load dialog on the GL device, alone at its own size, in save
// mode: the title, the prompt over the typed name, three saved games newest
// first (one of a campaign) with the first selected, and the four buttons.
// The rows' times are fixed here, so the picture does not follow the clock.
#include <gtest/gtest.h>

#include <string>

#include "scene3d/resource_manager.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/shell/save_game_wnd.h"

namespace save_game_wnd_gl_test {

SaveFileTime Stamp(WORD day, WORD hour, WORD minute) {
  SaveFileTime t;
  t.year = 2227;
  t.month = 3;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  return t;
}

TEST(SaveGameWndGl, SaveModeWithThreeSaves) {
  qvtest::ScreensInstall install;
  qvtest::InGame game;
  const std::string script = qvtest::WindowHarness::InputScript("save_game_dialog.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 600, 520);
    ASSERT_NE(harness.device(), nullptr);
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    CSaveGameWnd* dialog = CreateSaveGameWindow(harness.root());
    dialog->Show();
    dialog->SetPosition(0, 0);
    ASSERT_NE(dialog->List(), nullptr);
    dialog->AddSaveRow(nullptr, "Before the Vote", Stamp(2, 9, 15), "Time: 2227-03-02 09:15:00:00");
    dialog->AddSaveRow("Embers of the Rim", "Cinder Gate", Stamp(4, 21, 40), "Time: 2227-03-04 21:40:00:00");
    dialog->AddSaveRow(nullptr, "Border War", Stamp(1, 18, 5), "Time: 2227-03-01 18:05:00:00");
    SortSaveRowsNewestFirst(*dialog->List());
    dialog->List()->SelectFirstEntry();
    harness.SetOwnerUnderTest(dialog);
    EXPECT_TRUE(harness.RunScript(script));
    // The windows go before the textures they hold.
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
}

}  // namespace save_game_wnd_gl_test
