// The frame-hierarchy cache: loading with material textures and tangents,
// the reset cycle, and the tangent rebuild's guards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "render9/d3dx9.h"
#include "render9/mesh_mender.h"
#include "render9/null_device.h"
#include "scene3d/animation_collection.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/resource_manager.h"
#include "scene3d/resource_tracker.h"
#include "support/test_support.h"

namespace {

// Drives the resource manager's mesh, texture and frame caches on a null device, with files
// written to a temporary folder. The fixture registers one model and two images and points the
// debug log at a file that the tests read back. The hierarchy tests load the ship through Ship(),
// then compare its containers, the cached textures and the in-use report around an invalidate and
// restore. The tangent tests need no model file: they build a mesh in memory, hang it on a frame
// and hand that to GenerateTangents, which either swaps in a new mesh or leaves the loaded one in
// place.
class FrameCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(64, 64, &device_), S_OK);
    manager_->SetBaseDirectory("Gfx");
    log_ = temp_.Root() + "/debug.log";
    // Names the file that log lines go to; log_ is read back later to see which errors were
    // reported.
    setenv("QV2_DEBUG_OUTPUT", log_.c_str(), 1);
    Register(temp_.WriteFile("Gfx/Models/ship3.x", qvtest::ReadFileBytes(qvtest::FixturePath("gfx/ship3.x"))));
    Register(WriteImage("Gfx/Textures/paint.png"));
    Register(WriteImage("Gfx/Textures/metal.png"));
  }
  void TearDown() override {
    unsetenv("QV2_DEBUG_OUTPUT");
    // The manager goes before the device, because its caches hold textures and meshes that were
    // made on that device.
    manager_ = nullptr;
    device_->Release();
  }
  void Register(const std::string& path) {
    // The manager computes the key from the full temporary path, while the tests later ask for the
    // same file by a path that starts at Gfx.
    manager_->RegisterFile(manager_->ComputeResourceKey(path.c_str()), path.c_str(), true);
  }
  std::string WriteImage(const std::string& relative) {
    IDirect3DSurface9* surface = nullptr;
    device_->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr);
    // An empty file is written first to get the full path, and the PNG is then saved over it. The
    // 2 by 2 surface is never filled, so no test may rely on its pixels.
    const std::string path = temp_.WriteFile(relative, "");
    D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, surface, nullptr, nullptr);
    surface->Release();
    return path;
  }
  D3DXFRAME* Ship(const char* textureFolder = "Gfx\\Textures\\") {
    // The manager owns the returned tree, so the tests that call this never destroy the root.
    return manager_->GetFrameHierarchy(device_, "Gfx\\Models\\", "ship3.x", textureFolder, ".dds", true);
  }
  std::string Report() {
    // The path is the same for each call, so a later report replaces the earlier one; a test that
    // compares two must keep the first as a string.
    const std::string path = temp_.Root() + "/report.txt";
    manager_->WriteInUseReport(path.c_str());
    return qvtest::ReadFileBytes(path);
  }

  qvtest::TempFolders temp_;
  r9::NullDevice* device_ = nullptr;
  CCoreRef<CResourceManager> manager_{new CResourceManager};
  std::string log_;
};

D3DXMESHCONTAINER_EX* ContainerOf(D3DXFRAME* root, const char* name) {
  auto* frame = static_cast<D3DXFRAME_EX*>(root)->Find(name);
  // Gives null both when no frame has the name and when the frame found carries no mesh.
  return frame != nullptr ? static_cast<D3DXMESHCONTAINER_EX*>(frame->pMeshContainer) : nullptr;
}

std::map<DWORD, DWORD> FacesPerSubset(ID3DXMesh* mesh) {
  std::map<DWORD, DWORD> faces;
  DWORD* attributes = nullptr;
  EXPECT_EQ(mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attributes), S_OK);
  // Counts faces by subset id. Comparing two of these maps leaves the order of faces free, so a
  // mesh whose faces were regrouped still matches its source.
  for (DWORD f = 0; f < mesh->GetNumFaces(); ++f) ++faces[attributes[f]];
  mesh->UnlockAttributeBuffer();
  return faces;
}

