// Planet terrain tiles: the colour ramp and scheme lookups, polar
// whitening, slope shading, edge masks, repeatability, and the planet image
// on the recording device.
#include "graphics/planet_terrain_graphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/random.h"
#include "galaxy/galaxy_scope.h"
#include "golden.h"
#include "graphics_test_support.h"
#include "objects/height_field.h"
#include "planet_image_support.h"

namespace {

constexpr int kTile = 32;  // the masks' own size

class TerrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.Open());
    ReleaseTerrainEdgeMasks();
  }
  void TearDown() override {
    ReleaseTerrainEdgeMasks();
    scene_.Close();
  }

  // A rows x columns surface of prairie over a field of `height`, each
  // tile kTile cells wide; the rows run along the field's width.
  qvtest::SurfaceRef Surface(LONG rows, LONG columns, float height) {
    qvtest::SurfaceRef surface = qvtest::NewSurface();
    surface->MakeGrid(rows, columns);
    auto field = std::make_unique<CHeightField>();
    field->Resize(static_cast<DWORD>(rows * kTile), static_cast<DWORD>(columns * kTile));
    for (DWORD y = 0; y < field->GetHeight(); ++y)
      for (DWORD x = 0; x < field->GetWidth(); ++x) field->SetValue(x, y, height);
    surface->UseHeightField(std::move(field), kTile);
    return surface;
  }

  // The pixels (R5G6B5) of the surface's tile (row, column) through Create,
  // whose map columns are the surface's rows.
  std::vector<std::uint16_t> Pixels(CPlanetTerrainGraphic& tile, IPlanetSurface* surface, LONG row,
                                    LONG column, const std::string& scheme = "") {
    const SurfaceSize size = surface->GetSize();
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(tile.Create(scene_.device, surface, size.rows, size.columns, row, column, scheme, 0, 0, &texture),
              S_OK);
    std::vector<std::uint16_t> out;
    if (texture == nullptr) return out;
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x)
        out.push_back(reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                             y * locked.Pitch)[x]);
    texture->UnlockRect(0);
    texture->Release();
    return out;
  }

  graphics_test::RecordingScene scene_;
};

TEST_F(TerrainTest, RampAndSchemeColours) {
  const TerrainRGB none;
  EXPECT_EQ(TerrainRampColour(0.525f, 1.0f, 0.0f, 0.0f, none), (TerrainRGB{93, 108, 125}));
  EXPECT_EQ(TerrainRampColour(0.1f, 1.0f, 1.0f, 0.0f, none), (TerrainRGB{255, 255, 255}));  // polar water
  EXPECT_EQ(TerrainRampColour(0.97f, 0.5f, 0.0f, 0.0f, none), (TerrainRGB{127, 127, 127}));

  CTerrainColorScheme scheme;
  scheme.colors = {{10, 10, 10, 0.0f, 1}, {200, 200, 200, 0.5f, 1}};
  // At or above the last default point, without a kind list: that point's
  // colour times the brightness, no whitening, no blend.
  EXPECT_EQ(TerrainSchemeColour(scheme, 3, 0.9f, 0.5f, 1.0f, 0.5f, TerrainRGB{0, 255, 0}),
            (TerrainRGB{100, 100, 100}));
  // A kind band ending at 1.0: the segment above it has no height and takes
  // its upper colour.
  scheme.slots[0].thresholds = {{0, 0, 250, 0.2f, 1}, {250, 0, 0, 1.0f, 1}};
  scheme.slots[0].lowest = 0.2f;
  scheme.slots[0].highest = 1.0f;
  const TerrainRGB top = TerrainSchemeColour(scheme, 0, 1.0f, 1.0f, 0.0f, 0.0f, none);
  EXPECT_EQ(top, (TerrainRGB{200, 200, 200}));
  // Inside the band: between the band's points, mixed with the default.
  const TerrainRGB inside = TerrainSchemeColour(scheme, 0, 0.6f, 1.0f, 0.0f, 0.0f, none);
  EXPECT_GT(inside.r, 0);
  EXPECT_GT(inside.b, 0);
  // An empty default list is black.
  EXPECT_EQ(TerrainSchemeColour(CTerrainColorScheme(), 0, 0.5f, 1.0f, 0.0f, 0.0f, none), TerrainRGB{});
}

TEST_F(TerrainTest, PolarBandsAndSlopes) {
  qvtest::SurfaceRef surface = Surface(3, 2, 0.1f);
  CPlanetTerrainGraphic tile;
  tile.SetTileSize(kTile, kTile, 32);
  // The first pixel row of the first surface column lies in the polar
  // band: white.
  std::vector<std::uint16_t> pixels = Pixels(tile, surface.get(), 0, 0);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kTile * kTile));
  EXPECT_EQ(pixels[3], 0xFFFF);
  // A pixel whose left neighbour is 0.1 higher is drawn at brightness 0.4:
  // (0, 40, 180) becomes (0, 16, 72).
  qvtest::SurfaceRef slope = Surface(3, 2, 0.5f);
  slope->GetHeightField()->SetValue(kTile + 3, kTile + 1, 0.6f);
  pixels = Pixels(tile, slope.get(), 1, 1);
  EXPECT_EQ(pixels[1 * kTile + 4], (16 >> 2) << 5 | (72 >> 3));
  EXPECT_EQ(pixels[1 * kTile + 5], (40 >> 2) << 5 | (180 >> 3));
  // No neighbour of another kind: no mask.
  for (std::uint8_t m : tile.BlendMask()) ASSERT_EQ(m, 0);
}

