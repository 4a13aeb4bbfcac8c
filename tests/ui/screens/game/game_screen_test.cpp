// The game screen built from its shipped package over a small game: the
// sub-screen switch, the top bar's texts and colours, the side panel by
// object kind, edge scrolling in full screen and in a window, the camera
// panel's commands, and that showing the screen changes no game state.
#include "ui/screens/game/game_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/sound_system.h"
#include "core/string_table.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "flow/game_session.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "graphics/galaxy_view.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "scene3d/camera.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/context_panel_stand_in.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/value_displays.h"
#include "ui/screens/game/camera_control_wnd.h"
#include "ui/screens/game/edge_scroll.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/minimap.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/screens_ui_port.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

class GameScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = new CGameScreen(harness.root());
    g_pGameScreen = screen;
    g_pSoundSystem = &sound;
    screen->Create();
    screen->Show();
  }
  void TearDown() override {
    g_pGameScreen = nullptr;
    g_pSoundSystem = nullptr;
  }

  // A stand-in sub-screen (the real ones come with their screens).
  MWin* SubScreen(int mode) {
    auto* window = new classEditFieldWin(harness.root());
    window->SetName(("SubScreen" + std::to_string(mode)).c_str());
    screen->RegisterSubScreen(mode, window);
    return window;
  }
  bool Shown(const char* objId) {
    MWin* control = screen->GetFieldWindow(screen->Field(objId));
    return control != nullptr && !control->IsHidden();
  }
  void Press(const char* objId) {
    const WORD field = screen->Field(objId);
    ASSERT_NE(field, 0) << objId;
    screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0);
  }
  // A left click in the middle of the control.
  ::testing::AssertionResult ClickOn(const char* objId) {
    return harness.ClickMiddle(screen->GetFieldWindow(screen->Field(objId))) << " (" << objId << ")";
  }
  const char* Text(const char* objId) { return screen->GetFieldText(screen->Field(objId)); }
  D3DCOLOR Colour(const char* objId) { return screen->GetFieldWindow(screen->Field(objId))->textColour; }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  SoundSystem sound;
  CGameScreen* screen = nullptr;
};

TEST_F(GameScreenTest, TheShippedPackageGivesEveryControlTheScreenNames) {
  for (const char* objId :
       {"MainTurnBtn", "MainSkipBtn", "MainFindBtn", "MainMenuBtn", "MainDateTitle", "MainMoneyValue",
        "MainPopValue", "Main_Powerbar_Graph", "Main_Turn_Button_Glow", "MainButtonsBar", "MainDisplay",
        "Main_Current_Tech_Status", "EdgeScrollTop", "EdgeScroll_Top_Left"})
    EXPECT_NE(screen->GetFieldWindow(screen->Field(objId)), nullptr) << objId;
  // The galaxy map and the main mini-map are made and bound, and the map
  // knows its mini-map.
  EXPECT_NE(screen->GetFieldWindow(screen->Field("MainMapDisplay")), nullptr);
  EXPECT_EQ(screen->GetFieldWindow(screen->Field("MainMapDisplay")), g_pMainMap);
  ASSERT_NE(g_pMainMiniMap, nullptr);
  EXPECT_EQ(screen->GetFieldWindow(screen->Field("MiniMapDisplay")), static_cast<MWin*>(g_pMainMiniMap));
  ASSERT_NE(GetGalaxyMap(), nullptr);
  EXPECT_TRUE(GetGalaxyMap()->IsMiniMap(g_pMainMiniMap));
  EXPECT_TRUE(Shown("MainTurnBtn"));
  EXPECT_FALSE(Shown("MainSkipBtn"));
  EXPECT_STREQ(Text("MainTurnBtn"), "End Turn");
  // A button the screen does not name shows its package's words.
  EXPECT_STREQ(Text("ShipYardBtn"), "Shipyard");
}

