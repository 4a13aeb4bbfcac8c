// The galaxy map's bodies on the recording device: satellites, orbiting
// ships, planets, rings and stars, with the generated sphere, textures and
// effects (and small effects of our own where a pass count matters).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/edition.h"
#include "graphics/display_random.h"
#include "graphics/map_object_factory.h"
#include "graphics/offscreen_scene.h"
#include "graphics/orbiting_graphic.h"
#include "graphics/planetoid_graphic.h"
#include "graphics/ring_graphic.h"
#include "graphics/star_graphic.h"
#include "graphics_test_support.h"
#include "platform/crt_rand.h"
#include "scene3d/billboard.h"
#include "scene3d/camera.h"

namespace {

// The process and the shuffle seed: runs of the tests side by side (other
// checkouts on the same machine) keep to folders of their own.
std::string RunTag() {
  return std::to_string(::getpid()) + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
}

using graphics_test::Starting;

int CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(Starting(lines, prefix).size());
}

int BillboardChildren(ISceneNode* node) {
  int count = 0;
  for (int i = 0; i < node->GetChildCount(); ++i) {
    if (CoreQueryInterface<IBillboardQuad>(node->GetChild(i), IID_IBillboardQuad)) ++count;
  }
  return count;
}

class BodiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.Open());
    ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
    for (const char* pattern : {"*.png", "*.x", "*.fx"}) ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern);
    g_DisplayRandom.Seed(7);
  }
  void TearDown() override {
    for (ISceneNode* node : nodes_) node->Release();
    nodes_.clear();
    for (GraphicSwitches* s : {&CPlanetoidGraphic::Switches(), &COrbitingGraphic::Switches(),
                               &CRingGraphic::Switches(), &CStarGraphic::Switches()})
      *s = GraphicSwitches{};
    CPlanetoidGraphic::SetForceNoCityLights(false);
    scene_.Close();
    if (!fixtureFolder_.empty()) std::filesystem::remove_all(fixtureFolder_);
  }
  // Three stars side by side, 1000 units before a camera at the origin, of
  // the surfaces named (yellow, red, yellow by default).
  void AddStarsBeforeTheCamera(const std::vector<const char*>& surfaces = {"Star_Yellow.png", "Star_Red.png",
                                                                            "Star_Yellow.png"});
  // Three frames (the second as the first, a device loss before the third):
  // the stars' draws of each, and the buffers and layered textures made.
  void ExpectStarFrames(const std::vector<std::string>& draws, int layersMade);
  template <typename T>
  T* Keep(T* node) {
    node->AddRef();
    nodes_.push_back(node);
    return node;
  }
  // A "planet.fx" of its own: pass k sets the texture factor to k + 1, so
  // the recorded states name the passes drawn.
  void UsePlanetEffectWithPasses(int passes) {
    fixtureFolder_ =
        std::filesystem::temp_directory_path() / ("qv_bodies_" + RunTag() + "_" + std::to_string(passes));
    std::filesystem::create_directories(fixtureFolder_ / "gfx" / "fx");
    std::ofstream fx(fixtureFolder_ / "gfx" / "fx" / "planet.fx");
    fx << "param float4x4 World : World;\ntechnique T {\n";
    for (int k = 0; k < passes; ++k)
      fx << "  pass P" << k << " { program = ffp; TextureFactor = " << k + 1 << "; }\n";
    fx << "}\n";
    fx.close();
    ResourceManagerRegisterFiles((fixtureFolder_ / "gfx").string().c_str(), "*.fx");
  }
  static std::vector<std::string> PassesDrawn(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    // End puts the saved factor (0xffffffff) back: not a pass.
    for (const std::string& line : Starting(calls, "SetRenderState(TEXTUREFACTOR, ")) {
      const std::string value = line.substr(30);
      if (value != "0xffffffff)") out.push_back(value);
    }
    return out;
  }
  CPlanetoidGraphic* MakePlanet(int cloudLevel, const char* path = "Class_3.png") {
    auto* planet = Keep(new CPlanetoidGraphic());
    PlanetoidGraphicParams params;
    params.rotationSpeed = 0.1f;
    params.size = 80.0f;
    params.texturePath = path;
    planet->SetParamsByPath(params);
    planet->SetCloudLevel(cloudLevel);
    EXPECT_EQ(planet->Init(scene_.scene), S_OK);
    return planet;
  }

  graphics_test::RecordingScene scene_;
  std::vector<ISceneNode*> nodes_;
  std::filesystem::path fixtureFolder_;
};

