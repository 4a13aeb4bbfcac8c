// The domestic screen's frame: the pages in the sheet, the first showing of
// a game on the economy page and the last page afterwards, the espionage
// tab's refusal while the scenario disables espionage and the agent icon's
// way past it, Done, the base edition's six tabs, and that showing any page
// leaves the game unchanged.
#include "ui/screens/empire/domestic_wnd.h"

#include <gtest/gtest.h>

#include "core/edition.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_settings.h"
#include "tests/ui/screens/empire/domestic_fixture.h"
#include "tests/ui/screens/game/program_shell_stand_in.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/empire/civ_manager_wnd.h"
#include "ui/screens/empire/domestic_espionage_wnd.h"
#include "ui/screens/empire/domestic_lease_wnd.h"
#include "ui/screens/empire/domestic_trade_wnd.h"
#include "ui/screens/empire/economic_wnd.h"
#include "ui/screens/shell/shell_window_links.h"

namespace domesticwndtest {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class DomesticWndTest : public qvtest::DomesticScreenTest {};

TEST_F(DomesticWndTest, TheFourPagesSitInTheSheetWithTheFrameAsTheirOwner) {
  ASSERT_NE(screen->Sheet(), nullptr);
  // The count is asserted, not just expected, because the loop below indexes Pages() up to the
  // last page.
  ASSERT_EQ(screen->Sheet()->Pages().size(), 4u);
  // The order here is that of the page numbers: economy, trade, espionage, leases. Reordering
  // either side breaks the comparison.
  const classEditFieldWin* expected[] = {g_pEconomicWnd, g_pDomesticTradeWnd, g_pDomesticEspionageWnd,
                                         g_pDomesticLeaseAndMaintWnd};
  for (int page = 0; page < DOMESTIC_PAGE_COUNT; ++page) {
    EXPECT_EQ(screen->Page(page), expected[page]) << page;
    EXPECT_EQ(screen->Sheet()->Pages()[static_cast<size_t>(page)], expected[page]) << page;
    EXPECT_EQ(expected[page]->owner, screen) << page;
  }
  Open();
  // With this fixture the lease tab shows and the government tab does not; the base edition test
  // below finds the reverse.
  EXPECT_TRUE(Hidden(screen, "Domestic_Government_Tab"));
  EXPECT_FALSE(Hidden(screen, "Domestic_Lease_Tab"));
}

TEST_F(DomesticWndTest, AGamesFirstShowingOpensOnEconomyAndLaterOnesOnTheLastPage) {
  Open();
  EXPECT_EQ(screen->CurrentPage(), DOMESTIC_PAGE_ECONOMY);
  EXPECT_EQ(screen->Sheet()->GetPage(), g_pEconomicWnd);
  EXPECT_FALSE(g_pEconomicWnd->IsHidden());
  Press(screen, "Domestic_Trade_Tab");
  EXPECT_EQ(screen->Sheet()->GetPage(), g_pDomesticTradeWnd);
  // Done both hides the frame and returns the game screen to mode 0, so the two results are
  // checked together.
  Press(screen, "Domestic_Done_Button");
  EXPECT_TRUE(screen->IsHidden());
  EXPECT_EQ(gameScreen->Mode(), 0);
  // No refresh mark is set before this showing, so the frame comes back on the trade page it was
  // left on.
  Open();
  EXPECT_EQ(screen->CurrentPage(), DOMESTIC_PAGE_TRADE);
  EXPECT_FALSE(g_pDomesticTradeWnd->IsHidden());
  EXPECT_TRUE(g_pEconomicWnd->IsHidden());
  // A new game's start marks the frame again: economy first.
  gameScreen->SwitchScreen(0, false);
  // The mark is set while the frame is hidden, because it takes effect at the next showing.
  classEditFieldWin::SetRefreshOnShow(screen, 1);
  Open();
  EXPECT_EQ(screen->CurrentPage(), DOMESTIC_PAGE_ECONOMY);
}

TEST_F(DomesticWndTest, DisabledEspionageRefusesTheTabButNotTheAgentIcon) {
  world.Galaxy().Settings().m_bEspionageDisabled = true;
  Open();
  // Leaving the economy page first makes the refusal visible: staying on leases differs from
  // falling back to the first page.
  Press(screen, "Domestic_Lease_Tab");
  // The hash is taken after the move to leases, so it covers the refused press and nothing else.
  const ULONGLONG before = Hash();
  Press(screen, "Domestic_Espionage_Tab");
  EXPECT_EQ(screen->CurrentPage(), DOMESTIC_PAGE_LEASES);
  EXPECT_EQ(screen->Sheet()->GetPage(), g_pDomesticLeaseAndMaintWnd);
  EXPECT_EQ(Hash(), before);
  // The agent-available icon's mode opens the page all the same.
  gameScreen->SwitchScreen(CDomesticWnd::kEspionageMode, true);
  EXPECT_EQ(screen->CurrentPage(), DOMESTIC_PAGE_ESPIONAGE);
  EXPECT_EQ(screen->Sheet()->GetPage(), g_pDomesticEspionageWnd);
  EXPECT_FALSE(screen->IsHidden());
  world.Galaxy().Settings().m_bEspionageDisabled = false;
  // The economy page is chosen in between, because espionage is already open and pressing its tab
  // would otherwise prove nothing.
  Press(screen, "Domestic_Economic_Tab");
  Press(screen, "Domestic_Espionage_Tab");
  EXPECT_EQ(screen->CurrentPage(), DOMESTIC_PAGE_ESPIONAGE);
}

TEST_F(DomesticWndTest, TheDomesticButtonWhileShownReturnsToTheMap) {
  gameScreen->SwitchScreen(CDomesticWnd::kGameScreenMode, true);
  EXPECT_FALSE(screen->IsHidden());
  // The same call made twice acts as a toggle: asking for the mode already shown hides the frame
  // and leaves mode 0.
  gameScreen->SwitchScreen(CDomesticWnd::kGameScreenMode, true);
  EXPECT_TRUE(screen->IsHidden());
  EXPECT_EQ(gameScreen->Mode(), 0);
}

TEST_F(DomesticWndTest, ShowingEachPageLeavesTheGameUnchanged) {
  local->Treasury().m_GrossIncome = 400;
  local->Treasury().m_Expenses = 250;
  local->Treasury().m_TaxRate = 40;
  local->Espionage().m_EspionageSpending = 10;
  // The result is dropped. Calling it before the hash puts any value it stores into the baseline,
  // so a later call by a page does not count as a change.
  local->Espionage().GetEspionageBudget();
  const ULONGLONG before = Hash();
  Open();
  // The economy tab comes last, so it too is reached from another page and is not pressed while
  // already open.
  for (const char* tab : {"Domestic_Trade_Tab", "Domestic_Espionage_Tab", "Domestic_Lease_Tab", "Domestic_Economic_Tab"}) {
    Press(screen, tab);
    // Drawing is part of showing a page, so a change of state made while rendering would be caught
    // as well.
    harness.Render();
    EXPECT_EQ(Hash(), before) << tab;
  }
}

// The base edition's frame: six tabs, two pages, and the four tabs of the
// civilization manager acting only once the manager exists.
class DomesticBaseEditionTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the base edition is in force
  // before any window or world exists and until all of them are gone.
  ScopedEdition edition{Edition::Base};
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  qvtest::WindowHarness harness;
};

