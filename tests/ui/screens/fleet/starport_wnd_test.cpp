// The starport over the colony tests' small galaxy on the recording device,
// with the designer's list filler: the build times and their colours, the
// Purchase rule, the orbit slots (a colony ship opens troop loading, a
// warship leaves orbit, the loading window's notice shows the slots
// again), Cancel, Done and Return with their orders and return modes, the
// planet stepping, the filter shared with the shipyard, popup kind 27 and
// that looking changes nothing in the game.
#include "ui/screens/fleet/starport_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/property_bucket.h"
#include "core/string_table.h"
#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/galaxy_view.h"
#include "graphics/ship_model_cache.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/planet/buildable_designs.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/push_button.h"
#include "ui/screens/fleet/troop_loading_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_shell.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_context_wnd.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/shipyard_wnd.h"

namespace {

std::string PortTestText(const char* table, const char* entry) {
  const char* text = g_pStringTable->GetString(table, entry);
  return text != nullptr ? text : "";
}

class StarportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    gameScreen = new CGameScreen(harness.root());
    g_pGameScreen = gameScreen;
    gameScreen->Create();
    gameScreen->Show();
    // Without the map the view keeps no model of a design without a
    // configuration (the map's models are the picture test's).
    savedMap = g_pMainMap;
    g_pMainMap = nullptr;
    designer = CreateShipDesignScreen(harness.root());
    g_ShipDesignCommands.Install(designer);  // as the program's composition does
    designer->Refresh();
    loading = CreateTroopLoadingWindow(harness.root());
    g_TroopLoadingCommands.Install(loading);  // as the program's composition does
    port = CreateStarportWindow(harness.root());

    colony = world.AddColony(4, 5, 0, 3000);
    colony->m_lStarport = 1;
    planet = colony->GetPlanet();
    world.local->Planets().RecountColonies();
    custom = new classShipTypes();
    custom->SetName("Cruiser");
    custom->SetDisplayName("Heavy Cruiser");
    custom->SetUserDefined(1);
    for (const char* part : {"TestHull", "TestDriver"}) custom->AddComponent(FindComponentDef(part));
    world.Galaxy().Ships().AddShipType(custom);
    qvtest::MakeDesignsBuildable(*world.local, style, {world.warship, world.settler, custom});
    for (classShipTypes* design : {world.warship, world.settler, custom})
      qvtest::RegisterDesignListDefinition(design, CShipDesignScreen::kClassDesign);
    // A production of one a week: a design that still needs w weeks has
    // w left to put in.
    colony->m_lMilitaryProduction = 1;
    colony->m_lBankedMilitary = 0;
    world.local->Treasury().AddTreasury(500 - world.local->Treasury().GetTreasury());
  }
  void TearDown() override {
    port->Hide(0);
    g_pMainMap = savedMap;
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameScreen = nullptr;
    designer->ReleaseEntryCache();
    ClearShipModelCaches();
    ClearHardpointPrefsCache();
    world.local->Ships().SetShipStyle(nullptr);
  }

  // The starport opened the way the planet windows open it.
  void Open(classShipTypes* design, LONG returnMode) {
    UIShowStarport(planet, design, 1, returnMode);
    // A closed popup leaves the queue at one update, the next opens at the
    // following one.
    popups.Update();
    popups.Update();
    ASSERT_FALSE(port->IsHidden());
  }
  void Press(const char* objId) {
    const WORD field = port->Field(objId);
    ASSERT_NE(field, 0xFFFF) << objId;
    port->OnMessage(port, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0);
  }
  void Choose(const classShipTypes* design) {
    CComponentEntryWnd* found = nullptr;
    port->DesignList()->ForEachDisplayed([&](CCustomListBoxEntry* row) {
      auto* entry = static_cast<CComponentEntryWnd*>(row);
      if (entry->GetComponent() != nullptr &&
          std::string(entry->GetComponent()->GetName()) == design->GetName())
        found = entry;
      return found == nullptr;
    });
    ASSERT_NE(found, nullptr) << design->GetName();
    port->DesignList()->SelectEntry(found, true);
    ASSERT_EQ(port->SelectedDesign(), design);
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> names;
    port->DesignList()->ForEachDisplayed([&](CCustomListBoxEntry* row) {
      names.push_back(static_cast<CComponentEntryWnd*>(row)->GetSuffixedName());
      return true;
    });
    return names;
  }
  void ChooseSlot(int slot) {
    port->OnMessage(port, MWinMessage(CPlanetContextEntryWnd::kSlotChosen, 0), static_cast<WPARAM>(slot), 0);
  }
  bool SlotShown(int slot) const {
    int index = 0;
    CPlanetContextEntryWnd* row = port->RowOfSlot(slot, &index);
    return row != nullptr && row->IsSlotEnabled(slot);
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  CShipStyle style;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CGameScreen* gameScreen = nullptr;
  C3DWindow* savedMap = nullptr;
  CShipDesignScreen* designer = nullptr;
  CTroopLoadingWnd* loading = nullptr;
  CStarportWnd* port = nullptr;
  classColony* colony = nullptr;
  classPlanet* planet = nullptr;
  classShipTypes* custom = nullptr;
};