TEST_F(FrameCacheTest, LoadsWithTexturesAndTangents) {
  D3DXFRAME* root = Ship();
  ASSERT_NE(root, nullptr);
  D3DXMESHCONTAINER_EX* body = ContainerOf(root, "Body");
  ASSERT_NE(body, nullptr);
  ID3DXMesh* mesh = body->MeshData.pMesh;
  EXPECT_EQ(mesh->GetFVF(), r9::kMendVertexFvf);
  // 32 bytes for position, normal and one UV pair, as in PlainVertex below, plus 12 each for the
  // tangent and the binormal.
  EXPECT_EQ(mesh->GetNumBytesPerVertex(), 56u);

  // The same file loaded plainly: faces and the subset of every face kept.
  ID3DXMesh* plain = nullptr;
  ID3DXBuffer* materials = nullptr;
  DWORD count = 0;
  // FindFile turns the Gfx path into that of the registered file, so this load goes round the
  // cache and its results are the test's own to release.
  ASSERT_EQ(D3DXLoadMeshFromXA(manager_->FindFile("Gfx\\Models\\ship3.x"), D3DXMESH_MANAGED, device_, nullptr,
                               &materials, nullptr, &count, &plain),
            S_OK);
  EXPECT_EQ(mesh->GetNumFaces(), plain->GetNumFaces());
  EXPECT_EQ(FacesPerSubset(mesh), FacesPerSubset(plain));
  plain->Release();
  materials->Release();

  // Materials with a file name take the cached texture.
  ASSERT_EQ(body->NumMaterials, 3u);
  IDirect3DTexture9* paint = manager_->GetTexture(device_, "Gfx\\Textures\\", "paint.png", "", false);
  IDirect3DTexture9* metal = manager_->GetTexture(device_, "Gfx\\Textures\\", "metal.png", "", false);
  ASSERT_NE(paint, nullptr);
  ASSERT_NE(metal, nullptr);
  EXPECT_EQ(body->ppTextures[0], paint);
  EXPECT_EQ(body->ppTextures[1], metal);
  // The third material names no texture file, so its slot stays null.
  EXPECT_EQ(body->ppTextures[2], nullptr);
  // These give back the references that GetTexture added. The tree still uses the textures, so
  // paint remains a good address to compare with below.
  paint->Release();
  metal->Release();

  // Another texture folder gets the first tree and its textures.
  EXPECT_EQ(Ship("Gfx\\Other\\"), root);
  EXPECT_EQ(body->ppTextures[0], paint);
  // Once the tree is cached, the null folder and suffix and the false flag make no difference: the
  // model alone picks the entry.
  EXPECT_EQ(manager_->GetFrameHierarchy(device_, "Gfx\\Models\\", "ship3.x", nullptr, nullptr, false), root);

  ID3DXAnimationController* clone = nullptr;
  EXPECT_EQ(manager_->CloneAnimationController(&clone, "Gfx\\Models\\", "none.x"), E_FAIL);
  EXPECT_EQ(clone, nullptr);
  // Any non-null start value would do. It is never followed; the null check after the call proves
  // that a failed lookup overwrites the pointer.
  IAnimationCollection* collection = reinterpret_cast<IAnimationCollection*>(&clone);
  EXPECT_EQ(manager_->GetAnimationCollection(&collection, "Gfx\\Models\\", "none.x"), E_FAIL);
  EXPECT_EQ(collection, nullptr);
  ASSERT_EQ(manager_->CloneAnimationController(&clone, "Gfx\\Models\\", "ship3.x"), S_OK);
  ASSERT_NE(clone, nullptr);
  clone->Release();

  EXPECT_EQ(manager_->GetFrameHierarchy(device_, "Gfx\\Models\\", "missing.x", nullptr, nullptr, true), nullptr);
  EXPECT_EQ(manager_->GetFrameHierarchy(device_, "Gfx\\Models\\", "", nullptr, nullptr, true), nullptr);
  const std::string log = qvtest::ReadFileBytes(log_);
  EXPECT_NE(log.find("Error loading mesh: "), std::string::npos);
  // When the first and the last match are at the same place, the message was logged exactly once
  // across the failed calls above.
  EXPECT_EQ(log.find("Error loading mesh: "), log.rfind("Error loading mesh: "));  // not for the empty name
}

