// The stations' own models on the GL device: the starbase of the bundled
// data and the last module of each mining-base type, built from their
// generated "S0" configurations as the galaxy map builds them, in an
// empire's colours, compared with a golden image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/hardpoint_prefs.h"
#include "golden.h"
#include "graphics/display_random.h"
#include "graphics/lit_node.h"
#include "graphics/ship_creation.h"
#include "graphics/ship_graphic.h"
#include "graphics/ship_model_cache.h"
#include "graphics_test_support.h"
#include "render9/gl_device.h"
#include "render9/test_hooks.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"

namespace {

constexpr UINT kStationPictureSide = 256;

class StationModelsGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateHeadlessDevice(kStationPictureSide, kStationPictureSide, &device_), S_OK)
        << "no EGL surfaceless display with a GL 3.3 core context";
    scene_ = CreateScene(device_);
    ASSERT_NE(scene_, nullptr);
    ASSERT_TRUE(graphics_test::RegisterGraphicsFolder(QV_GFX_FOLDER));
    ResourceManagerRegisterFiles(QV_GFX_FOLDER, "*.fx");
    graphics_test::SetFrameBlendStates(device_);
    scene_->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
    scene_->SetClearColor(0xFF000000u);
    const D3DXCOLOR ambient(0.25f, 0.25f, 0.25f, 1.0f);
    SetGlobalAmbient(&ambient);
    g_DisplayRandom.Seed(20261216);
    graphics_test::LookFrom(scene_->GetCamera(), kStationPictureSide, 1.0f, 1000.0f,
                            D3DXVECTOR3(0.0f, 100.0f, -100.0f), D3DXVECTOR3(0.0f, 0.0f, -6.0f));
  }
  void TearDown() override {
    SetGlobalAmbientOn(false);
    ClearShipModelCaches();
    ClearHardpointPrefsCache();
    if (scene_ != nullptr) {
      scene_->Cleanup();
      scene_->Delete();
      DestroyGlobalResourceManager();
    }
    if (device_ != nullptr) {
      EXPECT_EQ(device_->Release(), 0u);
    }
  }
  // The station of the configuration "S0_<model>.shipcfg" at (x, z), in an
  // empire's three colours.
  bool Place(const char* model, float x, float z) {
    const std::string folder = std::string(QV_GFX_FOLDER) + "/../Data/ShipCfg/";
    CShipGraphic* node =
        CreateShipGraphicFromConfig(scene_, 0, 0, 0, 0, model, "S0", folder.c_str(), false, true);
    if (node == nullptr) return false;
    D3DXMATRIX place;
    D3DXMatrixTranslation(&place, x, 0.0f, z);
    node->SetLocalMatrix(&place);
    const D3DXCOLOR hull(0.35f, 0.55f, 0.9f, 1.0f), trim(0.9f, 0.8f, 0.3f, 1.0f),
        lights(1.0f, 0.5f, 0.2f, 1.0f);
    node->SetColor(0, &hull);
    node->SetColor(1, &trim);
    node->SetColor(2, &lights);
    const D3DXVECTOR3 light(-0.5f, -0.8f, 0.4f);
    node->SetLightDirection(&light);
    scene_->AddNode(node);
    node->Release();
    return true;
  }

  IDirect3DDevice9* device_ = nullptr;
  IScene* scene_ = nullptr;
};

// The starbase lies flat with its ring, spokes and spines; behind it the
// four mining-base types at their last level (research masts, morale domes,
// population towers, industrial smelters), each on its pad.
TEST_F(StationModelsGlTest, TheStarbaseAndTheMiningBasesInTheirOwnModels) {
  ASSERT_TRUE(Place("Starbase", 0.0f, 22.0f));
  const char* const bases[] = {"MiningBaseResearch3", "MiningBaseMorale3", "MiningBasePopulation3",
                               "MiningBaseIndustrial3"};
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(Place(bases[i], -39.0f + 26.0f * static_cast<float>(i), -32.0f)) << bases[i];
  scene_->Update(0.0f);
  ASSERT_EQ(scene_->Render(), S_OK);
  std::vector<DWORD> pixels;
  UINT w = 0, h = 0;
  ASSERT_EQ(r9::test::ReadBackBuffer(device_, &pixels, &w, &h), S_OK);
  EXPECT_TRUE(qvtest::MatchesGolden("graphics", "station_models", pixels, w, h));
}

}  // namespace
