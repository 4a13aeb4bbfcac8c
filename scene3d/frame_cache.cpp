// The frame-hierarchy and animation caches of the resource manager: model
// trees with their material textures and tangent frames, and the file's
// animations.
//
// A tree outlives device resets. Breakups, engine trails, ground units and
// anomalies keep pointers into it, so freeing it at Invalidate would leave
// them pointing at freed frames. Its mesh buffers keep their bytes (the GL
// device streams them at each draw and holds no copy of its own), so only
// the material textures, which the texture cache reloads, are taken again
// at Restore.
#include <cstring>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "platform/debug_output.h"
#include "platform/format.h"
#include "render9/mesh_mender.h"
#include "scene3d/animation_collection.h"
#include "scene3d/frame_hierarchy.h"
#include "scene3d/resource_manager.h"
#include "scene3d/resource_tracker.h"
#include "platform/safeguards.h"

namespace {

// Passed as the load options, so a loaded mesh has its vertex and index buffers in the managed
// pool, where Direct3D 9 keeps them across a device reset. BuildMendedMesh carries the same
// options over to the mesh it builds.
constexpr DWORD kManagedBuffers = D3DXMESH_MANAGED;
constexpr DWORD kOptimiseFlags = D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE;
constexpr DWORD kMaxDeclarationElements = 65;
constexpr DWORD kMax16BitVertices = 65535;

// The downcast holds because CreateMeshContainer of the allocator used for loading makes only
// D3DXMESHCONTAINER_EX objects. Just the first container of a frame is returned; its chain is not
// followed.
D3DXMESHCONTAINER_EX* FirstContainer(D3DXFRAME* frame) {
  return static_cast<D3DXMESHCONTAINER_EX*>(frame->pMeshContainer);
}

ID3DXMesh* PlainMesh(D3DXMESHCONTAINER_EX* container) {
  // MeshData is a union of mesh, progressive mesh and patch mesh pointers, so pMesh may be read as
  // an ID3DXMesh only for this type. The result is borrowed: no reference is added.
  if (container == nullptr || container->MeshData.Type != D3DXMESHTYPE_MESH) return nullptr;
  return container->MeshData.pMesh;
}

// Byte offsets from the start of one vertex, as the declaration gives them.
struct VertexOffsets {
  DWORD position = 0, normal = 0, texCoord = 0;
};

// Offsets of the last position, normal and texture-coordinate elements; an
// element not found stays at 0.
bool ReadOffsets(ID3DXMesh* mesh, VertexOffsets* out) {
  D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
  if (FAILED(mesh->GetDeclaration(elements))) return false;
  // A declaration ends with an element whose stream is 0xFF, so the walk stops there; the two
  // limits keep it inside the array if that element never comes.
  for (DWORD i = 0; i < kMaxDeclarationElements && i < MAX_FVF_DECL_SIZE && elements[i].Stream != 0xFF; ++i) {
    const D3DVERTEXELEMENT9& e = elements[i];
    if (e.Usage == D3DDECLUSAGE_POSITION) out->position = e.Offset;
    if (e.Usage == D3DDECLUSAGE_NORMAL) out->normal = e.Offset;
    // Methods 0 and 4 are the default and UV tessellator methods; elements with another method are
    // passed over. A later set replaces an earlier one, so with two sets the second is used.
    if (e.Usage == D3DDECLUSAGE_TEXCOORD && (e.Method == 0 || e.Method == 4)) out->texCoord = e.Offset;
  }
  return true;
}

// One subset after mending. Its indices count from 0 within its own vertices; firstVertex and
// firstFace say where the subset goes in the rebuilt mesh.
struct MendedRange {
  std::vector<r9::MendVertex> vertices;
  std::vector<unsigned> indices;
  DWORD subset = 0, firstFace = 0, firstVertex = 0;
};

// Reads and mends every range of the attribute table. False (logged) when
// the table or an index reaches outside the mesh or outside its own range:
// the mesh is then kept as it was loaded.
bool MendRanges(ID3DXMesh* mesh, const char* frameName, std::vector<MendedRange>* out) {
  DWORD count = 0;
  // The first call asks only for the number of ranges, the second fills a table of that size. The
  // table exists because CreateMeshContainer sorts the mesh by attribute when the loader supplies
  // adjacency.
  if (FAILED(mesh->GetAttributeTable(nullptr, &count))) return false;
  std::vector<D3DXATTRIBUTERANGE> table(count);
  if (count != 0 && FAILED(mesh->GetAttributeTable(table.data(), &count))) return false;
  VertexOffsets offsets;
  if (!ReadOffsets(mesh, &offsets)) return false;
  const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
  const DWORD stride = mesh->GetNumBytesPerVertex();
  const DWORD vertexCount = mesh->GetNumVertices();
  const DWORD faceCount = mesh->GetNumFaces();
  // Each element must end inside the vertex: 12 bytes for three floats, 8 for two. With a stride
  // of 32 and a texture coordinate at 24, 24 + 8 = 32 just fits; at 28 it would read into the next
  // vertex.
  if (offsets.position + 12 > stride || offsets.normal + 12 > stride || offsets.texCoord + 8 > stride) return false;
  void* vertexData = nullptr;
  void* indexData = nullptr;
  if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertexData))) return false;
  if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indexData))) {
    // From here both locks are held or neither is, which is why failures in the loop below break
    // out to the shared unlock instead of returning.
    mesh->UnlockVertexBuffer();
    return false;
  }
  const auto* vertices = static_cast<const BYTE*>(vertexData);
  bool ok = true;
  std::string why;
  DWORD runningVertices = 0, runningIndices = 0;
  for (DWORD r = 0; r < count && ok; ++r) {
    const D3DXATTRIBUTERANGE& range = table[r];
    // The start is tested first so that the subtraction cannot wrap, and start plus count is never
    // formed because that sum could. With 100 vertices, a start of 90 and a count of 20, 20 > 10
    // refuses the range.
    if (range.VertexStart > vertexCount || range.VertexCount > vertexCount - range.VertexStart ||
        range.FaceStart > faceCount || range.FaceCount > faceCount - range.FaceStart) {
      ok = false;
      why = "its attribute table reaches outside the mesh";
      break;
    }
    MendedRange mended;
    mended.subset = r;
    // Mending can change the vertex count, so places in the new mesh come from running totals and
    // not from the old table. If the first range ends with 120 vertices and 300 indices, the
    // second starts at vertex 120 and face 100.
    mended.firstFace = runningIndices / 3;
    mended.firstVertex = runningVertices;
    mended.vertices.resize(range.VertexCount);
    for (DWORD j = 0; j < range.VertexCount; ++j) {
      // The cast to size_t comes before the multiplication, so the byte offset of a large mesh is
      // not cut to 32 bits.
      const BYTE* v = vertices + static_cast<std::size_t>(range.VertexStart + j) * stride;
      r9::MendVertex& m = mended.vertices[j];
      // Copied byte by byte because the source is a raw vertex of whatever layout the file had,
      // with no promise of alignment.
      std::memcpy(&m.position, v + offsets.position, 12);
      std::memcpy(&m.normal, v + offsets.normal, 12);
      std::memcpy(&m.u, v + offsets.texCoord, 4);
      std::memcpy(&m.v, v + offsets.texCoord + 4, 4);
      m.tangent = m.binormal = D3DXVECTOR3(0, 0, 0);
    }
    mended.indices.resize(static_cast<std::size_t>(range.FaceCount) * 3);
    for (std::size_t k = 0; k < mended.indices.size(); ++k) {
      const std::size_t at = static_cast<std::size_t>(range.FaceStart) * 3 + k;
      // The buffer's index width follows the mesh option read above; taking 16-bit indices as
      // 32-bit ones would join two indices into one and read past the end.
      const DWORD index = wide ? static_cast<const DWORD*>(indexData)[at] : static_cast<const WORD*>(indexData)[at];
      // A range's faces index only its own vertices; one that reaches
      // outside would wrap below zero or past the list.
      if (index < range.VertexStart || index - range.VertexStart >= range.VertexCount) {
        ok = false;
        why = plat::Format("subset %u indexes vertex %u outside its range", r, index);
        break;
      }
      // Made relative to the range, since the mender sees only this range's vertices: with
      // VertexStart 100, index 107 becomes 7.
      mended.indices[k] = index - range.VertexStart;
    }
    if (!ok) break;
    std::vector<unsigned> newToOld;
    // Both lists are changed in place and may grow, so the running totals are taken from them only
    // after this call.
    if (!r9::MendTangents(&mended.vertices, &mended.indices, &newToOld)) {
      ok = false;
      why = "the tangent generator refused a subset";
      break;
    }
    runningVertices += static_cast<DWORD>(mended.vertices.size());
    runningIndices += static_cast<DWORD>(mended.indices.size());
    out->push_back(std::move(mended));
  }
  mesh->UnlockIndexBuffer();
  mesh->UnlockVertexBuffer();
  if (!ok) {
    plat::DebugOutput(plat::Format("Tangents: the mesh of frame %s keeps its vertices as loaded: %s\n",
                                   frameName != nullptr ? frameName : "", why.c_str())
                          .c_str());
  }
  // On false, out may still hold the ranges mended before the failure; the caller must drop them,
  // as GenerateTangents does.
  return ok;
}

