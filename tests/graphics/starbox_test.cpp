// The star box: its draws, its preferences and its random stream.
#include "graphics/starbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/display_random.h"
#include "graphics_test_support.h"
#include "platform/crt_rand.h"

namespace {

using graphics_test::Starting;

// Builds star boxes on a recording scene and checks their draw calls, counts and random numbers.
// The preferences are global and must be set before Make, which creates the box at once; TearDown
// restores them. Make also keeps each box in boxes_, so a test can create several and leave their
// release to TearDown.
class StarboxTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scene_.Open()); }
  void TearDown() override {
    for (CStarbox* box : boxes_) box->Release();
    GetStarboxPreferences() = StarboxPreferences{};
    scene_.Close();
  }
  CStarbox* Make(int stars, int nebulae) {
    boxes_.push_back(CreateStarbox(scene_.scene, stars, nebulae, false));
    return boxes_.back();
  }
  graphics_test::RecordingScene scene_;
  std::vector<CStarbox*> boxes_;
};

TEST_F(StarboxTest, StarsSplitEvenlyOverFourTexturesAndTheRemainderIsUndrawn) {
  // The cap lies above 1501, so only the split into four can drop a star.
  GetStarboxPreferences().backgroundStars = 5000;
  CStarbox* box = Make(1501, 3);
  // Forgets the calls made while the box was built.
  scene_.device->ClearCalls();
  box->Render(scene_.scene);
  const auto points = Starting(scene_.device->Calls(), "DrawPrimitive(POINTLIST");
  ASSERT_EQ(points.size(), 4u);
  // 1501 / 4 = 375 with 1 left over: the draws start at 0, 375, 750 and 1125, and the star at
  // index 1500 is left out.
  EXPECT_EQ(points[0], "DrawPrimitive(POINTLIST, 0, 375)");
  EXPECT_EQ(points[3], "DrawPrimitive(POINTLIST, 1125, 375)");
  // Two for each of the 3 nebulae; the stars add nothing.
  EXPECT_EQ(box->GetPolyCount(), 6);
}

TEST_F(StarboxTest, PreferencesCapTheCountsAndPointSpritesOffMeansNoStars) {
  struct Case {
    int stars, nebulae;
    StarboxPreferences preferences;
    int wantStars, wantNebulae;
  } const cases[] = {
      {1500, 40, {1500, 40, false}, 1500, 40},
      {3000, 90, {1200, 12, false}, 1200, 12},
      {1500, 40, {1500, 40, true}, 0, 40},
  };
  for (const Case& c : cases) {
    GetStarboxPreferences() = c.preferences;
    CStarbox* box = Make(c.stars, c.nebulae);
    EXPECT_EQ(box->StarCount(), c.wantStars);
    EXPECT_EQ(box->NebulaCount(), c.wantNebulae);
    // A box without stars must have no vertex buffer, and a box with stars must have one.
    EXPECT_EQ(box->VertexBuffer() == nullptr, c.wantStars == 0);
    // Both nebula size limits are 125 in the standard box.
    for (int i = 0; i < box->NebulaCount(); ++i) EXPECT_FLOAT_EQ(box->NebulaSize(i), 125.0f);
  }
}

TEST_F(StarboxTest, NebulaeNeedTextureNames) {
  auto* box = new CStarbox();
  box->AddRef();
  boxes_.push_back(box);
  box->SetRadii(250, 500);
  box->SetNebulaCount(5);
  // Init succeeds without names but drops the 5 requested nebulae to 0.
  ASSERT_EQ(box->Init(scene_.scene, false, false), S_OK);
  EXPECT_EQ(box->NebulaCount(), 0);
  EXPECT_EQ(box->GetPolyCount(), 0);
}

TEST_F(StarboxTest, BuiltFromTheDisplayStreamOnly) {
  plat::crt_srand(77);
  const unsigned int rules = plat::crt_get_state();
  g_DisplayRandom.Seed(1234);
  const auto first = graphics_test::StarBytes(Make(400, 10));
  EXPECT_EQ(plat::crt_get_state(), rules);
  EXPECT_NE(g_DisplayRandom.state, 1234u);  // the display stream moved instead
  // The first box moved the stream on, so equal bytes need the same starting state again.
  g_DisplayRandom.Seed(1234);
  const auto second = graphics_test::StarBytes(Make(400, 10));
  EXPECT_EQ(first, second);
  EXPECT_EQ(plat::crt_get_state(), rules);
}

}  // namespace
