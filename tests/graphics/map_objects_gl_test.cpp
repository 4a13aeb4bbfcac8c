// The map objects drawn by the GL device with the generated models and
// effects, compared with golden images (256 × 256, fixed camera, display
// stream seeded): an anomaly, an asteroid field, a resource marker and a
// rally point.
#include <gtest/gtest.h>

#include <vector>

#include "golden.h"
#include "graphics/asteroid_field.h"
#include "graphics/display_random.h"
#include "graphics/marker_graphics.h"
#include "graphics/model_graphics.h"
#include "graphics_test_support.h"
#include "render9/gl_device.h"
#include "render9/test_hooks.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"

namespace {

constexpr UINT kSize = 256;

class MapObjectsGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateHeadlessDevice(kSize, kSize, &device_), S_OK)
        << "no EGL surfaceless display with a GL 3.3 core context";
    scene_ = CreateScene(device_);
    ASSERT_NE(scene_, nullptr);
    ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
    for (const char* pattern : {"*.x", "*.png", "*.fx"})
      ASSERT_EQ(ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern), S_OK);
    g_DisplayRandom.Seed(20261215);
    // The states the program's frame sets on the device at start-up.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, TRUE);
    graphics_test::SetFrameBlendStates(device_);
    scene_->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
    scene_->SetClearColor(0xFF000000u);
  }
  void TearDown() override {
    scene_->Cleanup();
    scene_->Delete();
    DestroyGlobalResourceManager();
    EXPECT_EQ(device_->Release(), 0u);
  }
  // Looking down at the origin from above and in front.
  void Camera(float distance) {
    ICamera* camera = scene_->GetCamera();
    camera->SetViewport(D3DVIEWPORT9{0, 0, kSize, kSize, 5.0f, 5000.0f});
    camera->SetYAxisUp(true);
    camera->SetFieldOfView(D3DX_PI / 4.0f);
    camera->SetDistanceRange(10.0f, 5000.0f);
    camera->SetSmoothing(false, 0.1f);
    camera->ResetOrientation();
    camera->SetTarget(D3DXVECTOR2(0.0f, 0.0f));
    camera->SetDistance(distance, true);
    camera->Rotate(-D3DX_PI / 5.0f, -D3DX_PI / 6.0f, false);
    camera->Update(0.0f);
  }
  // The node joins the scene (which takes its own reference).
  void Add(ISceneNode* node) {
    scene_->AddNode(node);
    node->Release();
  }
  ::testing::AssertionResult Draws(const char* golden) {
    scene_->Update(0.0f);
    if (scene_->Render() != S_OK) return ::testing::AssertionFailure() << "render";
    std::vector<DWORD> pixels;
    UINT w = 0, h = 0;
    if (r9::test::ReadBackBuffer(device_, &pixels, &w, &h) != S_OK)
      return ::testing::AssertionFailure() << "read";
    return qvtest::MatchesGolden("graphics", golden, pixels, w, h);
  }

  IDirect3DDevice9* device_ = nullptr;
  IScene* scene_ = nullptr;
};

TEST_F(MapObjectsGlTest, Anomaly) {
  Camera(130.0f);
  auto* anomaly = new CAnomalyGraphic;
  anomaly->AddRef();
  anomaly->SetParams(1);
  ASSERT_EQ(anomaly->Init(scene_), S_OK);
  ASSERT_NE(anomaly->Technique(), nullptr);
  Add(anomaly);
  EXPECT_TRUE(Draws("anomaly"));
}

TEST_F(MapObjectsGlTest, AsteroidField) {
  Camera(230.0f);
  auto* field = new CAsteroidFieldGraphic;
  field->AddRef();
  const D3DXVECTOR3 light(1.0f, -1.0f, 0.5f);
  field->SetParams(12, 31337, &light);
  ASSERT_EQ(field->Init(scene_), S_OK);
  ASSERT_EQ(field->Rocks().size(), 12u);
  ASSERT_NE(field->Rocks()[0]->Technique(), nullptr);
  Add(field);
  EXPECT_TRUE(Draws("asteroid_field"));
}

TEST_F(MapObjectsGlTest, ResourceMarker) {
  Camera(110.0f);
  auto* resource = new CResourceGraphic;
  resource->AddRef();
  resource->SetParams(5);
  ASSERT_EQ(resource->Init(scene_), S_OK);
  resource->Update(3.0f);
  Add(resource);
  EXPECT_TRUE(Draws("resource_marker"));
}

TEST_F(MapObjectsGlTest, RallyPoint) {
  Camera(110.0f);
  // The light the map's lit graphics leave on the device.
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  light.Direction = {0.577f, -0.577f, 0.577f};
  device_->SetLight(0, &light);
  device_->LightEnable(0, TRUE);
  auto* rally = new CRallyPointGraphic;
  rally->AddRef();
  ASSERT_EQ(rally->Init(scene_), S_OK);
  Add(rally);
  EXPECT_TRUE(Draws("rally_point"));
}

}  // namespace
