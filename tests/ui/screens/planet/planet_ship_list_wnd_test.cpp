// The planet and ship list over the game model's small galaxy, on the
// recording device: registered as the game screen's mode 1, the filters as
// the rows' categories, a planet the local player has not seen left out,
// the totals, the sort keys' comparisons (texts in reverse, the summed
// production, extreme incomes without overflow, ties by planet index), the
// spinner's direction flip, a row update, the game screen's button after
// the list's own Close, and a look that changes no state.
#include "ui/screens/planet/planet_ship_list_wnd.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

class PlanetListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    gameScreen = qvtest::MakeGameScreen(harness.root());
    list = CreatePlanetShipListScreen(harness.root());
  }
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameScreen = nullptr;
  }
  // A colony on the map that the local player has seen.
  classColony* Colony(LONG owner, LONG column, const char* name, LONG income = 0) {
    classColony* colony = world.AddColony(column, 5, owner, 2000);
    classPlanet* planet = colony->GetPlanet();
    planet->SetName(name);
    planet->SetActive(true);
    planet->SetSeenBy(0, true);
    colony->m_lIncome = income;
    return colony;
  }
  void Show() {
    list->Show();
    list->UpdateFields();
  }
  void Press(const char* objId) {
    const WORD field = list->Field(objId);
    ASSERT_NE(field, 0xFFFF) << objId;
    list->OnMessage(list, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0);
  }
  std::vector<std::string> ShownNames() {
    std::vector<std::string> names;
    for (CPlanetListEntry* row : list->ShownPlanetRows()) names.push_back(row->Values().name);
    return names;
  }
  void SortBy(int key) { list->OnMessage(list, MWinMessage(MWIN_MSG_SPIN_SELECT, 0), static_cast<WPARAM>(key), 0); }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CGameScreen* gameScreen = nullptr;
  CPlanetShipListWnd* list = nullptr;
};

TEST_F(PlanetListTest, TheFiltersShowTheirCategoriesAndAnUnseenPlanetIsLeftOut) {
  ASSERT_EQ(g_pPlanetShipListWnd, list);
  ASSERT_EQ(gameScreen->SubScreen(CPlanetShipListWnd::kGameScreenMode), list);
  ASSERT_EQ(g_UiCommandWindows.planetShipList, list);
  Colony(0, 2, "Own");
  Colony(1, 5, "Theirs");
  Colony(-1, 8, "Free");
  classColony* unseen = Colony(1, 11, "Unseen");
  unseen->GetPlanet()->SetSeenBy(0, false);
  Show();
  // A full update shows the player's own planets.
  EXPECT_EQ(list->PlanetFilter(), CPlanetShipListWnd::FILTER_OWN);
  EXPECT_EQ(ShownNames(), std::vector<std::string>{"Own"});
  SortBy(2);  // names, A to Z in the default direction
  struct Case {
    const char* button;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"PlanetShip_List_Filter_Button_4", {"Free", "Own", "Theirs"}},
      {"PlanetShip_List_Filter_Button_1", {"Own"}},
      {"PlanetShip_List_Filter_Button_2", {"Theirs"}},
      {"PlanetShip_List_Filter_Button_3", {"Free"}},
  };
  for (const Case& c : cases) {
    Press(c.button);
    EXPECT_EQ(ShownNames(), c.names) << c.button;
  }
  EXPECT_EQ(list->PlanetRow(unseen->GetPlanet()->GetIndex()), nullptr);
}

TEST_F(PlanetListTest, TheTotalsAreTheEmpiresStoredFigures) {
  Colony(0, 2, "Own");
  world.local->m_Population = 2000;
  world.local->m_GrossIncome = 120;
  world.local->m_Expenses = 45;
  Show();
  EXPECT_EQ(list->FieldText("PlanetShip_List_Stat_Title_3"), "Income");
  EXPECT_EQ(list->FieldText("PlanetShip_List_Stat_Value_3"), "120 BC per turn");
  EXPECT_EQ(list->FieldText("PlanetShip_List_Stat_Title_4"), "Expenses");
  EXPECT_EQ(list->FieldText("PlanetShip_List_Stat_Value_4"), "45 BC per turn");
  world.local->m_Population = 0;
  Show();
  EXPECT_EQ(list->FieldText("PlanetShip_List_Stat_Value_1"), "N/A");
}

