// The galaxy view's map drawn by the GL device and saved as the program
// saves a screenshot: a 3 × 3-sector map with its grid, the fog over an
// unexplored and an explored sector, one range border, and the map objects
// built by the view's own builders (a star, a planet with clouds, an
// asteroid field, a ship and a fleet), once zoomed out (icons) and once
// zoomed in (the models).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/file_registry.h"
#include "data/hardpoint_prefs.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/star_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/range_grid.h"
#include "galaxy/zoc_map.h"
#include "golden.h"
#include "graphics/display_random.h"
#include "graphics/fleet_formation.h"
#include "graphics/fog_graphic.h"
#include "graphics/galaxy_view.h"
#include "graphics/grid.h"
#include "graphics/image_gen.h"
#include "graphics/ship_creation.h"
#include "graphics/ship_model_cache.h"
#include "graphics_test_support.h"
#include "objects/asteroid_field.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/visibility_grid.h"
#include "render9/d3dx9tex.h"
#include "render9/gl_device.h"
#include "render9/image_codec.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "tests/game/test_ships.h"
#include "tests/support/test_support.h"
#include "ui/flow/interface_processes.h"
#include "ui/framework/app_hooks.h"

namespace {

constexpr UINT kViewWidth = 1024;
constexpr UINT kViewHeight = 768;
constexpr int kViewSectors = 3;
constexpr int kViewSide = kViewSectors * 15;

class GalaxyViewGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateHeadlessDevice(kViewWidth, kViewHeight, &device_), S_OK)
        << "no EGL surfaceless display with a GL 3.3 core context";
    hooks_.SetDevice(device_);
    g_DisplayRandom.Seed(74);
    view_ = new C3DWindow(nullptr);
    ASSERT_NE(view_->m_pScene, nullptr);
    // The scene brought the resource manager up; the program registers the
    // files before any view exists, so the star box is made again with its
    // textures.
    ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
    for (const char* pattern : {"*.png", "*.x", "*.fx"}) ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern);
    view_->RecreateStarbox();
    scene_ = view_->m_pScene;
    scene_->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
    scene_->SetClearColor(0xFF000000u);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    graphics_test::SetFrameBlendStates(device_);
    // The view's first camera preset, settled over the middle of the map,
    // then far enough back for the whole map; the star box round the eye.
    ICamera* camera = scene_->GetCamera();
    view_->SetPosition(0, 0);
    view_->SetSize(static_cast<int>(kViewWidth), static_cast<int>(kViewHeight));
    view_->SetCameraPreset(1);
    camera->SetSmoothing(false, 0.1f);
    camera->SetTarget(D3DXVECTOR2(kViewSide * 50.0f, kViewSide * 50.0f));
    for (int i = 0; i < 20; ++i) camera->Update(1.0f);
    camera->SetDistance(11000.0f, true);
    camera->Update(0.0f);
    view_->CentreSkyboxOnCamera();
    CGrid::SetLineMode(false, true);
    CGrid::BuildGridCells(scene_, kViewSectors, kViewSectors, 15, 100, view_->m_sectorCells);
    for (auto& column : view_->m_sectorCells)
      for (CGrid* cell : column) scene_->GetRoot()->AddChild(cell);
    AddFog();
  }
  void TearDown() override {
    g_FleetFormationRegistry = FileRegistry();
    ClearShipModelCaches();
    ClearHardpointPrefsCache();
    g_fOverlayFade = 0.0f;
    for (CFOWGraphic* fog : fogs_) fog->Release();
    CGrid::SetLineMode(false, false);
    delete view_;
    DestroyGlobalResourceManager();
    EXPECT_EQ(device_->Release(), 0u);
  }
  // Sector (0, 2) unexplored, (1, 2) explored and not seen, the rest seen;
  // one ship's range border around (20, 22).
  void AddFog() {
    visibility_.Resize(kViewSide, kViewSide, 15);
    zoc_.Resize(kViewSide, kViewSide);
    range_.Resize(kViewSide, kViewSide);
    for (int sx = 0; sx < kViewSectors; ++sx) {
      for (int sy = 0; sy < kViewSectors; ++sy) {
        if (sx == 0 && sy == 2) continue;
        visibility_.SetBlockBit(sx, sy, true);
        const bool seen = !(sx == 1 && sy == 2);
        for (int c = sx * 15; c < sx * 15 + 15; ++c)
          for (int r = sy * 15; r < sy * 15 + 15; ++r) visibility_.SetCell(c, r, seen ? 1 : 0, true);
      }
    }
    zoc_.SetInfluenceSource(20, 22, 0, 1.0f, 5.0f);
    range_.UpdateChannel(zoc_, 0);
    for (int sx = 0; sx < kViewSectors; ++sx) {
      for (int sy = 0; sy < kViewSectors; ++sy) {
        auto* fog = new CFOWGraphic();
        fog->AddRef();
        fog->SetGrid(15, 15, 100, 15);
        fog->SetTiles(sx * 15, sy * 15, sx * 15 + 14, sy * 15 + 14);
        fog->SetVisibilityGrid(&visibility_);
        fog->SetRangeMap(&range_);
        ASSERT_EQ(fog->Init(scene_), S_OK);
        fog->SetRangeParams(true, 0, 19, 19, 19, 0, 4.0f);
        fog->UpdateFog(-1, -1, -1, -1);
        view_->m_sectorCells[static_cast<std::size_t>(sx)][static_cast<std::size_t>(sy)]->AddChild(fog);
        fogs_.push_back(fog);
      }
    }
  }
  // The map objects of the middle sector, built as the view builds them.
  void AddObjects() {
    classGalaxy& galaxy = world_.Galaxy();
    StarType* type = galaxy.Techs().AddStarType("Yellow");
    type->m_Type = 0;
    std::snprintf(type->m_Texture, sizeof type->m_Texture, "%s", "Star_Yellow.png");
    std::snprintf(type->m_Halo, sizeof type->m_Halo, "%s", "Halo_Yellow.png");
    classStar* star = world_.World().AddStar(22, 22);
    star->m_fSize = 0.05f;
    star->SetOrbitScale(80.0f);
    star->SetName("Sol");
    classPlanet* planet = world_.World().AddPlanet(25, 21, -1);
    planet->m_lStarIndex = star->GetIndex();
    planet->m_lPlanetClass = 5;  // clouds
    planet->m_fSize = 60.0f;
    field_.reset(world_.World().Place(new CAsteroidField(), 19, 24));
    field_->SetStarIndex(star->GetIndex());
    field_->SetSize(9);
    field_->SetRandomSeed(4242);
    // A ship and a fleet of two of the player's frigates, in the generated
    // "MES" style, their configuration in the player's design folder.
    folders_.WriteFile(folders_.User().substr(folders_.Root().size() + 1) + "/ships/MES_Frigate.shipcfg",
                       "[HULL]\nVersion=1\nBASE_HULL=MES_MediumHull.x\n"
                       "W01=S0_MassDriver.x\nW01_Scale=1.000000\nW01_Component=MassDriver\n"
                       "P01=S0_ChemicalThruster.x\nP01_Component=ChemicalThruster\n");
    qvtest::TestPart({{"Name", "MassDriver"}, {"ComponentClass", "1"}, {"Model", "MassDriver"}});
    qvtest::TestPart({{"Name", "ChemicalThruster"}, {"ComponentClass", "3"}, {"Model", "ChemicalThruster"}});
    style_.SetPrefix("MES");
    world_.warship->SetModel("Frigate");
    world_.warship->SetUserDefined(1);
    classCivilization* owner = world_.Empire(0);
    owner->Banner().m_BaseColor = 0xFF6080A0u;
    owner->Banner().m_TrimColor = 0xFFE0C040u;
    owner->Banner().m_EngineColor = 0xFF40C0FFu;
    auto frigate = [&](LONG col, LONG row, const char* name) {
      classStarShip* ship = world_.Ship(world_.warship, col, row, 0, name);
      ship->m_pStyle = &style_;
      ship->SetInternalName(name);
      return ship;
    };
    classStarShip* ship = frigate(24, 24, "Ship1");
    // The data set's formation files, as its loader hands them to the
    // graphics: the fleet's two members stand in "default_ranks_2".
    FileRegistry formations;
    formations.RegisterFiles(QV_GFX_FOLDER "/../Data/FleetFormations/*.fleet", 1, 0);
    SetFleetFormationRegistry(formations);
    CFleet* fleet = world_.Fleet(20, 20, 0, 5, {frigate(20, 20, "A"), frigate(20, 20, "B")});
    fleet->SetInternalName("Fleet5");
    ASSERT_NE(view_->CreateShipGraphic(ship, false), nullptr);
    ASSERT_NE(view_->CreateShipGraphic(fleet, false), nullptr);
    ASSERT_NE(view_->CreateStarGraphic(star, false), nullptr);
    ASSERT_NE(view_->CreatePlanetGraphic(planet, true, false, -1.0f), nullptr);
    ASSERT_NE(view_->CreateAsteroidFieldGraphic(field_.get(), false), nullptr);
  }
  // The camera over the middle of a tile, close enough for a ship's model.
  void LookAt(int tileX, int tileY) {
    ICamera* camera = scene_->GetCamera();
    camera->SetTarget(
        D3DXVECTOR2(100.0f * static_cast<float>(tileX) + 50.0f, 100.0f * static_cast<float>(tileY) + 50.0f));
    camera->SetDistance(1100.0f, true);
    camera->Update(0.0f);
    view_->CentreSkyboxOnCamera();
  }
  // The frame drawn, saved as a PNG screenshot, read back.
  ::testing::AssertionResult ShotMatches(const char* golden) {
    scene_->Update(0.0f);
    if (scene_->Render() != S_OK) return ::testing::AssertionFailure() << "render";
    const std::string file = folders_.Root() + "/" + golden + ".png";
    if (QV2ImageGen::CreateScreenShotPng(file.c_str(), kViewWidth, kViewHeight) != S_OK)
      return ::testing::AssertionFailure() << "screenshot";
    std::vector<BYTE> bytes;
    r9::img::Image image;
    const bool read = r9::img::ReadFileBytes(file.c_str(), &bytes) == S_OK &&
                      r9::img::Decode(bytes.data(), bytes.size(), &image) == S_OK;
    std::remove(file.c_str());
    if (!read) return ::testing::AssertionFailure() << "decode " << file;
    // One level of A8R8G8B8, rows top first.
    const UINT w = image.info.Width, h = image.info.Height;
    std::vector<DWORD> pixels(static_cast<std::size_t>(w) * h);
    std::memcpy(pixels.data(), image.Level(0, 0).data(), pixels.size() * sizeof(DWORD));
    return qvtest::MatchesGolden("graphics", golden, pixels, w, h);
  }

  // Level 0 of a picture texture, read back through a system-memory copy
  // (a render target cannot be locked).
  ::testing::AssertionResult PictureMatches(IDirect3DTexture9* texture, const char* golden) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* copy = nullptr;
    texture->GetSurfaceLevel(0, &level);
    const bool copied =
        level != nullptr &&
        device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                             &copy, nullptr) == S_OK &&
        (desc.Pool == D3DPOOL_DEFAULT ? device_->GetRenderTargetData(level, copy)
                                      : D3DXLoadSurfaceFromSurface(copy, nullptr, nullptr, level, nullptr,
                                                                   nullptr, D3DX_FILTER_NONE, 0)) == S_OK;
    std::vector<DWORD> pixels(static_cast<std::size_t>(desc.Width) * desc.Height);
    D3DLOCKED_RECT locked{};
    const bool read = copied && copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == S_OK;
    if (read) {
      for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(y) * desc.Width],
                    static_cast<const BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                    desc.Width * sizeof(DWORD));
      copy->UnlockRect();
    }
    if (copy != nullptr) copy->Release();
    if (level != nullptr) level->Release();
    if (!read) return ::testing::AssertionFailure() << "read back " << golden;
    return qvtest::MatchesGolden("graphics", golden, pixels, desc.Width, desc.Height);
  }

  qvtest::ShipWorld world_;
  ScopedHeadlessAppHooks hooks_;
  IDirect3DDevice9* device_ = nullptr;
  C3DWindow* view_ = nullptr;
  IScene* scene_ = nullptr;
  std::vector<CFOWGraphic*> fogs_;
  std::unique_ptr<CAsteroidField> field_;
  qvtest::TempFolders folders_;
  CShipStyle style_;
  classVisibilityGrid visibility_;
  CZOCMap zoc_;
  CRangeGrid range_;
};

