// The rally point window from its shipped package over a small game: the
// list in both modes, the name typed into the field, the three buttons in
// both modes, and popup kind 17 opening it.
#include "ui/screens/game/rally_point_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/game/save_bytes.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/entry_field.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/list_box.h"
#include "ui/screens/game/minimap.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// Drives the rally point window through its list, its name field and its buttons, and checks the
// outcome on the game objects: the point's name and behaviour, a ship's targets, a colony's rally
// destination. The fixture holds the world, a popup manager and the window, and its helpers open
// the window, choose a line by key and press a button. Tests open the window directly, except the
// last, which queues a popup request and lets the manager's Update open it. A tile is 100 units
// wide, so the centre of tile (12, 10) is (1250, 1050).
WorldPoint TileCentre(LONG col, LONG row) { return WorldPoint{col * 100.0f + 50.0f, row * 100.0f + 50.0f, 0.0f}; }

// The constructor body runs once all members exist, so the world and the harness are ready when
// the window is made. The tests use player 0 as the local player.
class RallyPointWndTest : public ::testing::Test {
 protected:
  RallyPointWndTest() {
    g_pPopupManager = &manager;
    world.Galaxy().Settings().SetGalaxySize(qvtest::SmallGalaxy::kSectors, true);
    world.World().AddStar(7, 7);
    // The local player's supply reaches around (10, 10).
    CSectorMapper& mapper = world.World().Mapper();
    // The source and the update flag for player 0 are set before UpdateRangeGrid, so that the
    // update takes them in.
    mapper.GetZOCMap().SetInfluenceSource(10, 10, 0, 5.0f, 3.0f);
    mapper.SetCivUpdateFlag(true, 0);
    mapper.UpdateRangeGrid(-1);
    window = CreateRallyPointWindow(harness.root());
  }
  // The global points at a member, so it is cleared before the members are destroyed.
  ~RallyPointWndTest() override { g_pPopupManager = nullptr; }

  // The lines of the list, top to bottom, with their keys.
  std::vector<std::pair<std::string, LONG>> Lines() const {
    std::vector<std::pair<std::string, LONG>> lines;
    // The identifier is cast back to LONG, so that a line's key compares equal with signed
    // constants such as kNoneKey.
    for (const ListBoxItem* item = window->GetList()->FirstItem(); item != nullptr; item = item->next)
      lines.emplace_back(ListBox::ItemText(item), static_cast<LONG>(item->identifier));
    return lines;
  }
  // Opens the window as popup kind 17 does.
  void Open(classRallyPoint* point, classPlanet* planet, QVObject* ship, bool isNew, LONG mode) {
    // Set-up tests pass a point, assign tests a ship. The mode decides which lines the list holds,
    // so it is set before the window is shown.
    window->Open(point, planet, ship, isNew);
    window->SetMode(mode);
    window->Show();
  }
  void Press(const char* button) {
    // The message goes straight to the window with the button's field, without mouse input, so the
    // button's place on the screen does not matter.
    window->OnMessage(window, MWinMessage(MWIN_MSG_ACTIVATE, window->Field(button)), 0, 0);
  }
  // A click on the line with the key, through the list.
  void Choose(LONG key) {
    ListBox* list = window->GetList();
    // The line is found by key and not by position, because the lines and their order change with
    // the mode and the points in the game.
    list->Choose(list->FindItemById(static_cast<DWORD>(key)), MWIN_MSG_LIST_CHOOSE, true);
  }
  classRallyPoint* Point(LONG col, LONG row, LONG owner, const char* name) {
    classRallyPoint* point = world.World().AddRallyPoint(col, row, owner);
    point->SetName(name);
    return point;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  CPopupManager manager;
  qvtest::WindowHarness harness;  // after the world: the window goes first
  CRallyPointWnd* window = nullptr;
};

TEST_F(RallyPointWndTest, SetUpModeNamesThePointAsTypedAndSetsTheChosenBehaviour) {
  classRallyPoint* point = Point(12, 10, 0, "Outpost");
  point->m_lMode = classRallyPoint::MODE_GATHER;
  Open(point, nullptr, nullptr, false, CRallyPointWnd::kSetUpMode);

  // In set-up mode a line's key is the behaviour's value: MODE_GATHER selects key 1 below, and key
  // 2 becomes MODE_ATTACK on Set.
  EXPECT_EQ(Lines(), (std::vector<std::pair<std::string, LONG>>{
                         {"Hold", 0}, {"Gather into a fleet", 1}, {"Attack on arrival", 2}}));
  EXPECT_EQ(window->FieldText("Rally_Diologue_Title"), "Set Up Rally Point");
  EXPECT_EQ(window->FieldText("Rally_Details_List_Title"), "What arriving ships do");
  EXPECT_TRUE(window->IsFieldShown("Rally_Button_2"));
  EXPECT_EQ(window->GetList()->GetSelectedItemId(), 1);  // the point's own behaviour
  EXPECT_EQ(window->MiniMap()->MarkedObject(), point);
  EXPECT_EQ(window->MiniMap()->m_paintRallyPoints, 1);
  EXPECT_EQ(window->MiniMap()->m_paintOwnership, 0);

  // Each keystroke renames the point at once, before any button.
  auto* name = dynamic_cast<EntryField*>(window->GetFieldWindow(window->Field("Rally_Details_Title")));
  // The cast gives null when the field is missing or is no entry field, and the test must stop
  // before it uses the pointer.
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name->GetText(), "Outpost");
  // End puts the caret behind "Outpost", so the typed characters are appended and not inserted.
  name->HandleKey(kKeyEnd);
  // Going through unsigned char keeps a character code above 127 from being sign-extended into a
  // huge key code.
  for (char c : std::string("  2")) name->HandleKey(static_cast<DWORD>(static_cast<unsigned char>(c)));
  EXPECT_EQ(point->GetName(), "Outpost  2");
  // Taking the 2 away leaves two trailing spaces, which shows that the name is not trimmed while
  // it is being typed.
  name->HandleKey(kKeyBackspace);
  EXPECT_EQ(point->GetName(), "Outpost  ");