TEST_F(BodiesTest, UnsetSatelliteValuesLandInTheirRangesAndTexturePathsSplit) {
  for (int i = 0; i < 20; ++i) {
    auto* moon = Keep(new COrbitingGraphic());
    OrbitingGraphicParams params;
    params.texturePath = "M03.png";
    moon->SetParams(params);
    ASSERT_EQ(moon->Init(scene_.scene), S_OK);
    EXPECT_GE(moon->Size(), 70.0f);
    EXPECT_LE(moon->Size(), 100.0f);
    EXPECT_FLOAT_EQ(moon->OrbitRadius(), 3.0f * moon->Size());
    EXPECT_GE(moon->Speed(), 0.0f);
    EXPECT_LE(moon->Speed(), 0.24f + 1e-6f);
    EXPECT_GT(moon->GetPolyCount(), 0);
  }
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } const cases[] = {
      {"M03.png", "./gfx/planets/", "M03.png"},
      {"gfx\\moons\\Moon_Grey01.png", "gfx\\moons\\", "Moon_Grey01.png"},
      {"C:\\mods\\moons\\grey.dds", "C:\\mods\\moons\\", "grey.dds"},
  };
  for (const Case& c : cases) {
    std::string folder, name;
    SplitTexturePath(c.path, &folder, &name);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

TEST_F(BodiesTest, SatelliteTurnsAtItsSpeedAndTheOrbitingShipHidesFarAway) {
  auto* moon = Keep(new COrbitingGraphic());
  moon->SetOrbit(0.1f, 20.0f, 200.0f, 80.0f, 0.0f, 0.0f);
  ASSERT_EQ(moon->Init(scene_.scene), S_OK);
  for (int i = 0; i < 10; ++i) moon->Update(1.0f);
  EXPECT_NEAR(moon->Angle(), 1.0f, 1e-5f);
  // Drawing and the world matrix place it at the same point of the orbit.
  D3DXMATRIX world;
  moon->GetWorldMatrix(&world);
  EXPECT_NEAR(world._41, 200.0f * std::cos(1.0f), 1e-2f);
  EXPECT_NEAR(world._43, 200.0f * std::sin(1.0f), 1e-2f);

  auto* ship = Keep(new CSceneNode());
  COrbitingShipGraphic* orbiting = CreateOrbitingShipGraphic(ship, 300.0f, 0.2f);
  nodes_.push_back(orbiting);
  EXPECT_LE(std::fabs(orbiting->Tilt()), COrbitingShipGraphic::kMaxTilt);
  ASSERT_EQ(orbiting->GetChildCount(), 1);
  ICamera* camera = scene_.scene->GetCamera();
  camera->SetDistanceRange(10.0f, 5000.0f);
  camera->SetDistance(799.0f, true);
  ASSERT_EQ(orbiting->PreRender(scene_.scene), S_OK);
  orbiting->PostRender(scene_.scene);
  camera->SetDistance(801.0f, true);
  EXPECT_EQ(orbiting->PreRender(scene_.scene), E_FAIL);
  // The base game makes no orbiting ship at all.
  ScopedEdition base(Edition::Base);
  EXPECT_EQ(CreateOrbitingShipGraphic(ship, 300.0f, 0.2f), nullptr);
}

TEST_F(BodiesTest, CityLightsAreCappedAndCloudLevelsPickTwoDifferentPictures) {
  CPlanetoidGraphic* planet = MakePlanet(0);
  planet->SetCityLights(0.9f);
  EXPECT_FLOAT_EQ(planet->CityLights(), 0.75f);
  planet->SetCityLights(0.3f);
  EXPECT_FLOAT_EQ(planet->CityLights(), 0.3f);

  struct Case {
    int level, low, high;
  } const cases[] = {{7, 5, 10}, {2, 1, 5}};
  for (const Case& c : cases) {
    for (int i = 0; i < 25; ++i) {
      CPlanetoidGraphic* p = MakePlanet(c.level);
      int numbers[2];
      for (int layer = 0; layer < 2; ++layer) {
        ASSERT_EQ(std::sscanf(p->CloudName(layer).c_str(), "Clouds%d.png", &numbers[layer]), 1);
        EXPECT_GE(numbers[layer], c.low);
        EXPECT_LE(numbers[layer], c.high);
      }
      EXPECT_NE(numbers[0], numbers[1]) << "level " << c.level;
    }
  }
  CPlanetoidGraphic* clear = MakePlanet(0);
  EXPECT_TRUE(clear->CloudName(0).empty());
  EXPECT_TRUE(clear->CloudName(1).empty());
  // The base game's planets have one cloud layer.
  ScopedEdition base(Edition::Base);
  CPlanetoidGraphic* cloudy = MakePlanet(7);
  EXPECT_FALSE(cloudy->CloudName(0).empty());
  EXPECT_TRUE(cloudy->CloudName(1).empty());
}

TEST_F(BodiesTest, PassesDrawnFollowTheEffectsPassCountAndTransparency) {
  struct Case {
    int passes;
    int cloudLevel;
    bool transparent;
    bool noCityLights;
    std::vector<std::string> drawn;  // the passes' texture factors, in order
  } const cases[] = {
      {2, 3, false, false, {"0x1)", "0x2)"}},          // surface, clouds
      {3, 3, false, false, {"0x1)", "0x2)", "0x3)"}},  // surface, city lights, clouds
      {3, 0, false, false, {"0x1)", "0x2)"}},          // no clouds: no cloud pass
      {3, 3, false, true, {"0x1)", "0x3)"}},           // city lights off
      {3, 3, true, false, {"0x1)"}},                   // transparent: the surface only
  };
  for (const Case& c : cases) {
    scene_.Close();
    ASSERT_TRUE(scene_.Open());
    ResourceManagerSetBaseDirectory("gfx");
    for (const char* pattern : {"*.png", "*.x", "*.fx"}) ResourceManagerRegisterFiles(QV_GFX_FOLDER, pattern);
    UsePlanetEffectWithPasses(c.passes);
    CPlanetoidGraphic::SetForceNoCityLights(c.noCityLights);
    auto* planet = new CPlanetoidGraphic();
    planet->AddRef();
    PlanetoidGraphicParams params;
    params.size = 80.0f;
    params.texturePath = "Class_3.png";
    planet->SetParamsByPath(params);
    planet->SetCloudLevel(c.cloudLevel);
    ASSERT_EQ(planet->Init(scene_.scene), S_OK);
    planet->SetTransparent(c.transparent);
    scene_.device->ClearCalls();
    if (c.transparent) {
      planet->Render(scene_.scene);
    } else {
      graphics_test::DrawNode(scene_, planet);
    }
    const auto calls = scene_.device->Calls();
    EXPECT_EQ(PassesDrawn(calls), c.drawn) << c.passes << " passes, level " << c.cloudLevel;
    EXPECT_EQ(CountStarting(calls, "DrawIndexedPrimitive"), static_cast<int>(c.drawn.size()));
    planet->Release();
    std::filesystem::remove_all(fixtureFolder_);
  }
}

TEST_F(BodiesTest, NoTexturesDrawPlainMaterialsOnTheFixedPath) {
  // The planet's cloud level colours its material: level 10 is blue.
  CPlanetoidGraphic::SetForceNoTexture(true);
  CPlanetoidGraphic* planet = MakePlanet(10);
  const D3DMATERIAL9& m = planet->PlainMaterial();
  EXPECT_FLOAT_EQ(m.Diffuse.r, 0.2f);
  EXPECT_FLOAT_EQ(m.Diffuse.g, 0.2f);
  EXPECT_FLOAT_EQ(m.Diffuse.b, 0.95f);
  EXPECT_FLOAT_EQ(m.Diffuse.a, 1.0f);
  EXPECT_EQ(BillboardChildren(planet), 0);  // no halo without textures
  const auto calls = graphics_test::DrawNode(scene_, planet);
  scene_.device->ClearCalls();
  scene_.device->SetMaterial(&m);
  const std::string expected = scene_.device->Calls().front();
  EXPECT_EQ(Starting(calls, "SetMaterial"), std::vector<std::string>{expected});
  EXPECT_EQ(Starting(calls, "SetTexture(0"), std::vector<std::string>{"SetTexture(0, null)"});
  EXPECT_EQ(CountStarting(calls, "DrawIndexedPrimitive"), 1);

  // A satellite draws its grey on the fixed path even though its effect
  // loaded.
  COrbitingGraphic::SetForceNoTexture(true);
  auto* moon = Keep(new COrbitingGraphic());
  moon->SetOrbit(0.1f, 20.0f, 200.0f, 80.0f, 0.0f, 0.0f);
  ASSERT_EQ(moon->Init(scene_.scene), S_OK);
  const auto moonCalls = graphics_test::DrawNode(scene_, moon);
  D3DMATERIAL9 grey{};
  grey.Diffuse = {0.25f, 0.25f, 0.25f, 1.0f};
  grey.Ambient = {0.25f, 0.25f, 0.25f, 1.0f};
  scene_.device->ClearCalls();
  scene_.device->SetMaterial(&grey);
  EXPECT_EQ(Starting(moonCalls, "SetMaterial"), std::vector<std::string>{scene_.device->Calls().front()});
  EXPECT_EQ(Starting(moonCalls, "SetTexture(0"), std::vector<std::string>{"SetTexture(0, null)"});
}

TEST_F(BodiesTest, OneHaloAfterADeviceReset) {
  CPlanetoidGraphic* planet = MakePlanet(3);
  EXPECT_EQ(BillboardChildren(planet), 1);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(planet->InvalidateDeviceObjects(scene_.scene), S_OK);
    ASSERT_EQ(planet->RestoreDeviceObjects(scene_.scene), S_OK);
  }
  EXPECT_EQ(BillboardChildren(planet), 1);
  EXPECT_GT(planet->GetPolyCount(), 0);
}

