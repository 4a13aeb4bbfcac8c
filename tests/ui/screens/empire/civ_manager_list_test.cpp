// The colony list over a fixture empire whose colonies cover the rows'
// text branches, on the recording device: one row per owned planet keyed by
// its index, the column texts and colours, the population text, sorting by
// every column in both directions with the latched header, the focus
// buttons, the clicks that open nothing, single-row refreshes, and that
// showing the list changes no game state.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/game_types.h"
#include "data/ship_types.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/support/local_player_scope.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/push_button.h"
#include "ui/screens/empire/civ_manager_list_wnd.h"
#include "ui/screens/empire/civ_manager_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// A null result from the table becomes an empty string, since building a std::string from a null
// pointer is undefined.
std::string ListTable(const char* table, const char* entry) {
  const char* text = g_pStringTable->GetString(table, entry);
  return text != nullptr ? text : "";
}

// The manager's door over the list page alone, forwarding to it as the
// manager does.
class ManagerOverList : public ICivManagerCommands {
 public:
  // Set by the fixture before it installs the door. Only IsColonyListShown tests it for null; the
  // row updates go straight through it.
  CCivManagerListWnd* list = nullptr;
  LONG CurrentPage() override { return CCivManagerWnd::TAB_DETAILS; }
  void SetKeepPage(bool) override {}
  bool IsColonyListShown() override { return list != nullptr && !list->IsHidden(); }
  void UpdateColonyRow(LONG planetIndex) override { list->UpdateColonyRow(planetIndex); }
  void UpdateColonyRows(const std::vector<LONG>& planetIndices) override {
    list->UpdateColonyRows(planetIndices);
  }
  void RefreshGraphsPage() override {}
};

