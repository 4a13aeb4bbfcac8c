// The ship side panel over the game model's small galaxy, on the recording
// device: registered as the game screen's ship panel; the experience bar's
// threshold, a carrier's cargo line, the build action of a space truck and
// of a constructor on a resource, another empire's ship and its details,
// the selected ship's moving figures refreshed alone, the type picture's
// name rule, and a look that changes no state.
#include "ui/screens/fleet/ship_context_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_units.h"
#include "objects/anomaly.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "shell/shell_screens.h"
#include "tests/game/colony_world.h"
#include "tests/game/preferences_scope.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/fleet/ship_windows_common.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

constexpr LONG kPanelLocal = 0;
constexpr LONG kPanelOther = 1;

class ShipPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    SetShellScreens(&screens);
    gameScreen = qvtest::MakeGameScreen(harness.root());
    panel = RegisterShipContextPanel(*gameScreen);
    ASSERT_NE(panel, nullptr);
  }
  void TearDown() override {
    g_pGameScreen = nullptr;
    SetShellScreens(nullptr);
    popups.Clear(0);
    g_pPopupManager = nullptr;
  }
  void Show(classStarShip* ship) {
    gameScreen->ShowContextFor(ship);
    ASSERT_EQ(gameScreen->PanelKindShown(), CGameScreen::PANEL_SHIP);
  }
  void Press(const char* objId) {
    const WORD id = panel->Field(objId);
    ASSERT_NE(id, 0xFFFF) << objId;
    EXPECT_EQ(panel->OnMessage(panel, MWinMessage(MWIN_MSG_ACTIVATE, id), 0, 0), 1) << objId;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  HeadlessShellScreens screens;
  CGameScreen* gameScreen = nullptr;
  CShipContextWnd* panel = nullptr;
};

TEST_F(ShipPanelTest, TheExperienceBarMeasuresAgainstTheNextThreshold) {
  classStarShip* ship = world.Ship(world.warship, 5, 5, kPanelLocal, "Lance");
  ship->m_lLevel = 2;
  const LONG level3 = ship->GetStrengthValue(3);
  const LONG level4 = ship->GetStrengthValue(4);
  ASSERT_GT(level3, 1);
  struct Case {
    LONG experience;
    int position;
  };
  // Exactly the next threshold measures against the one after it.
  const Case cases[] = {{0, 0},
                        {level3 - 1, static_cast<int>(100 * (level3 - 1) / level3)},
                        {level3, static_cast<int>(100 * level3 / level4)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.experience);
    ship->m_lExperience = c.experience;
    EXPECT_EQ(ExperienceBarPosition(*ship), c.position);
  }
  // An unarmed hull has a threshold of 0: an empty bar.
  classStarShip* scout = world.Ship(world.scout, 6, 6, kPanelLocal, "Eye");
  scout->m_lExperience = 50;
  EXPECT_EQ(ExperienceBarPosition(*scout), 0);

  Show(ship);
  EXPECT_EQ(panel->FieldText("ShipContext_Level_Title"), "Level 2");
  EXPECT_FALSE(panel->IsFieldDisabled("ShipContext_Level_Status"));
  EXPECT_EQ(panel->FieldText("ShipContext_Name_Title"), "Lance");
  EXPECT_FALSE(panel->FieldTip("ShipContext_Beam_Value").empty());
}

TEST_F(ShipPanelTest, ACarrierShowsItsCargoAndADisabledBar) {
  classStarShip* troops = world.Ship(world.transport, 5, 5, kPanelLocal, "Hauler");
  troops->m_lCargoCount = 3;
  classStarShip* settlers = world.Ship(world.settler, 7, 7, kPanelLocal, "Ark");
  settlers->m_lCargoCount = 40;
  const std::pair<classStarShip*, const char*> cases[] = {{troops, "3 troops"}, {settlers, "40 colonists"}};
  for (const auto& [ship, text] : cases) {
    SCOPED_TRACE(text);
    Show(ship);
    EXPECT_EQ(panel->FieldText("ShipContext_Level_Title"), text);
    EXPECT_TRUE(panel->IsFieldDisabled("ShipContext_Level_Status"));
  }
}

