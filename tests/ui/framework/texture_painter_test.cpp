// The painter's pieces, quads and colours, on images the tests write.
#include "ui/framework/texture_painter.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <minizip/zip.h>

#include "core/debug_log.h"
#include "core/resource_pack.h"
#include "device_fixture.h"
#include "tests/support/log_capture.h"
#include "render9/image_codec.h"
#include "ui/framework/named_texture_port.h"
#include "ui/framework/mwin.h"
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
    return WritePixels(name, std::vector<DWORD>(static_cast<size_t>(width) * height, argb), width, height);
  }
  std::string WritePixels(const std::string& name, const std::vector<DWORD>& pixels, UINT width, UINT height) {
    const std::string path = (dir_ / name).string();
    EXPECT_EQ(r9::img::WriteFileBytes(path.c_str(), Png(pixels, width, height)), S_OK);
    return path;
  }
  static std::vector<BYTE> Png(const std::vector<DWORD>& pixels, UINT width, UINT height) {
    std::vector<BYTE> bytes;
    EXPECT_EQ(r9::img::EncodeArgb(D3DXIFF_PNG, pixels.data(), width, height, &bytes), S_OK);
    return bytes;
  }
  static DWORD TexelAt(IDirect3DTexture9* texture, int x, int y) {
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return 0;
    const DWORD texel = static_cast<const DWORD*>(locked.pBits)[y * locked.Pitch / 4 + x];
    texture->UnlockRect(0);
    return texel;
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
  // Larger than the image, and smaller (a bar 34 high or a 40 wide button
  // from a 64 x 64 frame): the borders keep their size and the far ones
  // end on the window's far edges.
  struct Case {
    RECT rect;
    float xs[4], ys[4];
  } cases[] = {{{10, 20, 310, 140}, {10, 18, 302, 310}, {20, 28, 132, 140}},
               {{10, 20, 50, 54}, {10, 18, 42, 50}, {20, 28, 46, 54}}};
  const std::string image = WriteImage("frame.png", 64, 64);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect.bottom);
    TexturePainter painter;
    painter.SetRect(c.rect);
    painter.tileStartX = painter.tileEndX = painter.tileStartY = painter.tileEndY = 8;
    painter.stretchMiddleX = painter.stretchMiddleY = true;
    painter.AddStateImage(device_, image.c_str(), 1, false);
    EXPECT_EQ(painter.quadCounts(), (std::vector<UINT>{9}));
    const float us[] = {0, 8.0f / 64, 56.0f / 64, 1};
    for (size_t r = 0; r < 3; ++r)
      for (size_t q = 0; q < 3; ++q)
        ExpectQuad(painter, r * 3 + q, c.xs[q], c.ys[r], c.xs[q + 1], c.ys[r + 1], us[q], us[r], us[q + 1],
                   us[r + 1]);
    Calls();
    EXPECT_EQ(painter.Render(device_), S_OK);
    EXPECT_EQ(Calls().size(), 2u + 1 + 1 + 9 + 2);  // states, format, texture, nine quads, states back
  }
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

// An image that cannot be read and one over 4096 pixels on a side (refused
// from its header) are missing images: logged, nothing made.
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
  SetDebugFile(previous.c_str());
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  EXPECT_NE(text.str().find("tall.png is 1 x 4097, over the 4096 x 4096 limit"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("damaged.png cannot be read"), std::string::npos) << text.str();
}