// Builds four colonies of empire 0 and one of empire 1, then the list over them. Members are
// constructed before the constructor body and destroyed after the destructor body, so the world
// and the popups are still there while the destructor clears what points at them.
class ColonyListTest : public ::testing::Test {
 protected:
  ColonyListTest() {
    g_pPopupManager = &popups;
    // Four colonies of the local empire, one of the AI's.
    alpha = Colony("alpha", 999, 44, 0, 0);
    // Production and leftover figures are set on different colonies to reach both text forms:
    // alpha's military 12 prints plain, while its social overflow of 4 without production prints
    // as "(4)".
    alpha->m_lMilitaryProduction = 12;
    alpha->m_lSocialOverflow = 4;
    alpha->m_lResearchPoints = 7;
    // The capital letter matters to the name sort: a case-sensitive order would put Beta and Delta
    // before alpha. Income 5 less expenses 6 gives the net of -1 used for the red text.
    beta = Colony("Beta", 1000, 45, 5, 6);
    beta->m_lStarport = 1;
    beta->m_lBankedMilitary = 3;
    beta->m_lSocialProduction = 9;
    gamma = Colony("gamma", 1000000, 69, 30, 10);
    gamma->m_lStarport = 1;
    // The project is stored under the design's GetName, while the starport column is expected to
    // show its GetDisplayName. The size argument keeps the copy inside the colony's fixed buffer.
    std::snprintf(gamma->m_szMilitaryProject, sizeof gamma->m_szMilitaryProject, "%s", world.warship->GetName());
    delta = Colony("Delta", 12345, 70, 8, 1);
    delta->m_lStarport = 1;
    delta->m_lFocus = COLONY_FOCUS_MILITARY;
    // Third argument 1 makes this the other empire's colony, so a list that ignored ownership
    // would show five rows instead of four.
    world.AddColony(9, 9, 1, 500);
    list = new CCivManagerListWnd(harness.root());
    list->Create();
    manager.list = list;
    // The door is installed only once its list pointer is set, and before the list is first shown.
    g_CivManagerCommands.Install(&manager);
    list->Show();
  }
  ~ColonyListTest() override {
    // Some tests fill delta's orbit with ships; the slots are emptied here while the world still
    // exists.
    for (classStarShip*& slot : delta->GetPlanet()->m_OrbitSlots) slot = nullptr;
    // The door is a member of this fixture, so the global must let go of it before the members are
    // destroyed. The same holds for the popup manager pointer below.
    g_CivManagerCommands.Uninstall();
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  classColony* Colony(const char* name, LONG population, LONG approval, LONG income, LONG expenses) {
    // Each call takes the next value of the counter as first argument, so no two colonies made
    // here share it. The third argument 0 gives the colony to the empire that is viewing the list.
    classColony* colony = world.AddColony(next++, 2, 0, population);
    colony->GetPlanet()->SetName(name);
    colony->m_lMorale = approval;
    colony->m_lIncome = income;
    colony->m_lExpenses = expenses;
    return colony;
  }
  // Looks the row up by planet index, not by position, so it finds the right row after a sort. The
  // result is null when the planet has no row.
  CCivManagerListEntryWnd* Row(classColony* colony) { return list->RowOf(colony->GetPlanet()->GetIndex()); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (CCustomListBoxEntry* entry : list->List()->rows)
      names.emplace_back(static_cast<CCivManagerListEntryWnd*>(entry)->ColumnText(CCivManagerListWnd::COL_NAME));
    return names;
  }
  void PressHeader(int column) {
    // Goes through the message handler as a click on the header does, so it also covers the
    // inversion of the direction, unlike a direct call to SortByColumn.
    list->OnMessage(list, MWinMessage(MWIN_MSG_ACTIVATE, list->HeaderField(column)), 0, 0);
  }
  D3DCOLOR TextColour(classColony* colony, int column) { return Row(colony)->ColumnControl(column)->textColour; }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  LONG next = 1;
  classColony* alpha = nullptr;
  classColony* beta = nullptr;
  classColony* gamma = nullptr;
  classColony* delta = nullptr;
  CCivManagerListWnd* list = nullptr;
  ManagerOverList manager;
};

TEST_F(ColonyListTest, OneRowPerOwnedPlanetWithItsTexts) {
  ASSERT_NE(list->List(), nullptr);
  ASSERT_EQ(list->List()->rows.size(), 4u);
  EXPECT_EQ(std::string(list->GetFieldText(list->HeaderField(0))), ListTable("CivManagerListWnd", "CivManager_Button_Filter_0") + " (4)");
  // Asserted, not merely expected, because the checks below use these rows without testing for
  // null.
  for (classColony* colony : {alpha, beta, gamma, delta}) ASSERT_NE(Row(colony), nullptr);

  const std::string weeks = ListTable("Units", "TimeUnit");
  struct Case {
    classColony* colony;
    int column;
    std::string text;
  };
  // Net income is income less expenses, so beta shows 5 - 6 = -1. Beta's "(3)" is its banked
  // military without production. Gamma has a ship project but was given no military production,
  // hence the infinite build time. Population counts millions: 12345 is 12.345 billion, printed as
  // 12.3.
  const Case cases[] = {
      {alpha, CCivManagerListWnd::COL_NAME, "alpha"},
      {alpha, CCivManagerListWnd::COL_CLASS, "5"},
      {alpha, CCivManagerListWnd::COL_MILITARY, "12"},
      {alpha, CCivManagerListWnd::COL_SOCIAL, "(4)"},
      {alpha, CCivManagerListWnd::COL_RESEARCH, "7"},
      {alpha, CCivManagerListWnd::COL_APPROVAL, "44%"},
      {alpha, CCivManagerListWnd::COL_STARPORT, ListTable("CivManagerListWnd", "NoStarport")},
      {alpha, CCivManagerListWnd::COL_BUILDING, ""},  // no surface yet
      {alpha, CCivManagerListWnd::COL_POPULATION, "999.0 " + ListTable("Common", "MillionAbbreviation")},
      {alpha, CCivManagerListWnd::COL_INCOME, "0 " + ListTable("Common", "bc")},
      {beta, CCivManagerListWnd::COL_MILITARY, "(3)"},
      {beta, CCivManagerListWnd::COL_SOCIAL, "9"},
      {beta, CCivManagerListWnd::COL_STARPORT, ListTable("QuickProjectWnd", "BuildNothing")},
      {beta, CCivManagerListWnd::COL_POPULATION, "1.0 " + ListTable("Common", "BillionAbbreviation")},
      {beta, CCivManagerListWnd::COL_INCOME, "-1 " + ListTable("Common", "bc")},
      {gamma, CCivManagerListWnd::COL_STARPORT,
       std::string(world.warship->GetDisplayName()) + " (" + ListTable("PlanetWnd", "InfiniteBuildTime") + ")"},
      {gamma, CCivManagerListWnd::COL_POPULATION, "1.0 " + ListTable("Common", "TrillionAbbreviation")},
      {delta, CCivManagerListWnd::COL_POPULATION, "12.3 " + ListTable("Common", "BillionAbbreviation")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Row(c.colony)->ColumnText(c.column), c.text) << c.text << " column " << c.column;
  // Focus button 1 is the military one: delta was given that focus and alpha none.
  EXPECT_TRUE(Row(delta)->IsFocusChecked(1));
  EXPECT_FALSE(Row(alpha)->IsFocusChecked(1));

  // Colours: approval 44 red, 45 and 69 yellow, 70 green; income 0 white,
  // -1 red.
  EXPECT_EQ(TextColour(alpha, CCivManagerListWnd::COL_APPROVAL), 0xFFFF0000u);
  // Beta at 45 and gamma at 69 stand at the two ends of the yellow band, so with alpha and delta
  // one step outside it both limits are pinned exactly.
  EXPECT_EQ(TextColour(beta, CCivManagerListWnd::COL_APPROVAL), 0xFFFFFF00u);
  EXPECT_EQ(TextColour(gamma, CCivManagerListWnd::COL_APPROVAL), 0xFFFFFF00u);
  EXPECT_EQ(TextColour(delta, CCivManagerListWnd::COL_APPROVAL), 0xFF00FF00u);
  EXPECT_EQ(TextColour(alpha, CCivManagerListWnd::COL_INCOME), 0xFFFFFFFFu);
  EXPECT_EQ(TextColour(beta, CCivManagerListWnd::COL_INCOME), 0xFFFF0000u);

  // Every orbit slot taken: a starport that builds nothing is full.
  for (classStarShip*& slot : delta->GetPlanet()->m_OrbitSlots) slot = world.Ship(world.scout, 1, 1, 0);
  // The slots were written directly, so the row has to be refreshed by hand. Delta has no ship
  // project, which is why the full orbit shows in its text.
  list->UpdateColonyRow(delta->GetPlanet()->GetIndex());
  EXPECT_EQ(Row(delta)->ColumnText(CCivManagerListWnd::COL_STARPORT), ListTable("QuickProjectWnd", "StarportFull"));
}

TEST(FormatPopulationMillions, OneDecimalOfTheUnit) {
  qvtest::ScreensInstall install;
  struct Case {
    ULONG millions;
    const char* number;
    const char* unit;
  };
  // The unit is chosen from the unrounded value: 999999 is still below a trillion, so it prints as
  // 1000.0 billion, while 1000000 becomes 1.0 trillion. The last case is the largest 32-bit value,
  // 4294.967 trillion rounded to 4295.0, which a signed conversion would turn negative.
  const Case cases[] = {{0, "0.0", "MillionAbbreviation"},          {850, "850.0", "MillionAbbreviation"},
                        {999, "999.0", "MillionAbbreviation"},      {1000, "1.0", "BillionAbbreviation"},
                        {12345, "12.3", "BillionAbbreviation"},     {999999, "1000.0", "BillionAbbreviation"},
                        {1000000, "1.0", "TrillionAbbreviation"},   {4294967295u, "4295.0", "TrillionAbbreviation"}};
  for (const Case& c : cases) {
    std::string text;
    FormatPopulationMillions(c.millions, text);
    EXPECT_EQ(text, std::string(c.number) + " " + ListTable("Common", c.unit)) << c.millions;
  }
}

TEST_F(ColonyListTest, EachHeaderSortsWithItsOwnDirection) {
  // The name column first, ascending without case.
  EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "Beta", "Delta", "gamma"}));
  // A header that is missing or is not a PushButton counts as not latched, so the positive checks
  // fail on it instead of crashing.
  auto latched = [this](int column) {
    auto* header = dynamic_cast<PushButton*>(list->GetFieldWindow(list->HeaderField(column)));
    return header != nullptr && (header->flags & MWF_LATCHED) != 0;
  };
  EXPECT_TRUE(latched(CCivManagerListWnd::COL_NAME));
  struct Case {
    int column;
    std::vector<std::string> order;  // after a press (first press: descending)
  };
  // The cases run in order on one list and each depends on the presses before it. Net incomes are
  // gamma 30 - 10 = 20, Delta 8 - 1 = 7, alpha 0 and Beta -1. The name column started ascending,
  // so its first press turns it to descending like the others.
  const Case cases[] = {
      {CCivManagerListWnd::COL_POPULATION, {"gamma", "Delta", "Beta", "alpha"}},
      {CCivManagerListWnd::COL_POPULATION, {"alpha", "Beta", "Delta", "gamma"}},
      {CCivManagerListWnd::COL_APPROVAL, {"Delta", "gamma", "Beta", "alpha"}},
      {CCivManagerListWnd::COL_INCOME, {"gamma", "Delta", "alpha", "Beta"}},
      {CCivManagerListWnd::COL_MILITARY, {"alpha", "Beta", "gamma", "Delta"}},
      // Back to population: it kept its ascending direction, the press
      // inverts it once more.
      {CCivManagerListWnd::COL_POPULATION, {"gamma", "Delta", "Beta", "alpha"}},
      {CCivManagerListWnd::COL_NAME, {"gamma", "Delta", "Beta", "alpha"}},
      {CCivManagerListWnd::COL_STARPORT, {"gamma", "alpha", "Beta", "Delta"}},
  };
  for (const Case& c : cases) {
    PressHeader(c.column);
    std::vector<std::string> names = Names();
    // Only the leading row is certain here: alpha has the highest military figure, 12, and gamma
    // is the only colony with a ship project.
    if (c.column == CCivManagerListWnd::COL_MILITARY || c.column == CCivManagerListWnd::COL_STARPORT) {
      // Equal values keep no particular order: compare the distinct ones.
      EXPECT_EQ(names.front(), c.order.front()) << c.column;
    } else {
      EXPECT_EQ(names, c.order) << c.column;
    }
    EXPECT_EQ(list->SortColumn(), c.column);
    EXPECT_TRUE(latched(c.column)) << c.column;
    // Exactly one header may be latched, so the press must also release the column that was sorted
    // before.
    for (int other = 0; other < CCivManagerListWnd::kColumnCount; ++other) {
      if (other != c.column) {
        EXPECT_FALSE(latched(other)) << c.column << " " << other;
      }
    }
  }
}

