// The galaxy map's bodies drawn by the GL device with the generated sphere,
// textures and effects, compared with golden images: a star and a planet
// with clouds and halo on both drawing paths, a planet with a ring and a
// moon, and the 64 × 64 planet picture of the image maker; stars drawn
// together after the walk against the same stars drawn one by one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "golden.h"
#include "graphics/display_random.h"
#include "graphics/lit_node.h"
#include "graphics/map_object_factory.h"
#include "graphics/star_graphic.h"
#include "graphics_test_support.h"
#include "render9/gl_device.h"
#include "render9/test_hooks.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"

namespace {

// The process and the shuffle seed: runs of the tests side by side (other
// checkouts on the same machine) keep to folders of their own.
std::string RunTag() {
  return std::to_string(::getpid()) + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
}

constexpr UINT kDeviceSide = 256;

class BodiesGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateHeadlessDevice(kDeviceSide, kDeviceSide, &device_), S_OK)
        << "no EGL surfaceless display with a GL 3.3 core context";
    scene_ = CreateScene(device_);
    ASSERT_NE(scene_, nullptr);
    ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
    for (const char* pattern : {"*.png", "*.x", "*.fx"}) ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern);
    // The states the program's frame sets on the device at start-up.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // The application's ambient colour: what lights the star's fixed path,
    // which sets no light of its own.
    device_->SetRenderState(D3DRS_AMBIENT, 0xFF808080u);
    graphics_test::SetFrameBlendStates(device_);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    scene_->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
    scene_->SetClearColor(0xFF000000u);
    const D3DXCOLOR ambient(0.2f, 0.2f, 0.2f, 1.0f);
    SetGlobalAmbient(&ambient);
    g_DisplayRandom.Seed(20261215);
  }
  void TearDown() override {
    for (GraphicSwitches* s : {&CPlanetoidGraphic::Switches(), &COrbitingGraphic::Switches(),
                               &CRingGraphic::Switches(), &CStarGraphic::Switches()})
      *s = GraphicSwitches{};
    SetGlobalAmbientOn(false);
    scene_->Cleanup();
    scene_->Delete();
    DestroyGlobalResourceManager();
    EXPECT_EQ(device_->Release(), 0u);
  }
  // A fixed camera: eye looking at the origin.
  void LookFrom(const D3DXVECTOR3& eye, float farPlane = 5000.0f) {
    ICamera* camera = scene_->GetCamera();
    camera->SetViewport(D3DVIEWPORT9{0, 0, kDeviceSide, kDeviceSide, 10.0f, farPlane});
    camera->SetYAxisUp(true);
    camera->SetFieldOfView(D3DX_PI / 4.0f);
    camera->SetFreeLook(true);
    D3DXVECTOR3 look;
    const D3DXVECTOR3 towards = -eye;
    D3DXVec3Normalize(&look, &towards);
    camera->SetEyeAndDirection(eye, look);
  }
  void Add(ISceneNode* node) {
    scene_->AddNode(node);
    node->Release();
  }
  ISceneNode* Planet(float size, const char* texture, LONG clouds, float cityLights) {
    // Host star two cells to the left and one up: lit from the upper left.
    ISceneNode* node =
        CreatePlanetoidGraphicFromFile(scene_, 0, 0, 2, 1, 0.1f, size, texture, 0, 0, cityLights, clouds);
    D3DXMatrixIdentity(&identity_);
    node->SetLocalMatrix(&identity_);
    return node;
  }
  ::testing::AssertionResult Draws(const char* golden) {
    scene_->Update(0.5f);
    if (scene_->Render() != S_OK) return ::testing::AssertionFailure() << "render";
    std::vector<DWORD> pixels;
    UINT w = 0, h = 0;
    if (r9::test::ReadBackBuffer(device_, &pixels, &w, &h) != S_OK)
      return ::testing::AssertionFailure() << "read";
    return qvtest::MatchesGolden("graphics", golden, pixels, w, h);
  }
  ISceneNode* Star() {
    StarGraphicParams params;
    params.rotationSpeed = 0.2f;
    params.sunSize = 80.0f;
    params.textureName = "Star_Yellow.png";
    params.glowTextureName = "Halo_Yellow.png";
    params.red = 1.0f;
    params.green = 0.95f;
    params.blue = 0.6f;
    ISceneNode* star = CreateStarGraphic(scene_, 0, 0, 0, 0, params);
    D3DXMatrixIdentity(&identity_);
    star->SetLocalMatrix(&identity_);
    return star;
  }

  IDirect3DDevice9* device_ = nullptr;
  IScene* scene_ = nullptr;
  D3DXMATRIX identity_;
};

TEST_F(BodiesGlTest, StarOnTheEffectPath) {
  LookFrom(D3DXVECTOR3(0.0f, 120.0f, -330.0f));
  Add(Star());
  EXPECT_TRUE(Draws("star_effect"));
}