  Choose(2);
  EXPECT_EQ(window->FieldText("Rally_Details_Text_Back").empty(), false);
  EXPECT_EQ(point->m_lMode, classRallyPoint::MODE_GATHER);  // only Set applies it
  Press("Rally_Button_3");
  EXPECT_EQ(point->m_lMode, classRallyPoint::MODE_ATTACK);
  EXPECT_TRUE(window->IsHidden());
  EXPECT_EQ(window->MiniMap()->MarkedObject(), nullptr);
}

TEST_F(RallyPointWndTest, CancelTakesAwayOnlyAPointMadeForTheDialog) {
  // The new point comes first: Cancel removes it, so tile (12, 10) is empty again for the second
  // turn and the lookup by tile there can find only one point.
  for (const bool isNew : {true, false}) {
    classRallyPoint* point = Point(12, 10, 0, "Outpost");
    // The id is kept because the point is looked up by id after Cancel; the pointer may no longer
    // be valid then.
    const LONG id = point->GetIndex();
    const LONG count = world.Galaxy().Objects().GetRallyPointCount();
    Open(point, nullptr, nullptr, isNew, CRallyPointWnd::kSetUpMode);
    Choose(2);
    Press("Rally_Button_1");
    EXPECT_TRUE(window->IsHidden());
    if (isNew) {
      EXPECT_EQ(world.Galaxy().Objects().FindRallyPointById(id), nullptr);
      EXPECT_EQ(world.Galaxy().Objects().GetRallyPointCount(), count - 1);
      // The sector mapper finds points by tile, apart from the object list, so the removal has to
      // show in both places.
      EXPECT_EQ(world.World().Mapper().GetRallyPointAt(TileCentre(12, 10), -1), nullptr);
    } else {
      ASSERT_EQ(world.Galaxy().Objects().FindRallyPointById(id), point);
      EXPECT_EQ(point->m_lMode, classRallyPoint::MODE_NONE);  // the choice went with Cancel
      EXPECT_EQ(world.World().Mapper().GetRallyPointAt(TileCentre(12, 10), -1), point);
    }
  }
}

