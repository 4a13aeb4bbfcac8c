// The ship looks on the GL device: every technique of "ship.fx" and
// "shipTnL.fx" compiles and validates, and a hull with two guns drawn by
// both looks, merged, compared with golden images.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "golden.h"
#include "graphics/display_random.h"
#include "graphics/lit_node.h"
#include "graphics/ship_graphic.h"
#include "graphics_test_support.h"
#include "render9/d3dx9effect.h"
#include "render9/d3dx9tex.h"
#include "render9/gl_device.h"
#include "render9/test_hooks.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "ship_fixtures.h"
#include "tests/support/test_support.h"

namespace {

// Side in pixels of the square back buffer; the golden images are compared with a read-back of
// this size, so a change here needs new ones.
constexpr UINT kShipSide = 128;

// Gives each test a headless device. A test that only compiles effects needs Load alone; one that
// draws calls OpenScene first and then Draws, which uses the scene that OpenScene leaves in
// scene_.
class ShipEffectsGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateHeadlessDevice(kShipSide, kShipSide, &device_), S_OK)
        << "no EGL surfaceless display with a GL 3.3 core context";
  }
  void TearDown() override {
    // These settings are global, so a look forced by one test would otherwise carry over into the
    // next one in the same process.
    GetShipGraphicSwitches() = ShipGraphicSwitches{};
    SetGlobalAmbientOn(false);
    // Still null when a test never called OpenScene, or when SetUp failed, since gtest runs
    // TearDown even then.
    if (scene_ != nullptr) {
      scene_->Cleanup();
      scene_->Delete();
      DestroyGlobalResourceManager();
    }
    if (device_ != nullptr) {
      // Release returns the references left, so zero shows that nothing still holds the device.
      // The scene and the global resource manager must therefore go first.
      EXPECT_EQ(device_->Release(), 0u);
    }
  }
  ID3DXEffect* Load(const char* file) {
    const std::string path = std::string(QV_GFX_FOLDER) + "/fx/" + file;
    ID3DXEffect* effect = nullptr;
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // The caller checks for null and releases the effect.
    EXPECT_EQ(
        D3DXCreateEffectFromFileA(device_, path.c_str(), nullptr, nullptr, 0, nullptr, &effect, nullptr),
        S_OK)
        << path;
    return effect;
  }
  // A scene with the test models and a camera above and behind the ship.
  void OpenScene() {
    using namespace ship_fixtures;
    folders_.WriteFile("gfx/models/TestShip_Medium.x", XHullText(true));
    folders_.WriteFile("gfx/models/S0_Gun.x", XGunText());
    ASSERT_TRUE(graphics_test::WriteCheckerTexture(device_, folders_.Root() + "/gfx/models/hull.png",
                                                   0xFFFFFFFFu, 0xFFB0B0B0u));
    scene_ = CreateScene(device_);
    ASSERT_NE(scene_, nullptr);
    ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
    // The effects come from the real gfx folder, the models and their texture from the temporary
    // one.
    ResourceManagerRegisterFiles(QV_GFX_FOLDER, "*.fx");
    for (const char* pattern : {"*.x", "*.png"})
      ResourceManagerRegisterFiles((folders_.Root() + "/gfx").c_str(), pattern);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    graphics_test::SetFrameBlendStates(device_);
    scene_->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
    scene_->SetClearColor(0xFF000000u);
    const D3DXCOLOR ambient(0.2f, 0.2f, 0.2f, 1.0f);
    SetGlobalAmbient(&ambient);
    // A fixed seed keeps whatever draws on this generator the same from run to run, as a golden
    // image needs.
    g_DisplayRandom.Seed(20261215);
    // From z = -9 the camera faces the hull's end at z = -4, so the engine subset is in view along
    // with the top and a side.
    graphics_test::LookFrom(scene_->GetCamera(), kShipSide, 0.5f, 100.0f, D3DXVECTOR3(9.0f, 9.0f, -9.0f),
                            D3DXVECTOR3(0.0f, 0.0f, 0.0f));
  }
  ::testing::AssertionResult Draws(const char* golden) {
    auto* ship = new CShipGraphic;
    ship->AddRef();
    ship->SetConfiguration("", "TestShip_Medium.x");
    ship->Init(scene_);
    const D3DXCOLOR hull(0.3f, 0.5f, 0.9f, 1.0f), trim(0.9f, 0.8f, 0.2f, 1.0f),
        engine(1.0f, 0.4f, 0.1f, 1.0f);
    // The indexes follow the box's materials: 0 is top and bottom, 1 the sides along x, 2 the ends
    // along z.
    ship->SetColor(0, &hull);
    ship->SetColor(1, &trim);
    ship->SetColor(2, &engine);
    ship->AttachComponent("W01", "S0_Gun.x", 1.0f, 0.0f, 0.0f, 0.0f, "");
    // W01 and W04 mirror each other at x = -1 and x = 1; the different numbers here make the two
    // guns look different, so a placement that ignored them would change the image.
    ship->AttachComponent("W04", "S0_Gun.x", 1.5f, 0.8f, 0.0f, 0.0f, "");
    ship->SetCentered(true);
    scene_->AddNode(ship);
    // From here the scene's own reference keeps the ship alive, until Cleanup in TearDown.
    ship->Release();
    scene_->Update(0.0f);
    if (scene_->Render() != S_OK) return ::testing::AssertionFailure() << "render";
    std::vector<DWORD> pixels;
    UINT w = 0, h = 0;
    if (r9::test::ReadBackBuffer(device_, &pixels, &w, &h) != S_OK)
      return ::testing::AssertionFailure() << "read";
    return qvtest::MatchesGolden("graphics", golden, pixels, w, h);
  }

  qvtest::TempFolders folders_;
  IDirect3DDevice9* device_ = nullptr;
  IScene* scene_ = nullptr;
};

