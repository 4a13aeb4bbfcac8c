// Everything of the D3DX helper library the drawing code calls: math
// (d3dx9math.h), images (d3dx9tex.h), and the declarations of what later
// layers of this library build: meshes and the .x file reader, effects,
// sprites, fonts, lines, off-screen drawing, the adapter object and its
// presentation calls. Those answer E_NOTIMPL, with their outputs set to null,
// until they are built.
#pragma once

#include "render9/d3d9.h"
#include "render9/d3dx9math.h"
#include "render9/d3dx9mesh.h"
#include "render9/d3dx9tex.h"
#include "render9/d3dx9xof.h"

struct ID3DXEffect;
struct ID3DXEffectPool;
struct ID3DXInclude;
struct ID3DXSprite;
struct ID3DXFont;
struct ID3DXLine;
struct ID3DXRenderToSurface;
struct IDirect3D9;

// Effects.
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR file, const void* defines,
                                  ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors);
// Sprites, fonts, lines, off-screen drawing.
HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite);
HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels,
                        BOOL italic, DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily,
                        LPCSTR faceName, ID3DXFont** font);
HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line);
HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthStencilFormat, ID3DXRenderToSurface** out);
// The adapter object, from which windowed devices come.
constexpr UINT D3D_SDK_VERSION = 32;
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
// Effects and texture functions.
#include "render9/d3dx9effect.h"
