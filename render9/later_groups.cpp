// The D3DX entry points whose objects later layers of this library build.
// Until then each sets its outputs to null and answers E_NOTIMPL, so a caller
// takes its ordinary failure path.
#include "render9/d3dx9.h"
#include "platform/safeguards.h"

HRESULT D3DXCreateSprite(IDirect3DDevice9*, ID3DXSprite** sprite) {
  if (sprite != nullptr) *sprite = nullptr;
  return E_NOTIMPL;
}

HRESULT D3DXCreateFontA(IDirect3DDevice9*, INT, UINT, UINT, UINT, BOOL, DWORD, DWORD, DWORD, DWORD, LPCSTR,
                        ID3DXFont** font) {
  if (font != nullptr) *font = nullptr;
  return E_NOTIMPL;
}

HRESULT D3DXCreateLine(IDirect3DDevice9*, ID3DXLine** line) {
  if (line != nullptr) *line = nullptr;
  return E_NOTIMPL;
}

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9*, UINT, UINT, D3DFORMAT, BOOL, D3DFORMAT,
                                  ID3DXRenderToSurface** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

IDirect3D9* Direct3DCreate9(UINT) { return nullptr; }
