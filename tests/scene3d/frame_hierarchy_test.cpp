// Frame trees: the fixture model loaded through the allocator, the members'
// cases, and trees too deep or too long for recursion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render9/d3dx9.h"
#include "render9/null_device.h"
#include "scene3d/frame_hierarchy.h"
#include "support/test_support.h"

namespace {

// Checks the frame tree, its mesh containers and the allocator that makes them, on trees read from
// model files and on trees linked by hand. Frame() gives a node its own heap copy of the name and
// takes the sibling before the child, so a tree is written from its leaves up. Controllers write
// into the frames' matrices, so the animation tests advance time and then read those matrices.
// TearDown demands that the device has no live resources left, which makes each test of the
// fixture a leak check on meshes as well.
D3DXFRAME_EX* Frame(const char* name, D3DXFRAME_EX* sibling = nullptr, D3DXFRAME_EX* child = nullptr) {
  auto* f = new D3DXFRAME_EX;
  if (name != nullptr) {
    f->Name = new char[std::strlen(name) + 1];
    std::strcpy(f->Name, name);
  }
  f->pFrameSibling = sibling;
  f->pFrameFirstChild = child;
  return f;
}

// The cast holds because the frames in these tests come from Frame() or from allocator_, which
// both make the extended type.
D3DXFRAME_EX* Ex(D3DXFRAME* f) { return static_cast<D3DXFRAME_EX*>(f); }

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(r9::CreateNullDevice(64, 64, &device_), S_OK); }
  void TearDown() override {
    EXPECT_EQ(device_->LiveResources(), 0u) << "every mesh was given back";
    // A count above zero would mean that something still holds a reference to the device.
    EXPECT_EQ(device_->Release(), 0u);
  }
  // The caller has to release the controller and then destroy the root.
  D3DXFRAME_EX* LoadShip(ID3DXAnimationController** controller) {
    D3DXFRAME* root = nullptr;
    const std::string path = qvtest::FixturePath("gfx/ship3.x");
    EXPECT_EQ(D3DXLoadMeshHierarchyFromXA(path.c_str(), D3DXMESH_MANAGED, device_, &allocator_, nullptr, &root,
                                          controller),
              S_OK);
    return Ex(root);
  }
  // The caller holds the one reference. CreateMeshContainer takes another for the container, so
  // tests release theirs straight after that call.
  ID3DXMesh* Mesh(DWORD faces = 2) {
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(faces, 3, D3DXMESH_MANAGED, D3DFVF_XYZ, device_, &mesh), S_OK);
    return mesh;
  }
  r9::NullDevice* device_ = nullptr;
  CD3DXHierarchyAllocator_EX allocator_;
};

