/*
 * Flattens a frame tree into one vertex and one index buffer plus a list of draw batches. The
 * entry points at the end collect the mesh frames, total their sizes, check or create the buffers,
 * lock both and let MergeMeshBatches fill them. That function works in two passes over the same
 * frame list: the first writes the transformed vertices, the second gathers indices per attribute
 * slot and cuts each slot into runs. Both passes must visit meshes in the same order, because a
 * mesh's indices are shifted by the number of vertices written before it. The frames' combined
 * matrices are read as they stand, so they must be up to date before a merge.
 */
#include "graphics/mesh_merge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/debug_log.h"
#include "render9/d3dx9math.h"
#include "scene3d/frame_hierarchy.h"
#include "platform/safeguards.h"

namespace {

// Depth-first, pre-order: the frame, its child's subtree, then its next
// sibling. The stack holds at most one entry per level plus one.
template <class Visit>
void WalkFrames(D3DXFRAME* root, bool stopAtSpecial, Visit visit) {
  std::vector<D3DXFRAME*> stack{root};
  while (!stack.empty()) {
    D3DXFRAME* frame = stack.back();
    stack.pop_back();
    // Child and sibling links are pushed unchecked, so null entries are normal here, and a null
    // root simply ends the walk.
    if (frame == nullptr) continue;
    // The chain ends here: the siblings after a special frame are never
    // pushed.
    if (stopAtSpecial && static_cast<D3DXFRAME_EX*>(frame)->Special) continue;
    visit(frame);
    // The sibling goes in first because the stack gives back the last entry first: the child's
    // whole subtree must come out before the sibling.
    stack.push_back(frame->pFrameSibling);
    stack.push_back(frame->pFrameFirstChild);
  }
}

// MeshData is a union, so pMesh may only be read when the type says it is an ordinary mesh.
// Progressive and patch meshes count as no mesh.
ID3DXMesh* MeshOf(D3DXMESHCONTAINER* container) {
  return container != nullptr && container->MeshData.Type == D3DXMESHTYPE_MESH ? container->MeshData.pMesh
                                                                               : nullptr;
}

// Where a mesh keeps what the transform rewrites: -1 for an element the
// declaration does not have (as three floats of stream 0, inside the
// vertex).
struct Layout {
  DWORD stride = 0;
  int position = -1, normal = -1, tangent = -1, binormal = -1;
  D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE] = {};
};

// Starts from a cleared layout, then notes the offset of each element that the transform can
// rewrite. An element in another format or stream is passed over, so its bytes are later copied
// untransformed.
bool ReadLayout(ID3DXMesh* mesh, Layout* layout) {
  *layout = Layout{};
  layout->stride = mesh->GetNumBytesPerVertex();
  if (FAILED(mesh->GetDeclaration(layout->declaration))) return false;
  for (const D3DVERTEXELEMENT9& e : layout->declaration) {
    // 0xFF is the stream number of the end marker; the array entries behind it are not part of the
    // declaration.
    if (e.Stream == 0xFF) break;
    if (e.Stream != 0 || e.Type != D3DDECLTYPE_FLOAT3 || e.UsageIndex != 0) continue;
    // Three floats take 12 bytes. With a stride of 32, an element at offset 24 would end at 36,
    // inside the next vertex, so it is ignored.
    if (static_cast<DWORD>(e.Offset) + 12 > layout->stride) continue;
    int* slot = nullptr;
    switch (e.Usage) {
      case D3DDECLUSAGE_POSITION:
        slot = &layout->position;
        break;
      case D3DDECLUSAGE_NORMAL:
        slot = &layout->normal;
        break;
      case D3DDECLUSAGE_TANGENT:
        slot = &layout->tangent;
        break;
      case D3DDECLUSAGE_BINORMAL:
        slot = &layout->binormal;
        break;
      default:
        break;
    }
    // The first matching element wins; a repeated one does not move the offset.
    if (slot != nullptr && *slot < 0) *slot = e.Offset;
  }
  return true;
}

bool Is32Bit(ID3DXMesh* mesh) { return (mesh->GetOptions() & D3DXMESH_32BIT) != 0; }