// The stars of a frame leave together after the walk: surfaces of one
// size from one layered texture, one draw a level, else one draw a surface
// and level. The picture is the one of the same stars drawn one by one
// outside a walk, also with a mip filter left on (as the galaxy map screen
// leaves it), which reads the surfaces' smaller levels. Close up the walk's
// stars are full spheres, pixel for pixel the same. Further off, a few
// pixels wide, they take coarser spheres (12 segments, then 6) whose
// outline keeps within half a pixel of the full one's: the same pixels
// covered but for a few at the rims, most of them within a few levels of
// the full sphere's colours (a texel or so apart where flat faces place
// the surface a little differently).
TEST_F(BodiesGlTest, StarsDrawnTogetherLookAsEachDrawnAlone) {
  // An 8 x 8 surface beside the 64 x 64 ones.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qv_bodies_gl_small_star_" + RunTag());
  std::filesystem::create_directories(folder / "gfx" / "Stars");
  ASSERT_TRUE(graphics_test::WriteCheckerTexture(device_, (folder / "gfx" / "Stars" / "Star_Small.png").string(),
                                                 0xFFFF8000u, 0xFF402000u));
  ResourceManagerRegisterFiles((folder / "gfx").string().c_str(), "*.png");
  const struct {
    const char* odd;  // the second star's surface
    DWORD mipFilter;
    float distance;  // the eye's, as a multiple of the close view's
    int leastLit;
    int mostCoveredByOne;  // pixels lit in one picture only (far views)
  } views[] = {{"Star_Red.png", D3DTEXF_NONE, 1.0f, 3000, 0},   {"Star_Red.png", D3DTEXF_LINEAR, 1.0f, 3000, 0},
               {"Star_Small.png", D3DTEXF_LINEAR, 1.0f, 3000, 0}, {"Star_Red.png", D3DTEXF_LINEAR, 12.0f, 150, 8},
               {"Star_Red.png", D3DTEXF_LINEAR, 36.0f, 15, 6}};
  for (const auto& view : views) {
    SCOPED_TRACE(::testing::Message() << view.odd << ", mip filter " << view.mipFilter << ", eye at "
                                      << view.distance << " times the close view's distance");
    ISceneNode* stars[] = {Star(), Star(), Star()};
    const struct {
      float x, z, size, speed;
      const char* surface;
    } looks[] = {{-20.0f, 0.0f, 80.0f, 0.2f, "Star_Yellow.png"},
                 {120.0f, 60.0f, 50.0f, -0.7f, view.odd},
                 {-130.0f, -40.0f, 40.0f, 0.5f, "Star_Yellow.png"}};
    for (int i = 0; i < 3; ++i) {
      StarGraphicParams params;
      params.rotationSpeed = looks[i].speed;
      params.sunSize = looks[i].size;
      params.textureName = looks[i].surface;
      auto* star = static_cast<CStarGraphic*>(stars[i]);
      star->SetParams(params);
      // Without glows: outside a walk a star draws no children.
      while (star->GetChildCount() > 0) star->RemoveChild(star->GetChild(0));
      D3DXMATRIX place;
      D3DXMatrixTranslation(&place, looks[i].x, 0.0f, looks[i].z);
      star->SetLocalMatrix(&place);
      scene_->AddNode(star);
    }
    device_->SetSamplerState(0, D3DSAMP_MIPFILTER, view.mipFilter);
    LookFrom(D3DXVECTOR3(0.0f, 120.0f, -330.0f) * view.distance, 5000.0f * view.distance);
    scene_->Update(0.5f);
    ASSERT_EQ(scene_->Render(), S_OK);
    std::vector<DWORD> together, alone;
    ASSERT_EQ(r9::test::ReadBackBuffer(device_, &together, nullptr, nullptr), S_OK);

    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device_->BeginScene();
    for (ISceneNode* star : stars) {
      star->PreRender(scene_);
      star->Render(scene_);
      star->PostRender(scene_);
    }
    device_->EndScene();
    ASSERT_EQ(r9::test::ReadBackBuffer(device_, &alone, nullptr, nullptr), S_OK);
    ASSERT_EQ(together.size(), alone.size());
    int lit = 0, differing = 0, coveredByOne = 0;
    std::vector<int> apartBy;  // of each pixel either covers, its largest channel's
    for (std::size_t i = 0; i < alone.size(); ++i) {
      const bool litAlone = (alone[i] & 0x00FFFFFFu) != 0;
      const bool litTogether = (together[i] & 0x00FFFFFFu) != 0;
      lit += litAlone ? 1 : 0;
      coveredByOne += litAlone != litTogether ? 1 : 0;
      int most = 0;
      for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((alone[i] >> shift) & 0xFF);
        const int b = static_cast<int>((together[i] >> shift) & 0xFF);
        most = std::max(most, std::abs(a - b));
      }
      differing += most > 3 ? 1 : 0;
      if (litAlone || litTogether) apartBy.push_back(most);
    }
    for (ISceneNode* star : stars) {
      scene_->GetRoot()->RemoveChild(star);
      star->Release();
    }
    ASSERT_GT(lit, view.leastLit);
    if (view.distance == 1.0f) {
      // Only where the CPU's and the GPU's placing round an edge pixel apart.
      EXPECT_LE(differing, lit / 100) << differing << " of " << lit;
      continue;
    }
    // Discs 2 to 4 pixels wide are mostly rim: the bound is looser there.
    EXPECT_LE(coveredByOne, view.mostCoveredByOne) << "of " << lit;
    // A sphere turned inside out covers the same disc with its far side:
    // most of its pixels are then tens of levels off.
    std::nth_element(apartBy.begin(), apartBy.begin() + apartBy.size() / 2, apartBy.end());
    EXPECT_LE(apartBy[apartBy.size() / 2], 10) << "the median pixel's difference";
  }
  device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  std::filesystem::remove_all(folder);
}