TEST_F(FrameTest, FixtureLoadsItsFramesMatricesSubsetsAndMaterials) {
  ID3DXAnimationController* controller = nullptr;
  D3DXFRAME_EX* root = LoadShip(&controller);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Name, "Root");
  EXPECT_EQ(root->pFrameSibling, nullptr);
  // Translation sits in the fourth row of a D3DX matrix: _41 is x, _42 is y and _43 is z.
  EXPECT_FLOAT_EQ(root->TransformationMatrix._43, 5.0f);
  D3DXFRAME_EX* body = Ex(root->pFrameFirstChild);
  ASSERT_NE(body, nullptr);
  EXPECT_STREQ(body->Name, "Body");
  EXPECT_FLOAT_EQ(body->TransformationMatrix._42, 1.0f);
  D3DXFRAME_EX* turret = Ex(body->pFrameFirstChild);
  ASSERT_NE(turret, nullptr);
  EXPECT_STREQ(turret->Name, "Turret");
  EXPECT_EQ(turret->pFrameFirstChild, nullptr);
  EXPECT_FLOAT_EQ(turret->TransformationMatrix._41, 0.0f);
  EXPECT_FLOAT_EQ(turret->TransformationMatrix._43, 1.0f);
  DWORD count = 0;
  root->Count(&count);
  EXPECT_EQ(count, 3u);

  auto* hull = static_cast<D3DXMESHCONTAINER_EX*>(body->pMeshContainer);
  ASSERT_NE(hull, nullptr);
  EXPECT_STREQ(hull->Name, "Hull");
  EXPECT_EQ(hull->pNextMeshContainer, nullptr);
  EXPECT_EQ(root->pMeshContainer, nullptr);
  ASSERT_EQ(hull->NumMaterials, 3u);
  EXPECT_STREQ(hull->pMaterials[0].pTextureFilename, "paint.png");
  EXPECT_STREQ(hull->pMaterials[1].pTextureFilename, "metal.png");
  EXPECT_EQ(hull->pMaterials[2].pTextureFilename, nullptr);
  EXPECT_FLOAT_EQ(hull->pMaterials[0].MatD3D.Diffuse.r, 0.8f);
  EXPECT_FLOAT_EQ(hull->pMaterials[2].MatD3D.Emissive.g, 0.3f);
  // Loading through the allocator leaves one empty slot per material; the resource manager is what
  // puts textures into them.
  for (DWORD i = 0; i < 3; ++i) EXPECT_EQ(hull->ppTextures[i], nullptr);
  ID3DXMesh* mesh = hull->MeshData.pMesh;
  EXPECT_EQ(hull->MeshData.Type, D3DXMESHTYPE_MESH);
  EXPECT_EQ(mesh->GetNumFaces(), 12u);
  DWORD subsets = 0;
  mesh->GetAttributeTable(nullptr, &subsets);
  EXPECT_EQ(subsets, 3u);
  ASSERT_NE(hull->pAdjacency, nullptr);
  // 12 faces with three edges each make 36 entries. An edge without a neighbour would hold
  // 0xFFFFFFFF, so values below 12 throughout mean the hull is closed.
  for (int i = 0; i < 36; ++i) EXPECT_LT(hull->pAdjacency[i], 12u);

  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GetNumAnimationSets(), 1u);
  ID3DXAnimationSet* spin = nullptr;
  ASSERT_EQ(controller->GetAnimationSetByName("Spin", &spin), S_OK);
  EXPECT_DOUBLE_EQ(spin->GetPeriod(), 1.0);  // 100 ticks at 100 a second
  EXPECT_EQ(spin->GetNumAnimations(), 2u);
  // Half a period: Body at scale 1.5, a quarter turn... its translation y 2.
  controller->SetTrackAnimationSet(0, spin);
  controller->SetTrackPosition(0, 0.0);
  // Half a second is tick 50, where the turret's x is 4 × 50 / 80 = 2.5.
  controller->AdvanceTime(0.5, nullptr);
  EXPECT_DOUBLE_EQ(controller->GetTime(), 0.5);
  EXPECT_NEAR(body->TransformationMatrix._42, 2.0f, 1e-5f);
  // The turret's matrix keys: x 0 at tick 0, 4 at tick 80, held after.
  EXPECT_NEAR(turret->TransformationMatrix._41, 2.5f, 1e-5f);
  // This brings the time to 0.9 seconds, tick 90, which is past the turret's last change at tick
  // 80, so its x stays at 4.
  controller->AdvanceTime(0.4, nullptr);
  EXPECT_NEAR(turret->TransformationMatrix._41, 4.0f, 1e-5f);
  // A clone plays into the same frames until others are registered.
  ID3DXAnimationController* clone = nullptr;
  ASSERT_EQ(controller->CloneAnimationController(controller->GetMaxNumAnimationOutputs(),
                                                 controller->GetMaxNumAnimationSets(),
                                                 controller->GetMaxNumTracks(), controller->GetMaxNumEvents(),
                                                 &clone),
            S_OK);
  D3DXFRAME_EX* copy = root->DeepClone();
  // Outputs are matched to frames by name, so from here the clone moves the copied tree and no
  // longer the original.
  ASSERT_EQ(D3DXFrameRegisterNamedMatrices(copy, clone), S_OK);
  // The clone already has Spin on its track, so it needs just a new start position.
  clone->SetTrackPosition(0, 0.0);
  // A quarter second is tick 25. Body's y climbs from 1 to 2 over the first 50 ticks, which gives
  // 1 + 25 / 50 = 1.5.
  clone->AdvanceTime(0.25, nullptr);
  EXPECT_NEAR(Ex(copy->pFrameFirstChild)->TransformationMatrix._42, 1.5f, 1e-5f);
  EXPECT_NEAR(body->TransformationMatrix._42, 2.8f, 1e-5f) << "the original stays where it was (tick 90)";
  EXPECT_EQ(clone->SetTrackAnimationSet(0, nullptr), S_OK);
  // The controllers write into frame matrices, so each one is released before the tree it plays
  // into is destroyed.
  clone->Release();
  copy->Destroy();
  spin->Release();
  controller->Release();
  EXPECT_EQ(D3DXFrameDestroy(root, &allocator_), S_OK);
}

