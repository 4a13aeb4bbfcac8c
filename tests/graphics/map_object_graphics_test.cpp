// The anomaly, the asteroid rock and field, and the rally-point and
// resource markers on the recording device, with the generated models.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "graphics/asteroid_field.h"
#include "graphics/display_random.h"
#include "graphics/marker_graphics.h"
#include "graphics/model_graphics.h"
#include "graphics_test_support.h"
#include "platform/crt_rand.h"
#include "scene3d/camera.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/render_state_manager.h"

namespace {

using graphics_test::DrawNode;
using graphics_test::RecordingScene;
using graphics_test::Starting;

// Puts the map's graphics nodes in a recorded scene and judges them by the device calls they make,
// the matrices they leave and the child nodes they hold. The fixture opens the scene and registers
// the models, textures and effects before a node is built, since Init looks them up there. A node
// is created, given a reference, given its parameters, initialised, drawn or updated, and handed
// to Free. The texture, fixed-function and detail switches are process-wide, so a test that
// changes one has to leave it as the others expect it.
bool Contains(const std::vector<std::string>& lines, const std::string& prefix) {
  return !Starting(lines, prefix).empty();
}

class MapObjectGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s_.Open());
    Register(QV_GFX_FOLDER);
  }
  // The switches are free functions whose values outlive the fixture. A test that stopped at a
  // failed assertion would pass its setting on to the next one if they were not cleared here.
  void TearDown() override {
    SetAnomalyNoTextures(false);
    SetAnomalyForceFixedFunction(false);
    SetAsteroidNoTextures(false);
    SetAsteroidForceFixedFunction(false);
    SetResourceNoTextures(false);
    SetRallyPointNoTextures(false);
    s_.Close();
  }
  // The base directory is set before the three patterns are registered. The folder is a parameter
  // because one test registers a reduced folder of its own.
  static void Register(const std::string& folder) {
    ASSERT_EQ(ResourceManagerSetBaseDirectory("gfx"), S_OK);
    for (const char* pattern : {"*.x", "*.png", "*.fx"})
      ASSERT_EQ(ResourceManagerRegisterFiles(folder.c_str(), pattern), S_OK);
  }
  template <class T>
  static void Free(T* node) {
    // A parent holds the node too, so the node is taken out of it first. Release comes last, as
    // the pointer may not be used once the test's own reference is gone.
    if (ISceneNode* parent = node->GetParent()) parent->RemoveChild(node);
    node->Release();
  }
  // Returns the rock with one reference, which the caller gives back through Free. The model name
  // has to be set before Init, which loads it.
  CAsteroidGraphic* Rock(bool bobbing, const char* model) {
    auto* rock = new CAsteroidGraphic;
    rock->AddRef();
    rock->SetParams(bobbing, model);
    EXPECT_EQ(rock->Init(s_.scene), S_OK);
    return rock;
  }
  // Builds the field with a fixed light direction, so two fields can differ only by rock count and
  // seed. The caller owns the one reference returned.
  CAsteroidFieldGraphic* Field(unsigned rocks, unsigned seed) {
    auto* field = new CAsteroidFieldGraphic;
    field->AddRef();
    const D3DXVECTOR3 light(1, -1, 0);
    field->SetParams(rocks, seed, &light);
    field->Init(s_.scene);
    return field;
  }

  RecordingScene s_;
};

TEST_F(MapObjectGraphicsTest, AnomalyDrawsThroughTheEffectOrInFallbackGreyWithoutTextures) {
  struct Case {
    bool noTextures;
    bool effectPath;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.noTextures ? "no textures" : "textures");
    // Set before the node exists, so that SetParams, Init and the draw all see the same value.
    SetAnomalyNoTextures(c.noTextures);
    auto* anomaly = new CAnomalyGraphic;
    anomaly->AddRef();
    ASSERT_EQ(anomaly->SetParams(2), S_OK);
    ASSERT_EQ(anomaly->Init(s_.scene), S_OK);
    // The effect is there either way; only the switch keeps it unused.
    EXPECT_NE(anomaly->Effect(), nullptr);
    // A null technique is how the node shows that it draws by the fixed path, although its effect
    // was loaded.
    EXPECT_EQ(anomaly->Technique() != nullptr, c.effectPath);
    EXPECT_GT(anomaly->GetPolyCount(), 0);
    const std::vector<std::string> calls = DrawNode(s_, anomaly);
    EXPECT_TRUE(Contains(calls, "DrawIndexedPrimitive("));
    // The fixed path lights with light 0 and sets the fallback material
    // over a cleared stage.
    EXPECT_EQ(Contains(calls, "LightEnable(0, 1)"), !c.effectPath);
    EXPECT_EQ(Contains(calls, "SetMaterial("), !c.effectPath);
    Free(anomaly);
  }
}

