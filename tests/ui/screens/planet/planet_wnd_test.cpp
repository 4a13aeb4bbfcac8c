// The planet screen over the game model's small galaxy, on the recording
// device: opened by popup kind 13 on the local empire's capital, walked
// with Next and Previous and closed with Done by input replay; the buttons
// a foreign planet leaves; the header's figures; the focus buttons and the
// production readouts; the build queue's rows, moves and removals; and, in
// an AI-test game, a look at any planet that changes no state.
#include "ui/screens/planet/planet_wnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/game_types.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "objects/colony.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "ports/audio_port.h"
#include "tests/game/colony_world.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/value_displays.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_details_wnd.h"
#include "ui/screens/planet/planet_map.h"
#include "ui/screens/planet/planet_rows.h"

namespace {

// The sounds the screen plays.
class RecordingAudio : public AudioPort {
 public:
  // Installing hands back the port that was there before; the destructor puts that one back, so
  // the recorder hears sounds just for the scope it lives in.
  RecordingAudio() { m_previous = InstallAudioPort(this); }
  ~RecordingAudio() override { InstallAudioPort(m_previous); }
  void Play(const char* name) override { played.emplace_back(name); }
  // The names stand in the order they were played. The vector grows until a test clears it, so a
  // test that checks one press at a time must clear it first.
  std::vector<std::string> played;

 private:
  AudioPort* m_previous = nullptr;
};

// Fixture with one planet screen, registered with the command object that the game's UI calls go
// through. Tests build colonies with Colony and Queue, point the screen at one with SetPlanet or a
// popup request, act through Press, ClickOn or SelectRow, and read the result back from the
// screen's fields and from the colony itself.
class PlanetScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global borrows the fixture's own member, which is why TearDown must null it before the
    // fixture goes away.
    g_pPopupManager = &popups;
    gameScreen = qvtest::MakeGameScreen(harness.root());
    screen = CreatePlanetScreen(harness.root());
    g_PlanetScreenCommands.Install(screen);  // as the program's composition does
    // The screen starts out hidden, so finding it visible later proves that a request opened it.
    screen->Hide(0);
    world.local->Banner().m_Name = "Ardent";
    world.ai->Banner().m_Name = "Quorl";
  }
  void TearDown() override {
    // The queue is emptied while the global still points at it and the windows still exist; the
    // globals are dropped after that.
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameScreen = nullptr;
  }
  // A colony of the owner with a generated-looking plain surface holding
  // its initial colony on tile (2, 3).
  classColony* Colony(LONG owner, LONG population, LONG column) {
    // The row is fixed at 5, so the column alone sets a colony's place and its name: column 2
    // gives "World 2". Callers within a test pass different columns to keep both apart.
    classColony* colony = world.AddColony(column, 5, owner, population);
    qvtest::SurfaceProbe* surface = world.AttachSurface(colony);
    surface->MarkGeneratedFromRecord();
    IPlanetImprovement* initial = world.Make("InitialColony");
    surface->PutOnTile(initial, PlanetTile{2, 3}, true);
    // This gives up the reference that Make returned; from here on the improvement lives by the
    // surface's hold on it.
    initial->Release();
    colony->GetPlanet()->SetName(("World " + std::to_string(column)).c_str());
    colony->GetPlanet()->SetActive(true);
    // The empire's planet count is taken again after each colony added, since the Next and
    // Previous buttons depend on how many planets the owner has. An owner number without a
    // civilization is skipped.
    if (classCivilization* civ = world.Galaxy().GetCivilization(static_cast<ULONG>(owner)))
      civ->Planets().RecountColonies();
    return colony;
  }
  // Queues a project of the record for a tile (the queue takes its own
  // reference).
  IPlanetImprovement* Queue(classColony* colony, const char* record, PlanetTile tile) {
    // The cast holds because Colony attached a SurfaceProbe; a colony whose surface came from
    // elsewhere must not be passed in.
    auto* surface = static_cast<qvtest::SurfaceProbe*>(colony->GetPlanetSurface());
    IPlanetImprovement* project = world.Make(record);
    surface->Enqueue(project, tile);
    project->Release();
    // The pointer is returned after its reference was released, so it is borrowed from the queue.
    // Callers use it to compare and read, must not release it again, and must not use it once the
    // project may have left the queue.
    return project;
  }
  CPlanetBuildQueueEntryWnd* Row(int index) {
    // Null stands for three cases: no list was built, the index is out of range, or the row is of
    // another type. Tests therefore assert on the result before they use it.
    CustomListBox* list = screen->GetQueueList();
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->rows.size())) return nullptr;
    return dynamic_cast<CPlanetBuildQueueEntryWnd*>(list->rows[static_cast<size_t>(index)]);
  }
  void SelectRow(int index) {
    CPlanetBuildQueueEntryWnd* row = Row(index);
    // A fatal assertion in a helper leaves the helper alone, not the test that called it; the
    // index in the message tells which selection failed.
    ASSERT_NE(row, nullptr) << index;
    screen->GetQueueList()->SelectEntry(row, true);
  }
  std::vector<bool> QueueButtonsDisabled() {
    // The order is Up, Down, Remove, so {true, true, false} reads as "only Remove can be pressed".
    return {screen->IsFieldDisabled("Planet_Queue_Up_Button"), screen->IsFieldDisabled("Planet_Queue_Down_Button"),
            screen->IsFieldDisabled("Planet_Queue_Remove_Button")};
  }
  void Press(const char* objId) {
    // Field gives 0xFFFF for a name the screen doesn't have, so a misspelt or renamed button fails
    // here rather than sending a message that matches nothing.
    const WORD field = screen->Field(objId);
    ASSERT_NE(field, 0xFFFF) << objId;
    // The activation goes straight to the handler with no mouse input, so it arrives even for a
    // button that is disabled. Tests of refusals rely on this: the handler itself has to turn the
    // press down.
    screen->OnMessage(screen, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0);
  }
  // A left click in the middle of the control.
  ::testing::AssertionResult ClickOn(const char* objId) {
    // Unlike Press, this goes through the harness's input, so the button has to be reachable on
    // screen. The name is added to the result to identify a failed click.
    return harness.ClickMiddle(screen->GetFieldWindow(screen->Field(objId))) << " (" << objId << ")";
  }
  std::string Text(const char* entry, const char* table = "PlanetWnd") {
    // Expected texts come from the same string table the screen uses, so a reworded string doesn't
    // break the tests.
    return g_pStringTable->GetString(table, entry);
  }

  // Members are built in this order and destroyed in reverse, so the install and the world exist
  // before the harness and its windows and outlast them.
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CGameScreen* gameScreen = nullptr;
  CPlanetWnd* screen = nullptr;
};

