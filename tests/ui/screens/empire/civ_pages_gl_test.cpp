// The civilization manager's stats page (the economy figures, the ranks,
// the leader block and the comparison with a chosen rival) and graphs page
// (three met empires' economy over the whole history), each drawn by the GL
// device alone on a screen of its own size.
#include <gtest/gtest.h>

#include <string>

#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_ratings.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/spinner.h"
#include "ui/screens/empire/civ_graphs_page.h"
#include "ui/screens/empire/civ_stats_page.h"

namespace civpagesgltest {

// Every empire keeps its own table of relations, so a meeting has to be entered on both sides,
// each under the other's player id.
void MeetBothWays(classCivilization* a, classCivilization* b) {
  a->Relations().SetRelation(static_cast<ULONG>(b->m_PlayerID), 6);
  b->Relations().SetRelation(static_cast<ULONG>(a->m_PlayerID), 6);
}

// The resource manager with the pictures the pages name, the race logos
// among them, for as long as the harness's windows live: they go first, with
// the textures they hold.
class Graphics {
 public:
  // A constructor cannot return a failure, so the result is kept for started(), which the tests
  // assert before they make a page.
  explicit Graphics(qvtest::WindowHarness& harness) : m_harness(harness) {
    m_started = InitializeGlobalResourceManager() == S_OK;
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds"}) ResourceManagerRegisterFiles("gfx", pattern);
    // The race folder is registered by itself, for the logos that the empires' banners name.
    ResourceManagerRegisterFiles("gfx\\Race", "*.png");
  }
  // Relies on being declared after the harness: locals are destroyed in reverse, so the root
  // window is still there when its children are deleted.
  ~Graphics() {
    m_harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
  // A copy would shut down the same global manager a second time.
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  bool started() const { return m_started; }

 private:
  qvtest::WindowHarness& m_harness;
  bool m_started = false;
};

// The local empire and two rivals it has met, with logos and colours.
struct ThreeEmpires {
  // Holds plain pointers to the world's empires, so it must not be used after the world is gone.
  explicit ThreeEmpires(qvtest::ColonyWorld& world) : local(world.local), quorl(world.ai), drakh(world.Empire(2)) {
    local->Banner().m_DisplayName = "Terran Union";
    local->Banner().m_RaceLeader = "Chancellor Ada Marlowe";
    local->Identity().m_Description =
        "A young union of colonies that trusts its engineers more than its admirals.";
    local->Banner().m_Logo = "Gfx\\Race\\RaceLogo03.png";
    local->Banner().m_InterfaceColor = 0xFF3CB4E6;
    local->Banner().m_RaceColor = 0xFF3CB4E6;
    quorl->Banner().m_DisplayName = "Quorl Dominion";
    quorl->Banner().m_Logo = "Gfx\\Race\\RaceLogo01.png";
    quorl->Banner().m_InterfaceColor = 0xFFE6A03C;
    quorl->Banner().m_RaceColor = 0xFFE6A03C;
    drakh->Banner().m_DisplayName = "Drakh Horde";
    drakh->Banner().m_Logo = "Gfx\\Race\\RaceLogo02.png";
    drakh->Banner().m_InterfaceColor = 0xFFD23C3C;
    drakh->Banner().m_RaceColor = 0xFFD23C3C;
    for (classCivilization* civ : {local, quorl, drakh}) civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    local->Relations().SetRelation(0, 5);
    // The two rivals have met the local empire but are not introduced to each other.
    MeetBothWays(local, quorl);
    MeetBothWays(local, drakh);
  }
  classCivilization* local;
  classCivilization* quorl;
  classCivilization* drakh;
};

TEST(CivPagesGl, TheStatsPageWithItsComparison) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("civ_stats_page.txt");
  // A script without screenshots would run through and prove nothing about the drawing, so the
  // test stops here.
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  ThreeEmpires empires(world);
  classCivilization* local = empires.local;
  // No turn is played, so the totals are entered by hand and have to agree with their parts: 240 +
  // 60 = 300 income, and 90 + 70 + 110 = 270 expenses.
  local->Treasury().m_ColonyIncome = 240;
  local->Treasury().m_TradeIncome = 60;
  local->Treasury().m_GrossIncome = 300;
  local->Treasury().m_MilitaryExpenses = 90;
  local->Treasury().m_SocialExpenses = 70;
  local->Treasury().m_ResearchExpenses = 110;
  local->Treasury().m_Expenses = 270;
  local->Statistics().m_Population = 1800;
  empires.quorl->Statistics().m_Population = 2400;
  empires.drakh->Statistics().m_Population = 900;
  // Nine stored ranks from 1 to 3, as there are three empires; the overall score rank is kept
  // elsewhere and is set below.
  const LONG ranks[] = {2, 1, 3, 1, 2, 3, 2, 1, 3};
  for (int i = 0; i < 9; ++i) local->Statistics().m_Rank[i] = ranks[i];
  world.Galaxy().Ratings().m_ScoreRank[0] = 2;
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 980, 640);
    ASSERT_NE(harness.device(), nullptr);
    // Made after the harness and before the page, so the pictures can be found when the page is
    // built and the windows go before the manager.
    Graphics graphics(harness);
    ASSERT_TRUE(graphics.started());
    auto* page = new CCivManagerStatsWnd(harness.root());
    page->Show();
    // Nobody is compared at first; the choice comes later, through the spinner.
    page->SetSubjects(local, nullptr);
    page->OnMessage(page, MWinMessage(MWIN_MSG_ACTIVATE, page->CategoryButton(CCivManagerStatsWnd::CAT_ECONOMY)),
                    0, 0);
    page->UpdateFields();
    // The player compares with the Quorl, then picks population's bars.
    page->EmpireSpinner()->SelectItem(0);
    page->OnMessage(page, MWinMessage(MWIN_MSG_SPIN_SELECT, page->Field("Economic_Graphs_Compare_Spinner_Back")), 0,
                    0);
    page->CompareList()->SelectEntry(page->CompareList()->FindEntryByKey(1), true);
    page->SetPosition(0, 0);
    harness.SetOwnerUnderTest(page);
    // Run inside the block, while the harness, the pictures and the page are all alive.
    EXPECT_TRUE(harness.RunScript(script));
  }
}

