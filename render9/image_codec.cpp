#include "render9/image_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>

#include <stb_image.h>
#include <stb_image_write.h>
#include <zlib.h>

#include "render9/formats.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace r9::img {

namespace {

constexpr DWORD kDdsMagic = 0x20534444;  // "DDS "
constexpr DWORD kHeaderSize = 124;
constexpr std::size_t kDdsFileHeader = 4 + kHeaderSize;

constexpr DWORD DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                DDSD_PIXELFORMAT = 0x1000, DDSD_MIPMAPCOUNT = 0x20000, DDSD_LINEARSIZE = 0x80000,
                DDSD_DEPTH = 0x800000;
constexpr DWORD DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40;
constexpr DWORD DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
constexpr DWORD DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_ALLFACES = 0xFC00, DDSCAPS2_VOLUME = 0x200000;

// The header's DWORDs by index (after the magic): 0 size, 1 flags, 2 height,
// 3 width, 4 pitch, 5 depth, 6 mip count, 7..17 reserved, 18..25 pixel
// format (size, flags, fourCC, bit count, r, g, b, a masks), 26 caps,
// 27 caps2.
DWORD Get(const BYTE* header, int index) {
  DWORD v;
  std::memcpy(&v, header + 4 * index, 4);
  return v;
}
void Put(BYTE* header, int index, DWORD v) { std::memcpy(header + 4 * index, &v, 4); }

struct MaskFormat {
  D3DFORMAT format;
  DWORD bits, r, g, b, a;
};
constexpr MaskFormat kMaskFormats[] = {
    {D3DFMT_A8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
    {D3DFMT_X8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R5G6B5, 16, 0xF800, 0x07E0, 0x001F, 0},
    {D3DFMT_A1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {D3DFMT_X1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0},
};

// 24-bit RGB files: D3DFMT_R8G8B8 (bytes blue, green, red) and the same
// bytes in red, green, blue order, which some tools write. No texture format
// of ours holds three bytes a texel, so they decode to X8R8G8B8, alpha 255,
// as 24-bit BMP, TGA and PNG files do.
struct PackedRgb {
  DWORD r, g, b;
  bool redFirst;  // bytes in red, green, blue order
};
constexpr PackedRgb kPackedRgbFormats[] = {
    {0xFF0000, 0xFF00, 0xFF, false},
    {0xFF, 0xFF00, 0xFF0000, true},
};

struct DdsLayout {
  D3DXIMAGE_INFO info{};
  UINT faces = 1;
  const PackedRgb* packed = nullptr;  // 3 bytes a texel in the file, 4 decoded
};

// The bytes one level takes in the file.
std::uint64_t FileLevelBytes(const DdsLayout& layout, UINT level) {
  const D3DXIMAGE_INFO& info = layout.info;
  const UINT w = LevelExtent(info.Width, level), h = LevelExtent(info.Height, level),
             d = LevelExtent(info.Depth, level);
  if (layout.packed != nullptr) return std::uint64_t{w} * h * d * 3;
  return LevelBytes(info.Format, w, h, d);
}

HRESULT ParseDdsHeader(const BYTE* data, std::size_t size, DdsLayout* out) {
  if (size < kDdsFileHeader || Get(data, 0) != kDdsMagic) return D3DXERR_INVALIDDATA;
  const BYTE* h = data + 4;
  if (Get(h, 0) != kHeaderSize || Get(h, 18) != 32) return D3DXERR_INVALIDDATA;
  const DWORD flags = Get(h, 1), pfFlags = Get(h, 19), caps2 = Get(h, 27);
  D3DXIMAGE_INFO& info = out->info;
  info.Height = Get(h, 2);
  info.Width = Get(h, 3);
  info.Depth = (flags & DDSD_DEPTH) != 0 && (caps2 & DDSCAPS2_VOLUME) != 0 ? Get(h, 5) : 1;
  info.MipLevels = (flags & DDSD_MIPMAPCOUNT) != 0 ? Get(h, 6) : 1;
  if (info.MipLevels == 0) info.MipLevels = 1;
  info.ImageFileFormat = D3DXIFF_DDS;
  if (info.Width == 0 || info.Height == 0 || info.Depth == 0 || info.Width > kMaxImageSide ||
      info.Height > kMaxImageSide || info.Depth > kMaxImageSide)
    return D3DXERR_INVALIDDATA;
  if (info.MipLevels > FullChainLevels(info.Width, info.Height, info.Depth)) return D3DXERR_INVALIDDATA;
  info.Format = D3DFMT_UNKNOWN;
  if ((pfFlags & DDPF_FOURCC) != 0) {
    const DWORD fourCC = Get(h, 20);
    if (fourCC == D3DFMT_DXT1 || fourCC == D3DFMT_DXT3 || fourCC == D3DFMT_DXT5)
      info.Format = static_cast<D3DFORMAT>(fourCC);
  } else if ((pfFlags & DDPF_RGB) != 0) {
    const DWORD alphaMask = (pfFlags & DDPF_ALPHAPIXELS) != 0 ? Get(h, 25) : 0;
    for (const MaskFormat& m : kMaskFormats)
      if (Get(h, 21) == m.bits && Get(h, 22) == m.r && Get(h, 23) == m.g && Get(h, 24) == m.b && alphaMask == m.a)
        info.Format = m.format;
    for (const PackedRgb& p : kPackedRgbFormats)
      if (Get(h, 21) == 24 && Get(h, 22) == p.r && Get(h, 23) == p.g && Get(h, 24) == p.b && alphaMask == 0) {
        info.Format = D3DFMT_X8R8G8B8;
        out->packed = &p;
      }
  }
  if (info.Format == D3DFMT_UNKNOWN) return D3DXERR_INVALIDDATA;
  if ((caps2 & DDSCAPS2_CUBEMAP) != 0) {
    // Only whole cubes: a partial one has no place in a cube texture.
    if ((caps2 & DDSCAPS2_ALLFACES) != DDSCAPS2_ALLFACES || info.Width != info.Height || info.Depth != 1)
      return D3DXERR_INVALIDDATA;
    out->faces = 6;
    info.ResourceType = D3DRTYPE_CUBETEXTURE;
  } else {
    info.ResourceType = info.Depth > 1 ? D3DRTYPE_VOLUMETEXTURE : D3DRTYPE_TEXTURE;
  }
  if (GetFormatInfo(info.Format).compressed && info.Depth > 1) return D3DXERR_INVALIDDATA;
  // Every size against the limits and the file, before anything is copied.
  std::uint64_t total = 0, decoded = 0;
  for (UINT face = 0; face < out->faces; ++face)
    for (UINT level = 0; level < info.MipLevels; ++level) {
      total += FileLevelBytes(*out, level);
      decoded += LevelBytes(info.Format, LevelExtent(info.Width, level), LevelExtent(info.Height, level),
                            LevelExtent(info.Depth, level));
    }
  if (decoded > kMaxImageBytes || total > size - kDdsFileHeader) return D3DXERR_INVALIDDATA;
  return S_OK;
}

HRESULT DecodeDds(const BYTE* data, std::size_t size, Image* image) {
  DdsLayout layout;
  const HRESULT hr = ParseDdsHeader(data, size, &layout);
  if (FAILED(hr)) return hr;
  image->info = layout.info;
  image->format = layout.info.Format;
  image->faces = layout.faces;
  image->levels.clear();
  std::size_t offset = kDdsFileHeader;
  for (UINT face = 0; face < layout.faces; ++face)
    for (UINT level = 0; level < layout.info.MipLevels; ++level) {
      const auto bytes = static_cast<std::size_t>(FileLevelBytes(layout, level));
      if (layout.packed == nullptr) {
        image->levels.emplace_back(data + offset, data + offset + bytes);
      } else {
        const BYTE* in = data + offset;
        const std::size_t texels = bytes / 3;
        const int red = layout.packed->redFirst ? 0 : 2, blue = 2 - red;
        std::vector<BYTE>& out = image->levels.emplace_back(texels * 4);
        for (std::size_t i = 0; i < texels; ++i, in += 3) {
          // X8R8G8B8's little-endian bytes: blue, green, red, alpha.
          out[i * 4 + 0] = in[blue];
          out[i * 4 + 1] = in[1];
          out[i * 4 + 2] = in[red];
          out[i * 4 + 3] = 0xFF;
        }
      }
      offset += bytes;
    }
  return S_OK;
}

// The format the image library takes a file for. Its JPEG reader skips any
// number of 0xFF fill bytes before the start marker and anything between
// markers, so those files are JPEG here too (their segments must be
// checked like any other's).
D3DXIMAGE_FILEFORMAT SniffFormat(const BYTE* data, std::size_t size) {
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return D3DXIFF_BMP;
  if (size >= 2 && data[0] == 0xFF) {
    std::size_t at = 1;
    while (at < size && data[at] == 0xFF) ++at;
    if (at < size && data[at] == 0xD8) return D3DXIFF_JPG;
  }
  if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) return D3DXIFF_PNG;
  return D3DXIFF_TGA;  // TGA has no signature
}

// A PNG's chunks must each lie inside the file: the decoder grows its
// buffer to a chunk's declared length before reading it, so a forged length
// would ask for gigabytes.
bool PngChunksInside(const BYTE* data, std::size_t size) {
  std::size_t offset = 8;
  while (offset + 12 <= size) {
    const std::size_t length = (static_cast<std::size_t>(data[offset]) << 24) | (data[offset + 1] << 16) |
                               (data[offset + 2] << 8) | data[offset + 3];
    if (length > size - offset - 12) return false;
    if (std::memcmp(data + offset + 4, "IEND", 4) == 0) return true;
    offset += length + 12;
  }
  return false;
}

// What the decoder needs of a JPEG's segments before it can be trusted with
// it, walked as the decoder walks them (skipping stray bytes to the next
// marker, and the coded data after a scan):
// - a Huffman table holds at most 256 codes: the decoder fills its size list
//   from the sixteen counts without checking their sum, so a forged table
//   writes past the list (a table that runs past its segment is read all the
//   same, and past the end of the file as zeros, which cannot overflow); every
//   DHT segment after the first scan is checked wherever it lies;
// - every quantisation and Huffman table a scan uses was defined before it,
//   and every component of the frame is in a scan (in a progressive file, a
//   first scan of its DC values): the decoder keeps its tables and each
//   component's picture in memory it does not clear, so anything left out
//   would reach the picture as heap contents.
// Whether every table of the DHT segment at `offset` holds at most 256 codes.
bool JpegHuffmanSegmentFits(const BYTE* data, std::size_t size, std::size_t offset) {
  const std::size_t length = (static_cast<std::size_t>(data[offset + 2]) << 8) | data[offset + 3];
  const std::size_t end = std::min(size, offset + 2 + length);
  for (std::size_t table = offset + 4; table < end;) {
    std::size_t codes = 0;
    for (std::size_t i = 1; i <= 16 && table + i < size; ++i) codes += data[table + i];
    if (codes > 256) return false;
    table += 17 + codes;
  }
  return true;
}

bool JpegSegmentsSound(const BYTE* data, std::size_t size) {
  struct Component {
    BYTE id = 0, quantTable = 0;
    bool scanned = false;
  };
  Component components[4];
  std::size_t componentCount = 0;
  bool frame = false, progressive = false, anyScan = false;
  bool quantDefined[4] = {}, huffmanDefined[2][4] = {};  // [DC, AC][table]
  const auto allScanned = [&] {
    return std::all_of(components, components + componentCount, [](const Component& c) { return c.scanned; });
  };
  std::size_t offset = 2;  // past SOI
  while (offset + 4 <= size) {
    if (data[offset] != 0xFF) {  // the decoder skips to the next marker
      ++offset;
      continue;
    }
    const BYTE marker = data[offset + 1];
    if (marker == 0xFF) {  // fill byte
      ++offset;
      continue;
    }
    if (marker == 0xD9) return allScanned();  // EOI
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
      offset += 2;
      continue;
    }
    const std::size_t length = (static_cast<std::size_t>(data[offset + 2]) << 8) | data[offset + 3];
    if (length < 2) return allScanned();
    const std::size_t end = std::min(size, offset + 2 + length);
    const BYTE* segment = data + offset + 4;
    const std::size_t segmentSize = end - (offset + 4);
    if (marker == 0xC4) {  // DHT
      if (!JpegHuffmanSegmentFits(data, size, offset)) return false;
      std::size_t codes = 0;
      for (std::size_t table = offset + 4; table < end; table += 17 + codes) {
        const BYTE tableClass = data[table] >> 4, id = data[table] & 15;
        if (tableClass <= 1 && id <= 3) huffmanDefined[tableClass][id] = true;
        codes = 0;
        for (std::size_t i = 1; i <= 16 && table + i < size; ++i) codes += data[table + i];
      }
    } else if (marker == 0xDB) {  // DQT: 64 values of 8 or 16 bits a table
      for (std::size_t table = offset + 4; table < end; table += (data[table] >> 4) != 0 ? 129 : 65)
        if ((data[table] & 15) <= 3) quantDefined[data[table] & 15] = true;
    } else if ((marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && !frame) {  // the frame the decoder reads
      frame = true;
      progressive = marker == 0xC2;
      componentCount = segmentSize >= 6 ? std::min<std::size_t>(segment[5], 4) : 0;
      for (std::size_t i = 0; i < componentCount; ++i) {
        if (6 + 3 * i + 2 >= segmentSize) return false;
        components[i].id = segment[6 + 3 * i];
        components[i].quantTable = segment[6 + 3 * i + 2] & 3;
      }
    } else if (marker == 0xDA) {  // SOS: its components, then (progressive) the band and bit position
      const std::size_t count = segmentSize >= 1 ? segment[0] : 0;
      if (!frame || 1 + 2 * count + 3 > segmentSize) return false;
      const BYTE bandStart = segment[1 + 2 * count], successiveHigh = segment[3 + 2 * count] >> 4;
      for (std::size_t i = 0; i < count; ++i) {
        Component* c = std::find_if(components, components + componentCount,
                                    [&](const Component& k) { return k.id == segment[1 + 2 * i]; });
        if (c == components + componentCount || !quantDefined[c->quantTable]) return false;
        const BYTE dc = (segment[2 + 2 * i] >> 4) & 3, ac = segment[2 + 2 * i] & 3;
        const bool dcFirst = !progressive || (bandStart == 0 && successiveHigh == 0);
        if (dcFirst && !huffmanDefined[0][dc]) return false;
        if ((!progressive || bandStart != 0) && !huffmanDefined[1][ac]) return false;
        c->scanned = c->scanned || dcFirst;
      }
    }
    offset = end;
    if (marker == 0xDA) {
      // Where the decoder takes up the segments again after a scan depends
      // on how much of the coded data its blocks use, so every DHT segment
      // from here on is checked, wherever it lies (in coded data 0xFF is
      // always followed by 0 or a restart, so no real scan holds one).
      for (std::size_t at = offset; !anyScan && at + 4 <= size; ++at)
        if (data[at] == 0xFF && data[at + 1] == 0xC4 && !JpegHuffmanSegmentFits(data, size, at)) return false;
      anyScan = true;
      // Coded data runs to the next marker: 0xFF, any fill bytes, then a
      // byte that is neither 0 (a stuffed 0xFF) nor a restart.
      while (offset + 1 < size) {
        if (data[offset] != 0xFF) {
          ++offset;
          continue;
        }
        std::size_t next = offset + 1;
        while (next < size && data[next] == 0xFF) ++next;
        if (next < size && (data[next] == 0x00 || (data[next] >= 0xD0 && data[next] <= 0xD7))) {
          offset = next + 1;
          continue;
        }
        offset = next - 1;
        break;
      }
    }
  }
  return allScanned();
}

// A BMP's header fields as the decoder reads them (the oldest header, 12
// bytes, has 16-bit sizes, no compression and 3-byte palette entries);
// fields past the end of the file read as 0.
struct BmpLayout {
  std::int64_t offset = 0, header = 0, width = 0, height = 0;
  UINT bits = 0, compression = 0;
  bool core = false;
};

BmpLayout ReadBmpLayout(const BYTE* data, std::size_t size) {
  const auto u16 = [&](std::size_t at) { return at + 2 <= size ? UINT{data[at]} | (UINT{data[at + 1]} << 8) : 0u; };
  const auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
  BmpLayout bmp;
  bmp.offset = static_cast<std::int32_t>(u32(10));
  bmp.header = u32(14);
  bmp.core = bmp.header == 12;
  bmp.bits = u16(bmp.core ? 24 : 28);
  bmp.compression = bmp.core ? 0u : u32(30);
  bmp.width = bmp.core ? u16(18) : static_cast<std::int32_t>(u32(18));
  bmp.height = bmp.core ? u16(20) : static_cast<std::int32_t>(u32(22));
  return bmp;
}

// Whether every pixel of a BMP with a palette (1, 4 or 8 bits a pixel)
// names an entry the file holds. The decoder counts the entries from the
// gap between the header and the pixels and fills a palette on its stack
// with that many; an index past them (or a gap too small for any) would
// give the pixel whatever that stack held. Pixels past the end of the file
// read as index 0, which is always there.
bool BmpPaletteIndicesInside(const BYTE* data, std::size_t size) {
  const BmpLayout bmp = ReadBmpLayout(data, size);
  const UINT bits = bmp.bits;
  if (bits != 1 && bits != 4 && bits != 8) return true;
  const std::int64_t entries = bmp.core ? (bmp.offset - 14 - 24) / 3 : (bmp.offset - 14 - bmp.header) >> 2;
  if (entries < 1) return false;
  if (entries >= (std::int64_t{1} << bits) || bmp.offset < 0 || bmp.width <= 0) return true;
  const std::int64_t rowBytes = (bmp.width * bits + 7) / 8, stride = rowBytes + ((-rowBytes) & 3);
  const std::int64_t rows = bmp.height < 0 ? -bmp.height : bmp.height;
  for (std::int64_t y = 0; y < rows; ++y) {
    const std::int64_t row = bmp.offset + y * stride;
    if (row >= static_cast<std::int64_t>(size)) break;
    for (std::int64_t x = 0; x < bmp.width; ++x) {
      const std::int64_t at = row + x * bits / 8;
      if (at >= static_cast<std::int64_t>(size)) break;
      const UINT shift = 8 - bits - static_cast<UINT>((x * bits) % 8);
      if (((data[at] >> shift) & ((1u << bits) - 1)) >= entries) return false;
    }
  }
  return true;
}

// The bytes an uncompressed BMP's pixels end at: its rows from the data
// offset on, each padded to four bytes but the last. The decoder reads
// whatever lies past the end of the file as zeros, so a file cut short
// loaded with its missing rows black (and a few bytes could ask for
// hundreds of megabytes of them); it is refused instead. 0 for a file the
// decoder refuses itself (compressed, or no depth it reads).
std::uint64_t BmpBytesNeeded(const BYTE* data, std::size_t size) {
  const BmpLayout bmp = ReadBmpLayout(data, size);
  const UINT bits = bmp.bits;
  if ((bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
      (bmp.compression != 0 && bmp.compression != 3) || bmp.offset < 0 || bmp.width <= 0 || bmp.height == 0 ||
      bmp.width > kMaxImageSide || bmp.height > kMaxImageSide || bmp.height < -std::int64_t{kMaxImageSide})
    return 0;  // refused by the decoder or by the size limits
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(bmp.width) * bits + 7) / 8;
  const std::uint64_t stride = (rowBytes + 3) / 4 * 4;
  const std::uint64_t rows = static_cast<std::uint64_t>(bmp.height < 0 ? -bmp.height : bmp.height);
  return static_cast<std::uint64_t>(bmp.offset) + stride * (rows - 1) + rowBytes;
}

// The bytes the image library's TGA loader reads from a file whose header
// it takes: the header, the image id, the palette and the pixels (an RLE
// file's packets walked as the loader walks them). The loader copies a row
// of an uncompressed file only when the whole row is there, leaving the rest
// of its picture as the allocator gave it, and reads the other kinds past
// the end as zeros; so a file shorter than this is refused before it
// decodes. A header the loader refuses gives 0 (it refuses the file itself).
std::uint64_t TgaBytesNeeded(const BYTE* data, std::size_t size) {
  constexpr std::size_t kHeader = 18;
  if (size < kHeader) return kHeader;
  const BYTE idLength = data[0], colourMapType = data[1], paletteBits = data[7], bits = data[16];
  const bool rle = data[2] >= 8, indexed = colourMapType != 0;
  const UINT paletteStart = data[3] | (data[4] << 8), paletteLength = data[5] | (data[6] << 8);
  const std::uint64_t pixels = std::uint64_t{static_cast<UINT>(data[12] | (data[13] << 8))} *
                               static_cast<UINT>(data[14] | (data[15] << 8));
  // The loader's bytes per stored colour (0: a depth it refuses).
  auto colourBytes = [](UINT b) -> UINT {
    switch (b) {
      case 8:
        return 1;
      case 15:
      case 16:
        return 2;
      case 24:
        return 3;
      case 32:
        return 4;
      default:
        return 0;
    }
  };
  std::uint64_t needed = kHeader + idLength;
  UINT pixelBytes = 0;
  if (indexed) {
    if (colourBytes(paletteBits) == 0) return 0;
    // The loader skips as many bytes as the first entry's index.
    needed += paletteStart + std::uint64_t{paletteLength} * colourBytes(paletteBits);
    pixelBytes = bits == 8 ? 1 : 2;
  } else {
    pixelBytes = colourBytes(bits);
    if (pixelBytes == 0) return 0;
  }
  if (!rle) return needed + pixels * pixelBytes;
  // Each packet: a count byte, then one colour for a run or count colours;
  // a packet longer than what is left of the picture is cut there.
  std::uint64_t at = needed, left = pixels;
  while (left > 0 && at < size) {
    const BYTE packet = data[at++];
    const std::uint64_t count = std::min<std::uint64_t>(1 + (packet & 0x7F), left);
    at += (packet & 0x80) != 0 ? pixelBytes : count * pixelBytes;
    left -= count;
  }
  // Past the end with pixels left: at least one more packet byte is needed.
  return left > 0 ? std::max<std::uint64_t>(at, size) + 1 : at;
}

HRESULT StbInfo(const BYTE* data, std::size_t size, D3DXIMAGE_INFO* info) {
  if (size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return D3DXERR_INVALIDDATA;
  const D3DXIMAGE_FILEFORMAT format = SniffFormat(data, size);
  if (format == D3DXIFF_PNG && !PngChunksInside(data, size)) return D3DXERR_INVALIDDATA;
  if (format == D3DXIFF_JPG && !JpegSegmentsSound(data, size)) return D3DXERR_INVALIDDATA;
  if (format == D3DXIFF_BMP && !BmpPaletteIndicesInside(data, size)) return D3DXERR_INVALIDDATA;
  int w = 0, h = 0, components = 0;
  if (stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &components) == 0)
    return D3DXERR_INVALIDDATA;
  // A BMP whose rows run from the top says so by a negative height; the
  // loader puts them in order.
  if (format == D3DXIFF_BMP && h < 0 && h != INT32_MIN) h = -h;
  if (format == D3DXIFF_BMP) {
    const std::uint64_t needed = BmpBytesNeeded(data, size);
    if (needed > size) {
      plat::DebugOutput(plat::Format("render9: BMP file refused: %zu bytes, where its header asks for %llu\n", size,
                                     static_cast<unsigned long long>(needed))
                            .c_str());
      return D3DXERR_INVALIDDATA;
    }
  }
  if (format == D3DXIFF_TGA) {
    const std::uint64_t needed = TgaBytesNeeded(data, size);
    if (needed > size) {
      plat::DebugOutput(plat::Format("render9: TGA file refused: %zu bytes, where its header asks for %llu\n",
                                     size, static_cast<unsigned long long>(needed))
                            .c_str());
      return D3DXERR_INVALIDDATA;
    }
  }
  if (w <= 0 || h <= 0 || static_cast<UINT>(w) > kMaxImageSide || static_cast<UINT>(h) > kMaxImageSide ||
      static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4 > kMaxImageBytes)
    return D3DXERR_INVALIDDATA;
  info->Width = static_cast<UINT>(w);
  info->Height = static_cast<UINT>(h);
  info->Depth = 1;
  info->MipLevels = 1;
  info->Format = components == 2 || components == 4 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  info->ResourceType = D3DRTYPE_TEXTURE;
  info->ImageFileFormat = format;
  return S_OK;
}

std::uint32_t Be32(const BYTE* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The common PNG of our screens and art, 8-bit RGB or RGBA without
// interlacing, decoded with zlib's inflate straight into the ARGB level:
// about three times as fast as the general reader, which loading a screen's
// images spends most of its time in. False for any other PNG, or one whose
// data does not inflate to exactly its rows; the general reader then decides.
bool DecodePlainPng(const BYTE* data, std::size_t size, const D3DXIMAGE_INFO& info, Image* image) {
  // Signature, then IHDR first (the chunk walk was already checked).
  if (size < 33 || Be32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  const BYTE* ihdr = data + 16;
  const std::uint32_t w = Be32(ihdr), h = Be32(ihdr + 4);
  const BYTE depth = ihdr[8], colour = ihdr[9], compression = ihdr[10], filter = ihdr[11], interlace = ihdr[12];
  if (w != info.Width || h != info.Height || depth != 8 || (colour != 2 && colour != 6) || compression != 0 ||
      filter != 0 || interlace != 0)
    return false;
  const std::size_t bpp = colour == 6 ? 4 : 3, stride = static_cast<std::size_t>(w) * bpp;
  const std::size_t rawSize = static_cast<std::size_t>(h) * (stride + 1);
  // Every byte is written by the inflate before it is read.
  const std::unique_ptr<BYTE[]> raw(new BYTE[rawSize]);
  // The stream's two header bytes are read here and its checksum is not
  // checked (as the general reader does not): the deflate data is inflated raw.
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return false;
  z.next_out = raw.get();
  z.avail_out = static_cast<uInt>(rawSize);
  int rc = Z_OK;
  std::size_t header = 2;
  unsigned cmf = 0;
  for (std::size_t at = 33; at + 12 <= size && rc == Z_OK;) {
    const std::uint32_t length = Be32(data + at);
    if (length > size - at - 12) break;
    if (std::memcmp(data + at + 4, "IDAT", 4) == 0) {
      const BYTE* in = data + at + 8;
      std::uint32_t left = length;
      for (; header > 0 && left > 0; --header, ++in, --left) {
        // CMF then FLG: deflate with a window of at most 32 KiB, no preset
        // dictionary, and the pair a multiple of 31.
        if (header == 2) cmf = in[0];
        if (header == 2 && ((cmf & 0x0F) != 8 || (cmf >> 4) > 7)) rc = Z_DATA_ERROR;
        if (header == 1 && ((in[0] & 0x20) != 0 || ((cmf << 8) | in[0]) % 31 != 0)) rc = Z_DATA_ERROR;
      }
      z.next_in = const_cast<BYTE*>(in);
      z.avail_in = left;
      while (z.avail_in > 0 && rc == Z_OK) rc = inflate(&z, Z_NO_FLUSH);
    } else if (std::memcmp(data + at + 4, "IEND", 4) == 0) {
      break;
    } else if ((data[at + 4] & 0x20) == 0 || std::memcmp(data + at + 4, "tRNS", 4) == 0) {
      rc = Z_DATA_ERROR;  // a palette or a transparent colour: the general reader's
    }
    at += 12 + static_cast<std::size_t>(length);
  }
  const bool whole = rc == Z_STREAM_END && z.avail_out == 0;
  inflateEnd(&z);
  if (!whole) return false;
  // Undo each row's filter in place, against the row above (zeros first).
  std::vector<BYTE> zero(stride, 0);
  const BYTE* above = zero.data();
  for (std::uint32_t y = 0; y < h; ++y) {
    BYTE* row = raw.get() + y * (stride + 1);
    const BYTE type = row[0];
    BYTE* px = row + 1;
    switch (type) {
      case 0: break;
      case 1:
        for (std::size_t i = bpp; i < stride; ++i) px[i] = static_cast<BYTE>(px[i] + px[i - bpp]);
        break;
      case 2: {
        // Eight bytes at a time, each added without carrying into the next.
        std::size_t i = 0;
        for (; i + 8 <= stride; i += 8) {
          std::uint64_t a, b;
          std::memcpy(&a, px + i, 8);
          std::memcpy(&b, above + i, 8);
          const std::uint64_t sum = ((a & 0x7F7F7F7F7F7F7F7Full) + (b & 0x7F7F7F7F7F7F7F7Full)) ^
                                    ((a ^ b) & 0x8080808080808080ull);
          std::memcpy(px + i, &sum, 8);
        }
        for (; i < stride; ++i) px[i] = static_cast<BYTE>(px[i] + above[i]);
        break;
      }
      case 3:
        for (std::size_t i = 0; i < stride; ++i)
          px[i] = static_cast<BYTE>(px[i] + ((i >= bpp ? px[i - bpp] : 0) + above[i]) / 2);
        break;
      case 4:
        for (std::size_t i = 0; i < stride; ++i)
          px[i] = static_cast<BYTE>(px[i] + Paeth(i >= bpp ? px[i - bpp] : 0, above[i], i >= bpp ? above[i - bpp] : 0));
        break;
      default: return false;
    }
    above = px;
  }
  image->info = info;
  image->format = D3DFMT_A8R8G8B8;
  image->faces = 1;
  image->levels.assign(1, std::vector<BYTE>(static_cast<std::size_t>(w) * h * 4));
  BYTE* out = image->levels[0].data();
  for (std::uint32_t y = 0; y < h; ++y) {
    const BYTE* in = raw.get() + y * (stride + 1) + 1;
    // RGB(A) bytes to the little-endian ARGB DWORD's B, G, R, A.
    if (bpp == 4) {
      // Two pixels at a time: red and blue change places.
      std::uint32_t x = 0;
      for (; x + 2 <= w; x += 2) {
        std::uint64_t v;
        std::memcpy(&v, in + x * 4, 8);
        v = (v & 0xFF00FF00FF00FF00ull) | ((v & 0x000000FF000000FFull) << 16) | ((v >> 16) & 0x000000FF000000FFull);
        std::memcpy(out + x * 4, &v, 8);
      }
      for (; x < w; ++x) {
        std::uint32_t v;
        std::memcpy(&v, in + x * 4, 4);
        v = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
        std::memcpy(out + x * 4, &v, 4);
      }
    } else {
      for (std::uint32_t x = 0; x < w; ++x) {
        out[x * 4 + 0] = in[x * 3 + 2];
        out[x * 4 + 1] = in[x * 3 + 1];
        out[x * 4 + 2] = in[x * 3 + 0];
        out[x * 4 + 3] = 0xFF;
      }
    }
    out += static_cast<std::size_t>(w) * 4;
  }
  return true;
}

}  // namespace

HRESULT ReadInfo(const void* data, std::size_t size, D3DXIMAGE_INFO* info) {
  if (data == nullptr || info == nullptr) return D3DERR_INVALIDCALL;
  const auto* bytes = static_cast<const BYTE*>(data);
  if (size >= 4 && Get(bytes, 0) == kDdsMagic) {
    DdsLayout layout;
    const HRESULT hr = ParseDdsHeader(bytes, size, &layout);
    if (SUCCEEDED(hr)) *info = layout.info;
    return hr;
  }
  return StbInfo(bytes, size, info);
}

HRESULT Decode(const void* data, std::size_t size, Image* image) {
  if (data == nullptr || image == nullptr) return D3DERR_INVALIDCALL;
  const auto* bytes = static_cast<const BYTE*>(data);
  if (size >= 4 && Get(bytes, 0) == kDdsMagic) return DecodeDds(bytes, size, image);
  D3DXIMAGE_INFO info{};
  const HRESULT hr = StbInfo(bytes, size, &info);
  if (FAILED(hr)) return hr;
  if (info.ImageFileFormat == D3DXIFF_PNG && DecodePlainPng(bytes, size, info, image)) return S_OK;
  int w = 0, h = 0, components = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &components, 4), stbi_image_free);
  if (!pixels || static_cast<UINT>(w) != info.Width || static_cast<UINT>(h) != info.Height)
    return D3DXERR_INVALIDDATA;
  image->info = info;
  image->format = D3DFMT_A8R8G8B8;
  image->faces = 1;
  image->levels.assign(1, std::vector<BYTE>(static_cast<std::size_t>(w) * h * 4));
  BYTE* out = image->levels[0].data();
  const stbi_uc* in = pixels.get();
  for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
    // RGBA bytes to the little-endian ARGB DWORD's B, G, R, A.
    out[i * 4 + 0] = in[i * 4 + 2];
    out[i * 4 + 1] = in[i * 4 + 1];
    out[i * 4 + 2] = in[i * 4 + 0];
    out[i * 4 + 3] = in[i * 4 + 3];
  }
  return S_OK;
}