TEST_F(BodiesTest, ARingWithoutInnerRadiusIsADiscAndTakesItsPlanetsLight) {
  auto* ring = Keep(new CRingGraphic());
  RingGraphicParams params;
  params.innerRadius = 0.0f;
  params.outerRadius = 150.0f;
  params.texturePath = "R02.png";
  ring->SetParams(params);
  EXPECT_EQ(ring->VertexBuffer(), nullptr);  // SetRing before Init only stores
  ASSERT_EQ(ring->Init(scene_.scene), S_OK);
  ASSERT_NE(ring->VertexBuffer(), nullptr);
  EXPECT_EQ(ring->GetPolyCount(), 2 * CRingGraphic::kSegments);
  void* data = nullptr;
  ASSERT_EQ(ring->VertexBuffer()->Lock(0, 0, &data, D3DLOCK_READONLY), S_OK);
  const auto* v = static_cast<const CRingGraphic::Vertex*>(data);
  for (int i = 0; i <= CRingGraphic::kSegments; ++i) {
    EXPECT_EQ(v[2 * i].x, 0.0f);
    EXPECT_EQ(v[2 * i].z, 0.0f);
    EXPECT_NEAR(std::hypot(v[2 * i + 1].x, v[2 * i + 1].z), 150.0f, 1e-3f);
    EXPECT_EQ(v[2 * i + 1].u, 1.0f);
    EXPECT_EQ(v[2 * i].ny, 1.0f);
  }
  ring->VertexBuffer()->Unlock();
  const auto calls = graphics_test::DrawNode(scene_, ring);
  EXPECT_EQ(Starting(calls, "DrawPrimitive(TRIANGLESTRIP"),
            std::vector<std::string>{"DrawPrimitive(TRIANGLESTRIP, 0, 128)"});

  CPlanetoidGraphic* planet = MakePlanet(0);
  planet->AddChild(ring);
  const D3DXVECTOR3 direction(0.0f, 0.0f, 2.0f);
  const D3DXCOLOR colour(0.5f, 0.25f, 1.0f, 1.0f);
  planet->SetLightDirection(&direction);
  planet->SetLightColor(&colour);
  EXPECT_EQ(*ring->GetLightDirectionPtr(), D3DXVECTOR3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(*ring->GetLightColorPtr(), colour);
}

TEST_F(BodiesTest, MakingBodiesLeavesTheRulesStreamAlone) {
  crt_srand(1234);
  const unsigned int before = crt_get_state();
  MakePlanet(7);
  auto* moon = Keep(new COrbitingGraphic());
  moon->Init(scene_.scene);
  auto* ring = Keep(new CRingGraphic());
  ring->Init(scene_.scene);
  auto* star = Keep(new CStarGraphic());
  star->Init(scene_.scene);
  CreateOrbitingShipGraphic(nullptr, 100.0f, 0.1f)->Release();
  EXPECT_EQ(crt_get_state(), before);
}

TEST_F(BodiesTest, AStarsRandomValuesSurviveARestoreAndASpeedOfMinusOneIsKept) {
  auto* star = Keep(new CStarGraphic());
  StarGraphicParams params;
  params.rotationSpeed = -1.0f;
  params.sunSize = 90.0f;
  params.textureName = "Star_Yellow.png";
  params.glowTextureName = "Halo_Yellow.png";
  ASSERT_EQ(star->SetParams(params), S_OK);
  ASSERT_EQ(star->Init(scene_.scene), S_OK);
  EXPECT_FLOAT_EQ(star->RotationSpeed(), -1.0f);
  const float values[] = {star->NoiseSeed(0), star->NoiseSeed(1), star->Quality(), star->Turbulence()};
  EXPECT_GE(values[0], 0.0f);
  EXPECT_LE(values[0], 1.0f);
  EXPECT_LE(values[3], 0.101f);
  ASSERT_EQ(star->InvalidateDeviceObjects(scene_.scene), S_OK);
  ASSERT_EQ(star->RestoreDeviceObjects(scene_.scene), S_OK);
  const float after[] = {star->NoiseSeed(0), star->NoiseSeed(1), star->Quality(), star->Turbulence()};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], values[i]) << i;
  EXPECT_EQ(BillboardChildren(star), 1);
  // The effect path scales by "sunSize"; the sphere is drawn in one pass.
  const auto calls = graphics_test::DrawNode(scene_, star);
  EXPECT_EQ(CountStarting(calls, "DrawIndexedPrimitive"), 1);

  // Speeds below −1 are unset and drawn from −1 to 1.
  auto* other = Keep(new CStarGraphic());
  params.rotationSpeed = -1.5f;
  other->SetParams(params);
  other->Init(scene_.scene);
  EXPECT_GE(other->RotationSpeed(), -1.0f);
  EXPECT_LE(other->RotationSpeed(), 1.0f);
}

