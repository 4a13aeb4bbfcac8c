// 2D batches as the draw calls they make on the recording device.
#include "ui/framework/primitive_batches.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

#include "device_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The recording device's line for a DrawPrimitiveUP of count primitives
// reading the given vertices (it names the bytes by their FNV-1a hash).
std::string DrawLine(const char* type, UINT count, const Vertex2D* first, size_t vertices) {
  // The start value and the multiplier are the 32-bit FNV-1a constants. The xor comes before the
  // multiplication and the product wraps at 32 bits; the result has to equal the recording
  // device's hash exactly, since the lines are compared as text.
  std::uint32_t hash = 2166136261u;
  const auto* bytes = reinterpret_cast<const unsigned char*>(first);
  // Whole vertices are hashed, so a difference in any field, colour included, changes the expected
  // line.
  for (size_t i = 0; i < vertices * sizeof(Vertex2D); ++i) {
    hash ^= bytes[i];
    hash *= 16777619u;
  }
  char line[96];
  std::snprintf(line, sizeof line, "DrawPrimitiveUP(%s, %u, stride 20, #%08" PRIx32 ")", type, count, hash);
  return line;
}

class PrimitiveBatchesTest : public RecordingDeviceTest {
 protected:
  // Draw uses the state in force; Render sets it.
  void SetUp() override {
    RecordingDeviceTest::SetUp();
    device_->SetFVF(kVertex2DFvf);
    // Calls() hands over the recorded lines and starts afresh, so the SetFVF above stays out of
    // the lists the tests compare.
    Calls();
  }
};

TEST_F(PrimitiveBatchesTest, EmptyBatchesDrawNothing) {
  std::unique_ptr<Primitive2D> batches[] = {
      std::make_unique<LineListBatch>(),     std::make_unique<LineStripBatch>(),
      std::make_unique<TriangleListBatch>(), std::make_unique<TriangleStripBatch>(),
      std::make_unique<TriangleFanBatch>(),  std::make_unique<ThickLineBatch>()};
  for (auto& batch : batches) {
    EXPECT_EQ(batch->Draw(device_), E_FAIL) << batch->kind();
    EXPECT_EQ(batch->Render(device_), E_FAIL) << batch->kind();
  }
  // Render has to find the batch empty before it touches a state, or the state changes would be
  // recorded here.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PrimitiveBatchesTest, RenderSetsTheTwoDimensionalStatesAndRestoresThem) {
  // Both states start as TRUE, so that the restored value differs from the 0 that Render sets.
  device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device_->SetRenderState(D3DRS_LIGHTING, TRUE);
  Calls();
  LineListBatch lines;
  lines.AddSegment(0, 0, 0, 10, 0, 0, 0xFFFF0000);
  lines.AddSegment(0, 5, 0, 10, 5, 0, 0xFF00FF00);
  EXPECT_EQ(lines.Render(device_), S_OK);
  // The states come back in reverse order, while the vertex format and the texture stay as Render
  // left them. 0x44 is D3DFVF_XYZRHW with D3DFVF_DIFFUSE: four floats and a colour, the 20 bytes
  // of the stride. Two segments make four vertices and two lines.
  EXPECT_EQ(Calls(), (Lines{"SetRenderState(ZWRITEENABLE, 0x0)", "SetRenderState(LIGHTING, 0x0)", "SetFVF(0x44)",
                            "SetTexture(0, null)", DrawLine("LINELIST", 2, lines.vertices().data(), 4),
                            "SetRenderState(LIGHTING, 0x1)", "SetRenderState(ZWRITEENABLE, 0x1)"}));
}

TEST_F(PrimitiveBatchesTest, OnlyEndedStripsAreDrawnEachFromItsOwnPoints) {
  LineStripBatch five, open;
  // The last argument places the point in its strip: 0 starts it, 1 continues it, 2 ends it. Five
  // points give four lines.
  five.AddStripPoint(0, 0, 0, 1, 0);
  for (int i = 1; i <= 3; ++i) five.AddStripPoint(static_cast<float>(i), 0, 0, 1, 1);
  five.AddStripPoint(4, 4, 0, 1, 2);
  open.AddStripPoint(0, 0, 0, 1, 0);
  open.AddStripPoint(1, 0, 0, 1, 1);
  EXPECT_EQ(five.Draw(device_), S_OK);
  // A strip without its end point is no error: Draw answers S_OK but makes no call.
  EXPECT_EQ(open.Draw(device_), S_OK);
  EXPECT_EQ(Calls(), (Lines{DrawLine("LINESTRIP", 4, five.vertices().data(), 5)}));

  // Two batches building strips at the same time, one of them starting
  // with a middle point and taking a circle while its strip is open.
  LineStripBatch a, b;
  a.AddStripPoint(0, 0, 0, 1, 0);
  b.AddStripPoint(9, 9, 0, 2, 1);
  a.AddStripPoint(1, 0, 0, 1, 1);
  b.AddStripPoint(9, 8, 0, 2, 1);
  // A circle of 4 segments adds 5 points, the last closing it, and goes in at once, ahead of the
  // strip still being built. That strip's 4 points then land at index 5 and up, 9 vertices in all.
  b.AddCircle(50, 50, 0, 5, 2, 4);
  a.AddStripPoint(2, 0, 0, 1, 2);
  b.AddStripPoint(9, 7, 0, 2, 1);
  b.AddStripPoint(9, 6, 0, 2, 2);
  ASSERT_EQ(a.vertices().size(), 3u);
  ASSERT_EQ(b.vertices().size(), 9u);
  EXPECT_EQ(b.vertices()[5].y, 9.0f);  // the strip follows the circle whole
  EXPECT_EQ(a.Draw(device_), S_OK);
  EXPECT_EQ(b.Draw(device_), S_OK);
  // Each strip is its own call. Drawn as one, b would get a stray line from the end of the circle
  // to the start of the strip.
  EXPECT_EQ(Calls(), (Lines{DrawLine("LINESTRIP", 2, a.vertices().data(), 3),
                            DrawLine("LINESTRIP", 4, b.vertices().data(), 5),
                            DrawLine("LINESTRIP", 3, b.vertices().data() + 5, 4)}));
}