TEST_F(PlanetScreenTest, PopupKind13OpensTheCapitalAndTheButtonsWalkAndClose) {
  classColony* capital = Colony(0, 3000, 2);
  classColony* second = Colony(0, 2000, 5);
  classColony* third = Colony(0, 1000, 8);
  ASSERT_EQ(g_pPlanetWnd, screen);
  ASSERT_EQ(gameScreen->SubScreen(CPlanetWnd::kGameScreenMode), screen);

  // The last argument, 3, is the mode to return to: GetReturnScreen reports it below, and Done
  // later puts the game screen back in it.
  UIOpenPlanet(capital->GetPlanet(), 0, 3);
  popups.Update();
  EXPECT_FALSE(screen->IsHidden());
  EXPECT_EQ(gameScreen->Mode(), CPlanetWnd::kGameScreenMode);
  EXPECT_EQ(screen->GetPlanet(), capital->GetPlanet());
  EXPECT_EQ(screen->FieldText("Planet_Screen_Title"), "World 2");
  EXPECT_EQ(screen->GetReturnScreen(), 3);
  // The default tile is the initial colony's; the map's cursor is on it.
  EXPECT_EQ(screen->SelectedRow(), 2);
  // The initial colony lies on PlanetTile{2, 3}, so a tile's first number is its row and its
  // second its column.
  EXPECT_EQ(screen->SelectedColumn(), 3);
  ASSERT_NE(screen->GetTileMap(), nullptr);
  EXPECT_TRUE(screen->GetTileMap()->IsCursorVisible());
  EXPECT_FALSE(screen->IsFieldDisabled("Planet_Next_Button"));

  // Next and Previous walk the empire's planets in table order, round.
  const struct {
    const char* button;
    classColony* shown;
  } steps[] = {{"Planet_Next_Button", second}, {"Planet_Next_Button", third}, {"Planet_Next_Button", capital},
               {"Planet_Previous_Button", third}};
  // The steps cover both ends of the table: Next from the third colony wraps to the capital, and
  // Previous from the capital wraps back to the third.
  for (const auto& step : steps) {
    ASSERT_TRUE(ClickOn(step.button));
    EXPECT_EQ(screen->GetPlanet(), step.shown->GetPlanet()) << step.button;
  }
  // One entry for opening the capital and one for each of the four clicks. There are just three
  // planets, so repeat visits are recorded too.
  EXPECT_EQ(screen->PlanetsVisited().size(), 5u);

  // Done goes back to the stored mode, and the queue lets the request go.
  ASSERT_TRUE(ClickOn("Planet_Done_Button"));
  EXPECT_TRUE(screen->IsHidden());
  EXPECT_EQ(gameScreen->Mode(), 3);
  popups.Update();
  EXPECT_FALSE(popups.IsQueuedOrShowing(CPlanetWnd::kPopupKind));
}

