/*
 * Builds, searches, copies and frees trees of animation frames and the mesh containers hung on
 * them. While a file loads, D3DX calls the allocator at the end, which makes the extended frame
 * and container types that the casts here rely on. Frames link to a first child and a next
 * sibling, and the walks follow both, so an operation on a frame also reaches the siblings after
 * it. Frame destructors free frames but not containers: Destroy, or D3DXFrameDestroy with the
 * allocator, has to deal with those first.
 */
#include "scene3d/frame_hierarchy.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/debug_output.h"

#include "platform/safeguards.h"

namespace {

// Deeper frames are left out of every walk: a broken or hostile file must
// not take the stack with it.
constexpr int kMaxDepth = 256;

void LogTooDeep() { plat::DebugOutput("Frame hierarchy deeper than 256 levels: the frames below are skipped\n"); }

// Gives a copy made with new[], as the destructors free names with delete[]. Null stays null, and
// a failed allocation also gives null, so callers must accept an unnamed result.
char* CopyName(const char* name) {
  if (name == nullptr) return nullptr;
  // The added 1 is for the closing zero: "hull" takes 5 bytes.
  const std::size_t size = std::strlen(name) + 1;
  char* copy = new (std::nothrow) char[size];
  if (copy != nullptr) std::memcpy(copy, name, size);
  return copy;
}

// An unchecked downcast: it holds only for objects made as the extended types, as the allocator
// and the clone functions make them.
D3DXFRAME_EX* Ex(D3DXFRAME* frame) { return static_cast<D3DXFRAME_EX*>(frame); }
D3DXMESHCONTAINER_EX* Ex(D3DXMESHCONTAINER* container) { return static_cast<D3DXMESHCONTAINER_EX*>(container); }

// The object pointer as the caller had it, kept from the optimiser's belief
// that a member function's object is never null.
template <typename T>
T* Laundered(T* self) {
  // The empty assembly claims to change the pointer, so the compiler can no longer assume it is
  // non-null and drop a later null test.
  asm("" : "+r"(self));
  return self;
}

// Compares a whole row of siblings before going down. The row is kept in a vector, so only depth
// uses the stack, not a long sibling list.
D3DXFRAME_EX* FindIn(D3DXFRAME_EX* first, const char* name, int depth, bool* logged) {
  std::vector<D3DXFRAME_EX*> chain;
  for (D3DXFRAME_EX* f = first; f != nullptr; f = Ex(f->pFrameSibling)) {
    if (f->Name != nullptr && std::strcmp(f->Name, name) == 0) return f;
    chain.push_back(f);
  }
  // The chain's children, last sibling's first: the order a search that
  // asks each sibling in turn would meet them.
  for (std::size_t i = chain.size(); i-- > 0;) {
    if (chain[i]->pFrameFirstChild == nullptr) continue;
    // The first row has depth 0, so rows 0 to 255 are searched and a child row at 256 is not. The
    // flag is shared by the whole walk, which keeps the log to one line.
    if (depth + 1 >= kMaxDepth) {
      if (!*logged) LogTooDeep();
      *logged = true;
      continue;
    }
    if (D3DXFRAME_EX* found = FindIn(Ex(chain[i]->pFrameFirstChild), name, depth + 1, logged)) return found;
  }
  return nullptr;
}

// Unlinks sought from whichever pointer leads to it, a parent's first child or a sibling's next,
// and closes the gap: with children A, B, C, removing B leaves A, C.
bool DetachIn(D3DXFRAME* first, D3DXFRAME* sought, int depth, bool* logged) {
  for (D3DXFRAME* f = first; f != nullptr; f = f->pFrameSibling) {
    if (f->pFrameFirstChild == sought) {
      f->pFrameFirstChild = sought->pFrameSibling;
      // Cleared so that a later walk or Destroy from the detached frame stays within its own
      // subtree and does not run on into the siblings left behind.
      sought->pFrameSibling = nullptr;
      return true;
    }
    if (f->pFrameSibling == sought) {
      f->pFrameSibling = sought->pFrameSibling;
      sought->pFrameSibling = nullptr;
      return true;
    }
    if (f->pFrameFirstChild == nullptr) continue;
    if (depth + 1 >= kMaxDepth) {
      if (!*logged) LogTooDeep();
      *logged = true;
      continue;
    }
    if (DetachIn(f->pFrameFirstChild, sought, depth + 1, logged)) return true;
  }
  return false;
}

void UpdateIn(D3DXFRAME_EX* first, const D3DXMATRIX& parent, int depth, bool* logged) {
  for (D3DXFRAME_EX* f = first; f != nullptr; f = Ex(f->pFrameSibling)) {
    // The local matrix stands on the left, as Direct3D's row vectors need: a point goes through
    // the frame's own transform first, then the parent's. A frame moved 2 along x under a parent
    // moved 10 ends at 12.
    D3DXMatrixMultiply(&f->CombinedMatrix, &f->TransformationMatrix, &parent);
    if (f->pFrameFirstChild == nullptr) continue;
    if (depth + 1 >= kMaxDepth) {
      if (!*logged) LogTooDeep();
      *logged = true;
      continue;
    }
    // The children need this frame's finished matrix, so the multiplication above must come first.
    // Frames below the depth limit keep their former combined matrix.
    UpdateIn(Ex(f->pFrameFirstChild), f->CombinedMatrix, depth + 1, logged);
  }
}

D3DXFRAME_EX* CloneIn(D3DXFRAME_EX* first, int depth, bool* logged) {
  D3DXFRAME* head = nullptr;
  // Points at the place where the next copy belongs, first the head and then the last copy's
  // sibling link, so the copies keep the order of the originals.
  D3DXFRAME** link = &head;
  for (D3DXFRAME_EX* f = first; f != nullptr; f = Ex(f->pFrameSibling)) {
    auto* copy = new (std::nothrow) D3DXFRAME_EX;
    // Out of memory ends the row here: the copies already linked are still returned, and a null
    // result means not even the first was made.
    if (copy == nullptr) break;
    copy->Name = CopyName(f->Name);
    copy->TransformationMatrix = f->TransformationMatrix;
    copy->CombinedMatrix = f->CombinedMatrix;
    copy->SavedMatrix = f->SavedMatrix;
    // The copy gets a container of its own, which shares the mesh and textures by reference.
    if (f->pMeshContainer != nullptr) copy->pMeshContainer = Ex(f->pMeshContainer)->DeepClone();
    if (f->pFrameFirstChild != nullptr) {
      if (depth + 1 >= kMaxDepth) {
        if (!*logged) LogTooDeep();
        *logged = true;
      } else {
        copy->pFrameFirstChild = CloneIn(Ex(f->pFrameFirstChild), depth + 1, logged);
      }
    }
    *link = copy;
    link = &copy->pFrameSibling;
  }
  return Ex(head);
}

}  // namespace

