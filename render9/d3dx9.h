// Everything of the D3DX helper library the drawing code calls: math
// (d3dx9math.h), images (d3dx9tex.h), meshes, frame trees and animation
// (d3dx9mesh.h), the .x file objects (d3dx9xof.h), effects and texture
// functions (d3dx9effect.h), the 2D drawing objects (d3dx9core.h) and the
// adapter object.
#pragma once

#include "render9/d3d9.h"
#include "render9/d3dx9core.h"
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
// Fonts by their parts; sprites, lines and off-screen drawing are in
// d3dx9core.h.
HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels,
                        BOOL italic, DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily,
                        LPCSTR faceName, ID3DXFont** font);
// The adapter object, from which windowed devices come.
constexpr UINT D3D_SDK_VERSION = 32;
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
// Effects and texture functions.
#include "render9/d3dx9effect.h"
