// The planet side panel over the game model's small galaxy, on the
// recording device: registered as the game screen's planet panel, what it
// shows of an own, a foreign and an unowned colony, the shipyard's time-left
// text, Launch's slot search, Buy's conditions, View on another empire's
// planet, the ship view chosen by input replay, the planet picture drawn once
// per planet, and a look that changes no state.
#include "ui/screens/planet/planet_context_wnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/ship_types.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/purchase_wnd.h"

namespace {

// The troop-loading window stands in for every Launch: each ship here
// carries troops, so the panel hands it over instead of flying it off.
class TroopLoadingStandIn : public classEditFieldWin, public ITroopLoadingCommands {
 public:
  // The list is held by reference, so it has to outlive this object, and a clear in the test also
  // empties what was recorded here.
  explicit TroopLoadingStandIn(std::vector<classStarShip*>& launched)
      : classEditFieldWin(nullptr), m_launched(launched) {}
  void SetUpLoading(classPlanet*, classStarShip* ship) override { m_launched.push_back(ship); }

 private:
  std::vector<classStarShip*>& m_launched;
};

// Show goes through the game screen, which picks the panel for the planet as it does in play.
// Press and the slot messages go straight to the panel's OnMessage without a mouse position; the
// orbit slot test also makes a real click through the harness. Owner 0 is the player and owner 1
// the rival.
class PlanetContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    gameScreen = qvtest::MakeGameScreen(harness.root());
    panel = RegisterPlanetContextPanel(*gameScreen);
    world.local->Banner().m_DisplayName = "Ardent Union";
    world.ai->Banner().m_DisplayName = "Quorl Hegemony";
  }
  void TearDown() override {
    // popups is a member and still exists here, so the queue is emptied while the manager is
    // installed. The globals are cleared afterwards, so the next test finds no pointer to a
    // destroyed object.
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameScreen = nullptr;
  }
  classColony* Colony(LONG owner, LONG column) {
    classColony* colony = world.AddColony(column, 5, owner, 3000);
    colony->GetPlanet()->SetName(("World " + std::to_string(column)).c_str());
    // Morale, income and expenses differ from one another, so a value shown in the wrong field
    // fails a check.
    colony->m_lMorale = 64;
    colony->m_lIncome = 41;
    colony->m_lExpenses = 17;
    return colony;
  }
  classStarShip* Orbit(classPlanet* planet, LONG slot) {
    classStarShip* ship = world.Ship(world.trooper, planet->GetTileX(), planet->GetTileY(), planet->GetOwner(),
                                     ("Ship " + std::to_string(slot)).c_str());
    // An EXPECT, because a failed ASSERT returns without a value, which does not compile in a
    // function that returns the ship.
    EXPECT_TRUE(planet->AddOrbitingShip(ship, slot));
    return ship;
  }
  void Show(classPlanet* planet) { gameScreen->ShowContextFor(planet); }
  void Press(const char* objId) {
    // An id the panel does not know gives 0xFFFF, and the check stops Press before it sends a
    // message for no field.
    const WORD field = panel->Field(objId);
    ASSERT_NE(field, 0xFFFF) << objId;
    panel->OnMessage(panel, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0);
  }
  void Build(classColony* colony) {
    std::snprintf(colony->m_szMilitaryProject, sizeof colony->m_szMilitaryProject, "%s",
                  world.warship->GetName());
    colony->m_lStarport = 1;
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CGameScreen* gameScreen = nullptr;
  CPlanetContextWnd* panel = nullptr;
  std::vector<classStarShip*> launched;
  TroopLoadingStandIn troopWindow{launched};
  SeamScope<ITroopLoadingCommands> troopDoor{g_TroopLoadingCommands, &troopWindow};
};