TEST_F(MapObjectGraphicsTest, AnomaliesStartAtDifferentPhasesFromTheDisplayStream) {
  // The display stream gets a fixed seed, which makes the two starting phases repeatable. The C
  // runtime's stream is seeded apart from it and its state kept, so that the check below can show
  // that building the anomalies draws nothing from it.
  g_DisplayRandom.Seed(20261215);
  crt_srand(77);
  const unsigned rules = crt_get_state();
  auto* a = new CAnomalyGraphic;
  auto* b = new CAnomalyGraphic;
  for (CAnomalyGraphic* node : {a, b}) {
    node->AddRef();
    node->SetParams(1);
    ASSERT_EQ(node->Init(s_.scene), S_OK);
  }
  EXPECT_NE(a->AnimationTime(), b->AnimationTime());
  EXPECT_NE(a->Animation(), b->Animation());  // each plays its own copy
  EXPECT_EQ(a->Model(), b->Model());          // of one shared tree
  EXPECT_EQ(crt_get_state(), rules);
  Free(a);
  Free(b);
  // A model number without a file.
  auto* missing = new CAnomalyGraphic;
  missing->AddRef();
  missing->SetParams(42);
  EXPECT_EQ(missing->Init(s_.scene), E_INVALIDARG);
  EXPECT_TRUE(DrawNode(s_, missing).size() <= 2u);  // the node's own matrix only
  Free(missing);
}

TEST_F(MapObjectGraphicsTest, RocksBobOnlyWhenAskedAndWhileTheCameraIsNear) {
  const float lod = GetLevelOfDetailDistance();
  // The distance is 248 for each zoom level plus 200: 4 * 248 + 200 = 1192. This relies on level 4
  // being set, which is why the preferences test puts that level back.
  EXPECT_EQ(lod, 1192.0f);
  struct Case {
    bool bobbing;
    float distance;
    bool moves;
  };
  // Near without bobbing, near with it, and bobbing from 10 units past the limit, at 1202. Only
  // the second may move, so both conditions are needed.
  const Case cases[] = {{false, 500.0f, false}, {true, 500.0f, true}, {true, lod + 10.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bobbing << " at " << c.distance);
    // The range is widened first so that both 500 and 1202 lie inside it and are not cut to a
    // limit.
    s_.scene->GetCamera()->SetDistanceRange(10.0f, 5000.0f);
    s_.scene->GetCamera()->SetDistance(c.distance, true);
    CAsteroidGraphic* rock = Rock(c.bobbing, "Asteroid_1.x");
    const float before = rock->Time();
    rock->Update(1.0f);
    EXPECT_EQ(rock->Time() != before, c.moves);
    // The bob is a second matrix pushed and popped around the draw.
    rock->PreRender(s_.scene);
    // Copied by value between the two calls, because PostRender pops the matrix this pointer leads
    // to.
    D3DXMATRIX world = *s_.scene->GetRenderStateManager()->GetWorld();
    rock->PostRender(s_.scene);
    // _42 is the height part of the translation. The rock was never placed anywhere, so a height
    // other than 0 can only come from the bob.
    EXPECT_EQ(world._42 != 0.0f, c.moves);
    Free(rock);
  }
}

