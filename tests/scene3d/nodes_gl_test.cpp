// The library's node kinds and the particle emitter drawn by the GL device,
// compared with golden images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.h"
#include "render9/gl_device.h"
#include "render9/test_hooks.h"
#include "scene3d/background.h"
#include "scene3d/billboard.h"
#include "scene3d/camera.h"
#include "scene3d/particle_emitter.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "scene3d/skybox.h"
#include "scene_test_support.h"
#include "support/test_support.h"

namespace {

using scene3d_test::WriteStrip;

// Edge in pixels of the back buffer, the camera's viewport and the backdrop's rectangle. The
// golden images are drawn at this size, so a new value needs new images.
constexpr UINT kNodesSize = 64;

class NodesGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateHeadlessDevice(kNodesSize, kNodesSize, &device_), S_OK)
        << "no EGL surfaceless display with a GL 3.3 core context";
    scene_ = CreateScene(device_);
    ASSERT_NE(scene_, nullptr);
    camera_ = static_cast<CCamera*>(scene_->GetCamera());
    // The last two fields are MinZ and MaxZ. They get 1 and 100 here, not the 0 to 1 depth range
    // of an ordinary Direct3D viewport.
    camera_->SetViewport(D3DVIEWPORT9{0, 0, kNodesSize, kNodesSize, 1, 100});
    camera_->SetYAxisUp(true);
    camera_->SetFreeLook(true);
    // The eye stands five units before the origin and looks along +z, so nodes placed at z = 0 are
    // in front of it.
    camera_->SetEyeAndDirection(D3DXVECTOR3(0, 0, -5), D3DXVECTOR3(0, 0, 1));
    scene_->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
    scene_->SetClearColor(0xFF000000u);
    // The slash at the end matters, because file names are appended to this string directly.
    folder_ = temp_.Root() + "/";
  }
  void TearDown() override {
    // The scene goes first, then the shared manager, then the device. The final count of 0 proves
    // that neither of the first two left a reference to the device behind.
    scene_->Cleanup();
    scene_->Delete();
    DestroyGlobalResourceManager();
    EXPECT_EQ(device_->Release(), 0u);
  }
  // Adds the node to the scene and gives up the factory's reference.
  void Add(ISceneNode* node) {
    ASSERT_NE(node, nullptr);
    scene_->AddNode(node);
    node->Release();
  }
  ::testing::AssertionResult Draws(const char* golden) {
    // Zero elapsed time keeps an animated node on the frame the test has put it on. A failed
    // update skips the render.
    if (scene_->Update(0.0f) != S_OK || scene_->Render() != S_OK) return ::testing::AssertionFailure() << "render";
    std::vector<DWORD> pixels;
    UINT w = 0, h = 0;
    if (r9::test::ReadBackBuffer(device_, &pixels, &w, &h) != S_OK) return ::testing::AssertionFailure() << "read";
    return qvtest::MatchesGolden("scene3d", golden, pixels, w, h);
  }

  IDirect3DDevice9* device_ = nullptr;
  IScene* scene_ = nullptr;
  // Borrowed from the scene, so the fixture doesn't release it.
  CCamera* camera_ = nullptr;
  qvtest::TempFolders temp_;
  std::string folder_;
};

// A backdrop tiled twice across, a billboard and a bit-strip billboard
// showing frame 3 of a strip whose frame n has n + 1 bright bars.
TEST_F(NodesGlTest, BackgroundBillboardAndStripFrame) {
  ASSERT_EQ(WriteStrip(device_, folder_ + "bands.png", 8, {0xFF402020, 0xFF204020, 0xFF202040, 0xFF404040}), S_OK);
  // Frames of 16 pixels: dark blue with n + 1 white bars two pixels wide.
  {
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(16 * 6, 16, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr),
              S_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), S_OK);
    for (UINT y = 0; y < 16; ++y) {
      // Rows are found through Pitch, since the surface may pad a row beyond its 96 * 4 bytes.
      auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch);
      for (UINT x = 0; x < 16 * 6; ++x) {
        const UINT frame = x / 16, inFrame = x % 16;
        // In frame 3, columns 1-2, 4-5, 7-8 and 10-11 are white: column 10 gives 9 % 3 = 0 and 9 /
        // 3 = 3, which is still within the frame number, while column 13 gives 12 / 3 = 4 and
        // stays blue.
        const bool bar = y >= 3 && y < 13 && inFrame >= 1 && (inFrame - 1) % 3 < 2 && (inFrame - 1) / 3 <= frame;
        row[x] = bar ? 0xFFFFFFFF : 0xFF000080;
      }
    }
    surface->UnlockRect();
    ASSERT_EQ(D3DXSaveSurfaceToFileA((folder_ + "numbers.png").c_str(), D3DXIFF_PNG, surface, nullptr, nullptr), S_OK);
    surface->Release();
  }

  const RECT screen{0, 0, static_cast<LONG>(kNodesSize), static_cast<LONG>(kNodesSize)};
  ISceneNode* backdrop = CreateBackground(scene_, &screen, folder_.c_str(), "bands.png");
  IBackground* background = nullptr;
  // QueryInterface answers with a truth value here, not with an HRESULT, whose S_OK is 0 and would
  // fail this check.
  ASSERT_TRUE(backdrop->QueryInterface(IID_IBackground, reinterpret_cast<void**>(&background)));
  D3DXMATRIX twice;
  // A scale of 2 in x stretches the texture coordinate over two repeats, while y and z stay as
  // they are.
  D3DXMatrixScaling(&twice, 2, 1, 1);
  background->SetTextureMatrix(&twice);
  background->Release();
  Add(backdrop);
  Add(CreateBillboardQuad(scene_, D3DXVECTOR3(-1.2f, 0, 0), D3DXCOLOR(1, 1, 0.5f, 1), 1.8f, 1.8f,
                          folder_.c_str(), "bands.png", 0));
  ISceneNode* strip = CreateBitstripBillboard(scene_, D3DXVECTOR3(1.2f, 0, 0), D3DXCOLOR(1, 1, 1, 1), 2, 2,
                                              folder_.c_str(), "numbers.png", 10.0f, true);
  ASSERT_NE(strip, nullptr);
  // At 10 frames a second, 0.35 s is 3.5 frames, cut down to 3. The half frame keeps the result
  // clear of rounding at a frame border.
  strip->Update(0.35f);  // frame 3
  EXPECT_EQ(static_cast<CBitstripBillboardNode*>(strip)->Strip().GetFrame(), 3);
  Add(strip);
  EXPECT_TRUE(Draws("nodes_background_billboard_strip"));
}

