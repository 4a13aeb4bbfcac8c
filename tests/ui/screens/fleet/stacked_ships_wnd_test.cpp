// The stacked-ships panel as the game screen's panel over the small ship
// world: what a tile lists and when the fleet button works, the rows'
// clicks, forming a fleet (the refusals and the logistics limit), the
// game keys' disband and scrap on the selection, rows reused for another
// kind of object, the pool's trim, an object the game model removes, and
// showing that changes nothing.
#include "ui/screens/fleet/stacked_ships_wnd.h"

#include <string>
#include <vector>

#include "empire/civilization_abilities.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "ports/ui_port.h"
#include "tests/ui/screens/fleet/fleet_panels_fixture.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/screens_shell.h"

namespace {

constexpr LONG kCol = 10;
constexpr LONG kRow = 10;

class StackedShipsTest : public qvtest::FleetPanelsTest {
 protected:
  void SetUp() override {
    FleetPanelsTest::SetUp();
    panel = RegisterStackedShipsPanel(*gameScreen);
    ASSERT_NE(panel, nullptr);
    // The message boxes the panel raises, read when the queue opens them.
    popups.RegisterKind(10, [this](PopupRequest& request) -> MWin* {
      if (request.pMessage != nullptr) boxes.push_back(request.pMessage->strTitle + ": " + request.pMessage->strText);
      return nullptr;
    });
  }
  void TearDown() override {
    popups.RegisterKind(10, nullptr);
    FleetPanelsTest::TearDown();
  }

  // The tile shown as the game screen shows the object's position.
  void ShowTile(QVObject* object) { ASSERT_TRUE(gameScreen->ShowContextFor(object)); }
  CStackedEntryWnd* Row(int index) {
    CustomListBox* list = panel->List();
    return list != nullptr && index < static_cast<int>(list->rows.size())
               ? dynamic_cast<CStackedEntryWnd*>(list->rows[static_cast<size_t>(index)])
               : nullptr;
  }
  // The row showing the object.
  CStackedEntryWnd* RowOf(const QVObject* object) {
    for (int i = 0; Row(i) != nullptr; ++i)
      if (Row(i)->Object() == object) return Row(i);
    return nullptr;
  }
  void Click(const QVObject* object, DWORD kind = MWIN_MSG_LCLICK) {
    CStackedEntryWnd* row = RowOf(object);
    ASSERT_NE(row, nullptr);
    row->messageProc(row, MWinMessage(kind, row->id), 0, MWinPoint(4, 4));
  }
  bool FleetButtonOff() { return panel->GetFieldWindow(panel->Field("stacked_Fleet_Button"))->disabled != 0; }
  std::vector<std::string> TakeBoxes() {
    while (popups.QueuedCount() > 0) popups.Update();
    std::vector<std::string> out;
    out.swap(boxes);
    return out;
  }

