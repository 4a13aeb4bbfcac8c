// The D3DX 2D drawing objects: sprites, fonts, lines and off-screen scenes.
// Each belongs to its device's thread and holds a reference to the device.
#pragma once

#include "render9/d3d9.h"
#include "render9/d3dx9math.h"

// ---- sprites ----

constexpr DWORD D3DXSPRITE_DONOTSAVESTATE = 0x1;
constexpr DWORD D3DXSPRITE_DONOTMODIFY_RENDERSTATE = 0x2;
constexpr DWORD D3DXSPRITE_OBJECTSPACE = 0x4;
constexpr DWORD D3DXSPRITE_BILLBOARD = 0x8;
constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x10;
constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 0x20;
constexpr DWORD D3DXSPRITE_SORT_DEPTH_FRONTTOBACK = 0x40;
constexpr DWORD D3DXSPRITE_SORT_DEPTH_BACKTOFRONT = 0x80;
constexpr DWORD D3DXSPRITE_DO_NOT_ADDREF_TEXTURE = 0x100;

// Draws are queued and leave at Flush or End in call order, as pre-
// transformed quads, so consecutive sprites of one texture make one batch
// (the sort flags are accepted and change nothing). Begin sets the states
// sprites need and, without DONOTSAVESTATE, End puts back what they were.
struct ID3DXSprite : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT GetTransform(D3DXMATRIX* transform) = 0;
  // Applied to the sprites drawn after it, in screen space.
  virtual HRESULT SetTransform(const D3DXMATRIX* transform) = 0;
  virtual HRESULT Begin(DWORD flags) = 0;
  // sourceRect null: the whole texture; centre null: (0, 0); position null:
  // (0, 0). The colour modulates the texture.
  virtual HRESULT Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* centre,
                       const D3DXVECTOR3* position, D3DCOLOR colour) = 0;
  virtual HRESULT Flush() = 0;
  virtual HRESULT End() = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;

 protected:
  ~ID3DXSprite() = default;
};
HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite);

// ---- fonts ----

// DrawTextA formats.
constexpr DWORD DT_TOP = 0x0;
constexpr DWORD DT_LEFT = 0x0;
constexpr DWORD DT_CENTER = 0x1;
constexpr DWORD DT_RIGHT = 0x2;
constexpr DWORD DT_VCENTER = 0x4;
constexpr DWORD DT_BOTTOM = 0x8;
constexpr DWORD DT_WORDBREAK = 0x10;
constexpr DWORD DT_SINGLELINE = 0x20;
constexpr DWORD DT_NOCLIP = 0x100;
constexpr DWORD DT_CALCRECT = 0x400;

constexpr UINT FW_NORMAL = 400;
constexpr UINT FW_BOLD = 700;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD ANTIALIASED_QUALITY = 4;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FF_DONTCARE = 0;
constexpr std::size_t LF_FACESIZE = 32;

struct D3DXFONT_DESCA {
  INT Height;  // < 0: the character height; > 0: the cell height, in pixels
  UINT Width;
  UINT Weight;
  UINT MipLevels;
  BOOL Italic;
  BYTE CharSet;
  BYTE OutputPrecision;
  BYTE Quality;
  BYTE PitchAndFamily;
  char FaceName[LF_FACESIZE];
};

// Faces come only from the font files registered with AddFontResourceA; a
// face of no registered file is D3DXERR_INVALIDDATA. Heights of 0 or above
// 256 pixels and faces longer than 31 characters are D3DERR_INVALIDCALL.
// Glyphs are rendered into an atlas texture of the font as they are first
// drawn.
struct ID3DXFont : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT GetDescA(D3DXFONT_DESCA* desc) = 0;
  HRESULT GetDesc(D3DXFONT_DESCA* desc) { return GetDescA(desc); }
  // Code page 1252 text; count -1: up to the terminator. Draws through the
  // sprite (between its Begin and End) or, when null, a sprite of the font's
  // own. Answers the height of the text, 0 on failure. DT_CALCRECT draws
  // nothing and sets the rect's right and bottom to what the text needs.
  virtual INT DrawTextA(ID3DXSprite* sprite, const char* text, INT count, RECT* rect, DWORD format,
                        D3DCOLOR colour) = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;

 protected:
  ~ID3DXFont() = default;
};
HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9* device, const D3DXFONT_DESCA* desc, ID3DXFont** font);

// The font files faces resolve against. AddFontResourceA answers the number
// of faces the file adds (0: none); RemoveFontResourceA whether the file was
// registered. Any thread.
int AddFontResourceA(const char* fileName);
BOOL RemoveFontResourceA(const char* fileName);

// ---- lines ----

// Lines of any width are screen-space quads; antialiasing adds a one-pixel
// alpha ramp along each side. Draw outside Begin/End brackets itself.
struct ID3DXLine : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT Begin() = 0;
  // A strip through `count` points (at least 2), in screen pixels.
  virtual HRESULT Draw(const D3DXVECTOR2* points, DWORD count, D3DCOLOR colour) = 0;
  virtual HRESULT End() = 0;
  virtual HRESULT SetWidth(float width) = 0;
  virtual float GetWidth() = 0;
  virtual HRESULT SetAntialias(BOOL antialias) = 0;
  virtual BOOL GetAntialias() = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;

 protected:
  ~ID3DXLine() = default;
};
HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** line);

// ---- off-screen scenes ----

struct D3DXRTS_DESC {
  UINT Width;
  UINT Height;
  D3DFORMAT Format;
  BOOL DepthStencil;
  D3DFORMAT DepthStencilFormat;
};

// Draws a scene into a surface of the given size: BeginScene saves the render
// target, the depth buffer and the viewport and points them at the surface
// (and a depth buffer of its own, when asked for); EndScene puts them back.
struct ID3DXRenderToSurface : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT GetDesc(D3DXRTS_DESC* desc) = 0;
  // viewport null: the whole surface.
  virtual HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) = 0;
  // The mip filter is accepted; lower levels of a render texture are not
  // rebuilt.
  virtual HRESULT EndScene(DWORD mipFilter) = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;

 protected:
  ~ID3DXRenderToSurface() = default;
};
HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthStencilFormat,
                                  ID3DXRenderToSurface** out);
