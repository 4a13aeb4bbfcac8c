// The purchase window over the game model's small galaxy, on the recording
// device: the four offers are the empire's lease plans for what is left to
// pay, with their cost texts and the totals of the chosen plan; a ship is
// bought by input replay from the quick project dialog, paid once, and a
// second purchase in the same turn takes no money; the head of a build
// queue is bought and finished at once through the planet screen; an
// improvement offer that is cancelled keeps no reference.
#include "ui/screens/planet/purchase_wnd.h"

#include <gtest/gtest.h>

#include <string>

#include "data/empire_records.h"
#include "data/game_types.h"
#include "data/planet_improvement.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/planet/buildable_designs.h"
#include "ui/framework/list_box.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_wnd.h"
#include "ui/screens/planet/quick_project_wnd.h"

namespace {

class PurchaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    window = CreatePurchaseWindow(harness.root());
    dialog = CreateQuickProjectWindow(harness.root());
    g_QuickProjectCommands.Install(dialog);  // as the program's composition does
    world.Galaxy().Settings().m_lDifficulty = 1;
    colony = world.AddColony(4, 5, 0, 3000);
    colony->m_lStarport = 1;
    colony->GetPlanet()->SetName("Tessaly");
    world.local->Planets().RecountColonies();
    qvtest::MakeDesignsBuildable(*world.local, style, {world.warship, world.scout});
  }
  void TearDown() override {
    world.local->Ships().SetShipStyle(nullptr);
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  ::testing::AssertionResult ClickOn(classEditFieldWin* owner, WORD field) {
    return harness.ClickMiddle(owner->GetFieldWindow(field));
  }
  void Press(const char* objId) {
    const WORD field = window->Field(objId);
    ASSERT_NE(field, 0xFFFF) << objId;
    window->OnMessage(window, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0);
  }
  int Leases() const { return world.local->Leases().GetLeases().Count(); }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  CShipStyle style;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CPurchaseWnd* window = nullptr;
  CQuickProjectWnd* dialog = nullptr;
  classColony* colony = nullptr;
};

TEST_F(PurchaseTest, TheOffersAreTheEmpiresPlansForWhatIsLeftToPay) {
  // Expected figures worked out apart from the game (g = trunc(A^1.1),
  // the weeks scaled by (100 - interest) / 100 in single precision,
  // difficulty 1): A = 1000 gives g = 1995; A = 2,000,000,000 gives a g
  // past the 32-bit range, held at its end, and so every price.
  struct Case {
    LONG amount;
    LONG interest;
    const char* costs[4];
  };
  const Case cases[] = {
      {0, 0, {"0 bc now", "0 bc now + 1 bc a week for 0 weeks", "50 bc now + 5 bc a week for 11 weeks",
              "50 bc now + 1 bc a week for 30 weeks"}},
      {1000, 0, {"11970 bc now", "7980 bc now + 400 bc a week for 103 weeks",
                 "4040 bc now + 136 bc a week for 106 weeks", "2045 bc now + 66 bc a week for 684 weeks"}},
      {1000, 100, {"11970 bc now", "7980 bc now + 400 bc a week for 0 weeks",
                   "4040 bc now + 136 bc a week for 0 weeks", "2045 bc now + 66 bc a week for 0 weeks"}},
      {1000, -99, {"11970 bc now", "7980 bc now + 400 bc a week for 204 weeks",
                   "4040 bc now + 136 bc a week for 210 weeks", "2045 bc now + 66 bc a week for 1361 weeks"}},
      {2000000000, 0, {"2147483647 bc now", "2147483647 bc now + 429496730 bc a week for 492580 weeks",
                       "2147483647 bc now + 139024 bc a week for 397347 weeks",
                       "2147483647 bc now + 135695 bc a week for 43816272 weeks"}},
  };
  const char* const slots[4] = {"PurchaseWnd_Title_Cost_Slot1", "PurchaseWnd_Title_Cost_Slot2",
                                "PurchaseWnd_Title_Cost_Slot3", "PurchaseWnd_Title_Cost_Slot4"};
  const char* const boxes[4] = {"PurchaseWnd_Buisiness_CheckBox_Slot1", "PurchaseWnd_Buisiness_CheckBox_Slot2",
                                "PurchaseWnd_Buisiness_CheckBox_Slot3", "PurchaseWnd_Buisiness_CheckBox_Slot4"};
  world.local->Treasury().m_Treasury = 5000;
  world.local->Treasury().m_Expenses = 120;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.amount) + " at interest " + std::to_string(c.interest));
    world.local->Abilities().m_Ability[ABILITY_INTEREST_RATES] = c.interest;
    // What is left is the design's cost less what the colony has put in.
    colony->m_lMilitaryProgress = world.warship->GetStats().lCost - c.amount;
    window->OpenForShip(world.warship, colony);
    ASSERT_FALSE(window->IsHidden());
    EXPECT_EQ(window->FieldText("PurchaseWnd_Title"), "Buy Ship");
    EXPECT_EQ(window->FieldText("PurchaseWnd_Value_BuyingItem"), world.warship->GetDisplayName());
    for (int plan = 0; plan < 4; ++plan) EXPECT_EQ(window->FieldText(slots[plan]), c.costs[plan]) << plan;
    // Plan 0 is chosen at first; each box chooses its plan and the totals
    // follow it, below 0 when the price is more than the treasury.
    for (int plan : {0, 3, 1}) {
      if (plan != 0) Press(boxes[plan]);
      EXPECT_EQ(window->SelectedPlan(), plan);
      for (int box = 0; box < 4; ++box) EXPECT_EQ(window->IsFieldChecked(boxes[box]), box == plan) << box;
      const classLease* offer = window->Offer(plan);
      ASSERT_NE(offer, nullptr);
      EXPECT_EQ(window->FieldText("PurchaseWnd_Value_TreasuryAfter"),
                std::to_string(5000LL - offer->m_Price) + " bc");
      EXPECT_EQ(window->FieldText("PurchaseWnd_Value_WeeklyAfter"),
                std::to_string(120LL + offer->m_PerTurnPayment) + " bc");
    }
    Press("PurchaseWnd_Button_Cancel");
    EXPECT_TRUE(window->IsHidden());
    EXPECT_EQ(window->Offer(0), nullptr);
  }
  // Opening the offer made the design the colony's project; nothing was
  // bought or charged.
  EXPECT_STREQ(colony->m_szMilitaryProject, world.warship->GetName());
  EXPECT_EQ(colony->m_lPurchased, 0);
  EXPECT_EQ(world.local->Treasury().m_Treasury, 5000);
  EXPECT_EQ(Leases(), 0);
}

