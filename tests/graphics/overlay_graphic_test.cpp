// Overlay rectangles (buffers, corners, tint, draws) and the pulsing
// highlight.
#include "graphics/overlay_graphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics_test_support.h"
#include "scene3d/vertex_types.h"
#include "tests/support/test_support.h"

namespace {

using graphics_test::DrawNode;
using graphics_test::Starting;

// Each test opens its own recording scene, whose device logs its calls as text, so draws can be
// checked as strings.
class OverlayGraphicTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scene_.Open()); }
  void TearDown() override { scene_.Close(); }

  // Copies the vertices out under a lock, so the checks run after Unlock. No buffer or a failed
  // lock gives an empty list, which the size check catches before anything is indexed.
  static std::vector<LITVERTEX> Vertices(const COverlayGraphic& overlay) {
    std::vector<LITVERTEX> out(COverlayGraphic::kVertices);
    void* data = nullptr;
    if (overlay.VertexBuffer() == nullptr || FAILED(overlay.VertexBuffer()->Lock(0, 0, &data, 0))) return {};
    for (int i = 0; i < COverlayGraphic::kVertices; ++i) out[i] = static_cast<LITVERTEX*>(data)[i];
    overlay.VertexBuffer()->Unlock();
    return out;
  }

  graphics_test::RecordingScene scene_;
};

TEST_F(OverlayGraphicTest, BuildsTheRectangleAndItsCorners) {
  COverlayGraphic empty;
  // A zero side is refused and leaves no vertex buffer behind.
  empty.SetSize(0, 10);
  EXPECT_EQ(empty.Build(scene_.scene, 255, 1, 2, 3), E_FAIL);
  EXPECT_EQ(empty.VertexBuffer(), nullptr);
  COverlayGraphic overlay;
  overlay.SetSize(90, 60);
  EXPECT_EQ(overlay.Build(nullptr, 255, 1, 2, 3), E_FAIL);
  ASSERT_EQ(overlay.Build(scene_.scene, 128, 10, 20, 30), S_OK);
  std::vector<LITVERTEX> v = Vertices(overlay);
  // Twelve vertices are three quads of four. For 90 x 60, vertex 6 lies at one third (30, 20),
  // vertex 8 at two thirds (60, 40) and vertex 10 at the far corner.
  ASSERT_EQ(v.size(), 12u);
  EXPECT_FLOAT_EQ(v[6].x, 30.0f);
  EXPECT_FLOAT_EQ(v[6].z, 20.0f);
  EXPECT_NEAR(v[8].x, 60.0f, 1e-4f);  // two thirds are 0.666667
  EXPECT_NEAR(v[8].z, 40.0f, 1e-4f);
  EXPECT_EQ(v[10].x, 90.0f);
  EXPECT_EQ(v[10].z, 60.0f);
  // Only the whole rectangle takes the tint; the corners stay white.
  overlay.SetColor(200, 1, 2, 3);
  v = Vertices(overlay);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(v[i].color, i < 4 ? D3DCOLOR_ARGB(200, 1, 2, 3) : 0xFFFFFFFFu) << i;
  // Without textures nothing is drawn; each loaded image draws its layer.
  EXPECT_TRUE(Starting(DrawNode(scene_, &overlay), "DrawIndexedPrimitive").empty());
  const std::string picture = qvtest::FixturePath("golden/ui/value_controls.png");
  overlay.SetImages(picture, "", picture, "missing.png");
  EXPECT_EQ(overlay.GetBaseImageName(), picture);
  const std::vector<std::string> draws = Starting(DrawNode(scene_, &overlay), "DrawIndexedPrimitive");
  // The empty and the missing name add no draw. At 6 indices a quad, index 12 with vertex 8 is the
  // third quad; the middle one is skipped.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0], "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 4, 0, 2)");
  EXPECT_EQ(draws[1], "DrawIndexedPrimitive(TRIANGLELIST, 0, 8, 4, 12, 2)");
  // A device reset builds it all again.
  EXPECT_EQ(overlay.RestoreDeviceObjects(scene_.scene), S_OK);
  // Two draws without another SetImages call show that the image names outlive the reset.
  EXPECT_EQ(Starting(DrawNode(scene_, &overlay), "DrawIndexedPrimitive").size(), 2u);
}

TEST_F(OverlayGraphicTest, HighlightPulses) {
  struct Case {
    bool bounce;
    float period;
  } cases[] = {{true, 2.0f}, {false, 2.0f}, {true, 0.0f}, {false, -1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bounce << " " << c.period);
    CHighlightGraphic highlight;
    highlight.SetSize(10, 10);
    ASSERT_EQ(highlight.Build(scene_.scene, 64, 255, 255, 255), S_OK);
    highlight.SetPulse(255, 64, c.period, c.bounce);
    int lowest = 255;
    int highest = 0;
    int turns = 0;
    int wraps = 0;
    int previous = highlight.Alpha();
    int direction = 0;
    // 400 steps of 0.05 s make 20 seconds.
    for (int frame = 0; frame < 400; ++frame) {
      highlight.Update(0.05f);
      const int alpha = highlight.Alpha();
      lowest = std::min(lowest, alpha);
      highest = std::max(highest, alpha);
      // A bounce from 64 to 255 in 1 second moves about 10 a frame, so a drop of over 100 can be
      // no part of it: it is the jump from the top back to the bottom.
      if (alpha - previous < -100) ++wraps;
      const int step = alpha > previous ? 1 : alpha < previous ? -1 : 0;
      // Frames with unchanged alpha keep the last direction, so a pause at either end is not
      // counted as a turn.
      if (step != 0 && direction != 0 && step != direction) ++turns;
      if (step != 0) direction = step;
      previous = alpha;
    }
    if (c.period > 0) {
      EXPECT_GE(lowest, 64);
      EXPECT_LE(highest, 255);
      if (c.bounce) {
        EXPECT_GE(turns, 8);  // 20 seconds at 1 second each way
        EXPECT_EQ(wraps, 0);
      } else {
        EXPECT_GE(wraps, 8);  // 2 seconds a climb
      }
    } else {
      EXPECT_EQ(lowest, 255);  // steady at the maximum
      EXPECT_EQ(highest, 255);
    }
  }
}

}  // namespace
