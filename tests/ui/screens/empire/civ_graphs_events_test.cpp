// The civilization manager's graphs and events pages, each on its own with a
// parent of its own: the timeline's spans and x ranges at week 0 and week
// 30, a loaded game at an earlier week, new weeks reaching the page through
// UIRefreshGraphs; the events' dates, filters, icons and tints, rows that
// outlive the empires they were made from, and a list made again that shows
// what a list made anew shows. Showing either page leaves the game state as
// it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/empire_records.h"
#include "data/game_types.h"
#include "empire/civilization.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_saves.h"
#include "tests/game/colony_world.h"
#include "tests/support/local_player_scope.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/spinner.h"
#include "ui/screens/empire/civ_events_page.h"
#include "ui/screens/empire/civ_graphs_page.h"
#include "ui/screens/empire/civ_manager_wnd.h"
#include "ui/screens/game/graph_wnd.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace civgraphseventstest {

void MeetBothWays(classCivilization* a, classCivilization* b) {
  a->Relations().SetRelation(static_cast<ULONG>(b->m_PlayerID), 5);
  b->Relations().SetRelation(static_cast<ULONG>(a->m_PlayerID), 5);
}

// The manager's door as the manager answers it for its graphs page; the
// page made alone.
class ManagerOverGraphs : public ICivManagerCommands {
 public:
  LONG CurrentPage() override { return CCivManagerWnd::TAB_GRAPHS; }
  void SetKeepPage(bool) override {}
  bool IsColonyListShown() override { return false; }
  void UpdateColonyRow(LONG) override {}
  void UpdateColonyRows(const std::vector<LONG>&) override {}
  void RefreshGraphsPage() override { RefreshCivGraphsPageForNewWeek(); }
};

class CivGraphsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (classCivilization* civ : {world.local, world.ai}) civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    world.local->Relations().SetRelation(0, 5);
    MeetBothWays(world.local, world.ai);
    // Economy history: week w holds 10 w for the local empire, 5 w for the AI.
    for (LONG w = 0; w <= 30; ++w) {
      world.local->Statistics().GetHistory(0)[w] = 10 * w;
      world.ai->Statistics().GetHistory(0)[w] = 5 * w;
    }
  }
  CCivManagerGraphsWnd* MakePage() {
    auto* page = new CCivManagerGraphsWnd(harness.root());
    page->Create();
    return page;
  }
  void Press(CCivManagerGraphsWnd* page, const char* objId) {
    page->OnMessage(page, MWinMessage(MWIN_MSG_ACTIVATE, page->Field(objId)), 0, 0);
  }
  static const CGraphWnd::Series& FirstSeries(const CCivManagerGraphsWnd* page) {
    return page->Graph()->Graph(0).front();
  }

  qvtest::ScreensInstall install;
  ManagerOverGraphs manager;
  SeamScope<ICivManagerCommands> managerDoor{g_CivManagerCommands, &manager};
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
};

TEST_F(CivGraphsPageTest, WeekZeroGivesOneItemAndFlatLinesAtTheCurrentValues) {
  world.Galaxy().Calendar().SetTurnNumber(0);
  world.local->Statistics().m_Population = 700;
  CCivManagerGraphsWnd* page = MakePage();
  page->SelectGraphKind(2);  // population: the stored total
  ASSERT_NE(page->TimelineSpinner(), nullptr);
  EXPECT_EQ(page->TimelineSpinner()->GetCount(), 1);
  EXPECT_EQ(page->Span(), 0u);
  const auto& lines = page->Graph()->Graph(0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].points, (std::vector<CGraphWnd::Point>{{0, 700}, {1, 700}}));
  EXPECT_EQ(lines[0].maxX, 1u);
  EXPECT_EQ(std::string(page->GetFieldText(page->Field("Graphs_Left_Date_Value"))),
            page->GetFieldText(page->Field("Graphs_Right_Date_Value")));
}

