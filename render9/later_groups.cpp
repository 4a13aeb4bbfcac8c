// The D3DX entry points whose objects later layers of this library build.
// Until then each sets its outputs to null and answers E_NOTIMPL, so a caller
// takes its ordinary failure path.
#include "render9/d3dx9.h"
#include "platform/safeguards.h"

HRESULT D3DXLoadMeshFromXA(LPCSTR, DWORD, IDirect3DDevice9*, ID3DXBuffer** adjacency, ID3DXBuffer** materials,
                           ID3DXBuffer** effectInstances, DWORD* materialCount, ID3DXMesh** mesh) {
  if (adjacency != nullptr) *adjacency = nullptr;
  if (materials != nullptr) *materials = nullptr;
  if (effectInstances != nullptr) *effectInstances = nullptr;
  if (materialCount != nullptr) *materialCount = 0;
  if (mesh != nullptr) *mesh = nullptr;
  return E_NOTIMPL;
}

HRESULT D3DXLoadMeshHierarchyFromXA(LPCSTR, DWORD, IDirect3DDevice9*, ID3DXAllocateHierarchy*, void*,
                                    D3DXFRAME** root, ID3DXAnimationController** controller) {
  if (root != nullptr) *root = nullptr;
  if (controller != nullptr) *controller = nullptr;
  return E_NOTIMPL;
}

HRESULT D3DXCreateSphere(IDirect3DDevice9*, float, UINT, UINT, ID3DXMesh** mesh, ID3DXBuffer** adjacency) {
  if (mesh != nullptr) *mesh = nullptr;
  if (adjacency != nullptr) *adjacency = nullptr;
  return E_NOTIMPL;
}

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9*, LPCSTR, const void*, ID3DXInclude*, DWORD, ID3DXEffectPool*,
                                  ID3DXEffect** effect, ID3DXBuffer** errors) {
  if (effect != nullptr) *effect = nullptr;
  if (errors != nullptr) *errors = nullptr;
  return E_NOTIMPL;
}

