// Model files (.x text): the input is one file, loaded as a frame tree with
// its animation controller on a recording device, read by the animation
// collection, and loaded as one mesh; each result is exercised and freed.
#include <fstream>
#include <string>

#include "fuzz/fuzz_target.h"
#include "render9/d3dx9.h"
#include "render9/mesh_mender.h"
#include "render9/null_device.h"
#include "scene3d/animation_collection.h"
#include "scene3d/frame_hierarchy.h"
#include "platform/safeguards.h"

// Copies the input to a scratch file, since the loaders take a path, and runs them on it in turn
// with one 16 x 16 null device. The animation collection reads the file first and is bound to the
// frame tree if that loads, so its sets play against the file's own frames. The single-mesh load
// runs whether or not the tree loaded.
QV_FUZZ_TARGET(x_file) {
  const std::string path = qvfuzz::ScratchFile("fuzz.x");
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  r9::NullDevice* device = nullptr;
  if (FAILED(r9::CreateNullDevice(16, 16, &device))) return;

  CD3DXHierarchyAllocator_EX allocator;
  D3DXFRAME* root = nullptr;
  ID3DXAnimationController* controller = nullptr;
  auto* collection = new CAnimationCollection;
  collection->AddRef();
  collection->LoadAnimations(path.c_str());
  if (SUCCEEDED(D3DXLoadMeshHierarchyFromXA(path.c_str(), D3DXMESH_MANAGED, device, &allocator, nullptr, &root,
                                            &controller))) {
    auto* frames = static_cast<D3DXFRAME_EX*>(root);
    frames->UpdateHierarchy(nullptr);
    collection->BindToFrames(frames);
    for (DWORD i = 0; i < collection->GetSetCount(); ++i) collection->Animate(collection->GetSetName(int(i)), 75, 1);
    if (controller != nullptr) controller->AdvanceTime(0.5, nullptr);
    ForEachFrame(root, [](D3DXFRAME* f) {
      for (D3DXMESHCONTAINER* c = f->pMeshContainer; c != nullptr; c = c->pNextMeshContainer) {
        ID3DXMesh* mesh = c->MeshData.pMesh;
        if (mesh == nullptr) continue;
        // Subsets are numbered by material, so a container with no materials draws nothing.
        for (DWORD s = 0; s < c->NumMaterials; ++s) mesh->DrawSubset(s);
        ID3DXMesh* wide = nullptr;
        if (SUCCEEDED(mesh->CloneMeshFVF(D3DXMESH_MANAGED | D3DXMESH_32BIT, r9::kMendVertexFvf, nullptr, &wide))) {
          wide->Release();
        }
      }
    });
    // The copy is destroyed while the original tree still stands; the original then goes back
    // through the allocator that built it.
    D3DXFRAME_EX* copy = frames->DeepClone();
    copy->Destroy();
    D3DXFrameDestroy(root, &allocator);
  }
  // Stays null when the tree fails to load, hence the check.
  if (controller != nullptr) controller->Release();
  collection->Release();

  ID3DXMesh* mesh = nullptr;
  ID3DXBuffer* adjacency = nullptr;
  ID3DXBuffer* materials = nullptr;
  DWORD count = 0;
  if (SUCCEEDED(D3DXLoadMeshFromXA(path.c_str(), D3DXMESH_MANAGED, device, &adjacency, &materials, nullptr, &count,
                                   &mesh))) {
    // The ray starts at z = -100 and runs along +z through the origin, so a face crossing the
    // origin is hit at distance 100.
    const D3DXVECTOR3 from(0, 0, -100), along(0, 0, 1);
    BOOL hit = FALSE;
    D3DXIntersect(mesh, &from, &along, &hit, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mesh->Release();
    adjacency->Release();
    materials->Release();
  }
  // Released last, after the meshes loaded on it.
  device->Release();
}

QV_FUZZ_SEED_FILES(x_file, "tests/fixtures/gfx/*.x");