// Sizes of the merged result. All zero stands for nothing to merge or too much, which
// CreateBuffersFor turns into E_FAIL.
struct Totals {
  DWORD vertices = 0;
  DWORD faces = 0;
  DWORD vertexSize = 0;
  DWORD attributeSlots = 0;
  bool index32 = false;
};

// Every mesh of every frame's container chain, in list order.
template <class Visit>
void ForEachMesh(const FrameList& frames, Visit visit) {
  // Both the size count and the vertex pass go through here, and the index pass in
  // MergeMeshBatches repeats this order by hand. Changing one order without the other would attach
  // indices to the wrong vertices.
  for (D3DXFRAME* frame : frames) {
    for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c != nullptr; c = c->pNextMeshContainer) {
      if (ID3DXMesh* mesh = MeshOf(c)) visit(frame, static_cast<D3DXMESHCONTAINER_EX*>(c), mesh);
    }
  }
}

Totals AccumulateMeshSizes(const FrameList& frames) {
  Totals t;
  // Summed in 64 bits so that a huge model is noticed below instead of wrapping to a small count.
  std::uint64_t vertices = 0, faces = 0;
  ForEachMesh(frames, [&](D3DXFRAME*, D3DXMESHCONTAINER_EX*, ID3DXMesh* mesh) {
    // The widest vertex sets the merged stride, so no mesh's vertices run
    // past their slots.
    t.vertexSize = std::max(t.vertexSize, mesh->GetNumBytesPerVertex());
    vertices += mesh->GetNumVertices();
    faces += mesh->GetNumFaces();
    DWORD entries = 0;
    // Only the number of entries is asked for. The largest table sets the number of slots, since
    // entry i of every mesh goes to slot i.
    if (SUCCEEDED(mesh->GetAttributeTable(nullptr, &entries)))
      t.attributeSlots = std::max(t.attributeSlots, entries);
    // One source mesh with 32-bit indices is enough to make the merged buffer 32-bit.
    if (Is32Bit(mesh)) t.index32 = true;
  });
  // A face needs up to 12 bytes, three indices of 4 bytes each, so 357913941 faces is the most
  // whose index buffer size still fits a DWORD.
  if (vertices > 0xFFFFFFFFull / 2 || faces > 0xFFFFFFFFull / 12) {
    DebugMessage("Mesh merge: the model is too large to merge (%llu vertices, %llu faces)\n",
                 static_cast<unsigned long long>(vertices), static_cast<unsigned long long>(faces));
    return Totals{};
  }
  t.vertices = static_cast<DWORD>(vertices);
  t.faces = static_cast<DWORD>(faces);
  // 16-bit indices reach vertex 65535 at most.
  if (t.vertices > 65535) t.index32 = true;
  return t;
}

// The mesh frames in the tree's own order. Not by address: addresses differ
// from run to run, and the order decides how a slot's runs fall into
// batches, so the same model would merge differently in two runs.
// Flagged frames are looked up in the whole list, so no order is needed.
FrameList MergeFrames(D3DXFRAME* root, bool singleFrame) {
  FrameList frames;
  CollectMeshFrames(root, frames);
  // Only the first mesh frame in walk order stays, but with all the meshes of its container chain.
  if (singleFrame && frames.size() > 1) frames.resize(1);
  return frames;
}

