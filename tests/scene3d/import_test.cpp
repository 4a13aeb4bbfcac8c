// Calls what the game programs import from libScenelith.so, through the
// shared library alone.
#include <gtest/gtest.h>

#include "scene3d/background.h"
#include "scene3d/billboard.h"
#include "scene3d/bitstrip_texture.h"
#include "scene3d/bound_box.h"
#include "render9/null_device.h"
#include "scene3d/motion_path.h"
#include "scene3d/particle_emitter.h"
#include "scene3d/quad3d.h"
#include "scene3d/quad_node.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "scene3d/scenelith.h"
#include "scene3d/vertex_types.h"

namespace {

// Uses the library's exports the way a linked program would: plain functions, boxes, nodes, the
// global resource manager, scenes, motion paths and the object factories. The scene tests make a
// device, build a scene on it, add nodes and run Update before Render. They then take things down
// in a fixed order: the scene is cleaned up and deleted, the global manager is destroyed, and the
// device is released last.
TEST(ScenelithImports, MarkerExportsResolveThroughTheLibrary) {
  EXPECT_EQ(fnScenelith(), 42);
  EXPECT_EQ(nScenelith, 0);
}

// The box members and the vertex setter that both programs import.
TEST(ScenelithImports, BoxAndVertex) {
  CBoundBox box;
  EXPECT_TRUE(box.IsEmpty());
  box.Union(D3DXVECTOR3(1, 1, 1));
  CBoundBox other;
  other.Set(D3DXVECTOR3(-1, 0, 0), D3DXVECTOR3(0, 2, 0));
  box.Union(other);
  // The point (1, 1, 1) joined with a box from (-1, 0, 0) to (0, 2, 0) takes the lowest and
  // highest value on each axis.
  EXPECT_EQ(box.Lo(), D3DXVECTOR3(-1, 0, 0));
  EXPECT_EQ(box.Hi(), D3DXVECTOR3(1, 2, 1));
  EXPECT_EQ(box.Mid(), D3DXVECTOR3(0, 1, 0.5f));
  // Axis 1 is y, which runs from 0 to 2.
  EXPECT_EQ(box.Range(1), 2.0f);
  box.Scale(D3DXVECTOR3(2, 1, 1));
  EXPECT_EQ(box.Lo().x, -2.0f);
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 0, 0, 10);
  box.TransformBy(&m);
  // The high z was 1 and the matrix moves it by 10.
  EXPECT_EQ(box.Hi().z, 11.0f);
  box.SetEmpty();
  EXPECT_TRUE(box.IsEmpty());

  LITCOLOREDVERTEX v{};
  v.Set(D3DXVECTOR3(1, 2, 3), D3DXCOLOR(1.0f, 0.5f, 0.0f, 2.0f));
  // Alpha 2.0 is clamped to 1 and gives FF, red gives FF, green 0.5 rounds to 80 and blue gives
  // 00, in the order ARGB.
  EXPECT_EQ(v.color, 0xFFFF8000u);
  // D3DFVF_XYZ (0x002) with D3DFVF_DIFFUSE (0x040).
  EXPECT_EQ(LITCOLOREDVERTEX::FVF, 0x42u);
}

// A node of the program's own kind, built on the library's interface.
TEST(ScenelithImports, ProgramNodesDeriveFromTheInterface) {
  auto parent = CCoreRef<ISceneNode>(new CSceneNode);
  auto child = CCoreRef<ISceneNode>(new CSceneNode);
  child->SetName("child");
  EXPECT_EQ(parent->AddChild(child.Get()), S_OK);
  EXPECT_EQ(parent->FindNode("child"), child.Get());
  void* out = nullptr;
  // Success comes back as a true value here, not as S_OK, which is zero. The call also adds a
  // reference, which the next line gives back.
  EXPECT_TRUE(child->QueryInterface(IID_ISceneNode, &out));
  static_cast<ISceneNode*>(out)->Release();
}

// The resource manager's life cycle and registry, as both programs drive
// it, and the expansion's extra imports.
TEST(ScenelithImports, GlobalResourceManager) {
  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(16, 16, &device), S_OK);
  EXPECT_EQ(InitializeGlobalResourceManager(), S_OK);
  EXPECT_EQ(ResourceManagerSetBaseDirectory("Gfx"), S_OK);
  // A folder that does not exist counts as nothing to register, not as a failure.
  EXPECT_EQ(ResourceManagerRegisterFiles("/no/such/folder", "*.png"), S_OK);
  EXPECT_EQ(ResourceManagerFindFile("Gfx\\Hull.png"), nullptr);
  EXPECT_EQ(ResourceManagerFileExists("/no/such/file.png"), 0);
  EXPECT_EQ(InvalidateGlobalResourceManager(device), S_OK);
  EXPECT_EQ(RestoreGlobalResourceManager(device), S_OK);
  EXPECT_EQ(GetTextureFromGlobalResourceManager(device, "Gfx\\", "Hull.png", ".dds", true), nullptr);
  EXPECT_EQ(DestroyGlobalResourceManager(), S_OK);
  // Without a global manager the name comes back unchanged, whereas an existing manager answered
  // null for the same unregistered file above.
  EXPECT_STREQ(ResourceManagerFindFile("Gfx\\Hull.png"), "Gfx\\Hull.png");
  device->Release();
}