TEST_F(RallyPointWndTest, DisbandStopsTheShipsBoundThereAndNoSaveBringsThePointBack) {
  classRallyPoint* point = Point(14, 10, 0, "Outpost");
  const LONG id = point->GetIndex();
  classColony* colony = world.AddColony(9, 9, 0, 100);
  // Two objects refer to the point, the colony as its destination and the ship as its target, and
  // Disband has to clear both.
  colony->SetRallyDestination(point);
  classStarShip* ship = world.Ship(world.warship, 10, 10, 0);
  ASSERT_TRUE(ship->SetDestination(point->GetPosition(), true));
  ship->m_pTargetRallyPoint = point;
  ship->MoveToDestination(false);
  // Makes sure the ship is really under way; otherwise the check for no orders after Disband would
  // prove nothing.
  ASSERT_TRUE(ship->HasOrders());

  Open(point, nullptr, nullptr, false, CRallyPointWnd::kSetUpMode);
  Press("Rally_Button_2");
  EXPECT_TRUE(window->IsHidden());
  EXPECT_EQ(world.Galaxy().Objects().FindRallyPointById(id), nullptr);
  EXPECT_EQ(ship->m_pTargetRallyPoint, nullptr);
  EXPECT_FALSE(ship->HasOrders());
  EXPECT_EQ(colony->GetRallyDestination(), nullptr);

  // The galaxy is loaded over itself from its own save. The ship and colony pointers from before
  // the load are not used after it.
  const std::string saved = qvtest::SaveBytes(world.Galaxy());
  ASSERT_EQ(qvtest::LoadSaved(world.Galaxy(), saved), 1);
  EXPECT_EQ(world.Galaxy().Objects().FindRallyPointById(id), nullptr);
  EXPECT_EQ(world.Galaxy().Objects().GetFirstRallyPoint(), nullptr);
}

TEST_F(RallyPointWndTest, AssignListHoldsThePlayersPointsSortedWithNoneAndHomeInFront) {
  // The points are made in the reverse of the expected order, so the result shows sorting and not
  // the order of creation.
  Point(20, 5, 0, "beta");
  Point(3, 4, 0, "Alpha");
  Point(6, 6, 1, "Foreign");  // another player's
  Point(8, 8, 0, "Gone")->SetRemoved(true);
  classColony* colony = world.AddColony(9, 9, 0, 100);
  // A line shows the name with its tile, and its key is the point's index: beta was made first and
  // has 0, Alpha has 1.
  const std::vector<std::pair<std::string, LONG>> points = {{"Alpha (3,4)", 1}, {"beta (20,5)", 0}};
  struct Case {
    const char* what;
    bool inOrbit;
    bool home;
  } const cases[] = {{"a ship under way may go home", false, true}, {"a ship in orbit is home", true, false}};
  for (const Case& c : cases) {
    classStarShip* ship = world.Ship(world.warship, 10, 10, 0);
    // Only the ship's own pointer is set, which is enough for the list to leave out Home; the
    // planet is not told of the ship.
    if (c.inOrbit) ship->m_pOrbitedPlanet = colony->GetPlanet();
    Open(nullptr, nullptr, ship, false, CRallyPointWnd::kAssignMode);
    std::vector<std::pair<std::string, LONG>> expected = {{"None", CRallyPointWnd::kNoneKey}};
    if (c.home) expected.emplace_back("Home", CRallyPointWnd::kHomeKey);
    expected.insert(expected.end(), points.begin(), points.end());
    EXPECT_EQ(Lines(), expected) << c.what;
    EXPECT_EQ(window->FieldText("Rally_Diologue_Title"), "Assign Rally Point") << c.what;
    EXPECT_FALSE(window->IsFieldShown("Rally_Button_2")) << c.what;
    // Nothing assigned: "None" is chosen and its name shows, read-only.
    EXPECT_EQ(window->GetList()->GetSelectedItemId(), static_cast<long>(static_cast<DWORD>(CRallyPointWnd::kNoneKey)))
        << c.what;
    auto* name = dynamic_cast<EntryField*>(window->GetFieldWindow(window->Field("Rally_Details_Title")));
    EXPECT_STREQ(name->GetText(), "None") << c.what;
    // The typed x must leave the text alone, since in this mode the field only shows the chosen
    // line's name.
    name->HandleKey('x');
    EXPECT_STREQ(name->GetText(), "None") << c.what;
    // The orbit was set by hand, so it is taken back by hand before the next turn.
    ship->m_pOrbitedPlanet = nullptr;
    window->Hide(0);
  }
}

