// The planet tile map drawn on the GL device over a generated 12 x 6
// surface, against a golden image: the terrain tiles, a finished and an
// unfinished improvement's icons, two highlighted tiles, the bonus,
// construction and agent markers, and the cursor; a click on a tile
// reaches the owner as the tile's notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "data/terrain_color_schemes.h"
#include "galaxy/galaxy_scope.h"
#include "graphics/planet_terrain_graphic.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "tests/game/data/planet_imp_test_support.h"
#include "tests/game/objects/surface_test_support.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/planet/planet_map.h"

namespace {

// The install, the surface tables, a galaxy and the terrain pictures that
// every map here draws with.
class PlanetMapGl : public ::testing::Test {
 protected:
  void SetUp() override {
    pugi::xml_document schemes;
    ASSERT_TRUE(schemes.load_file("Data/TerrainColorSchemes.xml"));
    LoadTerrainColorSchemes(schemes);
    ReleaseTerrainEdgeMasks();
    RegisterTerrainEdgeMasks("gfx/Terrain");
  }
  void TearDown() override { ReleaseTerrainEdgeMasks(); }

  qvtest::ScreensInstall install;
  qvtest::SurfaceTablesScope tables;
  GalaxyScope galaxy;
};

TEST_F(PlanetMapGl, TheSurfaceWithIconsHighlightsAndTheCursor) {
  const std::string script = qvtest::WindowHarness::InputScript("planet_map.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::DatabaseRef db = qvtest::LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>Farm</S_InternalName><S_IconName>Imp_Farm1.png</S_IconName></Improvement>
      <Improvement><S_InternalName>Factory</S_InternalName><S_IconName>Imp_Factory2.png</S_IconName></Improvement>
    </PlanetImprovements>)");
  auto planet = qvtest::MakePlanet(3);
  qvtest::SurfaceRef surface = qvtest::NewSurface();
  surface->GenerateFor(planet.get(), 5);
  IPlanetImprovement* farm = nullptr;
  IPlanetImprovement* factory = nullptr;
  ASSERT_TRUE(db->FindRecord("Farm")->CreateImprovement(&farm));
  ASSERT_TRUE(db->FindRecord("Factory")->CreateImprovement(&factory));
  surface->PutOnTile(farm, PlanetTile{2, 2}, true);
  surface->PutOnTile(factory, PlanetTile{6, 3}, false);
  // The markers: a district bonus on the farm's tile and on a highlighted
  // one, an agent on the factory's.
  surface->SetBonus(PlanetTile{2, 2}, 2, 2.0f);
  surface->SetBonus(PlanetTile{10, 4}, 8, 1.0f);
  surface->SetAgent(PlanetTile{6, 3}, 1);
  farm->Release();
  factory->Release();
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
    ASSERT_NE(harness.device(), nullptr);
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.dds"}) ResourceManagerRegisterFiles("gfx", pattern);
    MWin* owner = harness.CreateOwner("PlanetScreen", 0, 0, 1024, 768);
    auto* map = new CPlanet3DWindow(owner);
    map->id = NextWindowId();
    map->SetPosition(112, 184);
    map->SetSize(800, 400);
    map->Show();
    map->SetSurface(surface.get());
    map->SetTileOverlayShown(2, 2, true);
    map->SetTileOverlayShown(6, 3, true);
    map->SetTileOverlay(9, 1, 255, 255, 255, 255, ".\\gfx\\Terrain\\RedHighlight.png");
    map->SetTileOverlayShown(9, 1, true);
    map->SetTileOverlay(10, 4, 255, 255, 255, 255, ".\\gfx\\Terrain\\GreenHighlight.png");
    map->SetTileOverlayShown(10, 4, true);
    ASSERT_TRUE(map->SetCursorTile(3, 1));
    map->SetCursorVisible(true);
    harness.SetOwnerUnderTest(owner);
    EXPECT_TRUE(harness.RunScript(script));
  }
}

// The selected tile's brackets must read over a highlighted tile as over
// bare ground, at the pulse's faintest: on the planet screen nearly every
// free tile is highlighted. Drawn at the planet screen's tile size, the
// cursor's pixels are the difference between the map with the cursor shown
// and hidden, counted inside the highlighted tile.
TEST_F(PlanetMapGl, TheCursorReadsOverAHighlightedTile) {
  auto planet = qvtest::MakePlanet(3);
  qvtest::SurfaceRef surface = qvtest::NewSurface();
  surface->GenerateFor(planet.get(), 5);
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 480, 240);
    ASSERT_NE(harness.device(), nullptr);
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    MWin* owner = harness.CreateOwner("PlanetScreen", 0, 0, 480, 240);
    auto* map = new CPlanet3DWindow(owner);
    map->id = NextWindowId();
    map->SetPosition(0, 0);
    map->SetSize(480, 240);
    map->Show();
    map->SetSurface(surface.get());
    constexpr int kRow = 3, kColumn = 1;
    map->SetTileOverlay(kRow, kColumn, 255, 255, 255, 255, ".\\gfx\\Terrain\\GreenHighlight.png");
    map->SetTileOverlayShown(kRow, kColumn, true);
    ASSERT_TRUE(map->SetCursorTile(kRow, kColumn));
    RECT area{};
    map->SetCursorVisible(false);
    harness.Render();
    const std::vector<DWORD> without = harness.Capture(&area);
    map->SetCursorVisible(true);
    harness.Render();
    const std::vector<DWORD> with = harness.Capture(&area);
    ASSERT_EQ(with.size(), without.size());
    ASSERT_FALSE(with.empty());
    // The tile's square on the screen, from its two world corners.
    const float tile = static_cast<float>(surface->GetGenerateParam() * CPlanet3DWindow::kCellSize);
    const D3DXVECTOR3 nearCorner(tile * kRow, 6.0f, tile * kColumn);
    const D3DXVECTOR3 farCorner(tile * (kRow + 1), 6.0f, tile * (kColumn + 1));
    D3DXVECTOR2 a, b;
    map->GetCamera()->WorldToScreen(&a, &nearCorner);
    map->GetCamera()->WorldToScreen(&b, &farCorner);
    const LONG width = area.right - area.left;
    int marked = 0;
    for (LONG y = static_cast<LONG>(std::min(a.y, b.y)) + 2; y < static_cast<LONG>(std::max(a.y, b.y)) - 2; ++y) {
      for (LONG x = static_cast<LONG>(std::min(a.x, b.x)) + 2; x < static_cast<LONG>(std::max(a.x, b.x)) - 2; ++x) {
        const DWORD p = with[static_cast<size_t>(y * width + x)];
        const DWORD q = without[static_cast<size_t>(y * width + x)];
        int largest = 0;
        for (int shift : {0, 8, 16})
          largest = std::max(largest, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
        if (largest >= 64) ++marked;
      }
    }
    EXPECT_GE(marked, 80);
  }
}

}  // namespace