// Visits a frame, then its subtree, then its next sibling, with a list in place of recursion. The
// root's own siblings are visited too, and a null root visits nothing.
void ForEachFrame(D3DXFRAME* root, const std::function<void(D3DXFRAME*)>& visit) {
  struct Entry {
    D3DXFRAME* frame;
    int depth;
  };
  std::vector<Entry> pending;
  if (root != nullptr) pending.push_back({root, 0});
  bool logged = false;
  while (!pending.empty()) {
    const Entry e = pending.back();
    pending.pop_back();
    // The links are read after the visit, so the visitor may change the frame's contents but must
    // not delete it.
    visit(e.frame);
    // The sibling goes in first so that the child, added last, comes out first. For A with child B
    // and sibling C the order is A, B, C.
    if (e.frame->pFrameSibling != nullptr) pending.push_back({e.frame->pFrameSibling, e.depth});
    if (e.frame->pFrameFirstChild == nullptr) continue;
    if (e.depth + 1 >= kMaxDepth) {
      if (!logged) LogTooDeep();
      logged = true;
      continue;
    }
    pending.push_back({e.frame->pFrameFirstChild, e.depth + 1});
  }
}

D3DXFRAME_EX::D3DXFRAME_EX() : pParentFrame(nullptr), Special(false) {
  Name = nullptr;
  pMeshContainer = nullptr;
  pFrameSibling = nullptr;
  pFrameFirstChild = nullptr;
  // All matrices start as identity, so a frame whose matrices are never filled in leaves its
  // parent's transform unchanged.
  D3DXMatrixIdentity(&TransformationMatrix);
  D3DXMatrixIdentity(&CombinedMatrix);
  D3DXMatrixIdentity(&SavedMatrix);
}