TEST_F(ShipPanelTest, ASpaceTruckOnAnEmptyTileSwitchesAutomaticImprovement) {
  classStarShip* truck = world.Ship(world.AbilityDesign("Truck", "SpaceTruck"), 5, 5, kPanelLocal, "Truck");
  Show(truck);
  EXPECT_FALSE(panel->IsFieldDisabled("ShipContext_Construct"));
  for (const char* text : {"Auto Mine", "Stop Mining", "Auto Mine"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(panel->FieldText("ShipContext_Construct"), text);
    EXPECT_EQ(truck->m_lAutoImprove != 0, std::string(text) == "Stop Mining");
    Press("ShipContext_Construct");
  }
}

TEST_F(ShipPanelTest, AConstructorOnAResourceBecomesAResourceStarbaseWithoutTheQuestion) {
  qvtest::PreferencesScope prefs{"[Prompts]\nPromptToHarvestResource=0\n"};
  auto* resource = world.World().Place(new classResource(), 11, 11);
  world.Galaxy().Objects().SetResource(0, resource);
  world.local->Treasury().AddTreasury(1000);
  classStarShip* builder =
      world.Ship(world.AbilityDesign("Builder", "ConstructStarbase"), 11, 11, kPanelLocal, "Builder");
  Show(builder);
  EXPECT_EQ(panel->FieldText("ShipContext_Construct"), "Construct");
  EXPECT_FALSE(panel->IsFieldDisabled("ShipContext_Construct"));
  Press("ShipContext_Construct");
  ASSERT_TRUE(builder->IsStarbase());
  EXPECT_EQ(builder->GetStarbase()->m_lType, STARBASE_TYPE_RESOURCE);
  EXPECT_EQ(builder->GetStarbase()->m_pResource, resource);
  EXPECT_FALSE(screens.HasCall("UIPromptHarvestResource"));
}

TEST_F(ShipPanelTest, TheConstructStepsFollowWhatStandsOnTheTile) {
  classShipTypes* design = world.AbilityDesign("Builder", "ConstructStarbase");
  world.Starbase(STARBASE_TYPE_MILITARY, 20, 20, kPanelLocal);
  world.local->Treasury().AddTreasury(5000);
  struct Case {
    LONG col;
    const char* call;
  };
  // The own starbase there: the upgrade question (on by default); an empty
  // tile: the starbase window to choose the type.
  for (const Case& c : {Case{20, "UnhideUpgradeStarbasePrompt"}, Case{30, "UIShowStarbaseWindow"}}) {
    SCOPED_TRACE(c.call);
    screens.ClearCalls();
    Show(world.Ship(design, c.col, 20, kPanelLocal, "Builder"));
    Press("ShipContext_Construct");
    EXPECT_EQ(screens.Calls(), std::vector<std::string>{c.call});
  }
}

TEST_F(ShipPanelTest, AnotherEmpiresShipHasNoCommandsAndItsDetailsAreItsReport) {
  classStarShip* ship = world.Ship(world.warship, 5, 5, kPanelOther, "Raider");
  classStarShip* starbase = world.Starbase(STARBASE_TYPE_MILITARY, 9, 9, kPanelOther);
  struct Case {
    classStarShip* ship;
    int kind;  // queued by Details: 47 the ship report, 32 the details
    bool assignHidden;
  };
  for (const Case& c : {Case{ship, 47, false}, Case{starbase, 32, true}}) {
    SCOPED_TRACE(c.kind);
    Show(c.ship);
    EXPECT_EQ(panel->FieldText("ShipContext_Dest_Value"), "Destination unknown");
    for (const char* objId :
         {"ShipContext_Construct", "ShipContext_Sentry", "ShipContext_Guard", "ShipContext_Destroy"}) {
      EXPECT_FALSE(panel->IsFieldShown(objId)) << objId;
      EXPECT_TRUE(panel->IsFieldDisabled(objId)) << objId;
    }
    EXPECT_TRUE(panel->IsFieldDisabled("ShipContext_Upgrade"));
    EXPECT_TRUE(panel->IsFieldDisabled("ShipContext_Assign_Button"));
    EXPECT_EQ(panel->IsFieldShown("ShipContext_Assign_Button"), !c.assignHidden);
    // The command buttons do nothing for another empire's ship.
    Press("ShipContext_Sentry");
    EXPECT_EQ(c.ship->m_lSentry, 0);
    popups.Clear(0);
    Press("Ship_Details_Button");
    EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{c.kind});
  }
  // The local player's own ship: commands shown, its details are kind 32.
  classStarShip* own = world.Ship(world.warship, 6, 6, kPanelLocal, "Lance");
  Show(own);
  EXPECT_TRUE(panel->IsFieldShown("ShipContext_Sentry"));
  EXPECT_EQ(panel->FieldText("ShipContext_Dest_Value"), "No orders");
  Press("ShipContext_Sentry");
  EXPECT_NE(own->m_lSentry, 0);
  EXPECT_EQ(panel->FieldText("ShipContext_Sentry"), "Wake");
  popups.Clear(0);
  Press("Ship_Details_Button");
  EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{32});
}

