// The fog of one sector: vertex alphas from the visibility grid, the range
// border's segments and the draws.
#include "graphics/fog_graphic.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "galaxy/range_grid.h"
#include "galaxy/zoc_map.h"
#include "graphics_test_support.h"
#include "objects/visibility_grid.h"

namespace {

using graphics_test::DrawNode;
using graphics_test::Starting;

class FogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.Open());
    visibility_.Resize(30, 30, 15);
    zoc_.Resize(30, 30);
    range_.Resize(30, 30);
  }
  void TearDown() override {
    if (fog_ != nullptr) fog_->Release();
    scene_.Close();
  }
  // The fog of sector (sx, sy) of a 2 × 2-sector map.
  CFOWGraphic* MakeFog(int sx, int sy, int tiles = 15) {
    fog_ = new CFOWGraphic();
    fog_->AddRef();
    fog_->SetGrid(tiles, tiles, 100, 15);
    fog_->SetTiles(sx * 15, sy * 15, sx * 15 + tiles - 1, sy * 15 + tiles - 1);
    fog_->SetVisibilityGrid(&visibility_);
    fog_->SetRangeMap(&range_);
    EXPECT_EQ(fog_->Init(scene_.scene), S_OK);
    return fog_;
  }
  // The alpha of lattice vertex (x, y).
  int Alpha(int x, int y, int vertexColumns = 16) {
    LITCOLOREDVERTEX* v = nullptr;
    if (FAILED(fog_->VertexBuffer()->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_READONLY))) return -1;
    const int alpha = static_cast<int>(v[y * vertexColumns + x].color >> 24);
    fog_->VertexBuffer()->Unlock();
    return alpha;
  }
  void SetRange(const std::vector<std::pair<int, int>>& sources) {
    for (auto [col, row] : sources) zoc_.SetInfluenceSource(col, row, 0, 1.0f, 5.0f);
    range_.UpdateChannel(zoc_, 0);
  }

  graphics_test::RecordingScene scene_;
  classVisibilityGrid visibility_;
  CZOCMap zoc_;
  CRangeGrid range_;
  CFOWGraphic* fog_ = nullptr;
};

TEST_F(FogTest, UnexploredSectorIsTwoFullAlphaTriangles) {
  CFOWGraphic* fog = MakeFog(1, 0);
  fog->UpdateFog(-1, -1, -1, -1);
  EXPECT_EQ(Alpha(0, 0), 255);
  EXPECT_EQ(Alpha(15, 15), 255);
  const auto draws = Starting(DrawNode(scene_, fog), "Draw");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0], "DrawIndexedPrimitive(TRIANGLESTRIP, 0, 0, 256, 0, 2)");
  EXPECT_EQ(fog->GetPolyCount(), 2);
}

TEST_F(FogTest, VertexAlphaIsTheMeanOfItsFourCells) {
  visibility_.SetBlockBit(0, 0, true);
  visibility_.SetCell(4, 4, 1, true);  // seen now
  visibility_.SetCell(8, 8, 0, true);  // explored, not seen now
  visibility_.SetCell(8, 7, 0, true);
  visibility_.SetCell(7, 8, 1, true);
  visibility_.SetCell(7, 7, 1, true);
  CFOWGraphic* fog = MakeFog(0, 0);
  fog->UpdateFog(-1, -1, -1, -1);
  struct Case {
    int x, y, alpha;
  } const cases[] = {
      {5, 5, 191},                 // one visible, three unexplored: 0.75
      {4, 4, 191},   {9, 9, 239},  // one explored-not-seen, three unexplored: 0.9375
      {8, 8, 96},                  // two visible, two explored-not-seen: 0.375
      {0, 0, 255},                 // the map's edge counts as unexplored
      {12, 12, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(Alpha(c.x, c.y), c.alpha) << c.x << "," << c.y;
  // The 15 tile rows' strips joined into one draw: 15 × 30 triangles and
  // four empty ones at each of the 14 joins.
  const auto draws = Starting(DrawNode(scene_, fog), "Draw");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0], "DrawIndexedPrimitive(TRIANGLESTRIP, 0, 0, 256, 0, 506)");

  // Seen everywhere: nothing to blend, nothing drawn; fogged again, drawn.
  visibility_.SetAllVisible(true);
  fog->UpdateFog(-1, -1, -1, -1);
  EXPECT_EQ(Alpha(12, 12), 0);
  EXPECT_TRUE(Starting(DrawNode(scene_, fog), "Draw").empty());
  visibility_.SetAllVisible(false);
  fog->UpdateFog(-1, -1, -1, -1);
  EXPECT_EQ(Starting(DrawNode(scene_, fog), "Draw").size(), 1u);
}