TEST_F(FrameTest, ControllerPlaysTheSetOnItsTrack) {
  D3DXFRAME* root = nullptr;
  ID3DXAnimationController* controller = nullptr;
  const std::string path = qvtest::FixturePath("gfx/walkrun.x");
  ASSERT_EQ(D3DXLoadMeshHierarchyFromXA(path.c_str(), D3DXMESH_MANAGED, device_, &allocator_, nullptr, &root,
                                        &controller),
            S_OK);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GetMaxNumAnimationSets(), 2u);
  EXPECT_EQ(controller->GetMaxNumAnimationOutputs(), 1u);
  EXPECT_GE(controller->GetMaxNumTracks(), 1u);
  ID3DXAnimationSet* walk = nullptr;
  ID3DXAnimationSet* run = nullptr;
  ASSERT_EQ(controller->GetAnimationSet(0, &walk), S_OK);
  EXPECT_STREQ(walk->GetName(), "Walk");
  ASSERT_EQ(controller->GetAnimationSetByName("Run", &run), S_OK);
  // A non-null start value, never followed, shows that a failed search sets the pointer to null.
  ID3DXAnimationSet* none = reinterpret_cast<ID3DXAnimationSet*>(1);
  EXPECT_EQ(controller->GetAnimationSetByName("Jump", &none), D3DERR_NOTFOUND);
  EXPECT_EQ(none, nullptr);
  // No ticks-per-second object: 4800 a second.
  EXPECT_DOUBLE_EQ(run->GetPeriod(), 200.0 / 4800.0);
  // Run at double speed from a quarter of its period.
  ASSERT_EQ(controller->SetTrackAnimationSet(0, run), S_OK);
  // The set is 200 ticks long, so a quarter of its period puts the track at tick 50.
  controller->SetTrackPosition(0, run->GetPeriod() / 4);
  controller->SetTrackSpeed(0, 2.0f);
  // Sets the controller's own clock to zero and leaves the track at tick 50, so the track does not
  // start over.
  controller->ResetTime();
  controller->AdvanceTime(25.0 / 4800.0, nullptr);  // track at 50 + 50 ticks
  // The controller's clock moves by the 25 ticks passed in; the double speed applies to the track
  // alone.
  EXPECT_DOUBLE_EQ(controller->GetTime(), 25.0 / 4800.0);
  EXPECT_NEAR(root->TransformationMatrix._42, 10.0f, 1e-4f);
  EXPECT_NEAR(root->TransformationMatrix._41, 0.0f, 1e-4f);
  // An empty track moves nothing.
  ASSERT_EQ(controller->SetTrackAnimationSet(0, nullptr), S_OK);
  // With no set on the track the root keeps its last matrix instead of falling back to its rest
  // position.
  controller->AdvanceTime(0.01, nullptr);
  EXPECT_NEAR(root->TransformationMatrix._42, 10.0f, 1e-4f);
  EXPECT_EQ(controller->SetTrackAnimationSet(99, walk), D3DERR_INVALIDCALL);
  walk->Release();
  run->Release();
  controller->Release();
  D3DXFrameDestroy(root, &allocator_);
}

