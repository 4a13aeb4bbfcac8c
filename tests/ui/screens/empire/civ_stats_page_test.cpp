// The civilization manager's stats page on its own, with a parent of its
// own: the fill tables (money figures without rows, colonisation abilities,
// approval without people, research weeks), the ordinal suffixes of the
// stored ranks, the summary's level columns, the comparison's spinner and
// bars driven through the spinner's messages, and showing every category
// leaving the game state as it was.
#include "ui/screens/empire/civ_stats_page.h"

#include <gtest/gtest.h>

#include <string>

#include "data/game_types.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_saves.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/formatted_text_win.h"
#include "ui/framework/spinner.h"

namespace civstatstest {

class CivStatsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.local->Banner().m_DisplayName = "Terran Union";
    world.ai->Banner().m_DisplayName = "Quorl Dominion";
    for (classCivilization* civ : {world.local, world.ai}) civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    page = new CCivManagerStatsWnd(harness.root());
    page->Create();
  }

  static void Meet(classCivilization* a, classCivilization* b) {
    a->Relations().SetRelation(static_cast<ULONG>(b->m_PlayerID), 5);
    b->Relations().SetRelation(static_cast<ULONG>(a->m_PlayerID), 5);
  }
  std::string Value(const char* title) const {
    const CStatsListEntryWnd* row = page->FindRow(title);
    return row != nullptr ? row->Value() : "<none>";
  }
  std::string Text(const char* objId) const {
    const auto* text = dynamic_cast<const FormattedTextWin*>(page->GetFieldWindow(page->Field(objId)));
    return text != nullptr ? text->text : page->GetFieldText(page->Field(objId));
  }
  // The player turning the spinner to an item (second value 0).
  void PlayerPicks(int item) {
    Spinner* spinner = page->EmpireSpinner();
    spinner->SelectItem(item);  // the program's selection: ignored by the page
    page->OnMessage(page, MWinMessage(MWIN_MSG_SPIN_SELECT, page->Field("Economic_Graphs_Compare_Spinner_Back")),
                    static_cast<WPARAM>(item), 0);
  }
  const CDomesticGraphsEntryWnd* Bars(int statistic) const {
    return static_cast<const CDomesticGraphsEntryWnd*>(page->CompareList()->FindEntryByKey(statistic));
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CCivManagerStatsWnd* page = nullptr;  // the harness deletes it with the window tree
};

TEST_F(CivStatsPageTest, MoneyFiguresOfZeroOrLessHaveNoRowWhileBothHeadingsStay) {
  world.local->Treasury().m_ColonyIncome = 240;
  world.local->Treasury().m_TradeIncome = 0;
  world.local->Treasury().m_OtherIncome = -5;
  world.local->Treasury().m_Expenses = 90;
  page->SelectCategory(CCivManagerStatsWnd::CAT_ECONOMY);
  EXPECT_EQ(Value("Income"), "");
  EXPECT_EQ(Value("Expenses"), "");
  EXPECT_EQ(Value("Taxes"), "240 BC per turn");
  EXPECT_EQ(Value("Trade"), "<none>");
  EXPECT_EQ(Value("Tribute and payments"), "<none>");
  EXPECT_EQ(Value("Total expenses"), "90 BC per turn");
  // The rows show only in their category's group.
  EXPECT_EQ(page->List()->groupFilter, static_cast<DWORD>(CCivManagerStatsWnd::CAT_ECONOMY + 1));
}

TEST_F(CivStatsPageTest, AbilitiesWithoutTotalHaveNoRowAndColonisationShowsTheClassBonus) {
  // 31: one level (50), 33: two levels (100), 32 with a total of 0: no row;
  // an ordinary ability shows its signed total.
  world.local->Abilities().SetRaceAbility(31, 1);
  world.local->Abilities().SetRaceAbility(33, 2);
  world.local->Abilities().SetRaceAbility(5, -20);
  world.local->Abilities().RecalcAllAbilities();
  const LONG before = world.local->Abilities().GetAbility(33);
  page->SelectCategory(CCivManagerStatsWnd::CAT_ABILITIES);
  const struct {
    int ability;
    const char* value;
  } cases[] = {{31, "+50%"}, {33, "+100%"}, {5, "-20%"}, {32, "<none>"}, {0, "<none>"}};
  for (const auto& c : cases) {
    const std::string title = g_pStringTable->GetString("Abilities", ("Ability" + std::to_string(c.ability)).c_str());
    EXPECT_EQ(Value(title.c_str()), c.value) << c.ability;
  }
  EXPECT_EQ(world.local->Abilities().GetAbility(33), before);
}