// Copied through memcpy because the address is just a byte offset in a vertex, with no promise
// that a D3DXVECTOR3 is aligned there.
D3DXVECTOR3 ReadVector(const BYTE* at) {
  D3DXVECTOR3 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

void WriteVector(BYTE* at, const D3DXVECTOR3& v) { std::memcpy(at, &v, sizeof v); }

// Copies the mesh's vertices into slots of mergedStride bytes, moves the
// positions by the frame's combined matrix and turns the normal, tangent
// and binormal by its rotation, renormalised. One path for every
// processor: the per-vertex transform gives what an array transform would.
HRESULT CopyTransformedVertices(D3DXFRAME* frame, ID3DXMesh* mesh, DWORD mergedStride, BYTE** write) {
  Layout layout;
  // Leaves before write has moved. The caller counts on that: after a failure it steps over this
  // mesh's slots itself.
  if (!ReadLayout(mesh, &layout)) return E_FAIL;
  const DWORD count = mesh->GetNumVertices();
  const BYTE* source = nullptr;
  HRESULT hr =
      mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<BYTE**>(&source)));
  if (FAILED(hr)) return hr;
  const D3DXMATRIX& combined = static_cast<D3DXFRAME_EX*>(frame)->CombinedMatrix;
  D3DXMATRIX rotation = combined;
  rotation._41 = rotation._42 = rotation._43 = 0.0f;
  // The merged stride is the widest of all meshes, so normally the whole vertex is copied; the
  // minimum keeps a copy from running into the next slot.
  const DWORD stride = std::min(layout.stride, mergedStride);
  for (DWORD i = 0; i < count; ++i) {
    BYTE* out = *write + static_cast<std::size_t>(i) * mergedStride;
    std::memcpy(out, source + static_cast<std::size_t>(i) * layout.stride, stride);
    // A narrower vertex leaves a tail in its slot. With 32 bytes in a merged stride of 56, the
    // last 24 are zeroed rather than left undefined.
    if (stride < mergedStride) std::memset(out + stride, 0, mergedStride - stride);
    if (layout.position >= 0) {
      D3DXVECTOR3 p = ReadVector(out + layout.position);
      D3DXVec3TransformCoord(&p, &p, &combined);
      WriteVector(out + layout.position, p);
    }
    for (int offset : {layout.normal, layout.tangent, layout.binormal}) {
      if (offset < 0) continue;
      D3DXVECTOR3 v = ReadVector(out + offset);
      D3DXVec3TransformNormal(&v, &v, &rotation);
      // The combined matrix may scale: under a scale of 2 a unit normal comes out with length 2,
      // which would make lighting too bright.
      D3DXVec3Normalize(&v, &v);
      WriteVector(out + offset, v);
    }
  }
  *write += static_cast<std::size_t>(count) * mergedStride;
  return mesh->UnlockVertexBuffer();
}

// An entry whose faces or vertices lie outside its mesh (a broken model
// file) would read past the mesh's index buffer: it is left out.
bool EntryInside(const D3DXATTRIBUTERANGE& e, ID3DXMesh* mesh) {
  // Added in 64 bits, because a start of 0xFFFFFFFF with a count of 2 would wrap to 1 in 32 bits
  // and pass the test.
  const std::uint64_t faceEnd = static_cast<std::uint64_t>(e.FaceStart) + e.FaceCount;
  const std::uint64_t vertexEnd = static_cast<std::uint64_t>(e.VertexStart) + e.VertexCount;
  return faceEnd <= mesh->GetNumFaces() && vertexEnd <= mesh->GetNumVertices();
}

// Asks for the entry count first, then reads the table. A mesh without a table, or one that cannot
// be read, gives an empty vector and so adds no faces, though its vertices are still merged.
std::vector<D3DXATTRIBUTERANGE> ReadAttributeTable(ID3DXMesh* mesh, const char* frameName) {
  DWORD count = 0;
  std::vector<D3DXATTRIBUTERANGE> table;
  if (FAILED(mesh->GetAttributeTable(nullptr, &count)) || count == 0) return table;
  table.resize(count);
  if (FAILED(mesh->GetAttributeTable(table.data(), &count))) return {};
  table.resize(count);
  for (D3DXATTRIBUTERANGE& e : table) {
    if (!EntryInside(e, mesh)) {
      DebugMessage("Mesh merge: attribute range %lu of frame %s lies outside its mesh; left out\n",
                   static_cast<unsigned long>(&e - table.data()), frameName != nullptr ? frameName : "");
      // The entry is emptied, not erased: its position in the table picks the slot and the
      // texture, so erasing it would shift every later entry to a wrong one.
      e.FaceCount = 0;
    }
  }
  return table;
}

