// Hard-point indicators: the fallback sphere, drawing one indicator per
// frame, and picking the first frame in array order.
#include "graphics/hard_point_node.h"

#include <gtest/gtest.h>

#include "graphics_test_support.h"

namespace {

class HardPointNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.Open());
    D3DXMatrixTranslation(&near_.CombinedMatrix, 0.0f, 0.0f, 5.0f);
    D3DXMatrixTranslation(&far_.CombinedMatrix, 0.0f, 0.0f, 10.0f);
  }
  void TearDown() override { scene_.Close(); }

  graphics_test::RecordingScene scene_;
  D3DXFRAME_EX near_;
  D3DXFRAME_EX far_;
};

TEST_F(HardPointNodeTest, SpheresOfTheRadiusAreDrawnAndPickedInArrayOrder) {
  CHardPointNode node;
  node.SetName("hps");
  node.SetRadius(0.1f);
  node.SetFrames({&far_, &near_});
  ASSERT_EQ(node.CreateDeviceObjects(scene_.device, scene_.scene), S_OK);
  ASSERT_NE(node.Mesh(), nullptr);  // no "hardpoint.x" here: the sphere
  const D3DXVECTOR3 forward(0.0f, 0.0f, 1.0f);
  // Through both indicators: the first of the array, though farther.
  EXPECT_EQ(node.PickHardPoint(D3DXVECTOR3(0.0f, 0.09f, 0.0f), forward), &far_);
  // Past the radius: nothing.
  EXPECT_EQ(node.PickHardPoint(D3DXVECTOR3(0.0f, 0.11f, 0.0f), forward), nullptr);
  node.SetFrames({&near_, &far_});
  EXPECT_EQ(node.PickHardPoint(D3DXVECTOR3(0.0f, 0.0f, 0.0f), forward), &near_);
  // One indicator drawn per frame, with depth writes off around them.
  const std::vector<std::string> calls = graphics_test::DrawNode(scene_, &node);
  EXPECT_EQ(graphics_test::Starting(calls, "DrawIndexedPrimitive").size(), 2u);
  EXPECT_EQ(node.GetPolyCount(), static_cast<LONG>(node.Mesh()->GetNumFaces() * 2));
  node.InvalidateDeviceObjects(scene_.scene);
  EXPECT_EQ(node.Mesh(), nullptr);
  EXPECT_EQ(node.PickHardPoint(D3DXVECTOR3(0.0f, 0.0f, 0.0f), forward), nullptr);
}

}  // namespace
