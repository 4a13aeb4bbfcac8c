// Small helpers on a texture's top level that the window system and the
// movie player use: clear rows, fill rows with one 32-bit value, read one
// texel. Each holds a reference to the texture for its work. Rows and
// widths past the level's size are cut to it. Same thread rules as any
// device call.
#pragma once

#include "render9/d3d9.h"

// Zeroes `rows` rows (pitch bytes each) of level 0. E_FAIL for null.
HRESULT ClearTextureRows(IDirect3DTexture9* texture, UINT rows);
// Fills `rows` rows of `width` 32-bit texels of level 0 with `value`.
// E_FAIL for null or a level whose texels are not 32 bits.
HRESULT FillTexture(IDirect3DTexture9* texture, UINT width, UINT rows, DWORD value);
// The 32-bit texel at the point of level 0; 0 outside the level, for null
// or for a level whose texels are not 32 bits.
DWORD GetTexturePixel(IDirect3DTexture9* texture, POINT point);
