// The agent placement window over the game model's small galaxy, on the
// recording device, driven by input replay: opened by the agent-placement
// command, tiles clicked and double-clicked on its map, its buttons
// pressed. Placing and recalling on a foreign colony, the button's rules by
// tile (agents left, terrain, improvements that hold no agent), nullifying
// on the player's own planet, the figures' table formats, Previous and Next
// over protected planets, and that looking changes nothing in the game.
#include "ui/screens/planet/place_agent_wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/game_types.h"
#include "data/planet_imp_database.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_improvements.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_saves.h"
#include "objects/colony.h"
#include "objects/height_field.h"
#include "objects/planet.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/improvement_summary_wnd.h"
#include "ui/screens/planet/planet_map.h"

namespace {

// Three records that differ in what the window reads: Mill and Scope can hold agents, while Shrine
// has no CanHaveAgents and stands for an improvement the button refuses. Mill's two bonuses and
// Scope's three values become the figure rows the tests expect, so a number changed here must be
// changed in those texts as well.
const char* const kAgentImprovements = R"(<PlanetImprovements>
  <Improvement><S_InternalName>Mill</S_InternalName><S_Name>Mill</S_Name><Cost>10</Cost><CanHaveAgents>1</CanHaveAgents>
    <Industry>3</Industry><ResearchBonus>10</ResearchBonus><S_QueryGraphicName>Mill_Query.png</S_QueryGraphicName>
  </Improvement>
  <Improvement><S_InternalName>Shrine</S_InternalName><S_Name>Shrine</S_Name><Cost>10</Cost><MoraleBonus>4</MoraleBonus>
  </Improvement>
  <Improvement><S_InternalName>Scope</S_InternalName><S_Name>Scope</S_Name><Cost>10</Cost><CanHaveAgents>1</CanHaveAgents>
    <AbilityType>14</AbilityType><AbilityAmount>2</AbilityAmount><ShipSpeedBonus>3</ShipSpeedBonus>
    <PlanetaryDefenseBonus>7</PlanetaryDefenseBonus></Improvement>
</PlanetImprovements>)";

// The first number is the row, the second the column. On the window's map the row runs across and
// the column down, as TileAt works it out, so this mill lies fourth from the left and third from
// the top.
constexpr PlanetTile kMillTile{3, 2};
constexpr D3DCOLOR kRedText = 0xFFFF0000u;