TEST_F(PrimitiveBatchesTest, CirclesAndDiscs) {
  LineStripBatch circles;
  // A segment count of 0 selects 60 segments, which take 61 points.
  circles.AddCircle(0, 0, 0, 1, 1, 0);
  ASSERT_EQ(circles.vertices().size(), 61u);
  circles.AddCircle(100, 50, 0.5f, 10, 1, 4);
  ASSERT_EQ(circles.vertices().size(), 66u);
  // Four segments start at the right (100 + 10, 50) and go on by quarter turns with y growing
  // first. The comparison allows a small error because sine and cosine are rounded.
  const float square[5][2] = {{110, 50}, {100, 60}, {90, 50}, {100, 40}, {110, 50}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(circles.vertices()[61 + i].x, square[i][0], 1e-4f) << i;
    EXPECT_NEAR(circles.vertices()[61 + i].y, square[i][1], 1e-4f) << i;
  }
  EXPECT_EQ(circles.Draw(device_), S_OK);

  TriangleFanBatch disc;
  // Three segments take 5 vertices: the centre, three rim points and the first rim point again,
  // without which the third triangle would be missing.
  disc.AddFilledCircle(20, 20, 0, 4, 1, 3);
  ASSERT_EQ(disc.vertices().size(), 5u);
  EXPECT_EQ(disc.vertices()[0].x, 20.0f);
  EXPECT_EQ(disc.vertices()[1].x, 24.0f);
  EXPECT_EQ(disc.vertices()[4].x, disc.vertices()[1].x);
  EXPECT_EQ(disc.vertices()[4].y, disc.vertices()[1].y);
  EXPECT_EQ(disc.Draw(device_), S_OK);
  EXPECT_EQ(Calls(), (Lines{DrawLine("LINESTRIP", 60, circles.vertices().data(), 61),
                            DrawLine("LINESTRIP", 4, circles.vertices().data() + 61, 5),
                            DrawLine("TRIANGLEFAN", 3, disc.vertices().data(), 5)}));
}

TEST_F(PrimitiveBatchesTest, QuadShapesKeepTheirCornerOrder) {
  struct Case {
    const char* what;
    float x1, y1, x2, y2, width;
    float corners[4][2];
  };
  // Ends are ordered by x, so the line from x 30 to x 10 starts at 10. Slanted lines move each
  // corner by half the width along both axes: with width 2, the end (10, 10) gives (9, 11) and (9,
  // 9). A falling line swaps the two corners of each end.
  const Case cases[] = {
      {"vertical thick line", 10, 10, 10, 30, 4, {{8, 30}, {8, 10}, {12, 30}, {12, 10}}},
      {"horizontal thick line", 30, 5, 10, 5, 2, {{10, 6}, {10, 4}, {30, 6}, {30, 4}}},
      {"rising thick line", 20, 20, 10, 10, 2, {{9, 11}, {9, 9}, {21, 21}, {21, 19}}},
      {"falling thick line", 10, 20, 20, 10, 2, {{9, 19}, {9, 21}, {21, 9}, {21, 11}}},
      {"rectangle", 1, 2, 5, 7, 0, {{1, 7}, {1, 2}, {5, 7}, {5, 2}}},
  };
  for (const Case& c : cases) {
    ThickLineBatch thick;
    TriangleStripBatch rectangle;
    Primitive2D* batch = &thick;
    // A width of 0 marks the rectangle case.
    if (c.width > 0) {
      thick.AddThickLine(c.x1, c.y1, 3, c.x2, c.y2, 3, c.width, 7);
    } else {
      rectangle.AddRectangle(c.x1, c.y1, 0, c.x2, c.y2, 0, 7);
      batch = &rectangle;
    }
    ASSERT_EQ(batch->vertices().size(), 4u) << c.what;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(batch->vertices()[i].x, c.corners[i][0]) << c.what << " " << i;
      EXPECT_EQ(batch->vertices()[i].y, c.corners[i][1]) << c.what << " " << i;
      // The thick lines are given a z of 3, yet their vertices lie at 0.
      EXPECT_EQ(batch->vertices()[i].z, 0.0f) << c.what;
    }
    EXPECT_EQ(batch->Draw(device_), S_OK);
    EXPECT_EQ(Calls(), (Lines{DrawLine("TRIANGLESTRIP", 2, batch->vertices().data(), 4)})) << c.what;
  }
}

}  // namespace