// Appends faceCount × 3 indices from firstFace on, with vertexBase added.
HRESULT CopyRangeIndices(ID3DXMesh* mesh, std::vector<std::uint32_t>& out, DWORD vertexBase, DWORD firstFace,
                         DWORD faceCount) {
  // An emptied or empty entry needs no lock and counts as success.
  if (faceCount == 0) return S_OK;
  const void* data = nullptr;
  HRESULT hr = mesh->LockIndexBuffer(D3DLOCK_READONLY, const_cast<void**>(&data));
  if (FAILED(hr)) return hr;
  const std::size_t start = static_cast<std::size_t>(firstFace) * 3;
  const std::size_t count = static_cast<std::size_t>(faceCount) * 3;
  // The source width is the mesh's own. Indices are widened to 32 bits here whatever the target
  // format is, and narrowed only when they are written out.
  if (Is32Bit(mesh)) {
    const auto* source = static_cast<const std::uint32_t*>(data) + start;
    for (std::size_t i = 0; i < count; ++i) out.push_back(source[i] + vertexBase);
  } else {
    const auto* source = static_cast<const std::uint16_t*>(data) + start;
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<std::uint32_t>(source[i]) + vertexBase);
  }
  return mesh->UnlockIndexBuffer();
}

// A closed run of faces. firstFace counts from the start of its slot, because where the slot
// itself begins is unknown until all slots are filled. The pointers are borrowed.
struct Finished {
  DWORD firstFace, faceCount;
  IDirect3DTexture9* texture;
  ICoreUnknown* aux1;
  ICoreUnknown* aux2;
  int separate, flagged;
};

// Collects one attribute slot across all frames. indices holds every face of the slot; nextFace is
// where the open run starts and openFaces how long it is so far, so the next face to be added is
// nextFace + openFaces.
struct Slot {
  std::vector<std::uint32_t> indices;
  IDirect3DTexture9* texture = nullptr;  // borrowed from the containers
  ICoreUnknown* aux1 = nullptr;
  ICoreUnknown* aux2 = nullptr;
  DWORD openFaces = 0;
  DWORD nextFace = 0;
  std::vector<Finished> batches;
};

// A null list means that no frame is flagged.
bool InList(const FrameList* list, D3DXFRAME* frame) {
  return list != nullptr && std::find(list->begin(), list->end(), frame) != list->end();
}

void AddRef(ICoreUnknown* p) {
  if (p != nullptr) p->AddRef();
}

struct MergeOutput {
  MeshBatch* batches = nullptr;
  DWORD batchCount = 0;
  IDirect3DVertexDeclaration9* declaration = nullptr;
};

