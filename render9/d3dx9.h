// Everything of the D3DX helper library the drawing code calls: math
// (d3dx9math.h), images (d3dx9tex.h), and the declarations of what later
// layers of this library build: meshes and the .x file reader, effects,
// the adapter object (d3d9.h) and the 2D drawing objects (d3dx9core.h).
// Those not built yet answer E_NOTIMPL, with their outputs set to null.
#pragma once

#include "render9/d3d9.h"
#include "render9/d3dx9core.h"
#include "render9/d3dx9math.h"
#include "render9/d3dx9mesh.h"
#include "render9/d3dx9tex.h"

struct ID3DXBuffer;
struct ID3DXAllocateHierarchy;
struct ID3DXAnimationController;
struct ID3DXEffect;
struct ID3DXEffectPool;
struct ID3DXInclude;
struct ID3DXSprite;
struct ID3DXFont;
struct ID3DXLine;
struct ID3DXRenderToSurface;
struct IDirect3D9;
struct D3DXFRAME;

// Meshes and the .x file reader.
HRESULT D3DXLoadMeshFromXA(LPCSTR file, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                           ID3DXBuffer** materials, ID3DXBuffer** effectInstances, DWORD* materialCount,
                           ID3DXMesh** mesh);
HRESULT D3DXLoadMeshHierarchyFromXA(LPCSTR file, DWORD options, IDirect3DDevice9* device,
                                    ID3DXAllocateHierarchy* allocator, void* userDataLoader, D3DXFRAME** root,
                                    ID3DXAnimationController** controller);
HRESULT D3DXCreateSphere(IDirect3DDevice9* device, float radius, UINT slices, UINT stacks, ID3DXMesh** mesh,
                         ID3DXBuffer** adjacency);
// Effects.
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR file, const void* defines,
                                  ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors);
// Fonts by their parts; sprites, lines and off-screen drawing are in
// d3dx9core.h.
HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels,
                        BOOL italic, DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily,
                        LPCSTR faceName, ID3DXFont** font);
// The adapter object, from which windowed devices come.
constexpr UINT D3D_SDK_VERSION = 32;
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