TEST_F(StarportTest, TheBuildTimeIsColouredByItsLengthAndPurchaseFollowsTimeAndTreasury) {
  const LONG cost = world.warship->GetStats().lCost;
  ASSERT_GT(cost, 30);
  Open(world.warship, 0);
  // The six values carry the starport's own units.
  const std::vector<std::string> stats = port->StatRows();
  ASSERT_EQ(stats.size(), 6u);
  EXPECT_EQ(stats[0], PortTestText("GameScrStrings", "string_Hitpoints") + ": 30 " +
                          PortTestText("StarportWnd", "HPUnits"));
  const std::string title = PortTestText("StarportWnd", "BuildTime");
  struct Case {
    const char* what;
    LONG production;  // a week's military production
    LONG weeksLeft;   // what the colony still has to put in, in weeks
    LONG treasury;
    const char* text;
    D3DCOLOR colour;
    bool purchase;
  };
  const D3DCOLOR green = D3DCOLOR_XRGB(51, 204, 51), amber = D3DCOLOR_XRGB(255, 204, 0),
                 orange = D3DCOLOR_XRGB(255, 102, 0), white = D3DCOLOR_XRGB(255, 255, 255);
  const std::string weeks = PortTestText("PlanetWnd", "WeekPlural");
  const Case cases[] = {
      {"one week", 1, 1, 500, "1 ", green, true},
      {"ten weeks are still short", 1, 10, 500, "10 ", green, true},
      {"eleven are middling", 1, 11, 500, "11 ", amber, true},
      {"twenty-five too", 1, 25, 500, "25 ", amber, true},
      {"twenty-six are long", 1, 26, 500, "26 ", orange, true},
      {"no production: never", 0, 26, 500, nullptr, white, true},
      {"an empty treasury buys nothing", 1, 10, 0, "10 ", green, false},
      {"nor a debt", 1, 10, -5, "10 ", green, false},
      {"a paid ship is not bought twice", 1, 0, 500, "0 ", green, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    colony->m_lMilitaryProduction = c.production;
    // The colony builds the design, so what it put in counts.
    ASSERT_EQ(colony->BuildShip(world.warship, 0), 1);
    colony->m_lMilitaryProgress = cost - c.weeksLeft;
    world.local->Treasury().AddTreasury(c.treasury - world.local->Treasury().GetTreasury());
    port->UpdateShipDetails();
    const std::string text = port->FieldText("StarPort_Orbit_Title2");
    if (c.text == nullptr) {
      EXPECT_EQ(text, title + " " + PortTestText("PlanetWnd", "InfiniteBuildTime"));
    } else {
      const std::string unit = c.weeksLeft == 1 ? PortTestText("PlanetWnd", "WeekSingular") : weeks;
      EXPECT_EQ(text, title + " " + c.text + unit);
    }
    EXPECT_EQ(port->BuildTimeBackColour(), c.colour);
    EXPECT_EQ(port->IsFieldDisabled("StarPort_Button_Close2"), !c.purchase);
  }
  // Without a design there is nothing to time, and nothing stops a look at
  // the purchase window.
  port->SelectShipType(nullptr);
  EXPECT_EQ(port->SelectedDesign(), nullptr);
  EXPECT_EQ(port->FieldText("StarPort_Orbit_Title2"), "");
  EXPECT_FALSE(port->IsFieldDisabled("StarPort_Button_Close2"));
}

TEST_F(StarportTest, TheListShowsDesignsWithTheirWeeksAndTheFilterIsTheShipyards) {
  colony->m_lMilitaryProduction = 1000;
  Open(nullptr, 0);
  // "Nothing" first, then every design with its build time here.
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], port->NothingRow()->GetSuffixedName());
  EXPECT_NE(rows[1].find("Heavy Cruiser (1 "), std::string::npos) << rows[1];
  EXPECT_EQ(port->DesignList()->GetSelectedEntry(), port->NothingRow());
  EXPECT_EQ(port->SelectedDesign(), nullptr);

  // The player's own designs under the third filter, kept in the galaxy...
  Press("SDesign_Button_Filter_3");
  EXPECT_EQ(world.Galaxy().Settings().GetBuildListFilter(), 2);
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_NE(Rows()[0].find("Heavy Cruiser"), std::string::npos);
  // ...where the shipyard finds it, also when it is made and shown for the
  // first time only now.
  CShipYardWnd* yard = CreateShipYardWindow(harness.root());
  g_ShipYardCommands.Install(yard);  // as the program's composition does
  gameScreen->SwitchScreen(CShipYardWnd::kGameScreenMode, false);
  EXPECT_TRUE(port->IsHidden());
  auto* pressed = dynamic_cast<PushButton*>(yard->GetFieldWindow(yard->Field("SDesign_Button_Filter_3")));
  ASSERT_NE(pressed, nullptr);
  EXPECT_NE(pressed->flags & MWF_LATCHED, 0u);
  gameScreen->SwitchScreen(0, false);
  // Hiding gave the rows back.
  EXPECT_TRUE(port->ShownRows().empty());
  EXPECT_TRUE(Rows().empty());
}