TEST_F(PlanetContextTest, APlanetWithAColonyShowsInThePanelWithItsFigures) {
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(g_pPlanetContextWnd, panel);
  ASSERT_EQ(gameScreen->PanelWindow(CGameScreen::PANEL_PLANET), panel);
  classColony* colony = Colony(0, 2);
  Show(colony->GetPlanet());
  EXPECT_EQ(gameScreen->PanelKindShown(), CGameScreen::PANEL_PLANET);
  EXPECT_FALSE(panel->IsHidden());
  EXPECT_EQ(panel->GetPlanet(), colony->GetPlanet());
  EXPECT_EQ(panel->FieldText("PlanetContext_Name_Title"), "World 2");
  EXPECT_EQ(panel->FieldText("PlanetContext_Owner_Value"), "Ardent Union");
  EXPECT_EQ(panel->FieldText("PlanetContext_App_Value"), "64%");
  // Searching backwards from position 0 can match nothing but the beginning of the text, so "17 "
  // must come first, while whatever follows the blank is left open.
  EXPECT_EQ(panel->FieldText("PlanetContext_Spend_Value").rfind("17 ", 0), 0u);
  EXPECT_EQ(panel->FieldText("PlanetContext_Rev_Value").rfind("41 ", 0), 0u);
  EXPECT_EQ(panel->FieldText("Planet_Calss_Title"), "5");
  EXPECT_FALSE(panel->IsFieldDisabled("PlanetContext_Planet_Button"));
  EXPECT_FALSE(panel->IsFieldDisabled("Planet_Launch_Button"));
  EXPECT_FALSE(panel->IsFieldDisabled("Planet_Launch_Area_Button"));
  EXPECT_FALSE(panel->IsShipViewShown());
  // The game's refresh request reaches the shown panel.
  colony->m_lMorale = 71;
  UIRefreshPlanetContext();
  EXPECT_EQ(panel->FieldText("PlanetContext_App_Value"), "71%");
}

TEST_F(PlanetContextTest, ForeignAndUnownedColoniesKeepTheirFiguresAndButtons) {
  struct Case {
    LONG owner;
    LONG intel;
    LONG agents;
    const char* ownerText;
    bool viewDisabled, talkDisabled, spyDisabled;
    // The placeholder expected for influence and revenue. With nullptr the figures are open, and
    // the revenue must start with the colony's 41.
    const char* influence;
  };
  const Case cases[] = {
      {-1, 0, 3, "", true, true, true, "??"},
      {1, 0, 3, "Quorl Hegemony", false, false, false, "??"},
      {1, 0, 0, "Quorl Hegemony", false, false, true, "??"},
      {1, 2, 3, "Quorl Hegemony", false, false, false, nullptr},
  };
  LONG column = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.owner) + " intel " + std::to_string(c.intel));
    classColony* colony = Colony(c.owner, column);
    column += 3;
    world.local->Espionage().m_EspionageLevel[1] = c.intel;
    world.local->Espionage().m_AgentsAvailable = c.agents;
    Show(colony->GetPlanet());
    EXPECT_EQ(panel->FieldText("PlanetContext_Owner_Value"), c.ownerText);
    EXPECT_EQ(panel->IsFieldDisabled("PlanetContext_Planet_Button"), c.viewDisabled);
    EXPECT_EQ(panel->IsFieldDisabled("Planet_Launch_Button"), c.talkDisabled);
    EXPECT_EQ(panel->IsFieldDisabled("PlanetContext_Build_Button"), c.spyDisabled);
    EXPECT_TRUE(panel->IsFieldDisabled("Planet_Launch_Area_Button"));
    // On a planet that is not the player's, the Build and Launch buttons carry Spy and Talk, so
    // the same field ids stand for other actions than on the player's own colonies.
    EXPECT_EQ(panel->FieldText("PlanetContext_Build_Button"), "Spy");
    EXPECT_EQ(panel->FieldText("Planet_Launch_Button"), "Talk");
    if (c.influence != nullptr) {
      EXPECT_EQ(panel->FieldText("PlanetContext_Influ_Value"), c.influence);
      EXPECT_EQ(panel->FieldText("PlanetContext_Rev_Value"), c.influence);
      EXPECT_EQ(panel->FieldTip("PlanetContext_Rev_Value"), "Agents");
    } else {
      EXPECT_EQ(panel->FieldText("PlanetContext_Rev_Value").rfind("41 ", 0), 0u);
      // One panel serves all the cases, so the tip set for a hidden figure has to be gone again
      // once the figure is open.
      EXPECT_EQ(panel->FieldTip("PlanetContext_Rev_Value"), "");
    }
  }
}