// Details hands the screen's planet and return mode to the details page,
// whatever planet the page was given last.
TEST_F(PlanetScreenTest, DetailsHandsThePlanetToTheDetailsPage) {
  classColony* shown = Colony(0, 3000, 2);
  classColony* earlier = Colony(0, 2000, 5);
  CPlanetDetailsWnd* page = CreatePlanetDetailsScreen(harness.root());
  g_PlanetDetailsCommands.Install(page);  // as the program's composition does
  // The page starts with a different planet, so a Details handler that merely opened the page
  // would fail the check below.
  page->SetPlanet(earlier->GetPlanet(), true);
  // No popup request opened the screen here, so the return mode that Details should pass on is set
  // by hand.
  screen->SetReturnScreen(3);
  screen->Show();
  screen->SetPlanet(shown->GetPlanet());
  Press("Planet_Details_Button");
  EXPECT_EQ(page->GetPlanet(), shown->GetPlanet());
  EXPECT_EQ(page->GetReturnMode(), 3);
}

TEST_F(PlanetScreenTest, AnEmpireOfOnePlanetCannotWalk) {
  const struct {
    int colonies;
    bool disabled;
  } cases[] = {{1, true}, {2, false}};
  for (const auto& c : cases) {
    classColony* first = nullptr;
    for (int i = 0; i < c.colonies; ++i) {
      // The formula keeps the cases on separate columns: the first case uses 30, the second 40 and
      // 43. The owner is the AI empire, so the buttons go by the planets of the shown planet's
      // owner, not of the local empire.
      classColony* colony = Colony(1, 1000, 20 + 3 * i + 10 * c.colonies);
      if (first == nullptr) first = colony;
    }
    screen->SetPlanet(first->GetPlanet());
    EXPECT_EQ(screen->IsFieldDisabled("Planet_Previous_Button"), c.disabled) << c.colonies;
    EXPECT_EQ(screen->IsFieldDisabled("Planet_Next_Button"), c.disabled) << c.colonies;
    // Remove these colonies from the next case's count.
    for (LONG i = 0; i < world.Galaxy().Objects().GetColonyEnd(); ++i)
      if (classColony* colony = world.Galaxy().Objects().GetColony(i)) colony->m_lOwner = 3;
    // The owner was written straight into the colonies, so the empire's count is taken again to
    // drop them; otherwise the next case would not start from zero.
    world.ai->Planets().RecountColonies();
  }
}

TEST_F(PlanetScreenTest, AForeignPlanetOnlyLetsFiveButtonsAct) {
  Colony(0, 1000, 2);
  classColony* foreign = Colony(1, 1000, 5);
  Colony(1, 1000, 8);
  screen->Show();
  screen->SetPlanet(foreign->GetPlanet());
  // The planet does have a colony, but of owner 1; IsColonised is false here because the colony
  // isn't the local empire's.
  EXPECT_FALSE(screen->IsColonised());
  RecordingAudio audio;
  // The order matters: with two AI colonies Next and Previous cancel out, which leaves the foreign
  // planet shown again, and Done comes last because it closes the screen.
  const struct {
    const char* button;
    bool acts;
  } cases[] = {{"Planet_Icons_Mil_Focus_Button", false}, {"Planet_Queue_Up_Button", false},
               {"Planet_Queue_Remove_Button", false},    {"Planet_Build_Button", false},
               {"Planet_Ship_Details_Button", false},    {"Planet_Agent_Button", false},
               {"Planet_Governor_Button", true},         {"Planet_Details_Button", true},
               {"Planet_Next_Button", true},             {"Planet_Previous_Button", true},
               {"Planet_Done_Button", true}};
  for (const auto& c : cases) {
    audio.played.clear();
    Press(c.button);
    // A refused press makes a sound as well, so exactly one is expected whether or not the button
    // acts; the name then tells the two apart.
    ASSERT_EQ(audio.played.size(), 1u) << c.button;
    EXPECT_EQ(audio.played[0] == "QV2_RemFromShip", !c.acts) << c.button << " played " << audio.played[0];
  }
  EXPECT_EQ(foreign->m_lFocus, COLONY_FOCUS_NONE);
}