TEST_F(PurchaseTest, AShipIsBoughtOnceATurn) {
  world.local->Treasury().m_Treasury = 20000;
  colony->BuildShip(world.scout, 0);
  harness.SetOwnerUnderTest(dialog);
  UIShowQuickProject(colony->GetPlanet(), CQuickProjectWnd::kShipMode, 0);
  popups.Update();
  ASSERT_FALSE(dialog->IsHidden());
  ASSERT_NE(dialog->GetList(), nullptr);
  // The warship is chosen in the list, then bought on plan 2.
  ASSERT_EQ(dialog->GetList()->SelectById(static_cast<DWORD>(world.warship->GetIdentifier()), true), 0);
  EXPECT_STREQ(colony->m_szMilitaryProject, world.warship->GetName());
  EXPECT_FALSE(dialog->IsFieldDisabled("QuickProject_Buy_Button"));
  ASSERT_TRUE(ClickOn(dialog, dialog->Field("QuickProject_Buy_Button")));
  ASSERT_FALSE(window->IsHidden());
  EXPECT_EQ(window->Kind(), CPurchaseWnd::kBuyingShip);
  ASSERT_TRUE(ClickOn(window, window->Field("PurchaseWnd_Buisiness_CheckBox_Slot3")));
  ASSERT_EQ(window->SelectedPlan(), 2);
  classLease plan;
  world.local->Leases().CalcLeasePlan(static_cast<DWORD>(world.warship->GetStats().lCost), 2, plan);
  ASSERT_TRUE(ClickOn(window, window->Field("PurchaseWnd_Button_OK")));
  EXPECT_TRUE(window->IsHidden());
  EXPECT_EQ(world.local->Treasury().m_Treasury, 20000 - plan.m_Price);
  ASSERT_EQ(Leases(), 1);
  const classLease* lease = world.local->Leases().GetLeases().First();
  std::string thumbnail;
  world.warship->GetThumbnailPath(world.local->Ships().GetShipStylePrefix(), world.local->Banner().m_RaceID,
                                  thumbnail);
  EXPECT_EQ(lease->m_Name, thumbnail);
  EXPECT_EQ(lease->m_PerTurnPayment, plan.m_PerTurnPayment);
  EXPECT_EQ(colony->m_lPurchased, 1);
  EXPECT_EQ(colony->m_lMilitaryProgress, colony->m_lProjectCost);
  // The dialog, still shown, knows the colony has bought this turn.
  EXPECT_FALSE(dialog->IsHidden());
  EXPECT_TRUE(dialog->IsFieldDisabled("QuickProject_Buy_Button"));

  // A second purchase in the same turn: the colony refuses, and nothing is
  // charged or leased.
  window->OpenForShip(world.warship, colony);
  Press("PurchaseWnd_Buisiness_CheckBox_Slot1");
  Press("PurchaseWnd_Button_OK");
  EXPECT_TRUE(window->IsHidden());
  EXPECT_EQ(world.local->Treasury().m_Treasury, 20000 - plan.m_Price);
  EXPECT_EQ(Leases(), 1);
}

