// The galaxy map's overlays drawn by the GL device over a 3 × 3-sector map,
// compared with golden images: the grid in its two modes, the fog over an
// unexplored, an explored-not-seen and a visible sector, one ship's range
// border, and the star box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "galaxy/range_grid.h"
#include "galaxy/zoc_map.h"
#include "golden.h"
#include "graphics/display_random.h"
#include "graphics/fog_graphic.h"
#include "graphics/galaxy_view.h"
#include "graphics/grid.h"
#include "graphics/starbox.h"
#include "graphics_test_support.h"
#include "objects/visibility_grid.h"
#include "render9/gl_device.h"
#include "render9/test_hooks.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "ui/framework/app_hooks.h"

namespace {

constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;
constexpr int kSectors = 3;
constexpr int kSide = kSectors * 15;

class GalaxyGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateHeadlessDevice(kWidth, kHeight, &device_), S_OK)
        << "no EGL surfaceless display with a GL 3.3 core context";
    scene_ = CreateScene(device_);
    ASSERT_NE(scene_, nullptr);
    // The map seen from the first camera preset's angles (pitch and yaw of
    // −π/4), far enough back to hold the whole 3 × 3-sector map.
    ICamera* camera = scene_->GetCamera();
    camera->SetViewport(D3DVIEWPORT9{0, 0, kWidth, kHeight, 100, 50000});
    camera->SetYAxisUp(true);
    camera->SetFieldOfView(D3DX_PI / 10.0f);
    camera->SetDistanceRange(180.0f, 25000.0f);
    camera->SetSmoothing(false, 0.1f);
    camera->ResetOrientation();
    camera->SetTarget(D3DXVECTOR2(kSide * 50.0f, kSide * 50.0f));
    camera->SetDistance(17000.0f, true);
    camera->Rotate(-D3DX_PI / 4.0f, -D3DX_PI / 4.0f, false);
    camera->Update(0.0f);
    // The states the program's frame sets on the device at start-up.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    graphics_test::SetFrameBlendStates(device_);
    scene_->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
    scene_->SetClearColor(0xFF000000u);
    visibility_.Resize(kSide, kSide, 15);
    zoc_.Resize(kSide, kSide);
    range_.Resize(kSide, kSide);
    CGrid::BuildGridCells(scene_, kSectors, kSectors, 15, 100, cells_);
  }
  void TearDown() override {
    for (CFOWGraphic* fog : fogs_) fog->Release();
    ReleaseGridCells(cells_);
    CGrid::SetLineMode(false, false);
    scene_->Cleanup();
    scene_->Delete();
    DestroyGlobalResourceManager();
    EXPECT_EQ(device_->Release(), 0u);
  }
  void AddFog(bool borders) {
    for (int sx = 0; sx < kSectors; ++sx) {
      for (int sy = 0; sy < kSectors; ++sy) {
        auto* fog = new CFOWGraphic();
        fog->AddRef();
        fog->SetGrid(15, 15, 100, 15);
        fog->SetTiles(sx * 15, sy * 15, sx * 15 + 14, sy * 15 + 14);
        fog->SetVisibilityGrid(&visibility_);
        fog->SetRangeMap(&range_);
        ASSERT_EQ(fog->Init(scene_), S_OK);
        // White lines, as the view draws the range border.
        fog->SetRangeParams(borders, 0, 19, 19, 19, 0, 4.0f);
        fog->UpdateFog(-1, -1, -1, -1);
        cells_[static_cast<std::size_t>(sx)][static_cast<std::size_t>(sy)]->AddChild(fog);
        fogs_.push_back(fog);
      }
    }
  }
  // Sector (sx, sy) explored; its tiles seen now when visible.
  void Explore(int sx, int sy, bool visible) {
    visibility_.SetBlockBit(sx, sy, true);
    for (int c = sx * 15; c < sx * 15 + 15; ++c) {
      for (int r = sy * 15; r < sy * 15 + 15; ++r) visibility_.SetCell(c, r, visible ? 1 : 0, true);
    }
  }
  ::testing::AssertionResult Draws(const char* golden) {
    if (scene_->Render() != S_OK) return ::testing::AssertionFailure() << "render";
    std::vector<DWORD> pixels;
    UINT w = 0, h = 0;
    if (r9::test::ReadBackBuffer(device_, &pixels, &w, &h) != S_OK)
      return ::testing::AssertionFailure() << "read";
    return qvtest::MatchesGolden("graphics", golden, pixels, w, h);
  }

  IDirect3DDevice9* device_ = nullptr;
  IScene* scene_ = nullptr;
  std::vector<std::vector<CGrid*>> cells_;
  std::vector<CFOWGraphic*> fogs_;
  classVisibilityGrid visibility_;
  CZOCMap zoc_;
  CRangeGrid range_;
};