// In the scene's walk the effect path's stars are gathered and leave after
// it. A thousand units away they are a few pixels wide and take the sphere
// of 12 segments and 8 rings (115 vertices, 168 triangles: the flat ones
// at the poles left out), whose triangles start after the full sphere's
// for the buffers' 11 stars. Surfaces of one size share a layered texture
// and every star leaves in one draw; else one draw a surface. Buffers and
// layers are made once, and again after a device loss.
TEST_F(BodiesTest, AFramesStarsOfSurfacesOfOneSizeLeaveInOneDraw) {
  AddStarsBeforeTheCamera();
  ExpectStarFrames({"DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 345, 25344, 504)"}, 1);
}

TEST_F(BodiesTest, AFramesStarsOfSurfacesOfTwoSizesLeaveInOneDrawASurface) {
  fixtureFolder_ = std::filesystem::temp_directory_path() / ("qv_bodies_small_star_" + RunTag());
  std::filesystem::create_directories(fixtureFolder_ / "gfx" / "Stars");
  ASSERT_TRUE(graphics_test::WriteCheckerTexture(
      scene_.device, (fixtureFolder_ / "gfx" / "Stars" / "Star_Small.png").string(), 0xFFFF8000u, 0xFF402000u));
  ResourceManagerRegisterFiles((fixtureFolder_ / "gfx").string().c_str(), "*.png");
  AddStarsBeforeTheCamera({"Star_Yellow.png", "Star_Small.png", "Star_Yellow.png"});  // 64 x 64 and 8 x 8
  ExpectStarFrames({"DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 230, 25344, 336)",
                    "DrawIndexedPrimitive(TRIANGLELIST, 230, 0, 115, 25344, 168)"},
                   0);
}