TEST_F(RallyPointWndTest, AssignSendsAShipToThePointOrHome) {
  classRallyPoint* point = Point(14, 10, 0, "Outpost");
  classColony* home = world.AddColony(8, 10, 0, 100);
  struct Case {
    const char* what;
    LONG key;
    bool inOrbit;
    classRallyPoint* rally;
    const classPlanet* target;
  } const cases[] = {
      {"to the point", point->GetIndex(), false, point, nullptr},
      {"out of orbit to the point", point->GetIndex(), true, point, nullptr},
      {"home", CRallyPointWnd::kHomeKey, false, nullptr, home->GetPlanet()},
  };
  for (const Case& c : cases) {
    classStarShip* ship = world.Ship(world.warship, 10, 10, 0);
    // The Home line sends the ship to this colony's planet, the target expected in the last case.
    ship->SetHomeColony(home);
    if (c.inOrbit) {
      // Here the ship enters orbit through the planet, so that both sides know of it and Set has a
      // real orbit to end.
      ASSERT_TRUE(home->GetPlanet()->AddOrbitingShip(ship, -1)) << c.what;
      ASSERT_EQ(ship->m_pOrbitedPlanet, home->GetPlanet()) << c.what;
    }
    Open(nullptr, nullptr, ship, false, CRallyPointWnd::kAssignMode);
    Choose(c.key);
    EXPECT_EQ(window->IsHomeChosen(), c.key == CRallyPointWnd::kHomeKey) << c.what;
    Press("Rally_Button_3");
    EXPECT_TRUE(window->IsHidden()) << c.what;
    // The two targets exclude each other: a rally point leaves the planet null, and home leaves
    // the rally point null.
    EXPECT_EQ(ship->m_pTargetRallyPoint, c.rally) << c.what;
    EXPECT_EQ(ship->m_pTargetPlanet, c.target) << c.what;
    EXPECT_EQ(ship->m_pOrbitedPlanet, nullptr) << c.what;
    // Set also plans the route, so the ship has steps to follow and not just a target.
    EXPECT_FALSE(ship->m_MoveSteps.empty()) << c.what;
  }
}

TEST_F(RallyPointWndTest, PopupKind17AssignsAColonysRallyPoint) {
  classRallyPoint* point = Point(14, 10, 0, "Outpost");
  classColony* colony = world.AddColony(9, 9, 0, 100);
  classPlanet* planet = colony->GetPlanet();
  // The point is assigned first and None second, so the second turn shows that None clears a
  // destination that was set.
  for (classRallyPoint* chosen : {point, static_cast<classRallyPoint*>(nullptr)}) {
    // This only queues the request; the window opens in the manager's Update.
    UIShowRallyPoints(nullptr, planet, nullptr, 0);
    manager.Update();
    ASSERT_FALSE(window->IsHidden());
    EXPECT_EQ(window->GetMode(), CRallyPointWnd::kAssignMode);
    Choose(chosen != nullptr ? chosen->GetIndex() : CRallyPointWnd::kNoneKey);
    Press("Rally_Button_3");
    EXPECT_EQ(colony->GetRallyDestination(), chosen);
    manager.Update();  // the hidden window's request goes
  }
  // The window opens on the colony's own point.
  colony->SetRallyDestination(point);
  UIShowRallyPoints(nullptr, planet, nullptr, 0);
  manager.Update();
  // Only the planet was passed, so the window has taken the point from the colony.
  EXPECT_EQ(window->GetRallyPoint(), point);
  EXPECT_EQ(window->GetList()->GetSelectedItemId(), point->GetIndex());
}

}  // namespace