// Builds the mended mesh; null when it cannot be made.
ID3DXMesh* BuildMendedMesh(ID3DXMesh* old, const std::vector<MendedRange>& ranges) {
  DWORD vertices = 0, indices = 0;
  for (const MendedRange& r : ranges) {
    vertices += static_cast<DWORD>(r.vertices.size());
    indices += static_cast<DWORD>(r.indices.size());
  }
  DWORD options = old->GetOptions();
  // Past 65,535 vertices 16-bit indices would wrap: the rebuilt mesh takes
  // 32-bit ones.
  if (vertices > kMax16BitVertices) options |= D3DXMESH_32BIT;
  const bool wide = (options & D3DXMESH_32BIT) != 0;
  CCoreRef<IDirect3DDevice9> device;
  // GetDevice adds a reference to the device, which is given back by the Reset after the mesh is
  // made.
  old->GetDevice(device.Receive());
  CCoreRef<ID3DXMesh> mesh;
  const HRESULT hr =
      D3DXCreateMeshFVF(indices / 3, vertices, options, r9::kMendVertexFvf, device.Get(), mesh.Receive());
  device.Reset();
  if (FAILED(hr) || !mesh) return nullptr;
  void* vertexData = nullptr;
  void* indexData = nullptr;
  DWORD* attributes = nullptr;
  if (FAILED(mesh->LockVertexBuffer(0, &vertexData)) || FAILED(mesh->LockIndexBuffer(0, &indexData)) ||
      FAILED(mesh->LockAttributeBuffer(0, &attributes))) {
    // The locks are tried in order and the first failure ends the chain, so a pointer still null
    // marks a buffer that was not locked. The attribute buffer is tried last and never needs
    // undoing here.
    if (vertexData != nullptr) mesh->UnlockVertexBuffer();
    if (indexData != nullptr) mesh->UnlockIndexBuffer();
    return nullptr;
  }
  for (const MendedRange& r : ranges) {
    // MendVertex records go in as they are, so the struct's size and field order must match
    // kMendVertexFvf.
    std::memcpy(static_cast<BYTE*>(vertexData) + static_cast<std::size_t>(r.firstVertex) * sizeof(r9::MendVertex),
                r.vertices.data(), r.vertices.size() * sizeof(r9::MendVertex));
    for (std::size_t k = 0; k < r.indices.size(); ++k) {
      const std::size_t at = static_cast<std::size_t>(r.firstFace) * 3 + k;
      // Turns the range's own index back into one for the whole mesh: index 5 of a range that
      // starts at vertex 120 becomes 125.
      const DWORD index = r.indices[k] + r.firstVertex;
      if (wide) {
        static_cast<DWORD*>(indexData)[at] = index;
      } else {
        static_cast<WORD*>(indexData)[at] = static_cast<WORD>(index);
      }
    }
    // One attribute per face, not per index. OptimizeInplace later sorts the faces by these values
    // to build the attribute table.
    for (std::size_t f = 0; f < r.indices.size() / 3; ++f) attributes[r.firstFace + f] = r.subset;
  }
  mesh->UnlockAttributeBuffer();
  mesh->UnlockIndexBuffer();
  mesh->UnlockVertexBuffer();
  return mesh.Detach();
}

}  // namespace