// Fills the locked buffers. vertexWrite and indexWrite are sized by
// AccumulateMeshSizes for the same frames.
HRESULT MergeMeshBatches(const FrameList& frames, BYTE* vertexWrite, DWORD vertexStride, BYTE* indexWrite,
                         std::size_t indexCapacity, bool index32, DWORD attributeSlots,
                         D3DXFRAME* separateFrame, const FrameList* flaggedFrames, bool wantBatches,
                         bool wantDeclaration, MergeOutput* out) {
  std::vector<Slot> slots(attributeSlots);
  IDirect3DDevice9* device = nullptr;
  // The merged declaration is taken from the mesh with the largest stride; among equals the first
  // one wins.
  Layout widest;
  BYTE* write = vertexWrite;
  ForEachMesh(frames, [&](D3DXFRAME* frame, D3DXMESHCONTAINER_EX*, ID3DXMesh* mesh) {
    if (CopyTransformedVertices(frame, mesh, vertexStride, &write) != S_OK) {
      // Its slots stay zero; the vertex base still counts them.
      write += static_cast<std::size_t>(mesh->GetNumVertices()) * vertexStride;
    }
    Layout layout;
    if (ReadLayout(mesh, &layout) && layout.stride > widest.stride) widest = layout;
    // GetDevice adds a reference, so it is taken from one mesh only and released once at the end.
    if (device == nullptr) mesh->GetDevice(&device);
  });

  // Index of the current mesh's first vertex in the merged buffer. After meshes of 100 and 50
  // vertices it is 150, and index 3 of the third mesh becomes 153.
  DWORD vertexBase = 0;
  bool previousSeparate = false, previousFlagged = false;
  // Every run with faces is a batch, textured or not. A run without a
  // texture that another run of its slot follows used to belong to no
  // batch, so a model's untextured part vanished from the merged look (the
  // frame-by-frame look draws it) or stayed, by where its frame lay in the
  // tree; merging only saves draw calls and must draw the same faces.
  const auto close = [&](Slot& slot) {
    // A run without faces draws nothing (and a draw of no primitives is an
    // invalid call): it is never a batch.
    if (slot.openFaces != 0) {
      const int separate = separateFrame != nullptr && !previousSeparate ? 1 : 0;
      slot.batches.push_back({slot.nextFace, slot.openFaces, slot.texture, slot.aux1, slot.aux2, separate,
                              previousFlagged ? 1 : 0});
    }
    // The next run starts where this one ended: runs of 10 and 6 faces in one slot get firstFace 0
    // and 10.
    slot.nextFace += slot.openFaces;
    slot.openFaces = 0;
  };
  for (D3DXFRAME* frame : frames) {
    const bool isSeparate = frame == separateFrame;
    const bool flagged = InList(flaggedFrames, frame);
    for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c != nullptr; c = c->pNextMeshContainer) {
      ID3DXMesh* mesh = MeshOf(c);
      if (mesh == nullptr) continue;
      auto* container = static_cast<D3DXMESHCONTAINER_EX*>(c);
      const std::vector<D3DXATTRIBUTERANGE> table = ReadAttributeTable(mesh, frame->Name);
      for (std::size_t i = 0; i < table.size(); ++i) {
        if (i >= slots.size()) {
          DebugMessage(
              "Mesh merge: frame %s has more attribute ranges than the %lu slots; the rest left out\n",
              frame->Name != nullptr ? frame->Name : "", static_cast<unsigned long>(slots.size()));
          // Leaves only the loop over this table. The vertex base below must still advance,
          // because the first pass has written this mesh's vertices.
          break;
        }
        Slot& slot = slots[i];
        // ppTextures holds NumMaterials entries, so a table longer than that gets no texture for
        // the rest.
        IDirect3DTexture9* texture = container->ppTextures != nullptr && i < container->NumMaterials
                                         ? container->ppTextures[i]
                                         : nullptr;
        // Decides whether the open run can go on. Frames with 10 and 6 faces of one texture
        // followed by 4 of another, none of them flagged or separate, give two batches: faces 0 to
        // 15 and 16 to 19.
        if (isSeparate || previousSeparate || (slot.openFaces != 0 && texture != slot.texture) ||
            (slot.openFaces != 0 && flagged != previousFlagged))
          close(slot);
        // Must come after the close above, which records the texture and the aux objects of the
        // run that is ending.
        slot.texture = texture;
        slot.aux1 = container->pAuxObject1;
        slot.aux2 = container->pAuxObject2;
        if (FAILED(CopyRangeIndices(mesh, slot.indices, vertexBase, table[i].FaceStart, table[i].FaceCount)))
          continue;
        // Counted only after the copy succeeded; otherwise a batch would claim faces whose indices
        // were never gathered.
        slot.openFaces += table[i].FaceCount;
      }
      // Advances by all the mesh's vertices, whether or not its ranges use them, to stay in step
      // with the vertex pass.
      vertexBase += mesh->GetNumVertices();
    }
    previousSeparate = isSeparate;
    previousFlagged = flagged;
  }
  // The last run of each slot has nothing after it to close it.
  for (Slot& slot : slots) close(slot);

  DWORD total = 0;
  for (const Slot& slot : slots) total += static_cast<DWORD>(slot.batches.size());
  // Stays null when there is nothing to draw, so callers must go by batchCount and not expect an
  // array.
  MeshBatch* batches = wantBatches && total != 0 ? new MeshBatch[total] : nullptr;
  DWORD at = 0, faceBase = 0;
  std::size_t indexAt = 0;
  for (std::size_t s = 0; s < slots.size(); ++s) {
    const Slot& slot = slots[s];
    // Overlapping ranges of a broken table could hold more indices than the
    // faces counted: what does not fit is left out.
    if (indexAt + slot.indices.size() > indexCapacity) {
      DebugMessage("Mesh merge: attribute ranges overlap; indices left out\n");
      break;
    }
    if (batches != nullptr) {
      for (const Finished& f : slot.batches) {
        MeshBatch& b = batches[at++];
        b.attribute = static_cast<int>(s);
        // Slots lie one after the other in the index buffer. If slot 0 holds 16 faces, a run at
        // face 10 of slot 1 becomes face 26.
        b.firstFace = faceBase + f.firstFace;
        b.faceCount = f.faceCount;
        b.texture = f.texture;
        b.aux1 = f.aux1;
        b.aux2 = f.aux2;
        // The slots only borrowed these pointers from the containers. Each batch takes its own
        // references, which its destructor gives back, so batches may outlive the model's tree.
        if (b.texture != nullptr) b.texture->AddRef();
        AddRef(b.aux1);
        AddRef(b.aux2);
        b.separate = f.separate;
        b.flagged = f.flagged;
      }
    }
    if (index32) {
      std::memcpy(indexWrite + indexAt * 4, slot.indices.data(), slot.indices.size() * 4);
    } else {
      // Narrowing loses nothing: LockAndMerge refuses a 16-bit buffer when more than 65535
      // vertices are merged.
      auto* dest = reinterpret_cast<std::uint16_t*>(indexWrite) + indexAt;
      for (std::size_t i = 0; i < slot.indices.size(); ++i)
        dest[i] = static_cast<std::uint16_t>(slot.indices[i]);
    }
    indexAt += slot.indices.size();
    faceBase += static_cast<DWORD>(slot.indices.size() / 3);
  }
  out->batches = batches;
  // Counts the batches filled in, which is fewer than the array holds when the loop above stopped
  // early.
  out->batchCount = batches != nullptr ? at : 0;
  if (wantDeclaration && device != nullptr && widest.stride != 0)
    device->CreateVertexDeclaration(widest.declaration, &out->declaration);
  if (device != nullptr) device->Release();
  return S_OK;
}