TEST_F(PlanetScreenTest, TheHeaderShowsTheTreasurysMaintenanceAndTheInfluenceParts) {
  world.local->Ethics().SetEthicalType(ETHICS_GOOD);
  std::vector<classColony*> colonies;
  // Populations fall from 6000 to 3500 in steps of 500, so a colony's index is also its rank:
  // index 4 is the fifth largest and index 5 the sixth.
  for (int i = 0; i < 6; ++i) colonies.push_back(Colony(0, 6000 - 500 * i, 2 + 3 * i));
  const std::string bc = " " + Text("bc", "GalaxySetup");
  // Only the sixth by population pays its initial colony's upkeep of 1.
  const struct {
    size_t colony;
    const char* maintenance;
  } cases[] = {{0, "0"}, {4, "0"}, {5, "1"}};
  for (const auto& c : cases) {
    screen->SetPlanet(colonies[c.colony]->GetPlanet());
    EXPECT_EQ(screen->FieldText("Planet_Maint_Value"), c.maintenance + bc) << c.colony;
  }
  world.local->Ethics().SetEthicalType(ETHICS_NEUTRAL);
  // The figures are read again when a planet is set, so the same planet is set once more after the
  // ethics change. The largest colony, free of upkeep under good ethics, now pays 1.
  screen->SetPlanet(colonies[0]->GetPlanet());
  EXPECT_EQ(screen->FieldText("Planet_Maint_Value"), "1" + bc);

  // The influence tooltip's parts add up to the total it names.
  colonies[0]->GetPlanet()->SetBaseInfluence(7);
  world.local->Influence().m_InfluenceTotal = 40;
  screen->SetPlanet(colonies[0]->GetPlanet());
  unsigned long total = 0, base = 0, people = 0, ability = 0, empire = 0;
  long rest = 0;
  const std::string tip = screen->FieldTip("Planet_Influence_Value");
  // Improvements are read as a signed number because that part may lower the total; the other five
  // are unsigned. A result below 6 means the tooltip's wording or order has changed.
  ASSERT_EQ(std::sscanf(tip.c_str(), "Influence %lu: base %lu, population %lu, improvements %ld, abilities %lu, empire %lu",
                        &total, &base, &people, &rest, &ability, &empire),
            6)
      << tip;
  EXPECT_EQ(base, 7u);
  // 40^0.3 is about 3.02, which is cut to the whole number 3.
  EXPECT_EQ(empire, 3u);  // 40^0.3
  EXPECT_EQ(static_cast<long>(total), static_cast<long>(base + people + ability + empire) + rest);
}

TEST_F(PlanetScreenTest, TheShipyardPanelFollowsTheStarport) {
  classColony* colony = Colony(0, 3000, 2);
  qvtest::SurfaceProbe* surface = static_cast<qvtest::SurfaceProbe*>(colony->GetPlanetSurface());
  screen->SetPlanet(colony->GetPlanet());
  EXPECT_EQ(screen->FieldText("Planet_Ship_Title"), Text("NoShipyardMessage"));
  EXPECT_TRUE(screen->IsFieldDisabled("Planet_Ship_Details_Button"));
  IPlanetImprovement* starport = world.Make("BasicStarport");
  // The starport is queued but not finished. That is enough to change the panel's message, while
  // the ship details button stays disabled.
  surface->Enqueue(starport, PlanetTile{4, 1});
  starport->Release();
  screen->SetPlanet(colony->GetPlanet());
  EXPECT_EQ(screen->FieldText("Planet_Ship_Title"), Text("BuildingShipyardMessage"));
  EXPECT_TRUE(screen->IsFieldDisabled("Planet_Ship_Details_Button"));
}

