// The planet and ship list over the game model's small galaxy, on the
// recording device: registered as the game screen's mode 1, the filters as
// the rows' categories, a planet the local player has not seen left out,
// the totals, the sort keys' comparisons (texts in reverse, the summed
// production, extreme incomes without overflow, ties by planet index), the
// spinner's direction flip, a row update, the game screen's button after
// the list's own Close, and a look that changes no state.
// The ship page through its button: the empire's ships by category (a
// starbase under the fourth filter, a hidden foreign ship and a dead one
// left out), its totals, a row click that selects the ship (or the planet
// it orbits) on the map, row updates and removals, and a ship about to be
// deleted losing its row.
#include "ui/screens/planet/planet_ship_list_wnd.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/ship_list_entry.h"

namespace {

class PlanetListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    gameScreen = qvtest::MakeGameScreen(harness.root());
    list = CreatePlanetShipListScreen(harness.root());
    g_PlanetShipListCommands.Install(list);  // as the program's composition does
  }
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameScreen = nullptr;
  }
  // A colony on the map; seen: on a tile the local player's view reached,
  // as the map's hidden test last found it (the way a player sees another
  // empire's or nobody's planet: no computer player's "seen by" mark).
  classColony* Colony(LONG owner, LONG column, const char* name, LONG income = 0, bool seen = true) {
    classColony* colony = world.AddColony(column, 5, owner, 2000);
    classPlanet* planet = colony->GetPlanet();
    planet->SetName(name);
    planet->SetActive(true);
    if (seen) world.World().Mapper().GetVisibilityGrid().SetCell(column, 5, 1, true);
    planet->UpdateHidden(0);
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
  // A ship of the owner; another empire's ship is seen when its tile is
  // under the local player's sensors.
  classStarShip* AddShip(LONG owner, LONG column, const char* name, bool seen = true) {
    classStarShip* ship = world.Ship(world.warship, column, 9, owner, name);
    if (seen) world.World().Mapper().GetVisibilityGrid().SetCell(column, 9, 1, true);
    ship->UpdateHidden(0);
    return ship;
  }
  std::vector<std::string> ShownShipNames() {
    std::vector<std::string> names;
    for (CShipListEntry* row : list->ShownShipRows()) names.push_back(row->GetName());
    return names;
  }
  // The Ships button as a player presses it.
  void OpenShipPage() {
    list->SetPosition(0, 0);
    Show();
    ASSERT_TRUE(harness.ClickMiddle(list->GetFieldWindow(list->Field("PlanetShip_List_Ship_Button"))));
    ASSERT_EQ(list->Mode(), 1);
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CGameScreen* gameScreen = nullptr;
  CPlanetShipListWnd* list = nullptr;
};

// Unowned and other empires' planets are listed once the player's view has
// reached them (before, only planets a computer player had marked as seen
// were: the Unowned page stayed empty).
TEST_F(PlanetListTest, TheFiltersShowTheirCategoriesAndAnUnseenPlanetIsLeftOut) {
  ASSERT_EQ(g_pPlanetShipListWnd, list);
  ASSERT_EQ(gameScreen->SubScreen(CPlanetShipListWnd::kGameScreenMode), list);
  Colony(0, 2, "Own");
  Colony(1, 5, "Theirs");
  Colony(-1, 8, "Free");
  classColony* unseen = Colony(1, 11, "Unseen", 0, false);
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
  world.local->Statistics().m_Population = 2000;
  world.local->Treasury().m_GrossIncome = 120;
  world.local->Treasury().m_Expenses = 45;
  Show();
  EXPECT_EQ(list->FieldText("PlanetShip_List_Stat_Title_3"), "Income");
  EXPECT_EQ(list->FieldText("PlanetShip_List_Stat_Value_3"), "120 BC per turn");
  EXPECT_EQ(list->FieldText("PlanetShip_List_Stat_Title_4"), "Expenses");
  EXPECT_EQ(list->FieldText("PlanetShip_List_Stat_Value_4"), "45 BC per turn");
  world.local->Statistics().m_Population = 0;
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

TEST_F(PlanetListTest, ARowUpdateRefreshesItsRow) {
  classColony* colony = Colony(0, 2, "Own");
  Show();
  CPlanetListEntry* row = list->PlanetRow(colony->GetPlanet()->GetIndex());
  ASSERT_NE(row, nullptr);
  colony->m_lMorale = 77;
  UIListPlanetRow(colony->GetPlanet(), 0);
  EXPECT_EQ(list->PlanetRow(colony->GetPlanet()->GetIndex()), row);
  EXPECT_EQ(row->FieldText("Planet_Entry_Morale_Value"), "77%");
  list->OnMessage(list, MWinMessage(CPlanetListEntry::kRowNotice, 0), colony->GetPlanet()->GetIndex(), 0);
  EXPECT_EQ(list->SelectedPlanetIndex(), colony->GetPlanet()->GetIndex());
  // A ship's row update on the planet page makes the row but shows it not.
  classStarShip* ship = AddShip(0, 4, "Lance");
  UIListShipRow(ship, 0);
  ASSERT_NE(list->ShipRow(ship->GetIndex()), nullptr);
  EXPECT_EQ(list->ShownShipRows().size(), 0u);
  EXPECT_EQ(list->ShownPlanetRows().size(), 1u);
}

TEST_F(PlanetListTest, TheShipsButtonListsTheShipsByCategory) {
  Colony(0, 2, "Own");
  AddShip(0, 3, "Lance");
  AddShip(1, 6, "Visitor");
  classStarShip* lurker = AddShip(1, 8, "Lurker", false);
  classStarShip* wreck = AddShip(0, 10, "Wreck");
  wreck->SetRemoved(true);
  classStarShip* bastion = world.Starbase(0, 12, 9, 0);
  bastion->SetName("Bastion");
  world.local->Statistics().CountShips();
  OpenShipPage();
  // A full update shows the player's own ships; starbases have a filter
  // of their own.
  EXPECT_EQ(list->ShipFilter(), CPlanetShipListWnd::FILTER_OWN);
  EXPECT_EQ(ShownShipNames(), std::vector<std::string>{"Lance"});
  EXPECT_EQ(list->FieldText("PlanetShip_List_Filter_Button_3"), "Starbases");
  EXPECT_EQ(list->FieldText("PlanetShip_List_Stat_Title_1"), "Fleet size");
  EXPECT_EQ(list->FieldText("PlanetShip_List_Stat_Value_1"), "1");  // the stored count, starbases apart
  EXPECT_EQ(list->FieldText("PlanetShip_List_Stat_Value_4"), "1");
  SortBy(0);  // names, A to Z in the default direction
  struct Case {
    const char* button;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"PlanetShip_List_Filter_Button_4", {"Bastion", "Lance", "Visitor"}},
      {"PlanetShip_List_Filter_Button_1", {"Lance"}},
      {"PlanetShip_List_Filter_Button_2", {"Visitor"}},
      {"PlanetShip_List_Filter_Button_3", {"Bastion"}},
  };
  for (const Case& c : cases) {
    Press(c.button);
    EXPECT_EQ(ShownShipNames(), c.names) << c.button;
  }
  EXPECT_EQ(list->ShipRow(lurker->GetIndex()), nullptr);
  EXPECT_EQ(list->ShipRow(wreck->GetIndex()), nullptr);
  wreck->SetRemoved(false);
  // The Planets button goes back to the planets with the filter "own".
  Press("PlanetShip_List_Planet_Button");
  EXPECT_EQ(list->Mode(), 0);
  EXPECT_EQ(ShownNames(), std::vector<std::string>{"Own"});
  EXPECT_TRUE(list->ShownShipRows().empty());
}

TEST_F(PlanetListTest, AShipRowClickSelectsTheShipOrThePlanetItOrbits) {
  classColony* colony = Colony(0, 2, "Own");
  classStarShip* lance = AddShip(0, 5, "Lance");
  classStarShip* orbiter = AddShip(0, 2, "Orbiter");
  orbiter->m_pOrbitedPlanet = colony->GetPlanet();
  OpenShipPage();
  SortBy(0);
  struct Case {
    classStarShip* ship;
    classStarShip* selectedShip;
    classPlanet* selectedPlanet;
  };
  const Case cases[] = {{lance, lance, nullptr}, {orbiter, nullptr, colony->GetPlanet()}};
  for (const Case& c : cases) {
    world.Galaxy().Units().m_pSelectedShip = nullptr;
    world.Galaxy().Units().m_pSelectedPlanet = nullptr;
    CShipListEntry* row = list->ShipRow(c.ship->GetIndex());
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(harness.ClickMiddle(row->GetFieldWindow(row->GetFieldId("Ship_Entry_Name_Title"))));
    EXPECT_EQ(list->SelectedShipId(), c.ship->GetIndex()) << c.ship->GetName();
    EXPECT_EQ(list->GetList()->GetSelectedEntry(), row);
    EXPECT_EQ(world.Galaxy().Units().GetSelectedShip(), c.selectedShip) << c.ship->GetName();
    EXPECT_EQ(world.Galaxy().Units().m_pSelectedPlanet, c.selectedPlanet) << c.ship->GetName();
  }
  orbiter->m_pOrbitedPlanet = nullptr;
  // The selection outlives a re-sort and a full update.
  SortBy(12);
  UIListShipRow(nullptr, 1);
  EXPECT_EQ(list->GetList()->GetSelectedEntry(), list->ShipRow(orbiter->GetIndex()));
}

TEST_F(PlanetListTest, RowUpdatesAndRemovalsKeepTheShipPageCurrent) {
  classStarShip* lance = AddShip(0, 3, "Lance");
  OpenShipPage();
  Press("PlanetShip_List_Filter_Button_4");
  // A new ship joins the shown page; a rename shows.
  classStarShip* later = AddShip(0, 5, "Later");
  UIListShipRow(later, 0);
  EXPECT_EQ(list->ShownShipRows().size(), 2u);
  later->SetName("Renamed");
  UIListShipRow(later, 0);
  EXPECT_EQ(list->ShipRow(later->GetIndex())->GetName(), "Renamed");
  // Taken by another empire: filed under the others'.
  later->SetOwner(1);
  UIListShipRow(later, 0);
  EXPECT_EQ(list->ShipRow(later->GetIndex())->group, static_cast<DWORD>(CPlanetShipListWnd::FILTER_OTHERS));
  // Hidden from the player now: the row goes.
  world.World().Mapper().GetVisibilityGrid().SetCell(5, 9, 0, false);
  later->UpdateHidden(0);
  UIListShipRow(later, 0);
  EXPECT_EQ(list->ShipRow(later->GetIndex()), nullptr);
  EXPECT_EQ(ShownShipNames(), std::vector<std::string>{"Lance"});
  // Removal, hidden list or not.
  list->Hide(1);
  UIRemoveShipFromList(lance);
  EXPECT_EQ(list->ShipRow(lance->GetIndex()), nullptr);
  EXPECT_EQ(list->ShipRowCount(), 0u);
  UIRemoveShipFromList(nullptr);
}

TEST_F(PlanetListTest, AShipAboutToBeDeletedLosesItsRow) {
  classStarShip* lance = AddShip(0, 3, "Lance");
  classStarShip* other = AddShip(0, 4, "Other");
  OpenShipPage();
  ASSERT_EQ(list->ShownShipRows().size(), 2u);
  CShipListEntry* row = list->ShipRow(lance->GetIndex());
  list->GetList()->SelectEntry(row, true);
  ASSERT_EQ(list->SelectedShipId(), lance->GetIndex());
  // What the galaxy's purge tells the screens' display before it frees a
  // ship.
  CScreensDisplay display;
  display.ForgetObject(lance);
  EXPECT_EQ(list->ShipRow(lance->GetIndex()), nullptr);
  EXPECT_EQ(list->SelectedShipId(), -1);
  EXPECT_EQ(ShownShipNames(), std::vector<std::string>{"Other"});
  // Another object at all leaves the rows alone.
  display.ForgetObject(world.World().AddPlanet(9, 9, -1));
  EXPECT_NE(list->ShipRow(other->GetIndex()), nullptr);
}

TEST_F(PlanetListTest, ShipSortKeysCompareTheirValues) {
  ShipListSnapshot a;
  ShipListSnapshot b;
  ShipListSortValues at;
  ShipListSortValues bt;
  at.name = bt.name = "Same";
  EXPECT_EQ(CPlanetShipListWnd::CompareShipValues(a, at, b, bt, 0), 0);
  bt.name = "Tame";
  EXPECT_EQ(CPlanetShipListWnd::CompareShipValues(a, at, b, bt, 0), 1);  // texts in reverse
  struct Case {
    int key;
    int32_t ShipListSnapshot::*field;
  };
  const Case cases[] = {{2, &ShipListSnapshot::attack},   {3, &ShipListSnapshot::defence},
                        {11, &ShipListSnapshot::hitPoints}, {12, &ShipListSnapshot::level},
                        {17, &ShipListSnapshot::upkeep},  {24, &ShipListSnapshot::fleet}};
  for (const Case& c : cases) {
    ShipListSnapshot x;
    ShipListSnapshot y;
    x.*c.field = INT32_MIN;
    y.*c.field = INT32_MAX;
    EXPECT_EQ(CPlanetShipListWnd::CompareShipValues(x, at, y, at, c.key), -1) << c.key;
    EXPECT_EQ(CPlanetShipListWnd::CompareShipValues(y, at, x, at, c.key), 1) << c.key;
  }
  // Weapon and defence types in their order.
  a.weaponAttack[1] = 5;
  a.defenceByType[2] = 5;
  EXPECT_EQ(CPlanetShipListWnd::CompareShipValues(a, at, b, at, 4), 0);
  EXPECT_EQ(CPlanetShipListWnd::CompareShipValues(a, at, b, at, 5), 1);
  EXPECT_EQ(CPlanetShipListWnd::CompareShipValues(a, at, b, at, 9), 1);
  // Starbases: a starbase after a ship; two by the resource flag, else the
  // terror-star flag.
  a.starbase = 1;
  EXPECT_EQ(CPlanetShipListWnd::CompareShipValues(a, at, b, at, 25), 1);
  b.starbase = 1;
  a.terrorStar = 1;
  EXPECT_EQ(CPlanetShipListWnd::CompareShipValues(a, at, b, at, 25), 1);
  b.resourceStarbase = 1;
  EXPECT_EQ(CPlanetShipListWnd::CompareShipValues(a, at, b, at, 25), -1);
  // The planet orbited, -1 for none.
  bt.orbitedPlanet = 3;
  EXPECT_EQ(CPlanetShipListWnd::CompareShipValues(a, at, b, bt, 19), -1);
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
  AddShip(0, 3, "Lance");
  AddShip(1, 6, "Visitor");
  world.Starbase(0, 12, 9, 0);
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  Show();
  for (int key = 0; key < CPlanetShipListWnd::kPlanetSortKeys; ++key) SortBy(key);
  Press("PlanetShip_List_Filter_Button_4");
  Press("PlanetShip_List_Ship_Button");
  ASSERT_EQ(list->Mode(), 1);
  for (int key = 0; key < CPlanetShipListWnd::kShipSortKeys; ++key) SortBy(key);
  list->OnMessage(list, MWinMessage(kSpinnerTextClickKind, 0), 0, 0);
  Press("PlanetShip_List_Filter_Button_4");
  EXPECT_EQ(list->ShownShipRows().size(), 3u);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

}  // namespace
