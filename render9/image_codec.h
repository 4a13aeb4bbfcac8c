// Image files as bytes: what a file holds, decoding it, and encoding pixels
// as a file. No device here: the data check links this without one.
//
// Image files are outside input. Before any pixel is decoded, an image over
// kMaxImageSide pixels a side or kMaxImageBytes of decoded pixels is
// refused, and every size a DDS file declares is checked against the
// file's length. Every refusal, and any file that does not parse, is
// D3DXERR_INVALIDDATA. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render9/d3dx9tex.h"

namespace r9::img {

constexpr UINT kMaxImageSide = 16384;
constexpr std::uint64_t kMaxImageBytes = 256ull * 1024 * 1024;

// A decoded image: every face (6 for a cube, else 1) and level, each level's
// bytes packed in its format (RowPitch x RowCount x depth), rows top first.
// BMP, JPG, TGA and PNG decode to one level of A8R8G8B8 (X8R8G8B8 in
// info.Format when the file has no alpha); DDS keeps its format and levels.
struct Image {
  D3DXIMAGE_INFO info{};
  D3DFORMAT format = D3DFMT_UNKNOWN;
  UINT faces = 1;
  std::vector<std::vector<BYTE>> levels;  // index face × MipLevels + level
  std::vector<BYTE>& Level(UINT face, UINT level) { return levels[face * info.MipLevels + level]; }
  const std::vector<BYTE>& Level(UINT face, UINT level) const { return levels[face * info.MipLevels + level]; }
};

HRESULT ReadInfo(const void* data, std::size_t size, D3DXIMAGE_INFO* info);
HRESULT Decode(const void* data, std::size_t size, Image* image);

// A whole file's bytes: D3DERR_NOTFOUND when it cannot be read, and
// D3DXERR_INVALIDDATA when it is larger than any image we accept.
HRESULT ReadFileBytes(const char* path, std::vector<BYTE>* bytes);
HRESULT WriteFileBytes(const char* path, const std::vector<BYTE>& bytes);

// width x height ARGB pixels (rows top first) as a BMP, DIB, JPG, TGA or PNG
// file. PNG and TGA keep alpha; BMP, DIB and JPG drop it.
HRESULT EncodeArgb(D3DXIMAGE_FILEFORMAT format, const DWORD* argb, UINT width, UINT height,
                   std::vector<BYTE>* file);
// A DDS file of the image: its format, every face, level and slice.
HRESULT EncodeDds(const Image& image, std::vector<BYTE>* file);

}  // namespace r9::img
