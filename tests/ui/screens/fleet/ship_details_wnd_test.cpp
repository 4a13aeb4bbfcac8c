// The ship details window over the game model's small galaxy, on the
// recording device: Last and Next over the owner's single ships, the cargo
// row, a design opened through the popup and shown without a ship made for
// it, the command buttons of a foreign ship, the component readout, and
// looks that change no state.
#include "ui/screens/fleet/ship_details_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_ships.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/fleet/ship_data_readout.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

constexpr LONG kDetailsLocal = 0;
constexpr LONG kDetailsOther = 1;

// Shared setup for the window tests. A test puts ships into the world, opens the window through
// the popup queue as the game does, and then presses its buttons by field name.
class ShipDetailsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global points at a member of this fixture, so TearDown has to null it again before that
    // member is destroyed.
    g_pPopupManager = &popups;
    details = CreateShipDetailsWindow(harness.root());
    ASSERT_NE(details, nullptr);
  }
  void TearDown() override {
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  // Opens the window on a ship. Clearing first drops whatever an earlier call left queued or open,
  // so a test can call this repeatedly. A failed assertion here leaves only this helper; the test
  // itself runs on.
  void Open(classStarShip* ship) {
    popups.Clear(0);
    PopupRequest request;
    request.pObject = ship;
    popups.Push(CShipDetailsWnd::kPopupKind, request);
    // Push only queues the request; the window becomes current in Update.
    popups.Update();
    ASSERT_EQ(popups.CurrentWindow(), details);
  }
  // Hands the activate message straight to the window without a mouse click, so the button's place
  // on the screen plays no part. An unknown field name yields 0xFFFF and stops here, before any
  // message is sent.
  void Press(const char* objId) {
    const WORD id = details->Field(objId);
    ASSERT_NE(id, 0xFFFF) << objId;
    details->OnMessage(details, MWinMessage(MWIN_MSG_ACTIVATE, id), 0, 0);
  }

  // Members are built from top to bottom and destroyed in reverse, so the installed screens exist
  // before the world and the windows and outlive them.
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CShipDetailsWnd* details = nullptr;
};

TEST_F(ShipDetailsTest, LastAndNextStepThroughTheOwnersSingleShips) {
  classStarShip* a = world.Ship(world.warship, 5, 5, kDetailsLocal, "A");
  world.Ship(world.warship, 6, 5, kDetailsOther, "Foreign");
  classStarShip* b = world.Ship(world.warship, 7, 5, kDetailsLocal, "B");
  world.Starbase(0, 8, 5, kDetailsLocal);
  // The member ship is an argument of the call, so it is made before its fleet and after the
  // starbase. No pointer to it is kept, hence the search by name below.
  world.Fleet(9, 5, kDetailsLocal, 1, {world.Ship(world.scout, 9, 5, kDetailsLocal, "Member")});
  classStarShip* c = world.Ship(world.warship, 10, 5, kDetailsLocal, "C");
  classStarShip* member = nullptr;
  for (classStarShip* ship = world.Galaxy().Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext()))
    if (ship->GetName() == "Member") member = ship;
  ASSERT_NE(member, nullptr);
  struct Case {
    classStarShip* from;
    int direction;
    classStarShip* shown;
  };
  // Next wraps to the first; Previous stops at the first. The fleet and the
  // starbase are skipped; a fleet's member is a single ship of its own.
  const Case cases[] = {{a, 1, b}, {b, 1, member}, {c, 1, a}, {a, -1, a}, {c, -1, member}, {b, -1, a}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.from->GetName() + (t.direction > 0 ? " next" : " previous"));
    // Each case opens its own starting ship again, because the press before it may have moved the
    // window to another one.
    Open(t.from);
    Press(t.direction > 0 ? "Ship_Details_Next_Ship" : "Ship_Details_Last_Ship");
    EXPECT_EQ(details->GetShip(), t.shown);
    EXPECT_EQ(details->FieldText("Ship_Details_Name_Title"), t.shown->GetName());
  }
}

TEST_F(ShipDetailsTest, ACarrierShowsItsCargoOnlyWhenItCarriesSome) {
  classStarShip* troops = world.Ship(world.transport, 5, 5, kDetailsLocal, "Hauler");
  struct Case {
    LONG cargo;
    const char* title;
    const char* value;
  };
  // Row 6 has two uses: without cargo it is the upkeep row, with 5 aboard it reads "Troops" and "5
  // million". A null value means that only the title is compared.
  for (const Case& c : {Case{0, "Upkeep", nullptr}, Case{5, "Troops", "5 million"}}) {
    SCOPED_TRACE(c.cargo);
    troops->m_lCargoCount = c.cargo;
    // The cargo is set before opening, so the rows are filled from the new count.
    Open(troops);
    ASSERT_NE(details->Row(6), nullptr);
    EXPECT_EQ(details->Row(6)->Title(), c.title);
    if (c.value != nullptr) {
      EXPECT_EQ(details->Row(6)->Value(), c.value);
    }
  }
  EXPECT_EQ(details->Row(0)->Title(), "Hit points");
}

