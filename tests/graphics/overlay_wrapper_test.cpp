// The map-object overlay wrapper: wrapping, bracket slots, the fade's
// colours and hiding, the zoom threshold's fade processes, interfaces of
// the wrapped object, and drawing without textures.
#include "graphics/overlay_wrapper.h"

#include <gtest/gtest.h>

#include <vector>

#include "flow/process_manager.h"
#include "graphics_test_support.h"
#include "scene3d/camera.h"
#include "scene3d/scene.h"
#include "scene3d/quad_node.h"
#include "ui/flow/interface_processes.h"

namespace {

class OverlayWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.Open());
    saved_ = g_fOverlayFade;
    quad_ = CreateQuad(scene_.scene, D3DXVECTOR3(-5, 0, -5), D3DXVECTOR3(5, 0, 5),
                       D3DXCOLOR(0.8f, 0.6f, 0.4f, 1.0f), "./gfx/", "none.png");
    ASSERT_NE(quad_, nullptr);
    quad_->SetName("Planet_1");
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, 100.0f, 0.0f, 50.0f);
    quad_->SetLocalMatrix(&at);
    scene_.scene->AddNode(quad_);
    wrapper_ = new COverlayWrapper();
    wrapper_->AddRef();
    wrapper_->Init(scene_.scene);
    wrapper_->SetIcon("Overlays\\Missing_16.png", 16.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    ASSERT_EQ(wrapper_->Wrap(quad_), S_OK);
  }
  void TearDown() override {
    g_fOverlayFade = saved_;
    wrapper_->Release();
    quad_->Release();
    scene_.Close();
  }
  D3DXCOLOR QuadColour() {
    IColoredNode* coloured = nullptr;
    wrapper_->QueryInterface(IID_IColoredNode, reinterpret_cast<void**>(&coloured));
    D3DXCOLOR c;
    coloured->GetColor(0, &c);
    coloured->Release();
    return c;
  }

  graphics_test::RecordingScene scene_;
  ISceneNode* quad_ = nullptr;
  COverlayWrapper* wrapper_ = nullptr;
  float saved_ = 1.0f;
};

TEST_F(OverlayWrapperTest, WrapsTakesThePlaceAndAnswersForTheObject) {
  EXPECT_EQ(wrapper_->GetWrappedNode(), quad_);
  EXPECT_EQ(quad_->GetParent(), wrapper_);
  EXPECT_EQ(wrapper_->GetParent(), scene_.scene->GetRoot());
  EXPECT_STREQ(wrapper_->GetName(), "Planet_1");
  EXPECT_STREQ(quad_->GetName(), "_Planet_1");
  D3DXMATRIX local;
  wrapper_->GetLocalMatrix(&local);
  EXPECT_EQ(local._41, 100.0f);
  quad_->GetLocalMatrix(&local);
  EXPECT_EQ(local._41, 0.0f);
  // The wrapper answers the object's colour interface with the object's.
  EXPECT_FLOAT_EQ(QuadColour().r, 0.8f);
  // A slot past 8 is refused and changes nothing.
  EXPECT_EQ(wrapper_->SetBracketImage(9, "Bracket.png", "Deco.png"), E_INVALIDARG);
  EXPECT_EQ(wrapper_->SetBracketImage(8, "Missing.png", nullptr), S_OK);
  EXPECT_FALSE(wrapper_->HasOutlineTexture(8));
  EXPECT_EQ(wrapper_->SetLabel(nullptr), E_INVALIDARG);
  EXPECT_EQ(wrapper_->Label(), "");
  // Without an icon texture the scale is 1, not a division by its size.
  EXPECT_EQ(wrapper_->IconScale(), 1.0f);
}

TEST_F(OverlayWrapperTest, FadeTintsAndHides) {
  struct Case {
    float fade;
    bool keepHidden;
    float objectRed;  // 0.8 × (1 − fade)
    bool hidden;
  } cases[] = {{0.5f, true, 0.4f, false},
               {0.75f, true, 0.2f, true},
               {0.75f, false, 0.2f, false},
               {0.0f, true, 0.8f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fade);
    g_fOverlayFade = c.fade;
    wrapper_->SetKeepHidden(c.keepHidden);
    quad_->SetHidden(false);
    wrapper_->SetLabel("Terra");
    // Drawing in either look, without any texture, is harmless.
    graphics_test::DrawNode(scene_, wrapper_);
    EXPECT_NEAR(QuadColour().r, c.objectRed, 1e-5f);
    EXPECT_EQ(quad_->IsHidden(), c.hidden);
    IColoredNode* icon = nullptr;
    ASSERT_TRUE(wrapper_->IconBillboard()->QueryInterface(IID_IColoredNode, reinterpret_cast<void**>(&icon)));
    D3DXCOLOR iconColour;
    icon->GetColor(0, &iconColour);
    icon->Release();
    // The icon takes the fade of the wrapper's colour (the object's colour
    // when wrapped).
    EXPECT_NEAR(iconColour.r, 0.8f * c.fade, 1e-5f);
    EXPECT_TRUE(wrapper_->IconBillboard()->IsHidden());
  }
}

