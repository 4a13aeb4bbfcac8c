// The zone-of-control band and the selection disc.
#include "graphics/zoc_graphic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics_test_support.h"
#include "objects/starship.h"
#include "objects/visibility_grid.h"

namespace {

using graphics_test::DrawNode;
using graphics_test::Starting;

// Lists the corners in order around the rectangle. A closed outline repeats its first point at the
// end.
Polyline Square(float x0, float z0, float x1, float z1, bool closed) {
  Polyline p{{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
  if (closed) p.push_back(p.front());
  return p;
}

class ZocTest : public ::testing::Test {
 protected:
  // The graphic is reference counted, so the test takes a reference that TearDown gives back.
  // Every cell of the 20 × 20 grid starts as seen, and a test clears just the cells it needs.
  void SetUp() override {
    ASSERT_TRUE(scene_.Open());
    zoc_ = new CZOCGraphic();
    zoc_->AddRef();
    zoc_->Init(scene_.scene);
    seen_.Resize(20, 20, 15);
    for (int c = 0; c < 20; ++c) {
      for (int r = 0; r < 20; ++r) seen_.SetCell(c, r, 0, true);
    }
  }
  void TearDown() override {
    zoc_->Release();
    scene_.Close();
  }
  graphics_test::RecordingScene scene_;
  CZOCGraphic* zoc_ = nullptr;
  classVisibilityGrid seen_;
};

TEST_F(ZocTest, BorderIsClosedOnceAndDrawnAsOneStrip) {
  // Each corner is smoothed to ten points. A square's smoothed outline ends
  // where it starts; a skewed one is closed by one more point; a border given
  // closed is not closed again.
  const Polyline skewed{{100, 100}, {300, 100}, {400, 900}, {100, 1000}};
  // Each border point yields two vertices, one on the border and one inside it: 4 corners × 10
  // points × 2 = 80. The closing point of the skewed outline adds 2, and a square given with five
  // points makes 5 × 10 × 2 = 100.
  struct Case {
    Polyline border;
    std::size_t vertices;
  } const cases[] = {
      {Square(100, 100, 900, 900, false), 80}, {skewed, 82}, {Square(100, 100, 900, 900, true), 100}};
  for (const Case& c : cases) {
    zoc_->SetParams(c.border, 0xFF336699, true);
    const auto& v = zoc_->Vertices();
    ASSERT_EQ(v.size(), c.vertices);
    // Vertices come in pairs, so size - 2 is the border point of the last pair. It must match the
    // first pair's, or the band would show a gap.
    EXPECT_EQ(v[0].x, v[v.size() - 2].x);
    EXPECT_EQ(v[0].z, v[v.size() - 2].z);
    // A triangle strip of n vertices draws n - 2 triangles.
    EXPECT_EQ(zoc_->GetPolyCount(), static_cast<LONG>(c.vertices) - 2);
    const auto draws = Starting(DrawNode(scene_, zoc_), "DrawPrimitiveUP");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].rfind("DrawPrimitiveUP(TRIANGLESTRIP, " + std::to_string(c.vertices - 2) + ",", 0),
              0u);
  }
  zoc_->SetParams(Square(100, 100, 900, 900, false), 0xFF336699, true);
  // The band lies inside the border: every inner point is nearer the middle.
  const auto& v = zoc_->Vertices();
  auto away = [](const LITCOLOREDVERTEX& p) { return std::abs(p.x - 500) + std::abs(p.z - 500); };
  // Even vertices lie on the border and odd ones inside it. Each pair is compared by its distance
  // from the middle at (500, 500), summed along the two axes.
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) EXPECT_LT(away(v[i + 1]), away(v[i])) << i;
  EXPECT_STREQ(zoc_->GetName(), "ZOC 100.00,100.00 -> 900.00,900.00");
}

