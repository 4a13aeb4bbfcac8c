// The foreign statistics page on its own, with a parent of its own and the
// selection a screen would own: the ordinal suffixes and the rank lines of
// the ranks the turn stored, the abilities hidden without spies, the economy
// rows that come and stay until their category is built again, the society
// and intelligence texts, the leader block's balanced lines, the race
// buttons and the shared selection, the super ability by edition, and
// showing every category leaving the game state as it was.
#include "empire/civilization_banner.h"
#include "ui/screens/diplomacy/foreign_stats_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/edition.h"
#include "data/game_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_race.h"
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

namespace foreignstatstest {

class ForeignStatsTest : public ::testing::Test {
 protected:
  static constexpr LONG kShown = 1;

  void SetUp() override {
    world.local->Banner().m_DisplayName = "Terran Union";
    world.ai->Banner().m_DisplayName = "Quorl Dominion";
    world.ai->Banner().m_RaceLeader = "Ambassador Vex";
    world.ai->Identity().m_Description = "A patient people of traders.";
    third = world.Empire(2);
    third->Banner().m_DisplayName = "Drakh Horde";
    unmet = world.Empire(3);
    unmet->Banner().m_DisplayName = "Veyl Compact";
    for (classCivilization* civ : {world.local, world.ai, third, unmet})
      civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    Meet(world.local, world.ai);
    Meet(world.local, third);
    world.local->Espionage().m_EspionageLevel[kShown] = 2;
    page = new CForeignStatsWnd(harness.root(), &selection);
    page->Create();
    page->SetSelectedCivilization(kShown);
  }

  static void Meet(classCivilization* a, classCivilization* b) {
    a->Relations().SetRelation(static_cast<ULONG>(b->m_PlayerID), 5);
    b->Relations().SetRelation(static_cast<ULONG>(a->m_PlayerID), 5);
  }
  // Every row of the list, title -> value.
  std::vector<std::pair<std::string, std::string>> Rows() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const CCustomListBoxEntry* row : page->List()->rows) {
      const auto* stats = static_cast<const CStatsListEntryWnd*>(row);
      out.emplace_back(stats->Title(), stats->Value());
    }
    return out;
  }
  bool HasRow(const char* title) const { return page->FindRow(title) != nullptr; }
  std::string Value(const char* title) const {
    const CStatsListEntryWnd* row = page->FindRow(title);
    return row != nullptr ? row->Value() : "<none>";
  }
  const char* FieldText(const char* objId) const {
    const auto* text = dynamic_cast<const FormattedTextWin*>(page->GetFieldWindow(page->Field(objId)));
    return text != nullptr ? text->text.c_str() : page->GetFieldText(page->Field(objId));
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  classCivilization* third = nullptr;
  classCivilization* unmet = nullptr;
  LONG selection = -1;
  CForeignStatsWnd* page = nullptr;  // the harness deletes it with the window tree
};

TEST_F(ForeignStatsTest, OrdinalSuffixesGiveElevenItsOwnAndTwelveThirteenTheSecondAndThird) {
  const struct {
    ULONG n;
    const char* suffix;
  } cases[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},  {10, "th"},
               {11, "th"}, {12, "nd"}, {13, "rd"}, {21, "st"}, {0, "th"}};
  for (const auto& c : cases) EXPECT_STREQ(CForeignStatsWnd::GetOrdinalSuffix(c.n), c.suffix) << c.n;

  // The rank lines read the ranks the turn stored, in the names' order
  // (population, economy, military, ...: statistics 1, 4, 0, ...).
  world.ai->Statistics().m_Rank[1] = 11;
  world.ai->Statistics().m_Rank[4] = 12;
  world.ai->Statistics().m_Rank[0] = 13;
  world.Galaxy().Ratings().m_ScoreRank[kShown] = 2;
  page->UpdateFields();
  EXPECT_EQ(std::string(FieldText("Foreign_Stats_Rank_Value")).rfind("11th\n12nd\n13rd\n", 0), 0u)
      << FieldText("Foreign_Stats_Rank_Value");
  EXPECT_STREQ(page->GetFieldText(page->Field("Foreign_Stats_Overall_Total_Value")), "2nd");
}