// States 1 to 4 load only with an image and a nonzero alpha, extra images
// whatever their alpha; a resize loads exactly those states again, while a
// painter filled image by image comes back empty.
TEST_F(TexturePainterTest, ADefinitionsStatesAreWhatAResizeLoadsAgain) {
  PainterDefinition definition;
  definition.stretchMiddleX = true;
  definition.tileStartX = definition.tileEndX = 4;
  definition.stateImages = {{1, WriteImage("normal.png", 32, 16)}, {2, WriteImage("pressed.png", 32, 16)},
                            {3, WriteImage("hover.png", 32, 16)}, {4, ""}};
  definition.stateAlphas = {{1, 255}, {2, 0}, {3, 128}, {4, 255}, {7, 64}};
  definition.extraImages = {WriteImage("extra1.png", 32, 16), WriteImage("extra2.png", 32, 16)};
  TexturePainter painter;
  painter.SetRect({0, 0, 64, 16});
  UINT states = 0x100;
  painter.LoadFromDefinition(device_, definition, &states);
  EXPECT_EQ(states, 0x100u | 0x1 | 0x4 | 0x10);
  EXPECT_EQ(painter.loadedStates(), states);
  EXPECT_EQ(painter.tileStartX, 4);
  EXPECT_TRUE(painter.stretchMiddleX);
  const D3DCOLOR colours[][2] = {{1, 0xFFFFFFFF}, {2, 0}, {3, 0x80FFFFFF}, {6, 0x00FFFFFF}, {7, 0x40FFFFFF}};
  for (const auto& [state, colour] : colours) EXPECT_EQ(painter.StateColour(state), colour) << state;
  const auto textureCounts = [&painter] {
    std::vector<size_t> counts;
    for (UINT state : {1u, 2u, 3u, 4u, 6u, 7u}) counts.push_back(painter.StateTextures(state).size());
    return counts;
  };
  EXPECT_EQ(textureCounts(), (std::vector<size_t>{1, 0, 1, 0, 1, 1}));
  const size_t quads = painter.vertices().size() / 4;

  painter.SetRect({0, 0, 96, 16});
  EXPECT_EQ(textureCounts(), (std::vector<size_t>{1, 0, 1, 0, 1, 1}));
  EXPECT_EQ(painter.vertices().size() / 4, quads);
  EXPECT_FLOAT_EQ(painter.vertices()[10].x, 96 - 0.5f);  // the stretched frame's right edge

  TexturePainter byHand;
  byHand.SetRect({0, 0, 32, 16});
  byHand.AddStateImage(device_, definition.stateImages[1].c_str(), 1, true);
  byHand.SetRect({0, 0, 48, 16});
  EXPECT_TRUE(byHand.StateTextures(1).empty());
  EXPECT_TRUE(byHand.vertices().empty());
}

// A list's rows drawn with a state's textures: every texture the given
// number of quads from the start, or texture n its own quad n.
TEST_F(TexturePainterTest, AStateDrawsTheQuadsOfAnotherList) {
  TexturePainter painter;
  painter.SetRect({0, 0, 300, 100});
  painter.AddStateImage(device_, WriteImage("row.png", 300, 100).c_str(), 2, false);
  ASSERT_EQ(painter.StateTextures(2).size(), 2u);
  std::vector<SCREENVERTEX> rows(3 * 4);
  for (size_t i = 0; i < rows.size(); ++i) rows[i].x = static_cast<float>(i / 4);  // quads differ by their x
  const auto drawnQuads = [this] {
    std::vector<std::string> quads;
    for (const std::string& line : Calls())
      if (line.rfind("SetTexture", 0) == 0) quads.emplace_back("T");
      else if (line.rfind("DrawPrimitiveUP", 0) == 0) quads.push_back(line);
    return quads;
  };
  Calls();
  EXPECT_EQ(painter.RenderState(device_, 2, rows, 2), S_OK);
  const std::vector<std::string> twoEach = drawnQuads();
  Calls();
  EXPECT_EQ(painter.RenderState(device_, 2, rows, 0), S_OK);
  const std::vector<std::string> ownQuad = drawnQuads();
  ASSERT_EQ(twoEach.size(), 6u);
  ASSERT_EQ(ownQuad.size(), 4u);
  EXPECT_EQ(twoEach[1], ownQuad[1]);  // quad 0
  EXPECT_EQ(twoEach[2], ownQuad[3]);  // quad 1
  EXPECT_EQ(twoEach[4], ownQuad[1]);  // the second texture from the start again
  EXPECT_EQ(painter.RenderState(device_, 5, rows, 0), S_OK);  // a state without textures draws nothing
}

// The alpha test reads the first state-1 texture of a one-texture image; a
// cut image or a nine-slice is always hit.
TEST_F(TexturePainterTest, TheAlphaTestReadsTheImagesTexel) {
  std::vector<DWORD> pixels(16 * 8, 0xFF102030);
  for (size_t y = 0; y < 8; ++y)
    for (size_t x = 8; x < 16; ++x) pixels[y * 16 + x] = 0x00102030;  // right half transparent
  const std::string half = WritePixels("half.png", pixels, 16, 8);
  TexturePainter painter;
  EXPECT_TRUE(painter.HitTestAlpha({100, 100}));  // no textures
  painter.SetRect({50, 50, 66, 58});
  painter.AddStateImage(device_, half.c_str(), 1, false);
  ASSERT_TRUE(painter.singleTexture());
  const std::pair<POINT, bool> cases[] = {{{0, 0}, true},  {{7, 7}, true},   {{8, 0}, false},
                                          {{15, 7}, false}, {{16, 0}, false}, {{-1, 3}, false}};
  for (const auto& [point, opaque] : cases) EXPECT_EQ(painter.HitTestAlpha(point), opaque) << point.x << "," << point.y;

  TexturePainter framed;
  framed.stretchMiddleX = true;
  framed.SetRect({0, 0, 32, 8});
  framed.AddStateImage(device_, half.c_str(), 1, false);
  EXPECT_TRUE(framed.HitTestAlpha({12, 0}));
}

