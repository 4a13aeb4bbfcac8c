// The battle's effects drawn by the GL device and compared with a golden
// image: a shield struck at its front at the glow's peak (at x = -90), an
// electrical bolt between two points above them, and a ship explosion's
// shockwave at half a second (at x = 90), on black. The camera looks down
// -z, so +x is on the picture's left.
#include <gtest/gtest.h>

#include <vector>

#include "golden.h"
#include "graphics/damage_indicator.h"
#include "graphics/display_random.h"
#include "graphics/shockwave_graphic.h"
#include "graphics/weapon_fire.h"
#include "graphics_test_support.h"
#include "render9/gl_device.h"
#include "render9/test_hooks.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"

namespace {

constexpr UINT kEffectsSide = 256;

CSceneNode* PlaceAt(IScene* scene, float x, float y, float z) {
  auto* holder = new CSceneNode();
  holder->AddRef();
  D3DXMATRIX at;
  D3DXMatrixTranslation(&at, x, y, z);
  holder->SetLocalMatrix(&at);
  scene->AddNode(holder);
  return holder;
}

TEST(BattleEffectsGlTest, ShieldHitBoltAndShockwave) {
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(r9::CreateHeadlessDevice(kEffectsSide, kEffectsSide, &device), S_OK)
      << "no EGL surfaceless display with a GL 3.3 core context";
  IScene* scene = CreateScene(device);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
  for (const char* pattern : {"*.x", "*.X", "*.png"})
    ASSERT_EQ(ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern), S_OK);
  g_DisplayRandom.Seed(1);
  ICamera* camera = scene->GetCamera();
  camera->SetViewport(D3DVIEWPORT9{0, 0, kEffectsSide, kEffectsSide, 10, 5000});
  camera->SetYAxisUp(true);
  camera->SetFreeLook(true);
  camera->SetEyeAndDirection(D3DXVECTOR3(0, 0, 420), D3DXVECTOR3(0, 0, -1));
  camera->Update(0.0f);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  graphics_test::SetFrameBlendStates(device);
  scene->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
  scene->SetClearColor(0xFF000000u);

  CSceneNode* left = PlaceAt(scene, -90.0f, -30.0f, 0.0f);
  CWeaponDefense* shield =
      CreateWeaponDefense(scene, "Defense_Sphere.x", "shield_texture.png", 1.0f, 1.0f, nullptr, nullptr);
  left->AddChild(shield);
  shield->AddImpact(D3DXVECTOR3(10.0f, 15.0f, 45.0f));
  for (int i = 0; i < 50; ++i) shield->Update(0.005f);  // the peak, at a quarter

  CShipDamageElectricalBolt* bolt = CreateElectricalBolt(scene, "elec_dmg_0.x", nullptr);
  bolt->AimAt(D3DXVECTOR3(-60.0f, 80.0f, 0.0f));
  bolt->AimAt(D3DXVECTOR3(60.0f, 90.0f, 0.0f));
  // No update: a strike due would aim the bolt at a hard point of its own.
  scene->AddNode(bolt);

  CSceneNode* right = PlaceAt(scene, 90.0f, -30.0f, 0.0f);
  CShockwaveGraphic* wave = CreateShockwaveGraphic(scene, "shockwave01.X", 1.0f);
  D3DXMATRIX tilt;
  D3DXMatrixRotationX(&tilt, D3DX_PI / 3.0f);
  const D3DXMATRIX tilted = tilt * *right->GetLocalMatrix(nullptr);
  right->SetLocalMatrix(&tilted);
  right->AddChild(wave);
  wave->Update(0.5f);

  ASSERT_EQ(scene->Render(), S_OK);
  std::vector<DWORD> pixels;
  UINT w = 0, h = 0;
  ASSERT_EQ(r9::test::ReadBackBuffer(device, &pixels, &w, &h), S_OK);
  EXPECT_TRUE(qvtest::MatchesGolden("graphics", "battle_effects", pixels, w, h));

  shield->Release();
  bolt->Release();
  wave->Release();
  left->Release();
  right->Release();
  scene->Cleanup();
  scene->Delete();
  DestroyGlobalResourceManager();
  EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
