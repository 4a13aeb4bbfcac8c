// The empire screens on the GL device, each alone at its own size: the
// senate's voting window after the count, and the government page of a
// good Republic.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/game_types.h"
#include "data/political_party.h"
#include "data/rz_issue.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_registries.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/empire/civ_manager_government_wnd.h"
#include "ui/screens/empire/rovere_zavozuz_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// The textures of gfx/ for the scope; the windows must be gone before it ends.
class Pictures {
 public:
  // Only the manager's start is kept in ok. The calls after it set gfx as base directory and
  // register its png files, so a test must check ok before it builds a window that needs pictures.
  Pictures() {
    ok = InitializeGlobalResourceManager() == S_OK;
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
  }
  ~Pictures() { DestroyGlobalResourceManager(); }
  bool ok = false;
};

// Sets up two empires and one issue, opens the window through the popup queue and casts the
// player's vote by a real click. The screenshot script runs only once the count is finished.
TEST(GovernmentScreensGl, TheSenateVoteAfterTheCount) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  const std::string script = qvtest::WindowHarness::InputScript("rovere_zavozuz_counted.txt");
  // Checked before anything is built: a script that takes no screenshots would run through and
  // show nothing.
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  world.local->Banner().m_DisplayName = "Terran Accord";
  world.local->Banner().m_RaceLeader = "Ada Voss";
  world.local->Banner().m_Logo = "Gfx\\Race\\RaceLogo03.png";
  world.local->Banner().m_RaceColor = 0xff3a78d8;
  world.local->Influence().m_InfluenceTotal = 30;
  world.ai->Banner().m_DisplayName = "Orrin Compact";
  world.ai->Banner().m_Logo = "Gfx\\Race\\RaceLogo05.png";
  world.ai->Banner().m_RaceColor = 0xffd8683a;
  world.ai->Influence().m_InfluenceTotal = 12;
  world.ai->Ethics().m_Alignment = 50;
  // Each side keeps its own view of the other, so the relation is set twice: the local empire
  // towards 1, the rival towards 0.
  world.local->Relations().SetRelation(1, 4);
  world.ai->Relations().SetRelation(0, 4);
  classRZIssueType* issue = world.Galaxy().Registries().GetOrCreateRZIssue("Tariffs");
  issue->m_Attribute = 3;
  issue->m_HowAIWouldVote = 3;
  issue->m_YearsInEffect = 4;
  // The bracketed names are filled in when the window shows the text, so it should begin "Ada Voss
  // of the Terran Accord". The Banner fields must therefore be set before the window opens.
  issue->SetQuestion(
      "[YourLeaderName] of the [YourEmpireName] proposes a common tariff on the trade between "
      "the members, its income shared by the senate.");
  std::snprintf(issue->m_SubQuestion, sizeof issue->m_SubQuestion, "Shall the common tariff be raised?");
  issue->SetOption(0, "Yes, raise it");
  issue->SetOption(1, "No, keep trade free");
  // The value belongs to the option of the same index: 5 goes with "Yes, raise it", 0 with "No,
  // keep trade free".
  issue->m_OptionVal[0] = 5;
  issue->m_OptionVal[1] = 0;
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1000, 740);
    ASSERT_NE(harness.device(), nullptr);
    Pictures pictures;
    ASSERT_TRUE(pictures.ok);
    CPopupManager popups;
    // The global points at a local object. It must be set before the window is asked for and
    // cleared again before popups goes out of scope.
    g_pPopupManager = &popups;
    CRovereZavozuzWnd* senate = CreateRovereZavozuzWindow(harness.root());
    // This only queues the request. The window opens in the Update that follows.
    UIShowRovereZavozuz();
    popups.Update();
    ASSERT_FALSE(senate->IsHidden());
    senate->SetPosition(0, 0);
    // The vote button stays disabled until an option is chosen, so the choice has to come before
    // the click.
    senate->ChooseOption(0);
    ASSERT_TRUE(harness.ClickMiddle(senate->GetFieldWindow(senate->Field("RZ_Player_Vote_Button"))));
    // Takes the pointer away from the spot it just clicked, to 10 pixels from the right and bottom
    // edges of the 1000 x 740 screen.
    ASSERT_TRUE(harness.RunText("WM_MOUSEMOVE 990 730"));
    ASSERT_EQ(senate->Assembly().finished, 1);
    harness.SetOwnerUnderTest(senate);
    EXPECT_TRUE(harness.RunScript(script));
    popups.Clear(0);
    g_pPopupManager = nullptr;
    // The harness is declared before Pictures and so outlives it. The windows are deleted here by
    // hand, while the resource manager still exists.
    harness.root()->DeleteChildren();
  }
}

TEST(GovernmentScreensGl, TheGovernmentPageOfAGoodRepublic) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  const std::string script = qvtest::WindowHarness::InputScript("government_page.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  for (const char* name : {"Unity Party", "Free Traders"}) {
    classPoliticalPartyType* party = world.Galaxy().Registries().GetOrCreatePoliticalParty(name);
    std::snprintf(party->m_DisplayName, sizeof party->m_DisplayName, "%s", name);
    std::snprintf(party->m_Description, sizeof party->m_Description,
                  "The %s stand for order at home and strength abroad.", name);
    std::snprintf(party->m_Model, sizeof party->m_Model, "%s", "Gfx\\Parties\\Expansionists.png");
  }
  // The loop above must have run first, as the party found by number 0 is used at once. The same
  // number is then given to the local empire as its party.
  world.Galaxy().Registries().FindPoliticalPartyById(0)->m_Bonuses[ABILITY_RESEARCH] = 5;
  world.local->Banner().m_DisplayName = "Terran Accord";
  world.local->Elections().m_PoliticalParty = 0;
  world.local->Elections().SetupElection();
  world.local->Elections().SetGovernment(1);
  // Written after SetupElection and SetGovernment, so neither call can replace it. With the
  // calendar at turn 9, the election is 3 turns away.
  world.local->Elections().m_NextElectionTurn = 12;
  world.Galaxy().Calendar().SetTurnNumber(9);
  world.local->Ethics().m_Alignment = 72;
  world.local->Ethics().SetEthicalType(ETHICS_GOOD);
  world.ai->Banner().m_DisplayName = "Orrin Compact";
  world.ai->Ethics().SetEthicalType(ETHICS_GOOD);
  world.ai->Relations().SetRelation(0, 5);
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 992, 626);
    ASSERT_NE(harness.device(), nullptr);
    Pictures pictures;
    ASSERT_TRUE(pictures.ok);
    // The page is filled from the world by UpdateFields, so all empire, party and calendar values
    // are set before this block.
    classEditFieldWin* page = MakeCivGovernmentPage(harness.root());
    page->Create();
    page->Show();
    page->UpdateFields();
    harness.SetOwnerUnderTest(page);
    EXPECT_TRUE(harness.RunScript(script));
    // As in the senate test, the page has to go before Pictures, which is destroyed ahead of the
    // harness.
    harness.root()->DeleteChildren();
  }
}

}  // namespace