// Holds the window over two empires, the player as owner 0 and the rival as owner 1. A test makes
// its colonies, which come with a mill, then sets or opens the window and drives it with Click,
// DoubleClick and Press. The helpers assert inside themselves: a failed ASSERT there leaves the
// helper, while the test runs on.
class PlaceAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(kAgentImprovements));
    // The count must equal the records in the XML above, and the load must come before the first
    // Colony call, since Put asks the world for records by name.
    ASSERT_EQ(world.Galaxy().Improvements().GetPlanetImpDatabase()->LoadFromXml(doc, true), 3);
    window = CreatePlaceAgentWindow(harness.root());
    g_PlaceAgentCommands.Install(window);  // as the program's composition does
    world.local->Espionage().m_AgentsAvailable = 2;
    world.ai->Espionage().m_AgentsAvailable = 2;
  }
  // A colony with a plain surface and a mill on kMillTile.
  classColony* Colony(LONG owner, LONG column) {
    classColony* colony = world.AddColony(column, 5, owner, 3000);
    qvtest::SurfaceProbe* made = world.AttachSurface(colony);
    made->MarkGeneratedFromRecord();
    // A height field gives the map its tile graphics and overlays.
    auto field = std::make_unique<CHeightField>();
    // With the 4 passed below, 48 / 4 = 12 and 24 / 4 = 6 agree with the tiles the tests use, rows
    // 0 to 11 and columns 0 to 5.
    field->Resize(48, 24);
    made->UseHeightField(std::move(field), 4);
    colony->GetPlanet()->SetActive(true);
    surfaces.push_back(made);
    // Put works on this pointer, so it must be set before the mill is put down. It now means the
    // newest colony's surface; a test with two colonies that needs the earlier one has to save it
    // before the second call.
    surface = made;
    Put("Mill", kMillTile);
    return colony;
  }
  void Put(const char* record, PlanetTile tile) {
    IPlanetImprovement* improvement = world.Make(record);
    surface->PutOnTile(improvement, tile, true);
    improvement->Release();
  }
  void Open(classColony* colony) {
    // Hidden first, so that the check below proves the command showed the window and not an
    // earlier Show.
    window->Hide(0);
    UIOpenAgentPlacement(colony->GetPlanet());
    ASSERT_FALSE(window->IsHidden());
    ASSERT_EQ(window->GetPlanet(), colony->GetPlanet());
  }
  // The screen point of a tile's centre on the window's map.
  std::string TileAt(PlanetTile tile) {
    CPlanet3DWindow* map = window->GetTileMap();
    const RECT b = map->ProjectedBounds();
    // Adding 0.5 aims at the middle of the tile, away from its borders. With a map from x = 100 to
    // x = 340 and 12 rows, row 3 gives 100 + 3.5 * 240 / 12 = 170.
    const double x = b.left + (tile.row + 0.5) * (b.right - b.left) / map->GridRows();
    const double y = b.top + (tile.column + 0.5) * (b.bottom - b.top) / map->GridColumns();
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
  }
  void Click(PlanetTile tile) {
    const std::string at = TileAt(tile);
    ASSERT_TRUE(harness.RunText("WM_LBUTTONDOWN " + at + "\nWM_LBUTTONUP " + at + "\n"));
    ASSERT_EQ(window->SelectedRow(), tile.row);
    ASSERT_EQ(window->SelectedColumn(), tile.column);
  }
  // Windows reports a double click as down, up, double click, up, so the first pair selects the
  // tile before the double click acts on it. The outcome is left for the test to check.
  void DoubleClick(PlanetTile tile) {
    const std::string at = TileAt(tile);
    ASSERT_TRUE(harness.RunText("WM_LBUTTONDOWN " + at + "\nWM_LBUTTONUP " + at + "\nWM_LBUTTONDBLCLK " + at +
                                "\nWM_LBUTTONUP " + at + "\n"));
  }
  void Press(const char* objId) {
    ASSERT_TRUE(harness.ClickMiddle(window->GetFieldWindow(window->Field(objId)))) << objId;
  }
  std::string Button() { return window->FieldText("PlaceAgnet_Place_Button"); }
  bool ButtonEnabled() { return !window->IsFieldDisabled("PlaceAgnet_Place_Button"); }
  // The figure rows: "title=value", a trailing "!" for a red value.
  std::vector<std::string> Figures() {
    std::vector<std::string> out;
    // Rows are read in list order, so the tests' comparisons also fix the order of the figures. An
    // untouched mill gives "Industry=3 industry"; with an agent on it the value is red and in
    // brackets, which gives "Industry=(3 industry)!".
    for (CCustomListBoxEntry* row : window->GetStatList()->rows) {
      const WORD value = row->GetFieldId("Planet_Improvment_Bonus_Value_1");
      out.push_back(std::string(row->GetFieldText(row->GetFieldId("Planet_Improvment_Bonus_Title_1"))) + "=" +
                    row->GetFieldText(value) +
                    (row->GetFieldWindow(value)->textColour == kRedText ? "!" : ""));
    }
    return out;
  }

  // Members are built in this order and destroyed in reverse, so the harness with its windows goes
  // before the world whose planets they show, and the install goes last.
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPlaceAgentWnd* window = nullptr;
  qvtest::SurfaceProbe* surface = nullptr;
  std::vector<qvtest::SurfaceProbe*> surfaces;
};