// The game model's refresh of the selected ship (it moved or was hit)
// shows the hit points, the information and the destination again, and
// nothing else: the sentry button keeps what the panel last showed.
TEST_F(ShipPanelTest, TheSelectedShipsRefreshShowsOnlyItsMovingFigures) {
  classStarShip* ship = world.Ship(world.warship, 5, 5, kPanelLocal, "Lance");
  classStarShip* other = world.Ship(world.warship, 8, 8, kPanelLocal, "Other");
  world.Galaxy().Units().SetSelectedShip(ship);
  Show(ship);
  const std::string hitPoints = panel->FieldText("ShipContext_HP_Value");
  const std::string information = panel->FieldText("ShipContext_FText");
  ASSERT_EQ(panel->FieldText("ShipContext_Sentry"), "Sentry");
  ship->m_lDamage += 2;
  ship->m_lMovesLeft += 7;
  ship->m_lSentry = 1;
  // Another ship's refresh does not reach the panel.
  UIRefreshUnitPanels(other);
  EXPECT_EQ(panel->FieldText("ShipContext_HP_Value"), hitPoints);
  UIRefreshUnitPanels(ship);
  EXPECT_NE(panel->FieldText("ShipContext_HP_Value"), hitPoints);
  EXPECT_EQ(panel->FieldText("ShipContext_HP_Value"),
            std::to_string(ship->UpdateHitPoints()) + "/" + std::to_string(ship->CalcMaxHitPoints()));
  EXPECT_NE(panel->FieldText("ShipContext_FText"), information);
  EXPECT_EQ(panel->FieldText("ShipContext_Dest_Value"), "No orders");
  EXPECT_EQ(panel->FieldText("ShipContext_Sentry"), "Sentry");
}

TEST(ShipTypePicture, TheLastSixCharactersBecomeTheLargeSize) {
  const std::pair<const char*, const char*> cases[] = {
      {"Truck32.png", "Gfx\\Truck48.png"},
      {"Overlays\\Scout_16.png", "Gfx\\Overlays\\Scout_48.png"},
      {"16.png", "Gfx\\48.png"},
      // Too short to hold a size and ".png": no picture (no underflow).
      {"a.pn", ""},
      {"ab", ""},
      {"", ""},
  };
  for (const auto& [name, picture] : cases) EXPECT_EQ(TypePicture48(name), picture) << name;
  EXPECT_EQ(TypePicture48(nullptr), "");
}

TEST_F(ShipPanelTest, ShowingAShipChangesNoState) {
  classStarShip* own = world.Ship(world.warship, 6, 6, kPanelLocal, "Lance");
  classStarShip* foreign = world.Ship(world.trooper, 8, 8, kPanelOther, "Raider");
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  for (classStarShip* ship : {own, foreign}) {
    Show(ship);
    panel->UpdateFields();
    panel->RefreshMovementInfo();
  }
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

}  // namespace