TEST_F(GameScreenTest, SwitchScreenTable) {
  qvtest::InGame game;
  MWin* list = SubScreen(1);
  MWin* research = SubScreen(2);
  MWin* domestic = SubScreen(3);
  MWin* details = SubScreen(10);

  // The same button twice goes back to the map.
  Press("ShipPlanetBtn");
  EXPECT_EQ(screen->Mode(), 1);
  EXPECT_FALSE(list->IsHidden());
  Press("ShipPlanetBtn");
  EXPECT_EQ(screen->Mode(), 0);
  EXPECT_TRUE(list->IsHidden());
  EXPECT_EQ(screen->CurrentSubScreen(), nullptr);

  // Another button switches directly.
  Press("MainDomesticBtn");
  EXPECT_EQ(screen->Mode(), 3);
  Press("MainTechBtn");
  EXPECT_EQ(screen->Mode(), 2);
  EXPECT_TRUE(domestic->IsHidden());
  EXPECT_FALSE(research->IsHidden());
  EXPECT_FALSE(Shown("MainDisplay"));  // mode 2 hides the map view

  // Leaving the planet details fades the event music.
  screen->SwitchScreen(10, false);
  EXPECT_FALSE(details->IsHidden());
  EXPECT_TRUE(research->IsHidden());
  EXPECT_FALSE(sound.IsEventMusicFading());
  screen->SwitchScreen(0, false);
  EXPECT_TRUE(sound.IsEventMusicFading());
  EXPECT_TRUE(details->IsHidden());
  EXPECT_TRUE(Shown("MainDisplay"));

  // A mode without a window keeps the mode and shows nothing.
  screen->SwitchScreen(6, false);
  EXPECT_EQ(screen->Mode(), 6);
  EXPECT_EQ(screen->CurrentSubScreen(), nullptr);

  // Outside a game the mode changes and nothing is shown.
  game.Session().SetInGame(false);
  screen->SwitchScreen(3, false);
  EXPECT_EQ(screen->Mode(), 3);
  EXPECT_TRUE(domestic->IsHidden());
  EXPECT_EQ(screen->CurrentSubScreen(), nullptr);
}

TEST_F(GameScreenTest, TopBarTable) {
  classCivilization& civ = *world.local;
  const struct {
    LONG treasury, income, spending;
    D3DCOLOR colour;
  } money[] = {
      {-10, 50, 20, 0xFFFFA200},  // in debt, gaining: orange
      {-10, 20, 50, 0xFFFF0000},  // in debt, losing: red
      {100, 20, 50, 0xFFFFFF00},  // positive, losing: yellow
      {100, 50, 20, 0xFF00FF00},  // positive, gaining: green
      {0, 20, 20, 0xFF00FF00},    // even at zero: green
  };
  for (const auto& c : money) {
    civ.Treasury().m_Treasury = c.treasury;
    civ.Treasury().m_GrossIncome = c.income;
    civ.Treasury().m_Expenses = c.spending;
    screen->UpdateTreasury();
    EXPECT_EQ(Colour("MainMoneyValue"), c.colour) << c.treasury << " " << c.income << " " << c.spending;
    EXPECT_EQ(std::string(Text("MainMoneyValue")), std::to_string(c.treasury) + " bc");
  }
  EXPECT_EQ(screen->GetFieldWindow(screen->Field("MainMoneyValue"))->toolTip,
            "Income 20, spending 20: 0 a week");

  const struct {
    LONG weeks;
    const char* text;
  } eta[] = {{0, "0 week"}, {1, "1 week"}, {2, "2 weeks"}, {-1, "Never"}};
  for (const auto& c : eta) {
    std::string text;
    FormatResearchEta(c.weeks, text);
    EXPECT_EQ(text, c.text);
  }

  const struct {
    LONG approval;
    D3DCOLOR colour;
  } approval[] = {{44, 0xFFFF0000}, {45, 0xFFFFFF00}, {69, 0xFFFFFF00}, {70, 0xFF00FF00}};
  for (const auto& c : approval) EXPECT_EQ(ApprovalColour(c.approval), c.colour) << c.approval;

  std::string title;
  FormatSectorTitle("Sector", -50.0f, -3000.0f, title);
  EXPECT_EQ(title, "Sector 00-00");
  FormatSectorTitle("Sector", 4600.0f, 1600.0f, title);
  EXPECT_EQ(title, "Sector 03-01");

  // Without people the approval does not apply.
  civ.Statistics().m_Population = 0;
  screen->UpdateApproval();
  EXPECT_STREQ(Text("Main_Current_Tech_Name_Title3"), "N/A");
  // No research under way: empty texts.
  civ.Research().m_ResearchTarget = -1;
  screen->UpdateResearchText();
  EXPECT_STREQ(Text("Main_Current_Tech_Value"), "");
  // Deep in debt: the morale picture.
  civ.Treasury().m_DebtTurns = 25;
  screen->UpdateFields();
  EXPECT_TRUE(Shown("Main_Money_Morale_Image"));
  civ.Treasury().m_DebtTurns = 24;
  screen->UpdateFields();
  EXPECT_FALSE(Shown("Main_Money_Morale_Image"));
}