template <class T>
void ReleaseAndClear(T** p) {
  if (p != nullptr && *p != nullptr) {
    (*p)->Release();
    *p = nullptr;
  }
}

template <class T>
void Set(T* p, T value) {
  // Optional outputs may be null and are then skipped.
  if (p != nullptr) *p = value;
}

}  // namespace

void CollectMeshFrames(D3DXFRAME* frame, FrameList& list) {
  WalkFrames(frame, false, [&](D3DXFRAME* f) {
    // Tests for a container, not for an ordinary mesh. A frame with only a progressive or patch
    // mesh is listed too, and adds nothing to a merge.
    if (f->pMeshContainer != nullptr) list.push_back(f);
  });
}

void CollectLeafFrames(D3DXFRAME* frame, FrameList& list, bool stopAtSpecial) {
  WalkFrames(frame, stopAtSpecial, [&](D3DXFRAME* f) {
    if (f->pFrameFirstChild == nullptr) list.push_back(f);
  });
}

void CollectAllFrames(D3DXFRAME* frame, FrameList& list) {
  WalkFrames(frame, false, [&](D3DXFRAME* f) { list.push_back(f); });
}

ID3DXMesh* FrameMesh(D3DXFRAME* frame) { return frame != nullptr ? MeshOf(frame->pMeshContainer) : nullptr; }

DWORD CountFaces(D3DXFRAME* frame) {
  DWORD faces = 0;
  WalkFrames(frame, false, [&](D3DXFRAME* f) {
    // Looks at the first container only, while a merge takes the whole chain, so this can be less
    // than the merged face count.
    if (ID3DXMesh* mesh = FrameMesh(f)) faces += mesh->GetNumFaces();
  });
  return faces;
}

MeshBatch::~MeshBatch() {
  if (texture != nullptr) texture->Release();
  if (aux2 != nullptr) aux2->Release();
  if (aux1 != nullptr) aux1->Release();
}

void FreeMeshBatches(MeshBatch* batches) { delete[] batches; }

