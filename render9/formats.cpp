/*
 * Sizes pixel data and moves it between the listed Direct3D formats and 32-bit ARGB. One table of
 * format facts decides everything: the size functions and both converters ask it first, and a
 * format it does not list is refused before any output is written. Compressed data is decoded a
 * block at a time into sixteen ARGB values and encoded through stb_dxt, while plain pixels are
 * converted one by one. Nothing is kept between calls, so there is no required order; callers
 * supply buffers large enough for the pitch and size they pass.
 */
#include "render9/formats.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <stb_dxt.h>
#include "platform/safeguards.h"

namespace r9 {

FormatInfo GetFormatInfo(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8: return {true, false, 4, true};
    case D3DFMT_X8R8G8B8: return {true, false, 4, false};
    case D3DFMT_R5G6B5: return {true, false, 2, false};
    case D3DFMT_X1R5G5B5: return {true, false, 2, false};
    case D3DFMT_A1R5G5B5: return {true, false, 2, true};
    case D3DFMT_DXT1: return {true, true, 8, true};
    case D3DFMT_DXT3: return {true, true, 16, true};
    case D3DFMT_DXT5: return {true, true, 16, true};
    // An unlisted format gets the defaults: texture false, which makes both converters return
    // false, and bytes 0, which makes its pitch and level size 0.
    default: return {};
  }
}

UINT RowPitch(D3DFORMAT format, UINT width) {
  const FormatInfo info = GetFormatInfo(format);
  // Rounds up to whole blocks, so a DXT1 row 5 pixels wide is 2 blocks, 16 bytes, and a 1 pixel
  // mip level still takes a full block.
  return info.compressed ? ((width + 3) / 4) * info.bytes : width * info.bytes;
}

UINT RowCount(D3DFORMAT format, UINT height) {
  return GetFormatInfo(format).compressed ? (height + 3) / 4 : height;
}

std::uint64_t LevelBytes(D3DFORMAT format, UINT width, UINT height, UINT depth) {
  // Widened before multiplying, so rows times depth cannot wrap at 32 bits.
  return static_cast<std::uint64_t>(RowPitch(format, width)) * RowCount(format, height) * depth;
}

UINT FullChainLevels(UINT width, UINT height, UINT depth) {
  UINT largest = std::max({width, height, depth}), levels = 1;
  // Halves the largest side, rounding down: 5 goes 5, 2, 1 and gives 3 levels. An extent of 0
  // gives 1.
  while (largest > 1) {
    largest >>= 1;
    ++levels;
  }
  return levels;
}

namespace {

DWORD Expand(DWORD value, unsigned bits) {
  // Replicates the high bits into the low ones so full scale maps to 255.
  const DWORD max = (1u << bits) - 1;
  // Rounded scaling; value must not exceed max. For 5 bits, 16 gives (4080 + 15) / 31 = 132.
  return (value * 255 + max / 2) / max;
}

DWORD From565(WORD c) {
  return 0xFF000000u | (Expand((c >> 11) & 31, 5) << 16) | (Expand((c >> 5) & 63, 6) << 8) | Expand(c & 31, 5);
}

void DecodeColorBlock(const BYTE* block, bool dxt1, DWORD out[16]) {
  const WORD c0 = static_cast<WORD>(block[0] | (block[1] << 8));
  const WORD c1 = static_cast<WORD>(block[2] | (block[3] << 8));
  DWORD palette[4];
  palette[0] = From565(c0);
  palette[1] = From565(c1);
  auto mix = [](DWORD a, DWORD b, unsigned wa, unsigned wb, unsigned total) {
    DWORD result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const DWORD ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
      result |= ((ca * wa + cb * wb + total / 2) / total) << shift;
    }
    return result;
  };
  // The order of the packed endpoints selects the DXT1 mode: c0 above c1 means four opaque
  // colours, otherwise three and a transparent entry. DXT3 and DXT5 colour blocks use four
  // whatever the order.
  if (!dxt1 || c0 > c1) {
    palette[2] = mix(palette[0], palette[1], 2, 1, 3);
    palette[3] = mix(palette[0], palette[1], 1, 2, 3);
  } else {
    palette[2] = mix(palette[0], palette[1], 1, 1, 2);
    palette[3] = 0;  // transparent black
  }
  // The last byte is cast first because shifting it by 24 as an int could reach the sign bit.
  // Texel i, counted along rows from the top left, has its index at bit 2 * i.
  const DWORD bits = block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<DWORD>(block[7]) << 24);
  for (int i = 0; i < 16; ++i) out[i] = palette[(bits >> (2 * i)) & 3];
}

