// The yearly report's poll: who takes part, what each poll reads (the
// figures the turn stored), the ranking's exchange order kept as it always
// ranked, and the report opened as popup kind 20 through the port's yearly
// dialog: its rows, its title and the check box writing the preference.
// Showing it leaves the game's state hash unchanged.
#include "ui/screens/game/quarterly_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/string_table.h"
#include "data/game_types.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_saves.h"
#include "tests/game/colony_world.h"
#include "tests/game/preferences_scope.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/list_box.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// Creates the report window under a test root and registers the popup manager globally, so that a
// test can ask for the report directly or open it through the queue.
class QuarterlyTest : public ::testing::Test {
 protected:
  QuarterlyTest() {
    // Set before the window is created, so that the report finds a manager from the start.
    g_pPopupManager = &manager;
    report = CreateQuarterlyWindow(harness.root());
  }
  // Resets the global before the manager, a member, is destroyed.
  ~QuarterlyTest() override { g_pPopupManager = nullptr; }
  // A major empire the local player has met, with a military might.
  classCivilization* Met(LONG slot, LONG might) {
    // An empire already in the slot is reused, so calling this again for the same slot updates it
    // and does not create a second one.
    classCivilization* civ = world.Galaxy().GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr) civ = world.Empire(slot);
    civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    // Any contact with slot 0 is enough to be polled; a relation of 0 stands for never having met.
    civ->Relations().SetRelation(0, 5);
    civ->Statistics().m_MilitaryMight = might;
    return civ;
  }
  // Reduces the ranking to its slots, best first; each entry holds the value first and the slot
  // second.
  std::vector<LONG> Slots() const {
    std::vector<LONG> slots;
    for (const auto& entry : report->Ranking()) slots.push_back(entry.second);
    return slots;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  CPopupManager manager;
  CQuarterlyWnd* report = nullptr;
};

TEST(QuarterlyRanking, EqualValuesComeOutInTheExchangeOrder) {
  std::vector<std::pair<LONG, LONG>> entries;
  // Three empires tie at 2 and three at 0, so the result depends on how ties are handled.
  const LONG values[] = {2, 4, 0, 2, 0, 0, 2};
  for (LONG slot = 0; slot < 7; ++slot) entries.emplace_back(values[slot], slot);
  RankPollEntries(entries);
  std::vector<LONG> slots;
  for (const auto& entry : entries) slots.push_back(entry.second);
  // Slots 4 and 5 come before 2 because slot 2 is exchanged towards the end as larger values move
  // up. A stable sort would give 1, 0, 3, 6, 2, 4, 5 instead.
  EXPECT_EQ(slots, (std::vector<LONG>{1, 0, 3, 6, 4, 5, 2}));
}

TEST_F(QuarterlyTest, WhoTakesPartAndWhatEachPollReads) {
  classCivilization* rival = Met(1, 40);
  // Each figure gets a different value, so a poll that reads the wrong one can't match by chance.
  rival->Treasury().m_EconomicOutput = 70;
  rival->Planets().m_ColonyCount = 3;
  rival->Influence().m_InfluencePerTurn = 12;
  rival->Ethics().m_Alignment = 20;
  rival->Treasury().m_TradeIncome = 9;
  const classGalaxy& g = world.Galaxy();
  struct Poll {
    LONG poll, value;
  };
  // Poll 6 reads the same alignment as poll 5 with its sign turned, 20 becoming -20. Numbers
  // outside the range, such as 9 and -1, give the marker for not polled.
  for (const Poll& p :
       {Poll{0, 40}, Poll{1, 70}, Poll{3, 3}, Poll{4, 12}, Poll{5, 20}, Poll{6, -20}, Poll{7, 0}, Poll{8, 9},
        Poll{9, CQuarterlyWnd::kNotPolled}, Poll{-1, CQuarterlyWnd::kNotPolled}}) {
    SCOPED_TRACE(p.poll);
    EXPECT_EQ(CQuarterlyWnd::GetPollValue(g, p.poll, 1), p.value);
  }

  struct Case {
    const char* what;
    void (*change)(classCivilization&);
  };
  // Each entry makes one change that alone must take an empire out of the poll.
  const Case absent[] = {
      {"never met", [](classCivilization& c) { c.Relations().SetRelation(0, 0); }},
      {"eliminated", [](classCivilization& c) { c.Banner().m_Eliminated = 1; }},
      {"a special power", [](classCivilization& c) { c.Banner().m_CivType = CIV_TYPE_SPECIAL; }},
      {"race 26", [](classCivilization& c) { c.Banner().m_RaceID = 26; }},
      {"race 30", [](classCivilization& c) { c.Banner().m_RaceID = 30; }},
  };
  for (const Case& c : absent) {
    SCOPED_TRACE(c.what);
    // Restores the relation and the type; the two lines after it undo the changes that this helper
    // leaves in place.
    classCivilization* civ = Met(2, 10);
    civ->Banner().m_Eliminated = 0;
    civ->Banner().m_RaceID = 1;
    // Shows that the empire was polled just before the change, so its absence afterwards is due to
    // that change.
    EXPECT_EQ(CQuarterlyWnd::GetPollValue(g, 0, 2), 10);
    c.change(*civ);
    EXPECT_EQ(CQuarterlyWnd::GetPollValue(g, 0, 2), CQuarterlyWnd::kNotPolled);
  }
  EXPECT_EQ(CQuarterlyWnd::GetPollValue(g, 0, 20), CQuarterlyWnd::kNotPolled);  // an empty slot
}