TEST_F(FrameTest, MemberCases) {
  // Root at x 10 with children A (child A1) and B.
  D3DXFRAME_EX* a1 = Frame("A1");
  D3DXFRAME_EX* b = Frame("Hull");
  // The name is empty, not null, for the prefix check below. The sibling b and the child a1 are
  // the two branches that Find has to choose between.
  D3DXFRAME_EX* a = Frame("", b, a1);
  D3DXFRAME_EX* root = Frame("Root", nullptr, a);
  D3DXMatrixTranslation(&root->TransformationMatrix, 10, 0, 0);
  D3DXMatrixTranslation(&a1->TransformationMatrix, 0, 2, 0);
  // With no parent matrix the root's own one stands as it is. a1 gets (0, 2, 0) moved by the
  // root's (10, 0, 0), which is (10, 2, 0).
  root->UpdateHierarchy(nullptr);
  EXPECT_FLOAT_EQ(a1->CombinedMatrix._41, 10.0f);
  EXPECT_FLOAT_EQ(a1->CombinedMatrix._42, 2.0f);
  EXPECT_FLOAT_EQ(b->CombinedMatrix._41, 10.0f);

  DWORD count = 0;
  root->Count(&count);
  EXPECT_EQ(count, 4u);
  // A null counter has to be accepted.
  root->Count(nullptr);

  // A shared name: the sibling chain comes before the children.
  delete[] a1->Name;
  a1->Name = new char[5];
  std::strcpy(a1->Name, "Hull");
  EXPECT_EQ(a->Find("Hull"), b);
  // Names are compared with case, so "hull" does not match "Hull".
  EXPECT_EQ(root->Find("hull"), nullptr);
  EXPECT_EQ(root->Find(nullptr), nullptr);

  root->AddNamePrefix("A");
  EXPECT_STREQ(b->Name, "A|Hull");
  // An empty name gets no prefix and no separator, while the names of the root and b do.
  EXPECT_STREQ(a->Name, "");
  EXPECT_STREQ(root->Name, "A|Root");
  root->AddNamePrefix(nullptr);

  root->SetParentFrame(b);
  // The frame passed in is stored further down the tree too: a1 gets b, although a is the frame
  // directly above it.
  EXPECT_EQ(a1->pParentFrame, b);
  EXPECT_TRUE(root->ContainsFrame(a1));
  D3DXFRAME_EX* stranger = Frame("X");
  EXPECT_FALSE(root->ContainsFrame(stranger));

  root->DetachFrame(stranger);
  // Detaching a frame that is not in the tree changes nothing.
  EXPECT_EQ(root->pFrameFirstChild, a);
  root->DetachFrame(a);
  // b was a's sibling and moves up to first child, so removing a does not cut off the rest of the
  // chain.
  EXPECT_EQ(root->pFrameFirstChild, b);
  EXPECT_EQ(a->pFrameSibling, nullptr);
  EXPECT_EQ(a->pFrameFirstChild, a1) << "the detached frame keeps its children";
  root->DetachFrame(root);

  D3DXMatrixTranslation(&b->SavedMatrix, 0, 0, 7);
  // Reset copies SavedMatrix over TransformationMatrix, and the z of 7 on b shows that it reaches
  // below the root.
  root->Reset();
  EXPECT_FLOAT_EQ(b->TransformationMatrix._43, 7.0f);
  EXPECT_FALSE(root->IsSpecial());
  root->SetSpecial(true);
  EXPECT_TRUE(root->IsSpecial());

  // a and its child are no longer part of the root's tree and stranger never was, so three
  // separate calls are needed to free everything.
  a->Destroy();
  stranger->Destroy();
  root->Destroy();
}