TEST_F(OverlayWrapperTest, CrossingTheZoomThresholdStartsOneFade) {
  CProcessManager::Owner manager = CProcessManager::Create();
  CProcessManager* saved = g_pProcessManager;
  g_pProcessManager = manager.get();
  COverlayWrapper::SetOverlayZoomOption(28);
  EXPECT_FLOAT_EQ(COverlayWrapper::OverlayZoomThreshold(), 0.72f);
  COverlayWrapper::SetOverlayZoom(0.5f);
  manager->DetachAll();
  struct Step {
    float zoom;
    LONG processes;
    float fadeAfter;
  } steps[] = {{0.6f, 0, 1.0f}, {0.8f, 1, 0.0f}, {0.9f, 0, 0.0f}, {0.5f, 1, 1.0f}, {0.3f, 0, 1.0f}};
  g_fOverlayFade = 1.0f;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.zoom);
    COverlayWrapper::SetOverlayZoom(s.zoom);
    EXPECT_EQ(manager->CountProcesses(), s.processes);
    for (int i = 0; i < 10; ++i) manager->UpdateProcesses(50);
    EXPECT_FLOAT_EQ(g_fOverlayFade, s.fadeAfter);
  }
  COverlayWrapper::SetOverlayZoom(0.0f);
  manager->DetachAll();
  COverlayWrapper::SetOverlayZoomOption(28);
  g_pProcessManager = saved;
}

}  // namespace

// Zoomed out, the wrappers the scene draws in its translucent pass queue
// their icons, and the last one draws them all in one sprite batch: three
// icons, of two pictures taking turns, are one draw of three quads (the
// pictures share the icon atlas), made after every wrapper has drawn. A
// wrapper drawn on its own draws its icon at once.
TEST(OverlayWrapperIconsTest, TheFramesIconsDrawInOneBatchAfterTheLastWrapper) {
  graphics_test::RecordingScene scene;
  ASSERT_TRUE(scene.Open(256, 256));
  ASSERT_TRUE(graphics_test::RegisterGraphicsFolder(QV_GFX_FOLDER));
  const float saved = g_fOverlayFade;
  g_fOverlayFade = 1.0f;
  ICamera* camera = scene.scene->GetCamera();
  camera->SetFreeLook(true);
  camera->SetEyeAndDirection(D3DXVECTOR3(0.0f, 1000.0f, -1.0f), D3DXVECTOR3(0.0f, -1.0f, 0.001f));
  std::vector<COverlayWrapper*> wrappers;
  for (int i = 0; i < 3; ++i) {
    ISceneNode* quad = CreateQuad(scene.scene, D3DXVECTOR3(-5, 0, -5), D3DXVECTOR3(5, 0, 5),
                                  D3DXCOLOR(1, 1, 1, 1), "./gfx/", "none.png");
    ASSERT_NE(quad, nullptr);
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, 40.0f * static_cast<float>(i - 1), 0.0f, 0.0f);
    quad->SetLocalMatrix(&at);
    scene.scene->AddNode(quad);
    auto* wrapper = new COverlayWrapper();
    wrapper->AddRef();
    wrapper->Init(scene.scene);
    wrapper->SetIcon(i == 1 ? "Overlays\\Capital_16.png" : "Overlays\\Anomaly_16.png", 16.0f, 1.0f, 1.0f,
                     1.0f, 1.0f);
    ASSERT_TRUE(wrapper->HasIconTexture());
    ASSERT_EQ(wrapper->Wrap(quad), S_OK);
    quad->Release();
    wrappers.push_back(wrapper);
  }
  scene.device->ClearCalls();
  scene.scene->Update(0.0f);
  ASSERT_EQ(scene.scene->Render(), S_OK);
  const auto draws = graphics_test::Starting(scene.device->Calls(), "Draw");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].rfind("DrawIndexedPrimitiveUP(TRIANGLELIST, 0, 12, 6,", 0), 0u) << draws[0];
  // The next frame queues and draws them again; nothing is left over.
  scene.device->ClearCalls();
  ASSERT_EQ(scene.scene->Render(), S_OK);
  EXPECT_EQ(graphics_test::Starting(scene.device->Calls(), "Draw").size(), 1u);
  // On its own (a picture of one object): its icon at once.
  EXPECT_EQ(graphics_test::Starting(graphics_test::DrawNode(scene, wrappers[0]), "Draw").size(), 1u);
  for (COverlayWrapper* wrapper : wrappers) wrapper->Release();
  g_fOverlayFade = saved;
  scene.Close();
}
