// Pixel formats: sizes of rows and levels, and conversion to and from 32-bit
// ARGB (the layout of D3DFMT_A8R8G8B8: one little-endian DWORD per pixel,
// alpha in the high byte). Compressed formats count in 4 x 4 blocks. Rows
// run top to bottom. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render9/d3d9types.h"

namespace r9 {

struct FormatInfo {
  bool texture = false;      // a format textures and surfaces may have
  bool compressed = false;   // 4 x 4 blocks
  UINT bytes = 0;            // per pixel, or per block when compressed
  bool alpha = false;
};
FormatInfo GetFormatInfo(D3DFORMAT format);

// Bytes of one row (of blocks), rows (of blocks), and a whole level.
UINT RowPitch(D3DFORMAT format, UINT width);
UINT RowCount(D3DFORMAT format, UINT height);
std::uint64_t LevelBytes(D3DFORMAT format, UINT width, UINT height, UINT depth = 1);
// Levels of a full chain down to 1 x 1 (x 1).
UINT FullChainLevels(UINT width, UINT height, UINT depth = 1);
inline UINT LevelExtent(UINT extent, UINT level) {
  const UINT e = level >= 32 ? 0 : extent >> level;
  return e != 0 ? e : 1;
}

// width x height pixels of `format` at `source` (rows `pitch` bytes apart)
// into ARGB, `out` holding width x height DWORDs. False for a format without
// a conversion.
bool ToArgb(D3DFORMAT format, const BYTE* source, UINT pitch, UINT width, UINT height, DWORD* out);
// ARGB into `format`; compressed formats are encoded block by block.
bool FromArgb(D3DFORMAT format, const DWORD* argb, UINT width, UINT height, BYTE* out, UINT pitch);

// A region of a level: its pixel rect must lie inside the level, and for a
// compressed format on block edges (or the level's edges).
bool RectInside(D3DFORMAT format, const RECT& rect, UINT width, UINT height);

}  // namespace r9