TEST_F(GameScreenTest, SidePanelTable) {
  qvtest::ContextPanelStandIn* panels[CGameScreen::PANEL_COUNT] = {};
  for (int kind : {0, 1, 2, 3, 4, 6}) {
    panels[kind] = new qvtest::ContextPanelStandIn(screen);
    screen->RegisterContextPanel(kind, panels[kind]);
  }

  classStarShip* ship = world.Ship(world.transport, 5, 5, 0);
  classStarShip* other = world.Ship(world.transport, 9, 9, 0);
  CFleet* fleet = world.Fleet(12, 12, 0, 1, {other});
  classColony* colony = world.AddColony(20, 20, 0, 100);
  classPlanet* bare = world.World().AddPlanet(22, 22, -1);
  classStar* star = world.World().AddStar(24, 24);
  classRallyPoint* rally = world.World().AddRallyPoint(26, 26, 0);
  auto* base = new CAsteroidFieldMiningBase();
  world.Galaxy().Objects().SetMiningBase(0, base);  // the galaxy's table owns it
  world.World().Place(base, 28, 28, 0);

  const struct {
    const char* what;
    QVObject* object;
    int panel;
  } cases[] = {{"ship", ship, CGameScreen::PANEL_SHIP},
               {"fleet", static_cast<classStarShip*>(fleet), CGameScreen::PANEL_FLEET},
               {"colonised planet", colony->GetPlanet(), CGameScreen::PANEL_PLANET},
               {"planet without colony", bare, CGameScreen::PANEL_OBJECT},
               {"star", star, CGameScreen::PANEL_OBJECT},
               {"mining base", base, CGameScreen::PANEL_MINING_BASE},
               {"nothing", nullptr, CGameScreen::PANEL_GRAPHS}};
  for (const auto& c : cases) {
    EXPECT_TRUE(screen->ShowContextFor(c.object)) << c.what;
    EXPECT_EQ(screen->PanelKindShown(), c.panel) << c.what;
    EXPECT_EQ(screen->CurrentPage(), c.panel) << c.what;
    EXPECT_FALSE(panels[c.panel]->IsHidden()) << c.what;
    ASSERT_FALSE(panels[c.panel]->shown.empty()) << c.what;
    EXPECT_EQ(panels[c.panel]->shown.back(), c.object) << c.what;
  }
  // A rally point: shown in the rally area, the graphs as the page, the
  // kind shown unchanged.
  screen->ShowContextFor(star);
  EXPECT_TRUE(screen->ShowContextFor(rally));
  EXPECT_EQ(screen->PanelKindShown(), CGameScreen::PANEL_OBJECT);
  EXPECT_EQ(screen->CurrentPage(), CGameScreen::PANEL_GRAPHS);
  EXPECT_EQ(screen->ShownRallyId(), rally->GetIndex());
  EXPECT_TRUE(Shown("Main_Rally_Context_Back"));
  EXPECT_FALSE(Shown("Main_Current_Tech_Back"));

  // Two ships on one tile: the ship's own panel while no stacked-ships
  // panel is registered, the stacked panel once it is.
  world.Ship(world.transport, 5, 5, 0);
  screen->ShowContextFor(ship);
  EXPECT_EQ(screen->PanelKindShown(), CGameScreen::PANEL_SHIP);
  auto* stacked = new qvtest::ContextPanelStandIn(screen);
  stacked->collect = [](const WorldPoint& at) {
    std::vector<classStarShip*> ships;
    return static_cast<int>(g_pSectorMapper->GetShipsAtPoint(at, ships, -1, true));
  };
  screen->RegisterContextPanel(CGameScreen::PANEL_STACKED_SHIPS, stacked);
  screen->ShowContextFor(ship);
  EXPECT_EQ(screen->PanelKindShown(), CGameScreen::PANEL_STACKED_SHIPS);
  screen->ShowContextFor(world.Ship(world.transport, 40, 40, 0));  // alone on its tile
  EXPECT_EQ(screen->PanelKindShown(), CGameScreen::PANEL_SHIP);
}