TEST(ColonyListCompare, LargeValuesCompareWithoutOverflow) {
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  classColony* rich = world.AddColony(1, 1, 0, 100);
  classColony* poor = world.AddColony(2, 1, 0, 100);
  // 0x7FFFFFF0 is 2147483632. Against a net of -2147483632 the difference is 4294967264, which in
  // 32 bits reads as -32 and would put the richer colony below the poorer one.
  rich->m_lIncome = 0x7FFFFFF0;
  poor->m_lIncome = 0;
  poor->m_lExpenses = 0x7FFFFFF0;  // net -2147483632: the 32-bit difference wraps
  // The rows need no parent or list: the comparison finds each colony through the planet index
  // held in the row's key.
  CCivManagerListEntryWnd a(nullptr, nullptr), b(nullptr, nullptr);
  a.key = static_cast<DWORD>(rich->GetPlanet()->GetIndex());
  b.key = static_cast<DWORD>(poor->GetPlanet()->GetIndex());
  // The result has the plain ascending sense, positive when the first row is greater; the list's
  // sort direction plays no part in it.
  EXPECT_GT(CCivManagerListWnd::CompareRows(CCivManagerListWnd::COL_INCOME, a, b), 0);
  EXPECT_LT(CCivManagerListWnd::CompareRows(CCivManagerListWnd::COL_INCOME, b, a), 0);
  EXPECT_EQ(CCivManagerListWnd::CompareRows(CCivManagerListWnd::COL_INCOME, a, a), 0);
  // A row whose planet lost its colony compares equal to any.
  world.Galaxy().Objects().SetColony(poor->GetPlanet()->GetIndex(), nullptr);
  // Only b's colony is gone, yet the pair must compare equal instead of reading through the
  // missing colony.
  EXPECT_EQ(CCivManagerListWnd::CompareRows(CCivManagerListWnd::COL_INCOME, a, b), 0);
}

