// The alien message window on the GL device, alone at its own size: a
// friendly speaker's title, its emblem, the text and the two buttons. The
// portrait's movie control is a stand-in here (the program's movie player
// is the shell's), which the golden shows empty.
#include <gtest/gtest.h>

#include <string>

#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/alien_msg_wnd.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/message_data.h"

namespace alien_msg_gl_test {

MWin* MakePictureMovie(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* control = new MWin(parent);
  control->id = windowId;
  return control;
}

// A movie control that shows a picture the resource manager knows, set as
// the window sets its pictures.
int OpenPicture(MWin*, const char* path, int, int, int) {
  if (ResourceManagerFindFile(path) == nullptr || g_pAlienMsgWnd == nullptr) return 1;
  g_pAlienMsgWnd->SetPictureFrame(g_pAlienMsgWnd->Field("AlienMsgWnd_AlienPortrait_Image"), path);
  return 0;
}

TEST(AlienMessageGl, AFriendlySpeaker) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  const std::string script = qvtest::WindowHarness::InputScript("alien_message.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 560, 300);
    ASSERT_NE(harness.device(), nullptr);
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    MovieControlType& movies = GetMovieControlType();
    movies.factory = &MakePictureMovie;
    movies.open = &OpenPicture;
    classCivilization* speaker = world.ai;
    speaker->m_CivType = CIV_TYPE_MAJOR;
    speaker->m_DisplayName = "Vorkash Dominion";
    speaker->m_RaceLeader = "Thane Kor";
    speaker->m_DefaultTradePortrait = "gfx\\RaceTalk01_Happy.png";
    speaker->m_Logo = "gfx\\Race\\RaceLogo01.png";
    speaker->m_InterfaceColor = 0xFFD23C3C;
    speaker->SetRelation(0, 8);
    CAlienMsgWnd* alien = CreateAlienMsgWindow(harness.root());
    auto* record = new CMessageData;
    record->SetText("Your traders are welcome in our ports, friend. Let the routes between our worlds grow.");
    record->nSpeakerCivID = speaker->m_PlayerID;
    alien->Create();
    alien->SetMessage(record);
    alien->Show();
    alien->SetPosition(0, 0);
    harness.SetOwnerUnderTest(alien);
    EXPECT_TRUE(harness.RunScript(script));
    GetMovieControlType() = MovieControlType{};
    // The windows go before the textures they hold.
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
}

}  // namespace alien_msg_gl_test
