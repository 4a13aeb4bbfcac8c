// Meshes as the drawing code sees them. Only what the bounding-box helpers
// read is declared so far (the vertex buffer, its count and stride); the
// mesh objects themselves, and the rest of the interface, come with the
// mesh loader.
#pragma once

#include "render9/d3d9.h"
#include "render9/d3dx9math.h"

extern const GUID IID_ID3DXBuffer;

// A block of bytes handed out by the mesh and file calls (adjacency,
// materials, messages). It owns its bytes; the last Release frees them.
struct ID3DXBuffer : IUnknown {
  virtual void* GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;

 protected:
  ~ID3DXBuffer() = default;
};

// A new zero-filled buffer of size bytes with one reference for the caller.
// A null out pointer is D3DERR_INVALIDCALL.
HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer);

// The members are kept in the order the full interface will have them.
struct ID3DXBaseMesh : IUnknown {
  virtual DWORD GetNumVertices() = 0;
  virtual DWORD GetNumBytesPerVertex() = 0;
  // Adds a reference to the buffer it gives back.
  virtual HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) = 0;

 protected:
  ~ID3DXBaseMesh() = default;
};

struct ID3DXMesh : ID3DXBaseMesh {
 protected:
  ~ID3DXMesh() = default;
};

// The box around count positions, the first at first and each next one
// stride bytes further. Null pointers or a count of 0 (no position to start
// from) answer D3DERR_INVALIDCALL and leave min and max as they were.
HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* first, DWORD count, DWORD stride, D3DXVECTOR3* min,
                               D3DXVECTOR3* max);
