// The model the graphics generator writes (tools/gfx/30_models.py) loads
// through the mesh and hierarchy readers with the frames, subsets and keys
// the script describes.
#include <gtest/gtest.h>

#include <string>

#include "render9/d3dx9.h"
#include "render9/null_device.h"
#include "scene3d/frame_hierarchy.h"

namespace {

// Loads one generated model through the hierarchy reader and checks what came out: two frames, the
// ring's mesh and material, and one animation set sampled at three times. The model has to be
// generated beforehand, and the message on the load names the target that does it. At the end the
// objects are handed back and the device must have no live resources.
TEST(GeneratedModel, ShockwaveRingLoadsAsTheScriptDescribes) {
  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(64, 64, &device), S_OK);
  const std::string path = std::string(QV_GFX_FOLDER) + "/models/shockwave01.x";
  // Must outlive the tree, because the same allocator is passed to D3DXFrameDestroy at the end.
  CD3DXHierarchyAllocator_EX allocator;
  D3DXFRAME* root = nullptr;
  ID3DXAnimationController* controller = nullptr;
  ASSERT_EQ(D3DXLoadMeshHierarchyFromXA(path.c_str(), D3DXMESH_MANAGED, device, &allocator, nullptr, &root,
                                        &controller),
            S_OK)
      << path << " (made by the qv_content target)";
  auto* top = static_cast<D3DXFRAME_EX*>(root);
  EXPECT_STREQ(top->Name, "Shockwave");
  auto* ring = static_cast<D3DXFRAME_EX*>(top->pFrameFirstChild);
  ASSERT_NE(ring, nullptr);
  EXPECT_STREQ(ring->Name, "Ring");
  DWORD frames = 0;
  top->Count(&frames);
  EXPECT_EQ(frames, 2u);

  // 16 segments of two triangles, 17 × 2 vertices, one textured subset.
  auto* container = static_cast<D3DXMESHCONTAINER_EX*>(ring->pMeshContainer);
  ASSERT_NE(container, nullptr);
  ID3DXMesh* mesh = container->MeshData.pMesh;
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetNumFaces(), 32u);
  EXPECT_EQ(mesh->GetNumVertices(), 34u);
  ASSERT_EQ(container->NumMaterials, 1u);
  EXPECT_STREQ(container->pMaterials[0].pTextureFilename, "shockwave.png");

  // "Expand" scales the ring from 0.2 through 1.0 at half a second to 1.4.
  ASSERT_NE(controller, nullptr);
  ID3DXAnimationSet* expand = nullptr;
  ASSERT_EQ(controller->GetAnimationSetByName("Expand", &expand), S_OK);
  EXPECT_DOUBLE_EQ(expand->GetPeriod(), 1.0);
  ASSERT_EQ(expand->GetNumAnimations(), 1u);
  // The last time stays just under the one-second period, so that the sample cannot wrap round to
  // the first key. The scale there is about 1.3999992, well within the tolerance of 1.4.
  const double times[3] = {0.0, 0.5, 0.999999};
  const float scales[3] = {0.2f, 1.0f, 1.4f};
  for (int i = 0; i < 3; ++i) {
    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation;
    ASSERT_EQ(expand->GetSRT(times[i], 0, &scale, &rotation, &translation), S_OK);
    EXPECT_NEAR(scale.x, scales[i], 1e-4f) << times[i];
    // The ring widens without growing in y, so this scale stays at 1 for all three times.
    EXPECT_NEAR(scale.y, 1.0f, 1e-4f);
  }
  expand->Release();
  controller->Release();
  EXPECT_EQ(D3DXFrameDestroy(root, &allocator), S_OK);
  EXPECT_EQ(device->LiveResources(), 0u);
  device->Release();
}

}  // namespace