TEST_F(PlaceAgentTest, AnAgentIsPlacedOnAForeignImprovementAndRecalled) {
  classColony* colony = Colony(1, 2);
  classPlanet* planet = colony->GetPlanet();
  Open(colony);
  EXPECT_EQ(window->FieldText("PlaceAgnet_Window_Title"), "Place Agents");
  EXPECT_EQ(window->FieldText("PlaceAgnet_Planet_Tile5"), "2");
  // The map marks the improvements an agent could work on.
  EXPECT_NE(surface->GetAgentOverlay(kMillTile.row, kMillTile.column).find("GreenHighlight"), std::string::npos);
  EXPECT_TRUE(window->GetTileMap()->OverlayWanted(kMillTile.row, kMillTile.column));

  Click(kMillTile);
  EXPECT_EQ(window->FieldText("PlaceAgnet_Context_Name_Title"), "Mill");
  EXPECT_NE(window->FieldPicture("PlaceAgnet_Context_Overlay").find("Mill_Query.png"), std::string::npos);
  EXPECT_EQ(Figures(), (std::vector<std::string>{"Industry=3 industry", "Research=10%"}));
  EXPECT_EQ(Button(), "Place Agent");
  ASSERT_TRUE(ButtonEnabled());
  EXPECT_EQ(window->GetMode(), CPlaceAgentWnd::kModePlace);

  Press("PlaceAgnet_Place_Button");
  EXPECT_TRUE(surface->HasAgent(kMillTile.row, kMillTile.column));
  EXPECT_EQ(world.local->Espionage().m_AgentsAvailable, 1);
  EXPECT_EQ(planet->GetAgentCount(), 1);
  EXPECT_EQ(window->FieldText("PlaceAgnet_Planet_Tile4"), "1");
  EXPECT_EQ(window->FieldText("PlaceAgnet_Planet_Tile5"), "1");
  EXPECT_NE(surface->GetAgentOverlay(kMillTile.row, kMillTile.column).find("Planet_Spy_Overlay_Large"),
            std::string::npos);
  // An agent at work turns the figures red and puts them in brackets, while the numbers stay. The
  // recall below must bring the plain form back.
  EXPECT_EQ(Figures(), (std::vector<std::string>{"Industry=(3 industry)!", "Research=(10%)!"}));
  EXPECT_EQ(Button(), "Recall Agent");
  EXPECT_EQ(window->GetMode(), CPlaceAgentWnd::kModeRemove);

  Press("PlaceAgnet_Place_Button");
  EXPECT_FALSE(surface->HasAgent(kMillTile.row, kMillTile.column));
  EXPECT_EQ(world.local->Espionage().m_AgentsAvailable, 2);
  EXPECT_EQ(planet->GetAgentCount(), 0);
  EXPECT_EQ(Figures(), (std::vector<std::string>{"Industry=3 industry", "Research=10%"}));

  // Cancel closes it.
  Press("PlaceAgnet_Cancel_Button");
  EXPECT_TRUE(window->IsHidden());
}

// On a foreign planet the button needs an agent in stock, suitable terrain, an improvement that
// can hold agents and no other empire's agent on the tile. On the player's own planet it needs a
// foreign agent to nullify, with the same demands on stock and terrain. The caption follows the
// planet's owner, even where the button is disabled.
TEST_F(PlaceAgentTest, TheButtonFollowsTheTileAndTheAgentsLeft) {
  // Each case: the terrain under a mill (or none), the agents ready, whose
  // planet, an agent already there; what the button offers.
  const struct {
    const char* what;
    LONG terrain;  // -1: no improvement on the tile
    const char* record;
    LONG agents;
    bool own;
    bool foreignAgent;
    const char* text;
    bool enabled;
  } cases[] = {
      {"usable prairie", 0, "Mill", 2, false, false, "Place Agent", true},
      {"no agent left", 0, "Mill", 0, false, false, "Place Agent", false},
      {"locked ground", 3, "Mill", 2, false, false, "Place Agent", true},
      {"water", 7, "Mill", 2, false, false, "Place Agent", false},
      {"mountain", 8, "Mill", 2, false, false, "Place Agent", false},
      {"wasteland", 9, "Mill", 2, false, false, "Place Agent", false},
      {"desert", 10, "Mill", 2, false, false, "Place Agent", false},
      {"a free tile", -1, "", 2, false, false, "Place Agent", false},
      {"a shrine", 0, "Shrine", 2, false, false, "Place Agent", false},
      {"another empire's agent", 0, "Mill", 2, false, true, "Place Agent", false},
      {"own: a foreign agent", 0, "Mill", 1, true, true, "Nullify Agent", true},
      {"own: no agent left", 0, "Mill", 0, true, true, "Nullify Agent", false},
      {"own: water", 7, "Mill", 1, true, true, "Nullify Agent", false},
      {"own: no agent there", 0, "Mill", 1, true, false, "Nullify Agent", false},
  };
  classColony* foreign = Colony(1, 2);
  qvtest::SurfaceProbe* foreignSurface = surface;
  classColony* own = Colony(0, 3);
  qvtest::SurfaceProbe* ownSurface = surface;
  LONG next = 0;
  for (const auto& c : cases) {
    surface = c.own ? ownSurface : foreignSurface;
    // Gives the case a fresh tile, so nothing is left from the one before. Case 0 gets row 0,
    // column 4, and case 12 wraps to row 0, column 5. Both columns stay clear of the mill that
    // Colony put in column 2.
    const PlanetTile tile{next % 12, 4 + next / 12};
    ++next;
    if (c.terrain > 0) surface->SetTerrain(tile.row, tile.column, c.terrain);
    if (c.terrain >= 0) Put(c.record, tile);
    // The agent must belong neither to the player nor to the planet's owner: it is the rival's, 1,
    // on the player's planet and a third empire's, 2, on the rival's.
    if (c.foreignAgent) surface->SetAgent(tile, c.own ? 1 : 2);
    world.local->Espionage().m_AgentsAvailable = c.agents;
    window->SetPlanet((c.own ? own : foreign)->GetPlanet());
    window->Show();
    Click(tile);
    EXPECT_EQ(Button(), c.text) << c.what;
    EXPECT_EQ(ButtonEnabled(), c.enabled) << c.what;
    EXPECT_EQ(window->FieldText("PlaceAgnet_Planet_Tile5"), std::to_string(c.agents)) << c.what;
  }
}