TEST(CivPagesGl, TheGraphsPageOverTheWholeHistory) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("civ_graphs_page.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  ThreeEmpires empires(world);
  // Three economies over 40 weeks: a steady climb, a boom and bust, a late
  // riser.
  for (LONG w = 0; w <= 40; ++w) {
    // Climbs by 8 a week, from 100 to 420.
    empires.local->Statistics().GetHistory(0)[w] = 100 + 8 * w;
    // The halves meet without a jump: week 19 gives 500, week 20 gives 520, and from there it
    // falls by 12 a week to 280 in week 40.
    empires.quorl->Statistics().GetHistory(0)[w] = w < 20 ? 120 + 20 * w : 520 - 12 * (w - 20);
    // Flat at 60 up to and including week 25, then up by 25 a week to 60 + 25 * 15 = 435, the
    // highest of the three at the end.
    empires.drakh->Statistics().GetHistory(0)[w] = w < 25 ? 60 : 60 + 25 * (w - 25);
  }
  // Matches the last week filled above, so the history ends where the data does.
  world.Galaxy().Calendar().SetTurnNumber(40);
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 980, 640);
    ASSERT_NE(harness.device(), nullptr);
    Graphics graphics(harness);
    ASSERT_TRUE(graphics.started());
    auto* page = new CCivManagerGraphsWnd(harness.root());
    page->Show();
    // Presses the view button by message before the script starts, so the screenshots are taken in
    // that view.
    page->OnMessage(page, MWinMessage(MWIN_MSG_ACTIVATE, page->Field("Graphs_Button_View_1")), 0, 0);
    page->SetPosition(0, 0);
    harness.SetOwnerUnderTest(page);
    EXPECT_TRUE(harness.RunScript(script));
  }
}

}  // namespace civpagesgltest