void BodiesTest::ExpectStarFrames(const std::vector<std::string>& draws, int layersMade) {
  const struct {
    bool lostBefore;
    int made;
  } frames[] = {{false, 1}, {false, 0}, {true, 1}};
  for (const auto& frame : frames) {
    if (frame.lostBefore) {
      scene_.scene->InvalidateDeviceObjects();
      scene_.scene->RestoreDeviceObjects();
    }
    scene_.device->ClearCalls();
    scene_.scene->Update(0.25f);
    ASSERT_EQ(scene_.scene->Render(), S_OK);
    const auto calls = scene_.device->Calls();
    EXPECT_EQ(Starting(calls, "DrawIndexedPrimitive"), draws);
    EXPECT_EQ(CountStarting(calls, "CreateVertexBuffer"), frame.made);
    EXPECT_EQ(CountStarting(calls, "CreateVolumeTexture"), frame.made * layersMade);
  }
}

// Each star takes the coarsest sphere whose outline stays within half a
// pixel of the full one's where it stands: the full sphere close up (425
// vertices, 768 triangles) or when it reaches the camera's plane, 12
// segments and 8 rings further off (115, 168), 6 and 4 far away (33, 36),
// 3 and 2 when less than a pixel wide (10, 6). One surface's stars leave
// one draw a level, the fullest first, each from the vertices after the
// last draw's; the levels' triangles follow each other in the index
// buffer, 11 stars' worth each (from 0, 25344, 30888 and 32076).
TEST_F(BodiesTest, EachStarTakesTheCoarsestSphereWithinHalfAPixelOfItsOutline) {
  ICamera* camera = scene_.scene->GetCamera();
  camera->SetViewport(D3DVIEWPORT9{0, 0, 64, 64, 1.0f, 10000.0f});
  camera->SetFreeLook(true);
  camera->SetYAxisUp(true);
  camera->SetEyeAndDirection(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1));
  CStarGraphic* stars[3];
  for (CStarGraphic*& star : stars) {
    star = Keep(new CStarGraphic());
    StarGraphicParams params;
    params.sunSize = 80.0f;
    params.textureName = "Star_Yellow.png";
    params.glowTextureName = "Halo_Red.png";
    star->SetParams(params);
    ASSERT_EQ(star->Init(scene_.scene), S_OK);
    scene_.scene->AddNode(star);
  }
  const char* full3 = "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 1275, 0, 2304)";
  const struct {
    float distance[3];
    std::vector<std::string> draws;
  } cases[] = {
      {{300.0f, 300.0f, 300.0f}, {full3}},
      {{300.0f, 4000.0f, 300.0f},
       {"DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 850, 0, 1536)",
        "DrawIndexedPrimitive(TRIANGLELIST, 850, 0, 33, 30888, 36)"}},
      {{1000.0f, 4000.0f, 60.0f},
       {"DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 425, 0, 768)",
        "DrawIndexedPrimitive(TRIANGLELIST, 425, 0, 115, 25344, 168)",
        "DrawIndexedPrimitive(TRIANGLELIST, 540, 0, 33, 30888, 36)"}},
      {{4000.0f, 5000.0f, 9000.0f},
       {"DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 66, 30888, 72)",
        "DrawIndexedPrimitive(TRIANGLELIST, 66, 0, 10, 32076, 6)"}},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 3; ++i) {
      D3DXMATRIX place;
      D3DXMatrixTranslation(&place, (i - 1) * 0.2f * c.distance[i], 0.0f, c.distance[i]);
      stars[i]->SetLocalMatrix(&place);
    }
    scene_.device->ClearCalls();
    ASSERT_EQ(scene_.scene->Render(), S_OK);
    EXPECT_EQ(Starting(scene_.device->Calls(), "DrawIndexedPrimitive"), c.draws)
        << c.distance[0] << ", " << c.distance[1] << ", " << c.distance[2];
  }
}