TEST_F(ColonyListTest, TheFocusButtonTogglesAndResortsWhenSortedByMilitary) {
  PressHeader(CCivManagerListWnd::COL_MILITARY);  // descending
  auto press = [this] {
    // Looked up again on each press, because the press before may have moved the row.
    CCivManagerListEntryWnd* row = Row(beta);
    const auto found = row->objIdMap.find("CivManager_Military_Title");
    // ASSERT_NE leaves only the lambda when it fails, and needs it to return void.
    ASSERT_NE(found, row->objIdMap.end());
    row->OnMessage(row, MWinMessage(MWIN_MSG_ACTIVATE, found->second), 0, 0);
  };
  // The military figures in list order, parentheses dropped.
  auto military = [this] {
    std::vector<LONG> values;
    for (CCustomListBoxEntry* entry : list->List()->rows) {
      std::string text = static_cast<CCivManagerListEntryWnd*>(entry)->ColumnText(CCivManagerListWnd::COL_MILITARY);
      // Dropping the opening parenthesis is enough, since std::stol stops at the closing one:
      // "(3)" becomes "3)" and reads as 3. A text without digits would make it throw.
      if (!text.empty() && text[0] == '(') text = text.substr(1);
      values.push_back(std::stol(text));
    }
    return values;
  };
  press();
  EXPECT_EQ(beta->m_lFocus, COLONY_FOCUS_MILITARY);
  EXPECT_TRUE(Row(beta)->IsFocusChecked(1));
  std::vector<LONG> values = military();
  // Ascending when read backwards means descending in list order, and equal figures are allowed.
  // Checking the order instead of exact names leaves room for the focus to change beta's figure.
  EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
  // The same button pressed again takes the focus away instead of setting it a second time.
  press();
  EXPECT_EQ(beta->m_lFocus, COLONY_FOCUS_NONE);
  EXPECT_FALSE(Row(beta)->IsFocusChecked(1));
  values = military();
  EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
}