TEST_F(FrameCacheTest, ResetKeepsTheTreeAndRetakesItsTextures) {
  D3DXFRAME* root = Ship();
  ASSERT_NE(root, nullptr);
  D3DXMESHCONTAINER_EX* body = ContainerOf(root, "Body");
  // Taken without a reference, so after Invalidate this is an address to compare with and must not
  // be followed.
  IDirect3DTexture9* before = body->ppTextures[0];
  const std::string report = Report();
  EXPECT_NE(report.find("Frame: "), std::string::npos);
  EXPECT_NE(report.find("Total Textures: 2\n"), std::string::npos);

  manager_->Invalidate(device_);
  // The holders' pointers stay good: the tree is the same.
  EXPECT_EQ(manager_->GetFrameHierarchy(device_, "Gfx\\Models\\", "ship3.x", nullptr, nullptr, false), root);
  // The textures are gone while the tree is still cached, so the containers in it have let go of
  // theirs as well.
  EXPECT_NE(Report().find("Total Textures: 0\n"), std::string::npos);
  manager_->Restore(device_);
  EXPECT_EQ(Ship(), root);
  // Comparing the whole text asks for more than the texture total: whatever the report lists must
  // be back as it was before the reset.
  EXPECT_EQ(Report(), report);
  IDirect3DTexture9* cached = manager_->GetTexture(device_, "Gfx\\Textures\\", "paint.png", "", false);
  // The old container's slot was filled again with the texture that the cache now holds, so
  // holders of the tree need not fetch it anew.
  EXPECT_EQ(body->ppTextures[0], cached);
  EXPECT_NE(body->ppTextures[0], before);
  cached->Release();
  // The animations must outlive the reset too, both as a controller to clone and as a collection.
  ID3DXAnimationController* clone = nullptr;
  ASSERT_EQ(manager_->CloneAnimationController(&clone, "Gfx\\Models\\", "ship3.x"), S_OK);
  clone->Release();
  IAnimationCollection* collection = nullptr;
  ASSERT_EQ(manager_->GetAnimationCollection(&collection, "Gfx\\Models\\", "ship3.x"), S_OK);
  EXPECT_EQ(collection->GetSetCount(), 1u);
  collection->Release();
}

TEST_F(FrameCacheTest, FrameBuffersAreTaggedByFrameName) {
  // The tracked list is global, so it is reset here and again at the end to keep entries from
  // passing between tests.
  InitResourceTracking();
  D3DXFRAME* root = Ship();
  ASSERT_NE(root, nullptr);
  // A null root adds nothing: the list checked below has entries with the ship prefix alone.
  manager_->TrackFrameResources(nullptr, "none");
  manager_->TrackFrameResources(root, "ship");
  std::vector<std::string> names;
  for (const CResourceTracker* t : g_TrackedResources) names.push_back(t->m_name + "/" + std::to_string(t->m_resourceType));
  // Index buffer (7), then vertex buffer (6), of the one frame with a mesh.
  EXPECT_EQ(names, (std::vector<std::string>{"ship:Body/7", "ship:Body/6"}));
  InitResourceTracking();
}

TEST_F(FrameCacheTest, MeshCachePreloadFlushAndReset) {
  DWORD count = 99;
  // With false the manager does not load, so a registered file still gives null until the preload
  // has run.
  EXPECT_EQ(manager_->GetMesh(device_, "Gfx\\Models\\", "ship3.x", false, &count), nullptr);
  EXPECT_EQ(count, 99u);  // nothing found, nothing written
  EXPECT_EQ(manager_->PreloadMeshes(device_), S_OK);
  ASSERT_EQ(manager_->Meshes().size(), 1u);  // the images are skipped
  ID3DXMesh* mesh = manager_->GetMesh(device_, "Gfx\\Models\\", "ship3.x", false, &count);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(count, 3u);
  // Gives back the reference that GetMesh added, which leaves the cache as the one holder for the
  // flush below.
  mesh->Release();
  // Only the cache holds it, and the flush never frees meshes.
  manager_->FlushResourcesNotInUse();
  EXPECT_NE(Report().find("Total Meshes: 1\n"), std::string::npos);
  manager_->Invalidate(device_);
  EXPECT_NE(Report().find("Total Meshes: 0\n"), std::string::npos);
  manager_->Restore(device_);
  // The mesh is back as soon as Restore returns, with no GetMesh call in between.
  EXPECT_NE(Report().find("Total Meshes: 1\n"), std::string::npos);
  // Here loading is allowed but the file is unknown. The null count pointer is accepted, and the
  // size check that follows shows that a failed load leaves no entry behind.
  EXPECT_EQ(manager_->GetMesh(device_, "Gfx\\Models\\", "missing.x", true, nullptr), nullptr);
  EXPECT_EQ(manager_->Meshes().size(), 1u);
}

