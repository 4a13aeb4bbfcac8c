// The particle node (placement on the matrix stack, forwards) and the
// construction beam built on it (rings, slide, wrap, fade, odd sizes).
#include "graphics/construction_beam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/particle_node.h"
#include "graphics_test_support.h"
#include "scene3d/render_state_manager.h"

namespace {

class BeamTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scene_.Open()); }
  void TearDown() override { scene_.Close(); }

  static std::vector<ISceneNode*> Rings(CConstructionBeamGraphic* beam) {
    std::vector<ISceneNode*> rings;
    for (int i = 0; i < beam->GetChildCount(); ++i)
      if (std::strcmp(beam->GetChild(i)->GetName(), "RingQuad") == 0) rings.push_back(beam->GetChild(i));
    return rings;
  }
  static D3DXMATRIX Local(ISceneNode* node) {
    D3DXMATRIX m;
    node->GetLocalMatrix(&m);
    return m;
  }
  static float Alpha(ISceneNode* node) {
    IColoredNode* colored = nullptr;
    if (!node->QueryInterface(IID_IColoredNode, reinterpret_cast<void**>(&colored))) return -1.0f;
    D3DXCOLOR colour;
    colored->GetColor(0, &colour);
    colored->Release();
    return colour.a;
  }

  graphics_test::RecordingScene scene_;
};

TEST_F(BeamTest, ParticleNodePushesItsOffsetAndItsLocalMatrix) {
  CParticleNode* node = CreateParticleNode(scene_.scene, "./gfx/particles", nullptr);
  EXPECT_TRUE(node->IsTransparent());
  IRenderStateManager* states = scene_.scene->GetRenderStateManager();
  for (bool local : {false, true}) {
    SCOPED_TRACE(local);
    D3DXMATRIX matrix;
    D3DXMatrixTranslation(&matrix, local ? 5.0f : 0.0f, 0.0f, 0.0f);
    node->SetLocalMatrix(&matrix);
    node->m_y = 2.0f;
    const D3DXMATRIX before = *states->GetWorld();
    node->PreRender(scene_.scene);
    // The offset, then the local matrix when there is one.
    const D3DXMATRIX* world = states->GetWorld();
    EXPECT_EQ(D3DXVECTOR3(world->_41, world->_42, world->_43), D3DXVECTOR3(local ? 5.0f : 0.0f, 2.0f, 0.0f));
    node->PostRender(scene_.scene);
    EXPECT_TRUE(*states->GetWorld() == before);
  }
  // The getters fill and return the caller's argument.
  D3DXVECTOR3 wind(9, 9, 9);
  node->SetWind(D3DXVECTOR3(1, 2, 3));
  EXPECT_EQ(node->GetWind(&wind), &wind);
  EXPECT_EQ(wind, D3DXVECTOR3(1, 2, 3));
  D3DXVECTOR3 direction;
  node->SetSpawnDirection(1, D3DXVECTOR3(0, -5, 1));
  EXPECT_EQ(node->GetSpawnDirection(&direction, 1), &direction);
  EXPECT_EQ(direction, D3DXVECTOR3(0, -5, 1));
  D3DXCOLOR colour;
  node->SetColor(D3DXCOLOR(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(node->GetColor(&colour), &colour);
  EXPECT_EQ(colour.g, 0.25f);
  node->Update(0.1f);
  node->Release();
}

TEST_F(BeamTest, RingsSlideGrowFadeAndWrap) {
  CConstructionBeamGraphic* beam =
      CreateConstructionBeam(scene_.scene, 5, 0.25f, 1.0f, 9.0f, 100.0f, D3DXCOLOR(1, 1, 1, 1));
  std::vector<ISceneNode*> rings = Rings(beam);
  ASSERT_EQ(rings.size(), 5u);
  EXPECT_NE(beam->FindChild("Particles"), nullptr);
  EXPECT_FLOAT_EQ(beam->ScaleStep(), 0.08f);
  EXPECT_FLOAT_EQ(Local(rings[2])._42, -50.0f);
  EXPECT_FLOAT_EQ(Local(rings[2])._11, 5.0f);
  // A second: a quarter of the length further, grown by the step.
  beam->Update(1.0f);
  EXPECT_FLOAT_EQ(Local(rings[2])._42, -75.0f);
  EXPECT_FLOAT_EQ(Local(rings[2])._11, 6.0f);
  EXPECT_FLOAT_EQ(Alpha(rings[2]), 0.25f);
  // The last ring passed the far end: back at the ship, fully lit.
  EXPECT_FLOAT_EQ(Local(rings[4])._42, -25.0f);
  EXPECT_FLOAT_EQ(Alpha(rings[4]), 0.75f);
  // A long pause wraps by whole lengths.
  beam->Update(41.0f);
  for (ISceneNode* ring : rings) {
    EXPECT_GE(Local(ring)._42, -100.0f);
    EXPECT_LE(Local(ring)._42, 0.0f);
  }
  // The same start and end scale: no growth at all after an update.
  beam->SetConstructionBeamParameters(3, 1.0f, 2.0f, 2.0f, 10.0f, D3DXCOLOR(1, 1, 1, 1));
  rings = Rings(beam);
  ASSERT_EQ(rings.size(), 3u);
  beam->Update(0.1f);
  EXPECT_EQ(Local(rings[1])._11, 0.0f);
  beam->Release();
}

TEST_F(BeamTest, TooFewRingsOrNoLengthGiveOneSteadyRing) {
  struct Case {
    DWORD rings;
    float length;
  } cases[] = {{0, 100.0f}, {1, 100.0f}, {10, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rings);
    CConstructionBeamGraphic* beam =
        CreateConstructionBeam(scene_.scene, c.rings, 0.3f, 1.0f, 10.0f, c.length, D3DXCOLOR(1, 1, 1, 1));
    std::vector<ISceneNode*> rings = Rings(beam);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(beam->ScaleStep(), 0.0f);
    beam->Update(0.5f);
    const D3DXMATRIX m = Local(rings[0]);
    for (float value : {m._11, m._22, m._33, m._42}) EXPECT_TRUE(std::isfinite(value));
    EXPECT_TRUE(std::isfinite(Alpha(rings[0])));
    beam->Release();
  }
}

}  // namespace