HRESULT ReadFileBytes(const char* path, std::vector<BYTE>* bytes) {
  if (path == nullptr || bytes == nullptr) return D3DERR_INVALIDCALL;
  // Registered resources carry game paths (gfx\Space\Star0.png): they
  // reach the file system through the platform's resolver, as every path does.
  const std::string resolved = plat::ResolvePath(path);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(resolved.c_str(), "rb"), std::fclose);
  if (!file) return D3DERR_NOTFOUND;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return D3DERR_NOTFOUND;
  const long length = std::ftell(file.get());
  if (length < 0) return D3DERR_NOTFOUND;
  // A file larger than the largest image plus headers is refused unread.
  if (static_cast<std::uint64_t>(length) > kMaxImageBytes + 4096) return D3DXERR_INVALIDDATA;
  std::rewind(file.get());
  bytes->resize(static_cast<std::size_t>(length));
  if (length > 0 && std::fread(bytes->data(), 1, bytes->size(), file.get()) != bytes->size())
    return D3DERR_NOTFOUND;
  return S_OK;
}

HRESULT WriteFileBytes(const char* path, const std::vector<BYTE>& bytes) {
  if (path == nullptr) return D3DERR_INVALIDCALL;
  const std::string resolved = plat::ResolvePath(path);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(resolved.c_str(), "wb"), std::fclose);
  if (!file) return E_FAIL;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return E_FAIL;
  return std::fclose(file.release()) == 0 ? S_OK : E_FAIL;
}