// A mesh of the mend vertex's inputs (position, normal, one UV set).
struct PlainVertex {
  // The order must match kPlainFvf (position, normal, UV), because MakeMesh copies these structs
  // into the vertex buffer as raw bytes.
  float x, y, z, nx, ny, nz, u, v;
};
constexpr DWORD kPlainFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// The size of attributes sets the face count, so indices must hold three entries for each
// attribute. The caller owns the mesh returned.
ID3DXMesh* MakeMesh(IDirect3DDevice9* device, const std::vector<PlainVertex>& vertices,
                    const std::vector<DWORD>& indices, const std::vector<DWORD>& attributes, DWORD options) {
  ID3DXMesh* mesh = nullptr;
  EXPECT_EQ(D3DXCreateMeshFVF(static_cast<DWORD>(attributes.size()), static_cast<DWORD>(vertices.size()), options,
                              kPlainFvf, device, &mesh),
            S_OK);
  void* data = nullptr;
  mesh->LockVertexBuffer(0, &data);
  std::copy(vertices.begin(), vertices.end(), static_cast<PlainVertex*>(data));
  mesh->UnlockVertexBuffer();
  mesh->LockIndexBuffer(0, &data);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // The buffer's element width follows the option. Without D3DXMESH_32BIT the entries are cut to
    // 16 bits, so the indices passed in must not exceed 65,535.
    if ((options & D3DXMESH_32BIT) != 0) {
      static_cast<DWORD*>(data)[i] = indices[i];
    } else {
      static_cast<WORD*>(data)[i] = static_cast<WORD>(indices[i]);
    }
  }
  mesh->UnlockIndexBuffer();
  DWORD* ids = nullptr;
  mesh->LockAttributeBuffer(0, &ids);
  std::copy(attributes.begin(), attributes.end(), ids);
  mesh->UnlockAttributeBuffer();
  // Sorting groups the faces by subset and builds the attribute table, which records the range of
  // faces and vertices of each subset.
  EXPECT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr), S_OK);
  return mesh;
}

// One frame holding the mesh; the caller destroys it.
D3DXFRAME_EX* FrameWith(ID3DXMesh* mesh) {
  auto* frame = new D3DXFRAME_EX;
  auto* container = new D3DXMESHCONTAINER_EX;
  container->MeshData.Type = D3DXMESHTYPE_MESH;
  // The container takes over the caller's reference, as there is no AddRef here. Destroying the
  // frame gives the mesh back, so the caller must not release it as well.
  container->MeshData.pMesh = mesh;
  frame->pMeshContainer = container;
  return frame;
}

