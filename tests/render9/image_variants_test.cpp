// Pictures as other tools write them: every variant of every format the
// readers take, written by ImageMagick at build time (image_variants.py),
// loaded through the texture loader as the game loads a mod's picture, and
// compared pixel by pixel with ImageMagick's own decode of the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "render9/d3dx9tex.h"
#include "render9/null_device.h"
#include "support/test_support.h"

namespace {

struct Variant {
  std::string name, file, format;
  UINT width = 0, height = 0;
  int tolerance = 0;  // largest difference per 8-bit channel
};

std::vector<Variant> ReadManifest() {
  std::vector<Variant> variants;
  std::ifstream in(std::string(QV_IMAGE_VARIANTS_FOLDER) + "/manifest.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Variant v;
    if (fields >> v.name >> v.file >> v.format >> v.width >> v.height >> v.tolerance) variants.push_back(v);
  }
  return variants;
}

// ImageMagick's decode as ARGB. Its samples are 16 bits: a reader's 8-bit
// value is the high byte (8-bit files hold v * 257, so exactly v; 16-bit PNG
// files are reduced by the high byte, as our reader reduces them).
std::vector<DWORD> ReadReference(const Variant& v) {
  const std::string bytes =
      qvtest::ReadFileBytes(std::string(QV_IMAGE_VARIANTS_FOLDER) + "/" + v.name + ".rgba");
  std::vector<DWORD> argb;
  if (bytes.size() != static_cast<std::size_t>(v.width) * v.height * 8) return argb;
  argb.resize(static_cast<std::size_t>(v.width) * v.height);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < argb.size(); ++i, p += 8)
    argb[i] = (DWORD{p[6]} << 24) | (DWORD{p[0]} << 16) | (DWORD{p[2]} << 8) | p[4];
  return argb;
}

// Level 0 of a texture in ARGB, whatever its format, as the game reads it
// back.
std::vector<DWORD> ReadLevel0(IDirect3DDevice9* device, IDirect3DTexture9* texture) {
  std::vector<DWORD> argb;
  IDirect3DSurface9* level = nullptr;
  if (FAILED(texture->GetSurfaceLevel(0, &level))) return argb;
  D3DSURFACE_DESC desc;
  level->GetDesc(&desc);
  IDirect3DSurface9* copy = nullptr;
  if (SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH,
                                                    &copy, nullptr))) {
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(D3DXLoadSurfaceFromSurface(copy, nullptr, nullptr, level, nullptr, nullptr,
                                             D3DX_FILTER_NONE, 0)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      argb.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
      for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&argb[static_cast<std::size_t>(y) * desc.Width],
                    static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
      copy->UnlockRect();
    }
    copy->Release();
  }
  level->Release();
  return argb;
}

struct Tally {
  int files = 0, read = 0, agreeing = 0, most = 0;
};

TEST(ImageVariantsTest, EveryVariantDecodesAsImageMagickDecodesIt) {
  const std::vector<Variant> variants = ReadManifest();
  ASSERT_FALSE(variants.empty()) << "no variants in " << QV_IMAGE_VARIANTS_FOLDER
                                 << " (the build makes them)";
  r9::NullDevice* device = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(64, 64, &device), S_OK);
  std::map<std::string, Tally> tallies;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    Tally& tally = tallies[v.format];
    ++tally.files;
    const std::vector<DWORD> expected = ReadReference(v);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(v.width) * v.height) << "reference of " << v.file;
    const std::string path = std::string(QV_IMAGE_VARIANTS_FOLDER) + "/" + v.file;
    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* texture = nullptr;
    const HRESULT hr = D3DXCreateTextureFromFileExA(
        device, path.c_str(), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_UNKNOWN,
        D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, &info, nullptr, &texture);
    EXPECT_EQ(hr, S_OK) << v.file << " is not read";
    if (FAILED(hr)) continue;
    ++tally.read;
    const std::vector<DWORD> actual = ReadLevel0(device, texture);
    texture->Release();
    EXPECT_EQ(info.Width, v.width);
    EXPECT_EQ(info.Height, v.height);
    ASSERT_EQ(actual.size(), expected.size());
    int worst = 0, differing = 0;
    std::size_t first = actual.size();
    for (std::size_t i = 0; i < actual.size(); ++i) {
      int most = 0;
      for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((actual[i] >> shift) & 0xFF) -
                                       static_cast<int>((expected[i] >> shift) & 0xFF)));
      worst = std::max(worst, most);
      if (most > v.tolerance) {
        ++differing;
        if (first == actual.size()) first = i;
      }
    }
    tally.most = std::max(tally.most, worst);
    if (differing == 0) {
      ++tally.agreeing;
    } else {
      char where[160];
      std::snprintf(where, sizeof where, "first at (%zu, %zu): ours %08X, ImageMagick's %08X",
                    first % v.width, first / v.width, static_cast<unsigned>(actual[first]),
                    static_cast<unsigned>(expected[first]));
      ADD_FAILURE() << v.file << ": " << differing << " of " << actual.size()
                    << " pixels differ by more than " << v.tolerance << " (most " << worst << "), " << where;
    }
  }
  // Per format: files, files read, files within their tolerance, and the
  // largest difference of a channel seen.
  std::printf("image variants   files  read  agreeing  most\n");
  for (const auto& [format, t] : tallies)
    std::printf("%-14s %7d %5d %9d %5d\n", format.c_str(), t.files, t.read, t.agreeing, t.most);
  EXPECT_EQ(device->LiveResources(), 0u);
  device->Release();
}

}  // namespace