D3DXFRAME_EX::~D3DXFRAME_EX() {
  // Every frame below and after this one, unlinked first so that no
  // destructor follows a link: no depth limit needed, nothing left behind.
  std::vector<D3DXFRAME*> pending;
  // Deleting a frame therefore also deletes the siblings after it. To remove just one subtree,
  // detach its frame first.
  if (pFrameSibling != nullptr) pending.push_back(pFrameSibling);
  if (pFrameFirstChild != nullptr) pending.push_back(pFrameFirstChild);
  pFrameSibling = nullptr;
  pFrameFirstChild = nullptr;
  while (!pending.empty()) {
    D3DXFRAME* f = pending.back();
    pending.pop_back();
    if (f->pFrameSibling != nullptr) pending.push_back(f->pFrameSibling);
    if (f->pFrameFirstChild != nullptr) pending.push_back(f->pFrameFirstChild);
    // With its links cleared, the nested destructor finds nothing to follow and returns at once,
    // so even a very deep tree uses little stack.
    f->pFrameSibling = nullptr;
    f->pFrameFirstChild = nullptr;
    delete Ex(f);
  }
  // pMeshContainer is left alone: whoever deletes a frame must already have dealt with its
  // container.
  delete[] Name;
  Name = nullptr;
  pParentFrame = nullptr;
}

D3DXFRAME_EX& D3DXFRAME_EX::operator=(const D3DXFRAME_EX& other) {
  static_cast<D3DXFRAME&>(*this) = other;
  CombinedMatrix = other.CombinedMatrix;
  SavedMatrix = other.SavedMatrix;
  pParentFrame = other.pParentFrame;
  Special = other.Special;
  return *this;
}

D3DXFRAME_EX* D3DXFRAME_EX::Find(const char* name) {
  if (name == nullptr) return nullptr;
  bool logged = false;
  return FindIn(this, name, 0, &logged);
}

bool D3DXFRAME_EX::ContainsFrame(D3DXFRAME_EX* frame) {
  bool found = false;
  // The walk has no early end, so the full tree is visited even after a match. A null frame gives
  // false, since null is never visited.
  ForEachFrame(this, [&](D3DXFRAME* f) { found = found || f == frame; });
  return found;
}

void D3DXFRAME_EX::DetachFrame(D3DXFRAME* frame) {
  // The starting frame has no link pointing to it in this walk and cannot be detached from itself.
  // A detached frame is not freed; it passes to the caller.
  if (frame == this || frame == nullptr) return;
  bool logged = false;
  DetachIn(this, frame, 0, &logged);
}

void D3DXFRAME_EX::Reset() {
  // Puts back the local matrices only; the combined ones stay stale until UpdateHierarchy runs.
  // SavedMatrix starts as identity, so it must be filled beforehand for the pose to be kept.
  ForEachFrame(this, [](D3DXFRAME* f) { f->TransformationMatrix = Ex(f)->SavedMatrix; });
}

void D3DXFRAME_EX::Count(DWORD* counter) {
  if (counter == nullptr) return;
  // Adds to the value already there, so the caller sets the start: a counter at 5 and a tree of 3
  // frames give 8.
  ForEachFrame(this, [&](D3DXFRAME*) { ++*counter; });
}

void D3DXFRAME_EX::AddNamePrefix(const char* prefix) {
  if (prefix == nullptr) return;
  ForEachFrame(this, [&](D3DXFRAME* f) {
    if (f->Name == nullptr || f->Name[0] == '\0') return;
    // Prefix "ship" turns "hull" into "ship|hull", and Find must then be given the joined name. A
    // second call adds another prefix in front. Unnamed frames stay unnamed.
    const std::string joined = std::string(prefix) + "|" + f->Name;
    char* name = CopyName(joined.c_str());
    // The old name is freed only once the new one exists, so a failed allocation leaves the frame
    // with its old name.
    if (name == nullptr) return;
    delete[] f->Name;
    f->Name = name;
  });
}

