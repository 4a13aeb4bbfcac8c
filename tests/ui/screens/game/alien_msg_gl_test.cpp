// The alien message window on the GL device, alone at its own size: a
// friendly speaker's title, its portrait, its emblem, the text and the two
// buttons. The program's movie window lives above the screens: here a
// stand-in shows a still picture the way it does for a name without a movie,
// in the painter the package loader made for the control.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_relations.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/game/stand_in_movie.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/texture_painter.h"
#include "ui/screens/game/alien_msg_wnd.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/message_data.h"

namespace alien_msg_gl_test {

// A movie name without a movie: the still picture, a file on disk, in the
// control's own painter and filling it.
int OpenPicture(MWin* control, const char* path, int, int, int) {
  const char* file = ResourceManagerFindFile(path);
  if (file == nullptr) return 1;
  TexturePainter* painter = control->EnsureTexturePainter();
  painter->Reset();
  painter->scaleToWindow = true;
  painter->SetRect(control->GetScreenRect());
  painter->AddStateImage(GetAppHooks()->GetDevice(), file, 1, false);
  control->SetImageState(1);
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
    qvtest::StandInMoviePlayer movies;
    movies.open = &OpenPicture;
    classCivilization* speaker = world.ai;
    speaker->Banner().m_CivType = CIV_TYPE_MAJOR;
    speaker->Banner().m_DisplayName = "Vorkash Dominion";
    speaker->Banner().m_RaceLeader = "Thane Kor";
    speaker->Identity().m_DefaultTradePortrait = "gfx\\RaceTalk01_Happy.png";
    speaker->Banner().m_Logo = "gfx\\Race\\RaceLogo01.png";
    speaker->Banner().m_InterfaceColor = 0xFFD23C3C;
    speaker->Relations().SetRelation(0, 8);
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
    // The movie window was made from the window's package; the still it
    // shows is a file of its own, which must still reach the screen.
    MWin* portrait = alien->Portrait();
    ASSERT_NE(portrait, nullptr);
    RECT area{};
    harness.Render();
    const std::vector<DWORD> shown = harness.Capture(&area);
    portrait->Hide(1);
    harness.Render();
    const std::vector<DWORD> hidden = harness.Capture(&area);
    ASSERT_EQ(shown.size(), hidden.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) changed += shown[i] != hidden[i] ? 1 : 0;
    const RECT face = portrait->GetScreenRect();
    EXPECT_GT(changed, static_cast<std::size_t>((face.right - face.left) * (face.bottom - face.top) / 2));
    // The windows go before the textures they hold.
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
}

}  // namespace alien_msg_gl_test
