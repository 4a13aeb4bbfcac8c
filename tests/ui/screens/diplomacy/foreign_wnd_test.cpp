// The foreign-relations screen: its tabs and the sheet, the minor-races and
// Rovere Zavozuz tabs, the shared selection repaired and carried from page
// to page, Done, and that showing any page leaves the game unchanged.
#include "ui/screens/diplomacy/foreign_wnd.h"

#include <gtest/gtest.h>

#include "core/core_unknown.h"
#include "data/campaign.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_settings.h"
#include "tests/ui/screens/diplomacy/foreign_fixture.h"
#include "ui/screens/diplomacy/foreign_stats_wnd.h"

namespace foreignwndtest {

// Drives the whole screen through its tab buttons and checks what the screen holds for its pages:
// the current page and the selected empire. Pages read that selection when they are opened and
// write it when the player picks another empire, so a choice made on one page shows up on the
// next. UpdateFields on the screen repairs a selection whose empire has been eliminated. The
// fixture supplies the world, the empires in civs and the screen; a test changes game state first
// and then shows or updates the screen.
class ForeignWndTest : public qvtest::ForeignScreenTest {};

TEST_F(ForeignWndTest, PagesSitInTheSheetInTheirOrderAndEveryShowingStartsOnRelations) {
  ASSERT_NE(screen->Sheet(), nullptr);
  // Constructed relations, statistics, report, treaties, senate, minor races.
  const ForeignPage order[] = {FOREIGN_PAGE_RELATIONS, FOREIGN_PAGE_STATS, FOREIGN_PAGE_REPORT,
                               FOREIGN_PAGE_TREATIES,  FOREIGN_PAGE_RZ,    FOREIGN_PAGE_MINOR};
  // The sheet's order is the order of construction, which puts the senate page before the minor
  // races. The loop below compares pointers, so swapping two pages fails here.
  ASSERT_EQ(screen->Sheet()->Pages().size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(screen->Sheet()->Pages()[i], screen->Page(order[i])) << i;
    EXPECT_EQ(screen->Page(order[i])->owner, screen) << i;
  }
  ShowScreen();
  Press(screen, "Foreign_Treaties_Tab");
  EXPECT_EQ(screen->CurrentPage(), FOREIGN_PAGE_TREATIES);
  EXPECT_EQ(screen->Sheet()->GetPage(), screen->Page(FOREIGN_PAGE_TREATIES));
  // Showing the screen again while the treaties page is open must go back to relations; the last
  // page is not remembered.
  ShowScreen();
  EXPECT_EQ(screen->CurrentPage(), FOREIGN_PAGE_RELATIONS);
  EXPECT_EQ(screen->Sheet()->GetPage(), screen->Page(FOREIGN_PAGE_RELATIONS));
  EXPECT_FALSE(screen->Page(FOREIGN_PAGE_RELATIONS)->IsHidden());
  EXPECT_TRUE(screen->Page(FOREIGN_PAGE_TREATIES)->IsHidden());
}

TEST_F(ForeignWndTest, MinorRacesTabOnlyOnceOneIsMetAndSenateTabNotInACampaign) {
  const LONG minorSlot = NUM_MAJOR_CIV_SLOTS + 1;
  classCivilization* minor = world.Empire(minorSlot);
  minor->Banner().m_CivType = CIV_TYPE_MINOR;
  // Adopt takes over the reference the new object starts with, so the campaign lives until the end
  // of the test without an extra release.
  auto campaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
  struct Case {
    const char* what;
    bool minorRaces, metMinor, inCampaign;
    bool minorTab, senateTab;
  };
  // The first case has a minor race already met and the tab still disabled: the game setting and
  // the meeting are both required.
  const Case cases[] = {
      {"no minor races in this game", false, true, false, false, true},
      {"minor races, none met", true, false, false, false, true},
      {"a minor race met", true, true, false, true, true},
      {"in a campaign", true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.Galaxy().Settings().m_bMinorRacesEnabled = c.minorRaces;
    // Relation 0 stands for not met and 5 for met; each case sets it afresh, so none depends on
    // the one before.
    civs[kLocal]->Relations().SetRelation(static_cast<ULONG>(minorSlot), c.metMinor ? 5 : 0);
    world.Galaxy().Scenario().SetCampaign(c.inCampaign ? campaign.Get() : nullptr);
    ShowScreen();
    EXPECT_EQ(!Disabled(screen, "Foreign_Minor_Tab"), c.minorTab);
    EXPECT_EQ(!Disabled(screen, "Foreign_United_Tab"), c.senateTab);
  }
  // Takes the campaign out of the scenario before the local reference goes out of scope.
  world.Galaxy().Scenario().SetCampaign(nullptr);
}

TEST_F(ForeignWndTest, AnEliminatedSelectionMovesToTheLowestLivingMajorEmpireMetOrNot) {
  ShowScreen();
  EXPECT_EQ(screen->SelectedCivilization(), 1);
  // The statistics page keeps whatever the screen holds.
  Press(screen, "Foreign_Stats_Tab");
  civs[1]->Banner().m_Eliminated = 1;
  civs[2]->Banner().m_Eliminated = 1;
  // Slots 1 and 2 are both gone, so the search from the lowest slot passes over them and stops at
  // 3.
  screen->UpdateFields();
  // Slot 3 was never met, and is chosen all the same.
  EXPECT_EQ(screen->SelectedCivilization(), 3);
  civs[3]->Banner().m_Eliminated = 1;
  screen->UpdateFields();
  EXPECT_EQ(screen->SelectedCivilization(), 3) << "no living empire: the selection stays";
}

TEST_F(ForeignWndTest, TheEmpireChosenOnTheReportPageIsTheSharedSelection) {
  ShowScreen();
  Press(screen, "Foreign_Report_Tab");
  ASSERT_EQ(g_pForeignReportWnd->Shown(), 1);
  // The report page passes its choice to the screen at once, with no UpdateFields in between: 1
  // becomes 2 in both.
  Press(g_pForeignReportWnd, "Foreign_Report_Race_Next");
  EXPECT_EQ(g_pForeignReportWnd->Shown(), 2);
  EXPECT_EQ(screen->SelectedCivilization(), 2);
  // The statistics page opens with the same empire; so do the others.
  Press(screen, "Foreign_Stats_Tab");
  EXPECT_EQ(screen->SelectedCivilization(), 2);
  EXPECT_EQ(g_pForeignStatsWnd->GetSelectedCivilization(), 2);
  Press(screen, "Foreign_United_Tab");
  EXPECT_EQ(g_pForeignRovereZavozuzWnd->Shown(), 2);
  Press(screen, "Foreign_Treaties_Tab");
  EXPECT_EQ(g_pForeignTreatiesWnd->Shown(), 2);
}

TEST_F(ForeignWndTest, ShowingEachPageLeavesTheGameUnchanged) {
  // Income and a destabilization share give the pages money figures to show. They are set before
  // the hash is taken, so only what the pages do can change it.
  civs[kLocal]->Treasury().m_GrossIncome = 500;
  civs[kLocal]->Treasury().SetDestabilizationPercent(1, 10);
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  ShowScreen();
  // ShowScreen has already opened relations, so the round begins elsewhere and comes back to it
  // last.
  for (const char* tab : {"Foreign_Treaties_Tab", "Foreign_Stats_Tab", "Foreign_Report_Tab", "Foreign_United_Tab",
                          "Foreign_Relations_Tab"}) {
    Press(screen, tab);
    // Drawing is part of the check: a page that changed the game only while rendering would be
    // caught too.
    harness.Render();
    EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before) << tab;
  }
}

}  // namespace foreignwndtest
