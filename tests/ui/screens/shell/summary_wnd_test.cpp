// The end-of-game summary from its shipped packages over the small game of
// the game-model tests: the names filled into data texts; the overview's
// title and story for every code, winner and scenario; every cell of the
// five score tables; the timeline's ranges, legend and long histories; the
// frame's page buttons; the end of a game through the screens' port into
// the summary and the screens behind it (the title screen with the
// end-game record, a campaign's next briefing or its campaign screen); and
// that showing the pages changes nothing in the finished game.
#include "ui/screens/shell/summary_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "core/text_arguments.h"
#include "data/campaign.h"
#include "data/game_types.h"
#include "data/scenario.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_victory.h"
#include "galaxy/game_setup.h"
#include "objects/planet.h"
#include "platform/folders.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/mwin.h"
#include "ui/framework/push_button.h"
#include "ui/framework/texture_painter.h"
#include "ui/screens/game/graph_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/property_page.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/screens_ui_port.h"
#include "ui/screens/shell/summary_graph.h"
#include "ui/screens/shell/summary_pages.h"
#include "ui/screens/shell/summary_tables.h"

namespace summary_wnd_test {

// ---- Names into data texts

TEST(FillTextArguments, FillsOnlyTheGivenNamesAndShowsEveryOtherConversion) {
  // Names are used up from left to right by plain %s alone. In the second case L fills the first
  // %s, %d and %n stay as text, R and Q fill the next two, and the last two %s are left standing
  // because no name remains. A null name fills its place with nothing.
  const struct {
    const char* text;
    std::vector<const char*> names;
    const char* expected;
  } cases[] = {
      {"%s %s %s", {"L", "R", "Q"}, "L R Q"},
      {"%s %d %n %s%s%s%s", {"L", "R", "Q"}, "L %d %n RQ%s%s"},
      {"100%% of the %s", {"L"}, "100% of the L"},
      {"%s and %s", {"L"}, "L and %s"},
      {"%ls %5s %", {"L"}, "%ls %5s %"},
      {"plain", {}, "plain"},
      {"%s", {nullptr}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string got;
    // The length of a braced list is fixed in the source, so each number of names needs its own
    // call. The default branch reads three names: a new case with two would index past the end of
    // its vector and needs a branch of its own.
    switch (c.names.size()) {
      case 0:
        got = FillTextArguments(c.text, {});
        break;
      case 1:
        got = FillTextArguments(c.text, {c.names[0]});
        break;
      default:
        got = FillTextArguments(c.text, {c.names[0], c.names[1], c.names[2]});
        break;
    }
    EXPECT_EQ(got, c.expected);
  }
  // A null text must give an empty string, even with a name to fill in.
  EXPECT_EQ(FillTextArguments(nullptr, {"L"}), "");
}

// ---- The pages over a small finished game

constexpr ULONG kLocal = 0;

// Members are destroyed in reverse order, so the popup queue and the harness with its windows go
// before the galaxy they show and the install they were loaded from.
class SummaryTest : public ::testing::Test {
 protected:
  // The major empires sit in slots 0, 2 and 4 with gaps between them, so code that takes a row or
  // line number for a slot number shows up. Slot 4 is marked eliminated but stays in the galaxy,
  // which lets the tests check that such an empire is still listed.
  void SetUp() override {
    g_ulLocalPlayerID = kLocal;
    g_pPopupManager = &popups;
    local = Empire(0, "Ovrel Concord", "Ysa Tamar", 0xFF102030);
    rival = Empire(2, "Vorkash Horde", "Grel", 0xFF405060);
    Empire(4, "Selvani Weave", "Aru", 0xFF708090)->Banner().m_Eliminated = 1;
    // A minor race above the major slots never shows.
    Empire(14, "Drifters", "None", 0xFF000000);
  }
  void TearDown() override {
    // Pending requests are dropped while the global still points at the queue; the queue object
    // itself dies later, with the fixture's members.
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_ulLocalPlayerID = 0;
  }
  classCivilization* Empire(LONG slot, const char* race, const char* leader, DWORD colour) {
    classCivilization* civ = world.AddEmpire(slot);
    civ->Banner().m_DisplayName = race;
    civ->Banner().m_RaceLeader = leader;
    civ->Banner().m_RaceColor = colour;
    // The last digit of the slot picks the logo, so slots 4 and 14 share RaceLogo04. Tell empires
    // apart by name or colour, not by logo.
    civ->Banner().m_Logo = "Gfx\\Race\\RaceLogo0" + std::to_string(slot % 10);
    return civ;
  }
  classGalaxy& Galaxy() { return world.Galaxy(); }
  // Sets the result fields directly, so nothing is queued, recorded or moved on in a campaign. The
  // tests that need those effects call EndGame instead.
  void Finish(LONG code, LONG winner) {
    Galaxy().Victory().m_lGameOver = code;
    Galaxy().Victory().m_lWinnerSlot = winner;
  }
  // The window is created on the first call and reused within the test. The return value is the
  // global, not the created pointer, so this relies on creation setting that global and on it
  // being null again when the next test starts.
  CSummaryWnd* Frame() {
    if (g_pSummaryWnd == nullptr) CreateSummaryWindow(harness.root());
    return g_pSummaryWnd;
  }
  // Hands the activation straight to the window without any mouse input, so it does not prove that
  // the button can be reached on the screen. The end-of-game test does that with real clicks.
  void Press(classEditFieldWin* window, const char* objId) {
    window->OnMessage(window, MWinMessage(MWIN_MSG_ACTIVATE, window->GetFieldId(objId)), 0, 0);
  }
  // The buttons of the list that are latched, by OBJID.
  std::vector<std::string> Latched(classEditFieldWin* window, const std::vector<std::string>& buttons) {
    // The result follows the order of the given list, not the order of pressing. A control that is
    // not found is left out just like an unlatched one, so a misspelt name shows as a missing
    // entry in the comparison.
    std::vector<std::string> latched;
    for (const std::string& button : buttons) {
      MWin* control = window->GetFieldWindow(window->GetFieldId(button.c_str()));
      if (control != nullptr && (control->flags & MWF_LATCHED) != 0) latched.push_back(button);
    }
    return latched;
  }
  std::string Text(classEditFieldWin* window, const char* objId) {
    const char* text = window->GetFieldText(window->GetFieldId(objId));
    return text != nullptr ? text : "";
  }
  // Expected texts are built from the string table rather than written out, so rewording the
  // shipped texts does not break these tests.
  static std::string Entry(const char* table, const char* entry) {
    return g_pStringTable->GetString(table, entry);
  }

  qvtest::ScreensInstall install;
  qvtest::SmallGalaxy world;
  qvtest::TempFolders folders;
  qvtest::WindowHarness harness;
  CPopupManager popups;
  classCivilization* local = nullptr;
  classCivilization* rival = nullptr;
};

// ---- The overview

// The stories of the table print their names, so each case shows which
// names went where.
TEST_F(SummaryTest, OverviewTitleAndStoryForEveryCodeAndWinner) {
  const char* const stories[] = {"StoryLostQuick",        "StoryMilitaryVictory", "StoryTechWin",
                                 "StoryAlliancesVictory", "StoryCulturalDefeat",  "StoryCulturalVictory",
                                 "StoryTechLoss",         "StoryRetire"};
  // Each story becomes its own name plus four placeholders, one more than the longest name list
  // needs except where four are used. Code 9 without a winner then reads StoryRetire(Ysa
  // Tamar|Ovrel Concord|Ovrel Concord|%s), which shows both the chosen entry and the order of its
  // names.
  for (const char* story : stories)
    g_pStringTable->SetString("SummaryOverviewWnd", story, std::string(story) + "(%s|%s|%s|%s)");
  // The story and its names by code: R the race, L the leader.
  const struct {
    // Codes 0 and 3 share one story. A code without a row here, such as 8 or 10, must give an
    // empty story.
    LONG code;
    const char* story;
    const char* names;
  } storyOf[] = {{0, "StoryLostQuick", "RRLR"},      {1, "StoryMilitaryVictory", "RL"},
                 {2, "StoryTechWin", "R"},           {3, "StoryLostQuick", "RRLR"},
                 {4, "StoryAlliancesVictory", "RL"}, {5, "StoryCulturalDefeat", "RRRR"},
                 {6, "StoryCulturalVictory", "RL"},  {7, "StoryTechLoss", "R"},
                 {9, "StoryRetire", "LRR"}};
  // These codes read as a victory whoever the winner is. Code 10 is missing because its title
  // depends on the winner's slot and is handled apart in the loop.
  const std::vector<LONG> victories = {1, 2, 4, 6, 12, 14, 16, 18, 20, 22};
  // Without a winner the names come from the local player, otherwise from the winning slot. Slot 7
  // holds no empire, so both of its names must come out as question marks rather than fail.
  const struct {
    const char* what;
    LONG winner;
    std::string race, leader;
  } winners[] = {{"no winner", -1, "Ovrel Concord", "Ysa Tamar"},
                 {"the local player won", 0, "Ovrel Concord", "Ysa Tamar"},
                 {"another empire won", 2, "Vorkash Horde", "Grel"},
                 {"the winner's slot is empty", 7, "?", "?"}};
  // The frame is created before the overview's global is read, and the assertion checks that the
  // page exists by then.
  Frame()->Create();
  CSummaryOverviewWnd* page = g_pSummaryOverviewWnd;
  ASSERT_NE(page, nullptr);
  page->Create();
  for (const auto& w : winners) {
    for (LONG code = 0; code <= 22; ++code) {
      SCOPED_TRACE(std::string(w.what) + ", code " + std::to_string(code));
      Finish(code, w.winner);
      // The marker is written afresh before each update, so a title left over from the previous
      // code cannot pass. It also shows that code 0 leaves the title field untouched.
      page->SetFieldText(page->Field("Summary_OverView_Title"), "kept");
      page->UpdateFields();
      std::string title = "kept";
      // Slot 0 is the local player, so code 10 is a victory only when the winner is 0. No winner,
      // another empire and the empty slot 7 all read as a defeat.
      if (code == 10)
        title = Entry("SummaryOverviewWnd", w.winner == 0 ? "Victory" : "Defeat");
      else if (code >= 1)
        title = Entry(
            "SummaryOverviewWnd",
            std::find(victories.begin(), victories.end(), code) != victories.end() ? "Victory" : "Defeat");
      EXPECT_EQ(Text(page, "Summary_OverView_Title"), title);
      std::string story;
      for (const auto& s : storyOf) {
        if (s.code != code) continue;
        story = std::string(s.story) + "(";
        const std::string names = s.names;
        // Places beyond the name list keep their %s. With slot 2 as winner, code 1 gives
        // StoryMilitaryVictory(Vorkash Horde|Grel|%s|%s).
        for (size_t i = 0; i < 4; ++i) {
          if (i > 0) story += "|";
          story += i < names.size() ? (names[i] == 'R' ? w.race : w.leader) : "%s";
        }
        story += ")";
      }
      EXPECT_EQ(page->Story(), story);
    }
  }
}

TEST_F(SummaryTest, AScenarioGameTellsItsOwnTextWithNamesOnlyAndWholeLongNames) {
  // Forty letters in a row show that a long race name is neither cut nor wrapped on its way into
  // the story.
  const std::string longRace(40, 'R');
  local->Banner().m_DisplayName = longRace;
  // The victory text has six %s for three names, which go in as leader, race, race. The third name
  // lands after %n and the last three %s stay as text, as do %d and %n.
  const std::string path = folders.WriteFile(
      "s.qv2scenario",
      "[INFO]\nPlayerRace=0\nTitle=T\nVictory=Won by %s of the %s %d %n %s%s%s%s\nDefeat=Lost: %s, %s, %s\n");
  CCoreRef<CScenario> scenario = CCoreRef<CScenario>::Adopt(new CScenario());
  ASSERT_TRUE(scenario->LoadFromFile(path.c_str()));
  Galaxy().Scenario().SetScenario(scenario.Get());
  // Code 14 takes the scenario's Victory text and code 3 below takes its Defeat text, though
  // neither call names a scenario entry.
  Finish(14, 0);
  EXPECT_EQ(SummaryOverviewStory(Galaxy()),
            "Won by Ysa Tamar of the " + longRace + " %d %n " + longRace + "%s%s%s");
  Finish(3, -1);
  EXPECT_EQ(SummaryOverviewStory(Galaxy()), "Lost: Ysa Tamar, " + longRace + ", " + longRace);
  // The galaxy lets go of the scenario while the test's own reference still keeps it alive.
  Galaxy().Scenario().SetScenario(nullptr);
}

TEST_F(SummaryTest, TheScoreLineTakesTheRealCode) {
  // The scores must not be zero: a factor applied to nothing would give the same result for each
  // code and hide a wrong one.
  local->Statistics().m_Scores[classCivilization::SCORE_SOCIETY] = 30;
  local->Statistics().m_Scores[classCivilization::SCORE_MILITARY] = 70;
  Finish(3, -1);
  const std::string expected = Entry("SummaryOverviewWnd", "TotalScore") + " " +
                               std::to_string(Galaxy().Ratings().GetScore(kLocal, 3)) + " " +
                               Entry("Units", "pts");
  EXPECT_EQ(SummaryOverviewScoreLine(Galaxy()), expected);
  // Guards the check above. If codes 1 and 3 scored alike, a line built with the wrong code would
  // pass unnoticed.
  EXPECT_NE(Galaxy().Ratings().GetScore(kLocal, 3), Galaxy().Ratings().GetScore(kLocal, 1))
      << "code 3 must have its own factor";
}

// ---- The score tables

TEST_F(SummaryTest, EveryCellOfTheFiveTables) {
  classPlanet* home = world.AddPlanet(1, 1, 0);
  const LONG homeIndex = home->GetIndex();
  const std::string homeName = home->GetName();
  // The four scores differ, so a swapped column or a wrong category shows at once. Each returns as
  // the last cell of its own table, for example 22 in the technology table.
  local->Statistics().m_Scores[classCivilization::SCORE_SOCIETY] = 11;
  local->Statistics().m_Scores[classCivilization::SCORE_TECHNOLOGY] = 22;
  local->Statistics().m_Scores[classCivilization::SCORE_ECONOMY] = 33;
  local->Statistics().m_Scores[classCivilization::SCORE_MILITARY] = 44;
  local->Research().m_TechsResearchedStat = 17;
  local->Statistics().m_TechsStolenStat = 3;
  local->Statistics().m_LongestResearchName = "Fold Drive";
  local->Statistics().m_MostProductivePlanet = homeIndex;
  local->Statistics().m_EnemyShipsDestroyed = 40;
  local->Statistics().m_OwnShipsLost = 12;
  local->Statistics().RecordStrongestShip(900, "Lance of Dawn");
  local->Statistics().m_SoldiersKilled = 999;
  // A negative average must keep its sign in the cell and read -25.
  local->Treasury().m_AvgNetIncome = -25;
  local->Treasury().m_BestNetIncomeMonth = "March";
  local->Treasury().m_BestNetIncomeYear = 2231;
  local->Leases().m_LeaseCommitted = 5000;
  local->Treasury().m_AvgTaxRate = 35;
  local->Statistics().m_MostPopulousPlanet = homeIndex;
  local->Statistics().m_HappiestPlanet = MAX_PLANETS;  // the table's "no planet"
  local->Statistics().m_AvgApproval = 64;
  // The home planet is the only one added, so the next index has no planet behind it. It must read
  // as not applicable, just like the MAX_PLANETS marker of the happiest planet.
  local->Statistics().m_TopInfluencePlanet = homeIndex + 1;  // an empty entry
  // Soldier counts are in millions. 999 stays in millions, while 2500 turns into billions with the
  // fraction cut off, so the cell reads 2 and not 2.5 or 3.
  rival->Statistics().m_SoldiersKilled = 2500;
  Finish(1, 0);
  const auto u = [](const char* entry) { return Entry("Units", entry); };
  const std::string none = Entry("SummaryTableWnd", "NotApplicable");
  const std::string overall = std::to_string(Galaxy().Ratings().GetScore(kLocal, 1)) + " " + u("pts");
  // The outer index is the table kind and the inner one the column, so this order must match the
  // kinds. The first table ends with the overall score for code 1, the other four with the score
  // of their category.
  const SummaryRowTexts expected[kSummaryTableKinds] = {
      {"11 " + u("pts"), "22 " + u("pts"), "33 " + u("pts"), "44 " + u("pts"), overall},
      {"17 " + u("Techs"), "3 " + u("Techs"), "Fold Drive", homeName, "22 " + u("pts")},
      {"40 " + u("Ships"), "12 " + u("Ships"), "Lance of Dawn",
       "999 " + Entry("Common", "Million") + " " + u("Soldiers"), "44 " + u("pts")},
      {"-25 " + u("bcmonth"), "March 2231", "5000 " + u("Money"), "35%", "33 " + u("pts")},
      {homeName, none, "64% " + Entry("SummaryTableWnd", "Approval"), none, "11 " + u("pts")}};
  for (int kind = 0; kind < kSummaryTableKinds; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    EXPECT_EQ(SummaryTableCells(Galaxy(), kind, kLocal), expected[kind]);
  }
  // Column 3 of table 2 is the soldiers cell, read here for the rival in slot 2.
  EXPECT_EQ(SummaryTableCells(Galaxy(), 2, 2)[3], "2 " + Entry("Common", "Billion") + " " + u("Soldiers"));
}

TEST_F(SummaryTest, RowsInSlotOrderWithTheEliminatedAndWithoutTheMinors) {
  Finish(1, 0);
  Frame()->Show();
  for (int kind = 0; kind < kSummaryTableKinds; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    // The table pages follow the scores page without a gap and in the order of the kinds, so the
    // page number is PAGE_SCORES plus the kind. A page put between them would break this sum.
    Press(Frame(), CSummaryWnd::kPageButtons[CSummaryWnd::PAGE_SCORES + kind]);
    auto* page = dynamic_cast<CSummaryTableWnd*>(Frame()->PageWindow(CSummaryWnd::PAGE_SCORES + kind));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Kind(), kind);
    std::vector<SummaryRowTexts> rows;
    for (CSummaryTableEntryWnd* row : page->Rows()) rows.push_back(row->Cells());
    // Three rows are expected: slot 4 stays although it is eliminated, and slot 14 is left out.
    const std::vector<SummaryRowTexts> expected = {SummaryTableCells(Galaxy(), kind, 0),
                                                   SummaryTableCells(Galaxy(), kind, 2),
                                                   SummaryTableCells(Galaxy(), kind, 4)};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(Text(page, "Summary_Table_Collum_Title_0"),
              Entry("SummaryTableWnd", SummaryTableTitleEntries(kind)[0]));
  }
}

// A loss to another empire's technology or by elimination scores the local
// player's table row with the factor of the matching victory code.
TEST_F(SummaryTest, TheTablesOverallScoreOfALossUsesTheVictoryFactor) {
  local->Statistics().m_Scores[classCivilization::SCORE_ECONOMY] = 500;
  // Elimination, code 3, is scored as 1, and code 7 with another empire as winner is scored as 2.
  // Code 7 with the local player's slot as winner and code 5 keep their own codes, so the winner
  // matters as well as the code.
  const struct { LONG code, winner, scoredAs; } cases[] = {{3, -1, 1}, {7, 2, 2}, {7, 0, 7}, {5, 2, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + ", winner " + std::to_string(c.winner));
    Finish(c.code, c.winner);
    EXPECT_EQ(SummaryTableScoreCode(Galaxy()), c.scoredAs);
    EXPECT_EQ(SummaryTableCells(Galaxy(), 0, kLocal)[4],
              std::to_string(Galaxy().Ratings().GetScore(kLocal, c.scoredAs)) + " " + Entry("Units", "pts"));
  }
  Finish(3, -1);
  // For code 3 the table scores with code 1 while the overview line keeps code 3, so the two must
  // differ. The substr cuts the label and the space after it, leaving the number and its unit in
  // the same form as the table cell.
  EXPECT_NE(SummaryTableCells(Galaxy(), 0, kLocal)[4],
            SummaryOverviewScoreLine(Galaxy()).substr(Entry("SummaryOverviewWnd", "TotalScore").size() + 1));
}

// ---- The timeline

TEST_F(SummaryTest, TheTimelineOfAGameEndingOnTurnZero) {
  Galaxy().Calendar().SetTurnNumber(0);
  Finish(1, 0);
  Frame()->Show();
  Press(Frame(), "Summary_Timeline_Button");
  CSummaryGraphWnd* page = g_pSummaryGraphWnd;
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->Graph(), nullptr);
  const auto& series = page->Graph()->Graph(0);
  // One line each for slots 0, 2 and 4: the eliminated empire is drawn, the minor one is not.
  ASSERT_EQ(series.size(), 3u);
  for (const CGraphWnd::Series& line : series) {
    EXPECT_EQ(line.points.size(), 1u);
    EXPECT_EQ(line.minX, 0u);
    // With a single point and zero values both ranges are held at 1, so the graph never has an
    // empty range to scale by. The label at the top still shows the true largest value, 0, as
    // checked below.
    EXPECT_EQ(line.maxX, 1u);
    EXPECT_EQ(line.maxY, 1u) << "all values 0";
  }
  EXPECT_EQ(Text(page, "Summary_Grid_Top_Left_Value"), "0");
  EXPECT_EQ(Text(page, "Summary_Grid_Bottom_Left_Value"), "0");
  EXPECT_EQ(Text(page, "Summary_Left_Date_Value"), Galaxy().Calendar().FormatDate(0));
}