// What the model selects for the player through the screens' port (the
// game start's capital, a planet found by name): the galaxy's selection of
// its kind and the object's side panel, without a sound.
TEST_F(GameScreenTest, TheModelsSelectionShowsTheObjectsSidePanel) {
  qvtest::InGame game;
  CScreensDisplay display;
  ScreensUiPort port(display, nullptr);
  qvtest::GameScreenDoors doors(screen);
  for (int kind : {CGameScreen::PANEL_GRAPHS, CGameScreen::PANEL_PLANET, CGameScreen::PANEL_OBJECT}) {
    screen->RegisterContextPanel(kind, new qvtest::ContextPanelStandIn(screen));
  }
  classPlanet* capital = world.AddColony(20, 20, 0, 100)->GetPlanet();
  classStar* star = world.World().AddStar(24, 24);
  classStarShip* ship = world.Ship(world.transport, 5, 5, 0);
  UIMapSelectShip(ship, false, true);
  ASSERT_EQ(world.Galaxy().Units().GetSelectedShip(), ship);

  port.SelectObject(capital);
  EXPECT_EQ(screen->PanelKindShown(), CGameScreen::PANEL_PLANET);
  EXPECT_EQ(world.Galaxy().Units().m_pSelectedPlanet, capital);
  EXPECT_EQ(world.Galaxy().Units().GetSelectedShip(), nullptr);
  port.SelectObject(star);
  EXPECT_EQ(screen->PanelKindShown(), CGameScreen::PANEL_OBJECT);
  EXPECT_EQ(world.Galaxy().Units().m_pSelectedStar, star);
  EXPECT_EQ(world.Galaxy().Units().m_pSelectedPlanet, nullptr);
  port.SelectObject(nullptr);
  EXPECT_EQ(screen->PanelKindShown(), CGameScreen::PANEL_OBJECT);
}