// Nullifying costs the player an agent: the stock goes from 1 to 0, while the rival's agent leaves
// the tile, the planet's count and the player's list of foreign agents.
TEST_F(PlaceAgentTest, AForeignAgentIsNullifiedOnTheOwnPlanet) {
  classColony* own = Colony(0, 3);
  classPlanet* planet = own->GetPlanet();
  // The rival's agent, placed as the rival's own spies do.
  ASSERT_TRUE(surface->PlaceAgent(kMillTile.row, kMillTile.column, 1));
  Put("Mill", PlanetTile{5, 5});
  world.local->Espionage().m_AgentsAvailable = 1;
  Open(own);
  EXPECT_EQ(window->FieldText("PlaceAgnet_Window_Title"), "Counter-Espionage");
  // A double click where the button offers nothing spends nothing, though
  // the window's action is the nullify.
  DoubleClick(PlanetTile{5, 5});
  // The mode comes from the planet being the player's own, so it is kModeNullify even on this
  // tile. Whether there is something to nullify shows in the button's state.
  EXPECT_EQ(window->GetMode(), CPlaceAgentWnd::kModeNullify);
  EXPECT_FALSE(ButtonEnabled());
  EXPECT_EQ(world.local->Espionage().m_AgentsAvailable, 1);

  Click(kMillTile);
  ASSERT_TRUE(ButtonEnabled());
  Press("PlaceAgnet_Place_Button");
  EXPECT_FALSE(surface->HasAgent(kMillTile.row, kMillTile.column));
  EXPECT_EQ(world.local->Espionage().m_AgentsAvailable, 0);
  EXPECT_EQ(planet->GetAgentCount(), 0);
  EXPECT_TRUE(world.local->Espionage().GetForeignAgents().empty());
  EXPECT_FALSE(ButtonEnabled());
}

TEST_F(PlaceAgentTest, AnImprovementWithoutRoomForAgentsIgnoresTheDoubleClick) {
  classColony* colony = Colony(1, 2);
  Put("Shrine", PlanetTile{6, 0});
  Open(colony);
  DoubleClick(PlanetTile{6, 0});
  // On a foreign planet a tile that cannot hold agents leaves the window without an action, unlike
  // the player's own planet, where the mode stays kModeNullify.
  EXPECT_EQ(window->GetMode(), CPlaceAgentWnd::kModeNone);
  EXPECT_FALSE(surface->HasAgent(6, 0));
  EXPECT_EQ(world.local->Espionage().m_AgentsAvailable, 2);
  // The mill's double click places at once.
  DoubleClick(kMillTile);
  EXPECT_TRUE(surface->HasAgent(kMillTile.row, kMillTile.column));
  EXPECT_EQ(world.local->Espionage().m_AgentsAvailable, 1);
}

// Scope's values reach the list in three ways: the ability amount 2 through SensorFormat, the
// defence bonus 7 through PercentFormat and the ship speed 3 as a bare number.
TEST_F(PlaceAgentTest, FiguresFormatThroughTheirTableTexts) {
  classColony* colony = Colony(1, 2);
  Put("Scope", PlanetTile{7, 1});
  Open(colony);
  Click(PlanetTile{7, 1});
  EXPECT_EQ(Figures(), (std::vector<std::string>{"Sensors=2 sect.", "Planetary defense=7%", "Ship speed=3"}));
  // A replaced text that does not take one whole number shows the number.
  const std::string sensor = g_pStringTable->GetString("PlaceAgentWnd", "SensorFormat");
  const std::string percent = g_pStringTable->GetString("PlaceAgentWnd", "PercentFormat");
  // Filling a %s with a number would read it as an address, so the window has to check a text
  // before formatting with it.
  g_pStringTable->SetString("PlaceAgentWnd", "SensorFormat", "%s sectors");
  g_pStringTable->SetString("PlaceAgentWnd", "PercentFormat", "%ld%% of %ld");
  Click(PlanetTile{7, 1});
  EXPECT_EQ(Figures(), (std::vector<std::string>{"Sensors=2", "Planetary defense=7", "Ship speed=3"}));
  // The string table is global, so the texts are put back for the tests that follow. The checks
  // above are EXPECTs, which let the test reach these lines even when one fails.
  g_pStringTable->SetString("PlaceAgentWnd", "SensorFormat", sensor);
  g_pStringTable->SetString("PlaceAgentWnd", "PercentFormat", percent);
}