namespace {

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<BYTE>*>(context);
  const auto* bytes = static_cast<const BYTE*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

HRESULT EncodeArgb(D3DXIMAGE_FILEFORMAT format, const DWORD* argb, UINT width, UINT height,
                   std::vector<BYTE>* file) {
  if (argb == nullptr || file == nullptr || width == 0 || height == 0 || width > kMaxImageSide ||
      height > kMaxImageSide)
    return D3DERR_INVALIDCALL;
  std::vector<BYTE> rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
    rgba[i * 4 + 0] = static_cast<BYTE>(argb[i] >> 16);
    rgba[i * 4 + 1] = static_cast<BYTE>(argb[i] >> 8);
    rgba[i * 4 + 2] = static_cast<BYTE>(argb[i]);
    rgba[i * 4 + 3] = static_cast<BYTE>(argb[i] >> 24);
  }
  // BMP, DIB and JPG carry no alpha: their pixels go out as RGB.
  std::vector<BYTE> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i)
    std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
  file->clear();
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  int ok = 0;
  switch (format) {
    case D3DXIFF_BMP:
    case D3DXIFF_DIB: ok = stbi_write_bmp_to_func(AppendBytes, file, w, h, 3, rgb.data()); break;
    case D3DXIFF_JPG: ok = stbi_write_jpg_to_func(AppendBytes, file, w, h, 3, rgb.data(), 95); break;
    case D3DXIFF_TGA: ok = stbi_write_tga_to_func(AppendBytes, file, w, h, 4, rgba.data()); break;
    case D3DXIFF_PNG: ok = stbi_write_png_to_func(AppendBytes, file, w, h, 4, rgba.data(), w * 4); break;
    default: return D3DERR_INVALIDCALL;
  }
  return ok != 0 ? S_OK : E_FAIL;
}