namespace {

// Creates both buffers or neither. The managed pool lets the runtime bring their contents back
// after a device reset, so the merge need not be repeated.
HRESULT CreateBuffersFor(IDirect3DDevice9* device, const Totals& t, IDirect3DVertexBuffer9** vertexBuffer,
                         IDirect3DIndexBuffer9** indexBuffer) {
  *vertexBuffer = nullptr;
  *indexBuffer = nullptr;
  // Also reached when the tree has mesh frames but no ordinary mesh among them: that is a failure,
  // unlike a tree without mesh frames.
  if (device == nullptr || t.vertices == 0 || t.faces == 0 || t.vertexSize == 0) return E_FAIL;
  // Our device layer has one vertex path: no software-processing usage.
  HRESULT hr = device->CreateVertexBuffer(t.vertices * t.vertexSize, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                          vertexBuffer, nullptr);
  if (FAILED(hr)) {
    *vertexBuffer = nullptr;
    return hr;
  }
  // Three indices per face: 1000 faces take 6000 bytes with 16-bit indices and 12000 with 32-bit
  // ones.
  hr = device->CreateIndexBuffer(t.faces * 3 * (t.index32 ? 4 : 2), D3DUSAGE_WRITEONLY,
                                 t.index32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_MANAGED, indexBuffer,
                                 nullptr);
  if (FAILED(hr)) {
    ReleaseAndClear(vertexBuffer);
    *indexBuffer = nullptr;
  }
  return hr;
}

HRESULT LockAndMerge(IDirect3DVertexBuffer9* vertexBuffer, IDirect3DIndexBuffer9* indexBuffer,
                     const FrameList& frames, const Totals& t, DWORD attributeSlots, D3DXFRAME* separateFrame,
                     const FrameList* flaggedFrames, bool wantBatches, bool wantDeclaration,
                     MergeOutput* out) {
  D3DVERTEXBUFFER_DESC vdesc{};
  D3DINDEXBUFFER_DESC idesc{};
  if (FAILED(vertexBuffer->GetDesc(&vdesc)) || FAILED(indexBuffer->GetDesc(&idesc))) return E_FAIL;
  // The buffer's real format decides how indices are written, not the totals. A 32-bit buffer
  // therefore also takes a model that 16 bits would do for, but not the other way round.
  const bool index32 = idesc.Format == D3DFMT_INDEX32;
  // Buffers made for another tree would be written past their ends.
  if (vdesc.Size < static_cast<std::uint64_t>(t.vertices) * t.vertexSize ||
      idesc.Size < static_cast<std::uint64_t>(t.faces) * 3 * (index32 ? 4 : 2) || (t.index32 && !index32)) {
    DebugMessage("Mesh merge: the buffers do not fit the model\n");
    return E_INVALIDARG;
  }
  BYTE* vertices = nullptr;
  BYTE* indices = nullptr;
  HRESULT hr = vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&vertices), 0);
  if (FAILED(hr)) return hr;
  hr = indexBuffer->Lock(0, 0, reinterpret_cast<void**>(&indices), D3DLOCK_DISCARD);
  if (FAILED(hr)) {
    // The vertex buffer is already locked at this point and must not stay so.
    vertexBuffer->Unlock();
    return hr;
  }
  hr = MergeMeshBatches(frames, vertices, t.vertexSize, indices, static_cast<std::size_t>(t.faces) * 3,
                        index32, attributeSlots, separateFrame, flaggedFrames, wantBatches, wantDeclaration,
                        out);
  indexBuffer->Unlock();
  vertexBuffer->Unlock();
  return hr;
}

}  // namespace

HRESULT CreateMergeBuffers(IDirect3DDevice9* device, D3DXFRAME* rootFrame, DWORD* vertexCount,
                           DWORD* faceCount, DWORD* vertexSize, IDirect3DVertexBuffer9** vertexBuffer,
                           IDirect3DIndexBuffer9** indexBuffer) {
  if (vertexBuffer == nullptr || indexBuffer == nullptr) return E_POINTER;
  FrameList frames;
  // Sized for the whole tree, so a later merge of just its first mesh frame fits as well.
  CollectMeshFrames(rootFrame, frames);
  const Totals t = AccumulateMeshSizes(frames);
  const HRESULT hr = CreateBuffersFor(device, t, vertexBuffer, indexBuffer);
  const bool made = SUCCEEDED(hr);
  Set(vertexCount, made ? t.vertices : 0u);
  Set(faceCount, made ? t.faces : 0u);
  Set(vertexSize, made ? t.vertexSize : 0u);
  return hr;
}