void D3DXFRAME_EX::SetParentFrame(D3DXFRAME_EX* parent) {
  // Every frame in the walk gets this same pointer, not its direct parent. It is only borrowed:
  // the destructor clears it without deleting.
  ForEachFrame(this, [&](D3DXFRAME* f) { Ex(f)->pParentFrame = parent; });
}

void D3DXFRAME_EX::UpdateHierarchy(D3DXMATRIX* parent) {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  bool logged = false;
  // Without a parent the identity is used, so the top frames' combined matrices equal their local
  // ones.
  UpdateIn(this, parent != nullptr ? *parent : identity, 0, &logged);
}

// Frees the tree together with its mesh containers, and may be called through a null pointer.
void D3DXFRAME_EX::Destroy() {
  D3DXFRAME_EX* self = Laundered(this);
  if (self == nullptr) return;
  // Every frame, however deep: the destructor below deletes them all, so
  // their containers must all go here.
  std::vector<D3DXFRAME*> pending{self};
  while (!pending.empty()) {
    D3DXFRAME* f = pending.back();
    pending.pop_back();
    if (f->pFrameSibling != nullptr) pending.push_back(f->pFrameSibling);
    if (f->pFrameFirstChild != nullptr) pending.push_back(f->pFrameFirstChild);
    // Frames without a mesh have a null container here; the call relies on the container's Destroy
    // accepting a null object.
    Ex(f->pMeshContainer)->Destroy();
    f->pMeshContainer = nullptr;
  }
  delete self;
}

D3DXFRAME_EX* D3DXFRAME_EX::DeepClone() {
  // The clone of this frame alone heads the copy: its siblings come along.
  bool logged = false;
  return CloneIn(this, 0, &logged);
}

bool D3DXFRAME_EX::IsSpecial() const { return Special; }

void D3DXFRAME_EX::SetSpecial(bool special) { Special = special; }

D3DXMESHCONTAINER_EX::D3DXMESHCONTAINER_EX()
    : ppTextures(nullptr),
      pSkinnedMesh(nullptr),
      ppBoneFrameMatrices(nullptr),
      pBoneMatrices(nullptr),
      pAuxObject1(nullptr),
      pAuxObject2(nullptr) {
  Name = nullptr;
  // Zero is none of the real mesh types, so PlainMesh ignores a container that has not been
  // filled.
  MeshData.Type = static_cast<D3DXMESHDATATYPE>(0);
  MeshData.pMesh = nullptr;
  pMaterials = nullptr;
  pEffects = nullptr;
  NumMaterials = 0;
  pAdjacency = nullptr;
  pSkinInfo = nullptr;
  pNextMeshContainer = nullptr;
}

D3DXMESHCONTAINER_EX::~D3DXMESHCONTAINER_EX() {
  if (ppTextures != nullptr) {
    // Both loops over the materials need NumMaterials, so it is set to 0 only after the second. It
    // also stays 0 when an array could not be allocated, and then neither loop runs.
    for (DWORD i = 0; i < NumMaterials; ++i) {
      if (ppTextures[i] != nullptr) ppTextures[i]->Release();
    }
  }
  delete[] ppTextures;
  ppTextures = nullptr;
  delete[] Name;
  Name = nullptr;
  if (pAuxObject1 != nullptr) pAuxObject1->Release();
  if (pAuxObject2 != nullptr) pAuxObject2->Release();
  pAuxObject1 = pAuxObject2 = nullptr;
  if (pMaterials != nullptr) {
    for (DWORD i = 0; i < NumMaterials; ++i) delete[] pMaterials[i].pTextureFilename;
  }
  delete[] pMaterials;
  pMaterials = nullptr;
  NumMaterials = 0;
  delete[] pEffects;
  delete[] pAdjacency;
  delete[] ppBoneFrameMatrices;
  delete[] pBoneMatrices;
  pEffects = nullptr;
  pAdjacency = nullptr;
  ppBoneFrameMatrices = nullptr;
  pBoneMatrices = nullptr;
  if (MeshData.pMesh != nullptr) MeshData.pMesh->Release();
  if (pSkinInfo != nullptr) pSkinInfo->Release();
  if (pSkinnedMesh != nullptr) pSkinnedMesh->Release();
  MeshData.pMesh = nullptr;
  pSkinInfo = nullptr;
  pSkinnedMesh = nullptr;
  // The chain behind, one by one rather than each through the next.
  D3DXMESHCONTAINER* next = pNextMeshContainer;
  pNextMeshContainer = nullptr;
  while (next != nullptr) {
    D3DXMESHCONTAINER* after = next->pNextMeshContainer;
    // Each container is cut from the chain before it is deleted, so its destructor finds no
    // successor and a long chain does not recurse.
    next->pNextMeshContainer = nullptr;
    delete Ex(next);
    next = after;
  }
}