HRESULT EncodeDds(const Image& image, std::vector<BYTE>* file) {
  const D3DXIMAGE_INFO& info = image.info;
  const FormatInfo format = GetFormatInfo(image.format);
  if (file == nullptr || !format.texture || image.levels.size() != static_cast<std::size_t>(image.faces) * info.MipLevels)
    return D3DERR_INVALIDCALL;
  file->assign(kDdsFileHeader, 0);
  BYTE* h = file->data() + 4;
  Put(file->data(), 0, kDdsMagic);
  Put(h, 0, kHeaderSize);
  DWORD flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  flags |= format.compressed ? DDSD_LINEARSIZE : DDSD_PITCH;
  if (info.MipLevels > 1) flags |= DDSD_MIPMAPCOUNT;
  if (info.Depth > 1) flags |= DDSD_DEPTH;
  Put(h, 1, flags);
  Put(h, 2, info.Height);
  Put(h, 3, info.Width);
  Put(h, 4, format.compressed ? static_cast<DWORD>(LevelBytes(image.format, info.Width, info.Height))
                              : RowPitch(image.format, info.Width));
  Put(h, 5, info.Depth > 1 ? info.Depth : 0);
  Put(h, 6, info.MipLevels);
  Put(h, 18, 32);
  if (format.compressed) {
    Put(h, 19, DDPF_FOURCC);
    Put(h, 20, image.format);
  } else {
    for (const MaskFormat& m : kMaskFormats)
      if (m.format == image.format) {
        Put(h, 19, DDPF_RGB | (m.a != 0 ? DDPF_ALPHAPIXELS : 0));
        Put(h, 21, m.bits);
        Put(h, 22, m.r);
        Put(h, 23, m.g);
        Put(h, 24, m.b);
        Put(h, 25, m.a);
      }
  }
  DWORD caps = DDSCAPS_TEXTURE;
  if (info.MipLevels > 1) caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP;
  DWORD caps2 = 0;
  if (image.faces == 6) {
    caps |= DDSCAPS_COMPLEX;
    caps2 = DDSCAPS2_CUBEMAP | DDSCAPS2_ALLFACES;
  } else if (info.Depth > 1) {
    caps |= DDSCAPS_COMPLEX;
    caps2 = DDSCAPS2_VOLUME;
  }
  Put(h, 26, caps);
  Put(h, 27, caps2);
  for (const std::vector<BYTE>& level : image.levels) file->insert(file->end(), level.begin(), level.end());
  return S_OK;
}

}  // namespace r9::img