TEST_F(CivStatsPageTest, ApprovalWithoutPeopleAndTheResearchWeeks) {
  world.local->Statistics().m_Population = 0;
  page->SelectCategory(CCivManagerStatsWnd::CAT_SOCIETY);
  EXPECT_EQ(Value("Approval"), "N/A");

  // No technology researched: both research rows stay empty.
  world.local->Research().m_ResearchTarget = -1;
  page->SelectCategory(CCivManagerStatsWnd::CAT_MISC);
  EXPECT_EQ(Value("Researching"), "");
  EXPECT_EQ(Value("Time left"), "");
}

TEST_F(CivStatsPageTest, RankSuffixesGoByTheLastDigitWithElevenItsOwn) {
  const struct {
    ULONG n;
    const char* suffix;
  } cases[] = {{1, "st"}, {2, "nd"}, {10, "th"}, {11, "th"}, {12, "nd"}, {13, "rd"}, {21, "st"}, {22, "nd"}};
  for (const auto& c : cases) EXPECT_STREQ(CCivManagerStatsWnd::GetRankOrdinalSuffix(c.n), c.suffix) << c.n;

  // The lines read the ranks the turn stored, in the names' order
  // (population, economy, military: statistics 1, 4, 0), and the score rank.
  world.local->Statistics().m_Rank[1] = 11;
  world.local->Statistics().m_Rank[4] = 21;
  world.local->Statistics().m_Rank[0] = 12;
  world.Galaxy().Ratings().m_ScoreRank[0] = 3;
  page->FillRankings();
  EXPECT_EQ(Text("DStats_Ranking_Values").rfind("11th\n21st\n12nd\n", 0), 0u) << Text("DStats_Ranking_Values");
  EXPECT_EQ(Text("DStats_Ranking_Overall_Value"), "3rd");
}

TEST_F(CivStatsPageTest, ALeaderNameOnTwoLinesMovesHomeworldDownOneLine) {
  const std::string leader = "Supreme Chancellor Ottavian";
  world.local->Banner().m_RaceLeader = leader;
  page->FillSummary();
  const auto* values =
      dynamic_cast<const FormattedTextWin*>(page->GetFieldWindow(page->Field("DStats_Stats_Category_Values")));
  ASSERT_NE(values, nullptr);
  page->SetFieldFormattedText(page->Field("DStats_Stats_Category_Values"), leader.c_str());
  ASSERT_EQ(values->lineCount, 2) << "the fixture's leader must wrap to two lines";
  page->FillSummary();
  // The title column is padded by the value's second line, then one blank
  // line each: the home world stands on the third line of both columns.
  EXPECT_EQ(Text("DStats_Stats_Category_Titles").rfind("Leader\n\nHome world\n", 0), 0u)
      << Text("DStats_Stats_Category_Titles");
  EXPECT_EQ(Text("DStats_Stats_Category_Values").rfind(leader + "\nN/A\n", 0), 0u)
      << Text("DStats_Stats_Category_Values");

  // A leader on one line: a blank line between the pairs in both columns.
  world.local->Banner().m_RaceLeader = "Vex";
  page->FillSummary();
  EXPECT_EQ(Text("DStats_Stats_Category_Titles").rfind("Leader\n\nHome world\n\nAlignment", 0), 0u);
  EXPECT_EQ(Text("DStats_Stats_Category_Values").rfind("Vex\n\nN/A\n\n", 0), 0u);
}