TEST_F(FrameCacheTest, TangentRebuildRenumbersSubsetsAndGuardsItsIndices) {
  // Three quads with subset ids 0, 2 and 5.
  std::vector<PlainVertex> vertices;
  std::vector<DWORD> indices, attributes;
  const DWORD ids[] = {0, 2, 5};
  for (DWORD q = 0; q < 3; ++q) {
    // The quads span x 0 to 1, 2 to 3 and 4 to 5 and share no vertices, so the vertex ranges of
    // the subsets do not overlap.
    const float x = static_cast<float>(q) * 2;
    const auto base = static_cast<DWORD>(vertices.size());
    vertices.push_back({x, 0, 0, 0, 0, -1, 0, 1});
    vertices.push_back({x, 1, 0, 0, 0, -1, 0, 0});
    vertices.push_back({x + 1, 1, 0, 0, 0, -1, 1, 0});
    vertices.push_back({x + 1, 0, 0, 0, 0, -1, 1, 1});
    // Two triangles for each quad. The second quad has base 4 and so gets 4, 5, 6 and 4, 6, 7.
    for (DWORD i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    attributes.push_back(ids[q]);
    attributes.push_back(ids[q]);
  }
  D3DXFRAME_EX* frame = FrameWith(MakeMesh(device_, vertices, indices, attributes, D3DXMESH_MANAGED));
  manager_->GenerateTangents(frame);
  // The rebuild puts a new mesh into the container, so the pointer has to be read after the call
  // and not kept from before it.
  ID3DXMesh* mesh = static_cast<D3DXMESHCONTAINER_EX*>(frame->pMeshContainer)->MeshData.pMesh;
  EXPECT_EQ(mesh->GetFVF(), r9::kMendVertexFvf);
  // Ids 0, 2 and 5 come out as 0, 1 and 2, with the two faces of each quad still together.
  EXPECT_EQ(FacesPerSubset(mesh), (std::map<DWORD, DWORD>{{0, 2}, {1, 2}, {2, 2}}));
  void* data = nullptr;
  mesh->LockVertexBuffer(D3DLOCK_READONLY, &data);
  const auto* mended = static_cast<const r9::MendVertex*>(data);
  // u runs along +x, v down the quad (-y).
  EXPECT_NEAR(mended[0].tangent.x, 1.0f, 1e-4f);
  EXPECT_NEAR(mended[0].binormal.y, -1.0f, 1e-4f);
  mesh->UnlockVertexBuffer();
  frame->Destroy();

  // A subset whose face reaches another subset's vertices keeps the mesh
  // as it was loaded.
  ID3DXMesh* loaded = MakeMesh(device_, vertices, indices, attributes, D3DXMESH_MANAGED);
  loaded->LockIndexBuffer(0, &data);
  // Entry 7 is the middle corner of the third face, which changes from 4, 5, 6 to 4, 0, 6.
  // MakeMesh has already built the attribute table, so that still gives this subset vertices 4 to
  // 7.
  static_cast<WORD*>(data)[7] = 0;  // the second quad's face indexes vertex 0
  loaded->UnlockIndexBuffer();
  frame = FrameWith(loaded);
  manager_->GenerateTangents(frame);
  EXPECT_EQ(static_cast<D3DXMESHCONTAINER_EX*>(frame->pMeshContainer)->MeshData.pMesh, loaded);
  EXPECT_EQ(loaded->GetFVF(), kPlainFvf);
  // The message counts subsets by position: the second quad is subset 1 here although its id is 2.
  EXPECT_NE(qvtest::ReadFileBytes(log_).find("subset 1 indexes vertex 0 outside its range"), std::string::npos);
  frame->Destroy();
}

TEST_F(FrameCacheTest, ARebuildPastSixteenBitIndicesTakesThirtyTwo) {
  // Two rows of vertices whose u runs 0, 1, 0, 1...: every inner column
  // joins quads of opposite tangents and splits, so 64,000 vertices grow
  // past 65,535.
  constexpr DWORD kColumns = 32000;
  std::vector<PlainVertex> vertices;
  std::vector<DWORD> indices, attributes;
  for (DWORD c = 0; c < kColumns; ++c) {
    // Between columns 0 and 1 u rises, between 1 and 2 it falls, and so on, so the tangent flips
    // from +x to -x at each inner column.
    const float u = static_cast<float>(c % 2);
    vertices.push_back({static_cast<float>(c), 0, 0, 0, 0, -1, u, 1});
    vertices.push_back({static_cast<float>(c), 1, 0, 0, 0, -1, u, 0});
  }
  for (DWORD c = 0; c + 1 < kColumns; ++c) {
    // a and b are the lower and upper vertex on the left, d and e those on the right. The first
    // quad has 0, 1, 2, 3 and gives the triangles 0, 1, 3 and 0, 3, 2.
    const DWORD a = 2 * c, b = 2 * c + 1, d = 2 * c + 2, e = 2 * c + 3;
    for (DWORD i : {a, b, e, a, e, d}) indices.push_back(i);
    attributes.push_back(0);
    attributes.push_back(0);
  }
  ID3DXMesh* loaded = MakeMesh(device_, vertices, indices, attributes, D3DXMESH_MANAGED);
  // 64,000 vertices still fit 16-bit indices, so the mesh has to start narrow for the switch to
  // mean anything.
  ASSERT_EQ(loaded->GetOptions() & D3DXMESH_32BIT, 0u);
  D3DXFRAME_EX* frame = FrameWith(loaded);
  manager_->GenerateTangents(frame);
  ID3DXMesh* mesh = static_cast<D3DXMESHCONTAINER_EX*>(frame->pMeshContainer)->MeshData.pMesh;
  ASSERT_NE(mesh, loaded);
  // If both vertices of all 31,998 inner columns split, the total is 64,000 + 63,996 = 127,996.
  EXPECT_GT(mesh->GetNumVertices(), 65535u);
  EXPECT_NE(mesh->GetOptions() & D3DXMESH_32BIT, 0u);
  // Splitting adds vertices but no faces: 31,999 quads keep their 63,998 triangles.
  EXPECT_EQ(mesh->GetNumFaces(), static_cast<DWORD>(attributes.size()));
  void* data = nullptr;
  mesh->LockIndexBuffer(D3DLOCK_READONLY, &data);
  const auto* wide = static_cast<const DWORD*>(data);
  // The largest index must lie below the vertex count and, in the next check, above 65,535.
  // Indices cut to 16 bits would pass the first test and fail the second.
  EXPECT_LT(*std::max_element(wide, wide + 3 * mesh->GetNumFaces()), mesh->GetNumVertices());
  EXPECT_GT(*std::max_element(wide, wide + 3 * mesh->GetNumFaces()), 65535u);
  mesh->UnlockIndexBuffer();
  frame->Destroy();
}

}  // namespace