TEST_F(StarportTest, LaunchingLoadsAColonyShipAndSendsAWarshipOnItsWay) {
  classStarShip* settler = world.Ship(world.settler, 4, 5, 0, "Hope");
  classStarShip* warship = world.Ship(world.warship, 4, 5, 0, "Spear");
  ASSERT_TRUE(planet->AddOrbitingShip(settler, -1));
  ASSERT_TRUE(planet->AddOrbitingShip(warship, -1));
  ASSERT_EQ(planet->GetOrbitingShip(0), settler);
  ASSERT_EQ(planet->GetOrbitingShip(1), warship);
  // Entering orbit over its own colony a settler may take people aboard by
  // itself: it starts empty here.
  settler->m_lCargoCount = 0;
  Open(nullptr, 0);
  EXPECT_TRUE(SlotShown(0));
  EXPECT_TRUE(SlotShown(1));
  EXPECT_FALSE(SlotShown(2));
  int index = 0;
  CPlanetContextEntryWnd* row = port->RowOfSlot(1, &index);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->SlotToolTip(1).rfind("Spear\n", 0), 0u) << row->SlotToolTip(1);

  // A warship leaves orbit at once and its slot empties.
  ChooseSlot(1);
  EXPECT_EQ(port->SelectedSlot(), 1);
  Press("StarPort_Launch_Button");
  EXPECT_EQ(planet->GetOrbitingShip(1), nullptr);
  EXPECT_EQ(warship->m_pOrbitedPlanet, nullptr);
  EXPECT_FALSE(SlotShown(1));
  EXPECT_TRUE(loading->IsHidden());

  // A colony ship stays in orbit while the loading window chooses its
  // people; the window's notice shows the slots again once it left.
  ChooseSlot(0);
  port->OnMessage(port, MWinMessage(CPlanetContextEntryWnd::kSlotLaunch, 0), 0, 0);
  EXPECT_FALSE(loading->IsHidden());
  EXPECT_EQ(loading->Ship(), settler);
  EXPECT_EQ(loading->Planet(), planet);
  EXPECT_EQ(planet->GetOrbitingShip(0), settler);
  loading->OnMessage(loading, MWinMessage(MWIN_MSG_ACTIVATE, loading->GetFieldId("TroopLoad_Done_Button")), 0,
                     0);
  EXPECT_EQ(planet->GetOrbitingShip(0), nullptr);
  EXPECT_TRUE(SlotShown(0));
  port->OnMessage(port, MWinMessage(CStarportWnd::kOrbitChanged, 0), 0, 0);
  EXPECT_FALSE(SlotShown(0));
  EXPECT_GT(settler->m_lCargoCount, 0);
}