TEST_F(PlanetScreenTest, TheFocusButtonsMoveAndClearTheFocus) {
  classColony* colony = Colony(0, 3000, 2);
  screen->SetPlanet(colony->GetPlanet());
  // Military twice leaves no focus; social after military moves it.
  Press("Planet_Icons_Mil_Focus_Button");
  EXPECT_EQ(colony->m_lFocus, COLONY_FOCUS_MILITARY);
  EXPECT_TRUE(screen->IsMarkerChecked(1));
  // Choosing one focus disables the markers of the other two. With no focus, the loop at the end
  // finds all three both unchecked and disabled.
  EXPECT_TRUE(screen->IsMarkerDisabled(2));
  EXPECT_TRUE(screen->IsMarkerDisabled(3));
  Press("Planet_Icons_Soc_Focus_Button");
  EXPECT_EQ(colony->m_lFocus, COLONY_FOCUS_SOCIAL);
  EXPECT_TRUE(screen->IsMarkerChecked(2));
  EXPECT_FALSE(screen->IsMarkerChecked(1));
  Press("Planet_Icons_Soc_Focus_Button");
  EXPECT_EQ(colony->m_lFocus, COLONY_FOCUS_NONE);
  for (int focus = 1; focus <= 3; ++focus) {
    EXPECT_FALSE(screen->IsMarkerChecked(focus)) << focus;
    EXPECT_TRUE(screen->IsMarkerDisabled(focus)) << focus;
  }
}

TEST_F(PlanetScreenTest, ProductionNoProjectTakesIsShownDimmed) {
  classColony* colony = Colony(0, 3000, 2);
  world.local->Treasury().m_SpendingShare[0] = 40;
  world.local->Treasury().m_SpendingShare[1] = 30;
  world.local->Treasury().m_SpendingShare[2] = 30;
  // The industry bonus gives the colony something to produce; with no production there would be no
  // unused amount to show in brackets.
  colony->m_Bonuses[COLONY_BONUS_INDUSTRY] = 50;
  // No ship in production and an empty queue: the military production and
  // the social production shifted to it find nothing to build.
  screen->SetPlanet(colony->GetPlanet());
  ASSERT_GT(colony->m_lProduction, 0);
  const std::string military = screen->FieldText("Planet_Military_Value");
  ASSERT_FALSE(military.empty());
  EXPECT_EQ(military.front(), '(') << military;
  EXPECT_EQ(military.back(), ')') << military;
  ASSERT_NE(screen->Pictograph(1), nullptr);
  // substr(1) drops the opening bracket and stoul stops at the closing one, so "(12)" reads as 12.
  // The icons must stand for the same amount as the text.
  EXPECT_EQ(screen->Pictograph(1)->GetValue(), std::stoul(military.substr(1)));
  // Its icons are laid out: the picture, a file of the install beside the
  // screen's package, was read.
  EXPECT_GT(screen->Pictograph(1)->QuadCount(), 0u);
  EXPECT_TRUE(screen->IsFieldShown("Planet_Icons_Soc_Shift Image"));
  // No character is skipped here: the social text has to begin with its number, as stoul would
  // throw on a leading bracket.
  EXPECT_EQ(screen->Pictograph(2)->GetValue(), std::stoul(screen->FieldText("Planet_Social_Value")));
  EXPECT_EQ(screen->FieldText("Planet_Approval_Value"), std::to_string(colony->m_lMorale) + "%");
}

TEST_F(PlanetScreenTest, AnObserverLooksAtAnyPlanetWithoutChangingTheGame) {
  Colony(0, 3000, 2);
  classColony* foreign = Colony(1, 2500, 5);
  Queue(foreign, "Farm", PlanetTile{1, 1});
  foreign->m_lProduction = 33;  // stale: the turn would compute another
  foreign->m_lMorale = 61;
  // The flag is global to the program, so its old value is kept and put back at the end for the
  // tests that follow.
  const bool before = g_bAITestMode;
  g_bAITestMode = true;
  // The hash is taken after the test's own changes to the colony and before the screen is shown,
  // so a difference later can come only from looking at the planet.
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  screen->Show();
  screen->SetPlanet(foreign->GetPlanet());
  Press("Planet_Next_Button");
  Press("Planet_Previous_Button");
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
  EXPECT_EQ(foreign->m_lProduction, 33);
  EXPECT_EQ(screen->FieldText("Planet_Approval_Value"), "61%");
  // The queue's weeks come from the production as stored.
  foreign->m_lSocialProduction = 7;
  screen->SetPlanet(foreign->GetPlanet());
  ASSERT_NE(Row(0), nullptr);
  // The expected time comes from the peeking variant, which works from the stored production. The
  // check for 7 below confirms that neither it nor the screen has computed that figure anew.
  const LONG turns = foreign->PeekTurnsToBuildImprovement(Row(0)->GetImprovement(), 0);
  // This rules out a negative or zero time, so the row is compared with a real count of weeks.
  ASSERT_GT(turns, 0);
  EXPECT_EQ(Row(0)->GetWeeks(), std::to_string(turns) + " " + Text(turns <= 1 ? "WeekSingular" : "WeekPlural"));
  EXPECT_EQ(foreign->m_lSocialProduction, 7);
  g_bAITestMode = before;
}