TEST_F(ColonyListTest, ClicksThatOpenNothing) {
  // Without a surface the building text is empty; with one and nothing queued it says so in words.
  // The list has to be filled again to pick up the change.
  world.AttachSurface(alpha);
  list->UpdateFields();
  EXPECT_EQ(Row(alpha)->ColumnText(CCivManagerListWnd::COL_BUILDING), ListTable("PlanetListEntry", "Nothing"));
  // The caller names the message kind because the building title is a text that reports clicks,
  // while the starport title is a button that reports activation.
  auto send = [](CCivManagerListEntryWnd* row, const char* objId, DWORD kind) {
    const auto found = row->objIdMap.find(objId);
    ASSERT_NE(found, row->objIdMap.end()) << objId;
    row->OnMessage(row, MWinMessage(kind, found->second), 0, 0);
  };
  // An empty build queue and a planet without a starport open nothing.
  send(Row(alpha), "CivManager_Building_Title", MWIN_MSG_STATIC_CLICK);
  send(Row(alpha), "CivManager_Starport_Title", MWIN_MSG_ACTIVATE);
  EXPECT_EQ(popups.QueuedCount(), 0u);
  // A starport opens the quick project dialog for its ship.
  send(Row(beta), "CivManager_Starport_Title", MWIN_MSG_ACTIVATE);
  // Comparing the whole vector also checks that just one popup was queued, so the two earlier
  // clicks left nothing behind.
  EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{21});
  // A planet never listed has no row to refresh.
  const std::vector<std::string> before = Names();
  // Both an unused index and a negative one must be ignored without adding, dropping or moving
  // rows.
  list->UpdateColonyRow(4999);
  list->UpdateColonyRow(-1);
  EXPECT_EQ(Names(), before);
}