TEST_F(SummaryTest, TheTimelinePlotsTheChosenSeriesUpToTheLargestValueComparedUnsigned) {
  Galaxy().Calendar().SetTurnNumber(3);
  // Four entries are written for turn number 3, because turn 0 counts as well. The two empires get
  // different values in series 1, so the expected maximum of 30 can only come from the local line.
  for (LONG t = 0; t <= 3; ++t) {
    local->Statistics().GetHistory(1)[t] = 10 * t;
    rival->Statistics().GetHistory(1)[t] = 5;
    rival->Statistics().GetHistory(6)[t] = t == 2 ? -1 : 7;  // the largest, read unsigned
  }
  Finish(1, 0);
  Frame()->Show();
  Press(Frame(), "Summary_Timeline_Button");
  CSummaryGraphWnd* page = g_pSummaryGraphWnd;
  const std::vector<std::string> buttons(std::begin(CSummaryGraphWnd::kButtonNames),
                                         std::end(CSummaryGraphWnd::kButtonNames));
  // The page opens on the military series before any button of its own is pressed; the points
  // checked next are those written to history 1.
  EXPECT_EQ(Latched(page, buttons), std::vector<std::string>{"Summary_Graphs_Military_Button"});
  ASSERT_EQ(page->Graph()->Graph(0).size(), 3u);
  const CGraphWnd::Series& first = page->Graph()->Graph(0)[0];
  EXPECT_EQ(first.points, (std::vector<CGraphWnd::Point>{{0, 0}, {1, 10}, {2, 20}, {3, 30}}));
  EXPECT_EQ(first.maxX, 2u);
  EXPECT_EQ(first.maxY, 30u);
  EXPECT_EQ(first.colour, local->Banner().m_RaceColor);
  EXPECT_EQ(Text(page, "Summary_Right_Date_Value"), Galaxy().Calendar().FormatDate(3));
  // Pressing each button in turn checks that its name and its series sit at the same index in the
  // two arrays, and that the previous button is released.
  for (int i = 0; i < CSummaryGraphWnd::kButtons; ++i) {
    Press(page, CSummaryGraphWnd::kButtonNames[i]);
    EXPECT_EQ(page->Kind(), CSummaryGraphWnd::kButtonKinds[i]);
    EXPECT_EQ(Latched(page, buttons), std::vector<std::string>{CSummaryGraphWnd::kButtonNames[i]});
  }
  // The influence series, last pressed, holds -1.
  EXPECT_EQ(page->Largest(), 0xFFFFFFFFu);
  EXPECT_EQ(Text(page, "Summary_Grid_Top_Left_Value"), "4294967295");
}

