/*
 * Checks the drawable scene nodes and their helpers: background, billboards, strip animations,
 * quads and skybox. Most tests create a node through its factory, cast it to the concrete class to
 * read its vertices, then render it on a null device that records every call as text. The recorded
 * lines are compared with the expected ones in order, which pins the render states that a node
 * sets and puts back around its draw. Calls made during set-up would land in the same record, so
 * it is cleared just before the part under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render9/null_device.h"
#include "scene3d/background.h"
#include "scene3d/billboard.h"
#include "scene3d/bitstrip_texture.h"
#include "scene3d/quad3d.h"
#include "scene3d/quad_node.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "scene3d/skybox.h"
#include "scene_test_support.h"
#include "support/test_support.h"

namespace {

using scene3d_test::FirstTexel;
using scene3d_test::LinesStarting;
using scene3d_test::WriteStrip;

// The recorded calls (not the merger's batches), without the data hash of a
// draw.
std::vector<std::string> Calls(r9::NullDevice* device) {
  std::vector<std::string> out;
  for (const std::string& line : device->Calls()) {
    // A line without a hash makes find return npos, and substr then keeps the whole line.
    if (line.rfind("Batch(", 0) != 0) out.push_back(line.substr(0, line.find(", #")));
  }
  return out;
}

class NodeKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so the tests may use the device and
    // scene without checking them.
    ASSERT_TRUE(recording_.Open());
    device_ = recording_.device;
    scene_ = recording_.scene;
  }
  void TearDown() override { recording_.Close(); }
  template <class T>
  T* As(ISceneNode* node) {
    // Gives null when the factory made a node of another class.
    return dynamic_cast<T*>(node);
  }

  scene3d_test::RecordingScene recording_;
  // The device and scene are borrowed from the recording, which closes them in TearDown; a test
  // must not release them.
  r9::NullDevice* device_ = nullptr;
  IScene* scene_ = nullptr;
  qvtest::TempFolders temp_;
};

TEST_F(NodeKindsTest, BackgroundVerticesTextureMatrixAndColour) {
  const RECT rect{0, 0, 800, 600};
  ISceneNode* node = CreateBackground(scene_, &rect, "./gfx/", "none.png");
  auto* bg = As<CBackgroundNode>(node);
  ASSERT_NE(bg, nullptr);
  // The corners run bottom left, top left, bottom right, top right, the order of a two-triangle
  // strip. All are moved by half a pixel because Direct3D 9 puts pixel centres on whole
  // coordinates; 800 by 600 thus ends at 799.5 and 599.5.
  const float expected[4][4] = {
      {-0.5f, 599.5f, 0, 1}, {-0.5f, -0.5f, 0, 0}, {799.5f, 599.5f, 1, 1}, {799.5f, -0.5f, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    const VERTEX2D& v = bg->Vertices()[i];
    EXPECT_EQ(v.x, expected[i][0]);
    EXPECT_EQ(v.y, expected[i][1]);
    EXPECT_EQ(v.u, expected[i][2]);
    EXPECT_EQ(v.v, expected[i][3]);
    EXPECT_EQ(v.color, 0xFFFFFFFFu);
  }
  D3DXMATRIX scale;
  // Scaling by 4 turns each texture coordinate of 1 into 4 and leaves the zeros, so the image
  // repeats four times each way.
  D3DXMatrixScaling(&scale, 4, 4, 1);
  ASSERT_EQ(bg->SetTextureMatrix(&scale), S_OK);
  EXPECT_EQ(bg->Vertices()[0].v, 4.0f);
  EXPECT_EQ(bg->Vertices()[2].u, 4.0f);
  EXPECT_EQ(bg->Vertices()[2].v, 4.0f);
  EXPECT_EQ(bg->Vertices()[1].u, 0.0f);

  const D3DXCOLOR red(1, 0, 0, 1);
  EXPECT_EQ(bg->SetColor(1, &red), E_INVALIDARG);
  // Green is still 1, so the refused red did not replace the white.
  EXPECT_EQ(bg->GetColor(0, nullptr)->g, 1.0f);
  EXPECT_EQ(bg->GetColorCount(), 1);
  RECT untouched{1, 2, 3, 4};
  EXPECT_EQ(bg->GetRect(&untouched), E_NOTIMPL);
  EXPECT_EQ(untouched.right, 3);
  IBackground* iface = nullptr;
  ASSERT_TRUE(node->QueryInterface(IID_IBackground, reinterpret_cast<void**>(&iface)));
  iface->Release();
  node->Release();

  // The texture matrix before any rectangle still has four vertices to go to.
  CBackgroundNode early;
  // The object lives on the stack and holds a reference that is not given back, so that a count
  // falling to zero inside some call cannot try to delete it.
  early.AddRef();
  ASSERT_EQ(early.SetTextureMatrix(&scale), S_OK);
  ASSERT_EQ(early.Vertices().size(), 4u);
  EXPECT_EQ(early.Vertices()[2].u, 4.0f);
  ASSERT_EQ(early.SetRect(&rect), S_OK);
  EXPECT_EQ(early.Vertices()[2].u, 4.0f);  // the rectangle keeps the coordinates
}

TEST_F(NodeKindsTest, BackgroundDrawsWithoutDepthWrites) {
  const RECT rect{0, 0, 64, 64};
  ISceneNode* node = CreateBackground(scene_, &rect, nullptr, nullptr);
  device_->ClearCalls();
  ASSERT_EQ(node->Render(scene_), S_OK);
  // Depth writes go off before the draw and back on after it, so the background leaves nothing in
  // the depth buffer that could hide later nodes. With no image, stage 0 is unbound explicitly, or
  // the draw would use whatever texture was left there.
  const std::vector<std::string> expected = {"SetRenderState(ZWRITEENABLE, 0x0)", "SetTexture(0, null)",
                                             "SetFVF(0x144)", "DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 28",
                                             "SetRenderState(ZWRITEENABLE, 0x1)"};
  EXPECT_EQ(Calls(device_), expected);
  node->Release();
}

TEST_F(NodeKindsTest, BillboardVerticesPulseAndDepth) {
  ISceneNode* node = CreateBillboardQuad(scene_, D3DXVECTOR3(0, 0, 0), D3DXCOLOR(1, 1, 1, 1), 64, 64, nullptr,
                                         nullptr, 5.0f);
  auto* bb = As<CBillboardQuad>(node);
  // The quad is centred on its own origin, so a size of 64 gives corners at 32 either way.
  const float corners[4][4] = {{-32, -32, 0, 1}, {-32, 32, 0, 0}, {32, -32, 1, 1}, {32, 32, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    const LITVERTEX& v = bb->Vertices()[i];
    EXPECT_EQ(v.x, corners[i][0]);
    EXPECT_EQ(v.y, corners[i][1]);
    EXPECT_EQ(v.z, 0.0f);  // the factory's depth does not outlive Init
    EXPECT_EQ(v.u, corners[i][2]);
    EXPECT_EQ(v.v, corners[i][3]);
  }
  EXPECT_EQ(bb->SetColor(3, nullptr), E_POINTER);
  const D3DXCOLOR green(0, 1, 0, 1);
  // The billboard accepts index 7, where the background refuses index 1, and the colour still
  // reaches its vertices.
  EXPECT_EQ(bb->SetColor(7, &green), S_OK);
  EXPECT_EQ(bb->Vertices()[0].color, 0xFF00FF00u);

  // min 0.2, max 1.0, frequency π: alpha 1.0 at 0.5 s, 0.2 at 1.0 s, 0.6 at 1.5 s.
  ASSERT_EQ(bb->SetPulse(true, 0.2f, 1.0f, 3.14159265f), S_OK);
  // These are the alphas 1.0, 0.2 and 0.6 times 255, one for each update of half a second.
  const DWORD alphas[3] = {255, 51, 153};
  for (DWORD alpha : alphas) {
    bb->Update(0.5f);
    EXPECT_EQ(bb->Vertices()[3].color >> 24, alpha);
  }
  node->Release();
}

TEST_F(NodeKindsTest, BillboardStatePushesAndPops) {
  // Each list holds the states set before the draw, then those put back after it. The pulse adds
  // alpha blending at the front, and switching the depth test off changes only the first ZENABLE
  // value. The states do not come back in strict reverse order, so a change of order in the node
  // shows up here.
  struct Case {
    bool pulse, depthTest;
    std::vector<std::string> states;
  } cases[] = {
      {false, true,
       {"SetRenderState(LIGHTING, 0x0)", "SetRenderState(ZWRITEENABLE, 0x0)", "SetRenderState(ZENABLE, 0x1)",
        "SetRenderState(LIGHTING, 0x1)", "SetRenderState(ZWRITEENABLE, 0x1)", "SetRenderState(ZENABLE, 0x1)"}},
      {true, false,
       {"SetRenderState(ALPHABLENDENABLE, 0x1)", "SetRenderState(LIGHTING, 0x0)",
        "SetRenderState(ZWRITEENABLE, 0x0)", "SetRenderState(ZENABLE, 0x0)", "SetRenderState(LIGHTING, 0x1)",
        "SetRenderState(ZWRITEENABLE, 0x1)", "SetRenderState(ALPHABLENDENABLE, 0x0)",
        "SetRenderState(ZENABLE, 0x1)"}},
  };
  float x = 1;
  for (const Case& c : cases) {
    // Each case's billboard stands elsewhere, so its world is not the one
    // the device already holds from the case before.
    x += 1;
    ISceneNode* node = CreateBillboardQuad(scene_, D3DXVECTOR3(x, 2, 3), D3DXCOLOR(1, 1, 1, 1), 8, 8, nullptr,
                                           nullptr, 0.0f);
    auto* bb = As<CBillboardQuad>(node);
    bb->SetPulse(c.pulse, 0, 1, 1);
    bb->SetDepthTest(c.depthTest);
    device_->ClearCalls();
    ASSERT_EQ(node->Render(scene_), S_OK);
    EXPECT_EQ(LinesStarting(device_, "SetRenderState("), c.states);
    // The world drawn with is the billboard matrix: the inverse view
    // (identity here) at the node's position.
    const std::vector<std::string> worlds = LinesStarting(device_, "SetTransform(WORLD");
    ASSERT_EQ(worlds.size(), 1u);
    EXPECT_EQ(worlds[0], scene3d_test::WorldLine(scene3d_test::Translation(x, 2, 3)));
    EXPECT_EQ(LinesStarting(device_, "DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 24").size(), 1u);
    node->Release();
  }
}

// Batched billboards wait for the end of the walk and draw as one triangle
// list a texture (and depth test), in the order their textures first came,
// after every node that draws on its own; their corners are placed in world
// space, so the list is drawn with an identity world. Outside the walk a
// batched billboard draws itself.
TEST_F(NodeKindsTest, BatchedBillboardsDrawOnceATextureAfterTheWalk) {
  const std::string folder = temp_.Root() + "/";
  ASSERT_EQ(WriteStrip(device_, folder + "a.png", 4, {0xFFFF0000}), S_OK);
  ASSERT_EQ(WriteStrip(device_, folder + "b.png", 4, {0xFF00FF00}), S_OK);
  // The local reference is dropped once the scene holds the node, and the returned pointer stays
  // usable only as long as the scene keeps it.
  auto add = [&](const char* file, bool batched, bool depthTest, float x) {
    ISceneNode* node = CreateBillboardQuad(scene_, D3DXVECTOR3(x, 0, 5), D3DXCOLOR(1, 1, 1, 1), 1, 1,
                                           folder.c_str(), file, 0.0f);
    auto* bb = As<CBillboardQuad>(node);
    bb->SetBatched(batched);
    bb->SetDepthTest(depthTest);
    scene_->AddNode(node);
    node->Release();
    return bb;
  };
  // The five billboards give three batches and one draw of its own. The first and fourth share
  // texture and depth test, b.png stands alone, and the fifth has the texture of the first but no
  // depth test. The third is not batched and draws during the walk, ahead of them all.
  CBillboardQuad* first = add("a.png", true, true, 0);
  add("b.png", true, true, 1);
  add("a.png", false, true, 2);
  add("a.png", true, true, 3);
  add("a.png", true, false, 4);
  // Had the files not loaded, the billboards would share a null texture and the grouping below
  // would prove nothing.
  ASSERT_NE(first->GetTexture(), nullptr);
  device_->ClearCalls();
  ASSERT_EQ(scene_->Render(), S_OK);
  std::vector<std::string> draws;
  for (const std::string& line : Calls(device_))
    if (line.rfind("DrawPrimitiveUP(", 0) == 0 || line.rfind("SetRenderState(ZENABLE", 0) == 0)
      draws.push_back(line);
  // A quad is two triangles, so the batch of two billboards draws 4 and the others 2. Each draw
  // stands between the ZENABLE it asks for and the one that restores 1.
  const std::vector<std::string> expected = {
      // The billboard on its own, in the walk.
      "SetRenderState(ZENABLE, 0x1)", "DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 24",
      "SetRenderState(ZENABLE, 0x1)",
      // After the walk: "a.png" twice, "b.png", "a.png" without the depth test.
      "SetRenderState(ZENABLE, 0x1)", "DrawPrimitiveUP(TRIANGLELIST, 4, stride 24",
      "SetRenderState(ZENABLE, 0x1)", "SetRenderState(ZENABLE, 0x1)",
      "DrawPrimitiveUP(TRIANGLELIST, 2, stride 24", "SetRenderState(ZENABLE, 0x1)",
      "SetRenderState(ZENABLE, 0x0)", "DrawPrimitiveUP(TRIANGLELIST, 2, stride 24",
      "SetRenderState(ZENABLE, 0x1)"};
  EXPECT_EQ(draws, expected);
  // Keeps the last world set before the first triangle list, the one that list is drawn with.
  std::string world;
  for (const std::string& line : device_->Calls()) {
    if (line.rfind("SetTransform(WORLD", 0) == 0) world = line;
    if (line.rfind("DrawPrimitiveUP(TRIANGLELIST", 0) == 0) break;
  }
  EXPECT_EQ(world, scene3d_test::WorldLine(scene3d_test::Identity()));

  // The same billboard drawn outside the scene's walk draws itself.
  device_->ClearCalls();
  ASSERT_EQ(first->Render(scene_), S_OK);
  EXPECT_EQ(LinesStarting(device_, "DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 24").size(), 1u);
}

TEST_F(NodeKindsTest, BitstripFramesAcrossAndDown) {
  DestroyGlobalResourceManager();  // a stand-alone strip reads the file itself
  // Each frame has its own blue value, so a single texel tells which frame was copied: frame 3
  // must read 0x40.
  const std::vector<D3DCOLOR> colours = {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040,
                                         0xFF000050, 0xFF000060, 0xFF000070, 0xFF000080};
  const std::string wide = temp_.Root() + "/wide.png";
  const std::string tall = temp_.Root() + "/tall.png";
  ASSERT_EQ(WriteStrip(device_, wide, 64, colours), S_OK);
  // The last argument lays these frames out downwards. The strip is given only a path, so it has
  // to work out the direction, frame size and count from the image.
  ASSERT_EQ(WriteStrip(device_, tall, 16, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, false), S_OK);

  struct Case {
    std::string path;
    UINT size;
    int count;
    int frame;
    D3DCOLOR texel;
  } cases[] = {{wide, 64, 8, 3, 0xFF000040}, {wide, 64, 8, 7, 0xFF000080}, {tall, 16, 4, 2, 0xFF0000FF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    IBitstripTexture* strip = CreateBitstripTexture(device_, c.path.c_str());
    auto* concrete = static_cast<CBitstripTexture*>(strip);
    EXPECT_EQ(concrete->GetFrameSize(), c.size);
    EXPECT_EQ(strip->GetFrameCount(), c.count);
    ASSERT_EQ(strip->SetFrame(c.frame), S_OK);
    IDirect3DTexture9* texture = strip->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(FirstTexel(texture), c.texel);
    // GetTexture handed out a reference, which is given back before the strip drops its device
    // objects.
    texture->Release();
    // One past the last frame and -1 are both refused, and the current frame stays as it was.
    EXPECT_EQ(strip->SetFrame(c.count), E_INVALIDARG);
    EXPECT_EQ(strip->SetFrame(-1), E_INVALIDARG);
    EXPECT_EQ(strip->GetFrame(), c.frame);
    // An unreadable file is refused and the counts stay.
    EXPECT_TRUE(FAILED(strip->SetFile((temp_.Root() + "/none.png").c_str())));
    EXPECT_EQ(strip->GetFrameCount(), c.count);
    EXPECT_EQ(strip->InvalidateDeviceObjects(), S_OK);
    EXPECT_EQ(strip->GetTexture(), nullptr);
    // With its texture gone the strip cannot copy even a valid frame, and reports it.
    EXPECT_EQ(strip->SetFrame(0), E_FAIL);
    // The strip belongs to whoever created it and ends with delete, not with Release as the nodes
    // do.
    delete strip;
  }
  // Without a file set first there is nothing to create from, so Create fails.
  CBitstripTexture unread;
  EXPECT_EQ(unread.Create(device_), E_FAIL);
  EXPECT_EQ(unread.GetTexture(), nullptr);
}

TEST(BitstripPathTest, FolderDriveAndDirectoryWithFileNameAndExtension) {
  // Only the part of the folder up to its last separator counts, so A\B without a trailing one
  // loses B and gives A\C.dds. Any folder inside the file name is dropped as well, as sub is here.
  struct Case {
    const char* folder;
    const char* file;
    const char* path;
  } cases[] = {
      {"A\\B", "C.dds", "A\\C.dds"},
      {"A\\B\\", "C.dds", "A\\B\\C.dds"},
      {"./gfx/explosions/", "sub\\Exp_01.png", "./gfx/explosions/Exp_01.png"},
      {"C:\\x\\", "y", "C:\\x\\y"},
  };
  for (const Case& c : cases) EXPECT_EQ(BitstripPath(c.folder, c.file), c.path) << c.folder << " + " << c.file;
}

TEST_F(NodeKindsTest, StripAnimationStepsLoopsPausesAndHides) {
  DestroyGlobalResourceManager();
  const std::string path = temp_.Root() + "/eight.png";
  ASSERT_EQ(WriteStrip(device_, path, 8, std::vector<D3DCOLOR>(8, 0xFF808080)), S_OK);
  struct Case {
    bool loop;
    std::vector<float> steps;
    int frame;
  } cases[] = {
      {true, std::vector<float>(10, 0.05f), 7},   // 0.5 s: frame 15 mod 8
      {true, std::vector<float>(11, 0.05f), 0},   // 0.55 s: 16 mod 8
      {false, std::vector<float>(20, 0.05f), 7},  // the last frame stays
  };
  for (const Case& c : cases) {
    CBitstripBillboardNode node;
    node.AddRef();
    node.SetParams(D3DXVECTOR3(0, 0, 0), 8, 8, D3DXCOLOR(1, 1, 1, 1), (temp_.Root() + "/").c_str(), "eight.png");
    node.SetAnimation(30.0f, c.loop);
    // The strip is created straight on the device, so the animation runs without the scene.
    ASSERT_EQ(node.Strip().Create(device_), S_OK);
    for (float step : c.steps) node.Update(step);
    EXPECT_EQ(node.Strip().GetFrame(), c.frame);
  }

  CBitstripBillboardNode node;
  node.AddRef();
  node.SetParams(D3DXVECTOR3(0, 0, 0), 8, 8, D3DXCOLOR(1, 1, 1, 1), (temp_.Root() + "/").c_str(), "eight.png");
  ASSERT_EQ(node.Strip().Create(device_), S_OK);
  // No rate was set here, so the default applies; 30 frames a second fits the values, 0.1 s giving
  // frame 3.
  node.Update(0.1f);  // frame 3
  node.SetPaused(true);
  node.Update(10.0f);
  EXPECT_EQ(node.Strip().GetFrame(), 3);
  // The 10 seconds passed while paused are not added to the animation time, so there is no jump on
  // resuming.
  EXPECT_FLOAT_EQ(node.AnimationTime(), 0.1f);
  node.SetPaused(false);
  node.SetHidden(true);
  node.Update(0.05f);  // time goes on, nothing is copied
  EXPECT_EQ(node.Strip().GetFrame(), 3);
  node.SetHidden(false);
  // A step of zero is enough to catch up: the time stands at 0.15 s, which is frame 4.5 and shows
  // 4.
  node.Update(0.0f);
  EXPECT_EQ(node.Strip().GetFrame(), 4);

  // A bitstrip quad at 10 frames a second without loop on four frames.
  CBitstripQuadNode quad;
  quad.AddRef();
  quad.SetParams(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 1), D3DXCOLOR(1, 1, 1, 1), (temp_.Root() + "/").c_str(),
                 "eight.png");
  quad.SetAnimation(10.0f, false);
  ASSERT_EQ(quad.Strip().Create(device_), S_OK);
  std::vector<int> frames;
  // The frame is read before each step, so twelve reads give 0 to 7 and then four more 7s, the
  // last frame held without a loop.
  for (int i = 0; i < 12; ++i) {
    frames.push_back(quad.Strip().GetFrame());
    quad.Update(0.1f);
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7}));

  // A strip that failed to load never changes frame.
  CBitstripBillboardNode broken;
  broken.AddRef();
  broken.SetParams(D3DXVECTOR3(0, 0, 0), 8, 8, D3DXCOLOR(1, 1, 1, 1), "./", "none.png");
  for (int i = 0; i < 5; ++i) broken.Update(0.1f);
  EXPECT_EQ(broken.Strip().GetFrame(), 0);
}

TEST_F(NodeKindsTest, QuadCornersGiveExtentAndFlip) {
  // The corners lie 10 apart in x and 4 in z, so the quad reaches 5 and 2 either side of its
  // centre. Swapping them turns the signs round and mirrors the quad instead of giving the same
  // one.
  struct Case {
    D3DXVECTOR3 a, b;
    float x0, z0;
  } cases[] = {{D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 4), -5, -2},
               {D3DXVECTOR3(10, 0, 4), D3DXVECTOR3(0, 0, 0), 5, 2}};
  for (const Case& c : cases) {
    ISceneNode* node = CreateQuad(scene_, c.a, c.b, D3DXCOLOR(1, 1, 1, 1), nullptr, nullptr);
    auto* quad = As<CQuadNode>(node);
    const std::vector<LITVERTEX>& v = quad->Vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].x, c.x0);
    EXPECT_EQ(v[0].z, c.z0);
    EXPECT_EQ(v[1].z, -c.z0);
    EXPECT_EQ(v[2].x, -c.x0);
    EXPECT_EQ(v[3].x, -c.x0);
    EXPECT_EQ(v[3].z, -c.z0);
    EXPECT_EQ(node->GetPolyCount(), 2);
    device_->ClearCalls();
    node->Render(scene_);
    // The two states come back in reverse order, the last one set being restored first.
    const std::vector<std::string> expected = {
        "SetRenderState(LIGHTING, 0x0)", "SetRenderState(ZWRITEENABLE, 0x0)", "SetTexture(0, null)",
        "SetVertexShader(null)",         "SetFVF(0x142)",                     "DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 24",
        "SetRenderState(ZWRITEENABLE, 0x1)", "SetRenderState(LIGHTING, 0x1)"};
    EXPECT_EQ(Calls(device_), expected);
    node->Release();
  }
}

TEST(Quad3DTest, SizeBuildColourAndQuery) {
  I3DQuad* quad = Create3DQuad();
  auto* concrete = static_cast<C3DQuad*>(quad);
  EXPECT_EQ(concrete->Vertices()[0].color, 0u);
  ASSERT_EQ(quad->SetSize(D3DXVECTOR2(2, 4)), S_OK);
  // Setting the size alone already builds the quad, standing on y = 0 with x centred. Build(true)
  // then moves it down by half its height, so 0 to 4 becomes -2 to 2.
  const float standing[4][2] = {{-1, 0}, {-1, 4}, {1, 0}, {1, 4}};
  const float centred[4][2] = {{-1, -2}, {-1, 2}, {1, -2}, {1, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(concrete->Vertices()[i].x, standing[i][0]);
    EXPECT_EQ(concrete->Vertices()[i].y, standing[i][1]);
  }
  quad->Build(true);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(concrete->Vertices()[i].x, centred[i][0]);
    EXPECT_EQ(concrete->Vertices()[i].y, centred[i][1]);
  }
  EXPECT_EQ(concrete->Vertices()[1].v, 0.0f);
  EXPECT_EQ(concrete->Vertices()[2].u, 1.0f);
  D3DXVECTOR2 size;
  // GetSize fills the caller's vector and returns a pointer that can be read at once.
  EXPECT_EQ(*quad->GetSize(&size), D3DXVECTOR2(2, 4));
  // Starts non-null to show that the refused query clears it.
  void* other = &size;
  EXPECT_FALSE(quad->QueryInterface(IID_ISceneNode, &other));
  EXPECT_EQ(other, nullptr);
  quad->Release();
}

TEST_F(NodeKindsTest, SkyboxPutsProjectionAndStatesBack) {
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 1.0f, 100.0f);
  // The projection has to be on the device before the skybox is created, because the skybox takes
  // its first one from there.
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  ISceneNode* node = CreateSkybox(scene_, 10.0f, "./", "a", "b", "c", "d", "e", "f");
  auto* sky = As<CSkybox>(node);
  EXPECT_EQ(sky->SkyProjection(), projection);
  EXPECT_EQ(node->GetPolyCount(), 12);
  EXPECT_EQ(sky->SetTransform(nullptr), E_POINTER);
  EXPECT_EQ(sky->SkyProjection(), projection);
  D3DXMATRIX wide;
  D3DXMatrixPerspectiveFovLH(&wide, 2.0f, 1.0f, 0.1f, 10.0f);
  // From here the sky's projection differs from the device's; with equal ones the check after
  // rendering could not tell whether the old one was put back.
  ASSERT_EQ(sky->SetTransform(&wide), S_OK);
  // Face 2 is pushed out along +z, then turned a quarter about y: +x.
  D3DXVECTOR3 centre;
  const D3DXVECTOR3 origin(0, 0, 0);
  // Transforming the origin gives the centre of the face, 5 out from the middle of a box with
  // edges of 10.
  D3DXVec3TransformCoord(&centre, &origin, &sky->FaceMatrix(2));
  EXPECT_NEAR(centre.x, 5.0f, 1e-5);
  EXPECT_NEAR(centre.z, 0.0f, 1e-5);

  device_->ClearCalls();
  // The three calls run in the order a frame needs, and the device is compared only after the
  // last, when projection and states must all be back.
  ASSERT_EQ(node->PreRender(scene_), S_OK);
  ASSERT_EQ(node->Render(scene_), S_OK);
  ASSERT_EQ(node->PostRender(scene_), S_OK);
  D3DXMATRIX after;
  device_->GetTransform(D3DTS_PROJECTION, &after);
  EXPECT_EQ(after, projection);
  const std::vector<std::string> expected = {
      "SetRenderState(ZENABLE, 0x0)", "SetRenderState(ZWRITEENABLE, 0x0)", "SetRenderState(LIGHTING, 0x0)",
      "SetRenderState(ZENABLE, 0x1)", "SetRenderState(ZWRITEENABLE, 0x1)", "SetRenderState(LIGHTING, 0x1)"};
  EXPECT_EQ(LinesStarting(device_, "SetRenderState("), expected);
  // Six faces of two triangles each, matching the polygon count of 12 above.
  EXPECT_EQ(LinesStarting(device_, "DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 24").size(), 6u);
  // No face texture loaded: each face draws with stage 0 unbound.
  EXPECT_EQ(LinesStarting(device_, "SetTexture(0, null)").size(), 6u);
  ISkybox* iface = nullptr;
  ASSERT_TRUE(node->QueryInterface(IID_ISkybox, reinterpret_cast<void**>(&iface)));
  iface->Release();
  node->Release();
}

}  // namespace