TEST_F(ColonyListTest, AnEmpireWithoutPlanetsListsNothing) {
  // The colonies stay in place and only the planets change hands, so it is ownership that empties
  // the list.
  for (classColony* colony : {alpha, beta, gamma, delta}) colony->GetPlanet()->SetOwner(1);
  list->UpdateFields();
  EXPECT_TRUE(list->List()->rows.empty());
  EXPECT_EQ(std::string(list->GetFieldText(list->HeaderField(0))),
            ListTable("CivManagerListWnd", "CivManager_Button_Filter_0") + " (0)");
}

// What a page shows, row by row in list order: each row's planet, texts,
// colours, focus buttons and shield.
std::vector<std::string> Shown(const CCivManagerListWnd& page) {
  std::vector<std::string> shown;
  for (CCustomListBoxEntry* entry : page.List()->rows) {
    const auto* row = static_cast<const CCivManagerListEntryWnd*>(entry);
    // The key comes first, so two planets with equal texts still give different lines. Each column
    // then adds its text and colour in decimal: a red 44% becomes "|44%#4294901760".
    std::string line = std::to_string(row->key);
    for (int column = 0; column < CCivManagerListWnd::kColumnCount; ++column)
      line += "|" + std::string(row->ColumnText(column)) + "#" +
              std::to_string(row->ColumnControl(column)->textColour);
    for (int focus = 1; focus <= 3; ++focus) line += row->IsFocusChecked(focus) ? "+" : "-";
    line += row->IsShieldShown() ? "S" : "s";
    shown.push_back(line);
  }
  return shown;
}