TEST_F(GalaxyViewGlTest, MapObjectsAsIconsAndAsModels) {
  AddObjects();
  g_fOverlayFade = 1.0f;
  EXPECT_TRUE(ShotMatches("view_map_icons"));
  g_fOverlayFade = 0.0f;
  EXPECT_TRUE(ShotMatches("view_map_models"));
  // Closer: at the golden's zoom a ship is a few pixels, so the ship and the
  // fleet get a shot each from a tenth of the distance.
  LookAt(24, 24);
  EXPECT_TRUE(ShotMatches("view_map_ship"));
  LookAt(20, 20);
  EXPECT_TRUE(ShotMatches("view_map_fleet"));
}

// The frigate's configuration as the shipyard's 64 x 64 thumbnail (blue
// and gold), and the design's 128 x 128 picture in its empire's colours as
// the design windows show it.
TEST_F(GalaxyViewGlTest, ShipThumbnailAndShipPicture) {
  AddObjects();
  g_fOverlayFade = 0.0f;
  const std::string folder = folders_.User() + "/ships";
  IDirect3DTexture9* thumbnail = nullptr;
  ASSERT_TRUE(RenderConfigThumbnail(device_, "Frigate", "MES", 0xFF3050C0u, 0xFFE0B020u, 0, &thumbnail,
                                    folder.c_str(), nullptr, nullptr, nullptr));
  EXPECT_TRUE(PictureMatches(thumbnail, "ship_thumbnail"));
  thumbnail->Release();

  IDirect3DTexture9* picture = nullptr;
  ASSERT_EQ(D3DXCreateTexture(device_, 128, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                              &picture),
            S_OK);
  world_.Empire(0)->Ships().SetShipStyle(&style_);
  g_pMainMap = view_;
  EXPECT_EQ(QV2ImageGen::CreateShipDesignImage(world_.warship, 0, picture), S_OK);
  g_pMainMap = nullptr;
  EXPECT_TRUE(PictureMatches(picture, "ship_picture"));
  picture->Release();
}

}  // namespace