HRESULT MergeFrameMeshes(IDirect3DDevice9* device, D3DXFRAME* rootFrame, bool singleFrame,
                         D3DXFRAME* separateFrame, const FrameList* flaggedFrames,
                         IDirect3DVertexBuffer9** vertexBuffer, IDirect3DIndexBuffer9** indexBuffer,
                         DWORD* vertexCount, DWORD* faceCount, DWORD* vertexSize, DWORD* attributeSlots,
                         MeshBatch** batches, DWORD* batchCount, IDirect3DVertexDeclaration9** declaration) {
  if (vertexBuffer == nullptr || indexBuffer == nullptr) return E_POINTER;
  *vertexBuffer = nullptr;
  *indexBuffer = nullptr;
  // Cleared up front, so the early returns below leave no stale values with the caller.
  Set(vertexCount, 0u);
  Set(faceCount, 0u);
  Set(vertexSize, 0u);
  Set(attributeSlots, 0u);
  // The cast is needed because Set deduces one type from both arguments, and a bare nullptr does
  // not match.
  Set(batches, static_cast<MeshBatch*>(nullptr));
  Set(batchCount, 0u);
  Set(declaration, static_cast<IDirect3DVertexDeclaration9*>(nullptr));
  const FrameList frames = MergeFrames(rootFrame, singleFrame);
  if (frames.empty()) return S_OK;
  const Totals t = AccumulateMeshSizes(frames);
  HRESULT hr = CreateBuffersFor(device, t, vertexBuffer, indexBuffer);
  if (FAILED(hr)) return hr;
  MergeOutput out;
  hr = LockAndMerge(*vertexBuffer, *indexBuffer, frames, t, t.attributeSlots, separateFrame, flaggedFrames,
                    batches != nullptr, declaration != nullptr, &out);
  // LockAndMerge can fail only before merging starts, so out holds no batches or declaration to
  // free here, just the two buffers made above.
  if (FAILED(hr)) {
    ReleaseAndClear(indexBuffer);
    ReleaseAndClear(vertexBuffer);
    return hr;
  }
  Set(vertexCount, t.vertices);
  Set(faceCount, t.faces);
  Set(vertexSize, t.vertexSize);
  Set(attributeSlots, t.attributeSlots);
  Set(batches, out.batches);
  Set(batchCount, out.batchCount);
  Set(declaration, out.declaration);
  return S_OK;
}

HRESULT MergeFrameMeshesInto(IDirect3DDevice9* /*device*/, IDirect3DVertexBuffer9* vertexBuffer,
                             IDirect3DIndexBuffer9* indexBuffer, D3DXFRAME* rootFrame,
                             const FrameList* flaggedFrames, bool singleFrame, D3DXFRAME* separateFrame,
                             DWORD attributeSlots, bool /*lock*/, MeshBatch** batches, DWORD* batchCount,
                             IDirect3DVertexDeclaration9** declaration) {
  Set(batches, static_cast<MeshBatch*>(nullptr));
  Set(batchCount, 0u);
  if (vertexBuffer == nullptr || indexBuffer == nullptr) return E_POINTER;
  const FrameList frames = MergeFrames(rootFrame, singleFrame);
  // The caller's buffers are left untouched, with whatever they held before.
  if (frames.empty()) return S_OK;
  const Totals t = AccumulateMeshSizes(frames);
  MergeOutput out;
  // attributeSlots is the caller's number, not the one just totalled. A declaration is made only
  // if the caller holds none yet, so *declaration must be initialised before the call, and an
  // existing one is kept.
  const HRESULT hr =
      LockAndMerge(vertexBuffer, indexBuffer, frames, t, attributeSlots, separateFrame, flaggedFrames,
                   batches != nullptr, declaration != nullptr && *declaration == nullptr, &out);
  if (FAILED(hr)) return hr;
  Set(batches, out.batches);
  Set(batchCount, out.batchCount);
  if (out.declaration != nullptr) *declaration = out.declaration;
  return S_OK;
}
