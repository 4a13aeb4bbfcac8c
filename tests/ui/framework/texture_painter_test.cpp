// The painter's pieces, quads and colours, on images the tests write.
#include "ui/framework/texture_painter.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/debug_log.h"
#include "device_fixture.h"
#include "render9/image_codec.h"
#include "ui/framework/named_textures.h"

namespace {

namespace fs = std::filesystem;

class TexturePainterTest : public RecordingDeviceTest {
 protected:
  void SetUp() override {
    RecordingDeviceTest::SetUp();
    dir_ = fs::temp_directory_path() / ("painter_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    ReleaseAllNamedTextures();
    fs::remove_all(dir_);
    RecordingDeviceTest::TearDown();
  }
  // An opaque image of one colour; answers its path.
  std::string WriteImage(const std::string& name, UINT width, UINT height, DWORD argb = 0xFF3060C0) {
    const std::vector<DWORD> pixels(static_cast<size_t>(width) * height, argb);
    std::vector<BYTE> bytes;
    EXPECT_EQ(r9::img::EncodeArgb(D3DXIFF_PNG, pixels.data(), width, height, &bytes), S_OK);
    const std::string path = (dir_ / name).string();
    EXPECT_EQ(r9::img::WriteFileBytes(path.c_str(), bytes), S_OK);
    return path;
  }
  static UINT TextureWidth(IDirect3DTexture9* texture, UINT* height) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    *height = desc.Height;
    return desc.Width;
  }
  // Quad q's four corners as x, y, u, v.
  static void ExpectQuad(const TexturePainter& painter, size_t q, float left, float top, float right, float bottom,
                         float u0, float v0, float u1, float v1) {
    ASSERT_LE((q + 1) * 4, painter.vertices().size());
    const SCREENVERTEX* v = &painter.vertices()[q * 4];
    const float expected[4][4] = {{left, bottom, u0, v1}, {left, top, u0, v0}, {right, bottom, u1, v1},
                                  {right, top, u1, v0}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(v[i].x, expected[i][0] - 0.5f) << "quad " << q << " corner " << i;
      EXPECT_FLOAT_EQ(v[i].y, expected[i][1] - 0.5f) << "quad " << q << " corner " << i;
      EXPECT_FLOAT_EQ(v[i].u, expected[i][2]) << "quad " << q << " corner " << i;
      EXPECT_FLOAT_EQ(v[i].v, expected[i][3]) << "quad " << q << " corner " << i;
    }
  }