TEST_F(PlanetContextTest, AFullOrbitWithNothingBuiltHasNoRoomElseIdles) {
  classColony* colony = Colony(0, 2);
  classPlanet* planet = colony->GetPlanet();
  // Nine ships fill slots 0 to 8 and leave slot 9 free, which is enough for "Idle"; the tenth ship
  // below turns the text into "No room".
  for (LONG slot = 0; slot < 9; ++slot) Orbit(planet, slot);
  Show(planet);
  EXPECT_EQ(panel->FieldText("PlanetContext_Weeks_Title"), "Idle");
  EXPECT_EQ(panel->FieldText("PlanetContext_Build_Title"), "No starport");
  Orbit(planet, 9);
  Show(planet);
  EXPECT_EQ(panel->FieldText("PlanetContext_Weeks_Title"), "No room");
  // Every slot shows its ship's picture and hit points; rows of five.
  for (int slot = 0; slot < CPlanetContextWnd::kSlots; ++slot) {
    int index = -1;
    CPlanetContextEntryWnd* row = panel->RowOfSlot(slot, &index);
    ASSERT_NE(row, nullptr) << slot;
    // Slots 0 to 4 lie in the first row and 5 to 9 in the second, so slot 7 belongs to the row
    // whose first slot is 5.
    EXPECT_EQ(row->FirstSlot(), slot < 5 ? 0 : 5);
    EXPECT_TRUE(row->IsSlotEnabled(slot));
    EXPECT_EQ(row->SlotToolTip(slot).rfind("Ship " + std::to_string(slot) + "\nHP: ", 0), 0u) << slot;
  }
  EXPECT_EQ(panel->GetOrbitList()->rows.size(), 2u);
}

// The chosen slot's ship goes first; if the slot is empty, the search moves up and wraps after
// slot 9. With slot 6 chosen and a ship in slot 2 alone, it passes 7, 8, 9, 0 and 1 before it
// finds the ship.
TEST_F(PlanetContextTest, LaunchTakesTheChosenSlotOrSearchesOnAndWraps) {
  struct Case {
    std::vector<LONG> occupied;
    int chosen;
    int launched;  // -1: nothing
  };
  const Case cases[] = {
      {{3, 7}, 0, 3},     // slot 0 empty after an update: the first from slot 1 on
      {{0, 4}, 0, 0},     // the chosen slot's own ship
      {{2}, 6, 2},        // past slot 9 round to slot 2
      {{}, 0, -1},        // no ship in orbit: nothing
      {{5}, 5, 5},
  };
  LONG column = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    classColony* colony = Colony(0, column);
    column += 3;
    std::vector<classStarShip*> ships(CPlanetContextWnd::kSlots, nullptr);
    for (LONG slot : c.occupied) ships[static_cast<size_t>(slot)] = Orbit(colony->GetPlanet(), slot);
    Show(colony->GetPlanet());
    // Cases with slot 0 send no message and rely on the slot the panel holds after Show.
    if (c.chosen != 0) panel->OnMessage(panel, MWinMessage(CPlanetContextEntryWnd::kSlotChosen, 0), c.chosen, 0);
    launched.clear();
    Press("Planet_Launch_Button");
    if (c.launched < 0) {
      EXPECT_TRUE(launched.empty());
    } else {
      ASSERT_EQ(launched.size(), 1u);
      EXPECT_EQ(launched[0], ships[static_cast<size_t>(c.launched)]);
    }
  }
}