// A "star.fx" of a mod's own, without the technique that draws stars
// together: each star draws itself in the walk, as before.
TEST_F(BodiesTest, StarsOfAnEffectWithoutTheTogetherTechniqueDrawThemselves) {
  fixtureFolder_ = std::filesystem::temp_directory_path() / ("qv_bodies_star_" + RunTag());
  std::filesystem::create_directories(fixtureFolder_ / "gfx" / "fx");
  std::ofstream(fixtureFolder_ / "gfx" / "fx" / "star.fx")
      << "param float4x4 World : World;\ntechnique Flames {\n  pass P0 { program = ffp; }\n}\n";
  ResourceManagerRegisterFiles((fixtureFolder_ / "gfx").string().c_str(), "*.fx");
  AddStarsBeforeTheCamera();
  scene_.device->ClearCalls();
  ASSERT_EQ(scene_.scene->Render(), S_OK);
  const auto calls = scene_.device->Calls();
  EXPECT_EQ(CountStarting(calls, "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 425, 0, 768)"), 3);
  EXPECT_EQ(CountStarting(calls, "CreateVertexBuffer"), 0);
}

void BodiesTest::AddStarsBeforeTheCamera(const std::vector<const char*>& surfaces) {
  ICamera* camera = scene_.scene->GetCamera();
  camera->SetViewport(D3DVIEWPORT9{0, 0, 64, 64, 1.0f, 5000.0f});
  camera->SetFreeLook(true);
  camera->SetYAxisUp(true);
  camera->SetEyeAndDirection(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 1));
  for (std::size_t i = 0; i < surfaces.size(); ++i) {
    auto* star = Keep(new CStarGraphic());
    StarGraphicParams params;
    params.sunSize = 80.0f;
    params.textureName = surfaces[i];
    params.glowTextureName = "Halo_Red.png";
    star->SetParams(params);
    ASSERT_EQ(star->Init(scene_.scene), S_OK);
    D3DXMATRIX place;
    D3DXMatrixTranslation(&place, (static_cast<float>(i) - 1.0f) * 200.0f, 0.0f, 1000.0f);
    star->SetLocalMatrix(&place);
    scene_.scene->AddNode(star);
  }
}

TEST_F(BodiesTest, WithoutStarTexturesInitMakesNoGlowButSetParamsDoes) {
  CStarGraphic::SetForceNoTextures(true);
  auto* star = Keep(new CStarGraphic());
  StarGraphicParams params;
  params.sunSize = 80.0f;
  params.textureName = "Star_Red.png";
  params.glowTextureName = "Halo_Red.png";
  params.red = 1.0f;
  params.green = 0.35f;
  params.blue = 0.25f;
  star->SetParams(params);
  ASSERT_EQ(star->Init(scene_.scene), S_OK);
  EXPECT_EQ(BillboardChildren(star), 0);
  EXPECT_EQ(star->Technique(), nullptr);
  const auto calls = graphics_test::DrawNode(scene_, star);
  EXPECT_EQ(Starting(calls, "SetTexture(0"), std::vector<std::string>{"SetTexture(0, null)"});
  EXPECT_EQ(CountStarting(calls, "DrawIndexedPrimitive"), 1);
  star->SetParams(params);
  EXPECT_EQ(BillboardChildren(star), 1);
}

