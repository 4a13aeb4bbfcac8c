// The improvement summary and the agent placement window drawn by the GL
// device, each alone on a screen of its own size: the summary of the local
// empire's capital (its hub, a factory under a rival's agent with its
// figures in red brackets, a farm on fertile soil, an empire project, and
// the totals); the agent window on a rival's colony with one of the
// player's agents on its academy, that tile chosen.
#include <gtest/gtest.h>

#include <functional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "data/planet_imp_database.h"
#include "data/terrain_color_schemes.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_planets.h"
#include "galaxy/galaxy_improvements.h"
#include "graphics/display_random.h"
#include "graphics/planet_terrain_graphic.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "scene3d/resource_manager.h"
#include "tests/game/colony_world.h"
#include "tests/game/objects/surface_test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/improvement_summary_wnd.h"
#include "ui/screens/planet/place_agent_wnd.h"
#include "ui/screens/planet/planet_map.h"

namespace {

// Improvements with the install's pictures.
const char* const kPictured = R"(<PlanetImprovements>
  <Improvement><S_InternalName>GHub</S_InternalName><S_Name>Colony Hub</S_Name><Cost>10</Cost>
    <Maintenance>1</Maintenance><Food>3</Food><Industry>2</Industry>
    <S_IconName>Imp_ColonyHub.png</S_IconName><S_QueryGraphicName>Query_ColonyHub.png</S_QueryGraphicName></Improvement>
  <Improvement><S_InternalName>GFactory</S_InternalName><S_Name>Factory</S_Name><Cost>10</Cost><CanHaveAgents>1</CanHaveAgents>
    <Maintenance>2</Maintenance><Industry>3</Industry><ManufactureBonus>10</ManufactureBonus>
    <S_IconName>Imp_Factory1.png</S_IconName><S_QueryGraphicName>Query_Factory1.png</S_QueryGraphicName></Improvement>
  <Improvement><S_InternalName>GFarm</S_InternalName><S_Name>Farm</S_Name><Cost>10</Cost><CanHaveAgents>1</CanHaveAgents>
    <Food>4</Food><FoodProductionBonus>25</FoodProductionBonus>
    <S_IconName>Imp_Farm1.png</S_IconName><S_QueryGraphicName>Query_Farm1.png</S_QueryGraphicName></Improvement>
  <Improvement><S_InternalName>GAcademy</S_InternalName><S_Name>Academy</S_Name><S_Type>S</S_Type><Cost>10</Cost>
    <CanHaveAgents>1</CanHaveAgents><Maintenance>3</Maintenance><Research>4</Research><ResearchBonus>10</ResearchBonus>
    <AbilityType>8</AbilityType><AbilityAmount>5</AbilityAmount>
    <S_IconName>Imp_Academy.png</S_IconName><S_QueryGraphicName>Query_Academy.png</S_QueryGraphicName></Improvement>
</PlanetImprovements>)";

// Each test puts improvements on a generated planet surface, opens one window on that planet in a
// GL harness and replays an input script that takes screenshots. SetUp loads the improvement
// records, terrain colours and edge masks the drawing needs. Colony must run before Put, because
// it creates the surface that Put writes to, and a second Colony call would replace that surface.
// Draw sets up the device and the picture files, then calls the test's own function to open the
// window before the script runs.
class AgentSummaryGl : public ::testing::Test {
 protected:
  void SetUp() override {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(kPictured));
    // The loader returns the number of records read, so this 4 must change whenever an improvement
    // is added to kPictured or removed.
    ASSERT_EQ(world.Galaxy().Improvements().GetPlanetImpDatabase()->LoadFromXml(doc, true), 4);
    pugi::xml_document schemes;
    ASSERT_TRUE(schemes.load_file("Data/TerrainColorSchemes.xml"));
    LoadTerrainColorSchemes(schemes);
    // Releases masks that may still be loaded, so the registration starts from none.
    ReleaseTerrainEdgeMasks();
    RegisterTerrainEdgeMasks("gfx/Terrain");
    world.local->Banner().m_Name = "Ardent";
    world.ai->Banner().m_Name = "Quorl";
    world.local->Espionage().m_AgentsAvailable = 2;
  }
  // The masks are not held by the fixture, so they have to be released by hand after each test.
  void TearDown() override { ReleaseTerrainEdgeMasks(); }
  // A colony on a generated surface.
  classColony* Colony(LONG owner, LONG column, const char* name, DWORD seed) {
    classColony* colony = world.AddColony(column, 5, owner, 4200);
    classPlanet* planet = colony->GetPlanet();
    planet->SetName(name);
    planet->SetActive(true);
    surface = qvtest::NewSurface();
    // A fixed seed gives the same terrain on each run, which the tile choices and the screenshots
    // depend on.
    surface->GenerateFor(planet, seed);
    planet->AttachSurface(surface.get());
    return colony;
  }
  void Put(const char* record, PlanetTile tile) {
    IPlanetImprovement* improvement = world.Make(record);
    surface->PutOnTile(improvement, tile, true);
    // Gives up the reference that Make returned, and only after the tile has the improvement.
    improvement->Release();
  }
  void Draw(int width, int height, const char* script, const std::function<void(qvtest::WindowHarness&)>& open) {
    const std::string path = qvtest::WindowHarness::InputScript(script);
    // A script without screenshots would run without leaving a picture, so it is refused before a
    // device is made.
    ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, width, height);
    ASSERT_NE(harness.device(), nullptr);
    // Seeded before the window is opened, so that random choices in the drawing repeat from run to
    // run.
    g_DisplayRandom.Seed(92);
    InitializeGlobalResourceManager();
    ResourceManagerSetBaseDirectory("gfx");
    // Files are registered before open runs, because the windows look their pictures up by name.
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
    open(harness);
    // EXPECT rather than ASSERT, so a failing script still reaches the clean-up below.
    EXPECT_TRUE(harness.RunScript(path));
    // Runs while the harness is still in scope, so the resources go before the GL device they were
    // loaded for.
    DestroyGlobalResourceManager();
  }

  qvtest::ScreensInstall install;
  qvtest::SurfaceTablesScope tables;
  qvtest::ColonyWorld world;
  qvtest::InGame game;
  // Declared last and so destroyed first: the fixture's hold on the surface ends before the world
  // does.
  qvtest::SurfaceRef surface;
};