D3DXMESHCONTAINER_EX& D3DXMESHCONTAINER_EX::operator=(const D3DXMESHCONTAINER_EX& other) {
  static_cast<D3DXMESHCONTAINER&>(*this) = other;
  ppTextures = other.ppTextures;
  pSkinnedMesh = other.pSkinnedMesh;
  ppBoneFrameMatrices = other.ppBoneFrameMatrices;
  pBoneMatrices = other.pBoneMatrices;
  pAuxObject1 = other.pAuxObject1;
  pAuxObject2 = other.pAuxObject2;
  return *this;
}

D3DXMESHCONTAINER_EX* D3DXMESHCONTAINER_EX::Find(const char* name) {
  if (name == nullptr) return nullptr;
  for (D3DXMESHCONTAINER* c = this; c != nullptr; c = c->pNextMeshContainer) {
    if (c->Name != nullptr && std::strcmp(c->Name, name) == 0) return Ex(c);
  }
  return nullptr;
}

D3DXMESHCONTAINER_EX* D3DXMESHCONTAINER_EX::DeepClone() {
  // Copies names, materials and adjacency but shares the mesh, textures and auxiliary objects,
  // adding a reference for each because the copy's destructor releases them.
  auto* copy = new (std::nothrow) D3DXMESHCONTAINER_EX;
  if (copy == nullptr) return nullptr;
  if (ppTextures != nullptr && NumMaterials > 0 && pMaterials != nullptr) {
    // The trailing parentheses set all entries to null, so the destructor can tell empty slots
    // from filled ones.
    copy->ppTextures = new (std::nothrow) IDirect3DTexture9*[NumMaterials]();
    copy->pMaterials = new (std::nothrow) D3DXMATERIAL[NumMaterials]();
    if (copy->ppTextures != nullptr && copy->pMaterials != nullptr) {
      // Set only when both arrays exist, as later loops index the two side by side.
      copy->NumMaterials = NumMaterials;
      for (DWORD i = 0; i < NumMaterials; ++i) {
        copy->ppTextures[i] = ppTextures[i];
        if (ppTextures[i] != nullptr) ppTextures[i]->AddRef();
        copy->pMaterials[i].MatD3D = pMaterials[i].MatD3D;
        copy->pMaterials[i].pTextureFilename = CopyName(pMaterials[i].pTextureFilename);
      }
    }
  }
  copy->pAuxObject1 = pAuxObject1;
  copy->pAuxObject2 = pAuxObject2;
  if (pAuxObject1 != nullptr) pAuxObject1->AddRef();
  if (pAuxObject2 != nullptr) pAuxObject2->AddRef();
  copy->Name = CopyName(Name);
  copy->MeshData.Type = MeshData.Type;
  copy->MeshData.pMesh = MeshData.pMesh;
  if (MeshData.pMesh != nullptr) MeshData.pMesh->AddRef();
  // Without a mesh there is no face count to size the copy, and without an
  // adjacency array nothing to copy.
  if (MeshData.pMesh != nullptr && pAdjacency != nullptr) {
    // Adjacency holds one entry per triangle edge: 100 faces need 300.
    const std::size_t count = static_cast<std::size_t>(MeshData.pMesh->GetNumFaces()) * 3;
    copy->pAdjacency = new (std::nothrow) DWORD[count];
    if (copy->pAdjacency != nullptr) std::memcpy(copy->pAdjacency, pAdjacency, count * sizeof(DWORD));
  }
  return copy;
}