void CResourceManager::LoadFrameTextures(IDirect3DDevice9* device, const char* textureFolder,
                                         const char* textureAlternativeExtension, D3DXFRAME* root) {
  ForEachFrame(root, [&](D3DXFRAME* frame) {
    D3DXMESHCONTAINER_EX* container = FirstContainer(frame);
    if (container == nullptr || container->pMaterials == nullptr || container->ppTextures == nullptr) return;
    for (DWORD i = 0; i < container->NumMaterials; ++i) {
      const char* name = container->pMaterials[i].pTextureFilename;
      // A material without a file name keeps its slot as it is, so texture i still belongs to
      // material i.
      if (name == nullptr) continue;
      // Taken again at Restore: the reference to the old texture goes.
      if (container->ppTextures[i] != nullptr) container->ppTextures[i]->Release();
      // The container owns the reference stored here and gives it back in its destructor, or above
      // at the next reload.
      container->ppTextures[i] = GetTexture(device, textureFolder, name, textureAlternativeExtension, true);
    }
  });
}

// Replaces each plain mesh by one with tangents and binormals. A mesh that cannot be read, mended
// or rebuilt stays in its container unchanged, so one bad frame does not fail the whole tree.
void CResourceManager::GenerateTangents(D3DXFRAME* root) {
  ForEachFrame(root, [&](D3DXFRAME* frame) {
    D3DXMESHCONTAINER_EX* container = FirstContainer(frame);
    ID3DXMesh* old = PlainMesh(container);
    if (old == nullptr) return;
    std::vector<MendedRange> ranges;
    if (!MendRanges(old, frame->Name, &ranges)) return;
    ID3DXMesh* mesh = BuildMendedMesh(old, ranges);
    if (mesh == nullptr) return;
    // The old mesh goes only once its replacement exists. This drops just the container's
    // reference; other holders keep theirs.
    old->Release();
    container->MeshData.pMesh = mesh;
    // The rebuilt mesh has attributes per face but no attribute table yet; the attribute sort
    // makes one. Adjacency is both input and output, because sorting moves the faces it describes.
    mesh->OptimizeInplace(kOptimiseFlags, container->pAdjacency, container->pAdjacency, nullptr, nullptr);
  });
}