TEST_F(CivGraphsPageTest, SpansAtWeekThirtyGiveTheirRanges) {
  world.Galaxy().Calendar().SetTurnNumber(30);
  CCivManagerGraphsWnd* page = MakePage();
  const struct {
    const char* button;  // null: spinner item 2 picked by the player
    DWORD span;
    DWORD minX, maxX;
    size_t points;
  } cases[] = {{"Graphs_Button_View_2", 1, 0, 1, 2},
               {nullptr, 2, 28, 29, 2},
               {"Graphs_Button_View_1", 30, 0, 29, 30}};
  for (const auto& c : cases) {
    if (c.button != nullptr) {
      Press(page, c.button);
    } else {
      page->TimelineSpinner()->SelectItem(2);
      page->OnMessage(page, MWinMessage(MWIN_MSG_SPIN_SELECT, page->Field("Graphs_Timeline_Spinner_Back")), 2, 0);
    }
    EXPECT_EQ(page->Span(), c.span) << c.span;
    const CGraphWnd::Series& line = FirstSeries(page);
    EXPECT_EQ(line.minX, c.minX) << c.span;
    EXPECT_EQ(line.maxX, c.maxX) << c.span;
    EXPECT_EQ(line.points.size(), c.points) << c.span;
  }
  // The whole history: week 29's value is the last point, the largest value
  // is the top label.
  EXPECT_EQ(FirstSeries(page).points.back(), (CGraphWnd::Point{29, 290}));
  EXPECT_STREQ(page->GetFieldText(page->Field("Graphs_Grid_Top_Left_Value")), "290");
}

TEST_F(CivGraphsPageTest, AnEarlierGameResetsTheSpanAndRefillsTheSpinner) {
  world.Galaxy().Calendar().SetTurnNumber(30);
  CCivManagerGraphsWnd* page = MakePage();
  Press(page, "Graphs_Button_View_1");
  ASSERT_EQ(page->TimelineSpinner()->GetCount(), 31);
  world.Galaxy().Calendar().SetTurnNumber(12);  // a game loaded at week 12
  page->UpdateFields();
  EXPECT_EQ(page->Span(), 12u);
  EXPECT_EQ(page->TimelineSpinner()->GetCount(), 13);
  EXPECT_EQ(page->FirstWeek(), 0);
  EXPECT_EQ(FirstSeries(page).maxX, 11u);
}

TEST_F(CivGraphsPageTest, ANewWeekWithTheLastItemSelectedKeepsTheWholeHistory) {
  world.Galaxy().Calendar().SetTurnNumber(0);
  CCivManagerGraphsWnd* page = MakePage();
  for (LONG week = 1; week <= 3; ++week) {
    world.Galaxy().Calendar().SetTurnNumber(week);
    UIRefreshGraphs();  // the game model's new week
  }
  EXPECT_EQ(page->TimelineSpinner()->GetCount(), 4);
  EXPECT_EQ(page->TimelineSpinner()->GetSelectedIndex(), 3);
  EXPECT_EQ(page->Span(), 3u);
  EXPECT_EQ(FirstSeries(page).minX, 0u);
  EXPECT_EQ(FirstSeries(page).maxX, 2u);

  // A page that is gone is not reached any more. A window leaves its
  // children to whoever deletes it: its controls go first.
  page->DeleteChildren();
  delete page;
  world.Galaxy().Calendar().SetTurnNumber(4);
  UIRefreshGraphs();
}

TEST_F(CivGraphsPageTest, AWeekPastTheHistoryPlotsAtMostItsLength) {
  world.Galaxy().Calendar().SetTurnNumber(CCivManagerGraphsWnd::kMaxWeeksPlotted + 500);
  CCivManagerGraphsWnd* page = MakePage();
  Press(page, "Graphs_Button_View_1");
  EXPECT_EQ(FirstSeries(page).points.size(), static_cast<size_t>(CCivManagerGraphsWnd::kMaxWeeksPlotted));
}

TEST_F(CivGraphsPageTest, ShowingTheGraphsLeavesTheGameStateAsItWas) {
  world.Galaxy().Calendar().SetTurnNumber(0);
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  CCivManagerGraphsWnd* page = MakePage();
  page->Refresh();
  for (int kind = 0; kind < CCivManagerGraphsWnd::kKinds; ++kind) page->SelectGraphKind(kind);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
}

