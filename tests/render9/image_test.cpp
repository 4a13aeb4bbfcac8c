// Image files: every format loads, every save loads back, and malformed or
// oversized files are refused before anything is decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "render9/d3dx9tex.h"
#include "render9/image_codec.h"
#include "render9/null_device.h"
#include "support/test_support.h"

namespace {

constexpr DWORD kPixels[4] = {0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0xFFFFFFFFu};  // 2 x 2, rows top first

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(r9::CreateNullDevice(64, 64, &device_), S_OK); }
  void TearDown() override {
    EXPECT_EQ(device_->LiveResources(), 0u);
    device_->Release();
  }
  std::string Write(const char* name, const std::vector<BYTE>& bytes) {
    return folders_.WriteFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  // Texel (x, y) of level 0 as ARGB.
  static DWORD Texel(IDirect3DTexture9* texture, UINT x, UINT y) {
    IDirect3DSurface9* level = nullptr;
    texture->GetSurfaceLevel(0, &level);
    D3DSURFACE_DESC desc;
    level->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    DWORD value = 0;
    IDirect3DDevice9* device = nullptr;
    texture->GetDevice(&device);
    if (SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH,
                                                      &copy, nullptr))) {
      D3DXLoadSurfaceFromSurface(copy, nullptr, nullptr, level, nullptr, nullptr, D3DX_FILTER_NONE, 0);
      D3DLOCKED_RECT locked;
      copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
      std::memcpy(&value, static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
      copy->UnlockRect();
      copy->Release();
    }
    device->Release();
    level->Release();
    return value;
  }

  qvtest::TempFolders folders_;
  r9::NullDevice* device_ = nullptr;
};

TEST_F(ImageTest, EachSavedFormatLoadsBack) {
  IDirect3DTexture9* source = nullptr;
  ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &source, nullptr), S_OK);
  D3DLOCKED_RECT locked;
  source->LockRect(0, &locked, nullptr, 0);
  std::memcpy(locked.pBits, kPixels, 8);
  std::memcpy(static_cast<BYTE*>(locked.pBits) + locked.Pitch, kPixels + 2, 8);
  source->UnlockRect(0);
  IDirect3DSurface9* surface = nullptr;
  source->GetSurfaceLevel(0, &surface);
  const struct {
    D3DXIMAGE_FILEFORMAT format;
    const char* name;
    bool alpha;
    DWORD tolerance;
  } cases[] = {{D3DXIFF_BMP, "a.bmp", false, 0}, {D3DXIFF_DIB, "a.dib", false, 0}, {D3DXIFF_TGA, "a.tga", true, 0},
               {D3DXIFF_PNG, "a.png", true, 0},  {D3DXIFF_JPG, "a.jpg", false, 96}, {D3DXIFF_DDS, "a.dds", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folders_.Root() + "/" + c.name;
    ASSERT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), c.format, surface, nullptr, nullptr), S_OK);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileA(path.c_str(), &info), S_OK);
    EXPECT_EQ(info.Width, 2u);
    EXPECT_EQ(info.ImageFileFormat, c.format == D3DXIFF_DIB ? D3DXIFF_BMP : c.format);
    IDirect3DTexture9* loaded = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileExA(device_, path.c_str(), 0, 0, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                           D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, &loaded),
              S_OK);
    for (UINT i = 0; i < 4; ++i) {
      const DWORD expected = c.alpha ? kPixels[i] : (kPixels[i] | 0xFF000000u);
      const DWORD actual = Texel(loaded, i % 2, i / 2);
      for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        EXPECT_LE(static_cast<DWORD>(std::abs(a - e)), c.tolerance) << "texel " << i << " shift " << shift;
      }
    }
    loaded->Release();
  }
  surface->Release();
  source->Release();
}