TEST_F(ShipDetailsTest, ADesignIsShownWithoutAShipMadeForIt) {
  auto countShips = [this] {
    LONG count = 0;
    for (classStarShip* ship = world.Galaxy().Objects().GetFirstShip(); ship != nullptr;
         ship = static_cast<classStarShip*>(ship->GetNext()))
      ++count;
    return count;
  };
  const LONG ships = countShips();
  // The count alone would miss a temporary ship that was made and deleted again; the next
  // identifier shows it if the ship took a number.
  const LONG nextShipId = world.Galaxy().Objects().m_lNextShipId;
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  // A design the request names by an identifier no design has opens
  // nothing; the warship's opens the window in design mode.
  PopupRequest unknown;
  unknown.nDesignID = 999999;
  // Checks the premise first: if some design did carry this number, the empty result below would
  // prove nothing.
  ASSERT_EQ(world.Galaxy().Ships().FindShipTypeById(unknown.nDesignID, true), nullptr);
  popups.Push(CShipDetailsWnd::kPopupKind, unknown);
  popups.Update();
  EXPECT_EQ(popups.CurrentWindow(), nullptr);
  // The refused request is also gone from the queue, so it can't be what opens after the next
  // push.
  EXPECT_EQ(popups.QueuedCount(), 0u);
  UIShowShipTypeDetails(world.warship);
  popups.Update();
  ASSERT_EQ(popups.CurrentWindow(), details);
  EXPECT_EQ(details->GetDesign(), world.warship);
  EXPECT_EQ(details->GetShip(), nullptr);
  EXPECT_EQ(details->FieldText("Ship_Details_Name_Title"), "Warship");
  // Rows 4 and 5 have no figure when only a design is shown.
  EXPECT_EQ(details->Row(4)->Value(), "N/A");
  EXPECT_EQ(details->Row(5)->Value(), "N/A");
  // Design mode disables the report button too, which stays enabled for a foreign ship.
  for (const char* objId :
       {"Ship_Details_Sweep_Button", "Ship_Details_Retreat_Button", "Ship_Details_Attack_Button",
        "Ship_Details_Rally_Button", "Ship_Details_Guard_Button", "Ship_Details_Sentry_Button",
        "Ship_Details_Survey_Button", "Ship_Details_Disband_Button", "Ship_Details_Build_Button",
        "Ship_Details_Upgrade_Button", "Ship_Details_Report_Button"})
    EXPECT_TRUE(details->IsFieldDisabled(objId)) << objId;
  // With no ship behind the window, this figure has to come from the design.
  EXPECT_EQ(details->FieldText("ShipDetails_Missile_Value"), "6");
  EXPECT_EQ(countShips(), ships);
  EXPECT_EQ(world.Galaxy().Objects().m_lNextShipId, nextShipId);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

TEST_F(ShipDetailsTest, AnotherEmpiresShipIsReadOnlyAndShowingChangesNothing) {
  classStarShip* foreign = world.Ship(world.warship, 5, 5, kDetailsOther, "Raider");
  classStarShip* own = world.Ship(world.warship, 6, 6, kDetailsLocal, "Lance");
  // Taken after both ships are made, since making them changes the state, and compared before the
  // sentry press, which changes it on purpose.
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  Open(foreign);
  EXPECT_TRUE(details->IsReadOnly());
  EXPECT_TRUE(details->IsFieldDisabled("Ship_Details_Sentry_Button"));
  EXPECT_FALSE(details->IsFieldDisabled("Ship_Details_Report_Button"));
  Open(own);
  EXPECT_FALSE(details->IsReadOnly());
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
  // The local player's toggles act and the check follows the mode.
  EXPECT_FALSE(details->IsFieldDisabled("Ship_Details_Sentry_Button"));
  Press("Ship_Details_Sentry_Button");
  EXPECT_NE(own->m_lSentry, 0);
  EXPECT_TRUE(details->IsFieldChecked("Ship_Details_Sentry_Button"));
}

TEST(ShipDataReadout, PartsAreGroupedWithTheirLabelsAndFigures) {
  qvtest::ScreensInstall install;
  qvtest::ShipWorld world;
  auto part = [](const char* name, const char* display, const char* partClass,
                 std::initializer_list<std::pair<const char*, const char*>> more) {
    CComponentDef* def =
        qvtest::TestPart({{"Name", name}, {"DisplayName", display}, {"ComponentClass", partClass}});
    // The extra values arrive after TestPart has returned, so CacheFields must run after the last
    // of them for the cached fields to include them.
    for (const auto& v : more) def->AddValue(v.first, v.second);
    def->CacheFields();
    return def;
  };
  classShipTypes design;
  design.SetName("Probe");
  design.SetDescription("A test design.");
  // In design order: an engine before the weapons; the groups sort them.
  design.AddComponent(part("RdEngine", "Ion Drive", "3", {{"Speed", "4"}}));
  design.AddComponent(part("RdHull", "Frigate Hull", "6", {}));
  design.AddComponent(part("RdLaser", "Laser", "1", {{"Damage", "5"}, {"Class", "1"}}));
  // A weapon whose Class is 3 gets no label and the figure 0 in spite of its Damage of 7, which
  // explains the two spaces in "Odd Gun:  0".
  design.AddComponent(part("RdOdd", "Odd Gun", "1", {{"Damage", "7"}, {"Class", "3"}}));
  design.AddComponent(part("RdShield", "Deflector", "2", {{"Absorption", "3"}, {"Class", "1"}}));
  design.AddComponent(part("RdCargo", "Hold", "0", {{"Ability", "trade"}}));
  design.AddComponent(part("RdPods", "Pods", "0", {{"MaxCapacity", "20"}}));
  std::string text;
  BuildShipDataReadout(&design, text);
  // The hull has its own section, then come weapons, shield, engine and the parts of class 0. The
  // engine was added first yet stands after the Deflector, while Laser and Odd Gun, like Hold and
  // Pods, keep their design order within the group.
  EXPECT_EQ(text,
            "A test design.\n\nHull\nFrigate Hull\n\nComponents\n"
            "Laser: beam 5\nOdd Gun:  0\nDeflector: shield 3\nIon Drive: speed 4\n"
            "Hold: trade goods\nPods: capacity 20\n");
  // The string still holds the previous readout, so the empty result shows that a null design
  // clears it rather than leaving it alone.
  BuildShipDataReadout(nullptr, text);
  EXPECT_EQ(text, "");
}

}  // namespace