TEST_F(BodiesTest, TheOffscreenSceneLendsTheNodeAndGivesItBack) {
  CPlanetoidGraphic* planet = MakePlanet(0);
  COffscreenScene offscreen(scene_.device, 0xFF000000u);
  const D3DXVECTOR3 direction(1.0f, 1.0f, 1.0f), target(0.0f, 0.0f, 0.0f);
  EXPECT_EQ(offscreen.RenderNodeToTexture(planet, 64, nullptr, D3DPOOL_MANAGED, 300.0f, direction, target),
            E_INVALIDARG);

  // A parentless node stays parentless; copyPool 0 keeps the render target.
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(offscreen.RenderNodeToTexture(planet, 64, &texture, D3DPOOL_DEFAULT, 300.0f, direction, target),
            S_OK);
  EXPECT_EQ(planet->GetParent(), nullptr);
  ASSERT_NE(texture, nullptr);
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Usage & D3DUSAGE_RENDERTARGET, static_cast<DWORD>(D3DUSAGE_RENDERTARGET));
  EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
  EXPECT_EQ(desc.Width, 64u);
  texture->Release();

  // A node with a parent goes back to it with its own matrix; the copy is
  // a managed texture of its own.
  auto* parent = Keep(new CSceneNode());
  parent->AddChild(planet);
  D3DXMATRIX placed;
  D3DXMatrixTranslation(&placed, 150.0f, 0.0f, 250.0f);
  planet->SetLocalMatrix(&placed);
  texture = nullptr;
  ASSERT_EQ(offscreen.RenderNodeToTexture(planet, 64, &texture, D3DPOOL_MANAGED, 300.0f, direction, target),
            S_OK);
  EXPECT_EQ(planet->GetParent(), parent);
  EXPECT_EQ(parent->GetChildCount(), 1);
  D3DXMATRIX after;
  planet->GetLocalMatrix(&after);
  EXPECT_EQ(after, placed);
  ASSERT_NE(texture, nullptr);
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  EXPECT_EQ(offscreen.Scene()->GetRoot()->GetChildCount(), 0);
  texture->Release();
}

TEST_F(BodiesTest, TheFactoryNamesAndPlacesEachKind) {
  StarGraphicParams star;
  star.sunSize = 80.0f;
  star.rotationSpeed = 0.1f;
  star.textureName = "Star_Blue.png";
  star.glowTextureName = "Halo_Blue.png";
  star.turbulence = 0.9f;
  OrbitingGraphicParams moon;
  moon.texturePath = "M01.png";
  RingGraphicParams ring;
  ring.outerRadius = 100.0f;
  ring.texturePath = "R01.png";
  struct Case {
    ISceneNode* node;
    const char* name;  // a prefix for the names made from the tick count
    bool placed;
  } const cases[] = {
      {CreateStarGraphic(scene_.scene, 3, 4, 5, 6, star), "Star_3.4.5.6", true},
      {CreatePlanetoidGraphic(scene_.scene, 1, 2, 7, 8, 0.1f, 60.0f, nullptr, 9, 10, 0.5f, 2),
       "Planetoid_1.2.7.8_HS[9.10]", true},
      {CreatePlanetoidGraphicFromFile(scene_.scene, 0, 1, 14, 0, 0.1f, 60.0f, "Class_5.png", 7, 7, 2.0f, 0),
       "Planetoid_0.1.14.0_HS[7.7]", true},
      {CreateOrbitingGraphic(scene_.scene, moon), "Orbiter_", false},
      {CreateRingGraphic(scene_.scene, ring), "Ring_", false},
      {CreateResourceGraphic(scene_.scene, 2, 3, 4, 5, 3), "Resource_3_2.3.4.5", true},
      {CreateAnomalyGraphic(scene_.scene, 1, 2, 3, 4, "02"), "Anomaly_1.2.3.4", true},
      {CreateRallyPointGraphic(scene_.scene, 6, 7, 8, 9, "Rally"), "RallyPoint_6.7.8.9", true},
      {CreateAsteroidFieldGraphic(scene_.scene, 1, 1, 10, 11, 7, 7, 12, 99), "AsteroidField_1.1.10.11", true},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.node, nullptr) << c.name;
    nodes_.push_back(c.node);
    const std::string name = c.node->GetName();
    if (c.placed) {
      EXPECT_EQ(name, c.name);
    } else {
      EXPECT_EQ(name.rfind(c.name, 0), 0u) << name;
      EXPECT_GT(name.size(), std::string(c.name).size()) << name;
    }
  }
  // Cells are 100 units wide: tile (5, 6) is centred at (550, 0, 650).
  D3DXMATRIX local;
  cases[0].node->GetLocalMatrix(&local);
  EXPECT_EQ(D3DXVECTOR3(local._41, local._42, local._43), D3DXVECTOR3(550.0f, 0.0f, 650.0f));
  // The caller's turbulence is replaced by 0.00 to 0.24.
  const float turbulence = static_cast<CStarGraphic*>(cases[0].node)->Turbulence();
  EXPECT_LE(turbulence, 0.24f + 1e-6f);
  // The planet's light runs from its star's cell to its own; the city
  // lights keep at most 0.75.
  auto* planet = static_cast<CPlanetoidGraphic*>(cases[1].node);
  const D3DXVECTOR3 expected(-2.0f / std::sqrt(8.0f), 0.0f, -2.0f / std::sqrt(8.0f));
  EXPECT_NEAR(planet->GetLightDirectionPtr()->x, expected.x, 1e-6f);
  EXPECT_NEAR(planet->GetLightDirectionPtr()->z, expected.z, 1e-6f);
  EXPECT_FLOAT_EQ(static_cast<CPlanetoidGraphic*>(cases[2].node)->CityLights(), 0.75f);
}