  CStackedShipsWnd* panel = nullptr;
  std::vector<std::string> boxes;
};

// Rally points, asteroid fields and mining bases are never listed; the
// fleet button needs two of the local player's ships.
TEST_F(StackedShipsTest, ATileListsItsVisibleObjectsAndTheFleetButtonNeedsTwoOwnShips) {
  classPlanet* planet = world.World().AddPlanet(kCol, kRow, -1);
  classStarShip* own = Warship(kLocal, "Own");
  world.World().AddRallyPoint(kCol, kRow, kLocal);
  auto* field = world.World().Place(new CAsteroidField(), kCol, kRow);
  field->SetIndex(0);
  world.Galaxy().Objects().SetAsteroidField(0, field);
  ShowTile(own);
  EXPECT_EQ(gameScreen->PanelKindShown(), CGameScreen::PANEL_STACKED_SHIPS);
  ASSERT_EQ(panel->GetObjectCount(), 2);
  for (int i = 0; i < panel->GetObjectCount(); ++i) {
    const LONG kind = panel->GetObject(i)->GetKind();
    EXPECT_TRUE(kind == OBJECT_KIND_SHIP || kind == OBJECT_KIND_PLANET) << kind;
  }
  EXPECT_NE(RowOf(planet), nullptr);
  EXPECT_TRUE(FleetButtonOff());
  Warship(kRival, "Theirs");
  panel->RefreshObjects();
  EXPECT_TRUE(FleetButtonOff()) << "a rival's ship is not one of ours";
  Warship(kLocal, "Second");
  panel->RefreshObjects();
  EXPECT_FALSE(FleetButtonOff());
}

// A foreign ship, a starbase or a freighter on a trade route selected for
// a fleet is deselected with "InvalidShip"; the two warships then form it.
TEST_F(StackedShipsTest, ShipsThatMayNotJoinAreDeselectedAndTheRestFormTheFleet) {
  classStarShip* first = Warship(kLocal, "First");
  classStarShip* second = Warship(kLocal, "Second");
  classStarShip* foreign = Warship(kRival, "Foreign");
  classStarShip* station = world.Starbase(0, kCol, kRow, kLocal);
  classStarShip* freighter = world.Ship(world.freighter, kCol, kRow, kLocal, "Hauler");
  freighter->SetOnTradeRoute(1);
  for (classStarShip* invalid : {foreign, station, freighter}) {
    SCOPED_TRACE(invalid->GetName());
    ShowTile(first);
    Click(first);
    Click(invalid);
    panel->CreateFleet();
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"Cannot Form Fleet: Starbases, freighters on trade routes and other empires' "
                                                     "ships cannot join a fleet. They have been left out of the "
                                                     "selection.",
                                                     "Cannot Form Fleet: A fleet needs at least two of our ships. "
                                                     "Select another ship on this tile."}));
    EXPECT_EQ(RowOf(invalid)->selected, 0u);
    EXPECT_FALSE(invalid->IsSelected());
    EXPECT_EQ(first->GetFleetID(), -1);
    panel->Hide(1);
  }
  ShowTile(first);
  Click(first);
  Click(second);
  panel->CreateFleet();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_NE(first->GetFleetID(), -1);
  EXPECT_EQ(first->GetFleetID(), second->GetFleetID());
  classStarShip* selected = world.Galaxy().Units().GetSelectedShip();
  ASSERT_NE(selected, nullptr);
  EXPECT_TRUE(selected->IsFleet());
  EXPECT_EQ(static_cast<CFleet*>(selected)->GetMemberCount(), 2);
}

// With a logistics limit of 5, three ships of 2 are too many and two form
// a fleet.
TEST_F(StackedShipsTest, TheLogisticsLimitDecidesTheFleetsSize) {
  local->Abilities().SetRaceAbility(ABILITY_LOGISTICS, 5);
  local->Abilities().RecalcAllAbilities();
  struct Case {
    int ships;
    bool formed;
  };
  for (const Case& c : {Case{3, false}, Case{2, true}}) {
    SCOPED_TRACE(c.ships);
    std::vector<classStarShip*> ships;
    for (int i = 0; i < c.ships; ++i)
      ships.push_back(Warship(kLocal, ("Ship" + std::to_string(i)).c_str(), kCol + c.ships, kRow));
    ShowTile(ships[0]);
    for (classStarShip* ship : ships) Click(ship);
    EXPECT_EQ(panel->FieldText("stacked_Lagistics_Value"), std::to_string(2 * c.ships) + " of 5");
    panel->CreateFleet();
    const std::vector<std::string> shown = TakeBoxes();
    EXPECT_EQ(shown.empty(), c.formed);
    if (!c.formed) {
      EXPECT_EQ(shown, std::vector<std::string>{"Cannot Form Fleet: These ships need more logistics than our "
                                                "empire can support in one fleet."});
    }
    EXPECT_EQ(ships[0]->GetFleetID() != -1, c.formed);
  }
}