// A scene made through the library on a device made through the same
// device library, drawing a node of the program's own kind.
TEST(ScenelithImports, SceneOnTheSharedDevice) {
  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(64, 64, &device), S_OK);
  IScene* scene = CreateScene(device);
  ASSERT_NE(scene, nullptr);
  auto node = CCoreRef<ISceneNode>(new CSceneNode);
  EXPECT_EQ(scene->AddNode(node.Get()), S_OK);
  scene->SetRenderFlags(SCENE_CLEAR | SCENE_BEGIN_END);
  EXPECT_EQ(scene->Update(0.016f), S_OK);
  EXPECT_EQ(scene->Render(), S_OK);
  // The begin and end flag makes the scene close its own frame, so EndScene has to be the last
  // call the device saw.
  EXPECT_EQ(device->Calls().back(), "EndScene()");
  scene->Cleanup();
  scene->Delete();
  DestroyGlobalResourceManager();
  device->Release();
}

TEST(ScenelithImports, MotionPaths) {
  IBSplineMotionPath* path = CreateBSplineMotionPath();
  ASSERT_NE(path, nullptr);
  for (int i = 0; i < 5; ++i) path->AddPoint(D3DXVECTOR3(static_cast<float>(i), 0, 0), 1);
  // The start value is one that the path cannot produce, since its points all have y 0; a y that
  // is no longer 9 proves that Evaluate wrote the position.
  D3DXVECTOR3 pos(9, 9, 9);
  path->Evaluate(2.5f, &pos, nullptr, nullptr);
  EXPECT_NE(pos.y, 9.0f);
  EXPECT_EQ(path->Release(), 0);
  const D3DXVECTOR3 p0(0, 0, 0), p1(1, 0, 0), p2(2, 0, 0), p3(3, 0, 0);
  D3DXVECTOR3 out;
  // At parameter 1 the first three control points have no weight, so the curve ends exactly on the
  // last one.
  ASSERT_NE(CubicBezierCurve(&out, 1.0f, &p0, &p1, &p2, &p3), nullptr);
  EXPECT_EQ(out, p3);
}

// The node, quad and particle factories both programs import, called
// through the library and used through their interfaces only.
TEST(ScenelithImports, NodeAndParticleFactories) {
  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(64, 64, &device), S_OK);
  IScene* scene = CreateScene(device);
  ASSERT_NE(scene, nullptr);
  const RECT rect{0, 0, 64, 64};
  const D3DXCOLOR white(1, 1, 1, 1);
  const D3DXVECTOR3 origin(0, 0, 0), corner(1, 0, 1);
  // The test never creates none.png, and the quad gets no image at all, yet each factory still has
  // to return a working node.
  ISceneNode* nodes[] = {
      CreateBackground(scene, &rect, "./gfx/", "none.png"),
      CreateBillboardQuad(scene, origin, white, 1, 1, "./gfx/", "none.png", 0),
      CreateBitstripBillboard(scene, origin, white, 1, 1, "./gfx/", "none.png", 30, true),
      CreateQuad(scene, origin, corner, white, nullptr, nullptr),
      CreateBitstripQuad(scene, origin, corner, white, "./gfx/", "none.png", 30, false),
  };
  for (ISceneNode* node : nodes) {
    ASSERT_NE(node, nullptr);
    IColoredNode* coloured = nullptr;
    EXPECT_TRUE(node->QueryInterface(IID_IColoredNode, reinterpret_cast<void**>(&coloured)));
    EXPECT_EQ(coloured->GetColorCount(), 1);
    coloured->Release();
    EXPECT_EQ(scene->AddNode(node), S_OK);
    // Drops the factory's reference. The scene must hold its own by now, because the nodes are
    // still updated and rendered below.
    node->Release();
  }
  EXPECT_EQ(scene->Update(0.1f), S_OK);
  EXPECT_EQ(scene->Render(), S_OK);

  IBitstripTexture* strip = CreateBitstripTexture(device, "none.png");
  ASSERT_NE(strip, nullptr);
  // With no image loaded the strip has no frames, but the object itself is still made.
  EXPECT_EQ(strip->GetFrameCount(), 0);
  // The strip is deleted directly, while the quad and the emitter below are released.
  delete strip;

  I3DQuad* quad = Create3DQuad();
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->SetSize(D3DXVECTOR2(2, 2)), S_OK);
  EXPECT_EQ(quad->Render(device), S_OK);
  quad->Release();

  IParticleEmitter* emitter = CreateParticleEmitter();
  ASSERT_NE(emitter, nullptr);
  emitter->SetDefaults();
  EXPECT_EQ(emitter->Update(0.1f), S_OK);
  EXPECT_EQ(emitter->Render(scene), S_OK);
  EXPECT_STREQ(emitter->GetTextureName(), "particle.png");
  emitter->Release();

  scene->Cleanup();
  scene->Delete();
  DestroyGlobalResourceManager();
  // Zero shows that the scene, its nodes, the quad and the emitter have all let go of the device.
  EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