TEST_F(PlanetContextTest, BuyWaitsForAProjectMoneyAndNoPurchaseThisTurn) {
  struct Case {
    LONG treasury;
    LONG purchased;
    bool disabled;
  };
  // With 500 in the treasury and nothing bought, Buy is on. An empty treasury turns it off, and so
  // does a purchase already made, whatever the treasury holds.
  const Case cases[] = {{500, 0, false}, {0, 0, true}, {500, 1, true}};
  classColony* colony = Colony(0, 2);
  Build(colony);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.treasury) + " " + std::to_string(c.purchased));
    world.local->Treasury().m_Treasury = c.treasury;
    colony->m_lPurchased = c.purchased;
    Show(colony->GetPlanet());
    EXPECT_EQ(panel->FieldText("PlanetContext_Build_Title"), world.warship->GetDisplayName());
    EXPECT_EQ(panel->IsFieldDisabled("PlanetContext_Buy_Button"), c.disabled);
  }
  // Buy hands the design and the colony to the purchase window, opened with
  // the ship's offers.
  CPurchaseWnd* purchase = CreatePurchaseWindow(harness.root());
  ASSERT_EQ(g_pPurchaseWnd, purchase);
  // The last case left Buy disabled, but Press sends the activation straight to the panel and so
  // still reaches the purchase window.
  Press("PlanetContext_Buy_Button");
  EXPECT_FALSE(purchase->IsHidden());
  EXPECT_NE(purchase->Offer(0), nullptr);
  // Without a project the panel idles and Buy is off.
  colony->m_szMilitaryProject[0] = '\0';
  Show(colony->GetPlanet());
  // The starport from Build is still there, so the title is empty here and does not read "No
  // starport".
  EXPECT_EQ(panel->FieldText("PlanetContext_Build_Title"), "");
  EXPECT_TRUE(panel->IsFieldDisabled("PlanetContext_Buy_Button"));
}

TEST_F(PlanetContextTest, TheShipyardsTimeLeftIsTheColonysOwnCount) {
  // A new game's first turn has stored no production yet: what the colony
  // banked still builds the ship, and the panel says what the planet screen
  // says instead of "Never".
  struct Case {
    LONG banked;
    LONG production;
  };
  const Case cases[] = {{40, 0}, {0, 7}, {12, 7}, {0, 0}};
  classColony* colony = Colony(0, 2);
  Build(colony);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.banked) + " banked, " + std::to_string(c.production) + " made");
    colony->m_lBankedMilitary = c.banked;
    colony->m_lMilitaryProduction = c.production;
    Show(colony->GetPlanet());
    // The expected count comes from the colony's own calculation and not from fixed numbers, so
    // the test holds the panel to that method whatever its formula. A negative count means the
    // ship is never finished, and the panel then shows the planet screen's text for it.
    const LONG turns = colony->CalcTurnsToBuildShip(world.warship, colony->m_lMilitaryProgress);
    const std::string shown = panel->FieldText("PlanetContext_Weeks_Title");
    if (turns < 0) {
      EXPECT_EQ(shown, g_pStringTable->GetString("PlanetWnd", "InfiniteBuildTime"));
    } else {
      EXPECT_EQ(shown.rfind(std::to_string(turns) + " ", 0), 0u) << shown;
    }
    if (c.banked > 0) {
      // Banked production alone must give a finite time: for 40 banked and 0 made, a count of -1
      // would fail here.
      EXPECT_GE(turns, 1);
    }
  }
}

TEST_F(PlanetContextTest, ViewOfAnotherEmpiresPlanetNeedsIntelligenceThree) {
  struct Case {
    LONG intel;
    bool tip;
  };
  const Case cases[] = {{0, true}, {2, true}, {3, false}};
  classColony* colony = Colony(1, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intel);
    // Empties the queue left by the case before, so the count below is this press alone: one popup
    // at levels 0 and 2, none at 3.
    popups.Clear(0);
    world.local->Espionage().m_EspionageLevel[1] = c.intel;
    Show(colony->GetPlanet());
    Press("PlanetContext_Planet_Button");
    EXPECT_EQ(popups.QueuedCount(), c.tip ? 1 : 0);
  }
}

