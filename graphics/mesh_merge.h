// Merging a model's frame tree into one vertex and one index buffer, with
// every vertex already in the root's space, drawn as a short list of
// batches (one per run of faces sharing an attribute slot and textures);
// and the small frame walks the model graphics and the battles share.
//
// Frames are the library's D3DXFRAME_EX records (the Special flag is read
// from them). Walks loop along sibling chains and keep their own stack, so a
// long chain or a deep tree in a mod's model cannot exhaust the call stack.
// Main thread (device calls).
#pragma once

#include <vector>

#include "core/core_unknown.h"
#include "render9/d3d9.h"
#include "render9/d3dx9mesh.h"

using FrameList = std::vector<D3DXFRAME*>;

// Each appends to the list and never clears it.
// The frame and its siblings with their subtrees, depth first, frames that
// hold a mesh container.
void CollectMeshFrames(D3DXFRAME* frame, FrameList& list);
// Frames without a child. With stopAtSpecial a sibling chain ends at its
// first Special frame (neither appended nor entered).
void CollectLeafFrames(D3DXFRAME* frame, FrameList& list, bool stopAtSpecial);
// Every frame: itself, its children, then its siblings.
void CollectAllFrames(D3DXFRAME* frame, FrameList& list);
// The ordinary mesh of the frame's first container; null without one.
ID3DXMesh* FrameMesh(D3DXFRAME* frame);
// Faces of the first mesh of every frame of the tree; 0 for null.
DWORD CountFaces(D3DXFRAME* frame);

// One draw batch of the merged buffers. The references are the batch's own.
struct MeshBatch {
  int attribute = -1;
  IDirect3DTexture9* texture = nullptr;
  ICoreUnknown* aux1 = nullptr;
  ICoreUnknown* aux2 = nullptr;
  DWORD firstFace = 0;  // index start = firstFace × 3
  DWORD faceCount = 0;
  // 1 for an ordinary batch when a separate frame was named; 0 for the
  // separate frame's own batch and every batch when none was named.
  int separate = 0;
  // The flagged state of the frames whose faces the batch holds.
  int flagged = 0;

  MeshBatch() = default;
  ~MeshBatch();
  MeshBatch(const MeshBatch&) = delete;
  MeshBatch& operator=(const MeshBatch&) = delete;
};

// Frees an array the merger handed out (null is fine).
void FreeMeshBatches(MeshBatch* batches);

// Empty merged buffers for the tree: vertexCount × vertexSize bytes and
// faceCount × 3 indices. The vertex size is the largest of the meshes'.
// Indices are 32-bit when more than 65535 vertices are merged or a source
// mesh has 32-bit indices, else 16-bit. On failure every output is cleared.
HRESULT CreateMergeBuffers(IDirect3DDevice9* device, D3DXFRAME* rootFrame, DWORD* vertexCount,
                           DWORD* faceCount, DWORD* vertexSize, IDirect3DVertexBuffer9** vertexBuffer,
                           IDirect3DIndexBuffer9** indexBuffer);

// Creates, fills and unlocks the merged buffers. Frames are merged in the
// order CollectMeshFrames visits them, so a tree always merges alike.
// singleFrame merges only the first mesh frame; separateFrame's faces never share a batch with
// other frames'; frames of flaggedFrames carry flagged = 1. attributeSlots
// gets the largest attribute-table size; batches (free with
// FreeMeshBatches) and declaration are optional outputs. A tree without a
// mesh frame clears every output and creates nothing (S_OK).
HRESULT MergeFrameMeshes(IDirect3DDevice9* device, D3DXFRAME* rootFrame, bool singleFrame,
                         D3DXFRAME* separateFrame, const FrameList* flaggedFrames,
                         IDirect3DVertexBuffer9** vertexBuffer, IDirect3DIndexBuffer9** indexBuffer,
                         DWORD* vertexCount, DWORD* faceCount, DWORD* vertexSize, DWORD* attributeSlots,
                         MeshBatch** batches, DWORD* batchCount, IDirect3DVertexDeclaration9** declaration);

// Merges into buffers made by CreateMergeBuffers for the same tree. The
// buffers are locked and unlocked here whatever lock says (a buffer the
// caller keeps locked gives no second pointer on our device, so the flag
// cannot mean "already locked"); it is kept for the callers' signature.
// Attribute-table entries past attributeSlots are left out.
HRESULT MergeFrameMeshesInto(IDirect3DDevice9* device, IDirect3DVertexBuffer9* vertexBuffer,
                             IDirect3DIndexBuffer9* indexBuffer, D3DXFRAME* rootFrame,
                             const FrameList* flaggedFrames, bool singleFrame, D3DXFRAME* separateFrame,
                             DWORD attributeSlots, bool lock, MeshBatch** batches, DWORD* batchCount,
                             IDirect3DVertexDeclaration9** declaration);