void D3DXMESHCONTAINER_EX::Destroy() {
  D3DXMESHCONTAINER_EX* self = Laundered(this);
  // Deleting a null pointer does nothing, so frames without a container need no test of their own.
  // The destructor also takes the chained containers.
  delete self;
}

HRESULT CD3DXHierarchyAllocator_EX::CreateFrame(LPCSTR name, D3DXFRAME** newFrame) {
  if (newFrame == nullptr) return S_OK;
  auto* frame = new (std::nothrow) D3DXFRAME_EX;
  if (frame != nullptr && name != nullptr) frame->Name = CopyName(name);
  *newFrame = frame;
  return S_OK;
}

HRESULT CD3DXHierarchyAllocator_EX::CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData,
                                                        const D3DXMATERIAL* materials, const D3DXEFFECTINSTANCE*,
                                                        DWORD numMaterials, const DWORD* adjacency, ID3DXSkinInfo*,
                                                        D3DXMESHCONTAINER** newMeshContainer) {
  if (newMeshContainer == nullptr) return S_OK;
  *newMeshContainer = nullptr;
  auto* c = new (std::nothrow) D3DXMESHCONTAINER_EX;
  if (c == nullptr) return S_OK;
  c->Name = CopyName(name);
  if (meshData != nullptr) {
    c->MeshData.Type = meshData->Type;
    c->MeshData.pMesh = meshData->pMesh;
    // The loader keeps and releases its own reference; this one belongs to the container and goes
    // in its destructor.
    if (c->MeshData.pMesh != nullptr) c->MeshData.pMesh->AddRef();
  }
  // Without a mesh or the loader's adjacency there is nothing to size or
  // read: no adjacency array, no optimising.
  ID3DXMesh* mesh = c->MeshData.pMesh;
  if (mesh != nullptr && adjacency != nullptr) {
    c->pAdjacency = new (std::nothrow) DWORD[static_cast<std::size_t>(mesh->GetNumFaces()) * 3];
    if (c->pAdjacency != nullptr) {
      // Reorders the faces in the loader's mesh itself, so the container must keep the adjacency
      // written here and not the loader's, which describes the old order. The attribute sort also
      // builds the table MendRanges reads later.
      mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE, adjacency, c->pAdjacency, nullptr,
                            nullptr);
    }
  }
  if (numMaterials > 0) {
    c->pMaterials = new (std::nothrow) D3DXMATERIAL[numMaterials]();
    c->ppTextures = new (std::nothrow) IDirect3DTexture9*[numMaterials]();
    if (c->pMaterials != nullptr && c->ppTextures != nullptr) {
      c->NumMaterials = numMaterials;
      // Only names and colours are filled in; the texture slots stay null until LoadFrameTextures.
      // If the loader gives a count but no materials, the entries stay zeroed.
      for (DWORD i = 0; materials != nullptr && i < numMaterials; ++i) {
        c->pMaterials[i].MatD3D = materials[i].MatD3D;
        c->pMaterials[i].pTextureFilename = CopyName(materials[i].pTextureFilename);
      }
    }
  }
  *newMeshContainer = c;
  return S_OK;
}

HRESULT CD3DXHierarchyAllocator_EX::DestroyFrame(D3DXFRAME* frame) {
  if (frame == nullptr) return S_OK;
  // D3DX walks the tree itself and calls this once per frame. With the links left in place, the
  // destructor would delete frames that D3DX still means to hand over, and they would be freed
  // twice.
  frame->pMeshContainer = nullptr;
  frame->pFrameSibling = nullptr;
  frame->pFrameFirstChild = nullptr;
  delete Ex(frame);
  return S_OK;
}

HRESULT CD3DXHierarchyAllocator_EX::DestroyMeshContainer(D3DXMESHCONTAINER* meshContainer) {
  if (meshContainer == nullptr) return S_OK;
  // Unlinked for the same reason: the destructor would otherwise delete the rest of the chain,
  // while this call is for one container.
  meshContainer->pNextMeshContainer = nullptr;
  delete Ex(meshContainer);
  return S_OK;
}