TEST_F(BodiesTest, SetNodeTransformTurnsAboutZThenXThenYThenMoves) {
  SetNodeTransform(nullptr, 1.0f, 2.0f, 3.0f, 0.1f, 0.2f, 0.3f);  // nothing happens
  auto* node = Keep(new CSceneNode());
  struct Case {
    float x, y, z, ax, ay, az;
    D3DXVECTOR3 point, want;  // a point of the node, where it lands
  } const cases[] = {
      {0, 0, 0, 0, 0, 0, {1, 2, 3}, {1, 2, 3}},
      {10, 20, 30, 0, 0, 0, {1, 0, 0}, {11, 20, 30}},
      {0, 0, 0, 0, 0, D3DX_PI / 2, {1, 0, 0}, {0, 1, 0}},  // about z: x goes to y
      {0, 0, 0, D3DX_PI / 2, 0, 0, {0, 1, 0}, {0, 0, 1}},  // about x: y goes to z
      {0, 0, 0, 0, D3DX_PI / 2, 0, {0, 0, 1}, {1, 0, 0}},  // about y: z goes to x
      // z first, then x: x → y → z; then y: z → x; then moved.
      {5, 0, 0, D3DX_PI / 2, D3DX_PI / 2, D3DX_PI / 2, {1, 0, 0}, {6, 0, 0}},
  };
  for (const Case& c : cases) {
    SetNodeTransform(node, c.x, c.y, c.z, c.ax, c.ay, c.az);
    D3DXMATRIX local;
    node->GetLocalMatrix(&local);
    D3DXVECTOR3 got;
    D3DXVec3TransformCoord(&got, &c.point, &local);
    EXPECT_NEAR(got.x, c.want.x, 1e-5f);
    EXPECT_NEAR(got.y, c.want.y, 1e-5f);
    EXPECT_NEAR(got.z, c.want.z, 1e-5f);
  }
}

TEST_F(BodiesTest, VideoPreferencesSetTheBodiesSwitches) {
  struct Case {
    std::map<std::string, int> values;
    bool planetFixed, planetNoTex, starFixed, starNoTex, noCityLights;
  } const cases[] = {
      {{}, false, false, false, false, false},
      {{{"GfxForceTnL", 1}}, true, false, true, false, false},
      // The planets' key covers their moons and rings; only 1 counts as on.
      {{{"GfxForceNoTexPlanets", 1}, {"GfxForceNoCityLights", 1}}, true, true, false, false, true},
      {{{"GfxForceNoTexStars", 1}, {"GfxForceNoTexPlanets", 2}}, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    auto values = c.values;
    ApplyGraphicsPreferences(
        [](void* context, const char* /*section*/, const char* key, int fallback) {
          auto& table = *static_cast<std::map<std::string, int>*>(context);
          auto it = table.find(key);
          return it == table.end() ? fallback : it->second;
        },
        &values);
    for (GraphicSwitches* s :
         {&CPlanetoidGraphic::Switches(), &COrbitingGraphic::Switches(), &CRingGraphic::Switches()}) {
      EXPECT_EQ(s->forceFixedFunction, c.planetFixed);
      EXPECT_EQ(s->forceNoTexture, c.planetNoTex);
    }
    EXPECT_EQ(CStarGraphic::Switches().forceFixedFunction, c.starFixed);
    EXPECT_EQ(CStarGraphic::Switches().forceNoTexture, c.starNoTex);
    EXPECT_EQ(CPlanetoidGraphic::NoCityLights(), c.noCityLights);
  }
  SetGlobalAmbientOn(false);
}

}  // namespace