TEST_F(MapObjectGraphicsTest, AttachmentMatricesOfARockWithAndWithoutAttachmentFrames) {
  CAsteroidGraphic* rock = Rock(false, "Asteroid_0.x");
  // Six attachment frames; the "L0" marker is not one.
  ASSERT_EQ(rock->AttachmentFrames().size(), 6u);
  D3DXMATRIX m;
  // An index of -1 leaves the choice to the rock, and the result tells which frame it took. Only
  // the range 0 to 5 can be checked.
  const int picked = rock->GetAttachmentMatrix(&m, -1);
  EXPECT_GE(picked, 0);
  EXPECT_LT(picked, 6);
  EXPECT_EQ(rock->GetAttachmentMatrix(&m, 3), 3);
  EXPECT_EQ(m, static_cast<D3DXFRAME_EX*>(rock->AttachmentFrames()[3])->CombinedMatrix);
  // A model whose only leaf holds a mesh has none.
  CAsteroidGraphic* plain = Rock(false, "Anomaly00.X");
  // m still holds the matrix of the call above, so finding the identity in it shows that the
  // failing call writes its output too.
  EXPECT_EQ(plain->GetAttachmentMatrix(&m, -1), -1);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  EXPECT_EQ(m, identity);
  Free(rock);
  Free(plain);
}

// A field's layout copied by value. It can still be compared after the field has been rebuilt and
// the nodes it was read from are gone.
struct FieldPicture {
  std::vector<std::string> models;
  std::vector<D3DXMATRIX> rocks;
  std::vector<D3DXMATRIX> clouds;
  std::vector<float> cloudSizes;
};

FieldPicture Picture(CAsteroidFieldGraphic* field) {
  FieldPicture p;
  for (CAsteroidGraphic* rock : field->Rocks()) {
    D3DXMATRIX m;
    rock->GetLocalMatrix(&m);
    p.rocks.push_back(m);
    // The polygon count serves as the mark of which model a rock uses.
    p.models.push_back(std::to_string(rock->GetPolyCount()));
  }
  for (ISceneNode* cloud : field->Clouds()) {
    D3DXMATRIX m;
    cloud->GetLocalMatrix(&m);
    p.clouds.push_back(m);
    CBoundBox box;
    cloud->GetBounds(&box);
    // The width along x stands for the cloud's size; an empty box has no extent to measure and
    // counts as 0.
    p.cloudSizes.push_back(box.IsEmpty() ? 0.0f : box.Hi().x - box.Lo().x);
  }
  return p;
}

TEST_F(MapObjectGraphicsTest, OneSeedGivesOneFieldAndLeavesTheCallersStreamAlone) {
  crt_srand(1234);
  // The field is laid out from its own seed. If building it used or reseeded the caller's stream,
  // this state would differ after the two builds.
  const unsigned before = crt_get_state();
  CAsteroidFieldGraphic* a = Field(9, 4242);
  CAsteroidFieldGraphic* b = Field(9, 4242);
  EXPECT_EQ(crt_get_state(), before);
  const FieldPicture pa = Picture(a), pb = Picture(b);
  ASSERT_EQ(pa.rocks.size(), 9u);
  EXPECT_EQ(pa.models, pb.models);
  EXPECT_EQ(pa.rocks, pb.rocks);
  EXPECT_EQ(pa.clouds, pb.clouds);
  EXPECT_EQ(pa.cloudSizes, pb.cloudSizes);
  EXPECT_GE(pa.clouds.size(), 8u);
  EXPECT_LE(pa.clouds.size(), 16u);
  EXPECT_GT(a->GetCoreRadius(), 15.0f);
  EXPECT_LE(a->GetCoreRadius(), 50.0f);
  EXPECT_GT(a->GetCoreRockHeight(), 0.0f);
  // The field's attachments are the core rock's, scaled and moved.
  D3DXMATRIX m;
  EXPECT_EQ(a->GetAttachmentMatrix(&m, 0), 0);
  D3DXVECTOR3 core;
  a->GetCoreRockPosition(&core);
  EXPECT_NE(D3DXVECTOR3(m._41, m._42, m._43), core);

  // A rebuild replaces rocks and clouds: one set stays.
  const D3DXVECTOR3 light(0, -1, 0);
  // On a field already initialised, SetParams rebuilds at once, without another Init. The light
  // differs from the first build and the seed does not, so the rocks must come out the same.
  a->SetParams(9, 4242, &light);
  EXPECT_EQ(a->GetChildCount(), static_cast<int>(pa.rocks.size() + pa.clouds.size()));
  EXPECT_EQ(Picture(a).rocks, pa.rocks);
  Free(a);
  Free(b);
}