TEST_F(SummaryTest, ElevenEmpiresGiveElevenLinesButTenLogosAndFewerLeaveTheLocalColour) {
  // Set before the page opens and unlike any race colour of the fixture, so a swatch with this
  // value can only be an unused one.
  local->Banner().m_InterfaceColor = 0xFFABCDEF;
  Finish(1, 0);
  Frame()->Show();
  Press(Frame(), "Summary_Timeline_Button");
  CSummaryGraphWnd* page = g_pSummaryGraphWnd;
  // Returns 0 when the control or its painter is missing. The colours expected here are not 0, so
  // a missing logo fails the comparison.
  const auto swatch = [&](int i) -> D3DCOLOR {
    MWin* control =
        page->GetFieldWindow(page->Field(("Summary_Graphs_Logo_Container_" + std::to_string(i)).c_str()));
    return control != nullptr && control->texturePainter != nullptr ? control->texturePainter->StateColour(1)
                                                                    : 0;
  };
  EXPECT_EQ(swatch(0), local->Banner().m_RaceColor);
  // Swatches are packed without gaps: the second one belongs to slot 2, not to the empty slot 1.
  // The third is for slot 4, so the unused ones start at index 3.
  EXPECT_EQ(swatch(1), rival->Banner().m_RaceColor);
  for (int i = 3; i < CSummaryGraphWnd::kLogos; ++i) EXPECT_EQ(swatch(i), 0xFFABCDEFu) << i;

  std::vector<DWORD> colours;
  // Fills the gaps and keeps the empires already there, so the list ends in slot order. Each added
  // colour carries its slot number, for example 0xFF000003 for slot 3, which makes a swapped
  // swatch visible.
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr) civ = Empire(slot, "Extra", "X", 0xFF000000u + static_cast<DWORD>(slot));
    colours.push_back(civ->Banner().m_RaceColor);
  }
  // The page is already open, so choosing another series must gather the empires again for the new
  // ones to appear.
  Press(page, "Summary_Population_Button");
  EXPECT_EQ(page->Graph()->Graph(0).size(), static_cast<size_t>(NUM_MAJOR_CIV_SLOTS));
  for (int i = 0; i < CSummaryGraphWnd::kLogos; ++i)
    EXPECT_EQ(swatch(i), colours[static_cast<size_t>(i)]) << i;
}

