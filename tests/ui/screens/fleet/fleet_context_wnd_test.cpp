// The fleet side panel as the game screen's fleet panel, over the small
// ship world with the screens' own port: the member checkbox (a fleet left
// with one member is disbanded and the side panel shows that ship; more
// members refresh on the next frame), the buttons of an own and a foreign
// fleet, the Manage/Details text, the row pool, and a fleet the game model
// removes.
#include "ui/screens/fleet/fleet_context_wnd.h"

#include <memory>
#include <string>
#include <vector>

#include "flow/process_manager.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "tests/ui/screens/fleet/fleet_panels_fixture.h"

namespace {

class FleetContextTest : public qvtest::FleetPanelsTest {
 protected:
  void SetUp() override {
    FleetPanelsTest::SetUp();
    previousProcesses = g_pProcessManager;
    g_pProcessManager = &processes;
    panel = RegisterFleetContextPanel(*gameScreen);
    ASSERT_NE(panel, nullptr);
  }
  void TearDown() override {
    g_pProcessManager = previousProcesses;
    FleetPanelsTest::TearDown();
  }

  // A fleet of n warships of the owner at (10, 10), the galaxy's selection,
  // shown in the side panel.
  CFleet* ShowFleet(LONG owner, int n, LONG fleetId = 1) {
    std::vector<classStarShip*> ships;
    for (int i = 0; i < n; ++i) ships.push_back(Warship(owner, ("Ship" + std::to_string(i)).c_str()));
    CFleet* fleet = world.Fleet(10, 10, owner, fleetId, {});
    for (classStarShip* ship : ships) fleet->AddShip(ship, false, true);
    fleet->RecalcStats();
    world.Galaxy().Units().SetSelectedShip(fleet);
    gameScreen->ShowContextFor(fleet);
    return fleet;
  }
  CFleetContextEntryWnd* Row(int index) {
    CustomListBox* list = panel->MemberList();
    return list != nullptr && index < static_cast<int>(list->rows.size())
               ? dynamic_cast<CFleetContextEntryWnd*>(list->rows[static_cast<size_t>(index)])
               : nullptr;
  }
  void Untick(int index) {
    CFleetContextEntryWnd* row = Row(index);
    ASSERT_NE(row, nullptr);
    const WORD box = row->GetFieldId("Fleet_Context_Checkbox");
    row->OnMessage(row, MWinMessage(MWIN_MSG_ACTIVATE, box), 0, 0);
  }
  void Press(const char* objId) {
    panel->OnMessage(panel, MWinMessage(MWIN_MSG_ACTIVATE, panel->Field(objId)), 0, 0);
  }
  bool Disabled(const char* objId) { return panel->GetFieldWindow(panel->Field(objId))->disabled != 0; }