// ---- Events

class CivEventsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page = new CCivManagerEventWnd(harness.root());
    page->Create();
  }
  static void Post(classCivilization* civ, LONG kind, LONG week, const char* headline) {
    ONNMessage message;
    message.m_Kind = kind;
    message.m_Turn = week;
    std::snprintf(message.m_Headline, sizeof message.m_Headline, "%s", headline);
    civ->Messages().PostMessage(message, false);
  }
  // The kinds of the rows shown, top to bottom.
  std::vector<LONG> ShownKinds() const {
    std::vector<LONG> kinds;
    page->List()->ForEachDisplayed([&](const CCustomListBoxEntry* row) {
      kinds.push_back(static_cast<const CCivManagerEventEntryWnd*>(row)->Event().kind);
      return true;
    });
    return kinds;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CCivManagerEventWnd* page = nullptr;
};

TEST_F(CivEventsPageTest, DatesFollowTheWeekCalendar) {
  const struct {
    LONG week;
    const char* date;
  } cases[] = {{0, "January 1, 2226"}, {5, "February 8, 2226"}, {48, "January 1, 2227"}, {-1, "January 1, 2226"}};
  for (const auto& c : cases) EXPECT_EQ(CCivManagerEventWnd::FormatEventDate(c.week), c.date) << c.week;
}

TEST_F(CivEventsPageTest, NewestFirstAndFiltersChangeOnlyTheGroups) {
  for (LONG kind : {29, 40, 7, 24}) Post(world.local, kind, 3, "news");
  page->UpdateFields();
  EXPECT_EQ(ShownKinds(), (std::vector<LONG>{24, 7, 40, 29}));
  const CCustomListBoxEntry* top = page->List()->rows.front();

  for (int g = 0; g < CCivManagerEventWnd::kFilterGroups; ++g)
    page->OnMessage(page, MWinMessage(MWIN_MSG_ACTIVATE, page->FilterImage(g)), 0, 0);
  EXPECT_EQ(ShownKinds(), (std::vector<LONG>{40}));

  page->OnMessage(page, MWinMessage(MWIN_MSG_RACTIVATE, page->FilterImage(3)), 0, 0);
  EXPECT_EQ(ShownKinds(), (std::vector<LONG>{40, 29}));
  EXPECT_TRUE(page->FilterOn(3));
  EXPECT_FALSE(page->FilterOn(0));
  // No row was made again.
  EXPECT_EQ(page->List()->rows.front(), top);
  EXPECT_EQ(page->List()->rows.size(), 4u);

  // New records join at the top, the filters holding.
  Post(world.local, 29, 4, "another contact");
  page->UpdateFields();
  EXPECT_EQ(ShownKinds(), (std::vector<LONG>{29, 40, 29}));
}

TEST_F(CivEventsPageTest, IconsAndTintsByKind) {
  const struct {
    LONG kind;
    const char* icon;
    D3DCOLOR tint;
  } cases[] = {{34, "/gfx/InfoIcons/Ship.png", 0xFF00FFFF},
               {37, "/gfx/InfoIcons/Diplomacy.png", 0xFF00FF00},
               {5, "/gfx/InfoIcons/Skull_Dropdown_Logo.png", 0xFFFF0000},
               {6, "/gfx/InfoIcons/Flag_Dropdown_Logo.png", 0xFF000000},
               {40, "/gfx/InfoIcons/Flag_Dropdown_Logo.png", 0xFF0000FF}};
  for (const auto& c : cases) {
    EXPECT_STREQ(CCivManagerEventWnd::IconOfKind(c.kind), c.icon) << c.kind;
    EXPECT_EQ(CCivManagerEventWnd::TintOfKind(c.kind), c.tint) << c.kind;
  }
}