// The joined strip's triangles are the tile rows' own, corner for corner in
// a strip's order, and the joins' triangles have no area.
TEST_F(FogTest, TheJoinedStripHoldsEveryRowsTrianglesInOrder) {
  visibility_.SetBlockBit(0, 0, true);
  CFOWGraphic* fog = MakeFog(0, 0, 3);
  IDirect3DIndexBuffer9* indices = fog->StripIndexBuffer();
  ASSERT_NE(indices, nullptr);
  D3DINDEXBUFFER_DESC desc{};
  indices->GetDesc(&desc);
  std::vector<unsigned> strip;
  void* data = nullptr;
  ASSERT_EQ(indices->Lock(0, 0, &data, D3DLOCK_READONLY), S_OK);
  const bool wide = desc.Format == D3DFMT_INDEX32;
  for (UINT i = 0; i < desc.Size / (wide ? 4u : 2u); ++i)
    strip.push_back(wide ? static_cast<unsigned*>(data)[i] : static_cast<unsigned short*>(data)[i]);
  indices->Unlock();
  // A strip's triangle k is (k, k + 1, k + 2), the odd ones turned round.
  std::vector<std::array<unsigned, 3>> drawn;
  for (std::size_t k = 0; k + 2 < strip.size(); ++k) {
    std::array<unsigned, 3> t{strip[k], strip[k + 1], strip[k + 2]};
    if (k % 2 == 1) std::swap(t[0], t[1]);
    if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) drawn.push_back(t);
  }
  // The rows' own strips: row y over vertices y × 4 .. (y + 2) × 4 - 1.
  std::vector<std::array<unsigned, 3>> rows;
  for (unsigned y = 0; y < 3; ++y) {
    std::vector<unsigned> row;
    for (unsigned x = 0; x < 4; ++x) {
      row.push_back(y * 4 + x);
      row.push_back(y * 4 + 4 + x);
    }
    for (std::size_t k = 0; k + 2 < row.size(); ++k) {
      std::array<unsigned, 3> t{row[k], row[k + 1], row[k + 2]};
      if (k % 2 == 1) std::swap(t[0], t[1]);
      rows.push_back(t);
    }
  }
  EXPECT_EQ(drawn, rows);
  EXPECT_EQ(strip.size(), 3u * 8u + 2u * 2u);
}

TEST_F(FogTest, NegativeBoundsMeanTheSectorsOwnTiles) {
  visibility_.SetBlockBit(1, 0, true);
  visibility_.SetCell(20, 5, 1, true);
  CFOWGraphic* fog = MakeFog(1, 0);
  fog->UpdateFog(0, 0, 3, 3);  // a rectangle of another sector touches nothing here
  EXPECT_EQ(Alpha(5, 5), 255);
  fog->UpdateFog(-1, 0, -1, 3);  // the sector's columns, rows 0 .. 3: vertex rows up to 4
  EXPECT_EQ(Alpha(5, 5), 255);
  fog->UpdateFog(-1, -1, -1, -1);
  EXPECT_EQ(Alpha(5, 5), 191);
  EXPECT_EQ(Alpha(6, 6), 191);
}