// A window that asks for the alpha test is missed where its image is
// transparent, so the click falls to the window under it.
TEST_F(TexturePainterTest, AWindowWithTheAlphaTestIsMissedOnItsTransparentPixels) {
  std::vector<DWORD> pixels(16 * 8, 0xFF102030);
  for (size_t y = 0; y < 8; ++y)
    for (size_t x = 8; x < 16; ++x) pixels[y * 16 + x] = 0x00102030;
  const std::string half = WritePixels("half_window.png", pixels, 16, 8);
  MWin root(nullptr);
  root.SetSize(1024, 768);
  auto* button = new MWin(&root);
  button->SetPosition(50, 50);
  button->SetSize(16, 8);
  button->EnsureTexturePainter()->AddStateImage(device_, half.c_str(), 1, false);
  EXPECT_EQ(root.FindWindowAt(POINT{60, 52}), button);  // no alpha test: the whole rectangle
  button->alphaHitTest = 1;
  EXPECT_EQ(root.FindWindowAt(POINT{52, 52}), button);
  EXPECT_EQ(root.FindWindowAt(POINT{60, 52}), &root);
  root.DeleteChildren();
}

// Saved tiles: the pieces are written to the screens folder and read back
// from there instead of cut, until force-update is on.
TEST_F(TexturePainterTest, SavedTilesReplaceCuttingUntilForceUpdate) {
  EXPECT_FALSE(TexturePainter::SetScreensFolder((dir_ / "absent").string().c_str()));
  const fs::path screens = dir_ / "screens";
  fs::create_directories(screens);
  ASSERT_TRUE(TexturePainter::SetScreensFolder(screens.string().c_str()));
  TexturePainter::SetSaveTiles(true);
  TexturePainter::SetForceUpdate(false);
  const std::string path = WriteImage("panel.png", 300, 100, 0xFF00FF00);
  {
    TexturePainter painter;
    painter.SetRect({0, 0, 300, 100});
    painter.AddStateImage(device_, path.c_str(), 1, false);
  }
  ASSERT_TRUE(fs::exists(screens / "panel0.dds"));
  ASSERT_TRUE(fs::exists(screens / "panel1.dds"));
  // A tile of the right size but another colour shows which one is used;
  // one of the wrong size is cut again.
  IDirect3DTexture9* red = nullptr;
  ASSERT_EQ(device_->CreateTexture(256, 128, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &red, nullptr), S_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(red->LockRect(0, &locked, nullptr, 0), S_OK);
  for (UINT i = 0; i < 256 * 128; ++i) static_cast<DWORD*>(locked.pBits)[i] = 0xFFFF0000;
  red->UnlockRect(0);
  ASSERT_EQ(D3DXSaveTextureToFileA((screens / "panel0.dds").string().c_str(), D3DXIFF_DDS, red, nullptr), S_OK);
  ASSERT_EQ(D3DXSaveTextureToFileA((screens / "panel1.dds").string().c_str(), D3DXIFF_DDS, red, nullptr), S_OK);
  red->Release();
  const auto firstTexels = [&] {
    TexturePainter painter;
    painter.SetRect({0, 0, 300, 100});
    painter.AddStateImage(device_, path.c_str(), 1, false);
    const std::vector<IDirect3DTexture9*> textures = painter.StateTextures(1);
    return textures.size() == 2 ? std::make_pair(TexelAt(textures[0], 0, 0), TexelAt(textures[1], 0, 0))
                                : std::make_pair(DWORD{0}, DWORD{0});
  };
  EXPECT_EQ(firstTexels(), std::make_pair(DWORD{0xFFFF0000}, DWORD{0xFF00FF00}));
  TexturePainter::SetSaveTiles(false);  // also switches force-update on
  TexturePainter::SetSaveTiles(true);
  EXPECT_EQ(firstTexels(), std::make_pair(DWORD{0xFF00FF00}, DWORD{0xFF00FF00}));
  TexturePainter::SetSaveTiles(false);
  TexturePainter::SetForceUpdate(false);
}

// Images from a package's members, with the same ".dds" then ".png" choice;
// a member over the size cap or one missing is a missing image, logged with
// its package; a file on disk the package lacks is read from disk.
TEST_F(TexturePainterTest, ImagesComeFromThePackagesMembers) {
  const std::string zipPath = (dir_ / "Screens.dxpack").string();
  std::vector<DWORD> pixels(300 * 20, 0xFF804020);
  pixels[299] = 0xFF0000FF;  // the last column of the top row, in the second piece
  const std::vector<BYTE> wide = Png(pixels, 300, 20);
  const std::string big(TexturePainter::kMaxMemberBytes + 1, '\0');
  zipFile zip = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  const std::pair<const char*, std::string> members[] = {
      {"Gfx/Bar.png", std::string(wide.begin(), wide.end())}, {"Gfx/Huge.png", big}};
  for (const auto& [name, data] : members) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
  ICorePackManager* packs = nullptr;
  ASSERT_TRUE(CreatePackManager(&packs));
  hooks_.SetResourcePacks(packs);
  qvtest::LogCapture log;

  TexturePainter painter;
  painter.SetPackage(zipPath.c_str());
  painter.SetRect({0, 0, 300, 20});
  painter.AddStateImage(device_, "gfx/bar.dds", 1, false);
  const std::vector<IDirect3DTexture9*> textures = painter.StateTextures(1);
  ASSERT_EQ(textures.size(), 2u);
  EXPECT_EQ(TexelAt(textures[0], 0, 0), 0xFF804020u);
  EXPECT_EQ(TexelAt(textures[1], 43, 0), 0xFF0000FFu);
  for (const char* missing : {"Gfx/Huge.png", "Gfx/Absent.png"}) {
    TexturePainter other;
    other.SetPackage(zipPath.c_str());
    other.SetRect({0, 0, 8, 8});
    other.AddStateImage(device_, missing, 1, false);
    EXPECT_TRUE(other.StateTextures(1).empty()) << missing;
  }
  EXPECT_TRUE(log.Contains("Gfx/Huge.png of package " + zipPath + " is 16777217 bytes, over the 16777216 byte limit"))
      << log.Text();
  EXPECT_TRUE(log.Contains("Gfx/Absent.png of package " + zipPath + " cannot be read")) << log.Text();
  // A picture on disk that the package does not hold, named as game code
  // names a resolved file (a "\\" separator, another letter case), comes
  // from disk; a member of the same name would have come first.
  fs::create_directories(dir_ / "Gfx");
  WriteImage("Gfx/FocusIcon.png", 6, 4, 0xFF112233);
  TexturePainter fromDisk;
  fromDisk.SetPackage(zipPath.c_str());
  fromDisk.SetRect({0, 0, 6, 4});
  fromDisk.AddStateImage(device_, (dir_.string() + "/gfx\\focusicon.png").c_str(), 1, false);
  ASSERT_EQ(fromDisk.StateTextures(1).size(), 1u) << log.Text();
  EXPECT_EQ(TexelAt(fromDisk.StateTextures(1)[0], 5, 3), 0xFF112233u);
  EXPECT_FALSE(log.Contains("focusicon.png")) << log.Text();
  hooks_.SetResourcePacks(nullptr);
  packs->Release();
}

// The game model's thumbnail drop reaches the cache while the window
// system's port stands in front of the graphics port, and goes on to it.
TEST_F(TexturePainterTest, TheGraphicsPortHandsDroppedThumbnailsToTheCache) {
  struct Recorder : GraphicsPort {
    std::vector<std::string> removed;
    void RemoveNamedTexture(const char* name) override { removed.emplace_back(name); }
  } graphics;
  GraphicsPort* before = InstallGraphicsPort(&graphics);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  {
    NamedTexturePort port;
    EXPECT_EQ(&GetGraphicsPort(), &port);
    AddNamedTexture("Gfx/Thumbnails/Design7.png", texture);
    AddNamedTexture("Gfx/Thumbnails/Design8.png", texture);
    GetGraphicsPort().RemoveNamedTexture("Gfx/Thumbnails/Design7.png");
    EXPECT_FALSE(IsNamedTexture("Gfx/Thumbnails/Design7.png"));
    EXPECT_TRUE(IsNamedTexture("Gfx/Thumbnails/Design8.png"));
    EXPECT_EQ(graphics.removed, (std::vector<std::string>{"Gfx/Thumbnails/Design7.png"}));
  }
  EXPECT_EQ(&GetGraphicsPort(), &graphics);
  ReleaseAllNamedTextures();
  EXPECT_EQ(texture->Release(), 0u);
  InstallGraphicsPort(before);
}

}  // namespace