TEST_F(GameScreenTest, TheContextObjectIsWhatThePanelInFrontHolds) {
  qvtest::ContextPanelStandIn* panels[CGameScreen::PANEL_COUNT] = {};
  for (int kind = 0; kind < CGameScreen::PANEL_COUNT; ++kind) {
    if (kind == CGameScreen::PANEL_STACKED_SHIPS) continue;
    panels[kind] = new qvtest::ContextPanelStandIn(screen);
    screen->RegisterContextPanel(kind, panels[kind]);
  }
  classStarShip* ship = world.Ship(world.transport, 5, 5, 0);
  CFleet* fleet = world.Fleet(12, 12, 0, 1, {world.Ship(world.transport, 12, 12, 0)});
  classColony* colony = world.AddColony(20, 20, 0, 100);
  classStar* star = world.World().AddStar(24, 24);
  auto* base = new CAsteroidFieldMiningBase();
  world.Galaxy().Objects().SetMiningBase(0, base);  // the galaxy's table owns it
  world.World().Place(base, 28, 28, 0);
  base->SetIndex(0);
  const struct {
    const char* what;
    QVObject* shown;
    QVObject* context;
  } cases[] = {{"ship", ship, ship},
               {"fleet", fleet, fleet},
               {"colonised planet", colony->GetPlanet(), colony->GetPlanet()},
               {"star", star, star},
               {"mining base", base, base},
               {"nothing", nullptr, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    screen->ShowContextFor(c.shown);
    EXPECT_EQ(UIGetContextObject(), c.context);
  }
  // The mining-base panel on a field answers with the field's base.
  CAsteroidField field;
  field.m_lMiningBaseId = 0;
  screen->ShowContextFor(base);
  panels[CGameScreen::PANEL_MINING_BASE]->held = &field;
  EXPECT_EQ(UIGetContextObject(), base);

  // Closing for an object the ship panel does not hold changes nothing.
  screen->ShowContextFor(ship);
  UICloseContextFor(star);
  EXPECT_EQ(screen->PanelKindShown(), CGameScreen::PANEL_SHIP);
  UICloseContextFor(ship);
  EXPECT_EQ(screen->PanelKindShown(), CGameScreen::PANEL_GRAPHS);
}

TEST(EdgeScroll, DirectionsFromTheShapeAndVelocities) {
  qvtest::WindowHarness harness;
  const struct {
    int x, y, w, h;
    float dx, dy;
  } cases[] = {{0, 0, 20, 600, -1, 0},    {1004, 0, 20, 600, 1, 0},   {0, 0, 1024, 20, 0, 1},
               {0, 748, 1024, 20, 0, -1}, {1000, 744, 24, 24, 1, -1}, {0, 0, 24, 24, -1, 1}};
  for (const auto& c : cases) {
    auto* edge = new CEdgeScroll(harness.root());
    edge->SetPosition(c.x, c.y);
    edge->SetSize(c.w, c.h);
    edge->Create();
    EXPECT_EQ(edge->Direction()[0], c.dx) << c.x << "," << c.y;
    EXPECT_EQ(edge->Direction()[1], c.dy) << c.x << "," << c.y;
    // Speed 100 (no preferences read): ten times that per unit of direction.
    EXPECT_EQ(edge->OnMessage(MWinMessage(MWIN_MSG_MOUSE_MOVE, edge->id), 0, 0), 1);
    EXPECT_EQ(edge->Velocity()[0], c.dx * 1000);
    EXPECT_EQ(edge->Velocity()[1], c.dy * 1000);
    EXPECT_EQ(edge->OnMessage(MWinMessage(MWIN_MSG_MOUSE_LEAVE, edge->id), 0, 0), 1);
    EXPECT_EQ(edge->Velocity()[0], 0);
    EXPECT_EQ(edge->Velocity()[1], 0);
    edge->OnMessage(MWinMessage(MWIN_MSG_MOUSE_MOVE, edge->id), 0, 0);
    EXPECT_EQ(edge->OnMessage(MWinMessage(MWIN_MSG_LCLICK, edge->id), 0, 0), 0);
    EXPECT_EQ(edge->Velocity()[1], 0);
  }
}

TEST_F(GameScreenTest, TheEdgesScrollTheMapInFullScreenOnly) {
  // The screen is the headless desktop's 1024 x 768: full screen.
  ASSERT_EQ(screen->EdgeScrolls().size(), 12u);
  ICamera* camera = g_pMainMap->m_pCamera;
  ASSERT_NE(camera, nullptr);
  camera->SetSmoothing(false, 0.1f);  // the pan lands without the map's frames
  const float x = camera->GetTargetX();
  const float y = camera->GetTargetY();
  ASSERT_TRUE(harness.RunText("WM_MOUSEMOVE 500 300"));
  EXPECT_FALSE(screen->ScrollByEdges(20));  // the pointer rests on no edge
  // The pointer on the top strip, then off it.
  ASSERT_TRUE(harness.RunText("WM_MOUSEMOVE 500 2"));
  EXPECT_TRUE(screen->ScrollByEdges(500));
  // 1000 a second for half a second.
  EXPECT_NEAR(std::hypot(camera->GetTargetX() - x, camera->GetTargetY() - y), 500.0f, 1.0f);
  ASSERT_TRUE(harness.RunText("WM_MOUSEMOVE 500 300"));
  EXPECT_FALSE(screen->ScrollByEdges(500));

  // A screen smaller than the desktop (a window): no edge controls, no
  // scrolling.
  auto* windowed = new CGameScreen(harness.root());
  windowed->SetSize(800, 600);
  windowed->Create();
  EXPECT_TRUE(windowed->EdgeScrolls().empty());
  EXPECT_TRUE(windowed->GetFieldWindow(windowed->Field("EdgeScrollTop"))->IsHidden());
  EXPECT_TRUE(windowed->GetFieldWindow(windowed->Field("EdgeScroll_Top_Left"))->IsHidden());
  g_pGameScreen = screen;
}

// The frame's ticks reach the screen while it shows: with the pointer on the
// top strip half a second pans the map's camera by 500 world units.
TEST_F(GameScreenTest, TheFramesTicksPanTheGalaxyMapFromTheEdges) {
  ICamera* camera = g_pMainMap->m_pCamera;
  ASSERT_NE(camera, nullptr);
  camera->SetSmoothing(false, 0.1f);  // the pan lands without the map's frames
  const float x = camera->GetTargetX();
  const float y = camera->GetTargetY();
  ASSERT_TRUE(harness.RunText("WM_MOUSEMOVE 500 2\nFRAME 500"));
  EXPECT_NEAR(std::hypot(camera->GetTargetX() - x, camera->GetTargetY() - y), 500.0f, 1.0f);
  // Off the edge the camera rests.
  const float restX = camera->GetTargetX();
  ASSERT_TRUE(harness.RunText("WM_MOUSEMOVE 500 300\nFRAME 500"));
  EXPECT_EQ(camera->GetTargetX(), restX);
}

// The console reaches the galaxy map, by input replay: the find button
// selects the nearest idle unit and its movement keys with it; the rally and
// agent buttons switch the map's pointer modes on, any later activation
// switches them off, and a sub-screen keeps only the agent placement.
TEST_F(GameScreenTest, TheConsoleAndTheShipKeysReachTheGalaxyMap) {
  qvtest::InGame game;
  UIResetPointerModes();
  screen->SetKeyHandlers(nullptr, nullptr, &GameScreenShipKeys);
  classGalaxy& galaxy = world.Galaxy();
  galaxy.Settings().m_bRangeDisabled = true;
  classStarShip* near = world.Ship(world.scout, 6, 6, 0, "Near");
  classStarShip* far = world.Ship(world.scout, 12, 12, 0, "Far");
  for (classStarShip* ship : {near, far}) ship->m_lMovesLeft = 2;
  galaxy.Turn().m_lTurnPhase = 0;
  galaxy.Units().RebuildUnitQueue();
  galaxy.Units().SetSelectedShip(far);
  far->SetCycled(true);
  world.local->Espionage().m_AgentsAvailable = 1;
  screen->UpdateAgentButton();

  // Find: the nearest idle unit becomes the selection; the ship keys come
  // with it.
  ASSERT_TRUE(ClickOn("MainFindBtn"));
  EXPECT_EQ(galaxy.Units().GetSelectedShip(), near);
  EXPECT_EQ(screen->PanelKindShown(), CGameScreen::PANEL_SHIP);
  const KeyMap* shipKeys = GetKeyMapManager()->FindMap(keymaps::kShipName);
  ASSERT_NE(shipKeys, nullptr);
  EXPECT_NE(shipKeys->active, 0u);
  // Up moves the selected ship a tile while the map shows; its release and
  // a key with the map hidden do nothing.
  ASSERT_TRUE(harness.RunText("WM_KEYDOWN VK_UP\nWM_KEYUP VK_UP"));
  EXPECT_TRUE(near->HasOrders());
  EXPECT_EQ(near->m_pDestinationCursor->TileDistanceToObject(near, 0), 1);
  near->ClearOrders(true);
  screen->SwitchScreen(2, false);
  ASSERT_TRUE(harness.RunText("WM_KEYDOWN VK_UP"));
  EXPECT_FALSE(near->HasOrders());
  screen->SwitchScreen(0, false);

  // The pointer-mode buttons, each after the activation that ends the last.
  classRallyPoint* rally = world.World().AddRallyPoint(26, 26, 0);
  const struct {
    const char* button;
    bool target, agent;
    LONG rallyId;
  } modes[] = {{"Main_Agent_Button", false, true, -1},
               {"Main_Rally_Normal_Button", true, false, -1},
               {"Main_Rally_Move_Button", true, false, rally->GetIndex()},
               {"MainFindBtn", false, false, -1}};
  for (const auto& c : modes) {
    screen->ShowContextFor(rally);  // the rally buttons show with it
    ASSERT_TRUE(ClickOn(c.button)) << c.button;
    EXPECT_EQ(UIIsTargetMode(), c.target) << c.button;
    EXPECT_EQ(UIGetTargetRallyPoint(), c.rallyId) << c.button;
    EXPECT_EQ(UIIsAgentPlacementMode(), c.agent) << c.button;
  }
  // A sub-screen ends the click modes but keeps the agent placement.
  UISetAgentPlacementMode(true);
  screen->SwitchScreen(3, false);
  EXPECT_TRUE(UIIsAgentPlacementMode());
  UISetTargetMode(true, -1);
  screen->SwitchScreen(0, false);
  EXPECT_FALSE(UIIsTargetMode());
  UIResetPointerModes();
}

TEST_F(GameScreenTest, TheTurnButtonEndsTheTurnAndTheTurnControlsHideAndShow) {
  // The button asks the galaxy for the next turn (UIEndTurn) and puts the
  // glow out.
  world.Galaxy().Turn().SetTurnPhase(0);
  screen->SetTurnGlow(1);
  ASSERT_TRUE(Shown("Main_Turn_Button_Glow"));
  Press("MainTurnBtn");
  EXPECT_TRUE(world.Galaxy().Turn().GetTurnPhase() != 0 || world.Galaxy().Turn().m_lEndTurnRequested != 0);
  EXPECT_FALSE(Shown("Main_Turn_Button_Glow"));
  screen->SetSkipButtonHidden(false);
  EXPECT_TRUE(Shown("MainSkipBtn"));
  screen->SetTurnGlow(1);
  EXPECT_TRUE(Shown("Main_Turn_Button_Glow"));
  screen->SetTurnButtonHidden(true);
  EXPECT_FALSE(Shown("MainTurnBtn"));
  screen->SetTurnGlow(1);
  EXPECT_FALSE(Shown("Main_Turn_Button_Glow"));  // no glow without the button
  screen->SetTurnButtonHidden(false);
  EXPECT_TRUE(Shown("MainTurnBtn"));
  EXPECT_FALSE(Shown("MainSkipBtn"));
}

TEST_F(GameScreenTest, ShowingTheScreenChangesNoGameState) {
  qvtest::InGame game;
  classColony* colony = world.AddColony(20, 20, 0, 300);
  world.AddColony(30, 30, 1, 200);
  world.Ship(world.transport, 5, 5, 0);
  world.local->Treasury().m_Treasury = 250;
  world.local->Statistics().m_TerritoryShare = 12;
  world.ai->Statistics().m_TerritoryShare = 7;
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  const LONG might = world.local->Statistics().m_MilitaryMight;
  screen->Refresh();
  screen->UpdateFields();
  screen->UpdatePowerBar();
  screen->ShowContextFor(colony->GetPlanet());
  screen->RefreshContextPanel(true);
  screen->SwitchScreen(1, true);
  screen->FrameUpdate();
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
  EXPECT_EQ(world.local->Statistics().m_MilitaryMight, might);
  // The power bar shows both empires from the stored figures.
  auto* bar = dynamic_cast<PieBar*>(screen->GetFieldWindow(screen->Field("Main_Powerbar_Graph")));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Segments().size(), 2u);
}