TEST_F(PlanetContextTest, ClickingAnOrbitSlotShowsTheShipAndItsEmblemGoesBack) {
  classColony* colony = Colony(0, 2);
  classStarShip* ship = Orbit(colony->GetPlanet(), 6);
  Show(colony->GetPlanet());
  harness.SetOwnerUnderTest(panel);
  int index = -1;
  CPlanetContextEntryWnd* row = panel->RowOfSlot(6, &index);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(harness.ClickMiddle(row->GetFieldWindow(row->PictureField(index))));
  EXPECT_EQ(panel->SelectedSlot(), 6);
  EXPECT_TRUE(panel->IsShipViewShown());
  EXPECT_TRUE(row->IsSlotLatched(6));
  // The second number is the ship's full strength, its hit points and its damage added up: 30 hit
  // points left and 10 damage would read "30/40".
  EXPECT_EQ(panel->FieldText("ShipContext_HP_Value"),
            std::to_string(ship->m_lHitPoints) + "/" + std::to_string(ship->m_lHitPoints + ship->m_lDamage));
  // Despite its id, this field shows the name of the ship's design.
  EXPECT_EQ(panel->FieldText("ShipContext_Dest_Value"), world.trooper->GetDisplayName());
  EXPECT_EQ(panel->FieldText("ShipContext_Armor_Value"), std::to_string(ship->GetDefense(0)));
  panel->OnMessage(panel, MWinMessage(MWIN_MSG_LCLICK, panel->Field("ShipContext_Logo_Image")), 0, 0);
  EXPECT_FALSE(panel->IsShipViewShown());
}

TEST_F(PlanetContextTest, ThePictureIsDrawnOncePerPlanetAndAgainAfterADeviceReset) {
  world.Galaxy().Settings().SetGalaxySize(3, true);
  classColony* first = Colony(0, 2);
  classColony* second = Colony(0, 5);
  first->GetPlanet()->m_fSize = second->GetPlanet()->m_fSize = 12.0f;
  ASSERT_NE(GetGalaxyMap(), nullptr);
  GetGalaxyMap()->PopulateMap(&world.Galaxy());
  Show(first->GetPlanet());
  // The same planet shown a second time must reuse its picture, so the count below stays at 1.
  Show(first->GetPlanet());
  EXPECT_EQ(panel->PictureRenders(), 1);
  EXPECT_EQ(panel->PicturedPlanet(), first->GetPlanet());
  Show(second->GetPlanet());
  EXPECT_EQ(panel->PictureRenders(), 2);
  panel->OnLostDevice();
  EXPECT_EQ(panel->PicturedPlanet(), nullptr);
  // The reset draws the picture of the planet still shown, without another Show: the count goes
  // from 2 to 3.
  panel->OnResetDevice(harness.device());
  EXPECT_EQ(panel->PictureRenders(), 3);
  EXPECT_EQ(panel->PicturedPlanet(), second->GetPlanet());
}

// At a game's start the panel may show the home planet before the map
// holds the galaxy and can make the planet's graphic: the picture is drawn
// at the first update after that, not left out for good.
TEST_F(PlanetContextTest, APictureTheMapCouldNotMakeYetIsDrawnAtTheNextUpdate) {
  world.Galaxy().Settings().SetGalaxySize(3, true);
  classColony* home = Colony(0, 2);
  home->GetPlanet()->m_fSize = 12.0f;
  ASSERT_NE(GetGalaxyMap(), nullptr);
  Show(home->GetPlanet());
  EXPECT_EQ(panel->PicturedPlanet(), nullptr);
  GetGalaxyMap()->PopulateMap(&world.Galaxy());
  panel->UpdateFields();
  // The first Show counts as a render although the map could make no picture, so the successful
  // one is the second. An unset PicturedPlanet is what shows that the first try failed.
  EXPECT_EQ(panel->PictureRenders(), 2);
  EXPECT_EQ(panel->PicturedPlanet(), home->GetPlanet());
}

TEST_F(PlanetContextTest, LookingAtColoniesAndShipsChangesNoState) {
  classColony* own = Colony(0, 2);
  classColony* foreign = Colony(1, 5);
  Build(own);
  own->m_lMilitaryProduction = 7;
  Orbit(own->GetPlanet(), 1);
  Orbit(foreign->GetPlanet(), 0);
  // Taken after the ships and the project are in place, since those do change the state; what
  // follows is looking alone.
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  Show(own->GetPlanet());
  // Chooses the ship in slot 1, so the ship view is covered as well as the planet view.
  panel->OnMessage(panel, MWinMessage(CPlanetContextEntryWnd::kSlotChosen, 0), 1, 0);
  Show(foreign->GetPlanet());
  panel->OnMessage(panel, MWinMessage(CPlanetContextEntryWnd::kSlotChosen, 0), 0, 0);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

}  // namespace