TEST_F(QuarterlyTest, PollSixRanksTheMostRuthlessFirst) {
  Met(0, 0)->Ethics().m_Alignment = 50;
  Met(1, 0)->Ethics().m_Alignment = 10;
  Met(2, 0)->Ethics().m_Alignment = 90;
  report->BuildRanking(6);
  // Negated, the alignments 50, 10 and 90 become -50, -10 and -90, and the highest of these is
  // slot 1's.
  EXPECT_EQ(Slots(), (std::vector<LONG>{1, 0, 2}));
  // Building again replaces the earlier ranking; poll 5 uses the plain values and so reverses the
  // order.
  report->BuildRanking(5);
  EXPECT_EQ(Slots(), (std::vector<LONG>{2, 0, 1}));
}

TEST_F(QuarterlyTest, TheYearlyDialogOpensTheReportWithItsRowsAndTheCheckBoxWritesThePreference) {
  // The option starts switched on, so the click on the check box has something to turn off.
  qvtest::PreferencesScope prefs("[GameOptions]\nShowQuarterlyReport=1\n");
  Met(0, 5)->Banner().m_DisplayName = "Ardent Union";
  Met(1, 9)->Banner().m_DisplayName = "Veyl Compact";
  // Taken after the setup and before the report is requested, so a difference can only come from
  // showing it.
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  CScreensDisplay display;
  display.ShowYearlyStatusDialog(0, "Strength", "Our fleets grow.", nullptr);
  // The dialog call only queues the report; this update opens it.
  manager.Update();
  ASSERT_EQ(manager.CurrentKind(), CQuarterlyWnd::kPopupKind);
  ASSERT_FALSE(report->IsHidden());
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);

  EXPECT_STREQ(report->GetFieldText(report->Field("Quarterly_Report_Title")), "Strength");
  const std::string pollName = g_pStringTable->GetString("YearlyStatsWin", "Poll0Title");
  // The count in front covers both empires, the local one included.
  EXPECT_EQ(std::string(report->GetFieldText(report->Field("Quarterly_list_Title"))),
            "2 empires polled: " + pollName);
  const ListBoxItem* first = report->GetList()->FirstItem();
  ASSERT_NE(first, nullptr);
  // Slot 1 has a might of 9 against 5, so it leads, and the row text carries the rank number.
  EXPECT_STREQ(ListBox::ItemText(first), "1. Veyl Compact");
  ASSERT_NE(first->next, nullptr);
  EXPECT_STREQ(ListBox::ItemText(first->next), "2. Ardent Union");

  const WORD check = report->Field("Quarterly_Show_Checkbox");
  EXPECT_TRUE(report->IsFieldChecked(check));
  // The click is delivered as an activation message straight to the window's handler.
  report->OnMessage(report, MWinMessage(MWIN_MSG_ACTIVATE, check), 0, 0);
  // The fallback of 1 differs from the expected 0, so a preference that was never written would
  // fail here.
  EXPECT_EQ(GetPreferenceInt("GameOptions", "ShowQuarterlyReport", 1), 0);
  EXPECT_FALSE(report->IsFieldChecked(check));
  report->OnMessage(report, MWinMessage(MWIN_MSG_ACTIVATE, report->Field("Quarterly_Done_Button")), 0, 0);
  EXPECT_TRUE(report->IsHidden());
}

}  // namespace