  CProcessManager::Owner processesOwner = CProcessManager::Create();
  CProcessManager& processes = *processesOwner;
  CProcessManager* previousProcesses = nullptr;
  CFleetContextWnd* panel = nullptr;
};

TEST_F(FleetContextTest, AFleetShowsItsSummaryValuesAndMembers) {
  CFleet* fleet = ShowFleet(kLocal, 3);
  EXPECT_EQ(gameScreen->PanelKindShown(), CGameScreen::PANEL_FLEET);
  EXPECT_FALSE(panel->IsHidden());
  EXPECT_EQ(panel->FieldText("Fleet_Context_Title"), fleet->GetName());
  EXPECT_EQ(panel->FieldText("Fleet_Context_Ships_Title"), "(3)");
  EXPECT_EQ(panel->FieldText("Fleet_Context_Lagistics_Value"), "6/100");
  // Three warships: mass driver 4 and missile 6 and armour 5 each.
  EXPECT_EQ(panel->FieldText("Fleet_Context_Mass_Value"), "12");
  EXPECT_EQ(panel->FieldText("Fleet_Context_Missile_Value"), "18");
  EXPECT_EQ(panel->FieldText("Fleet_Context_Armor_Value"), "15");
  EXPECT_EQ(panel->FieldText("Fleet_Context_Beam_Value"), "0");
  const std::string stats = panel->FieldText("Fleet_Context_Stats_Title");
  EXPECT_NE(stats.find("No destination"), std::string::npos) << stats;
  ASSERT_EQ(panel->MemberList()->rows.size(), 3u);
  EXPECT_EQ(std::string(Row(1)->GetFieldText(Row(1)->GetFieldId("Fleet_Context_Name_Title"))), "Ship1");
  EXPECT_EQ(panel->FieldText("Fleet_Context_Details_Button"), "Manage");
}

// Unticking a member: with two or more left the fleet stays and the list is
// made again on the next frame; with one left the fleet is disbanded and the
// side panel shows that ship.
TEST_F(FleetContextTest, UntickingAMemberTakesItOutAndALoneShipLeavesTheFleet) {
  struct Case {
    int members;
    bool disbanded;
  };
  for (const Case& c : {Case{3, false}, Case{2, true}}) {
    SCOPED_TRACE(c.members);
    CFleet* fleet = ShowFleet(kLocal, c.members, c.members);
    classStarShip* first = fleet->GetMembers()[0];
    classStarShip* second = fleet->GetMembers()[1];
    Untick(0);
    EXPECT_EQ(first->GetFleetID(), -1);
    EXPECT_EQ(fleet->IsRemoved(), c.disbanded);
    if (c.disbanded) {
      EXPECT_EQ(panel->GetFleet(), nullptr);
      EXPECT_EQ(world.Galaxy().Units().GetSelectedShip(), second);
      EXPECT_EQ(gameScreen->PanelKindShown(), CGameScreen::PANEL_SHIP);
    } else {
      EXPECT_EQ(fleet->GetMemberCount(), 2);
      EXPECT_TRUE(panel->NeedsRebuild());
      processes.UpdateProcesses(16);
      EXPECT_FALSE(panel->NeedsRebuild());
      EXPECT_EQ(panel->MemberList()->rows.size(), 2u);
      EXPECT_EQ(panel->FieldText("Fleet_Context_Ships_Title"), "(2)");
    }
  }
}

// An own fleet's Details opens the fleet manager, or with a member selected
// that ship's details; a foreign fleet's opens ship reports, and its
// Disband and Assign are off.
TEST_F(FleetContextTest, DetailsOpenByOwnershipAndSelection) {
  struct Case {
    LONG owner;
    bool selectRow;
    int kind;
    bool reportsMember;
  };
  const Case cases[] = {{kLocal, false, 45, false}, {kLocal, true, 32, true}, {kRival, false, 47, false},
                        {kRival, true, 47, true}};
  LONG id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner * 10 + c.selectRow);
    CFleet* fleet = ShowFleet(c.owner, 2, id++);
    EXPECT_EQ(Disabled("Fleet_Context_Disband_Button"), c.owner != kLocal);
    EXPECT_EQ(Disabled("Fleet_Context_Assign_Button"), c.owner != kLocal);
    if (c.selectRow) {
      ASSERT_TRUE(harness.ClickMiddle(Row(1)));
      EXPECT_EQ(panel->FieldText("Fleet_Context_Details_Button"), "Details");
    }
    popups.Clear(0);
    Press("Fleet_Context_Details_Button");
    ASSERT_EQ(popups.QueuedKinds(), std::vector<int>{c.kind});
    popups.Clear(0);
    EXPECT_FALSE(fleet->IsRemoved());
  }
}

TEST_F(FleetContextTest, DisbandIsRefusedWhileTheFleetIsAboutToAttackUnderTheMovementBan) {
  CFleet* fleet = ShowFleet(kLocal, 2);
  fleet->m_lAboutToAttack = 1;
  g_bPreventMoveShip = true;
  Press("Fleet_Context_Disband_Button");
  EXPECT_FALSE(fleet->IsRemoved());
  g_bPreventMoveShip = false;
  Press("Fleet_Context_Disband_Button");
  EXPECT_TRUE(fleet->IsRemoved());
  EXPECT_EQ(gameScreen->PanelKindShown(), CGameScreen::PANEL_GRAPHS);
}

// The pool grows to the largest fleet shown and is handed out again from
// its start: a smaller fleet makes no new rows.
TEST_F(FleetContextTest, ASmallerFleetReusesThePoolsRows) {
  ShowFleet(kLocal, 4, 1);
  ASSERT_EQ(panel->PoolSize(), 4u);
  CFleetContextEntryWnd* firstRow = Row(0);
  CFleet* small = ShowFleet(kLocal, 2, 2);
  EXPECT_EQ(panel->PoolSize(), 4u);
  ASSERT_EQ(panel->MemberList()->rows.size(), 2u);
  EXPECT_EQ(Row(0), firstRow);
  EXPECT_EQ(Row(0)->ShipId(), small->GetMembers()[0]->GetIndex());
}

// A fleet the game model destroys leaves the galaxy at the turn starts that
// follow; when it is deleted the panel lets it go and the screen shows no
// object; the panel never reads it again.
TEST_F(FleetContextTest, AFleetTheModelRemovesIsForgotten) {
  CFleet* fleet = ShowFleet(kLocal, 2);
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  panel->UpdateFields();
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
  fleet->Destroy(0);
  for (int turn = 0; turn < 6; ++turn) world.Galaxy().Objects().PurgeRemovedObjects();
  EXPECT_EQ(panel->GetFleet(), nullptr);
  EXPECT_EQ(gameScreen->PanelKindShown(), CGameScreen::PANEL_GRAPHS);
  EXPECT_TRUE(panel->IsHidden());
  panel->UpdateFields();
}

}  // namespace
