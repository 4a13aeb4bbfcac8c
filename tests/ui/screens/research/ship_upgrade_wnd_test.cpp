// The ship upgrade window over the game model's small galaxy, on the
// recording device: which designs it offers, the signed changes of its
// rows, the weeks of one ship and of a whole design, the payment plans (a
// design's plans are its ships' count times one ship's), what Accept
// starts, books and switches, the bounded walk to the next ship, and that
// showing and using the window without Accept leaves the galaxy as it was.
#include "ui/screens/research/ship_upgrade_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/component_def.h"
#include "data/empire_records.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/game/test_ships.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/planet/buildable_designs.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

classShipTypes* MakeDesign(classGalaxy& galaxy, const char* name, std::initializer_list<const char*> parts) {
  auto* design = new classShipTypes();
  design->SetName(name);
  design->SetDisplayName(name);
  for (const char* part : parts) design->AddComponent(FindComponentDef(part));
  galaxy.Ships().AddShipType(design);
  return design;
}

class UpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = CreateUpgradeShipWindow(harness.root());
    g_UpgradeShipCommands.Install(window);  // as the program's composition does
    colony = world.AddColony(4, 5, 0, 3000);
    colony->m_lStarport = 1;
    world.local->Planets().RecountColonies();
    // A slower hull of the same room, a stronger beam, and a hull twice as
    // large.
    qvtest::TestPart({{"Name", "SlowHull"}, {"ComponentClass", "6"}, {"Size", "40"}, {"HP", "30"},
                      {"Speed", "0"}, {"Range", "3"}, {"SensorRange", "1"}, {"Cost", "50"}});
    qvtest::TestPart({{"Name", "TestBeam"}, {"ComponentClass", "1"}, {"Size", "2"}, {"Damage", "5"},
                      {"Class", "1"}, {"Cost", "40"}});
    qvtest::TestPart({{"Name", "BigHull"}, {"ComponentClass", "6"}, {"Size", "80"}, {"HP", "60"},
                      {"Speed", "2"}, {"Cost", "90"}});
    striker = MakeDesign(world.Galaxy(), "Striker", {"SlowHull", "TestDriver", "TestMissile", "TestArmor", "TestBeam"});
    cruiser = MakeDesign(world.Galaxy(), "Cruiser", {"BigHull"});
    qvtest::MakeDesignsBuildable(*world.local, style,
                                 {world.warship, world.scout, world.freighter, world.trooper, striker, cruiser});
    world.local->Treasury().m_Treasury = 5000;
    world.local->Treasury().m_Expenses = 120;
  }
  void TearDown() override { world.local->Ships().SetShipStyle(nullptr); }

  void Press(const char* objId) {
    const WORD field = window->Field(objId);
    ASSERT_NE(field, 0xFFFF) << objId;
    window->OnMessage(window, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0);
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> names;
    window->TargetList()->ForEachDisplayed([&](CCustomListBoxEntry* row) {
      names.emplace_back(static_cast<CUpgradeShipEntryWnd*>(row)->Target()->GetName());
      return true;
    });
    return names;
  }
  CUpgradeShipEntryWnd* RowOf(const classShipTypes* design) const {
    return static_cast<CUpgradeShipEntryWnd*>(
        window->TargetList()->FindEntryByKey(static_cast<DWORD>(design->GetIdentifier())));
  }
  // The range grid of the local player from its colony, so a ship's refit
  // weeks follow its distance from it.
  void SupplyRange() {
    CSectorMapper& mapper = world.World().Mapper();
    mapper.GetZOCMap().SetInfluenceSource(4, 5, 0, 5.0f, 3.0f);
    mapper.SetCivUpdateFlag(true, 0);
    mapper.UpdateRangeGrid(-1);
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  CShipStyle style;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CUpgradeShipWnd* window = nullptr;
  classColony* colony = nullptr;
  classShipTypes* striker = nullptr;
  classShipTypes* cruiser = nullptr;
};