TEST_F(PlaceAgentTest, NextAndPreviousPassOverProtectedPlanets) {
  // The rival's planets A, B, C in the table's order; the protected ones
  // are passed over on a foreign owner, never on the player's own.
  std::vector<classPlanet*> rival;
  // The order of creation matters: the cases below take rival[0], rival[1] and rival[2] as
  // neighbours, and expect Previous from the first to come round to the last.
  for (LONG column : {2, 3, 4}) rival.push_back(Colony(1, column)->GetPlanet());
  std::vector<classPlanet*> mine;
  for (LONG column : {6, 7}) mine.push_back(Colony(0, column)->GetPlanet());
  const struct {
    const char* what;
    std::vector<classPlanet*> protectedOnes;
    classPlanet* from;
    const char* button;
    classPlanet* to;
  } cases[] = {
      {"next", {}, rival[0], "Espionage_Planet_Next", rival[1]},
      {"next over B", {rival[1]}, rival[0], "Espionage_Planet_Next", rival[2]},
      {"previous over B", {rival[1]}, rival[2], "Espionage_Planet_Back", rival[0]},
      {"round to C", {rival[1]}, rival[0], "Espionage_Planet_Back", rival[2]},
      {"all others protected", {rival[1], rival[2]}, rival[0], "Espionage_Planet_Next", rival[0]},
      {"own planets are not passed over", {mine[1]}, mine[0], "Espionage_Planet_Next", mine[1]},
  };
  for (const auto& c : cases) {
    for (classPlanet* planet : rival) planet->m_lCounterEspionage = 0;
    for (classPlanet* planet : mine) planet->m_lCounterEspionage = 0;
    for (classPlanet* planet : c.protectedOnes) planet->m_lCounterEspionage = 1;
    window->SetPlanet(c.from);
    window->Show();
    Press(c.button);
    EXPECT_EQ(window->GetPlanet(), c.to) << c.what;
  }
  // An owner with no other colonised planet: the window stays.
  rival[1]->SetActive(false);
  // The last case protected none of the rival's planets, so B and C drop out here for being
  // inactive and for nothing else.
  rival[2]->SetActive(false);
  window->SetPlanet(rival[0]);
  Press("Espionage_Planet_Next");
  EXPECT_EQ(window->GetPlanet(), rival[0]);
}

TEST_F(PlaceAgentTest, LookingAtTheWindowsChangesNothing) {
  classColony* foreign = Colony(1, 2);
  classColony* own = Colony(0, 3);
  // surface is the player's own one here, as that colony was made last. The own planet so carries
  // a rival's agent, and the looks cover the counter-espionage side too.
  ASSERT_TRUE(surface->PlaceAgent(kMillTile.row, kMillTile.column, 1));
  CImprovementSummaryWnd* summary = CreateImprovementSummaryWindow(harness.root());
  const bool observer = g_bAITestMode;
  for (bool aiTest : {false, true}) {
    g_bAITestMode = aiTest;
    window->SetPlanet(foreign->GetPlanet());
    // Taken anew for both values of g_bAITestMode, after the planet is set, so a pass is compared
    // with its own start.
    const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
    std::vector<std::string> records;
    for (qvtest::SurfaceProbe* probe : surfaces) records.push_back(qvtest::SavedRecord(*probe));
    for (classColony* colony : {foreign, own}) {
      summary->Hide(0);
      window->Hide(0);
      window->SetPlanet(colony->GetPlanet());
      window->Show();
      for (PlanetTile tile : {kMillTile, PlanetTile{0, 0}, PlanetTile{11, 5}}) Click(tile);
      OpenImprovementSummary(colony->GetPlanet());
    }
    EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash) << aiTest;
    for (size_t i = 0; i < surfaces.size(); ++i) EXPECT_EQ(qvtest::SavedRecord(*surfaces[i]), records[i]) << aiTest;
  }
  g_bAITestMode = observer;
}

}  // namespace