// The history holds NUM_HISTORY_TURNS turns; a game that ran longer plots
// that many points and reads nothing beyond them (checked under ASan).
TEST_F(SummaryTest, AGameLongerThanTheHistoryPlotsWhatTheHistoryHolds) {
  const LONG turns = classCivilization::NUM_HISTORY_TURNS;
  Galaxy().Calendar().SetTurnNumber(turns + 2500);
  // The value goes into the last entry the history has. Finding 77 in the last point shows that
  // the plot is cut exactly at the end of the history and not one turn earlier.
  local->Statistics().GetHistory(1)[turns - 1] = 77;
  Finish(1, 0);
  Frame()->Show();
  Press(Frame(), "Summary_Timeline_Button");
  const CGraphWnd::Series& first = g_pSummaryGraphWnd->Graph()->Graph(0)[0];
  ASSERT_EQ(first.points.size(), static_cast<size_t>(turns));
  EXPECT_EQ(first.points.back(), (CGraphWnd::Point{static_cast<DWORD>(turns - 1), 77u}));
  EXPECT_EQ(g_pSummaryGraphWnd->Largest(), 77u);
}

// ---- The frame

TEST_F(SummaryTest, PageButtonsShowTheirPageWithOneLatchedAndEveryOpeningStartsOnTheOverview) {
  Finish(1, 0);
  CSummaryWnd* frame = Frame();
  frame->Show();
  const std::vector<std::string> buttons(std::begin(CSummaryWnd::kPageButtons),
                                         std::end(CSummaryWnd::kPageButtons));
  ASSERT_NE(frame->Container(), nullptr);
  EXPECT_EQ(frame->Container()->Pages().size(), 8u);
  // Goes from the last page down, so the first press has to leave the page the frame opened on,
  // and the overview is reached by its button rather than by being there already.
  for (int page = CSummaryWnd::kPageCount - 1; page >= 0; --page) {
    SCOPED_TRACE(buttons[static_cast<size_t>(page)]);
    Press(frame, CSummaryWnd::kPageButtons[page]);
    EXPECT_EQ(frame->CurrentPage(), page);
    EXPECT_EQ(frame->Container()->GetPage(), frame->PageWindow(page));
    EXPECT_FALSE(frame->PageWindow(page)->IsHidden());
    EXPECT_EQ(Latched(frame, buttons), std::vector<std::string>{buttons[static_cast<size_t>(page)]});
  }
  // Leaves the frame on another page before it is hidden. Without this step, returning to the
  // overview would not prove that opening resets the page.
  Press(frame, "Summary_Epic_Button");
  frame->Hide(1);
  frame->Show();
  EXPECT_EQ(frame->CurrentPage(), CSummaryWnd::PAGE_OVERVIEW);
  EXPECT_EQ(Latched(frame, buttons), std::vector<std::string>{"Summary_Overview_Button"});
  EXPECT_EQ(frame->Container()->GetPage(), g_pSummaryOverviewWnd);
}