TEST_F(ShipEffectsGlTest, EveryTechniqueOfBothShipLooksValidates) {
  struct Case {
    const char* file;
    const char* techniques[3];
  } cases[] = {{"ship.fx", {"Ship", nullptr, nullptr}},
               {"shipTnL.fx", {"Textured", "techTexturedLogo", "noTex"}}};
  for (const Case& c : cases) {
    ID3DXEffect* effect = Load(c.file);
    ASSERT_NE(effect, nullptr);
    D3DXHANDLE first = nullptr;
    // A null handle starts the search at the first technique, so this also shows that the
    // preferred one validates and no later one is picked in its place.
    ASSERT_EQ(effect->FindNextValidTechnique(nullptr, &first), S_OK) << c.file;
    EXPECT_EQ(first, effect->GetTechniqueByName(c.techniques[0])) << c.file;
    for (const char* name : c.techniques) {
      if (name == nullptr) continue;
      D3DXHANDLE technique = effect->GetTechniqueByName(name);
      ASSERT_NE(technique, nullptr) << name;
      EXPECT_EQ(effect->ValidateTechnique(technique), S_OK) << c.file << " " << name;
      D3DXTECHNIQUE_DESC desc{};
      effect->GetTechniqueDesc(technique, &desc);
      EXPECT_EQ(desc.Passes, 2u) << name;  // hull and trim, then the engine
    }
    // Without this the effect would still hold the device and the count in TearDown would not
    // reach zero.
    effect->Release();
  }
}

TEST_F(ShipEffectsGlTest, AHullWithTwoGunsInTheShaderLook) {
  OpenScene();
  EXPECT_TRUE(Draws("ship_shader"));
}

TEST_F(ShipEffectsGlTest, AHullWithTwoGunsInTheSimpleLook) {
  // The hull's trim has no texture and the guns' second subset has one:
  // the merged trim is a batch of its own, drawn in the trim colour, so the
  // hull's sides stand closed in both looks.
  SetShipForceTnL(true);
  OpenScene();
  EXPECT_TRUE(Draws("ship_simple"));
}

}  // namespace