void CResourceManager::TrackFrameResources(D3DXFRAME* root, const char* label) {
  ForEachFrame(root, [&](D3DXFRAME* frame) {
    ID3DXMesh* mesh = PlainMesh(FirstContainer(frame));
    if (mesh == nullptr) return;
    // The label and frame name are joined by a colon: label "ship" and frame "hull" give
    // "ship:hull". Both buffers of a mesh are tracked under the same name.
    const std::string name = std::string(label != nullptr ? label : "") + ":" + (frame->Name != nullptr ? frame->Name : "");
    IDirect3DIndexBuffer9* indices = nullptr;
    if (SUCCEEDED(mesh->GetIndexBuffer(&indices)) && indices != nullptr) {
      TrackResource(indices, name.c_str());
      // GetIndexBuffer added a reference for this call; without the release the buffer would
      // outlive its mesh. The vertex buffer below is handled alike.
      indices->Release();
    }
    IDirect3DVertexBuffer9* vertices = nullptr;
    if (SUCCEEDED(mesh->GetVertexBuffer(&vertices)) && vertices != nullptr) {
      TrackResource(vertices, name.c_str());
      vertices->Release();
    }
  });
}

// Returns the cached tree for the resolved path, or loads it when create is set. The cache keeps
// ownership: callers asking for the same path get the same root and must not destroy it. A load
// fills the frame record and the animation record together.
D3DXFRAME* CResourceManager::GetFrameHierarchy(IDirect3DDevice9* device, const char* folder, const char* file,
                                               const char* textureFolder, const char* textureAlternativeExtension,
                                               bool create) {
  CheckThread();
  if (folder == nullptr || file == nullptr) return nullptr;
  std::string path;
  ResolvePath(folder, file, nullptr, &path);
  const auto found = m_frames.find(path);
  // A hit ignores the texture arguments, so the first load of a path decides its textures.
  if (found != m_frames.end() && found->second.loaded) return found->second.root;
  if (!create) return nullptr;
  CD3DXHierarchyAllocator_EX allocator;
  D3DXFRAME* root = nullptr;
  ID3DXAnimationController* controller = nullptr;
  if (FAILED(D3DXLoadMeshHierarchyFromXA(path.c_str(), kManagedBuffers, device, &allocator, nullptr, &root,
                                         &controller)) ||
      root == nullptr) {
    // The controller can be set even when no root came back, and no record will hold it.
    if (controller != nullptr) controller->Release();
    if (*file != '\0') plat::DebugOutput(("Error loading mesh: " + path + "\n").c_str());
    return nullptr;
  }
  const std::string texFolder = textureFolder != nullptr ? textureFolder : "";
  const std::string texExtension = textureAlternativeExtension != nullptr ? textureAlternativeExtension : "";
  LoadFrameTextures(device, textureFolder != nullptr ? texFolder.c_str() : nullptr, texExtension.c_str(), root);
  GenerateTangents(root);
  FrameRecord& frames = m_frames[path];
  // The record holds a bare pointer, so overwriting it without this call would lose the old tree.
  if (frames.root != nullptr) D3DXFrameDestroy(frames.root, &allocator);  // an unloaded record's old tree
  frames = FrameRecord{folder, file, true, texFolder, texExtension, root};

  AnimationRecord& animations = m_animations[path];
  // The old record's references are given back before the assignment overwrites the pointers. The
  // new record takes over the controller's reference from the load.
  ReleaseAnimations(&animations);
  animations = AnimationRecord{folder, file, true, controller, MakeAnimationCollection(path)};
  return root;
}