TEST_F(PlanetListTest, SortKeysCompareTheirValues) {
  PlanetListValues a;
  PlanetListValues b;
  a.name = b.name = "Same";
  EXPECT_EQ(CPlanetShipListWnd::ComparePlanetValues(a, b, 2), 0);
  b.name = "Tame";
  EXPECT_EQ(CPlanetShipListWnd::ComparePlanetValues(a, b, 2), 1);  // texts in reverse
  a.military = 10;
  a.social = 1;
  b.military = 2;
  b.social = 12;
  EXPECT_EQ(CPlanetShipListWnd::ComparePlanetValues(a, b, 12), -1);  // 11 against 14
  EXPECT_EQ(CPlanetShipListWnd::ComparePlanetValues(a, b, 10), 1);
  a.income = -2000000000;
  b.income = 2000000000;
  EXPECT_EQ(CPlanetShipListWnd::ComparePlanetValues(a, b, 3), -1);
  EXPECT_EQ(CPlanetShipListWnd::ComparePlanetValues(b, a, 3), 1);
  // Defended: a colony before a planet without one; two colonies by defence.
  a.hasColony = true;
  b.hasColony = false;
  EXPECT_EQ(CPlanetShipListWnd::ComparePlanetValues(a, b, 18), -1);
  b.hasColony = true;
  b.defended = true;
  EXPECT_EQ(CPlanetShipListWnd::ComparePlanetValues(a, b, 18), -1);
}

TEST_F(PlanetListTest, ExtremeIncomesSortInOrderAndTheSpinnerFlipsTheDirection) {
  Colony(0, 2, "Poor", INT_MIN + 1);
  Colony(0, 5, "Rich", INT_MAX - 1);
  Colony(0, 8, "Even", 0);
  Colony(0, 11, "Twin", 0);
  Show();
  SortBy(3);
  EXPECT_TRUE(list->PlanetDescending());
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Rich", "Twin", "Even", "Poor"}));
  list->OnMessage(list, MWinMessage(kSpinnerTextClickKind, 0), 0, 0);
  EXPECT_FALSE(list->PlanetDescending());
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Poor", "Even", "Twin", "Rich"}));
  list->OnMessage(list, MWinMessage(kSpinnerTextClickKind, 0), 0, 0);
  EXPECT_TRUE(list->PlanetDescending());
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Rich", "Twin", "Even", "Poor"}));
}

TEST_F(PlanetListTest, ARowUpdateRefreshesItsRowAndTheShipButtonWaits) {
  classColony* colony = Colony(0, 2, "Own");
  Show();
  CPlanetListEntry* row = list->PlanetRow(colony->GetPlanet()->GetIndex());
  ASSERT_NE(row, nullptr);
  colony->m_lMorale = 77;
  UIListPlanetRow(colony->GetPlanet(), 0);
  EXPECT_EQ(list->PlanetRow(colony->GetPlanet()->GetIndex()), row);
  EXPECT_EQ(row->FieldText("Planet_Entry_Morale_Value"), "77%");
  Press("PlanetShip_List_Ship_Button");
  EXPECT_EQ(list->Mode(), 0);
  list->OnMessage(list, MWinMessage(CPlanetListEntry::kRowNotice, 0), colony->GetPlanet()->GetIndex(), 0);
  EXPECT_EQ(list->SelectedPlanetIndex(), colony->GetPlanet()->GetIndex());
}

// The game screen's Planets button opens the list and closes it again; a
// list closed with its own Close button opens again at the next press.
TEST_F(PlanetListTest, TheButtonOpensAListClosedByItsOwnCloseAtTheFirstPress) {
  auto pressPlanets = [this] {
    const WORD field = gameScreen->Field("ShipPlanetBtn");
    ASSERT_NE(field, 0);
    gameScreen->OnMessage(gameScreen, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0);
  };
  pressPlanets();
  ASSERT_FALSE(list->IsHidden());
  Press("PlanetShip_List_Close_Button");
  ASSERT_TRUE(list->IsHidden());
  pressPlanets();
  EXPECT_FALSE(list->IsHidden());
  EXPECT_EQ(gameScreen->Mode(), CPlanetShipListWnd::kGameScreenMode);
  EXPECT_EQ(gameScreen->CurrentSubScreen(), list);
  pressPlanets();
  EXPECT_TRUE(list->IsHidden());
  EXPECT_EQ(gameScreen->Mode(), 0);
}

TEST_F(PlanetListTest, LookingAtTheListChangesNoState) {
  Colony(0, 2, "Own", 10);
  Colony(1, 5, "Theirs", 20);
  const ULONGLONG hash = world.Galaxy().ComputeStateHash();
  Show();
  for (int key = 0; key < CPlanetShipListWnd::kPlanetSortKeys; ++key) SortBy(key);
  Press("PlanetShip_List_Filter_Button_4");
  EXPECT_EQ(world.Galaxy().ComputeStateHash(), hash);
}

}  // namespace
