// The fleet manager over the small ship world, opened as the program opens
// it (popup kind 45): the logistics preview of a stacked ship, moving ships
// between fleets (a fleet left with one ship stays until Done; an old fleet
// of two is disbanded; a refused ship goes back, or stays alone when its old
// fleet is gone), the standing orders, the build button of space trucks,
// the sector's limit of starbases, and showing that changes nothing.
#include "ui/screens/fleet/fleet_manager_wnd.h"

#include <string>
#include <vector>

#include "empire/civilization_abilities.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_saves.h"
#include "shell/shell_screens.h"
#include "tests/ui/screens/fleet/fleet_panels_fixture.h"
#include "ui/framework/slider.h"
#include "ui/screens/fleet/fleet_panel_values.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

constexpr LONG kFleetCol = 10;
constexpr LONG kFleetRow = 10;

class FleetManagerTest : public qvtest::FleetPanelsTest {
 protected:
  void SetUp() override {
    FleetPanelsTest::SetUp();
    manager = CreateFleetManagerWindow(harness.root());
    ASSERT_NE(manager, nullptr);
    popups.RegisterKind(10, [this](PopupRequest& request) -> MWin* {
      if (request.pMessage != nullptr) boxes.push_back(request.pMessage->strText);
      return nullptr;
    });
  }
  void TearDown() override {
    popups.RegisterKind(10, nullptr);
    FleetPanelsTest::TearDown();
  }

  CFleet* MakeFleet(LONG fleetId, int members, classShipTypes* design = nullptr, LONG col = kFleetCol) {
    std::vector<classStarShip*> ships;
    CFleet* fleet = world.Fleet(col, kFleetRow, kLocal, fleetId, {});
    for (int i = 0; i < members; ++i)
      fleet->AddShip(world.Ship(design != nullptr ? design : world.warship, col, kFleetRow, kLocal,
                                ("F" + std::to_string(fleetId) + "-" + std::to_string(i)).c_str()),
                     false, true);
    fleet->RecalcStats();
    return fleet;
  }
  // Opened as the fleet panel's Manage opens it.
  void Open(CFleet* fleet) {
    UIOpenFleetManager(fleet);
    // A popup hidden by Done leaves at the next step; the request opens.
    for (int step = 0; step < 3 && manager->IsHidden(); ++step) popups.Update();
    ASSERT_FALSE(manager->IsHidden());
    ASSERT_EQ(manager->GetFleet(), fleet);
  }
  void Press(const char* objId) {
    manager->OnMessage(manager, MWinMessage(MWIN_MSG_ACTIVATE, manager->Field(objId)), 0, 0);
  }
  // Selects the ship's row in the list (the list's notice fills the panel).
  void Select(CustomListBox* list, const classStarShip* ship) {
    ASSERT_EQ(list->SelectEntryByKey(static_cast<DWORD>(ship->GetIndex()), true), 1) << ship->GetName();
  }
  Slider* Bar(const char* objId) { return dynamic_cast<Slider*>(manager->GetFieldWindow(manager->Field(objId))); }
  std::vector<std::string> TakeBoxes() {
    while (popups.QueuedCount() > 0) popups.Update();
    std::vector<std::string> out;
    out.swap(boxes);
    return out;
  }

  CFleetManagerWnd* manager = nullptr;
  std::vector<std::string> boxes;
};

// The needed bar previews the fleet with the selected stacked ship: full
// and red past the limit, in the empire's colour within it.
TEST_F(FleetManagerTest, TheNeededBarPreviewsAStackedShip) {
  struct Case {
    LONG limit;
    int value;
    bool red;
  };
  for (const Case& c : {Case{5, 5, true}, Case{10, 6, false}}) {
    SCOPED_TRACE(c.limit);
    local->Abilities().SetRaceAbility(ABILITY_LOGISTICS, c.limit);
    local->Abilities().RecalcAllAbilities();
    CFleet* fleet = MakeFleet(c.limit, 2);
    classStarShip* lone = Warship(kLocal, "Lone");
    Open(fleet);
    EXPECT_EQ(manager->FieldText("FleetMan_Logistics_Title"), "Logistics 4/" + std::to_string(c.limit));
    Select(manager->StackedList(), lone);
    Slider* needed = Bar("FleetMan_Logistics_Needed_Value");
    ASSERT_NE(needed, nullptr);
    EXPECT_EQ(needed->value, c.value);
    EXPECT_EQ(needed->maximum, static_cast<int>(c.limit));
    EXPECT_EQ(needed->colour == CFleetManagerWnd::kOverLimitColour, c.red);
    EXPECT_EQ(Bar("FleetMan_Logistics_Used_Value")->value, 4);
    Press("FleetMan_Cancel_Button");
    lone->Destroy(0);
  }
}

// A fleet left with one ship stays while the manager is open; Done
// disbands it.
TEST_F(FleetManagerTest, ALoneMemberKeepsTheFleetUntilDone) {
  CFleet* fleet = MakeFleet(1, 2);
  classStarShip* leaving = fleet->GetMembers()[1];
  Open(fleet);
  Select(manager->FleetList(), leaving);
  Press("FleetMan_Remove_Button");
  EXPECT_EQ(leaving->GetFleetID(), -1);
  EXPECT_FALSE(fleet->IsRemoved());
  EXPECT_EQ(fleet->GetMemberCount(), 1);
  EXPECT_NE(manager->StackedList()->FindEntryByKey(static_cast<DWORD>(leaving->GetIndex())), nullptr);
  Press("FleetMan_Cancel_Button");
  EXPECT_TRUE(fleet->IsRemoved());
  EXPECT_TRUE(manager->IsHidden());
}

