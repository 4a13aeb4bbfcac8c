// DDS files, our own reader: the input is a file without its "DDS " magic,
// which is put back so every input reaches the header checks. Every level
// of every face is converted to ARGB, as a texture load does.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/image_variant_seeds.h"
#include "render9/formats.h"
#include "render9/image_codec.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(dds_file) {
  std::vector<BYTE> file(4 + size);
  std::memcpy(file.data(), "DDS ", 4);
  if (size != 0) std::memcpy(file.data() + 4, data, size);
  r9::img::Image image;
  if (FAILED(r9::img::Decode(file.data(), file.size(), &image))) return;
  std::vector<DWORD> argb;
  for (UINT face = 0; face < image.faces; ++face)
    for (UINT level = 0; level < image.info.MipLevels; ++level) {
      const UINT w = r9::LevelExtent(image.info.Width, level), h = r9::LevelExtent(image.info.Height, level);
      const UINT d = r9::LevelExtent(image.info.Depth, level);
      argb.resize(static_cast<std::size_t>(w) * h * d);
      const std::size_t slice = static_cast<std::size_t>(r9::LevelBytes(image.format, w, h));
      for (UINT z = 0; z < d; ++z)
        r9::ToArgb(image.format, image.Level(face, level).data() + z * slice, r9::RowPitch(image.format, w), w, h,
                   argb.data() + static_cast<std::size_t>(z) * w * h);
    }
}

QV_FUZZ_SEEDS(dds_file, seeds) {
  // Small files of each format, a full chain of levels, a cube and a volume.
  const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                               D3DFMT_A1R5G5B5, D3DFMT_DXT1,     D3DFMT_DXT3,   D3DFMT_DXT5};
  auto add = [&](D3DFORMAT format, UINT faces, UINT depth, D3DRESOURCETYPE type) {
    r9::img::Image image;
    image.info = D3DXIMAGE_INFO{8, 8, depth, 4, format, type, D3DXIFF_DDS};
    image.format = format;
    image.faces = faces;
    for (UINT face = 0; face < faces; ++face)
      for (UINT level = 0; level < 4; ++level) {
        const UINT e = r9::LevelExtent(8, level);
        std::vector<DWORD> argb(static_cast<std::size_t>(e) * e * r9::LevelExtent(depth, level), 0x80FF4020u + level);
        std::vector<BYTE> bytes(static_cast<std::size_t>(r9::LevelBytes(format, e, e, r9::LevelExtent(depth, level))));
        r9::FromArgb(format, argb.data(), e, e * r9::LevelExtent(depth, level), bytes.data(), r9::RowPitch(format, e));
        image.levels.push_back(std::move(bytes));
      }
    std::vector<BYTE> file;
    if (SUCCEEDED(r9::img::EncodeDds(image, &file))) seeds.emplace_back(file.begin() + 4, file.end());
  };
  for (D3DFORMAT format : formats) add(format, 1, 1, D3DRTYPE_TEXTURE);
  add(D3DFMT_A8R8G8B8, 6, 1, D3DRTYPE_CUBETEXTURE);
  add(D3DFMT_R5G6B5, 1, 8, D3DRTYPE_VOLUMETEXTURE);
  // Other tools' files (without their magic, as every input here).
  for (const qvfuzz::Bytes& file : qvfuzz::ImageVariantFiles("DDS"))
    if (file.size() > 4) seeds.emplace_back(file.begin() + 4, file.end());
}