TEST_F(DomesticBaseEditionTest, SixTabsTwoPagesAndTheManagerTabsOpenTheManagerOnce) {
  CGameScreen* gameScreen = qvtest::MakeGameScreen(harness.root());
  CDomesticWnd* screen = CreateDomesticWindow(harness.root());
  screen->Create();
  ASSERT_NE(screen->Sheet(), nullptr);
  EXPECT_EQ(screen->Sheet()->Pages().size(), 2u);
  // The frame is shown before the tabs are inspected and clicked.
  gameScreen->SwitchScreen(CDomesticWnd::kGameScreenMode, false);
  for (const char* tab : {"Domestic_Economic_Tab", "Domestic_Government_Tab", "Domestic_Governor_Tab",
                          "Domestic_Trade_Tab", "Domestic_Stats_Tab", "Domestic_Graphs_Tab"}) {
    const MWin* control = screen->GetFieldWindow(screen->GetFieldId(tab));
    ASSERT_NE(control, nullptr) << tab;
    EXPECT_FALSE(control->IsHidden()) << tab;
  }
  // The two tabs whose pages this edition lacks still exist as controls; they are only hidden.
  for (const char* tab : {"Domestic_Espionage_Tab", "Domestic_Lease_Tab"})
    EXPECT_TRUE(screen->GetFieldWindow(screen->GetFieldId(tab))->IsHidden()) << tab;

  CCivManagerWnd* manager = CreateCivManagerWindow(harness.root());
  ASSERT_NE(manager, nullptr);
  // ASSERT_TRUE returns from the lambda only, so after a missed click the test records the failure
  // and goes on.
  auto press = [&](const char* tab) {
    ASSERT_TRUE(harness.ClickMiddle(screen->GetFieldWindow(screen->GetFieldId(tab)))) << tab;
  };
  // No manager in the registry: nothing happens.
  qvtest::ProgramShellStandIn shell;
  press("Domestic_Stats_Tab");
  // The manager still has no current tab, and the frame keeps its economy page.
  EXPECT_EQ(manager->CurrentTab(), -1);
  EXPECT_EQ(screen->CurrentPage(), DOMESTIC_PAGE_ECONOMY);
  // The lookup answers to this one name and gives null for others. It captures manager by
  // reference, so it is valid only within this test.
  shell.find = [&](const std::string& name) -> MWin* {
    return name == "CCivManagerWnd" ? manager : nullptr;
  };
  press("Domestic_Graphs_Tab");
  EXPECT_EQ(manager->CurrentTab(), CCivManagerWnd::TAB_GRAPHS);
  // Cleared before the harness and its windows are torn down, so the global does not outlive the
  // screen.
  g_pGameScreen = nullptr;
}

}  // namespace domesticwndtest