TEST_F(FogTest, IsolatedTileInRangeGivesItsSquareInOrder) {
  SetRange({{3, 2}});
  CFOWGraphic* fog = MakeFog(0, 0);
  fog->SetRangeParams(true, 0, 1.0f, 0.5f, 0.0f, 0.5f, 0.0f);
  fog->UpdateFog(-1, -1, -1, -1);
  ASSERT_EQ(fog->BorderSegmentCount(), 4);
  const LITCOLOREDVERTEX* v = fog->BorderVertices();
  // A (300, 300), B (400, 300), C (300, 200), D (400, 200): A-B, B-D, D-C, C-A.
  const float expected[8][2] = {{300, 300}, {400, 300}, {400, 300}, {400, 200},
                                {400, 200}, {300, 200}, {300, 200}, {300, 300}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(v[i].x, expected[i][0]) << i;
    EXPECT_EQ(v[i].z, expected[i][1]) << i;
    EXPECT_FLOAT_EQ(v[i].y, 0.1f);
  }
  EXPECT_EQ(v[0].color, D3DCOLOR(0xFF663300u));  // (0.4, 0.2, 0) at alpha 1
  auto lines = Starting(DrawNode(scene_, fog), "DrawPrimitiveUP");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("DrawPrimitiveUP(LINELIST, 4,", 0), 0u) << lines[0];

  // The galaxy's rule that turns ranges off hides the border for good.
  fog->SetRangesDisabled(true);
  EXPECT_TRUE(Starting(DrawNode(scene_, fog), "DrawPrimitiveUP").empty());
  EXPECT_FALSE(fog->DrawsBorders());
}

TEST_F(FogTest, BorderBufferGrowsWithTheLattice) {
  // Every other tile of a 30 × 30 lattice in range on its own: 450 squares,
  // 1800 segments, far more than a 15 × 15 sector can have.
  std::vector<std::pair<int, int>> sources;
  for (int x = 0; x < 30; ++x) {
    for (int y = 0; y < 30; ++y) {
      if ((x + y) % 2 == 0) sources.emplace_back(x, y);
    }
  }
  SetRange(sources);
  CFOWGraphic* fog = MakeFog(0, 0, 30);
  fog->SetRangeParams(true, 0, 1, 1, 1, 1, 0.0f);
  fog->UpdateFog(-1, -1, -1, -1);
  EXPECT_EQ(fog->BorderSegmentCount(), 1800);
}

// The fog's colour is its vertices' alone: a texture the node drawn before
// it left bound would tint it (a star's halo, transparent at its corner,
// hid the fog of every sector drawn after a textured node). Explored and
// unexplored sectors and the range border all draw with no texture.
TEST_F(FogTest, TheFogDrawsUntexturedWhateverTheNodeBeforeLeftBound) {
  SetRange({{3, 3}});
  IDirect3DTexture9* leftBound = nullptr;
  ASSERT_EQ(scene_.device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &leftBound, nullptr), S_OK);
  for (const bool explored : {false, true}) {
    visibility_.SetBlockBit(0, 0, explored);
    CFOWGraphic* fog = MakeFog(0, 0);
    fog->SetRangeParams(true, 0, 1, 1, 1, 1, 2.0f);
    fog->UpdateFog(-1, -1, -1, -1);
    scene_.device->SetTexture(0, leftBound);
    const std::vector<std::string> calls = DrawNode(scene_, fog);
    std::string stage0 = "SetTexture(0, (the node before's))";
    int draws = 0;
    for (const std::string& line : calls) {
      if (line.rfind("SetTexture(0,", 0) == 0) stage0 = line;
      if (line.rfind("Draw", 0) != 0) continue;
      ++draws;
      EXPECT_EQ(stage0, "SetTexture(0, null)") << line << (explored ? " (explored)" : " (unexplored)");
    }
    EXPECT_EQ(draws, 2) << "the fog and its range border";
    fog_->Release();
    fog_ = nullptr;
  }
  scene_.device->SetTexture(0, nullptr);
  leftBound->Release();
}

TEST_F(FogTest, FailedInitLeavesNoBuffersAndUpdatesDoNothing) {
  fog_ = new CFOWGraphic();
  fog_->AddRef();
  EXPECT_EQ(fog_->Init(scene_.scene), E_FAIL);  // no lattice yet
  fog_->SetGrid(15, 15, 100, 15);
  fog_->SetVisibilityGrid(&visibility_);
  scene_.device->FailNext("CreateIndexBuffer", E_OUTOFMEMORY);
  EXPECT_EQ(fog_->Init(scene_.scene), E_OUTOFMEMORY);
  EXPECT_EQ(fog_->VertexBuffer(), nullptr);
  EXPECT_EQ(scene_.device->LiveResources(), 0u);
  fog_->SetRangeParams(true, 0, 1, 1, 1, 1, 5.0f);
  fog_->UpdateFog(-1, -1, -1, -1);
  EXPECT_TRUE(Starting(DrawNode(scene_, fog_), "Draw").empty());
}

}  // namespace