// Looks up but never loads, so GetFrameHierarchy must first have loaded the same folder and file.
// The result points into m_animations and is no copy.
const AnimationRecord* CResourceManager::LoadedAnimations(const char* folder, const char* file) {
  CheckThread();
  if (folder == nullptr || file == nullptr) return nullptr;
  std::string path;
  ResolvePath(folder, file, nullptr, &path);
  const auto it = m_animations.find(path);
  return it != m_animations.end() && it->second.loaded ? &it->second : nullptr;
}

HRESULT CResourceManager::CloneAnimationController(ID3DXAnimationController** out, const char* folder,
                                                   const char* file) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  const AnimationRecord* record = LoadedAnimations(folder, file);
  if (record == nullptr || record->controller == nullptr) return E_FAIL;
  ID3DXAnimationController* c = record->controller;
  // The clone gets the same limits as the cached controller, so it can hold every set, track and
  // event. Each caller then owns a controller with its own playback time, and the cached one is
  // left as loaded.
  return c->CloneAnimationController(c->GetMaxNumAnimationOutputs(), c->GetMaxNumAnimationSets(),
                                     c->GetMaxNumTracks(), c->GetMaxNumEvents(), out);
}

void CResourceManager::InvalidateHierarchies() {
  for (auto& entry : m_meshContainers) {
    MeshContainerRecord& record = entry.second;
    if (!record.loaded) continue;
    // The record stays in the map with its flag cleared, so a second Invalidate passes it by.
    record.loaded = false;
    if (record.meshContainer != nullptr) {
      // The container and those chained behind it.
      delete record.meshContainer;
      record.meshContainer = nullptr;
    }
  }
  // Frame trees and animations stay: see the top of this file.
}

void CResourceManager::RestoreHierarchies(IDirect3DDevice9* device) {
  for (auto& entry : m_frames) {
    FrameRecord& record = entry.second;
    // A loaded tree keeps its frames, so pointers into it stay good; only its textures are
    // swapped. A record without a usable tree is loaded in full from the names it stored.
    if (record.loaded && record.root != nullptr) {
      LoadFrameTextures(device, record.textureFolder.c_str(), record.textureAlternativeExtension.c_str(),
                        record.root);
    } else {
      GetFrameHierarchy(device, record.folder.c_str(), record.file.c_str(), record.textureFolder.c_str(),
                        record.textureAlternativeExtension.c_str(), true);
    }
  }
}

void CResourceManager::DestroyHierarchies() {
  CD3DXHierarchyAllocator_EX allocator;
  for (auto& entry : m_frames) {
    // The frame destructor does not free mesh containers, so a plain delete of the root would leak
    // them. D3DXFrameDestroy hands containers and frames to the allocator separately.
    if (entry.second.root != nullptr) D3DXFrameDestroy(entry.second.root, &allocator);
    entry.second.root = nullptr;
  }
  for (auto& entry : m_animations) ReleaseAnimations(&entry.second);
  for (auto& entry : m_meshContainers) delete entry.second.meshContainer;
  m_meshContainers.clear();
  m_frames.clear();
  m_animations.clear();
}

IAnimationCollection* CResourceManager::MakeAnimationCollection(const std::string& path) {
  auto* collection = new CAnimationCollection;
  // A file without animations gives an empty collection, as loaded.
  collection->LoadAnimations(path.c_str());
  IAnimationCollection* result = collection;
  // This is the reference the animation record holds, given back in ReleaseAnimations.
  result->AddRef();
  return result;
}

// Clears each pointer after its release, so a second call on the same record does nothing.
void CResourceManager::ReleaseAnimations(AnimationRecord* record) {
  if (record->collection != nullptr) record->collection->Release();
  record->collection = nullptr;
  if (record->controller != nullptr) record->controller->Release();
  record->controller = nullptr;
}

// The caller receives a reference of its own and must release it; the collection then lives on
// even after the cache has dropped the record.
HRESULT CResourceManager::GetAnimationCollection(IAnimationCollection** out, const char* folder, const char* file) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  const AnimationRecord* record = LoadedAnimations(folder, file);
  if (record == nullptr || record->collection == nullptr) return E_FAIL;
  *out = record->collection;
  (*out)->AddRef();
  return S_OK;
}