// Additive particles: overlapping points add up towards white.
TEST_F(NodesGlTest, AdditiveParticles) {
  auto* emitter = static_cast<CParticleEmitter*>(CreateParticleEmitter());
  std::uint32_t step = 0;
  // A fixed generator makes the picture repeatable. Its state lives in `step`, which has to
  // outlast the updates that draw from it.
  emitter->SetRandomSource(
      [](void* context) {
        auto* s = static_cast<std::uint32_t*>(context);
        *s = *s * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so the lowest eight are
        // dropped and the next sixteen used.
        return (*s >> 8) & 0xFFFF;
      },
      &step);
  emitter->SetDefaults();
  emitter->SetSpawnDirection(0, D3DXVECTOR3(-4, -4, -1));
  emitter->SetSpawnDirection(1, D3DXVECTOR3(4, 4, 1));
  emitter->SetSize(0, 0.3f);
  emitter->SetSize(1, 0.6f);
  // A life of 10 s is far beyond the 0.55 s simulated, so no particle dies before the drawing.
  emitter->SetLife(0, 10.0f);
  emitter->SetLife(1, 10.0f);
  emitter->SetEmission(0, 600);
  emitter->SetEmission(1, 600);
  emitter->SetColor(D3DXCOLOR(0.5f, 0.25f, 0.1f, 1));
  emitter->Update(0.05f);  // 30 particles at the origin
  // With the emission at zero the next update moves the 30 particles without adding new ones at
  // the origin.
  emitter->SetEmission(0, 0);
  emitter->SetEmission(1, 0);
  emitter->Update(0.5f);  // spread out
  ASSERT_EQ(emitter->LiveParticles().size(), 30u);

  // Drawn with the scene's world, view and projection set by a frame.
  ASSERT_EQ(scene_->Update(0.0f), S_OK);
  ASSERT_EQ(scene_->Render(), S_OK);
  // The emitter isn't a node of the scene. The frame above serves to set the transforms, so its
  // picture is wiped before the emitter draws in a BeginScene pair of its own.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  device_->BeginScene();
  EXPECT_EQ(emitter->Render(scene_), S_OK);
  device_->EndScene();
  std::vector<DWORD> pixels;
  UINT w = 0, h = 0;
  ASSERT_EQ(r9::test::ReadBackBuffer(device_, &pixels, &w, &h), S_OK);
  EXPECT_TRUE(qvtest::MatchesGolden("scene3d", "particles_additive", pixels, w, h));
  emitter->Release();
}

// A skybox of six coloured faces seen from inside, looking towards a corner
// so that three faces show.
TEST_F(NodesGlTest, SkyboxFromInside) {
  // The order is that of the file arguments of CreateSkybox, and colours[i] belongs to names[i].
  const char* names[6] = {"front.png", "back.png", "right.png", "left.png", "top.png", "bottom.png"};
  const D3DCOLOR colours[6] = {0xFFC03030, 0xFF30C030, 0xFF3030C0, 0xFFC0C030, 0xFF30C0C0, 0xFFC030C0};
  for (int i = 0; i < 6; ++i) ASSERT_EQ(WriteStrip(device_, folder_ + names[i], 8, {colours[i]}), S_OK);
  // All three components are positive, which points the view at the corner where the +x, +y and +z
  // sides meet.
  camera_->SetEyeAndDirection(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0.8f, 1.2f));
  ISceneNode* sky = CreateSkybox(scene_, 10.0f, folder_.c_str(), names[0], names[1], names[2], names[3], names[4],
                                 names[5]);
  ISkybox* iface = nullptr;
  ASSERT_TRUE(sky->QueryInterface(IID_ISkybox, reinterpret_cast<void**>(&iface)));
  D3DXMATRIX projection;
  // The box gets its own projection, 90 degrees wide and with the near plane at 0.1 instead of the
  // camera's 1.
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, 0.1f, 100.0f);
  iface->SetTransform(&projection);
  iface->Release();
  // Checking the textures first tells a face that failed to load from one drawn in the wrong
  // place.
  for (int i = 0; i < 6; ++i) EXPECT_NE(static_cast<CSkybox*>(sky)->FaceTexture(i), nullptr) << i;
  Add(sky);
  EXPECT_TRUE(Draws("skybox_inside"));
}

}  // namespace