TEST_F(SummaryTest, ShowingEveryPageLeavesTheFinishedGameAsItWas) {
  Galaxy().Calendar().SetTurnNumber(5);
  local->Statistics().GetHistory(2)[3] = 40;
  Finish(6, 0);
  // The hash is taken after the result is set and before the window is asked for, so creating the
  // pages is covered by the comparison too.
  const ULONGLONG before = Galaxy().Saves().ComputeStateHash();
  CSummaryWnd* frame = Frame();
  frame->Show();
  for (int page = 0; page < CSummaryWnd::kPageCount; ++page) {
    Press(frame, CSummaryWnd::kPageButtons[page]);
    // The timeline's own buttons are pressed as well, since each one reads a different history.
    if (page == CSummaryWnd::PAGE_TIMELINE)
      for (const char* button : CSummaryGraphWnd::kButtonNames) Press(g_pSummaryGraphWnd, button);
  }
  frame->Hide(1);
  EXPECT_EQ(Galaxy().Saves().ComputeStateHash(), before);
}

// ---- From the end of a game to the summary and what follows

class EndOfGameTest : public SummaryTest {
 protected:
  // The base goes first: it sets up the popup queue that the kinds below are registered on and the
  // empires that EndGame works with.
  void SetUp() override {
    SummaryTest::SetUp();
    titleStandIn = harness.CreateOwner("TitleStandIn", 0, 0, 100, 100);
    titleStandIn->Hide(0);
    popups.RegisterKind(1, [this](PopupRequest&) -> MWin* {
      titleStandIn->Show();
      ++titleShown;
      return titleStandIn;
    });
    // The campaign screen and the briefing as stand-ins too.
    for (int kind : {35, 42})
      popups.RegisterKind(kind, [this, kind](PopupRequest&) -> MWin* {
        // Returning no window lets the test note which screen was asked for without opening one.
        opened.push_back(kind);
        return nullptr;
      });
    // The window is made up front, because the tests read its global directly once the popup has
    // run.
    Frame();
  }
  void TearDown() override {
    g_CampaignScreenCommands.Uninstall();
    SummaryTest::TearDown();
  }
  std::vector<std::string> Records() {
    std::vector<std::string> files;
    const std::filesystem::path user = plat::UserDataFolder();
    // A directory iterator throws on a folder that does not exist. Before anything is saved that
    // is a normal state, and it counts as no records.
    if (!std::filesystem::exists(user)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(user))
      if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
    return files;
  }

