// A scene drawn by the GL device, compared with a golden image: the
// transparent pass draws the last queued node first, so of two overlapping
// half-transparent quads queued A then B, A ends on top.
#include <gtest/gtest.h>

#include <vector>

#include "golden.h"
#include "render9/gl_device.h"
#include "render9/test_hooks.h"
#include "scene3d/camera.h"
#include "scene3d/render_state_manager.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "scene3d/vertex_types.h"

namespace {

constexpr UINT kSize = 64;

// A flat, half-transparent quad of one colour in the z = 0 plane.
class QuadNode : public CSceneNode {
 public:
  QuadNode(const char* name, float left, D3DXCOLOR colour) {
    SetName(name);
    SetTransparent(true);
    const float right = left + 2.0f;
    m_vertices[0].Set(D3DXVECTOR3(left, 1, 0), colour);
    m_vertices[1].Set(D3DXVECTOR3(right, 1, 0), colour);
    m_vertices[2].Set(D3DXVECTOR3(left, -1, 0), colour);
    m_vertices[3].Set(D3DXVECTOR3(right, -1, 0), colour);
  }
  HRESULT Render(IScene* scene) override {
    IDirect3DDevice9* device = scene->GetDevice();
    IRenderStateManager* states = scene->GetRenderStateManager();
    device->SetFVF(LITCOLOREDVERTEX::FVF);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    states->SetColorStage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
    states->SetAlphaStage(0, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT);
    return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_vertices, sizeof(LITCOLOREDVERTEX));
  }
  LONG GetPolyCount() override { return 2; }

 private:
  LITCOLOREDVERTEX m_vertices[4]{};
};

TEST(SceneGl, TransparentQuadsQueuedFirstEndOnTop) {
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(r9::CreateHeadlessDevice(kSize, kSize, &device), S_OK)
      << "no EGL surfaceless display with a GL 3.3 core context";
  IScene* scene = CreateScene(device);
  ASSERT_NE(scene, nullptr);
  auto* camera = static_cast<CCamera*>(scene->GetCamera());
  camera->SetViewport(D3DVIEWPORT9{0, 0, kSize, kSize, 1, 100});
  camera->SetYAxisUp(true);
  camera->SetFreeLook(true);
  camera->SetEyeAndDirection(D3DXVECTOR3(0, 0, -5), D3DXVECTOR3(0, 0, 1));
  scene->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
  scene->SetClearColor(0xFF000000u);

  auto a = CCoreRef<ISceneNode>(new QuadNode("A", -1.5f, D3DXCOLOR(1, 0, 0, 0.5f)));
  auto b = CCoreRef<ISceneNode>(new QuadNode("B", -0.5f, D3DXCOLOR(0, 0, 1, 0.5f)));
  scene->AddNode(a.Get());
  scene->AddNode(b.Get());
  ASSERT_EQ(scene->Render(), S_OK);

  std::vector<DWORD> pixels;
  UINT w = 0, h = 0;
  ASSERT_EQ(r9::test::ReadBackBuffer(device, &pixels, &w, &h), S_OK);
  ASSERT_EQ(w, kSize);
  // In the overlap A (red) lies over B (blue): more red than blue.
  const DWORD centre = pixels[(kSize / 2) * kSize + kSize / 2];
  EXPECT_GT((centre >> 16) & 0xFF, centre & 0xFF) << std::hex << centre;
  EXPECT_TRUE(qvtest::MatchesGolden("scene3d", "transparent_order", pixels, w, h));

  a.Reset();
  b.Reset();
  scene->Cleanup();
  scene->Delete();
  DestroyGlobalResourceManager();
  EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