TEST_F(UpgradeTest, TheTargetsAreTheDesignsOfTheSameRoomTheEmpireMayBuild) {
  world.trooper->SetObsolete(1);
  world.freighter->SetAIDesigned(1);
  // A design of the same hull that is not the empire's is not offered.
  MakeDesign(world.Galaxy(), "Foreign", {"TestHull"});
  classStarShip* ship = world.Ship(world.warship, 8, 5, 0, "Valiant");
  window->SetUpgradeShip(ship);
  window->Show();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Warship", "Scout", "Striker"}));
  // The first row is chosen: the ship's own design.
  EXPECT_EQ(window->TargetDesign(), world.warship);
  EXPECT_EQ(window->FieldText("Upgrade_Details_Name_Title"), "Valiant");
  EXPECT_EQ(window->FieldText("Upgrade_Details_Type_Title"), "Warship");
  EXPECT_EQ(window->FieldText("Upgrade_All_Title"), "Refit all 1 ships of this design");

  // A design of a larger hull has no other design of its room: it offers
  // itself, and Accept only closes.
  classStarShip* big = world.Ship(cruiser, 9, 5, 0, "Colossus");
  window->SetUpgradeShip(big);
  window->Show();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Cruiser"}));
  EXPECT_EQ(window->TargetDesign(), cruiser);
  Press("Upgrade_Accept_Button");
  EXPECT_TRUE(window->IsHidden());
  EXPECT_EQ(big->m_lRefitTurns, 0);
  EXPECT_EQ(world.local->Leases().GetLeases().Count(), 0);
  EXPECT_EQ(world.local->Treasury().m_Treasury, 5000);
}

TEST_F(UpgradeTest, ARowShowsTheSignedChangeOfItsFigures) {
  window->SetUpgradeShip(world.Ship(world.warship, 8, 5, 0));
  window->Show();
  // Striker: a beam of 5 more, the same armour and hull, 2 less speed.
  ASSERT_NE(RowOf(striker), nullptr);
  EXPECT_EQ(RowOf(striker)->FieldText("Upgrade_Entry_Ship_Value"), "Attack +5, defense +0, hull +0, speed -2");
  EXPECT_EQ(RowOf(striker)->FieldText("Upgrade_Entry_Ship_Name_Title"), "Striker");
  EXPECT_EQ(RowOf(world.scout)->FieldText("Upgrade_Entry_Ship_Value"), "Attack -10, defense -5, hull +0, speed +0");
  // Choosing a row fills the target's side.
  window->ChooseUpgradeTarget(striker->GetIdentifier());
  EXPECT_EQ(window->FieldText("Upgrade_To_Beam_Value"), "5");
  EXPECT_EQ(window->FieldText("Upgrade_To_Mass_Value"), "4");
  EXPECT_EQ(window->FieldText("Upgrade_To_Armor_Value"), "5");
  EXPECT_EQ(window->FieldText("Upgrade_Beam_Value"), "0");
  const std::string details = window->ListText("Upgrade_To_Details_Listbox");
  EXPECT_EQ(details.substr(0, details.find('\n')), "Striker");
  EXPECT_NE(details.find("Attack 15"), std::string::npos) << details;
  EXPECT_NE(details.find("Speed 0 sect."), std::string::npos) << details;
}