TEST_F(ImageTest, EveryTextureFormatRoundTripsThroughDds) {
  const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                               D3DFMT_A1R5G5B5, D3DFMT_DXT1,     D3DFMT_DXT3,   D3DFMT_DXT5};
  for (D3DFORMAT format : formats) {
    SCOPED_TRACE(format);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTexture(device_, 8, 8, 0, 0, format, D3DPOOL_MANAGED, &texture), S_OK);
    IDirect3DSurface9* top = nullptr;
    texture->GetSurfaceLevel(0, &top);
    const std::string png = folders_.Root() + "/opaque.png";
    // Opaque white and red halves survive every format.
    std::vector<DWORD> argb(64, 0xFFFFFFFFu);
    for (int i = 32; i < 64; ++i) argb[i] = 0xFFFF0000u;
    std::vector<BYTE> file;
    ASSERT_EQ(r9::img::EncodeArgb(D3DXIFF_PNG, argb.data(), 8, 8, &file), S_OK);
    Write("opaque.png", file);
    ASSERT_EQ(D3DXLoadSurfaceFromFileA(top, nullptr, nullptr, png.c_str(), nullptr, D3DX_FILTER_NONE, 0, nullptr), S_OK);
    ASSERT_EQ(D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_BOX), S_OK);
    const std::string dds = folders_.Root() + "/t.dds";
    ASSERT_EQ(D3DXSaveTextureToFileA(dds.c_str(), D3DXIFF_DDS, texture, nullptr), S_OK);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileA(dds.c_str(), &info), S_OK);
    EXPECT_EQ(info.Format, format);
    EXPECT_EQ(info.MipLevels, 4u);
    IDirect3DTexture9* loaded = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileA(device_, dds.c_str(), &loaded), S_OK);
    EXPECT_EQ(loaded->GetLevelCount(), 4u);
    EXPECT_EQ(Texel(loaded, 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Texel(loaded, 6, 6), 0xFFFF0000u);
    loaded->Release();
    top->Release();
    texture->Release();
  }
}

TEST_F(ImageTest, CubeAndVolumeDdsFilesLoad) {
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(D3DXCreateCubeTexture(device_, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube), S_OK);
  const std::string cubePath = folders_.Root() + "/cube.dds";
  ASSERT_EQ(D3DXSaveTextureToFileA(cubePath.c_str(), D3DXIFF_DDS, cube, nullptr), S_OK);
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXGetImageInfoFromFileA(cubePath.c_str(), &info), S_OK);
  EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
  cube->Release();

  IDirect3DVolumeTexture9* volume = nullptr;
  ASSERT_EQ(D3DXCreateVolumeTexture(device_, 4, 4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume), S_OK);
  D3DLOCKED_BOX box;
  const D3DBOX lastSlice{0, 0, 4, 4, 3, 4};
  ASSERT_EQ(volume->LockBox(0, &box, &lastSlice, 0), S_OK);
  static_cast<DWORD*>(box.pBits)[0] = 0xFF123456u;
  volume->UnlockBox(0);
  const std::string volumePath = folders_.Root() + "/volume.dds";
  ASSERT_EQ(D3DXSaveTextureToFileA(volumePath.c_str(), D3DXIFF_DDS, volume, nullptr), S_OK);
  volume->Release();
  IDirect3DVolumeTexture9* loaded = nullptr;
  ASSERT_EQ(D3DXCreateVolumeTextureFromFileA(device_, volumePath.c_str(), &loaded), S_OK);
  EXPECT_EQ(loaded->GetLevelCount(), 3u);
  ASSERT_EQ(loaded->LockBox(0, &box, &lastSlice, D3DLOCK_READONLY), S_OK);
  EXPECT_EQ(static_cast<DWORD*>(box.pBits)[0], 0xFF123456u);
  loaded->UnlockBox(0);
  loaded->Release();
}

TEST_F(ImageTest, AHandMadeDxt1BlockDecodes) {
  // One 4 x 4 block: colour 0 pure red, colour 1 pure blue, every texel
  // index 2 (two thirds red, one third blue).
  std::vector<BYTE> dds(128 + 8, 0);
  const DWORD header[] = {0x20534444, 124, 0x1007, 4, 4, 8, 0, 0};
  std::memcpy(dds.data(), header, sizeof header);
  const DWORD pixelFormat[] = {32, 0x4, D3DFMT_DXT1};
  std::memcpy(dds.data() + 4 + 72, pixelFormat, sizeof pixelFormat);
  const BYTE block[8] = {0x00, 0xF8, 0x1F, 0x00, 0xAA, 0xAA, 0xAA, 0xAA};
  std::memcpy(dds.data() + 128, block, 8);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device_, dds.data(), static_cast<UINT>(dds.size()), &texture), S_OK);
  EXPECT_EQ(Texel(texture, 3, 3), 0xFFAA0055u);
  texture->Release();
}