TEST_F(ZocTest, FogTurnsSeenBorderToTheBandAndUnseenToNothing) {
  zoc_->SetParams(Square(100, 100, 900, 900, false), 0xFF336699, true);
  EXPECT_EQ(zoc_->Vertices()[0].color, 0x80336699u);  // 0.5 packs to 0x80 too
  EXPECT_EQ(zoc_->BandColour(), 0x80336699u);
  seen_.SetCell(1, 1, 0, false);  // the corner tile was never seen
  zoc_->ApplyFogOfWar(seen_);
  const auto& v = zoc_->Vertices();
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Tiles are 100 units wide, so cell (1, 1) covers 100 up to but not including 200 on both
    // axes.
    const bool cornerTile = v[i].x < 200 && v[i].z < 200 && v[i].x >= 100 && v[i].z >= 100;
    // Inner vertices are fully clear even on seen tiles, so the band fades from the border
    // inwards. Border vertices keep the half-transparent colour unless their tile was never seen.
    if (i % 2 == 1 || cornerTile) {
      EXPECT_EQ(v[i].color, 0u) << i;
    } else {
      EXPECT_EQ(v[i].color, 0x80336699u) << i;
    }
  }
}

TEST_F(ZocTest, PointsOffTheGridAreNotSeenAndFogOffChangesNothing) {
  zoc_->SetParams(Square(-50, 200, 500, 700, false), 0xFFFFFFFF, true);
  // Part of this border has negative x, where the grid has no cells. Such points must count as
  // unseen and must not be looked up.
  zoc_->ApplyFogOfWar(seen_);
  for (const LITCOLOREDVERTEX& v : zoc_->Vertices()) {
    if (v.x < 0) {
      EXPECT_EQ(v.color, 0u) << v.x << "," << v.z;
    }
  }
  zoc_->SetParams(Square(-50, 200, 500, 700, false), 0xFF102030, false);
  // A copy, not a reference, so the colours after the fog call are compared with the old ones and
  // not with themselves.
  const auto before = zoc_->Vertices();
  classVisibilityGrid unseen;
  unseen.Resize(20, 20, 15);
  zoc_->ApplyFogOfWar(unseen);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(zoc_->Vertices()[i].color, before[i].color);
}

TEST_F(ZocTest, HighlightDiscAndRing) {
  auto* disc = new CZOCHighlightGraphic();
  disc->AddRef();
  disc->Init(scene_.scene);
  // The starting time varies from one disc to the next, so only its range is checked.
  EXPECT_GE(disc->Time(), 0.0f);
  EXPECT_LE(disc->Time(), 10.0f);
  classStarShip ship;
  EXPECT_FLOAT_EQ(CZOCHighlightGraphic::HighlightRadius(&ship), 850.0f);
  disc->SetParams(&ship, false);
  const auto& fan = disc->DiscVertices();
  // The centre plus 60 rim points. The rim starts at angle 0 and goes in steps of 6 degrees, so
  // index 16 is at 15 × 6 = 90 degrees. The last point lies exactly at angle 0 again, which closes
  // the circle.
  ASSERT_EQ(fan.size(), 61u);
  EXPECT_EQ(fan[0].color, 0x40FFFFFFu);  // centre alpha 0.25
  EXPECT_EQ(fan[60].x, 850.0f);
  EXPECT_EQ(fan[60].z, 0.0f);
  EXPECT_NEAR(fan[16].x, 0.0f, 0.1f);  // 90 degrees
  EXPECT_NEAR(fan[16].z, 850.0f, 0.1f);
  EXPECT_EQ(disc->RingVertices().size(), 62u);
  // The 59 triangles of the fan plus the 30 lines of the ring, as the two draw calls below show.
  EXPECT_EQ(disc->GetPolyCount(), 89);
  const auto draws = Starting(DrawNode(scene_, disc), "DrawPrimitiveUP");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].rfind("DrawPrimitiveUP(TRIANGLEFAN, 59,", 0), 0u);
  EXPECT_EQ(draws[1].rfind("DrawPrimitiveUP(LINELIST, 30,", 0), 0u);
  // The radius and colour can be set without a ship. The centre of the disc stays white whatever
  // colour is passed, and its alpha is 0.05 × 255 = 12.75, rounded to 13, or 0x0D.
  disc->SetDisc(1250.0f, 0xFF00FF00, true);
  EXPECT_EQ(disc->DiscVertices()[0].color, 0x0DFFFFFFu);  // 0.05 when selected
  CBoundBox box;
  disc->GetBounds(&box);
  EXPECT_EQ(box.Hi(), D3DXVECTOR3(1250, 1250, 1250));
  disc->Release();
}

}  // namespace