TEST_F(PlanetScreenTest, TheQueueCountsTheWeeksOnAndNamesTheUpgrade) {
  classColony* colony = Colony(0, 3000, 2);
  IPlanetImprovement* farm = Queue(colony, "Farm", PlanetTile{1, 1});
  IPlanetImprovement* lab = Queue(colony, "Lab", PlanetTile{0, 0});
  IPlanetImprovement* factory = Queue(colony, "Factory", PlanetTile{2, 3});  // over the settlement
  const struct {
    const char* what;
    LONG industry;
  } cases[] = {{"with social production", 60}, {"without production", 0}};
  for (const auto& c : cases) {
    colony->m_Bonuses[COLONY_BONUS_INDUSTRY] = c.industry;
    screen->SetPlanet(colony->GetPlanet());
    ASSERT_NE(Row(2), nullptr) << c.what;
    // The head of the queue gets the detailed row type; the project behind it gets the plain one.
    EXPECT_NE(dynamic_cast<CPlanetBuildQueueDetailedEntryWnd*>(Row(0)), nullptr);
    EXPECT_EQ(dynamic_cast<CPlanetBuildQueueDetailedEntryWnd*>(Row(1)), nullptr);
    EXPECT_EQ(Row(0)->GetImprovement(), farm);
    EXPECT_EQ(Row(1)->GetImprovement(), lab);
    EXPECT_EQ(Row(2)->GetName(), factory->GetNameText() + " (replaces Settlement)");
    // The weeks run on over the rows, from the colony's own build times.
    LONG total = 0;
    for (int i = 0; i < 3; ++i) {
      IPlanetImprovement* project = Row(i)->GetImprovement();
      // The expected weeks come from the colony's own calculation with the progress made so far. A
      // negative result means the project can't be finished at the present production, and such a
      // row shows the infinite text.
      const LONG turns = colony->CalcTurnsToBuildImprovement(project, project->GetProgress());
      std::string expected = Text("InfiniteBuildTime");
      if (turns >= 0) {
        // Projects are built one after another, so a row shows the sum up to itself: builds of 3
        // and 4 weeks would read 3 and then 7.
        total += turns;
        expected = std::to_string(total) + " " + Text(total <= 1 ? "WeekSingular" : "WeekPlural");
      }
      EXPECT_EQ(Row(i)->GetWeeks(), expected) << c.what << " row " << i;
    }
    // This keeps the loop honest: with industry at least one project must have a real time, and
    // without it no weeks may have been added.
    EXPECT_EQ(total > 0, c.industry > 0) << c.what;
  }
}