TEST_F(GalaxyGlTest, GridBorderAndAllLines) {
  CGrid::SetLineMode(false, true);
  EXPECT_TRUE(Draws("grid_border"));
  CGrid::SetLineMode(true, true);
  EXPECT_TRUE(Draws("grid_all_lines"));
}

TEST_F(GalaxyGlTest, FogOverUnexploredExploredAndVisibleSectors) {
  // Sector (0, 0) stays unexplored; (1, 0) explored, not seen; the rest seen.
  Explore(1, 0, false);
  for (int sx = 0; sx < kSectors; ++sx) {
    for (int sy = 1; sy < kSectors; ++sy) Explore(sx, sy, true);
  }
  Explore(2, 0, true);
  CGrid::SetLineMode(false, true);
  AddFog(false);
  EXPECT_TRUE(Draws("fog_three_states"));
}

TEST_F(GalaxyGlTest, RangeBorderOfOneShip) {
  visibility_.SetAllVisible(true);
  zoc_.SetInfluenceSource(20, 22, 0, 1.0f, 5.0f);
  range_.UpdateChannel(zoc_, 0);
  AddFog(true);
  EXPECT_TRUE(Draws("range_border"));
}

TEST_F(GalaxyGlTest, StarBox) {
  ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
  ASSERT_EQ(ResourceManagerRegisterFiles(QV_GFX_FOLDER, "*.png"), S_OK);
  g_DisplayRandom.Seed(20261215);
  CStarbox* box = CreateStarbox(scene_, 1500, 40, false);
  ASSERT_NE(box, nullptr);
  // The box is drawn round the eye, far from the map.
  D3DXVECTOR3 eye;
  scene_->GetCamera()->GetEye(&eye);
  D3DXMATRIX at;
  D3DXMatrixTranslation(&at, eye.x, eye.y, eye.z);
  box->SetLocalMatrix(&at);
  scene_->AddNode(box);
  box->Release();
  CGrid::SetLineMode(false, false);
  EXPECT_TRUE(Draws("star_box"));
}

// The galaxy view's own scene with a star and two planets placed by its
// cell operations in sector (1, 1), seen as the fixture's camera sees the
// map.
TEST_F(GalaxyGlTest, ViewWithAStarAndItsPlanets) {
  ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
  for (const char* pattern : {"*.png", "*.x", "*.fx"}) ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern);
  g_DisplayRandom.Seed(74);
  ScopedHeadlessAppHooks hooks;
  hooks.SetDevice(device_);
  auto* view = new C3DWindow(nullptr);
  ASSERT_NE(view->m_pScene, nullptr);
  IScene* scene = view->m_pScene;
  scene->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
  scene->SetClearColor(0xFF000000u);
  ICamera* camera = scene->GetCamera();
  camera->SetViewport(D3DVIEWPORT9{0, 0, kWidth, kHeight, 100, 50000});
  camera->SetYAxisUp(true);
  camera->SetFieldOfView(D3DX_PI / 10.0f);
  camera->SetDistanceRange(180.0f, 25000.0f);
  // The view's first camera preset, settled, over the middle sector.
  view->SetCameraPreset(1);
  camera->SetSmoothing(false, 0.1f);
  camera->SetTarget(D3DXVECTOR2(2250.0f, 2250.0f));
  for (int i = 0; i < 20; ++i) camera->Update(1.0f);
  CGrid::SetLineMode(false, true);
  CGrid::BuildGridCells(scene, kSectors, kSectors, 15, 100, view->m_sectorCells);
  for (auto& column : view->m_sectorCells)
    for (CGrid* cell : column) scene->GetRoot()->AddChild(cell);
  const float yellow[4] = {1.0f, 0.9f, 0.6f, 1.0f};
  const float look[4] = {0.3f, 0.6f, 0.5f, 0.1f};
  EXPECT_NE(view->CreateStarNodeInCell(1, 1, 7, 7, 0.05f, 80.0f, "Star_Yellow.png", "Halo_Yellow.png", yellow,
                                       look, false),
            nullptr);
  EXPECT_NE(
      view->CreatePlanetNodeInCell(1, 1, 10, 7, 0.05f, 40.0f, nullptr, "Class_5.png", 0, 5, 7, 7, false),
      nullptr);
  EXPECT_NE(view->CreatePlanetNodeInCell(1, 1, 5, 10, 0.05f, 60.0f, nullptr, "Class_16.png", 20000, 16, 7, 7,
                                         false),
            nullptr);
  scene->Update(0.0f);
  const bool drawn = scene->Render() == S_OK;
  std::vector<DWORD> pixels;
  UINT w = 0, h = 0;
  EXPECT_TRUE(drawn);
  ASSERT_EQ(r9::test::ReadBackBuffer(device_, &pixels, &w, &h), S_OK);
  EXPECT_TRUE(qvtest::MatchesGolden("graphics", "view_star_planets", pixels, w, h));
  delete view;
}

}  // namespace
