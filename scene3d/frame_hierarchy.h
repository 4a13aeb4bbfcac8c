// The frame tree of a model (.x file) as the library and the game programs
// share it: D3DXFRAME_EX and D3DXMESHCONTAINER_EX extend the loader's two
// records, and CD3DXHierarchyAllocator_EX is how the loader builds them.
//
// The records are plain structures whose fields callers read and write
// directly. Names, arrays and chained records are owned (new[] / new);
// meshes, textures, skin info and the two auxiliary objects are held by one
// reference each. Tree walks follow sibling chains in loops and go at most
// 256 levels down; deeper frames are left out of the walk, with a line on the
// debugger output. Main thread only.
#pragma once

#include <functional>

#include "core/core_unknown.h"
#include "render9/d3dx9mesh.h"
#include "scene3d/scenelith.h"

struct D3DXMESHCONTAINER_EX;

struct D3DXFRAME_EX : D3DXFRAME {
  D3DXMATRIX CombinedMatrix;
  D3DXMATRIX SavedMatrix;
  D3DXFRAME_EX* pParentFrame;
  bool Special;

  // Null links and name, identity matrices.
  SCENELITH_API D3DXFRAME_EX();
  // Deletes the frames after this one in its sibling chain and the whole
  // subtree below it, and the name; never the mesh containers.
  SCENELITH_API ~D3DXFRAME_EX();
  D3DXFRAME_EX(const D3DXFRAME_EX&) = delete;
  // Copies every field, pointers included.
  SCENELITH_API D3DXFRAME_EX& operator=(const D3DXFRAME_EX& other);

  // "Tree" below: this frame, the frames after it in its sibling chain, and
  // all their descendants.
  // The first frame named exactly name, in the order self, sibling chain,
  // then children; null for a null name.
  SCENELITH_API D3DXFRAME_EX* Find(const char* name);
  SCENELITH_API bool ContainsFrame(D3DXFRAME_EX* frame);
  // Unlinks frame (with its subtree) from the tree; the frame lives on.
  SCENELITH_API void DetachFrame(D3DXFRAME* frame);
  // Every TransformationMatrix of the tree = its SavedMatrix.
  SCENELITH_API void Reset();
  // Adds the tree's frame count to *counter (nothing for null).
  SCENELITH_API void Count(DWORD* counter);
  // Every non-empty name becomes "prefix|name".
  SCENELITH_API void AddNamePrefix(const char* prefix);
  // Writes parent into pParentFrame of every frame of the tree.
  SCENELITH_API void SetParentFrame(D3DXFRAME_EX* parent);
  // CombinedMatrix = TransformationMatrix x parent (identity for null),
  // siblings with the same parent, children with this frame's.
  SCENELITH_API void UpdateHierarchy(D3DXMATRIX* parent);
  // Frees every mesh container of the tree, then the frames and this root.
  // Does nothing on a null frame.
  SCENELITH_API void Destroy();
  // A copy of the tree owned by the caller; each frame keeps only its first
  // mesh container (cloned, sharing the mesh).
  SCENELITH_API D3DXFRAME_EX* DeepClone();
  SCENELITH_API bool IsSpecial() const;
  SCENELITH_API void SetSpecial(bool special);
};

struct D3DXMESHCONTAINER_EX : D3DXMESHCONTAINER {
  IDirect3DTexture9** ppTextures;
  ID3DXMesh* pSkinnedMesh;
  D3DXMATRIX** ppBoneFrameMatrices;
  D3DXMATRIX* pBoneMatrices;
  ICoreUnknown* pAuxObject1;
  ICoreUnknown* pAuxObject2;

  SCENELITH_API D3DXMESHCONTAINER_EX();
  // Releases and frees everything it holds, then the containers chained
  // behind it.
  SCENELITH_API ~D3DXMESHCONTAINER_EX();
  D3DXMESHCONTAINER_EX(const D3DXMESHCONTAINER_EX&) = delete;
  SCENELITH_API D3DXMESHCONTAINER_EX& operator=(const D3DXMESHCONTAINER_EX& other);
  // This container or the first of its chain named exactly name.
  SCENELITH_API D3DXMESHCONTAINER_EX* Find(const char* name);
  // A copy sharing the mesh and textures (references added); no chain.
  SCENELITH_API D3DXMESHCONTAINER_EX* DeepClone();
  // Deletes the container (nothing on a null one).
  SCENELITH_API void Destroy();
};

// The loader's allocator for these records. Every call answers S_OK; a
// failed allocation gives the loader null.
class CD3DXHierarchyAllocator_EX : public ID3DXAllocateHierarchy {
 public:
  HRESULT CreateFrame(LPCSTR name, D3DXFRAME** newFrame) override;
  HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                              const D3DXEFFECTINSTANCE* effectInstances, DWORD numMaterials, const DWORD* adjacency,
                              ID3DXSkinInfo* skinInfo, D3DXMESHCONTAINER** newMeshContainer) override;
  HRESULT DestroyFrame(D3DXFRAME* frame) override;
  HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* meshContainer) override;
  virtual ~CD3DXHierarchyAllocator_EX() = default;
};

// Calls visit for every frame of the tree: the frame, then the subtree of
// its first child, then its siblings. Frames more than 256 levels down are
// skipped (logged once a walk).
void ForEachFrame(D3DXFRAME* root, const std::function<void(D3DXFRAME*)>& visit);
