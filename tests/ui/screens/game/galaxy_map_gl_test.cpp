// The galaxy map window drawn on the GL device over a populated 3 × 3-sector
// fixture map, against a golden image: the star box, a star with two
// planets, four ships of two empires (flat stand-in models: the ship models
// have their own pictures in the graphics tests) and the selection marker
// under the one ship selected.
#include <gtest/gtest.h>

#include <string>

#include "data/game_types.h"
#include "data/star_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_trade_routes.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/sector_mapper.h"
#include "graphics/display_random.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"
#include "render9/d3d9.h"
#include "scene3d/camera.h"
#include "scene3d/quad_node.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "tests/game/colony_world.h"
#include "tests/game/preferences_scope.h"
#include "tests/game/test_ships.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/galaxy_map.h"

namespace {

// Ships as flat coloured squares the size of a tile's middle.
class StandInShipMap : public CGalaxyMapWnd {
 public:
  using CGalaxyMapWnd::CGalaxyMapWnd;
  ISceneNode* CreateShipGraphic(classStarShip* ship, bool) override {
    const float c = ship->GetOwner() == 0 ? 0.3f : 1.0f;
    return CreateQuad(m_pScene, D3DXVECTOR3(-25.0f, 2.0f, -25.0f), D3DXVECTOR3(25.0f, 2.0f, 25.0f),
                      D3DXCOLOR(c, 0.8f, 1.0f - c * 0.5f, 1.0f), nullptr, nullptr);
  }
};

TEST(GalaxyMapGl, ThePopulatedMapWithOneShipSelected) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("galaxy_map.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::ShipWorld world;
  world.Galaxy().Settings().SetGalaxySize(3, true);
  world.Empire(0);
  world.Empire(1);
  StarType* type = world.Galaxy().Techs().AddStarType("Yellow");
  type->m_Type = 0;
  std::snprintf(type->m_Texture, sizeof type->m_Texture, "%s", "Star_Yellow.png");
  std::snprintf(type->m_Halo, sizeof type->m_Halo, "%s", "Halo_Yellow.png");
  classStar* star = world.World().AddStar(22, 22);
  star->m_fSize = 0.05f;
  star->SetOrbitScale(80.0f);
  star->SetName("Sol");
  star->SetActive(true);
  for (LONG i = 0; i < 2; ++i) {
    classPlanet* planet = world.World().AddPlanet(24 + i, 20 + 3 * i, -1);
    planet->m_lStarIndex = star->GetIndex();
    planet->SetPlanetClass(3 + 8 * i);
    planet->m_fSize = 50.0f;
    planet->SetActive(true);
  }
  classStarShip* selected = world.Ship(world.scout, 20, 23, 0, "Lancer");
  world.Ship(world.scout, 21, 25, 0, "Spear");
  world.Ship(world.scout, 26, 24, 1, "Stranger");
  world.Ship(world.scout, 18, 19, 1, "Watcher");
  classVisibilityGrid& seen = world.World().Mapper().GetVisibilityGrid();
  for (LONG c = 10; c < 35; ++c)
    for (LONG r = 10; r < 35; ++r) seen.SetCell(c, r, 1, true);
  // Every sector holds explored tiles: the fog veils only the unexplored
  // rim, not the whole of each sector.
  for (LONG c = 0; c < 3; ++c)
    for (LONG r = 0; r < 3; ++r) seen.SetBlockBit(c, r, true);
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(85);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
    auto* map = new StandInShipMap(harness.root());
    g_pMainMap = map;
    map->SetPosition(0, 0);
    map->SetSize(1024, 768);
    map->RecreateStarbox();
    map->Show();
    map->PopulateMap(&world.Galaxy());
    ICamera* camera = map->m_pCamera;
    camera->SetSmoothing(false, 0.1f);
    camera->SetTarget(D3DXVECTOR2(2250.0f, 2250.0f));
    camera->SetDistance(4200.0f, true);
    camera->Update(0.0f);
    selected->SetSelected(true);
    map->OnObjectNotification(MAP_MSG_SELECTED, selected);
    harness.SetOwnerUnderTest(map);
    EXPECT_TRUE(harness.RunScript(script));
  }
}

// The overlays over the same map: two empires' zones of control with their
// borders in each empire's colour, and the local empire's trade route as a
// line from its colony to the other empire's.
TEST(GalaxyMapGl, TradeLinesAndZoneBorders) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("galaxy_map_overlays.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::PreferencesScope prefs("[Display]\nShowTradeRouteLines=1\n");
  qvtest::ColonyWorld world;
  classGalaxy& galaxy = world.Galaxy();
  galaxy.Settings().SetGalaxySize(3, true);
  world.local->Banner().m_CivType = CIV_TYPE_MAJOR;
  world.local->Banner().m_RaceColor = world.local->Banner().m_SectorColor = 0xFF3C78FF;
  world.ai->Banner().m_CivType = CIV_TYPE_MAJOR;
  world.ai->Banner().m_RaceColor = world.ai->Banner().m_SectorColor = 0xFFE04646;
  classColony* home = world.AddColony(10, 12, 0, 1500);
  world.AddColony(16, 9, 0, 900);
  classColony* market = world.AddColony(33, 31, 1, 1200);
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i)
    if (classPlanet* planet = galaxy.Objects().GetPlanet(i)) planet->SetActive(true);
  classVisibilityGrid& seen = world.World().Mapper().GetVisibilityGrid();
  for (LONG c = 0; c < 45; ++c)
    for (LONG r = 0; r < 45; ++r) seen.SetCell(c, r, 1, true);
  for (LONG c = 0; c < 3; ++c)
    for (LONG r = 0; r < 3; ++r) seen.SetBlockBit(c, r, true);
  CSectorMapper& mapper = world.World().Mapper();
  mapper.UpdateZOC(&galaxy);
  CTradeRoute* route = world.local->TradeRoutes().GetTradeRoute(0);
  ASSERT_NE(route, nullptr);
  route->m_pSource = home->GetPlanet();
  route->m_pDestination = market->GetPlanet();
  route->m_pFreighter = world.Ship(world.freighter, 10, 12, 0, "Freighter");
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
    ASSERT_NE(harness.device(), nullptr);
    g_DisplayRandom.Seed(85);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"}) ResourceManagerRegisterFiles("gfx", pattern);
    auto* map = new StandInShipMap(harness.root());
    g_pMainMap = map;
    map->SetPosition(0, 0);
    map->SetSize(1024, 768);
    map->RecreateStarbox();
    map->Show();
    map->PopulateMap(&galaxy);
    map->OnMessage(map, MWinMessage(1054, map->id), 0, reinterpret_cast<LPARAM>(&mapper.GetZOCMap()));
    map->RebuildTradeRoute(0, 0);
    ICamera* camera = map->m_pCamera;
    // Straight down on the middle of the map, north up.
    camera->SetSmoothing(false, 0.1f);
    camera->StopMotion();
    camera->ResetOrientation();
    camera->SetTarget(D3DXVECTOR2(2200.0f, 2200.0f));
    camera->SetDistance(14000.0f, true);
    camera->Update(0.0f);
    harness.SetOwnerUnderTest(map);
    EXPECT_TRUE(harness.RunScript(script));
    // The route record stays the game's; the map only drew it.
    route->m_pSource = route->m_pDestination = nullptr;
    route->m_pFreighter = nullptr;
  }
}

}  // namespace