// The port's refreshes reach the game screen: the side panel at once, the
// top bar's deferred updates through the flags the frame reads while the
// screen shows.
TEST_F(GameScreenTest, ThePortsRefreshesReachTheScreenThroughItsFrame) {
  qvtest::InGame game;
  CScreensDisplay display;
  ScreensUiPort port(display, nullptr);
  qvtest::GameScreenDoors doors(screen);
  const auto money = [this] { return std::string(Text("MainMoneyValue")); };
  world.local->Treasury().m_Treasury = 700;
  port.RequestTreasuryUpdate();
  EXPECT_NE(money(), "700 bc");
  screen->FrameUpdate();
  EXPECT_EQ(money(), "700 bc");
  world.local->Treasury().m_Treasury = 800;
  port.RequestGameScreenRefresh(false);
  screen->Hide(0);
  screen->FrameUpdate();  // hidden: the flag waits
  EXPECT_EQ(money(), "700 bc");
  screen->Show();
  screen->FrameUpdate();
  EXPECT_EQ(money(), "800 bc");
  // Without a game screen the calls do nothing.
  g_pGameScreen = nullptr;
  SeamScope<IGalaxyScreenUpdates> noScreen(g_GalaxyScreenUpdates, nullptr);
  port.RequestTreasuryUpdate();
  port.RefreshContextPanel(true);
}