TEST_F(ForeignStatsTest, IntelligenceValuesPickTheFirstThresholdAtLeastAsHigh) {
  const struct {
    LONG value;
    ULONG index;
  } cases[] = {{0, 0}, {15, 0}, {16, 1}, {20, 1}, {21, 2}, {150, 11}, {151, 11}, {-5, 0}};
  for (const auto& c : cases) EXPECT_EQ(CForeignStatsWnd::IntelligenceIndex(c.value), c.index) << c.value;

  world.ai->Race().m_IntelligenceRating = 16;
  page->UpdateFields();
  page->ShowCategory(CForeignStatsWnd::STATS_MISC);
  EXPECT_EQ(Value("Intelligence"), "Slow");
}

TEST_F(ForeignStatsTest, WithoutSpiesAbilitiesReadQuestionMarksAndColonisationRowsGo) {
  for (int ability : {0, 5, 31, 33}) world.ai->Abilities().SetRaceAbility(ability, ability == 5 ? -20 : 1);
  world.ai->Abilities().RecalcAllAbilities();

  page->UpdateFields();
  page->ShowCategory(CForeignStatsWnd::STATS_ABILITIES);
  EXPECT_EQ(Value("Economy"), "+1%");
  EXPECT_EQ(Value("Population Growth"), "-20%");
  // A colonisation ability shows the bonus of its kind: level 1 is half.
  EXPECT_EQ(Value("Heavy Gravity Colonies"), "+50%");
  EXPECT_EQ(Value("Toxic World Colonies"), "+50%");

  world.local->Espionage().m_EspionageLevel[kShown] = 0;
  page->UpdateFields();
  page->ShowCategory(CForeignStatsWnd::STATS_ABILITIES);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].second, "? (our spies must reach deeper to learn more)");
  EXPECT_EQ(rows[1].second, "?");
  EXPECT_FALSE(HasRow("Heavy Gravity Colonies"));
  EXPECT_FALSE(HasRow("Toxic World Colonies"));
}

TEST_F(ForeignStatsTest, ATributeRowComesWithTributeAndStaysUntilTheCategoryIsBuiltAgain) {
  world.ai->Treasury().m_ColonyIncome = 120;
  world.ai->Treasury().m_GrossIncome = 120;
  world.ai->Treasury().m_Expenses = 80;
  page->UpdateFields();
  page->ShowCategory(CForeignStatsWnd::STATS_ECONOMY);
  EXPECT_FALSE(HasRow("Tribute and payments"));
  EXPECT_EQ(Value("Taxes"), "120 BC per turn");
  EXPECT_EQ(Value("Total expenses"), "80 BC per turn");
  EXPECT_TRUE(HasRow("Income"));  // the headings are always there
  EXPECT_TRUE(HasRow("Expenses"));

  world.ai->Treasury().m_OtherIncome = 30;
  page->UpdateFields();
  page->ShowCategory(CForeignStatsWnd::STATS_ECONOMY);
  EXPECT_EQ(Value("Tribute and payments"), "30 BC per turn");

  // Every category into the list as it stands: the row of the tribute the
  // empire no longer gets stays with its last value...
  world.ai->Treasury().m_OtherIncome = 0;
  page->ShowCategory(CForeignStatsWnd::kAllCategories);
  EXPECT_EQ(Value("Tribute and payments"), "30 BC per turn");
  EXPECT_TRUE(HasRow("Ships"));
  // ... and stays while the economy alone is shown again from the same
  // rows...
  page->ShowCategory(CForeignStatsWnd::STATS_ECONOMY);
  EXPECT_EQ(Value("Tribute and payments"), "30 BC per turn");
  // ... until the category is built from nothing.
  page->UpdateFields();
  EXPECT_FALSE(HasRow("Tribute and payments"));
  EXPECT_FALSE(HasRow("Ships"));
}

TEST_F(ForeignStatsTest, SocietyRowsFormatTheFiguresOfThePeople) {
  world.ai->Statistics().m_Population = 0;
  world.ai->Elections().m_Government = 2;
  page->UpdateFields();
  page->ShowCategory(CForeignStatsWnd::STATS_SOCIETY);
  EXPECT_EQ(Value("Approval"), "N/A");
  EXPECT_EQ(Value("Population"), "0.000 M");
  EXPECT_EQ(Value("Government"), "Democracy");
  EXPECT_EQ(Value("Ruling party"), "Political Party String Not Found");

  world.AddColony(4, 4, kShown, 2500);
  world.ai->Statistics().m_Population = 2500;
  page->UpdateFields();
  page->ShowCategory(CForeignStatsWnd::STATS_SOCIETY);
  EXPECT_NE(Value("Approval"), "N/A");
  EXPECT_EQ(Value("Population"), "2.500 B");
}