TEST_F(BodiesGlTest, StarOnTheFixedPath) {
  CStarGraphic::SetForceTnL(true);
  LookFrom(D3DXVECTOR3(0.0f, 120.0f, -330.0f));
  Add(Star());
  EXPECT_TRUE(Draws("star_fixed"));
}

TEST_F(BodiesGlTest, PlanetWithCloudsAndHaloOnTheEffectPath) {
  LookFrom(D3DXVECTOR3(0.0f, 60.0f, -260.0f));
  Add(Planet(80.0f, "Class_2.png", 3, 0.75f));
  EXPECT_TRUE(Draws("planet_clouds_effect"));
}

TEST_F(BodiesGlTest, PlanetWithCloudsAndHaloOnTheFixedPath) {
  CPlanetoidGraphic::SetForceTnL(true);
  LookFrom(D3DXVECTOR3(0.0f, 60.0f, -260.0f));
  Add(Planet(80.0f, "Class_2.png", 3, 0.75f));
  EXPECT_TRUE(Draws("planet_clouds_fixed"));
}

TEST_F(BodiesGlTest, PlanetWithARingAndAMoon) {
  LookFrom(D3DXVECTOR3(0.0f, 160.0f, -420.0f));
  ISceneNode* planet = Planet(50.0f, "Class_7.png", 0, 0.0f);
  RingGraphicParams ring;
  ring.speed = 0.0f;
  ring.innerRadius = 70.0f;
  ring.outerRadius = 120.0f;
  ring.planetSize = 50.0f;
  ring.texturePath = "R02.png";
  ring.lightDirection = D3DXVECTOR3(1.0f, 0.0f, 1.0f);
  ring.tiltX = -0.45f;
  ring.tiltZ = 0.2f;
  ISceneNode* ringNode = CreateRingGraphic(scene_, ring);
  planet->AddChild(ringNode);
  ringNode->Release();
  OrbitingGraphicParams moon;
  moon.speed = 0.3f;
  moon.size = 12.0f;
  moon.orbitRadius = 160.0f;
  moon.planetSize = 50.0f;
  moon.texturePath = "M03.png";
  moon.lightDirection = D3DXVECTOR3(1.0f, 0.0f, 1.0f);
  moon.tiltX = 0.1f;
  ISceneNode* moonNode = CreateOrbitingGraphic(scene_, moon);
  planet->AddChild(moonNode);
  moonNode->Release();
  Add(planet);
  EXPECT_TRUE(Draws("planet_ring_moon"));
}

TEST_F(BodiesGlTest, PlanetImageOf64By64) {
  ISceneNode* planet = Planet(80.0f, "Class_2.png", 3, 0.5f);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_TRUE(RenderPlanetImage(device_, planet, &texture));
  planet->Release();
  ASSERT_NE(texture, nullptr);
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  ASSERT_EQ(desc.Width, 64u);
  ASSERT_EQ(desc.Height, 64u);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  D3DLOCKED_RECT rect{};
  ASSERT_EQ(texture->LockRect(0, &rect, nullptr, D3DLOCK_READONLY), S_OK);
  std::vector<DWORD> pixels(64 * 64);
  for (UINT y = 0; y < 64; ++y)
    std::memcpy(&pixels[y * 64], static_cast<const BYTE*>(rect.pBits) + y * static_cast<UINT>(rect.Pitch),
                64 * 4);
  texture->UnlockRect(0);
  texture->Release();
  EXPECT_TRUE(qvtest::MatchesGolden("graphics", "planet_image_64", pixels, 64, 64));
}

}  // namespace