TEST_F(PlanetScreenTest, QueueButtonsFollowTheSelectedRowAndMoveIt) {
  classColony* colony = Colony(0, 3000, 2);
  IPlanetImprovement* farm = Queue(colony, "Farm", PlanetTile{1, 1});
  screen->SetPlanet(colony->GetPlanet());
  // Nothing is selected yet, so there is no project for the buttons to act on.
  EXPECT_EQ(QueueButtonsDisabled(), (std::vector<bool>{true, true, true}));
  SelectRow(0);
  EXPECT_EQ(QueueButtonsDisabled(), (std::vector<bool>{true, true, false}));  // one project
  // Selecting a row moves the tile selection and the cursor to its tile.
  EXPECT_EQ(screen->SelectedRow(), 1);
  EXPECT_EQ(screen->SelectedColumn(), 1);
  EXPECT_EQ(screen->GetTileMap()->CursorRow(), 1);
  EXPECT_EQ(screen->GetTileMap()->CursorColumn(), 1);

  IPlanetImprovement* lab = Queue(colony, "Lab", PlanetTile{0, 0});
  // The lab went into the colony's queue directly, not through the screen, so the list is rebuilt
  // to give it a row before row 1 is selected.
  screen->RebuildQueueList(false);
  SelectRow(1);
  // The lab is last of two, so it can move up but not down.
  EXPECT_EQ(QueueButtonsDisabled(), (std::vector<bool>{false, true, false}));
  Press("Planet_Queue_Up_Button");
  std::vector<IPlanetImprovement*> queue;
  colony->GetPlanetSurface()->CopyQueue(queue);
  EXPECT_EQ(queue, (std::vector<IPlanetImprovement*>{lab, farm}));
  ASSERT_NE(Row(0), nullptr);
  EXPECT_EQ(Row(0)->GetImprovement(), lab);
  EXPECT_EQ(screen->GetQueueList()->GetSelectedEntry(), Row(0));  // the moved project stays selected
  EXPECT_EQ(QueueButtonsDisabled(), (std::vector<bool>{true, false, false}));
  // Down is pressed without selecting again, so it moves the lab back only because the selection
  // followed it to the head.
  Press("Planet_Queue_Down_Button");
  queue.clear();
  colony->GetPlanetSurface()->CopyQueue(queue);
  EXPECT_EQ(queue, (std::vector<IPlanetImprovement*>{farm, lab}));
}

TEST_F(PlanetScreenTest, RemovingTheLastProjectTellsTheMap) {
  const struct {
    int projects;
    size_t notices;
  } cases[] = {{2, 0}, {1, 1}};
  for (const auto& c : cases) {
    // Two projects give column 8 and one gives column 5, so the second case works on a fresh
    // colony rather than on what the first left behind.
    classColony* colony = Colony(0, 3000, 2 + 3 * c.projects);
    for (int i = 0; i < c.projects; ++i) Queue(colony, "Farm", PlanetTile{1, i});
    screen->SetPlanet(colony->GetPlanet());
    SelectRow(0);
    // The recording port goes in after the planet is set and the row selected, so it holds just
    // the messages the removal sends. The scope ends with each pass, which gives the next case an
    // empty record.
    qvtest::RecordingUiPort port;
    qvtest::UiPortScope scope(&port);
    Press("Planet_Queue_Remove_Button");
    EXPECT_EQ(colony->GetPlanetSurface()->GetQueueSize(), c.projects - 1) << c.projects;
    ASSERT_NE(screen->GetQueueList(), nullptr);
    EXPECT_EQ(static_cast<int>(screen->GetQueueList()->rows.size()), c.projects - 1) << c.projects;
    size_t notices = 0;
    // Other messages to the planet are allowed; only MAP_MSG_CHANGED counts. Going from two
    // projects to one must send none, and from one to zero exactly one.
    for (DWORD message : port.MessagesFor(colony->GetPlanet())) notices += message == MAP_MSG_CHANGED ? 1 : 0;
    EXPECT_EQ(notices, c.notices) << c.projects;
  }
}

TEST_F(PlanetScreenTest, TheGamesRefreshRequestsReachThePlanetShown) {
  classColony* shown = Colony(0, 3000, 2);
  classColony* other = Colony(0, 2000, 8);
  Queue(shown, "Farm", PlanetTile{1, 0});
  screen->Show();
  screen->SetPlanet(shown->GetPlanet());
  ASSERT_NE(screen->GetQueueList(), nullptr);
  ASSERT_EQ(screen->GetQueueList()->rows.size(), 1u);

  // The tile requests go to the map of the planet shown only.
  ASSERT_EQ(g_PlanetScreenCommands.Get(), screen);
  EXPECT_EQ(g_PlanetScreenCommands.Get()->ShownPlanet(), shown->GetPlanet());
  UIPlanetTileChanged(other->GetPlanet(), 4, 1);
  UIPlanetTileChanged(shown->GetPlanet(), 4, 1);

  // A project the game queued shows once the planet's windows refresh.
  Queue(shown, "Farm", PlanetTile{1, 1});
  // The project was added behind the screen's back, so the list still holds the single row
  // asserted above; the refresh request is what brings it to two.
  UIRefreshPlanetWindowsFor(shown->GetPlanet(), true);
  EXPECT_EQ(screen->GetQueueList()->rows.size(), 2u);
}

}  // namespace