  qvtest::InGame game;
  CScreensDisplay display;
  ScreensUiPort port{display, nullptr};
  // Declared after the port it points to, and the port after the display it is built on, so each
  // goes away before the object it uses.
  qvtest::UiPortScope portScope{&port};
  MWin* titleStandIn = nullptr;
  int titleShown = 0;
  std::vector<int> opened;
};

TEST_F(EndOfGameTest, AConquestPlaysItsMovieShowsTheSummaryAndDoneLeadsToTheTitleScreen) {
  Galaxy().Calendar().SetTurnNumber(40);
  // Goes through the real end of the game, unlike Finish, so the result, the record and the queued
  // screens come from the game model.
  Galaxy().Victory().EndGame(1);
  EXPECT_EQ(popups.QueuedKinds(), (std::vector<int>{0, CSummaryWnd::kPopupKind, 1}));
  EXPECT_FALSE(Records().empty()) << "the end-game record is written";
  // No movie window here: the movie's request goes, then the summary opens.
  popups.Update();
  popups.Update();
  ASSERT_EQ(popups.CurrentWindow(), g_pSummaryWnd);
  EXPECT_FALSE(g_pSummaryWnd->IsHidden());
  EXPECT_EQ(Text(g_pSummaryOverviewWnd, "Summary_OverView_Title"), Entry("SummaryOverviewWnd", "Victory"));

  // The player looks through the pages by clicking their buttons.
  const std::vector<std::string> buttons(std::begin(CSummaryWnd::kPageButtons),
                                         std::end(CSummaryWnd::kPageButtons));
  // These are mouse clicks on the middle of the buttons, so they also check that the buttons are
  // visible and not covered.
  for (const char* button : {"Summary_Military_Button", "Summary_Timeline_Button"}) {
    ASSERT_TRUE(harness.ClickMiddle(g_pSummaryWnd->GetFieldWindow(g_pSummaryWnd->Field(button)))) << button;
    EXPECT_EQ(Latched(g_pSummaryWnd, buttons), std::vector<std::string>{button});
  }
  EXPECT_EQ(g_pSummaryWnd->CurrentPage(), CSummaryWnd::PAGE_TIMELINE);
  // Done must hide the summary by itself. The title screen's request has waited in the queue since
  // EndGame and is served by the updates that follow.
  ASSERT_TRUE(
      harness.ClickMiddle(g_pSummaryWnd->GetFieldWindow(g_pSummaryWnd->Field("Summary_Done_Button"))));
  EXPECT_TRUE(g_pSummaryWnd->IsHidden());
  popups.Update();
  popups.Update();
  EXPECT_EQ(titleShown, 1);
}

