// Damaged ships drawn by the GL device and compared with a golden image: the
// test hull at 30 % damage (left) and at 70 % (right), each with smoke and
// fire, a glow and an electrical bolt on its hard points, after a second of
// frames. At 30 % the smoke takes the engine colour (white here) at reduced
// strength; from 60 % it is the heavy white smoke over orange fire at full
// strength. The particles draw from one fixed sequence, so the picture does
// not depend on how many emitters the program made before.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "golden.h"
#include "graphics/damage_indicator.h"
#include "graphics/display_random.h"
#include "graphics/lit_node.h"
#include "graphics/particle_node.h"
#include "graphics/ship_graphic.h"
#include "graphics_test_support.h"
#include "objects/starship.h"
#include "render9/d3dx9tex.h"
#include "render9/gl_device.h"
#include "render9/test_hooks.h"
#include "scene3d/camera.h"
#include "scene3d/particle_random.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "ship_fixtures.h"
#include "tests/support/test_support.h"

namespace {

constexpr UINT kDamagedSide = 256;

std::uint32_t FixedParticleDraw(void* context) {
  auto* state = static_cast<std::uint32_t*>(context);
  *state = *state * 1664525u + 1013904223u;
  return *state >> 8;
}

TEST(DamageEffectsGlTest, ShipsAtThirtyAndSeventyPercentDamage) {
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(r9::CreateHeadlessDevice(kDamagedSide, kDamagedSide, &device), S_OK)
      << "no EGL surfaceless display with a GL 3.3 core context";
  qvtest::TempFolders folders;
  folders.WriteFile("gfx/models/TestShip_Medium.x", ship_fixtures::XHullText(true));
  // The hull's texture: a grey checker.
  ASSERT_TRUE(graphics_test::WriteCheckerTexture(device, folders.Root() + "/gfx/models/hull.png", 0xFFC0C0C0u,
                                                 0xFF909090u));
  IScene* scene = CreateScene(device);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
  // Only the effects' own folders of the generated content: the hull looks
  // come from the fixture alone.
  ResourceManagerRegisterFiles(QV_GFX_FOLDER, "*.fx");
  ResourceManagerRegisterFiles(QV_GFX_FOLDER "/particles", "*.png");
  for (const char* pattern : {"*.x", "*.png"}) {
    ResourceManagerRegisterFiles(QV_GFX_FOLDER "/weapons", pattern);
    ResourceManagerRegisterFiles((folders.Root() + "/gfx").c_str(), pattern);
  }
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  graphics_test::SetFrameBlendStates(device);
  scene->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
  scene->SetClearColor(0xFF000000u);
  const D3DXCOLOR ambient(0.3f, 0.3f, 0.3f, 1.0f);
  SetGlobalAmbient(&ambient);
  g_DisplayRandom.Seed(75);
  ICamera* camera = scene->GetCamera();
  graphics_test::LookFrom(camera, kDamagedSide, 1.0f, 2000.0f, D3DXVECTOR3(-20.0f, 55.0f, -75.0f),
                          D3DXVECTOR3(0.0f, 0.0f, 0.0f));
  camera->Update(0.0f);

  std::uint32_t particleState = 20261215u;
  struct Damaged {
    float x;
    LONG damage;
  };
  const Damaged damaged[] = {{-22.0f, 30}, {22.0f, 70}};
  const DWORD kinds[] = {DamageEffect::kSmokeAndFire, DamageEffect::kGlow, DamageEffect::kBolt};
  std::vector<classStarShip*> ships;
  std::vector<CShipDamageIndicator*> indicators;
  for (const Damaged& d : damaged) {
    auto* ship = new classStarShip();
    ship->m_lBaseHitPoints = 100;
    ship->m_lDamage = d.damage;
    // A ship without hit points counts as wholly destroyed (damage = maximum).
    ship->m_lHitPoints = ship->m_lBaseHitPoints - d.damage;
    ships.push_back(ship);
    auto* graphic = new CShipGraphic;
    graphic->AddRef();
    graphic->SetConfiguration("", "TestShip_Medium.x");
    graphic->Init(scene);
    const D3DXCOLOR hull(0.5f, 0.55f, 0.6f, 1.0f), trim(0.3f, 0.3f, 0.35f, 1.0f),
        engine(0.2f, 0.5f, 1.0f, 1.0f);
    graphic->SetColor(0, &hull);
    graphic->SetColor(1, &trim);
    graphic->SetColor(2, &engine);
    graphic->FitToSize(60.0f, false);
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, d.x, 0.0f, 0.0f);
    graphic->SetLocalMatrix(&at);
    scene->AddNode(graphic);
    // Records first, kinds chosen, then the nodes: one effect of each kind.
    auto* indicator = new CShipDamageIndicator(ship, scene);
    for (unsigned short h = 0; h < 3; ++h) indicator->AddDamageEffect(graphic, h, true);
    ASSERT_EQ(indicator->Effects().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) indicator->Effects()[i]->kind = kinds[i];
    indicator->AttachEffects(graphic);
    std::vector<ISceneNode*> nodes;
    indicator->CollectEffectNodes(nodes);
    for (ISceneNode* node : nodes) {
      if (auto* particles = dynamic_cast<CParticleNode*>(node); particles != nullptr)
        SetEmitterRandomSource(particles->Emitter(), &FixedParticleDraw, &particleState);
    }
    indicators.push_back(indicator);
    graphic->Release();
  }
  for (int f = 0; f < 60; ++f) scene->Update(1.0f / 60.0f);

  ASSERT_EQ(scene->Render(), S_OK);
  std::vector<DWORD> pixels;
  UINT w = 0, h = 0;
  ASSERT_EQ(r9::test::ReadBackBuffer(device, &pixels, &w, &h), S_OK);
  EXPECT_TRUE(qvtest::MatchesGolden("graphics", "damaged_ships", pixels, w, h));

  for (CShipDamageIndicator* indicator : indicators) delete indicator;
  for (classStarShip* ship : ships) delete ship;
  SetGlobalAmbientOn(false);
  scene->Cleanup();
  scene->Delete();
  DestroyGlobalResourceManager();
  EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