// Adding a ship from another fleet: that fleet goes when fewer than two
// remain; a ship the fleet refuses goes back to its old fleet, or stays
// alone on the map when taking it out disbanded the old fleet.
TEST_F(FleetManagerTest, AddingFromAnotherFleet) {
  struct Case {
    const char* name;
    int oldMembers;
    LONG limit;
    bool added;
    bool oldFleetRemains;
  };
  const Case cases[] = {{"from a fleet of two", 2, 100, true, false},
                        {"from a fleet of three", 3, 100, true, true},
                        {"refused, back into its fleet of two", 2, 5, false, true},
                        {"refused, its fleet of one is gone", 1, 5, false, false}};
  LONG id = 10;
  LONG col = kFleetCol;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    local->Abilities().SetRaceAbility(ABILITY_LOGISTICS, c.limit);
    local->Abilities().RecalcAllAbilities();
    CFleet* fleet = MakeFleet(id++, 2, nullptr, col);
    CFleet* old = MakeFleet(id++, c.oldMembers, nullptr, col);
    classStarShip* ship = old->GetMembers()[0];
    Open(fleet);
    Select(manager->StackedList(), ship);
    Press("FleetMan_Add_Button");
    EXPECT_EQ(fleet->HasMember(ship), c.added);
    EXPECT_EQ(!old->IsRemoved(), c.oldFleetRemains);
    if (!c.added) {
      EXPECT_EQ(old->HasMember(ship), c.oldFleetRemains);
      if (!c.oldFleetRemains) {
        EXPECT_EQ(ship->GetFleetID(), -1);
        EXPECT_TRUE(ship->IsActive()) << "on the map";
      }
    }
    Press("FleetMan_Cancel_Button");
    ++col;
  }
}

// The standing orders switch on the fleet and show their state.
TEST_F(FleetManagerTest, TheStandingOrdersSwitch) {
  CFleet* fleet = MakeFleet(1, 2);
  Open(fleet);
  Press("FleetMan_All_Sentry_Button");
  EXPECT_NE(fleet->m_lSentry, 0);
  EXPECT_TRUE(manager->IsFieldChecked(manager->Field("FleetMan_All_Sentry_Button")));
  Press("FleetMan_All_Sentry_Button");
  EXPECT_EQ(fleet->m_lSentry, 0);
  EXPECT_FALSE(manager->IsFieldChecked(manager->Field("FleetMan_All_Sentry_Button")));
}

// A fleet of space trucks on an empty tile switches automatic improvement
// with the build button, whose text follows.
TEST_F(FleetManagerTest, ASpaceTruckFleetSwitchesAutomaticImprovement) {
  CFleet* fleet = MakeFleet(1, 2, world.AbilityDesign("Truck", "SpaceTruck"));
  Open(fleet);
  EXPECT_EQ(manager->FieldText("FleetMan_All_Build_Button"), "Auto Mine");
  Press("FleetMan_All_Build_Button");
  EXPECT_NE(fleet->m_lAutoImprove, 0);
  EXPECT_EQ(manager->FieldText("FleetMan_All_Build_Button"), "Stop Mining");
  Press("FleetMan_All_Build_Button");
  EXPECT_EQ(fleet->m_lAutoImprove, 0);
  EXPECT_EQ(manager->FieldText("FleetMan_All_Build_Button"), "Auto Mine");
}

// With four starbases of the empire in the sector a constructor fleet is
// told so and no window opens.
TEST_F(FleetManagerTest, AFifthStarbaseInASectorIsRefused) {
  HeadlessShellScreens shellScreens;
  SetShellScreens(&shellScreens);
  local->Treasury().m_Treasury = 1000000;
  for (LONG i = 0; i < 4; ++i) world.Starbase(0, 2 + i, 2, kLocal);
  CFleet* fleet = MakeFleet(1, 2, world.AbilityDesign("Builder", "ConstructStarbase"), 5);
  Open(fleet);
  EXPECT_EQ(manager->FieldText("FleetMan_All_Build_Button"), "Construct");
  Press("FleetMan_All_Build_Button");
  EXPECT_TRUE(shellScreens.HasCall("UIShowMessageBox " + FleetPanelText("Dialog", "StarbaseError_1.11")))
      << (shellScreens.Calls().empty() ? "no call" : shellScreens.Calls().back());
  EXPECT_FALSE(shellScreens.HasCall("UIShowStarbaseWindow"));
  SetShellScreens(nullptr);
}

// Opening the manager and looking through its lists changes no game state.
TEST_F(FleetManagerTest, ShowingChangesNothing) {
  CFleet* fleet = MakeFleet(1, 3);
  classStarShip* lone = Warship(kLocal, "Lone");
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  Open(fleet);
  Select(manager->StackedList(), lone);
  Select(manager->FleetList(), fleet->GetMembers()[2]);
  manager->UpdateFields();
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
}

}  // namespace
