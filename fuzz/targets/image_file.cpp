// Image files as the texture loader reads them (BMP, JPG, TGA, PNG, DDS):
// the input is one file. Decoded levels are converted to ARGB as a texture
// load does, twice: a file must decode to the same pixels every time. A
// decoder that leaves part of its picture unwritten hands out heap contents,
// which differ between loads; valgrind reports the comparison's read of
// them even when the two happen to match (the replay under valgrind,
// tests/fuzz/CMakeLists.txt).
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/image_variant_seeds.h"
#include "render9/formats.h"
#include "render9/image_codec.h"
#include "platform/safeguards.h"

namespace {

// Every level of every face in ARGB, one after another; empty when the file
// is refused.
std::vector<DWORD> DecodeToArgb(const std::uint8_t* data, std::size_t size) {
  r9::img::Image image;
  std::vector<DWORD> argb;
  if (FAILED(r9::img::Decode(data, size, &image))) return argb;
  for (UINT face = 0; face < image.faces; ++face)
    for (UINT level = 0; level < image.info.MipLevels; ++level) {
      const UINT w = r9::LevelExtent(image.info.Width, level), h = r9::LevelExtent(image.info.Height, level);
      const std::size_t at = argb.size();
      argb.resize(at + static_cast<std::size_t>(w) * h);
      r9::ToArgb(image.format, image.Level(face, level).data(), r9::RowPitch(image.format, w), w, h,
                 argb.data() + at);
    }
  return argb;
}

}  // namespace

QV_FUZZ_TARGET(image_file) {
  D3DXIMAGE_INFO info{};
  const HRESULT infoResult = r9::img::ReadInfo(data, size, &info);
  const std::vector<DWORD> first = DecodeToArgb(data, size);
  qvfuzz::Check(first.empty() || SUCCEEDED(infoResult), "a file that decodes has its size read too");
  if (first.empty()) return;
  qvfuzz::Check(DecodeToArgb(data, size) == first, "a file decodes to the same pixels every time");
}

QV_FUZZ_SEEDS(image_file, seeds) {
  const DWORD pixels[6] = {0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu, 0x00FFFFFFu, 0xFF000000u, 0xFF808080u};
  for (D3DXIMAGE_FILEFORMAT format : {D3DXIFF_BMP, D3DXIFF_JPG, D3DXIFF_TGA, D3DXIFF_PNG}) {
    std::vector<BYTE> file;
    if (SUCCEEDED(r9::img::EncodeArgb(format, pixels, 3, 2, &file))) seeds.emplace_back(file.begin(), file.end());
  }
  // Every variant other tools write: each format's header and data layouts
  // as they come from outside.
  for (qvfuzz::Bytes& file : qvfuzz::ImageVariantFiles("")) seeds.push_back(std::move(file));
}
