// The title screen drawn on the GL device from its shipped package, in its
// ready state after start-up, against a golden image. The movie window
// shows the title movie's still picture, as the movie window does where a
// movie cannot play.
#include <gtest/gtest.h>

#include <string>

#include "flow/game_session.h"
#include "scene3d/resource_manager.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/program_shell_stand_in.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/game/stand_in_movie.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/texture_painter.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/shell/shell_window_links.h"
#include "ui/screens/shell/title_wnd.h"

namespace {

MWin* MakeStillMovie(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* control = new MWin(parent);
  control->id = windowId;
  return control;
}

// "Gfx\Movies\TitleAnim.bik" shows gfx/TitleAnim.png.
int OpenStill(MWin* control, const char* path, int, int, int) {
  std::string name = path;
  name = name.substr(name.find_last_of('\\') + 1);
  name = "gfx\\" + name.substr(0, name.rfind('.')) + ".png";
  const char* file = ResourceManagerFindFile(name.c_str());
  if (file == nullptr) return 1;
  TexturePainter* painter = control->EnsureTexturePainter();
  painter->Reset();
  painter->scaleToWindow = true;
  painter->SetRect(control->GetScreenRect());
  painter->AddStateImage(GetAppHooks()->GetDevice(), file, 1, false);
  control->SetImageState(1);
  control->flags |= MovieControlType::kMovieOpenFlag;
  return 0;
}

TEST(TitleWndGl, TheReadyMenu) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("title_menu.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  CGameSession session;
  g_pGameSession = &session;
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
    ASSERT_NE(harness.device(), nullptr);
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    qvtest::StandInMoviePlayer movies;
    movies.factory = &MakeStillMovie;
    movies.open = &OpenStill;
    qvtest::ProgramShellStandIn shell;
    // Shown first during start-up, as the program shows it; the script's
    // tick finds the windows made and opens the movie.
    bool& windowsCreated = shell.gameWindowsCreated;
    windowsCreated = false;
    CTitleWnd* title = CreateTitleWindow(harness.root());
    title->Show();
    windowsCreated = true;
    harness.SetOwnerUnderTest(title);
    EXPECT_TRUE(harness.RunScript(script));
  }
  g_pGameSession = nullptr;
}

}  // namespace