TEST_F(StarportTest, CancelDoneAndReturnGiveTheColonyItsOrderAndLeaveByTheReturnMode) {
  ASSERT_EQ(colony->BuildShip(world.warship, 0), 1);
  // The planet windows' return modes reach the civilization manager's keep
  // flag, and the planet screen's return mode, through their doors (stand-ins
  // here that note what reaches them).
  struct ManagerStandIn : ICivManagerCommands {
    std::vector<bool> keepPage;
    LONG CurrentPage() override { return 0; }
    void SetKeepPage(bool keep) override { keepPage.push_back(keep); }
    bool IsColonyListShown() override { return false; }
    void UpdateColonyRow(LONG) override {}
    void UpdateColonyRows(const std::vector<LONG>&) override {}
    void RefreshGraphsPage() override {}
  } manager;
  struct PlanetScreenStandIn : IPlanetScreenCommands {
    LONG returnMode = -1;
    void ShowPlanetOnScreen(classPlanet*) override {}
    void SetReturnScreen(LONG mode) override { returnMode = mode; }
    void UpdatePanels(bool) override {}
    classPlanet* ShownPlanet() override { return nullptr; }
    void RefreshTile(LONG, LONG) override {}
  } planetScreen;
  SeamScope<ICivManagerCommands> managerDoor(g_CivManagerCommands, &manager);
  SeamScope<IPlanetScreenCommands> planetDoor(g_PlanetScreenCommands, &planetScreen);
  const std::vector<bool>& keepPage = manager.keepPage;
  Open(world.warship, CStarportWnd::kReturnToCivManager);
  EXPECT_EQ(port->SelectedDesign(), world.warship);
  EXPECT_EQ(port->ReturnMode(), CStarportWnd::kReturnToCivManager);

  // Cancel: back to what the colony builds.
  Choose(custom);
  Press("StarPort_Button_Close3");
  EXPECT_EQ(port->SelectedDesign(), world.warship);

  // Done: the chosen design is built and the map hears of the planet; mode
  // 5 goes back to the civilization manager, keeping its page.
  Choose(custom);
  world.World().Ui().mapCalls.clear();
  Press("StarPort_Button_Close");
  EXPECT_STREQ(colony->GetMilitaryProject(), "Cruiser");
  ASSERT_FALSE(world.World().Ui().mapCalls.empty());
  EXPECT_EQ(world.World().Ui().mapCalls.back().message, 1031u);
  EXPECT_EQ(world.World().Ui().mapCalls.back().object, planet);
  EXPECT_EQ(gameScreen->Mode(), 5);
  EXPECT_EQ(keepPage, (std::vector<bool>{true, false}));
  EXPECT_TRUE(port->IsHidden());
  EXPECT_EQ(port->ReturnMode(), 0);

  // Any other mode goes back to the map; "Nothing" clears the order.
  Open(nullptr, 0);
  EXPECT_EQ(port->SelectedDesign(), custom);
  port->DesignList()->SelectEntry(port->NothingRow(), true);
  EXPECT_EQ(port->SelectedDesign(), nullptr);
  Press("StarPort_Button_Close");
  EXPECT_STREQ(colony->GetMilitaryProject(), "");
  EXPECT_EQ(gameScreen->Mode(), 0);

  // Return: the order, then the planet screen with the mode.
  QVObject* planetScreenFor = nullptr;
  popups.RegisterKind(13, [&planetScreenFor](PopupRequest& request) -> MWin* {
    planetScreenFor = request.pTarget;
    return nullptr;
  });
  Open(world.warship, 3);
  Press("StarPort_Button_Back");
  EXPECT_STREQ(colony->GetMilitaryProject(), world.warship->GetName());
  EXPECT_TRUE(port->IsHidden());
  EXPECT_EQ(planetScreen.returnMode, 3);
  popups.Update();
  popups.Update();
  EXPECT_EQ(planetScreenFor, planet);
}

TEST_F(StarportTest, OnePlanetCannotStepAndASecondIsReachedBothWays) {
  // Only planets on the map are stepped to.
  planet->SetActive(true);
  Open(nullptr, 0);
  EXPECT_TRUE(port->IsFieldDisabled("StarPort_Planet_Next"));
  EXPECT_TRUE(port->IsFieldDisabled("StarPort_Planet_Prev"));
  port->Hide(0);

  classColony* second = world.AddColony(8, 5, 0, 2000);
  second->m_lStarport = 1;
  second->GetPlanet()->SetActive(true);
  ASSERT_EQ(second->BuildShip(custom, 0), 1);
  world.local->Planets().RecountColonies();
  Open(nullptr, 0);
  EXPECT_FALSE(port->IsFieldDisabled("StarPort_Planet_Next"));
  Press("StarPort_Planet_Next");
  EXPECT_EQ(port->Planet(), second->GetPlanet());
  EXPECT_EQ(port->SelectedDesign(), custom);
  EXPECT_NE(port->FieldText("StarPort_Orbit_Title").find(second->GetPlanet()->GetName()), std::string::npos);
  Press("StarPort_Planet_Prev");
  EXPECT_EQ(port->Planet(), planet);
}

// The game screen's starport key reaches the screen with the design the
// colony builds.
TEST_F(StarportTest, TheStarportKeyOpensTheScreen) {
  ASSERT_EQ(colony->BuildShip(custom, 0), 1);
  CScreensShellScreens screens;
  screens.UIShowStarport(planet, colony->GetProjectDesign());
  popups.Update();
  EXPECT_FALSE(port->IsHidden());
  EXPECT_EQ(gameScreen->Mode(), CStarportWnd::kGameScreenMode);
  EXPECT_EQ(port->Planet(), planet);
  EXPECT_EQ(port->SelectedDesign(), custom);
}

TEST_F(StarportTest, LookingAtTheStarportChangesNothingInTheGame) {
  classStarShip* warship = world.Ship(world.warship, 4, 5, 0, "Spear");
  ASSERT_TRUE(planet->AddOrbitingShip(warship, 2));
  ASSERT_EQ(colony->BuildShip(world.warship, 0), 1);
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  Open(world.warship, 0);
  Choose(custom);
  Choose(world.settler);
  ChooseSlot(2);
  port->UpdateIfCreated();
  port->Hide(0);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
}

}  // namespace