TEST_F(MapObjectGraphicsTest, EmptyFieldsCloudlessFieldsAndCloudSizes) {
  CAsteroidFieldGraphic* empty = Field(0, 7);
  D3DXMATRIX m, identity;
  D3DXMatrixIdentity(&identity);
  EXPECT_EQ(empty->GetAttachmentMatrix(&m, -1), -1);
  EXPECT_EQ(m, identity);
  // Starts away from zero, so that the zero found below must have been written by the call.
  D3DXVECTOR3 position(1, 1, 1);
  empty->GetCoreRockPosition(&position);
  EXPECT_EQ(position, D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(empty->GetCoreRockHeight(), 0.0f);
  Free(empty);

  SetAsteroidNoTextures(true);
  CAsteroidFieldGraphic* bare = Field(3, 7);
  // The clouds need their texture and are left out without it, so the three children are the three
  // rocks.
  EXPECT_TRUE(bare->Clouds().empty());
  EXPECT_EQ(bare->GetChildCount(), 3);
  Free(bare);

  EXPECT_EQ(CAsteroidFieldGraphic::CloudSize(0.0f), 100.0f);
  EXPECT_EQ(CAsteroidFieldGraphic::CloudSize(200.0f), 4.0f);
  // The size does not fall in a straight line from 100 to 4: halfway it would then be 52, not 35.
  EXPECT_NEAR(CAsteroidFieldGraphic::CloudSize(100.0f), 35.0f, 1e-4f);
}

TEST(MapObjectSettings, ThePreferencesReachTheClassSettings) {
  std::map<std::string, int> values{
      {"GfxForceNoTexAsteroidFields", 1}, {"LevelOfDetailZoomLevel", 2}, {"GfxForceTnL", 1}};
  // The reader is a plain function with a context pointer, so the lambda captures nothing and gets
  // the table through that pointer. A key not in the table yields the fallback, which leaves that
  // setting at its default.
  ApplyGraphicsPreferences(
      [](void* context, const char* /*section*/, const char* key, int fallback) {
        auto& table = *static_cast<std::map<std::string, int>*>(context);
        auto it = table.find(key);
        return it == table.end() ? fallback : it->second;
      },
      &values);
  EXPECT_TRUE(GetAsteroidNoTextures());
  EXPECT_EQ(GetLevelOfDetailDistance(), 2 * 248.0f + 200.0f);
  // This test has no fixture to clean up after it, so it puts the process-wide settings back
  // itself. One GfxForceTnL value reaches several classes, hence the row of fixed-function resets.
  SetAsteroidNoTextures(false);
  SetAsteroidForceFixedFunction(false);
  SetAnomalyForceFixedFunction(false);
  SetRallyPointForceFixedFunction(false);
  SetResourceForceFixedFunction(false);
  SetLevelOfDetailZoomLevel(4);
  SetGlobalAmbientOn(false);
}

TEST(MapObjectParsing, AnomalyKindsAreReadBoundedAndRocksAtTheCentreGoOutAlongX) {
  struct Kind {
    const char* text;
    int kind;
  };
  // Leading blanks and zeros are passed over and reading stops at the first character that is no
  // digit, so "07Veil" gives 7. A value outside 1 to 99, no number at all, or one too long for an
  // integer gives 0.
  const Kind kinds[] = {{"1", 1},    {"07Veil", 7}, {" 3", 3},
                        {"99", 99},  {"100", 0},    {"-5", 0},
                        {"Veil", 0}, {"", 0},       {"99999999999999999999", 0}};
  for (const Kind& k : kinds) EXPECT_EQ(ParseAnomalyKind(k.text), k.kind) << k.text;
  EXPECT_EQ(ParseAnomalyKind(nullptr), 0);

  struct Push {
    D3DXVECTOR3 position, direction;
  };
  // Height plays no part: (0, 7, 0) has no length in the ground plane and falls back to +x like
  // the origin. (3, 0, -4) has length 5 there, which gives (0.6, 0, -0.8).
  const Push pushes[] = {{{0, 0, 0}, {1, 0, 0}}, {{0, 7, 0}, {1, 0, 0}}, {{3, 0, -4}, {0.6f, 0, -0.8f}}};
  for (const Push& p : pushes) {
    const D3DXVECTOR3 d = CAsteroidFieldGraphic::PushOutDirection(p.position);
    EXPECT_NEAR(d.x, p.direction.x, 1e-6f);
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_NEAR(d.z, p.direction.z, 1e-6f);
  }
}

TEST_F(MapObjectGraphicsTest, ResourceGlowTurnsExactlyAtItsLimits) {
  auto* resource = new CResourceGraphic;
  resource->AddRef();
  ASSERT_EQ(resource->SetParams(3), S_OK);
  ASSERT_EQ(resource->Init(s_.scene), S_OK);
  ASSERT_NE(resource->Billboard(), nullptr);
  EXPECT_NE(resource->Technique(), nullptr);
  // From 0 straight to the floor, then 0.25 a unit up to the ceiling,
  // where it turns, and down to the floor, where it turns again.
  const float steps[][2] = {{0.0f, 0.4f}, {4.0f, 1.4f}, {4.0f, 2.0f},
                            {2.0f, 1.5f}, {6.0f, 0.4f}, {1.0f, 0.65f}};
  for (const auto& step : steps) {
    resource->Update(step[0]);
    EXPECT_NEAR(resource->Glow(), step[1], 1e-5f) << step[0];
  }
  // The spin and its scale are popped with the node's own matrix.
  DrawNode(s_, resource);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  EXPECT_EQ(*s_.scene->GetRenderStateManager()->GetWorld(), identity);
  // A refused number leaves the marker as it was: the texture still comes back in the restore
  // below.
  EXPECT_EQ(resource->SetParams(9), E_INVALIDARG);
  // A device loss and its restore: textured again, one billboard.
  resource->InvalidateDeviceObjects(s_.scene);
  EXPECT_EQ(resource->Texture(), nullptr);
  resource->RestoreDeviceObjects(s_.scene);
  EXPECT_NE(resource->Texture(), nullptr);
  EXPECT_EQ(resource->GetChildCount(), 1);
  Free(resource);
}

TEST_F(MapObjectGraphicsTest, AResourceWithoutItsTextureFailsAndKeepsNoBillboard) {
  // A folder with the model and the starburst, not the texture.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "objs_resource_gfx";
  std::filesystem::create_directories(folder / "models");
  for (const char* file : {"Resource_Military.X", "Starburst_Resource_Military.png"})
    std::filesystem::copy_file(std::filesystem::path(QV_GFX_FOLDER) / "models" / file,
                               folder / "models" / file, std::filesystem::copy_options::overwrite_existing);
  // The scene is closed and opened afresh so that the full folder registered in SetUp cannot
  // supply the texture that this test leaves out.
  s_.Close();
  ASSERT_TRUE(s_.Open());
  Register(folder.string());
  auto* resource = new CResourceGraphic;
  resource->AddRef();
  resource->SetParams(2);
  EXPECT_EQ(resource->Init(s_.scene), E_INVALIDARG);
  EXPECT_EQ(resource->Billboard(), nullptr);
  EXPECT_EQ(resource->GetChildCount(), 0);
  Free(resource);
  std::filesystem::remove_all(folder);
}

TEST_F(MapObjectGraphicsTest, RallyPointsStartApartAndDrawLitWithoutTextures) {
  auto* a = new CRallyPointGraphic;
  auto* b = new CRallyPointGraphic;
  for (CRallyPointGraphic* node : {a, b}) {
    node->AddRef();
    ASSERT_EQ(node->Init(s_.scene), S_OK);
  }
  EXPECT_NE(a->Elapsed(), b->Elapsed());
  for (const bool noTextures : {false, true}) {
    // The same initialised node is drawn under both values, so the switch must take effect at the
    // draw and not only at Init.
    SetRallyPointNoTextures(noTextures);
    const std::vector<std::string> calls = DrawNode(s_, a);
    EXPECT_TRUE(Contains(calls, "DrawIndexedPrimitive("));
    EXPECT_EQ(Contains(calls, "SetRenderState(LIGHTING, 0x1)"), noTextures);
    EXPECT_EQ(Contains(calls, "SetTexture(0, null"), noTextures);
  }
  Free(a);
  Free(b);
}

}  // namespace