TEST_F(PurchaseTest, ACancelledImprovementOfferKeepsNoReference) {
  world.local->Treasury().m_Treasury = 1000;
  world.AttachSurface(colony);
  IPlanetImprovement* farm = world.Make("Farm");
  const LONG references = farm->AddRef();
  farm->Release();
  window->OpenForImprovement(farm, colony, PlanetTile{3, 1});
  EXPECT_FALSE(window->IsHidden());
  EXPECT_EQ(window->HeldImprovement(), farm);
  EXPECT_EQ(window->Kind(), CPurchaseWnd::kBuyingImprovement);
  EXPECT_EQ(window->FieldText("PurchaseWnd_Title"), "Buy Project");
  EXPECT_EQ(window->FieldText("PurchaseWnd_Value_BuyingItem"), farm->GetNameText());
  // A second offer replaces the first, which the window lets go of.
  window->OpenForImprovement(farm, colony, PlanetTile{3, 2});
  EXPECT_EQ(farm->AddRef(), references + 1);
  farm->Release();
  Press("PurchaseWnd_Button_Cancel");
  EXPECT_TRUE(window->IsHidden());
  EXPECT_EQ(window->HeldImprovement(), nullptr);
  EXPECT_EQ(farm->AddRef(), references);
  farm->Release();
  EXPECT_EQ(world.local->Treasury().m_Treasury, 1000);
  farm->Release();
  // Null arguments open nothing.
  window->OpenForImprovement(nullptr, colony, PlanetTile{0, 0});
  window->OpenForShip(world.warship, nullptr);
  EXPECT_TRUE(window->IsHidden());
}

TEST_F(PurchaseTest, BuyingTheQueueHeadFinishesItAtOnce) {
  // The planet screen places and finishes what is bought.
  CPlanetWnd* screen = CreatePlanetScreen(harness.root());
  g_PlanetScreenCommands.Install(screen);  // as the program's composition does
  screen->Hide(0);
  qvtest::SurfaceProbe* surface = world.AttachSurface(colony);
  IPlanetImprovement* farm = world.Make("Farm");
  IPlanetImprovement* lab = world.Make("Lab");
  surface->Enqueue(farm, PlanetTile{3, 1});
  surface->Enqueue(lab, PlanetTile{4, 1});
  world.local->Treasury().m_Treasury = 1000;
  classLease plan;
  world.local->Leases().CalcLeasePlan(static_cast<DWORD>(farm->GetRemainingCost()), 0, plan);
  harness.SetOwnerUnderTest(dialog);
  UIShowQuickProject(colony->GetPlanet(), CQuickProjectWnd::kImprovementMode, 0);
  popups.Update();
  ASSERT_FALSE(dialog->IsHidden());
  ASSERT_TRUE(ClickOn(dialog, dialog->Field("QuickProject_Buy_Button")));
  ASSERT_FALSE(window->IsHidden());
  EXPECT_EQ(window->HeldImprovement(), farm);
  ASSERT_TRUE(ClickOn(window, window->Field("PurchaseWnd_Button_OK")));
  EXPECT_TRUE(window->IsHidden());
  EXPECT_EQ(window->HeldImprovement(), nullptr);
  EXPECT_TRUE(farm->IsCompleted());
  EXPECT_EQ(surface->GetCurrentQueueEntry(), lab);
  EXPECT_EQ(world.local->Treasury().m_Treasury, 1000 - plan.m_Price);
  ASSERT_EQ(Leases(), 1);
  EXPECT_EQ(world.local->Leases().GetLeases().First()->m_Name,
            "Gfx/Improvements/Icons/" + farm->GetIconName());
  EXPECT_EQ(colony->m_lPurchased, 1);
  // The dialog, still shown, lists the lab alone and refuses a second buy.
  EXPECT_FALSE(dialog->IsHidden());
  EXPECT_TRUE(dialog->IsFieldDisabled("QuickProject_Buy_Button"));
  // Offered anyway, the lab is refused: no money, no lease, not finished.
  window->OpenForImprovement(lab, colony, PlanetTile{4, 1});
  Press("PurchaseWnd_Button_OK");
  EXPECT_FALSE(lab->IsCompleted());
  EXPECT_EQ(world.local->Treasury().m_Treasury, 1000 - plan.m_Price);
  EXPECT_EQ(Leases(), 1);
  farm->Release();
  lab->Release();
}

}  // namespace