TEST_F(TerrainTest, EdgeMasksFollowTheNeighboursAndRepeat) {
  RegisterTerrainEdgeMasks(graphics_test::SourceRoot() + "/gamedata/gfx/Terrain");
  GalaxyScope galaxy;
  ASSERT_TRUE(graphics_test::LoadBundledSchemes());
  struct Case {
    const char* what;
    LONG north, east, south, west;
    int x, y;    // a pixel the mask must cover
    int ox, oy;  // one it must leave alone
  } cases[] = {
      // W and N of another kind: one pattern-2 mask named W (W and N edges).
      {"west and north", TERRAIN_WATER, TERRAIN_PRAIRIE, TERRAIN_PRAIRIE, TERRAIN_WATER, 0, 0, kTile - 1,
       kTile - 1},
      // E, S and W of another kind: one pattern-3 mask named S.
      {"three sides", TERRAIN_PRAIRIE, TERRAIN_WATER, TERRAIN_WATER, TERRAIN_WATER, 0, kTile - 1, kTile / 2,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The centre tile lies lower than its neighbours, so every neighbour's
    // kind shows through its edge.
    qvtest::SurfaceRef surface = Surface(3, 3, 0.5f);
    for (int y = kTile; y < 2 * kTile; ++y)
      for (int x = kTile; x < 2 * kTile; ++x) surface->GetHeightField()->SetValue(x, y, 0.3f);
    // North is the previous surface column, east the next surface row.
    surface->SetTerrain(1, 0, c.north);
    surface->SetTerrain(2, 1, c.east);
    surface->SetTerrain(1, 2, c.south);
    surface->SetTerrain(0, 1, c.west);
    const unsigned before = g_CoreRandom.m_dwSeed;
    CPlanetTerrainGraphic tile;
    tile.SetTileSize(kTile, kTile, 32);
    const std::vector<std::uint16_t> first = Pixels(tile, surface.get(), 1, 1, "Loam");
    const std::vector<std::uint8_t> mask = tile.BlendMask();
    ASSERT_TRUE(TerrainEdgeMasksLoaded());
    EXPECT_GT(mask[c.y * kTile + c.x], 0);
    EXPECT_EQ(mask[c.oy * kTile + c.ox], 0);
    // The same tile again: the same masks and pixels; the shared generator
    // has not moved.
    EXPECT_EQ(Pixels(tile, surface.get(), 1, 1, "Loam"), first);
    EXPECT_EQ(tile.BlendMask(), mask);
    EXPECT_EQ(g_CoreRandom.m_dwSeed, before);
  }
  EXPECT_EQ(TerrainEdgeMaskCount(2, 3), 2u);
  EXPECT_EQ(TerrainEdgeMaskCount(3, 2), 2u);
}

TEST_F(TerrainTest, RefusalsAndTexts) {
  qvtest::SurfaceRef surface = Surface(3, 2, 0.5f);
  CPlanetTerrainGraphic tile;
  IDirect3DTexture9* texture = nullptr;
  tile.SetTileSize(0, kTile, 32);
  EXPECT_EQ(tile.Create(scene_.device, surface.get(), 3, 2, 0, 0, "", 0, 0, &texture), E_FAIL);
  EXPECT_EQ(texture, nullptr);
  tile.SetTileSize(kTile, kTile, 32);
  EXPECT_EQ(tile.Create(scene_.device, nullptr, 3, 2, 0, 0, "", 0, 0, &texture), E_FAIL);
  // The 3D tile: a quad and its outline.
  ASSERT_EQ(tile.Init(scene_.device, surface.get(), 3, 2, 1, 0, "Loam", 0, 0), S_OK);
  const std::vector<std::string> draws =
      graphics_test::Starting(graphics_test::DrawNode(scene_, &tile), "DrawIndexedPrimitive");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1], "DrawIndexedPrimitive(LINELIST, 0, 0, 4, 0, 4)");
  // The texts of the tile's kind, once the scheme is known.
  EXPECT_EQ(tile.GetTerrainName(), "");
  GalaxyScope galaxy;
  ASSERT_TRUE(graphics_test::LoadBundledSchemes());
  CPlanetTerrainGraphic named;
  named.SetTileSize(kTile, kTile, 32);
  ASSERT_EQ(named.Init(scene_.device, surface.get(), 3, 2, 1, 0, "Loam", 0, 0), S_OK);
  EXPECT_EQ(named.GetTerrainName(), "TerrainTypePrairie");
  EXPECT_EQ(named.GetTerrainDescription(), "Prairie_Query.png");
}

TEST_F(TerrainTest, PlanetImageMatchesTheGolden) {
  std::vector<std::uint32_t> pixels;
  ASSERT_EQ(graphics_test::DrawPlanetImage(scene_.device, pixels), S_OK);
  const std::vector<DWORD> argb(pixels.begin(), pixels.end());
  EXPECT_TRUE(qvtest::MatchesGolden("graphics", "planet_image", argb, 256, 128, qvtest::kExact));
}

}  // namespace