TEST_F(AgentSummaryGl, TheCapitalsImprovementSummary) {
  classColony* capital = Colony(0, 2, "Tessaly", 5);
  Put("GHub", PlanetTile{4, 2});
  Put("GFactory", PlanetTile{5, 2});
  Put("GFarm", PlanetTile{6, 3});
  Put("GAcademy", PlanetTile{3, 1});
  // The tile under the farm, row 6, column 3, is the one that gets the bonus.
  surface->SetBonus(PlanetTile{6, 3}, 2, 2.0f);
  // Empire 1's agent goes on the factory's tile, row 5, column 2; both calls must use the tiles
  // passed to Put above.
  surface->SetAgent(PlanetTile{5, 2}, 1);
  // Recounted once the colony and its improvements are in place, before the window is opened.
  world.local->Planets().RecountColonies();
  Draw(760, 600, "improvement_summary.txt", [&](qvtest::WindowHarness& harness) {
    CImprovementSummaryWnd* summary = CreateImprovementSummaryWindow(harness.root());
    OpenImprovementSummary(capital->GetPlanet());
    harness.SetOwnerUnderTest(summary);
  });
}

TEST_F(AgentSummaryGl, TheAgentWindowOnARivalsColony) {
  classColony* colony = Colony(1, 3, "Quorl Prime", 7);
  // The improvements stand on the surface's usable tiles.
  std::vector<PlanetTile> usable;
  const SurfaceSize size = surface->GetSize();
  // Rows are the outer loop, so usable is ordered by row and then by column, and a given seed
  // yields the same tiles each time.
  for (LONG row = 0; row < size.rows; ++row)
    for (LONG column = 0; column < size.columns; ++column)
      if (surface->GetTerrain(row, column) == 0 && surface->GetTileLock(row, column) == 0)
        usable.push_back(PlanetTile{row, column});
  // The highest index used below is 4, so five tiles are needed even though only four improvements
  // are placed; usable[3] stays empty.
  ASSERT_GE(usable.size(), 5u);
  Put("GHub", usable[0]);
  Put("GFactory", usable[1]);
  Put("GFarm", usable[2]);
  Put("GAcademy", usable[4]);
  // Three different figures, so a value drawn in the wrong place would show in the picture.
  colony->m_lMilitarySpending = 12;
  colony->m_lSocialProduction = 9;
  colony->m_lResearchPoints = 7;
  const PlanetTile academy = usable[4];
  // The academy must already stand on the tile, as its record is what allows agents. Empire 0, the
  // player, owns this agent.
  ASSERT_TRUE(surface->PlaceAgent(academy.row, academy.column, 0));
  Draw(900, 568, "place_agent.txt", [&](qvtest::WindowHarness& harness) {
    CPlaceAgentWnd* window = CreatePlaceAgentWindow(harness.root());
    g_PlaceAgentCommands.Install(window);  // as the program's composition does
    UIOpenAgentPlacement(colony->GetPlanet());
    // Chooses the academy's tile by sending the window the map's click message, with the row in
    // WPARAM and the column in LPARAM. It follows the opening call, so the window already has its
    // planet.
    window->OnMessage(window, MWinMessage(PLANETMAP_MSG_TILE_CLICK, 0), static_cast<WPARAM>(academy.row),
                      static_cast<LPARAM>(academy.column));
    harness.SetOwnerUnderTest(window);
  });
}

}  // namespace