TEST_F(FrameTest, ContainersCloneOnceAndDestroyOnce) {
  // One frame holding two chained containers, each with its own mesh.
  D3DXFRAME_EX* frame = Frame("F");
  D3DXMESHDATA data{};
  data.Type = D3DXMESHTYPE_MESH;
  // Three entries for each of the two faces: the first edge of face 0 borders face 1 and the
  // reverse, while 0xFFFFFFFF marks an edge without a neighbour.
  const DWORD adjacency[6] = {1, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF};
  D3DXMATERIAL material{};
  material.pTextureFilename = const_cast<char*>("skin.png");
  D3DXMESHCONTAINER* first = nullptr;
  D3DXMESHCONTAINER* second = nullptr;
  data.pMesh = Mesh();
  allocator_.CreateMeshContainer("one", &data, &material, nullptr, 1, adjacency, nullptr, &first);
  // Drops the test's own reference; the container keeps the mesh alive with the one it took.
  data.pMesh->Release();
  data.pMesh = Mesh();
  allocator_.CreateMeshContainer("two", &data, nullptr, nullptr, 0, adjacency, nullptr, &second);
  data.pMesh->Release();
  first->pNextMeshContainer = second;
  frame->pMeshContainer = first;
  EXPECT_EQ(static_cast<D3DXMESHCONTAINER_EX*>(first)->Find("two"), second);
  EXPECT_STREQ(static_cast<D3DXMESHCONTAINER_EX*>(first)->pMaterials[0].pTextureFilename, "skin.png");

  D3DXFRAME_EX* clone = frame->DeepClone();
  auto* cloned = static_cast<D3DXMESHCONTAINER_EX*>(clone->pMeshContainer);
  ASSERT_NE(cloned, nullptr);
  // Cloning a frame copies the first container and not the rest of the chain, so "two" has no
  // counterpart in the clone.
  EXPECT_EQ(cloned->pNextMeshContainer, nullptr);
  EXPECT_EQ(cloned->NumMaterials, 1u);
  ASSERT_NE(cloned->pAdjacency, nullptr);
  frame->Destroy();  // both containers, once each
  EXPECT_EQ(cloned->MeshData.pMesh->DrawSubset(0), S_OK) << "the clone holds its own reference";
  clone->Destroy();

  // Nothing to size or copy: no mesh, or no adjacency.
  D3DXMESHCONTAINER* bare = nullptr;
  D3DXMESHDATA none{};
  allocator_.CreateMeshContainer(nullptr, &none, nullptr, nullptr, 0, adjacency, nullptr, &bare);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->Name, nullptr);
  // An adjacency array was passed in, but its length is three entries per face and without a mesh
  // there is no face count to work it out from.
  EXPECT_EQ(bare->pAdjacency, nullptr);
  D3DXMESHCONTAINER_EX* bareClone = static_cast<D3DXMESHCONTAINER_EX*>(bare)->DeepClone();
  EXPECT_EQ(bareClone->pAdjacency, nullptr);
  bareClone->Destroy();
  data.pMesh = Mesh();
  D3DXMESHCONTAINER* noAdjacency = nullptr;
  allocator_.CreateMeshContainer("n", &data, nullptr, nullptr, 0, nullptr, nullptr, &noAdjacency);
  data.pMesh->Release();
  EXPECT_EQ(noAdjacency->pAdjacency, nullptr);
  D3DXMESHCONTAINER_EX* noAdjacencyClone = static_cast<D3DXMESHCONTAINER_EX*>(noAdjacency)->DeepClone();
  EXPECT_EQ(noAdjacencyClone->pAdjacency, nullptr);
  noAdjacencyClone->Destroy();
  // These containers were never hung on a frame, so no tree frees them and they go back through
  // the allocator.
  allocator_.DestroyMeshContainer(noAdjacency);
  allocator_.DestroyMeshContainer(bare);
}

TEST_F(FrameTest, DeepAndLongTreesNeitherOverflowNorLeak) {
  // 300 levels: walks stop at 256, the tree is still freed whole.
  D3DXFRAME_EX* root = Frame("L0");
  D3DXFRAME_EX* at = root;
  for (int i = 1; i < 300; ++i) {
    at->pFrameFirstChild = Frame(("L" + std::to_string(i)).c_str());
    at = Ex(at->pFrameFirstChild);
  }
  // The 256 levels walked are L0 to L255, so L200 is within reach and L299 is not.
  EXPECT_NE(root->Find("L200"), nullptr);
  EXPECT_EQ(root->Find("L299"), nullptr);
  DWORD count = 0;
  root->Count(&count);
  EXPECT_EQ(count, 256u);
  root->UpdateHierarchy(nullptr);
  D3DXFRAME_EX* clone = root->DeepClone();
  count = 0;
  clone->Count(&count);
  // Count stops at 256 by itself, so this shows that the clone has at least that many levels, not
  // that it has no more.
  EXPECT_EQ(count, 256u);
  clone->Destroy();
  root->Destroy();

  // A sibling chain of 200,000 frames is walked and freed in loops.
  D3DXFRAME_EX* first = Frame("S");
  // Each new frame goes in front and takes the chain so far as its sibling, so "S" ends up last
  // and Find has to pass 200,000 nameless frames to reach it.
  for (int i = 0; i < 200000; ++i) first = Frame(nullptr, first);
  count = 0;
  first->Count(&count);
  EXPECT_EQ(count, 200001u);
  EXPECT_NE(first->Find("S"), nullptr);
  first->UpdateHierarchy(nullptr);
  // Deleting the first frame takes its siblings along, so the destructor itself has to cope with
  // the length of the chain.
  delete first;
}

}  // namespace