  fs::path dir_;
};

TEST_F(TexturePainterTest, AWideImageIsCutIntoPowerOfTwoPieces) {
  const std::string path = WriteImage("wide.png", 300, 100);
  TexturePainter painter;
  painter.SetRect({0, 0, 300, 100});
  painter.AddStateImage(device_, path.c_str(), 1, false);
  const std::vector<IDirect3DTexture9*> textures = painter.StateTextures(1);
  ASSERT_EQ(textures.size(), 2u);
  UINT height = 0;
  EXPECT_EQ(TextureWidth(textures[0], &height), 256u);
  EXPECT_EQ(height, 128u);
  EXPECT_EQ(TextureWidth(textures[1], &height), 64u);
  EXPECT_EQ(height, 128u);
  EXPECT_FALSE(painter.singleTexture());
  EXPECT_EQ(painter.quadCounts(), (std::vector<UINT>{1, 1}));
  ExpectQuad(painter, 0, 0, 0, 256, 100, 0, 0, 1, 100.0f / 128);
  ExpectQuad(painter, 1, 256, 0, 300, 100, 0, 0, 44.0f / 64, 100.0f / 128);

  // The second piece holds the image's last 44 columns; past them and past
  // row 100 it is transparent.
  D3DLOCKED_RECT locked;
  ASSERT_EQ(textures[1]->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
  auto at = [&](int x, int y) { return static_cast<const DWORD*>(locked.pBits)[y * locked.Pitch / 4 + x]; };
  EXPECT_EQ(at(43, 99), 0xFF3060C0u);
  EXPECT_EQ(at(44, 0) >> 24, 0u);
  EXPECT_EQ(at(0, 100) >> 24, 0u);
  textures[1]->UnlockRect(0);

  // One draw per texture, each with its own quad.
  Calls();
  EXPECT_EQ(painter.Render(device_), S_OK);
  size_t draws = 0;
  for (const std::string& line : Calls()) draws += line.rfind("DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 28", 0) == 0;
  EXPECT_EQ(draws, 2u);
}

TEST_F(TexturePainterTest, MovingAWindowOffsetsItsQuadsByTheMove) {
  TexturePainter painter;
  painter.SetRect({0, 0, 300, 100});
  painter.AddStateImage(device_, WriteImage("moved.png", 300, 100).c_str(), 1, false);
  const std::vector<IDirect3DTexture9*> textures = painter.StateTextures(1);
  painter.SetRect({25, 40, 325, 140});
  EXPECT_EQ(painter.StateTextures(1), textures);
  ExpectQuad(painter, 0, 25, 40, 281, 140, 0, 0, 1, 100.0f / 128);
  ExpectQuad(painter, 1, 281, 40, 325, 140, 0, 0, 44.0f / 64, 100.0f / 128);
}

TEST_F(TexturePainterTest, ADdsNameFindsThePngOfTheSameBaseName) {
  WriteImage("button.png", 40, 20);
  TexturePainter painter;
  painter.SetRect({0, 0, 40, 20});
  painter.AddStateImage(device_, (dir_ / "button.dds").string().c_str(), 1, false);
  ASSERT_EQ(painter.StateTextures(1).size(), 1u);
  UINT height = 0;
  EXPECT_EQ(TextureWidth(painter.StateTextures(1)[0], &height), 40u);
  EXPECT_EQ(height, 20u);
  EXPECT_TRUE(painter.singleTexture());
  ExpectQuad(painter, 0, 0, 0, 40, 20, 0, 0, 1, 1);
}

TEST_F(TexturePainterTest, AlphaChangesOnlyAStateWithAColour) {
  TexturePainter painter;
  painter.SetRect({0, 0, 16, 16});
  painter.AddStateImage(device_, WriteImage("dot.png", 16, 16).c_str(), 1, false);
  painter.SetImageState(2);
  painter.SetAlpha(102);
  for (const SCREENVERTEX& v : painter.vertices()) EXPECT_EQ(v.colour, 0xFFFFFFFFu);
  painter.SetImageState(1);
  painter.SetAlpha(102);
  for (const SCREENVERTEX& v : painter.vertices()) EXPECT_EQ(v.colour, 0x66FFFFFFu);
}

TEST_F(TexturePainterTest, ColoursKeepOrReplaceTheAlpha) {
  TexturePainter painter;
  painter.SetStateColour(0x80FFFFFF, 1);
  painter.SetStateColourRGB(1, 2, 3, 1);
  painter.SetStateColourRGB(4, 5, 6, 2);
  painter.SetRect({0, 0, 16, 16});
  painter.AddStateImage(device_, WriteImage("tint.png", 16, 16).c_str(), 1, false);
  EXPECT_EQ(painter.vertices()[0].colour, 0x80010203u);
  painter.SetColourARGB(0x11223344, true);
  EXPECT_EQ(painter.vertices()[3].colour, 0x80223344u);
  painter.SetImageState(2);
  EXPECT_EQ(painter.vertices()[3].colour, 0xFF223344u);
  painter.SetColourARGB(0x11223344, false);
  EXPECT_EQ(painter.vertices()[3].colour, 0x11223344u);
}

// A ready texture covers the whole rectangle and is shared by name once.
TEST_F(TexturePainterTest, AReadyTextureBecomesOneQuad) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(32, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  {
    TexturePainter painter;
    painter.SetRect({4, 6, 68, 38});
    painter.AddStateTexture(device_, "PlanetTex_Ocean", texture, 1, true);
    painter.AddStateTexture(device_, "PlanetTex_Ocean", nullptr, 1, true);
    ExpectQuad(painter, 0, 4, 6, 68, 38, 0, 0, 1, 1);
    EXPECT_EQ(painter.quadCounts(), (std::vector<UINT>{1}));
    EXPECT_EQ(texture->AddRef(), 4u);  // the test, the cache, the painter, this one
    texture->Release();
  }
  ReleaseNamedTextures("planettex_*");
  EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(TexturePainterTest, ANineSliceFrameStretchesItsMiddleOnly) {
  TexturePainter painter;
  painter.SetRect({10, 20, 310, 140});
  painter.tileStartX = painter.tileEndX = painter.tileStartY = painter.tileEndY = 8;
  painter.stretchMiddleX = painter.stretchMiddleY = true;
  painter.AddStateImage(device_, WriteImage("frame.png", 64, 64).c_str(), 1, false);
  EXPECT_EQ(painter.quadCounts(), (std::vector<UINT>{9}));
  const float xs[] = {10, 18, 302, 310}, ys[] = {20, 28, 132, 140};
  const float us[] = {0, 8.0f / 64, 56.0f / 64, 1};
  for (size_t r = 0; r < 3; ++r)
    for (size_t c = 0; c < 3; ++c)
      ExpectQuad(painter, r * 3 + c, xs[c], ys[r], xs[c + 1], ys[r + 1], us[c], us[r], us[c + 1], us[r + 1]);
  Calls();
  EXPECT_EQ(painter.Render(device_), S_OK);
  EXPECT_EQ(Calls().size(), 2u + 1 + 1 + 9 + 2);  // states, format, texture, nine quads, states back
}

TEST_F(TexturePainterTest, ReferencesBalanceAfterTheNamedTexturesAreReleased) {
  const std::string path = WriteImage("shared.png", 32, 32);
  IDirect3DTexture9* texture = nullptr;
  {
    TexturePainter first, second;
    first.SetRect({0, 0, 32, 32});
    second.SetRect({0, 0, 32, 32});
    first.AddStateImage(device_, path.c_str(), 1, true);
    second.AddStateImage(device_, path.c_str(), 1, true);
    ASSERT_EQ(first.StateTextures(1).size(), 1u);
    texture = first.StateTextures(1)[0];
    EXPECT_EQ(second.StateTextures(1), first.StateTextures(1));  // shared, not loaded again
    EXPECT_EQ(second.vertices().size(), 4u);
    EXPECT_EQ(texture->AddRef(), 4u);  // two painters, the cache, this test
  }
  EXPECT_EQ(texture->Release(), 1u);  // the cache's
  ReleaseAllNamedTextures();
  EXPECT_FALSE(IsNamedTexture(path.c_str()));
}

// An image that cannot be read, one over 4096 pixels on a side (refused from
// its header) and a package member are missing images: logged, nothing made.
TEST_F(TexturePainterTest, UnreadableOversizedAndPackagedImagesAreMissing) {
  const std::string damaged = (dir_ / "damaged.png").string();
  std::ofstream(damaged) << "not an image";
  const std::string tall = WriteImage("tall.png", 1, 4097);
  const std::string log = (dir_ / "painter.err").string();
  const std::string previous = GetDebugFile();
  SetDebugFile(log.c_str());
  for (const std::string& file : {damaged, tall, (dir_ / "absent.png").string()}) {
    TexturePainter painter;
    painter.SetRect({0, 0, 64, 64});
    painter.AddStateImage(device_, file.c_str(), 1, true);
    EXPECT_TRUE(painter.StateTextures(1).empty()) << file;
    EXPECT_TRUE(painter.vertices().empty()) << file;
    EXPECT_EQ(painter.Render(device_), E_FAIL) << file;
  }
  TexturePainter packaged;
  packaged.SetPackage("screens.dxpack");
  packaged.AddStateImage(device_, WriteImage("member.png", 8, 8).c_str(), 1, false);
  EXPECT_TRUE(packaged.StateTextures(1).empty());
  SetDebugFile(previous.c_str());
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  EXPECT_NE(text.str().find("tall.png is 1 x 4097, over the 4096 x 4096 limit"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("damaged.png cannot be read"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("member.png of package screens.dxpack"), std::string::npos) << text.str();
}

}  // namespace
