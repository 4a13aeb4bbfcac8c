// A trade route and a ship's planned route drawn by the GL device over a
// black 6 × 6-tile map seen from the map camera's angles, and a ship's
// engine trail seen from above and behind, compared with golden images.
#include <gtest/gtest.h>

#include <vector>

#include "golden.h"
#include "graphics/route_graphics.h"
#include "graphics_test_support.h"
#include "render9/gl_device.h"
#include "render9/test_hooks.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"

namespace {

constexpr UINT kRoutesSide = 256;

TEST(RoutesGlTest, TradeRouteAndAutopilotRibbon) {
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(r9::CreateHeadlessDevice(kRoutesSide, kRoutesSide, &device), S_OK)
      << "no EGL surfaceless display with a GL 3.3 core context";
  IScene* scene = CreateScene(device);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
  ASSERT_EQ(ResourceManagerRegisterFiles(QV_GFX_FOLDER, "*.png"), S_OK);
  ICamera* camera = scene->GetCamera();
  camera->SetViewport(D3DVIEWPORT9{0, 0, kRoutesSide, kRoutesSide, 10, 5000});
  camera->SetYAxisUp(true);
  camera->SetFieldOfView(D3DX_PI / 3.0f);
  camera->SetDistanceRange(10.0f, 5000.0f);
  camera->SetSmoothing(false, 0.1f);
  camera->ResetOrientation();
  camera->SetTarget(D3DXVECTOR2(300.0f, 300.0f));
  camera->SetDistance(1100.0f, true);
  camera->Rotate(-D3DX_PI / 4.0f, -D3DX_PI / 4.0f, false);
  camera->Update(0.0f);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  graphics_test::SetFrameBlendStates(device);
  scene->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
  scene->SetClearColor(0xFF000000u);

  // A trade route bending round a corner, in green; a ship's route crossing
  // it, in orange, with the bright slice a third of the way along.
  auto* trade = new CTradeRouteGraphic();
  trade->AddRef();
  trade->Init(scene);
  trade->SetParams(Polyline{{50, 50}, {150, 150}, {250, 150}, {350, 250}, {550, 250}}, 0xFF30E060);
  scene->AddNode(trade);
  auto* route = new CAutoPilotGraphic();
  route->AddRef();
  route->Init(scene);
  route->SetPath(Polyline{{50, 550}, {150, 450}, {250, 350}, {350, 350}, {450, 150}, {550, 50}}, 0xFFFF9020,
                 20.0f, 2.0f, 1);
  route->Update(0.5f);
  scene->AddNode(route);

  ASSERT_EQ(scene->Render(), S_OK);
  std::vector<DWORD> pixels;
  UINT w = 0, h = 0;
  ASSERT_EQ(r9::test::ReadBackBuffer(device, &pixels, &w, &h), S_OK);
  EXPECT_TRUE(qvtest::MatchesGolden("graphics", "routes", pixels, w, h));

  trade->Release();
  route->Release();
  scene->Cleanup();
  scene->Delete();
  DestroyGlobalResourceManager();
  EXPECT_EQ(device->Release(), 0u);
}

// A trail of 20 points curving left along +z, its newest (widest and
// brightest) end nearest the camera; the oldest points are the faint thin
// tail far away.
TEST(RoutesGlTest, EngineTrail) {
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(r9::CreateHeadlessDevice(kRoutesSide, kRoutesSide, &device), S_OK)
      << "no EGL surfaceless display with a GL 3.3 core context";
  IScene* scene = CreateScene(device);
  ASSERT_NE(scene, nullptr);
  ICamera* camera = scene->GetCamera();
  camera->SetViewport(D3DVIEWPORT9{0, 0, kRoutesSide, kRoutesSide, 1, 2000});
  camera->SetYAxisUp(true);
  camera->SetFieldOfView(D3DX_PI / 4.0f);
  camera->SetFreeLook(true);
  const D3DXVECTOR3 eye(0.0f, 60.0f, -40.0f);
  D3DXVECTOR3 look;
  const D3DXVECTOR3 towards = D3DXVECTOR3(0.0f, 0.0f, 60.0f) - eye;
  D3DXVec3Normalize(&look, &towards);
  camera->SetEyeAndDirection(eye, look);
  camera->Update(0.0f);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  graphics_test::SetFrameBlendStates(device);
  scene->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
  scene->SetClearColor(0xFF000000u);

  // The trail is lit by its material's ambient colour: the map's white
  // ambient light, as the galaxy view sets it.
  device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
  CEngineTrailGraphic* trail = CreateEngineTrail(scene, 20, 12.0f, D3DXCOLOR(0.3f, 0.7f, 1.0f, 1.0f));
  for (int i = 0; i < 20; ++i) {
    // From z = 150 toward the camera, bending toward +x.
    const float t = static_cast<float>(i) / 19.0f;
    const D3DXVECTOR3 at(40.0f * t * t, 0.0f, 150.0f - 150.0f * t);
    trail->AddPoint(at, D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0));
  }
  scene->AddNode(trail);
  scene->Update(0.0f);

  ASSERT_EQ(scene->Render(), S_OK);
  std::vector<DWORD> pixels;
  UINT w = 0, h = 0;
  ASSERT_EQ(r9::test::ReadBackBuffer(device, &pixels, &w, &h), S_OK);
  EXPECT_TRUE(qvtest::MatchesGolden("graphics", "engine_trail", pixels, w, h));

  trail->Release();
  scene->Cleanup();
  scene->Delete();
  DestroyGlobalResourceManager();
  EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