TEST_F(ForeignStatsTest, TheLeaderBlocksTwoTextsEndWithEqualLineCounts) {
  world.ai->Banner().m_RaceLeader =
      "Most Exalted High Ambassador of the Seven Rings and Keeper of the Long Archive Vex";
  page->UpdateFields();
  const auto lines = [&](const char* objId) {
    return static_cast<const FormattedTextWin*>(page->GetFieldWindow(page->Field(objId)))->lineCount;
  };
  EXPECT_GT(lines("Foreign_Stats_Category_Values"), 5);
  EXPECT_EQ(lines("Foreign_Stats_Category_Title"), lines("Foreign_Stats_Category_Values"));
  // The home world follows the leader on the same line in both texts.
  const std::string labels = FieldText("Foreign_Stats_Category_Title");
  const std::string values = FieldText("Foreign_Stats_Category_Values");
  EXPECT_NE(labels.find("Home world"), std::string::npos);
  EXPECT_NE(values.find("N/A"), std::string::npos);
}

TEST_F(ForeignStatsTest, RaceButtonsListTheMetLivingEmpiresAndReportTheSelection) {
  page->SetSelectedCivilization(unmet->m_PlayerID);
  page->UpdateFields();
  // An unmet empire is never shown: the first met one takes its place, and
  // the screen's selection follows.
  EXPECT_EQ(page->GetSelectedCivilization(), kShown);
  EXPECT_EQ(selection, kShown);
  EXPECT_EQ(page->RaceButtonSlot(0), kShown);
  EXPECT_EQ(page->RaceButtonSlot(1), 2);
  EXPECT_EQ(page->RaceButtonSlot(2), -1);
  EXPECT_TRUE(page->IsFieldChecked(page->RaceButton(0)));
  EXPECT_TRUE(page->GetFieldWindow(page->RaceButton(2))->IsHidden());

  page->OnMessage(page, MWinMessage(MWIN_MSG_ACTIVATE, page->RaceButton(1)), 0, 0);
  EXPECT_EQ(selection, 2);
  EXPECT_STREQ(page->GetFieldText(page->Field("Foreign_Stats_Empirename_Title")), "Drakh Horde");

  third->Banner().m_Eliminated = 1;
  page->UpdateFields();
  EXPECT_EQ(selection, kShown);
  EXPECT_EQ(page->RaceButtonSlot(1), -1);

  page->OnMessage(page, MWinMessage(MWIN_MSG_ACTIVATE, page->CategoryButton(2)), 0, 0);
  EXPECT_EQ(page->GetCurrentCategory(), CForeignStatsWnd::STATS_MILITARY);
  EXPECT_TRUE(page->IsFieldChecked(page->CategoryButton(2)));
  EXPECT_FALSE(page->IsFieldChecked(page->CategoryButton(0)));
}

TEST_F(ForeignStatsTest, TheSuperAbilityParagraphOnlyInTheExpansion) {
  world.ai->Abilities().SetSuperAbility(6);
  {
    ScopedEdition edition(Edition::Expansion);
    page->UpdateFields();
    const std::string text = FieldText("Foreign_Description_Paragraph");
    EXPECT_EQ(text.rfind("A patient people of traders.\n\n- Master Traders -\n", 0), 0u) << text;
  }
  ScopedEdition edition(Edition::Base);
  page->UpdateFields();
  EXPECT_STREQ(FieldText("Foreign_Description_Paragraph"), "A patient people of traders.");
}

TEST_F(ForeignStatsTest, ShowingEveryCategoryLeavesTheGameStateAsItWas) {
  world.AddColony(4, 4, kShown, 800);
  world.ai->Statistics().m_Population = 800;
  world.ai->Research().m_ResearchTarget = 0;
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  page->Refresh();
  page->UpdateFields();
  for (int category = 0; category <= CForeignStatsWnd::kAllCategories; ++category)
    page->ShowCategory(category);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

}  // namespace foreignstatstest
