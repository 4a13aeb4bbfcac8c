// The senate dialog on the GL device, alone at its own size, after the
// local empire's election: the verdict, the senate's seats and the party
// rows with their shares.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/game_types.h"
#include "data/political_party.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_registries.h"
#include "objects/colony.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/election_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

TEST(ElectionWndGl, TheElectionResultWithTheSenate) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  const std::string script = qvtest::WindowHarness::InputScript("election_result.txt");
  // A script without screenshots would compare no picture and still pass, so this is checked
  // before anything is built.
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  const struct {
    const char* name;
    const char* picture;
    LONG red, green, blue;
  } parties[] = {{"Expansionist Front", "Gfx\\Parties\\Expansionists.png", 200, 120, 40},
                 {"Hearth Party", "Gfx\\Parties\\Isolationists.png", 90, 90, 160},
                 {"Technocrats' League", "Gfx\\Parties\\Technocrats.png", 60, 160, 220}};
  for (const auto& p : parties) {
    classPoliticalPartyType* party = world.Galaxy().Registries().GetOrCreatePoliticalParty(p.name);
    // The names and pictures go into fixed character arrays. The size limit cuts a long text short
    // and still terminates it.
    std::snprintf(party->m_DisplayName, sizeof party->m_DisplayName, "%s", p.name);
    std::snprintf(party->m_Model, sizeof party->m_Model, "%s", p.picture);
    party->m_ColorRed = p.red;
    party->m_ColorGreen = p.green;
    party->m_ColorBlue = p.blue;
  }
  // Opposition is stored on each party separately, so both sides are set. The third party is given
  // no opponent here.
  world.Galaxy().Registries().FindPoliticalPartyById(0)->m_OpposingID = 1;
  world.Galaxy().Registries().FindPoliticalPartyById(1)->m_OpposingID = 0;
  world.Galaxy().Registries().FindPoliticalPartyById(0)->m_Bonuses[ABILITY_SPEED] = 10;
  world.Galaxy().Registries().FindPoliticalPartyById(0)->m_Bonuses[ABILITY_RESEARCH] = 5;
  world.local->Banner().m_DisplayName = "Terran Accord";
  world.local->Banner().m_Logo = "Gfx\\Race\\RaceLogo03.png";
  world.local->Elections().m_Government = 2;
  world.local->Elections().m_PoliticalParty = 0;
  // The party is chosen before the senate is set up, because the setup gives the seats to the
  // empire's own party.
  world.local->Elections().SetupElection();
  world.Galaxy().Calendar().SetTurnNumber(30);
  world.AddColony(4, 4, 0, 1000)->m_lMorale = 90;  // a content empire keeps its senate
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 800, 620);
    ASSERT_NE(harness.device(), nullptr);
    // The resource manager is started only once the harness has its device, and it is paired with
    // the destroy call at the end of this block.
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    CPopupManager popups;
    g_pPopupManager = &popups;
    CElectionWnd* dialog = CreateElectionWindow(harness.root());
    // This only queues the request; the queue's update below opens the dialog.
    UIShowElection();
    popups.Update();
    ASSERT_FALSE(dialog->IsHidden());
    // The harness window is only as large as the dialog, so the dialog is moved to the corner to
    // fill the picture.
    dialog->SetPosition(0, 0);
    ASSERT_TRUE(harness.ClickMiddle(dialog->GetFieldWindow(dialog->Field("ElectionWnd_Vote_Btn"))));
    // The pointer is moved off the Vote button to the top edge, so the screenshot does not depend
    // on the mouse resting there.
    ASSERT_TRUE(harness.RunText("WM_MOUSEMOVE 400 2"));
    ASSERT_EQ(dialog->Mode(), CElectionWnd::MODE_ELECTION_RESULT);
    EXPECT_TRUE(dialog->Passed());
    harness.SetOwnerUnderTest(dialog);
    EXPECT_TRUE(harness.RunScript(script));
    // The queue is local to this block and is declared after the harness, so it is destroyed
    // first. It is emptied and the global pointer cleared while both still exist.
    popups.Clear(0);
    g_pPopupManager = nullptr;
    // The windows go before the textures they hold.
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
}

}  // namespace