// The scrap key asks once for the fleet's members and the other selected
// ship together; the disband key disbands the selected fleet.
TEST_F(StackedShipsTest, TheKeysScrapAndDisbandTheSelection) {
  CScreensShellScreens screens;
  classStarShip* a = Warship(kLocal, "A");
  classStarShip* b = Warship(kLocal, "B");
  classStarShip* lone = Warship(kLocal, "Lone");
  CFleet* fleet = world.Fleet(kCol, kRow, kLocal, 7, {a, b});
  ShowTile(lone);
  ASSERT_TRUE(screens.IsStackedShipsPanelShown());
  Click(fleet);
  Click(lone);
  DWORD before = 0;
  GetHeadlessPromptLog(&before);
  screens.StackedShipsScrap();
  DWORD after = 0;
  const std::vector<PromptRequest> prompts = GetHeadlessPromptLog(&after);
  ASSERT_EQ(after, before + 1);
  EXPECT_EQ(prompts.back().ships.size(), 3u);
  EXPECT_TRUE(fleet->IsRemoved());

  classStarShip* c = Warship(kLocal, "C", kCol + 1, kRow);
  classStarShip* d = Warship(kLocal, "D", kCol + 1, kRow);
  CFleet* other = world.Fleet(kCol + 1, kRow, kLocal, 8, {c, d});
  Warship(kLocal, "E", kCol + 1, kRow);
  ShowTile(other);
  Click(other);
  screens.StackedShipsDisbandFleets();
  EXPECT_TRUE(other->IsRemoved());
  EXPECT_EQ(c->GetFleetID(), -1);
  EXPECT_EQ(panel->GetObjectCount(), 3) << "the fleet's members and the other ship";
}

// A row that showed a ship and now shows a planet takes no map selection,
// and its double click opens the planet; a ship row's opens the ship.
TEST_F(StackedShipsTest, ARowReusedForAPlanetActsAsAPlanetRow) {
  classStarShip* first = Warship(kLocal, "First");
  classStarShip* second = Warship(kLocal, "Second");
  ShowTile(first);
  // Ships come before the planet: the second row goes to it.
  CStackedEntryWnd* reused = Row(1);
  ASSERT_EQ(reused->Object(), second);
  classPlanet* planet = world.World().AddPlanet(kCol + 2, kRow, -1);
  classStarShip* third = Warship(kLocal, "Third", kCol + 2, kRow);
  ShowTile(third);
  ASSERT_EQ(Row(1), reused);
  ASSERT_EQ(reused->Object(), planet);
  Click(planet);
  EXPECT_EQ(panel->SelectedIndex(), -1);
  EXPECT_FALSE(planet->IsSelected());
  popups.Clear(0);
  Click(planet, MWIN_MSG_LDOUBLECLICK);
  EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{13});
  popups.Clear(0);
  Click(third);
  EXPECT_TRUE(third->IsSelected());
  Click(third, MWIN_MSG_LDOUBLECLICK);
  EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{32});
}

// After 40 rows, 13 turns later showing 5 or fewer, hiding keeps 10 rows.
TEST_F(StackedShipsTest, HidingTrimsThePoolAfterThirteenTurnsOfSmallTiles) {
  for (int i = 0; i < 40; ++i) Warship(kLocal, "Crowd");
  ShowTile(Warship(kLocal, "Last"));
  EXPECT_EQ(panel->PoolSize(), 41u);
  classStarShip* few = Warship(kLocal, "Few", kCol + 3, kRow);
  Warship(kLocal, "Fewer", kCol + 3, kRow);
  world.Galaxy().Calendar().SetTurnNumber(12);
  ShowTile(few);
  panel->Hide(1);
  EXPECT_EQ(panel->PoolSize(), 41u) << "twelve turns are not enough";
  world.Galaxy().Calendar().SetTurnNumber(13);
  ShowTile(few);
  panel->Hide(1);
  EXPECT_EQ(panel->PoolSize(), CStackedShipsWnd::kKeptRows);
}

// Showing the panel and selecting nothing changes no game state; a listed
// ship the game model deletes empties the list, and a click on its old row
// does nothing.
TEST_F(StackedShipsTest, ShowingChangesNothingAndARemovedShipIsForgotten) {
  classStarShip* first = Warship(kLocal, "First");
  classStarShip* second = Warship(kLocal, "Second");
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  ShowTile(first);
  panel->UpdateFields();
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
  CStackedEntryWnd* row = RowOf(second);
  ASSERT_NE(row, nullptr);
  second->Destroy(0);
  for (int turn = 0; turn < 6; ++turn) world.Galaxy().Objects().PurgeRemovedObjects();
  EXPECT_EQ(panel->GetObjectCount(), 0);
  EXPECT_EQ(gameScreen->PanelKindShown(), CGameScreen::PANEL_GRAPHS);
  row->messageProc(row, MWinMessage(MWIN_MSG_LCLICK, row->id), 0, MWinPoint(4, 4));
  EXPECT_EQ(row->selected, 0u);
}

}  // namespace