TEST_F(CivEventsPageTest, ALoadReplacingTheEmpiresLeavesNoRowOfTheOldRecords) {
  Post(world.local, 40, 1, "old game");
  Post(world.local, 40, 2, "old game");
  page->UpdateFields();
  ASSERT_EQ(page->List()->rows.size(), 2u);

  // Another game: a new local empire object (made while the old one lives,
  // so it is another object) with more records than the page has shown,
  // and the old empire deleted while the page still holds its rows.
  auto* fresh = new CivilizationState();
  fresh->m_PlayerID = 0;
  for (LONG week = 7; week <= 9; ++week) Post(fresh, 24, week, "new game");
  world.Galaxy().SetCivilization(0, fresh);
  world.local = fresh;
  page->UpdateFields();
  ASSERT_EQ(page->List()->rows.size(), 3u);
  for (const CCustomListBoxEntry* row : page->List()->rows)
    EXPECT_EQ(static_cast<const CCivManagerEventEntryWnd*>(row)->Event().headline, "new game");
  EXPECT_EQ(page->EventsAdded(), 3u);

  // The same object with fewer records than the list (its queue replaced
  // by a load into it) starts the list again too.
  auto* shorter = new CivilizationState();
  shorter->m_PlayerID = 0;
  Post(shorter, 5, 10, "shorter");
  world.Galaxy().SetCivilization(0, shorter);
  world.local = shorter;
  page->UpdateFields();
  ASSERT_EQ(page->List()->rows.size(), 1u);
  EXPECT_EQ(page->EventsAdded(), 1u);
}

// What an events page shows, row by row in list order: date, headline,
// icon and its tint, group; then the rows displayed.
std::vector<std::string> ShownEvents(const CCivManagerEventWnd& events) {
  std::vector<std::string> shown;
  for (const CCustomListBoxEntry* row : events.List()->rows) {
    const auto* icon =
        dynamic_cast<const PictureFrame*>(static_cast<const CCivManagerEventEntryWnd*>(row)->Icon());
    shown.push_back(std::string(row->GetFieldText(row->GetFieldId("CivManager_Event_Date_Title"))) + "|" +
                    row->GetFieldText(row->GetFieldId("CivManager_Event_Discription_Title")) + "|" +
                    (icon != nullptr ? icon->pictureName + "#" + std::to_string(icon->colour) : "") + "|" +
                    std::to_string(row->group));
  }
  shown.push_back(std::to_string(events.List()->shownRows));
  return shown;
}

// Made again (after the page's refresh, for another empire, from fewer
// records), the list keeps its row windows and shows what a list made anew
// shows.
TEST_F(CivEventsPageTest, AListMadeAgainShowsWhatAListMadeAnewShows) {
  for (LONG n = 0; n < 30; ++n) Post(world.local, (n * 5) % 41, n / 3, n % 2 == 0 ? "ours" : "ours too");
  // Theirs in part of the same kinds and weeks as ours: only the headline
  // tells some rows apart.
  for (LONG n = 0; n < 20; ++n)
    Post(world.ai, n % 3 == 0 ? (n * 5) % 41 : (n * 11 + 3) % 41, n / 3, "theirs");
  page->ToggleFilter(2);
  page->UpdateFields();
  auto madeAnew = [this] {
    auto* anew = new CCivManagerEventWnd(harness.root());
    anew->Create();
    anew->ToggleFilter(2);
    anew->UpdateFields();
    std::vector<std::string> shown = ShownEvents(*anew);
    MWin::DeleteWhenIdle(anew);  // with its rows
    return shown;
  };
  const CCustomListBoxEntry* top = page->List()->rows.front();
  page->Refresh();
  page->UpdateFields();
  EXPECT_EQ(ShownEvents(*page), madeAnew());
  EXPECT_EQ(page->List()->rows.front(), top);
  for (const ULONG slot : {1u, 0u}) {
    qvtest::LocalPlayerScope viewing(slot);
    page->UpdateFields();
    EXPECT_EQ(ShownEvents(*page), madeAnew()) << slot;
  }
}

TEST_F(CivEventsPageTest, ShowingTheEventsLeavesTheGameStateAsItWas) {
  Post(world.local, 29, 1, "contact");
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  page->Refresh();
  page->UpdateFields();
  page->SoloFilter(2);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
}

}  // namespace civgraphseventstest