// The turn button by input replay on a small generated game with
// synchronous workers and a player in slot 0: a click ends the player's
// turn, and the frames run the turn until the player's phase comes back one
// turn later. While a message box shows, the galaxy refuses the turn.
TEST(GameScreenTurn, AClickOnTheTurnButtonEndsThePlayersTurn) {
  qvtest::ScreensInstall install;
  const ULONG local = g_ulLocalPlayerID;
  const ULONG viewed = g_ulViewedPlayerID;
  const bool testMode = g_bAITestMode;
  {
    qvtest::SectorMapperScope mapper;
    GalaxyScope scope;
    classGalaxy& galaxy = scope.Galaxy();
    ASSERT_TRUE(MakeAiGameGalaxy(galaxy, 3, 2, 1));
    CAIGameRunner runner(galaxy, AIWorkerMode::Synchronous);
    g_bAITestMode = false;
    g_ulLocalPlayerID = 0;
    g_ulViewedPlayerID = 0;
    CPopupManager manager;
    g_pPopupManager = &manager;
    CScreensDisplay display;
    ScreensUiPort port(display, nullptr);
    qvtest::UiPortScope ui(&port);
    qvtest::WindowHarness harness;
    auto* screen = new CGameScreen(harness.root());
    g_pGameScreen = screen;
    screen->Create();
    screen->Show();
    qvtest::GameScreenDoors doors(screen);
    MWin* box = new MWin(harness.root());
    box->Hide(0);
    manager.RegisterKind(10, [box](PopupRequest& request) -> MWin* {
      delete request.pMessage;
      request.pMessage = nullptr;
      box->Show();
      return box;
    });

    for (int frame = 0; frame < 2000 && galaxy.Turn().GetTurnPhase() != 0; ++frame) runner.RunFrame();
    ASSERT_EQ(galaxy.Turn().GetTurnPhase(), 0);
    const LONG turn = galaxy.Calendar().GetTurnNumber();
    MWin* const turnButton = screen->GetFieldWindow(screen->Field("MainTurnBtn"));

    // A message box shows: refused.
    UIShowMessageBox(nullptr, "Wait", nullptr, nullptr);
    manager.Update();
    ASSERT_TRUE(UIIsPopupShowing());
    ASSERT_TRUE(harness.ClickMiddle(turnButton));
    EXPECT_EQ(galaxy.Turn().m_lEndTurnRequested, 0);
    bool left = false;
    for (int frame = 0; frame < 200; ++frame) {
      runner.RunFrame();
      left = left || galaxy.Turn().GetTurnPhase() != 0;
    }
    EXPECT_FALSE(left);
    EXPECT_EQ(galaxy.Calendar().GetTurnNumber(), turn);

    // Gone: the click ends the turn (the units' last moves first), and the
    // frames run the AI phases until the player's phase is back.
    box->Hide(0);
    manager.Update();
    ASSERT_FALSE(UIIsPopupShowing());
    ASSERT_TRUE(harness.ClickMiddle(turnButton));
    for (int frame = 0; frame < CAIGameRunner::kFramesPerTurnLimit && !left; ++frame) {
      runner.RunFrame();
      left = galaxy.Turn().GetTurnPhase() != 0;
    }
    EXPECT_TRUE(left);
    // The new turn's begin work moves the calendar once the phase is 0.
    for (int frame = 0;
         frame < CAIGameRunner::kFramesPerTurnLimit && galaxy.Calendar().GetTurnNumber() == turn; ++frame)
      runner.RunFrame();
    EXPECT_EQ(galaxy.Turn().GetTurnPhase(), 0);
    EXPECT_EQ(galaxy.Calendar().GetTurnNumber(), turn + 1);
    g_pGameScreen = nullptr;
    g_pPopupManager = nullptr;
  }
  g_ulLocalPlayerID = local;
  g_ulViewedPlayerID = viewed;
  g_bAITestMode = testMode;
}