// Each figure changed alone, the list filled again shows what a list made
// anew shows, and keeps the rows of the planets still listed.
TEST_F(ColonyListTest, AFillAgainShowsWhatAListMadeAnewShows) {
  // The addresses of the rows before any change, compared at the end to show that the fills reused
  // these objects. Gamma is left out because its planet is lost on the way.
  CCivManagerListEntryWnd* kept[] = {Row(alpha), Row(beta), Row(delta)};
  // A page made anew for every look, so that it has no rows to keep.
  auto madeAnew = [this] {
    auto* anew = new CCivManagerListWnd(harness.root());
    anew->Create();
    // Sorted through the same call as the list under test, so that both pages have the same order
    // to compare.
    anew->SortByColumn(CCivManagerListWnd::COL_POPULATION);
    anew->UpdateFields();
    // Copied into strings before the page is handed over for deletion, so the result does not
    // depend on its rows.
    std::vector<std::string> shown = Shown(*anew);
    MWin::DeleteWhenIdle(anew);  // with its rows
    return shown;
  };
  // Stays null until the last case runs, so it may be read only after the loop.
  classColony* epsilon = nullptr;
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The changes add up: each case starts from the state the one before left. Alpha's new
  // population of 1000 equals beta's, so from there the sort column holds a tie that both pages
  // must order alike. Beta's income of 20 less 6 turns its net from -1 to 14.
  const Case cases[] = {
      {"name", [&] { alpha->GetPlanet()->SetName("aleph"); }},
      {"population", [&] { alpha->m_lPopulation = 1000; }},
      {"approval band", [&] { alpha->m_lMorale = 70; }},
      {"focus", [&] { alpha->m_lFocus = COLONY_FOCUS_RESEARCH; }},
      {"research", [&] { alpha->m_lResearchPoints = 8; }},
      {"income sign", [&] { beta->m_lIncome = 20; }},
      {"military", [&] { beta->m_lMilitaryProduction = 2; }},
      {"social idle", [&] { beta->m_lSocialProduction = 0; }},
      {"a surface", [&] { world.AttachSurface(beta); }},
      {"ship project",
       [&] {
         std::snprintf(beta->m_szMilitaryProject, sizeof beta->m_szMilitaryProject, "%s",
                       world.warship->GetName());
       }},
      {"no focus", [&] { delta->m_lFocus = COLONY_FOCUS_NONE; }},
      {"orbit full",
       [&] {
         for (classStarShip*& slot : delta->GetPlanet()->m_OrbitSlots)
           slot = world.Ship(world.scout, 1, 1, 0);
       }},
      {"a planet lost", [&] { gamma->GetPlanet()->SetOwner(1); }},
      {"a planet gained", [&] { epsilon = Colony("Epsilon", 50, 50, 3, 1); }},
  };
  // Selected once, so the first pass through the loop has to drop the selection and the later ones
  // must not bring it back.
  list->List()->SelectEntry(Row(beta), false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // Called again on a list already sorted by population; the comparison fails if the repeated
    // call reverses the order.
    list->SortByColumn(CCivManagerListWnd::COL_POPULATION);
    list->UpdateFields();
    EXPECT_EQ(Shown(*list), madeAnew());
    EXPECT_EQ(list->List()->GetSelectedEntry(), nullptr);
  }
  // The same pointers as before the changes: the rows were updated and reordered in place, not
  // replaced.
  EXPECT_EQ(Row(alpha), kept[0]);
  EXPECT_EQ(Row(beta), kept[1]);
  EXPECT_EQ(Row(delta), kept[2]);
  EXPECT_EQ(Row(gamma), nullptr);
  EXPECT_NE(Row(epsilon), nullptr);

  // Another local empire (a new game) and back.
  for (const ULONG slot : {1u, 0u}) {
    // Switches the local empire for one pass of the loop only. Empire 1 then lists its own colony
    // and the planet gamma lost to it, two rows; empire 0 lists alpha, beta, delta and epsilon.
    qvtest::LocalPlayerScope viewing(slot);
    list->UpdateFields();
    EXPECT_EQ(Shown(*list), madeAnew());
    EXPECT_EQ(list->List()->rows.size(), slot == 1 ? 2u : 4u);
  }
}

TEST_F(ColonyListTest, ShowingTheListChangesNoGameState) {
  // Attached before the hash is taken, so that this setup is not counted as a change made by the
  // list.
  world.AttachSurface(beta);
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  list->Hide(1);
  list->Show();
  list->UpdateFields();
  // Sorting by each column reads the figures of that column, so no comparison may write to a
  // colony either.
  for (int column = 0; column < CCivManagerListWnd::kColumnCount; ++column) list->SortByColumn(column);
  list->UpdateColonyRows({alpha->GetPlanet()->GetIndex(), beta->GetPlanet()->GetIndex()});
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
  // One colony with a surface and one without are both refreshed: the first must keep what it has.
  EXPECT_EQ(beta->GetPlanet()->GetSurfaceObject() != nullptr, true);
  EXPECT_EQ(alpha->GetPlanet()->GetSurfaceObject(), nullptr);  // no surface made by a look
}

}  // namespace