void DecodeBlock(D3DFORMAT format, const BYTE* block, DWORD out[16]) {
  if (format == D3DFMT_DXT1) {
    DecodeColorBlock(block, true, out);
    return;
  }
  // The 16-byte formats hold alpha in the first 8 bytes and colour in the last 8.
  DecodeColorBlock(block + 8, false, out);
  DWORD alpha[16];
  if (format == D3DFMT_DXT3) {
    for (int i = 0; i < 16; ++i) alpha[i] = Expand((block[i / 2] >> ((i & 1) * 4)) & 15, 4);
  } else {
    const DWORD a0 = block[0], a1 = block[1];
    DWORD table[8] = {a0, a1};
    // Endpoint order picks the table: a0 above a1 gives six steps between them, so 255 and 0 make
    // entry 2 (1530 + 3) / 7 = 219. Otherwise there are four steps, and entries 6 and 7 are fixed
    // at 0 and 255.
    if (a0 > a1) {
      for (int i = 1; i < 7; ++i) table[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    } else {
      for (int i = 1; i < 5; ++i) table[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
      table[6] = 0;
      table[7] = 255;
    }
    // Sixteen 3-bit indices fill 48 bits, and some straddle bytes, so they are gathered into one
    // integer first.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) alpha[i] = table[(bits >> (3 * i)) & 7];
  }
  for (int i = 0; i < 16; ++i) out[i] = (out[i] & 0x00FFFFFFu) | (alpha[i] << 24);
}

}  // namespace

bool ToArgb(D3DFORMAT format, const BYTE* source, UINT pitch, UINT width, UINT height, DWORD* out) {
  const FormatInfo info = GetFormatInfo(format);
  if (!info.texture) return false;
  if (info.compressed) {
    DWORD block[16];
    for (UINT by = 0; by < (height + 3) / 4; ++by)
      for (UINT bx = 0; bx < (width + 3) / 4; ++bx) {
        // Pitch here steps one row of blocks, not one row of pixels.
        DecodeBlock(format, source + static_cast<std::size_t>(by) * pitch + bx * info.bytes, block);
        // Clips blocks that overhang the level: at width 5 the second block writes only its first
        // column, keeping out within width x height.
        for (UINT y = 0; y < 4 && by * 4 + y < height; ++y)
          for (UINT x = 0; x < 4 && bx * 4 + x < width; ++x)
            out[static_cast<std::size_t>(by * 4 + y) * width + bx * 4 + x] = block[y * 4 + x];
      }
    return true;
  }
  for (UINT y = 0; y < height; ++y) {
    const BYTE* row = source + static_cast<std::size_t>(y) * pitch;
    DWORD* dst = out + static_cast<std::size_t>(y) * width;
    for (UINT x = 0; x < width; ++x) {
      if (info.bytes == 4) {
        DWORD v;
        // Copied rather than cast, since nothing requires source or pitch to be aligned for a
        // DWORD.
        std::memcpy(&v, row + x * 4, 4);
        dst[x] = format == D3DFMT_X8R8G8B8 ? (v | 0xFF000000u) : v;
        continue;
      }
      const WORD c = static_cast<WORD>(row[x * 2] | (row[x * 2 + 1] << 8));
      if (format == D3DFMT_R5G6B5) {
        dst[x] = From565(c);
      } else {
        const DWORD a = format == D3DFMT_A1R5G5B5 ? ((c & 0x8000) ? 255u : 0u) : 255u;
        dst[x] = (a << 24) | (Expand((c >> 10) & 31, 5) << 16) | (Expand((c >> 5) & 31, 5) << 8) | Expand(c & 31, 5);
      }
    }
  }
  return true;
}

bool FromArgb(D3DFORMAT format, const DWORD* argb, UINT width, UINT height, BYTE* out, UINT pitch) {
  const FormatInfo info = GetFormatInfo(format);
  if (!info.texture) return false;
  if (info.compressed) {
    for (UINT by = 0; by < (height + 3) / 4; ++by)
      for (UINT bx = 0; bx < (width + 3) / 4; ++bx) {
        // stb's encoder takes RGBA bytes; edge blocks repeat the last pixel.
        unsigned char rgba[64];
        for (UINT y = 0; y < 4; ++y)
          for (UINT x = 0; x < 4; ++x) {
            // The subtraction cannot wrap, as a zero width or height never enters these loops. At
            // width 5, columns 4 to 7 of the second block all read column 4.
            const UINT sx = std::min(bx * 4 + x, width - 1), sy = std::min(by * 4 + y, height - 1);
            const DWORD c = argb[static_cast<std::size_t>(sy) * width + sx];
            unsigned char* p = rgba + (y * 4 + x) * 4;
            p[0] = static_cast<unsigned char>(c >> 16);
            p[1] = static_cast<unsigned char>(c >> 8);
            p[2] = static_cast<unsigned char>(c);
            p[3] = static_cast<unsigned char>(c >> 24);
          }
        BYTE* block = out + static_cast<std::size_t>(by) * pitch + bx * info.bytes;
        if (format == D3DFMT_DXT1) {
          stb_compress_dxt_block(block, rgba, 0, STB_DXT_HIGHQUAL);
        } else if (format == D3DFMT_DXT5) {
          // With 1 as the third argument stb writes an alpha block before the colour block,
          // filling all 16 bytes.
          stb_compress_dxt_block(block, rgba, 1, STB_DXT_HIGHQUAL);
        } else {
          // Explicit 4-bit alpha, then the colour block.
          for (int i = 0; i < 8; ++i)
            block[i] = static_cast<BYTE>((rgba[(2 * i) * 4 + 3] >> 4) | ((rgba[(2 * i + 1) * 4 + 3] >> 4) << 4));
          // The alpha nibbles above sit even texel low, as DecodeBlock reads them. They are
          // truncated: 200 becomes 12 and reads back as 204.
          stb_compress_dxt_block(block + 8, rgba, 0, STB_DXT_HIGHQUAL);
        }
      }
    return true;
  }
  for (UINT y = 0; y < height; ++y) {
    BYTE* row = out + static_cast<std::size_t>(y) * pitch;
    const DWORD* src = argb + static_cast<std::size_t>(y) * width;
    for (UINT x = 0; x < width; ++x) {
      const DWORD c = src[x];
      if (info.bytes == 4) {
        const DWORD v = format == D3DFMT_X8R8G8B8 ? (c | 0xFF000000u) : c;
        std::memcpy(row + x * 4, &v, 4);
        continue;
      }
      const DWORD r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      WORD v;
      if (format == D3DFMT_R5G6B5) {
        // Adding 127 rounds to nearest, so a 5-bit 16, expanded to 132, comes back as 4219 / 255 =
        // 16.
        v = static_cast<WORD>(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
      } else {
        // One alpha bit remains, the top one: 128 and above is opaque, 127 and below transparent.
        // X1R5G5B5 gets the bit set.
        const WORD a = format == D3DFMT_A1R5G5B5 ? ((c >> 31) ? 0x8000 : 0) : 0x8000;
        v = static_cast<WORD>(a | ((r * 31 + 127) / 255) << 10 | ((g * 31 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
      }
      row[x * 2] = static_cast<BYTE>(v);
      row[x * 2 + 1] = static_cast<BYTE>(v >> 8);
    }
  }
  return true;
}

bool RectInside(D3DFORMAT format, const RECT& rect, UINT width, UINT height) {
  // Refuses empty rects, and rules out negatives before the casts to UINT below.
  if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom) return false;
  if (static_cast<UINT>(rect.right) > width || static_cast<UINT>(rect.bottom) > height) return false;
  if (GetFormatInfo(format).compressed) {
    // A right or bottom edge may be off the block grid only at the level's end: at width 10, a
    // rect from 8 to 10 passes and 8 to 9 does not.
    auto edge = [](LONG v, UINT extent) { return v % 4 == 0 || static_cast<UINT>(v) == extent; };
    if (rect.left % 4 != 0 || rect.top % 4 != 0 || !edge(rect.right, width) || !edge(rect.bottom, height))
      return false;
  }
  return true;
}

}  // namespace r9