TEST(CameraControlWnd, EachButtonSendsItsCommandToTheParent) {
  qvtest::ScreensInstall install;
  qvtest::WindowHarness harness;
  MWin* owner = harness.CreateOwner("ModelViewOwner", 0, 0, 400, 300);
  auto* panel = new CCameraControlWnd(owner);
  panel->Show();
  EXPECT_EQ(panel->width, panel->GetFieldWindow(panel->GetFieldId("Camera_Control_Back"))->width);
  EXPECT_FALSE(panel->GetFieldWindow(panel->GetFieldId("Camera_Rotate_Play"))->IsHidden());
  EXPECT_TRUE(panel->GetFieldWindow(panel->GetFieldId("Camera_Points_Toggle"))->IsHidden());
  for (DWORD command = 1074; command <= 1086; ++command) {
    const WORD field = panel->GetFieldId(CCameraControlWnd::ButtonName(command));
    harness.notifications().clear();
    panel->OnMessage(panel, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0);
    ASSERT_EQ(harness.notifications().size(), 1u) << command;
    EXPECT_EQ(harness.notifications().front().message, (command << 16) | panel->id) << command;
  }
  panel->ShowPointsToggle();
  EXPECT_TRUE(panel->GetFieldWindow(panel->GetFieldId("Camera_Rotate_Play"))->IsHidden());
  EXPECT_FALSE(panel->GetFieldWindow(panel->GetFieldId("Camera_Points_Toggle"))->IsHidden());
  EXPECT_EQ(panel->OnMessage(panel, MWinMessage(MWIN_MSG_MOUSE_MOVE, panel->id), 0, 0), 1);
}

}  // namespace

namespace {

TEST_F(GameScreenTest, TheMiniMapButtonsAndTheMapsCornersReachTheMiniMap) {
  ASSERT_NE(g_pMainMiniMap, nullptr);
  CMiniMap& mini = *g_pMainMiniMap;
  // The layer buttons switch the mini-map's own flags; the latch follows.
  const LONG ownership = mini.m_paintOwnership;
  Press("Main_MiniMap_ZOC_Button");
  EXPECT_NE(mini.m_paintOwnership, ownership);
  Press("Main_MiniMap_Pop_Button");
  EXPECT_EQ(mini.m_paintPopulation, 1);
  EXPECT_EQ(mini.m_paintOwnership, 0);
  MWin* pop = screen->GetFieldWindow(screen->Field("Main_MiniMap_Pop_Button"));
  ASSERT_NE(pop, nullptr);
  EXPECT_NE(pop->flags & MWF_LATCHED, 0u);
  // Zoom in twice, out once: the title shows the mini-map's percent.
  Press("Main_MiniMap_Zoom_In_Button");
  Press("Main_MiniMap_Zoom_In_Button");
  Press("Main_MiniMap_Zoom_Out_Button");
  EXPECT_EQ(mini.Zoom(), 2);
  EXPECT_STREQ(Text("Main_MiniMap_Zoom_Title"), std::to_string(mini.ZoomPercent()).c_str());
  // The map's view corners (1058) reach the mini-map through the screen.
  const float corners[8] = {100, 4000, 900, 4000, 100, 3000, 900, 3000};
  screen->OnMessage(screen, MWinMessage(CMiniMap::kMsgViewCorners, 0), 0, reinterpret_cast<LPARAM>(corners));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(mini.WorldViewQuad()[i], corners[i]) << i;
}

}  // namespace