TEST_F(ImageTest, OversizedMalformedAndMissingFilesAreRefused) {
  // A PNG header claiming 20,000 x 10 pixels: refused before decoding.
  std::vector<BYTE> png;
  const DWORD small[1] = {0xFFFFFFFFu};
  ASSERT_EQ(r9::img::EncodeArgb(D3DXIFF_PNG, small, 1, 1, &png), S_OK);
  std::vector<BYTE> widePng = png;
  widePng[16] = 0x00;
  widePng[17] = 0x00;
  widePng[18] = 0x4E;
  widePng[19] = 0x20;  // width 20000
  // A PNG whose data chunk claims 1.7 GB: refused before the decoder
  // reserves it.
  std::vector<BYTE> longChunk = png;
  for (std::size_t i = 8; i + 8 <= longChunk.size(); ++i)
    if (std::memcmp(&longChunk[i + 4], "IDAT", 4) == 0) {
      const BYTE huge[4] = {0x66, 0x0A, 0x8D, 0xD7};
      std::memcpy(&longChunk[i], huge, 4);
      break;
    }
  // A JPEG whose first Huffman table counts more than 256 codes: the decoder
  // would write past its size list.
  std::vector<BYTE> jpg;
  ASSERT_EQ(r9::img::EncodeArgb(D3DXIFF_JPG, small, 1, 1, &jpg), S_OK);
  std::vector<BYTE> manyCodes = jpg;
  for (std::size_t i = 2; i + 21 <= manyCodes.size(); ++i)
    if (manyCodes[i] == 0xFF && manyCodes[i + 1] == 0xC4) {
      manyCodes[i + 19] = 200;
      manyCodes[i + 20] = 200;
      break;
    }
  // The same table behind a 0xFF fill byte, which the decoder skips before
  // its start marker: still a JPEG, whose tables are checked.
  std::vector<BYTE> filledManyCodes = manyCodes;
  filledManyCodes.insert(filledManyCodes.begin(), 0xFF);
  // A component whose quantisation table, or a scan whose DC table, the file
  // never defines: the decoder would use tables it never filled.
  std::vector<BYTE> noQuantTable = jpg, noDcTable = jpg;
  for (std::size_t i = 2; i + 16 <= jpg.size(); ++i) {
    if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) noQuantTable[i + 10 + 3 + 2] = 2;  // second component's table
    if (jpg[i] == 0xFF && jpg[i + 1] == 0xDA) noDcTable[i + 5 + 2 + 1] = 0x21;   // second component's tables
  }
  // A 2 x 1 BMP with a palette of two entries whose second pixel names the
  // sixth: the decoder would colour it from memory it never filled.
  std::vector<BYTE> pastPalette = {'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,
                                   1, 0, 8, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                                   0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0, 0, 5, 0, 0};
  // A BMP cut inside its pixels: the decoder would read the rest as black.
  std::vector<BYTE> shortBmp;
  ASSERT_EQ(r9::img::EncodeArgb(D3DXIFF_BMP, small, 1, 1, &shortBmp), S_OK);
  shortBmp.resize(shortBmp.size() - 2);
  // A DDS header whose levels need more bytes than the file has.
  std::vector<BYTE> dds(128 + 64, 0);
  const DWORD header[] = {0x20534444, 124, 0x1007 | 0x20000, 64, 64, 0, 0, 7};
  std::memcpy(dds.data(), header, sizeof header);
  const DWORD pixelFormat[] = {32, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
  std::memcpy(dds.data() + 4 + 72, pixelFormat, sizeof pixelFormat);
  std::vector<BYTE> huge = dds;
  const DWORD side = 20000;
  std::memcpy(huge.data() + 12, &side, 4);
  std::vector<BYTE> garbage(64, 0x5A);
  const struct {
    const char* name;
    std::vector<BYTE>* bytes;
  } cases[] = {{"wide.png", &widePng},
               {"long-chunk.png", &longChunk},
               {"many-codes.jpg", &manyCodes},
               {"fill-byte-many-codes.jpg", &filledManyCodes}, {"no-quant-table.jpg", &noQuantTable}, {"no-dc-table.jpg", &noDcTable}, {"index-past-palette.bmp", &pastPalette}, {"short.bmp", &shortBmp},
               {"short.dds", &dds},
               {"huge.dds", &huge},
               {"garbage.tga", &garbage}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(c.bytes->data(), static_cast<UINT>(c.bytes->size()), &info),
              D3DXERR_INVALIDDATA);
    IDirect3DTexture9* texture = nullptr;
    const std::string path = Write(c.name, *c.bytes);
    EXPECT_EQ(D3DXCreateTextureFromFileA(device_, path.c_str(), &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
  }
  IDirect3DTexture9* texture = nullptr;
  const std::string missing = folders_.Root() + "/missing.png";
  EXPECT_EQ(D3DXCreateTextureFromFileA(device_, missing.c_str(), &texture), D3DERR_NOTFOUND);
  EXPECT_EQ(D3DXCreateTextureFromResourceA(device_, nullptr, "IDB_LOGO", &texture), D3DERR_NOTAVAILABLE);
}

// A 4 x 3 TGA: 32-bit pixels from the top row down, a colour-mapped one with
// 8-bit indexes into 24-bit colours, or our writer's RLE file.
std::vector<BYTE> MakeTga(const char* kind) {
  std::vector<BYTE> tga;
  if (std::strcmp(kind, "rle") == 0) {
    std::vector<DWORD> argb(12);
    for (DWORD i = 0; i < 12; ++i) argb[i] = 0xFF000000u | (i * 0x151515u);
    EXPECT_EQ(r9::img::EncodeArgb(D3DXIFF_TGA, argb.data(), 4, 3, &tga), S_OK);
    return tga;
  }
  const bool mapped = std::strcmp(kind, "mapped") == 0;
  const auto pick = [mapped](int ifMapped, int otherwise) {
    return static_cast<BYTE>(mapped ? ifMapped : otherwise);
  };
  tga = {0, pick(1, 0), pick(1, 2), 0, 0, pick(2, 0), 0, pick(24, 0), 0,
         0, 0,          0,          4, 0, 3,          0, pick(8, 32), pick(0x20, 0x28)};
  if (mapped) {
    const BYTE palette[6] = {0x10, 0x20, 0x30, 0xA0, 0xB0, 0xC0};  // BGR
    tga.insert(tga.end(), palette, palette + 6);
    for (int i = 0; i < 12; ++i) tga.push_back(static_cast<BYTE>(i % 2));
  } else {
    for (int i = 0; i < 12; ++i) {
      const BYTE bgra[4] = {static_cast<BYTE>(i), static_cast<BYTE>(i * 2), static_cast<BYTE>(i * 3), 0xFF};
      tga.insert(tga.end(), bgra, bgra + 4);
    }
  }
  return tga;
}

// A TGA holds fewer bytes than its header asks for: cut inside its pixels,
// or a header byte damaged so that it asks for more (rows, an image id, a
// palette). The decoder would hand back part of the picture unwritten, so
// the file is refused before it decodes; whole files, and files with bytes
// after their pixels (the format's footer), load.
TEST_F(ImageTest, TgaFilesShorterThanTheirHeadersAskForAreRefused) {
  const struct {
    const char* what;
    const char* kind;
    std::size_t cut;  // bytes taken off the end
    int at;           // header byte set to `value` (-1: none)
    BYTE value;
    HRESULT expected;
  } cases[] = {
      {"whole", "plain", 0, -1, 0, S_OK},
      {"whole, colour-mapped", "mapped", 0, -1, 0, S_OK},
      {"whole, RLE", "rle", 0, -1, 0, S_OK},
      {"cut in the last row", "plain", 5, -1, 0, D3DXERR_INVALIDDATA},
      {"cut to the header", "plain", 48, -1, 0, D3DXERR_INVALIDDATA},
      {"cut, colour-mapped", "mapped", 1, -1, 0, D3DXERR_INVALIDDATA},
      {"cut, RLE", "rle", 1, -1, 0, D3DXERR_INVALIDDATA},
      {"height raised", "plain", 0, 14, 4, D3DXERR_INVALIDDATA},
      {"image id added", "plain", 0, 0, 9, D3DXERR_INVALIDDATA},
      {"palette grown", "mapped", 0, 5, 3, D3DXERR_INVALIDDATA},
      {"RLE, width raised", "rle", 0, 12, 5, D3DXERR_INVALIDDATA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> tga = MakeTga(c.kind);
    ASSERT_GE(tga.size(), c.cut + 18);
    tga.resize(tga.size() - c.cut);
    if (c.at >= 0) tga[static_cast<std::size_t>(c.at)] = c.value;
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(r9::img::ReadInfo(tga.data(), tga.size(), &info), c.expected);
    r9::img::Image image;
    EXPECT_EQ(r9::img::Decode(tga.data(), tga.size(), &image), c.expected);
    // The format's footer after the pixels changes nothing.
    if (c.expected == S_OK) {
      std::vector<BYTE> footed = tga;
      const char footer[] = "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.";
      footed.insert(footed.end(), footer, footer + sizeof footer);
      r9::img::Image again;
      ASSERT_EQ(r9::img::Decode(footed.data(), footed.size(), &again), S_OK);
      EXPECT_EQ(again.levels, image.levels);
    }
  }
  // The plain file's pixels: rows from the top, BGRA bytes.
  const std::vector<BYTE> tga = MakeTga("plain");
  r9::img::Image image;
  ASSERT_EQ(r9::img::Decode(tga.data(), tga.size(), &image), S_OK);
  const auto* argb = reinterpret_cast<const DWORD*>(image.levels[0].data());
  EXPECT_EQ(argb[5], 0xFF0F0A05u);
  const std::vector<BYTE> mapped = MakeTga("mapped");
  ASSERT_EQ(r9::img::Decode(mapped.data(), mapped.size(), &image), S_OK);
  argb = reinterpret_cast<const DWORD*>(image.levels[0].data());
  EXPECT_EQ(argb[0], 0xFF302010u);
  EXPECT_EQ(argb[1], 0xFFC0B0A0u);
}

// Layouts our own writer never makes, as other tools write them: a BMP whose
// rows run from the top (a negative height), and 24-bit DDS files in blue,
// green, red order (D3DFMT_R8G8B8) and in red, green, blue order, which load
// as X8R8G8B8.
TEST_F(ImageTest, TopDownBmpAnd24BitDdsFilesLoad) {
  const DWORD argb[6] = {0xFF102030u, 0xFF405060u, 0xFF708090u,
                         0xFFA0B0C0u, 0xFFD0E0F0u, 0xFF010203u};  // 3 x 2
  std::vector<BYTE> bmp;
  ASSERT_EQ(r9::img::EncodeArgb(D3DXIFF_BMP, argb, 3, 2, &bmp), S_OK);
  // Our writer's 24-bit rows, 12 bytes each with padding, bottom row first:
  // swapped, with the height negated.
  std::vector<BYTE> topDown = bmp;
  DWORD offset = 0;
  std::memcpy(&offset, &bmp[10], 4);
  std::copy(bmp.begin() + offset + 12, bmp.begin() + offset + 24, topDown.begin() + offset);
  std::copy(bmp.begin() + offset, bmp.begin() + offset + 12, topDown.begin() + offset + 12);
  const LONG negative = -2;
  std::memcpy(&topDown[22], &negative, 4);

  auto dds24 = [&](bool redFirst) {
    std::vector<BYTE> dds(128, 0);
    const DWORD header[] = {0x20534444, 124, 0x100F, 2, 3, 9};
    std::memcpy(dds.data(), header, sizeof header);
    const DWORD pixelFormat[] = {
        32, 0x40, 0, 24, redFirst ? 0xFFu : 0xFF0000u, 0xFF00, redFirst ? 0xFF0000u : 0xFFu, 0};
    std::memcpy(dds.data() + 4 + 72, pixelFormat, sizeof pixelFormat);
    for (DWORD c : argb) {
      const BYTE r = static_cast<BYTE>(c >> 16), g = static_cast<BYTE>(c >> 8), b = static_cast<BYTE>(c);
      const BYTE texel[3] = {redFirst ? r : b, g, redFirst ? b : r};
      dds.insert(dds.end(), texel, texel + 3);
    }
    return dds;
  };
  const struct {
    const char* what;
    std::vector<BYTE> file;
    D3DFORMAT format;
  } cases[] = {{"bottom-up BMP", bmp, D3DFMT_X8R8G8B8},
               {"top-down BMP", topDown, D3DFMT_X8R8G8B8},
               {"24-bit DDS, BGR", dds24(false), D3DFMT_X8R8G8B8},
               {"24-bit DDS, RGB", dds24(true), D3DFMT_X8R8G8B8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(r9::img::ReadInfo(c.file.data(), c.file.size(), &info), S_OK);
    EXPECT_EQ(info.Height, 2u);
    EXPECT_EQ(info.Format, c.format);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device_, c.file.data(), static_cast<UINT>(c.file.size()),
                                                  D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0,
                                                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                  D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture),
              S_OK);
    for (UINT i = 0; i < 6; ++i) EXPECT_EQ(Texel(texture, i % 3, i / 3), argb[i]) << "texel " << i;
    texture->Release();
  }
  // A 24-bit DDS one byte short of its pixels is refused.
  std::vector<BYTE> shortDds = dds24(false);
  shortDds.pop_back();
  D3DXIMAGE_INFO info{};
  EXPECT_EQ(r9::img::ReadInfo(shortDds.data(), shortDds.size(), &info), D3DXERR_INVALIDDATA);
}

// A PNG made here byte by byte: 8-bit RGB (colour 2) or RGBA (colour 6)
// rows, each with the filter named for it (cycling through the list), and
// the chunks given after IHDR.
std::vector<BYTE> MakePng(UINT w, UINT h, int colour, const std::vector<BYTE>& pixels, const std::vector<int>& filters,
                          int interlace = 0, const std::string& extraChunk = "", const std::vector<BYTE>& extraData = {}) {
  const size_t bpp = colour == 6 ? 4 : 3, stride = w * bpp;
  std::vector<BYTE> raw;
  for (UINT y = 0; y < h; ++y) {
    const int f = filters[y % filters.size()];
    raw.push_back(static_cast<BYTE>(f));
    for (size_t i = 0; i < stride; ++i) {
      const int x = pixels[y * stride + i];
      const int a = i >= bpp ? pixels[y * stride + i - bpp] : 0;
      const int b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const int c = y > 0 && i >= bpp ? pixels[(y - 1) * stride + i - bpp] : 0;
      int predicted = 0;
      if (f == 1) predicted = a;
      if (f == 2) predicted = b;
      if (f == 3) predicted = (a + b) / 2;
      if (f == 4) {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      raw.push_back(static_cast<BYTE>(x - predicted));
    }
  }
  std::vector<BYTE> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto chunk = [&png](const char* type, const std::vector<BYTE>& data) {
    const auto n = static_cast<uLong>(data.size());
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<BYTE>(n >> s));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uLong crc = crc32(0, png.data() + start, static_cast<uInt>(png.size() - start));
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<BYTE>(crc >> s));
  };
  std::vector<BYTE> ihdr = {static_cast<BYTE>(w >> 24), static_cast<BYTE>(w >> 16), static_cast<BYTE>(w >> 8),
                            static_cast<BYTE>(w),       static_cast<BYTE>(h >> 24), static_cast<BYTE>(h >> 16),
                            static_cast<BYTE>(h >> 8),  static_cast<BYTE>(h),       8,
                            static_cast<BYTE>(colour),  0,                          0,
                            static_cast<BYTE>(interlace)};
  chunk("IHDR", ihdr);
  if (!extraChunk.empty()) chunk(extraChunk.c_str(), extraData);
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<BYTE> packed(packedSize);
  compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(packedSize);
  // Split over two IDAT chunks, as writers do for long streams.
  const size_t half = packed.size() / 2;
  chunk("IDAT", std::vector<BYTE>(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(half)));
  chunk("IDAT", std::vector<BYTE>(packed.begin() + static_cast<std::ptrdiff_t>(half), packed.end()));
  chunk("IEND", {});
  return png;
}