TEST_F(CivStatsPageTest, NoEmpireMetLeavesTheLeadersAloneAndUnselected) {
  page->SetSubjects(world.local, nullptr);
  page->UpdateFields();
  Spinner* spinner = page->EmpireSpinner();
  ASSERT_NE(spinner, nullptr);
  ASSERT_EQ(spinner->GetCount(), 1);
  EXPECT_STREQ(spinner->GetSelectedText(), "The leaders");
  EXPECT_EQ(page->EmpireItems(), 0);
  EXPECT_STREQ(page->GetFieldText(page->Field("Economic_Graphs_Compare_Value")), "No empire to compare with");
  // Both values 0: two bars of the least height.
  const CDomesticGraphsEntryWnd* bars = Bars(3);
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->Bar(1)->height, CDomesticGraphsEntryWnd::kMinBarHeight);
  EXPECT_EQ(bars->Bar(2)->height, CDomesticGraphsEntryWnd::kMinBarHeight);
}

TEST_F(CivStatsPageTest, EqualLeadersPickTheHigherSlotAndPicksSwitchTheComparedEmpire) {
  classCivilization* third = world.Empire(2);
  third->Banner().m_DisplayName = "Drakh Horde";
  third->Banner().m_CivType = CIV_TYPE_MAJOR;
  Meet(world.local, world.ai);
  Meet(world.local, third);
  world.ai->Statistics().m_Statistics[1] = 500;
  third->Statistics().m_Statistics[1] = 500;
  world.ai->Statistics().m_Population = 400;
  third->Statistics().m_Population = 800;
  world.local->Statistics().m_Population = 200;
  page->SetSubjects(world.local, nullptr);
  page->UpdateFields();
  ASSERT_EQ(page->EmpireSpinner()->GetCount(), 3);
  EXPECT_TRUE(page->TopPlayer());
  EXPECT_EQ(page->EmpireSpinner()->GetSelectedIndex(), 2);
  EXPECT_EQ(Bars(1)->GetValue2(), 800);  // slot 2 over slot 1 on equal statistics

  PlayerPicks(0);  // Quorl
  EXPECT_FALSE(page->TopPlayer());
  EXPECT_EQ(page->ComparedSlot(), 1);
  EXPECT_EQ(Bars(1)->GetValue2(), 400);
  EXPECT_STREQ(page->GetFieldText(page->Field("Economic_Graphs_Compare_Name_Title")), "Quorl Dominion");
  // A bar as high as its rectangle for the larger value, half for half.
  EXPECT_EQ(Bars(1)->Bar(1)->height * 2, Bars(1)->Bar(2)->height);

  // A rebuild keeps the choice and selects its item.
  page->UpdateFields();
  EXPECT_EQ(page->ComparedSlot(), 1);
  EXPECT_FALSE(page->TopPlayer());
  EXPECT_EQ(page->EmpireSpinner()->GetSelectedIndex(), 0);

  PlayerPicks(2);  // the leaders again
  EXPECT_TRUE(page->TopPlayer());
  EXPECT_EQ(Bars(1)->GetValue2(), 800);
  page->UpdateFields();
  EXPECT_EQ(page->EmpireSpinner()->GetSelectedIndex(), 2);
}

TEST_F(CivStatsPageTest, APopulationDetailReadsInMillions) {
  Meet(world.local, world.ai);
  world.local->Statistics().m_Population = 2500;
  page->SetSubjects(world.local, nullptr);
  page->UpdateFields();
  page->ShowStatisticDetail(1, 2500, 0);
  EXPECT_EQ(std::string(page->GetFieldText(page->Field("Economic_Graphs_Info_Stat_Title_1"))).rfind("2.500 ", 0), 0u)
      << page->GetFieldText(page->Field("Economic_Graphs_Info_Stat_Title_1"));
  EXPECT_EQ(page->SelectedStatistic(), 1);
}

TEST_F(CivStatsPageTest, ShowingEveryCategoryLeavesTheGameStateAsItWas) {
  Meet(world.local, world.ai);
  world.AddColony(3, 3, 0, 900);
  world.local->Abilities().SetRaceAbility(31, 1);
  world.local->Abilities().RecalcAllAbilities();
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  page->Refresh();
  page->SetSubjects(world.local, nullptr);
  page->UpdateFields();
  for (int c = 0; c < CCivManagerStatsWnd::kCategories; ++c) {
    page->OnMessage(page, MWinMessage(MWIN_MSG_ACTIVATE, page->CategoryButton(c)), 0, 0);
    EXPECT_EQ(page->CurrentCategory(), c);
    page->UpdateFields();
  }
  PlayerPicks(0);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
}

}  // namespace civstatstest