TEST_F(UpgradeTest, TheWeeksOfOneShipAndOfEveryShipOfADesign) {
  SupplyRange();
  // Four tiles from the colony a refit takes 2 weeks, thirty tiles 5.
  classStarShip* near = world.Ship(world.warship, 8, 5, 0, "Near");
  classStarShip* far = world.Ship(world.warship, 34, 5, 0, "Far");
  ASSERT_EQ(near->CalcRefitTurns(striker), 2);
  ASSERT_EQ(far->CalcRefitTurns(striker), 5);
  struct Case {
    const char* what;
    classStarShip* ship;  // null: class mode
    const char* weeks;
  };
  const Case cases[] = {
      {"one ship", near, "2 weeks"},
      {"the design, 2 and 5 weeks", nullptr, "2 to 5 weeks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.ship != nullptr)
      window->SetUpgradeShip(c.ship);
    else
      window->SetUpgradeClass(world.warship);
    window->Show();
    window->ChooseUpgradeTarget(striker->GetIdentifier());
    EXPECT_EQ(window->FieldText("Upgrade_Time_Value"), c.weeks);
    Press("Upgrade_Cancel_Button");
  }
  // Ships of equal weeks read one number; the design's own refit a week.
  world.Galaxy().Objects().DiscardShip(far);
  world.Ship(world.warship, 4, 9, 0, "Twin");
  window->SetUpgradeClass(world.warship);
  window->Show();
  window->ChooseUpgradeTarget(striker->GetIdentifier());
  EXPECT_EQ(window->FieldText("Upgrade_Time_Value"), "2 weeks");
  EXPECT_EQ(window->FieldText("Upgrade_Details_Type_Title"), "2 ships of this design");
  EXPECT_EQ(window->FieldText("Upgrade_Diologue_Title"), "Refit Ship Class");
}

TEST_F(UpgradeTest, ADesignsPlansAreItsShipsCountTimesOneShips) {
  classStarShip* ship = world.Ship(world.warship, 8, 5, 0);
  world.Ship(world.warship, 9, 5, 0);
  world.Ship(world.warship, 10, 5, 0);
  const DWORD cost = static_cast<DWORD>(world.warship->GetUpgradeCost(*striker));
  const char* const slots[4] = {"Upgrade_Purchase_Title_Cost_Slot_1", "Upgrade_Purchase_Title_Cost_Slot_2",
                                "Upgrade_Purchase_Title_Cost_Slot_3", "Upgrade_Purchase_Title_Cost_Slot_4"};
  for (const LONG ships : {1, 3}) {
    SCOPED_TRACE(ships);
    if (ships == 1)
      window->SetUpgradeShip(ship);
    else
      window->SetUpgradeClass(world.warship);
    window->Show();
    window->ChooseUpgradeTarget(striker->GetIdentifier());
    for (int plan = 0; plan < 4; ++plan) {
      classLease expected;
      world.local->Leases().CalcLeasePlan(cost, plan, expected);
      const classLease* offered = window->Plan(plan);
      ASSERT_NE(offered, nullptr);
      EXPECT_EQ(offered->m_Price, expected.m_Price * ships) << plan;
      EXPECT_EQ(offered->m_PerTurnPayment, expected.m_PerTurnPayment * ships) << plan;
      EXPECT_EQ(offered->m_Turns, expected.m_Turns) << plan;
      // Paying in full has no weekly part.
      std::string text = std::to_string(offered->m_Price) + " bc now";
      if (offered->m_PerTurnPayment != 0)
        text += " + " + std::to_string(offered->m_PerTurnPayment) + " bc a week for " +
                std::to_string(offered->m_Turns) + " weeks";
      EXPECT_EQ(window->FieldText(slots[plan]), text) << plan;
      EXPECT_EQ(plan == 0, offered->m_PerTurnPayment == 0) << plan;
    }
    Press("Upgrade_Purchase_Buisiness_CheckBox_Slot_3");
    EXPECT_EQ(window->SelectedPlan(), 2);
    EXPECT_EQ(window->FieldText("Upgrade_Treasury_Value"), std::to_string(5000 - window->Plan(2)->m_Price) + " BC");
    EXPECT_EQ(window->FieldText("Upgrade_Expenses_Value"),
              std::to_string(120 + window->Plan(2)->m_PerTurnPayment) + " BC per turn");
    Press("Upgrade_Cancel_Button");
  }
}

TEST_F(UpgradeTest, AcceptForADesignRefitsItsFreeShipsBooksThePlanAndSwitchesTheColonies) {
  classStarShip* free = world.Ship(world.warship, 8, 5, 0, "Free");
  classStarShip* refitting = world.Ship(world.warship, 9, 5, 0, "Refitting");
  refitting->BeginRefit(world.scout->GetIdentifier(), 3);
  classStarShip* trader = world.Ship(world.warship, 10, 5, 0, "Trader");
  trader->SetOnTradeRoute(1);
  classStarShip* foreign = world.Ship(world.warship, 11, 5, 1, "Foreign");
  ASSERT_EQ(colony->BuildShip(world.warship, 0), 1);

  window->SetUpgradeClass(world.warship);
  window->Show();
  window->ChooseUpgradeTarget(striker->GetIdentifier());
  // The design's three ships are counted, and paid for, even those that
  // cannot be refitted now.
  EXPECT_EQ(window->ShipCount(), 3);
  Press("Upgrade_Purchase_Buisiness_CheckBox_Slot_2");
  const LONG price = window->Plan(1)->m_Price;
  const LONG payment = window->Plan(1)->m_PerTurnPayment;
  Press("Upgrade_Accept_Button");

  EXPECT_TRUE(window->IsHidden());
  EXPECT_EQ(free->m_lRefitDesignId, striker->GetIdentifier());
  EXPECT_GT(free->m_lRefitTurns, 0);
  EXPECT_EQ(refitting->m_lRefitDesignId, world.scout->GetIdentifier());
  EXPECT_EQ(trader->m_lRefitTurns, 0);
  EXPECT_EQ(foreign->m_lRefitTurns, 0);
  EXPECT_STREQ(colony->GetMilitaryProject(), "Striker");
  // The plan is the empire's now; the window holds the other three.
  EXPECT_EQ(world.local->Treasury().m_Treasury, 5000 - price);
  ASSERT_EQ(world.local->Leases().GetLeases().Count(), 1);
  EXPECT_EQ(world.local->Leases().GetLeases().First()->m_PerTurnPayment, payment);
  EXPECT_EQ(window->Plan(1), nullptr);
  EXPECT_NE(window->Plan(0), nullptr);
  EXPECT_EQ(window->CurrentDesign(), nullptr);
}

TEST_F(UpgradeTest, TheWalkToAnotherShipEndsWhenTheShipHasLeftTheList) {
  classStarShip* first = world.Ship(world.warship, 8, 5, 0, "First");
  world.Ship(world.warship, 9, 5, 1, "Foreign");
  classStarShip* second = world.Ship(world.scout, 10, 5, 0, "Second");
  window->SetUpgradeShip(first);
  window->NextUpgradeShip();
  EXPECT_EQ(window->Ship(), second);
  // Forward wraps to the head of the list; backward stops at it.
  window->NextUpgradeShip();
  EXPECT_EQ(window->Ship(), first);
  window->PreviousUpgradeShip();
  EXPECT_EQ(window->Ship(), first);
  window->SetUpgradeShip(second);
  window->PreviousUpgradeShip();
  EXPECT_EQ(window->Ship(), first);
  // A ship outside the galaxy's list (none of the others may be refitted):
  // both walks give up after one round.
  second->SetOwner(1);
  first->SetOwner(1);
  classStarShip loose(world.warship);
  loose.SetOwner(0);
  window->SetUpgradeShip(&loose);
  window->NextUpgradeShip();
  window->PreviousUpgradeShip();
  EXPECT_EQ(window->Ship(), &loose);
  window->CloseUpgrade();
}

TEST_F(UpgradeTest, ShowingAndUsingTheWindowWithoutAcceptChangesNothing) {
  classStarShip* ship = world.Ship(world.warship, 8, 5, 0);
  world.Ship(world.warship, 34, 5, 0);
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  UIShowUpgradeShip(ship);
  ASSERT_FALSE(window->IsHidden());
  EXPECT_EQ(window->Ship(), ship);
  window->ChooseUpgradeTarget(striker->GetIdentifier());
  Press("Upgrade_Purchase_Buisiness_CheckBox_Slot_4");
  Press("Upgrade_All_Checkbox");
  EXPECT_TRUE(window->IsClassMode());
  Press("Upgrade_Cancel_Button");
  window->SetUpgradeClass(world.warship);
  window->Show();
  Press("Upgrade_Cancel_Button");
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
  EXPECT_EQ(world.local->Leases().GetLeases().Count(), 0);
}

}  // namespace