// Every row filter, RGB and RGBA, odd sizes and two IDAT chunks decode to
// the pixels written; a transparent-colour chunk still makes that colour
// transparent; a damaged stream is refused.
TEST_F(ImageTest, PngRowsOfEveryFilterDecodeToTheirPixels) {
  struct Case {
    const char* what;
    UINT w, h;
    int colour;
    std::vector<int> filters;
  } cases[] = {
      {"RGBA, every filter", 37, 11, 6, {0, 1, 2, 3, 4}},
      {"RGB, every filter", 29, 10, 2, {4, 3, 2, 1, 0}},
      {"RGBA, one pixel", 1, 1, 6, {4}},
      {"RGBA, up only", 256, 192, 6, {2}},
      {"RGB, sub then paeth", 3, 7, 2, {1, 4}},
  };
  for (const Case& c : cases) {
    const size_t bpp = c.colour == 6 ? 4 : 3;
    std::vector<BYTE> pixels(c.w * c.h * bpp);
    unsigned seed = 7;
    for (size_t i = 0; i < pixels.size(); ++i) {
      seed = seed * 1103515245u + 12345u;
      // Runs of one value between noise, so every predictor has work.
      pixels[i] = (i / 13) % 3 == 0 ? static_cast<BYTE>(i / 7) : static_cast<BYTE>(seed >> 16);
    }
    const std::vector<BYTE> png = MakePng(c.w, c.h, c.colour, pixels, c.filters);
    r9::img::Image image;
    ASSERT_EQ(r9::img::Decode(png.data(), png.size(), &image), S_OK) << c.what;
    ASSERT_EQ(image.info.Width, c.w) << c.what;
    ASSERT_EQ(image.levels.size(), 1u) << c.what;
    const auto* argb = reinterpret_cast<const DWORD*>(image.levels[0].data());
    for (size_t i = 0; i < size_t{c.w} * c.h; ++i) {
      const BYTE* p = &pixels[i * bpp];
      const DWORD expected = (DWORD{bpp == 4 ? p[3] : BYTE{0xFF}} << 24) | (DWORD{p[0]} << 16) | (DWORD{p[1]} << 8) | p[2];
      ASSERT_EQ(argb[i], expected) << c.what << " pixel " << i;
    }
  }
  // An RGB image whose colour (1, 2, 3) is marked transparent.
  const std::vector<BYTE> keyed = {1, 2, 3, 9, 9, 9};
  const std::vector<BYTE> png = MakePng(2, 1, 2, keyed, {0}, 0, "tRNS", {0, 1, 0, 2, 0, 3});
  r9::img::Image image;
  ASSERT_EQ(r9::img::Decode(png.data(), png.size(), &image), S_OK);
  const auto* argb = reinterpret_cast<const DWORD*>(image.levels[0].data());
  EXPECT_EQ(argb[0] >> 24, 0u);
  EXPECT_EQ(argb[1], 0xFF090909u);
  // The stream cut short inside the second IDAT chunk.
  std::vector<BYTE> damaged = MakePng(37, 11, 6, std::vector<BYTE>(37 * 11 * 4, 5), {0});
  const size_t iend = damaged.size() - 12;
  for (size_t i = iend - 20; i < iend - 4; ++i) damaged[i] = 0xFF;
  EXPECT_EQ(r9::img::Decode(damaged.data(), damaged.size(), &image), D3DXERR_INVALIDDATA);
}

}  // namespace
