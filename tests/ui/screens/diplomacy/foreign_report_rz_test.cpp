// The report page (race buttons, the intelligence report by espionage
// level) and the Rovere Zavozuz page (membership, the weeks until the
// senate meets, the laws in force, the votes, leaving).
#include <gtest/gtest.h>

#include <string>

#include "empire/civilization_espionage.h"
#include "empire/civilization_trade_routes.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_senate.h"
#include "objects/planet.h"
#include "tests/ui/screens/diplomacy/foreign_fixture.h"
#include "ui/framework/value_displays.h"
#include "ui/screens/game/foreign_description.h"
#include "ui/screens/game/prompts.h"

namespace foreignreportrztest {

// Checks the report page and the senate page, each reached by pressing its tab on the shown
// screen. The report tests compare the page's text with what the description composer gives for
// the same two empires. The senate tests write the calendar, the laws and the membership into the
// galaxy, then read the page after a refresh, or read the laws text straight from its static
// builder. Both setups take the page from its global only after the tab is pressed.
class ForeignReportTest : public qvtest::ForeignScreenTest {
 protected:
  void SetUp() override {
    ForeignScreenTest::SetUp();
    ShowScreen();
    Press(screen, "Foreign_Report_Tab");
    page = g_pForeignReportWnd;
    // An assertion failing inside Press ends only that helper, so the page is checked here as
    // well.
    ASSERT_NE(page, nullptr);
  }
  CForeignReportWnd* page = nullptr;
};

TEST_F(ForeignReportTest, WithoutAMetEmpireEveryButtonHidesAndSpeakIsOff) {
  EXPECT_FALSE(Hidden(page, "Foreign_Report_Race_Button_1"));
  EXPECT_FALSE(Hidden(page, "Foreign_Report_Race_Button_2"));
  EXPECT_TRUE(Hidden(page, "Foreign_Report_Race_Button_3"));
  // ButtonSlot counts from 0 while the names count from 1, so this is the second button, which
  // holds slot 2.
  EXPECT_EQ(page->ButtonSlot(1), 2);
  Meet(kLocal, 1, 0);
  Meet(kLocal, 2, 0);
  page->UpdateFields();
  for (int k = 1; k <= 13; ++k)
    EXPECT_TRUE(Hidden(page, ("Foreign_Report_Race_Button_" + std::to_string(k)).c_str())) << k;
  EXPECT_TRUE(Disabled(page, "Foreign_Report_Speek_Button"));
  EXPECT_EQ(TextOf(page, "Foreign_Report_Name_Title"), "");
}

TEST_F(ForeignReportTest, TheReportFollowsTheEspionageLevel) {
  const char* levels[] = {"no agents in place", "scant", "partial", "thorough", "complete"};
  // The level is also the index into the texts above, from 0 for no agents to 4 for complete.
  for (LONG level = 0; level <= 4; ++level) {
    SCOPED_TRACE(level);
    civs[kLocal]->Espionage().SetEspionageLevel(1, level);
    page->UpdateFields();
    EXPECT_EQ(TextOf(page, "Foreign_Report_FText_Title"), std::string("Intelligence report: ") + levels[level]);
    std::string expected;
    // The expected text comes from the composer itself, so this checks that the page shows the
    // right pair of empires at the current level, not the wording.
    ComposeForeignDescription(civs[1], civs[kLocal], expected);
    const char* shown = page->GetFieldText(page->Field("Foreign_Report_FText_Back"));
    // A std::string must not be made from a null pointer, so a field without text counts as empty.
    EXPECT_EQ(shown != nullptr ? std::string(shown) : std::string(), expected);
  }
  // A race button shows its empire's report.
  Press(page, "Foreign_Report_Race_Button_2");
  EXPECT_EQ(page->Shown(), 2);
  EXPECT_EQ(TextOf(page, "Foreign_Report_Name_Title"), "Drakh");
}

class ForeignSenateTest : public qvtest::ForeignScreenTest {
 protected:
  void SetUp() override {
    ForeignScreenTest::SetUp();
    ShowScreen();
    Press(screen, "Foreign_United_Tab");
    page = g_pForeignRovereZavozuzWnd;
    ASSERT_NE(page, nullptr);
  }
  // Puts a law in force by filling its row of words: the first marks it active, the last holds its
  // argument, and one holds the year it ends, with 0 for no end. A flagged slot of 0 or more also
  // marks that empire, and -1 marks none. Nothing is cleared, so flags from an earlier call for
  // the same law stay.
  void Law(LONG law, LONG value, LONG expiry = 0, LONG flagged = -1) {
    LONG* words = world.Galaxy().Senate().m_RZLaws[law];
    words[0] = 1;
    words[classGalaxy::RZ_LAW_WORDS - 1] = value;
    words[classGalaxy::RZ_LAW_EXPIRY_WORD] = expiry;
    if (flagged >= 0) words[classGalaxy::RZ_LAW_FLAG_WORD + flagged] = 1;
  }
  // Reads the galaxy directly, so a law set just before shows without a page refresh.
  std::string Laws() { return CForeignRovereZavozuzWnd::BuildLawsText(world.Galaxy()); }
  CForeignRovereZavozuzWnd* page = nullptr;
};

// A year counts as 12 months of 4 weeks, and the current week is included. Week 2 of month 3 is
// week 2 * 4 + 2 = 10, so 48 - 10 + 1 = 39 remain.
TEST_F(ForeignSenateTest, WeeksUntilTheSenateMeets) {
  struct Case {
    LONG week, month;
    const char* shown;
  };
  for (const Case& c : {Case{1, 1, "48"}, Case{4, 12, "1"}, Case{2, 3, "39"}}) {
    world.Galaxy().Calendar().m_lWeekOfMonth = c.week;
    world.Galaxy().Calendar().m_lMonth = c.month;
    page->UpdateFields();
    EXPECT_EQ(TextOf(page, "Foreign_RZ_Weeks_Value"), c.shown) << c.week << "/" << c.month;
  }
  // A member that met nobody; then no member at all.
  Meet(kLocal, 1, 0);
  Meet(kLocal, 2, 0);
  page->UpdateFields();
  EXPECT_EQ(TextOf(page, "Foreign_RZ_Weeks_Value"), "N/A");
  const MWin* weeks = page->GetFieldWindow(page->Field("Foreign_RZ_Weeks_Value"));
  EXPECT_EQ(weeks->toolTip, "The senate will not hear us before we know other empires.");
  // Knowing no other empire does not end the membership, so leaving stays possible.
  EXPECT_FALSE(Disabled(page, "Foreign_RZ_Leave_Button"));
  civs[kLocal]->TradeRoutes().m_RZMember = 0;
  page->UpdateFields();
  EXPECT_EQ(TextOf(page, "Foreign_RZ_Weeks_Value"), "Never");
  EXPECT_TRUE(Disabled(page, "Foreign_RZ_Leave_Button"));
}

TEST_F(ForeignSenateTest, LawsInForceWithTheirEndsAndArguments) {
  EXPECT_EQ(Laws(), "No law of the senate is in force.");
  Law(35, 0, 2410);
  EXPECT_EQ(Laws(), " -In force through 2410, Trade income is doubled.\n\n ");
  Law(6, 20, 2412, 1);  // its own sentence names the end: no prefix
  Law(16, 4);
  // The lines follow the law numbers 6, 16 and 35, not the order in which the test set them. Law
  // 16 has no end year and so no prefix.
  EXPECT_EQ(Laws(), " -Until 2412 the senate pays the Quorl 20 BC each turn.\n\n "
                    " -No starbase may hold more than 4 modules.\n\n "
                    " -In force through 2410, Trade income is doubled.\n\n ");
}

TEST_F(ForeignSenateTest, APlanetLawNamesNoPlanetOutsideThePlanetTable) {
  classPlanet* prison = world.World().AddPlanet(8, 8, 1);
  prison->SetName("Tarsis");
  struct Case {
    LONG value;
    const char* text;
  };
  // Only the first value is a real planet index. The others lie below the table, beyond this small
  // world's planets and at the largest 32-bit number; each leaves the name empty but keeps the
  // sentence.
  const Case cases[] = {{prison->GetIndex(), " -The senate keeps its prison on Tarsis.\n\n "},
                        {-1, " -The senate keeps its prison on .\n\n "},
                        {5000, " -The senate keeps its prison on .\n\n "},
                        {2147483647, " -The senate keeps its prison on .\n\n "}};
  for (const Case& c : cases) {
    // The same law is written again each time, so only its argument changes and the text stays one
    // line.
    Law(20, c.value);
    EXPECT_EQ(Laws(), c.text) << c.value;
  }
}

TEST_F(ForeignSenateTest, VotesAsRowsAndSlicesAndLeavingAfterTheQuestion) {
  // The fixture gives each slot an influence of 10 * (slot + 1), so the player in slot 0 has 10
  // votes.
  EXPECT_EQ(TextOf(page, "Foreign_RZ_Your_Votes_Value"), "10");
  CustomListBox* list = page->VoteList();
  ASSERT_NE(list, nullptr);
  // The rows are the met empires in slots 1 and 2 without the player; the size is asserted because
  // rows[1] is read next.
  ASSERT_EQ(list->rows.size(), 2u);
  EXPECT_EQ(static_cast<CForeignRZEntryWnd*>(list->rows[1])->Civilization(), 2);
  auto* chart = dynamic_cast<PieGraph*>(page->GetFieldWindow(page->Field("Foreign_RZ_Votes_Chart")));
  ASSERT_NE(chart, nullptr);
  // One slice more than there are rows, since the player has a slice too.
  ASSERT_EQ(chart->Slices().size(), 3u);
  EXPECT_EQ(chart->Slices().back().share.amount, 10u);  // the player's last
  // The question's yes: the player leaves, and the page shows it.
  CLeaveRovereZavozuz question;
  // Answers the question directly without showing a prompt; 1 is the yes.
  question.OnResult(nullptr, 1);
  EXPECT_EQ(civs[kLocal]->TradeRoutes().m_RZMember, 0);
  // The test does not refresh the page, so the answer has to do it.
  EXPECT_TRUE(Disabled(page, "Foreign_RZ_Leave_Button"));
}

}  // namespace foreignreportrztest