// The bundled campaign's first mission, won or lost.
TEST_F(EndOfGameTest, ACampaignMissionWonBriefsTheNextOneAndALostOneReturnsToTheCampaign) {
  // Points the install folder at the bundled game data, replacing any value set before. It has to
  // come before the campaign is loaded by name.
  setenv("QV2_INSTALL_DIR", qvtest::FixturePath("../../gamedata").c_str(), 1);
  // The campaign screen's part: the next mission is ready when the campaign
  // has one.
  struct CampaignStandIn : ICampaignScreenCommands {
    bool PrepareNextMission(CCampaign* campaign) override {
      return campaign != nullptr && campaign->GetCurrentScenario() != nullptr;
    }
  } campaignScreen;
  g_CampaignScreenCommands.Install(&campaignScreen);
  // Winning moves the campaign from mission 0 to 1 and queues the briefing, kind 42. Losing with
  // code 3 keeps mission 0 and queues the campaign screen, kind 35.
  const struct {
    const char* what;
    LONG code;
    LONG mission;
    int kind;
  } cases[] = {{"won", 1, 1, 42}, {"lost", 3, 0, 35}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CCoreRef<CCampaign> campaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
    ASSERT_TRUE(campaign->Load("emberRim"));
    CCoreRef<CScenario> scenario = CCoreRef<CScenario>::Adopt(new CScenario());
    Galaxy().Scenario().SetCampaign(campaign.Get());
    Galaxy().Scenario().SetScenario(scenario.Get());
    // Both cases share one fixture, so requests and opened kinds left by the first would spoil the
    // comparisons of the second.
    popups.Clear(0);
    opened.clear();
    Galaxy().Victory().EndGame(c.code);
    // A scenario names no movie of its own here.
    EXPECT_EQ(popups.QueuedKinds(), (std::vector<int>{CSummaryWnd::kPopupKind, c.kind}));
    EXPECT_EQ(campaign->GetCurrentMission(), c.mission);
    // Only the victory moves the campaign on and writes its progress.
    EXPECT_EQ(HasCampaignProgress(campaign->GetFilePath().c_str()), c.code == 1);
    popups.Update();
    // Closing the summary by hand stands for the Done button, so that the request queued behind it
    // can be served.
    g_pSummaryWnd->Hide(1);
    popups.Update();
    popups.Update();
    EXPECT_EQ(opened, std::vector<int>{c.kind});
    // The campaign and the scenario belong to this round of the loop, so the galaxy lets go of
    // both before their references end.
    Galaxy().Scenario().SetCampaign(nullptr);
    Galaxy().Scenario().SetScenario(nullptr);
    // Removes the progress written by the won case. Left in place, it would make the lost case
    // find progress although a defeat must write none.
    std::filesystem::remove_all(plat::UserDataFolder());
  }
}

}  // namespace summary_wnd_test
