// The texture painter's quads and the font manager's text drawn by the GL
// device on Mesa's software rasteriser, compared with golden images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.h"
#include "render9/gl_device.h"
#include "render9/image_codec.h"
#include "render9/test_hooks.h"
#include "support/test_support.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/named_textures.h"
#include "ui/framework/texture_painter.h"

namespace {

constexpr DWORD kBackground = 0xFF404850;

class PainterTextGlTest : public ::testing::Test {
 protected:
  void Open(UINT width, UINT height) {
    ASSERT_EQ(r9::CreateHeadlessDevice(width, height, &device_), S_OK) << "no EGL display with a GL 3.3 core context";
    hooks_.SetDevice(device_);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0), S_OK);
    ASSERT_EQ(device_->BeginScene(), S_OK);
  }
  void TearDown() override {
    ReleaseAllNamedTextures();
    hooks_.SetDevice(nullptr);
    if (device_ != nullptr) {
      EXPECT_EQ(device_->Release(), 0u);
    }
  }
  std::vector<DWORD> Picture(UINT* width, UINT* height) {
    device_->EndScene();
    std::vector<DWORD> pixels;
    EXPECT_EQ(r9::test::ReadBackBuffer(device_, &pixels, width, height), S_OK);
    return pixels;
  }
  std::string WriteImage(const std::string& name, const std::vector<DWORD>& argb, UINT width, UINT height) {
    std::vector<BYTE> bytes;
    EXPECT_EQ(r9::img::EncodeArgb(D3DXIFF_PNG, argb.data(), width, height, &bytes), S_OK);
    const std::string path = folders_.Root() + "/" + name;
    EXPECT_EQ(r9::img::WriteFileBytes(path.c_str(), bytes), S_OK);
    return path;
  }
  // A framed image: a border of the given width in one colour, its four
  // corner pixels in white, the middle in another colour.
  static std::vector<DWORD> Frame(UINT width, UINT height, UINT border, DWORD edge, DWORD middle) {
    std::vector<DWORD> argb(static_cast<size_t>(width) * height, middle);
    for (UINT y = 0; y < height; ++y)
      for (UINT x = 0; x < width; ++x)
        if (x < border || y < border || x >= width - border || y >= height - border) argb[y * width + x] = edge;
    for (const UINT y : {0u, height - 1})
      for (const UINT x : {0u, width - 1}) argb[y * width + x] = 0xFFFFFFFF;
    return argb;
  }

  IDirect3DDevice9* device_ = nullptr;
  ScopedHeadlessAppHooks hooks_;
  qvtest::TempFolders folders_;
};

// Corners at pixel - 0.5 put texel (x, y) exactly on pixel (left + x,
// top + y): every pixel of the quad is its texel, none bleeds outside.
TEST_F(PainterTextGlTest, AQuadPutsEachTexelOnItsPixel) {
  Open(16, 16);
  std::vector<DWORD> texels(8 * 8);
  for (UINT y = 0; y < 8; ++y)
    for (UINT x = 0; x < 8; ++x) texels[y * 8 + x] = 0xFF000000 | (x * 32) << 16 | (y * 32) << 8 | ((x + y) % 2) * 255;
  TexturePainter painter;
  painter.SetRect({4, 5, 12, 13});
  painter.AddStateImage(device_, WriteImage("texels.png", texels, 8, 8).c_str(), 1, false);
  ASSERT_EQ(painter.Render(device_), S_OK);
  UINT width = 0, height = 0;
  const std::vector<DWORD> pixels = Picture(&width, &height);
  ASSERT_EQ(pixels.size(), 16u * 16u);
  for (UINT y = 0; y < 16; ++y)
    for (UINT x = 0; x < 16; ++x) {
      const bool inside = x >= 4 && x < 12 && y >= 5 && y < 13;
      ASSERT_EQ(pixels[y * 16 + x], inside ? texels[(y - 5) * 8 + (x - 4)] : kBackground) << x << "," << y;
    }
  EXPECT_TRUE(qvtest::MatchesGolden("ui", "painter_half_pixel_quad", pixels, width, height, qvtest::kExact));
}

// A button's four states (normal, pressed, hover, disabled), each its own
// image, drawn by one painter moved to four places.
TEST_F(PainterTextGlTest, AButtonDrawsEachOfItsFourStates) {
  Open(112, 48);
  const DWORD edges[] = {0xFF3070C0, 0xFF204880, 0xFF50A0F0, 0xFF606060};
  const DWORD middles[] = {0xFF6090D0, 0xFF305090, 0xFF90C8FF, 0xFF909090};
  TexturePainter painter;
  painter.SetRect({4, 4, 52, 20});
  for (UINT state = 1; state <= 4; ++state)
    painter.AddStateImage(device_,
                          WriteImage("button" + std::to_string(state) + ".png",
                                     Frame(48, 16, 2, edges[state - 1], middles[state - 1]), 48, 16)
                              .c_str(),
                          state, false);
  const POINT places[] = {{4, 4}, {60, 4}, {4, 28}, {60, 28}};
  for (UINT state = 1; state <= 4; ++state) {
    const POINT at = places[state - 1];
    painter.SetRect({at.x, at.y, at.x + 48, at.y + 16});
    painter.SetImageState(state);
    ASSERT_EQ(painter.Render(device_), S_OK) << state;
  }
  UINT width = 0, height = 0;
  const std::vector<DWORD> pixels = Picture(&width, &height);
  ASSERT_EQ(pixels.size(), 112u * 48u);
  for (UINT state = 1; state <= 4; ++state) {
    const POINT at = places[state - 1];
    EXPECT_EQ(pixels[(at.y + 8) * 112 + at.x + 24], middles[state - 1]) << state;
    EXPECT_EQ(pixels[(at.y + 8) * 112 + at.x], edges[state - 1]) << state;
  }
  EXPECT_TRUE(qvtest::MatchesGolden("ui", "painter_button_states", pixels, width, height, qvtest::kExact));
}

// A 32 x 32 frame with 8-pixel borders stretched to two sizes: the borders
// and corners keep their size, the middle stretches.
TEST_F(PainterTextGlTest, ANineSliceFrameKeepsItsBordersAtTwoSizes) {
  Open(128, 96);
  const std::string frame = WriteImage("frame.png", Frame(32, 32, 8, 0xFFC08030, 0xFF203040), 32, 32);
  const RECT sizes[] = {{4, 4, 104, 44}, {4, 50, 64, 92}};
  for (const RECT& rect : sizes) {
    TexturePainter painter;
    painter.tileStartX = painter.tileEndX = painter.tileStartY = painter.tileEndY = 8;
    painter.stretchMiddleX = painter.stretchMiddleY = true;
    painter.SetRect(rect);
    painter.AddStateImage(device_, frame.c_str(), 1, true);
    ASSERT_EQ(painter.Render(device_), S_OK);
  }
  UINT width = 0, height = 0;
  const std::vector<DWORD> pixels = Picture(&width, &height);
  ASSERT_EQ(pixels.size(), 128u * 96u);
  for (const RECT& rect : sizes) {
    // The corner pixels stay single white pixels; the border stays 8 wide.
    EXPECT_EQ(pixels[rect.top * 128 + rect.left], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[(rect.bottom - 1) * 128 + rect.right - 1], 0xFFFFFFFFu);
    const LONG midY = (rect.top + rect.bottom) / 2;
    EXPECT_EQ(pixels[midY * 128 + rect.left + 7], 0xFFC08030u);
    EXPECT_EQ(pixels[midY * 128 + rect.left + 8], 0xFF203040u);
    EXPECT_EQ(pixels[midY * 128 + rect.right - 9], 0xFF203040u);
    EXPECT_EQ(pixels[midY * 128 + rect.right - 8], 0xFFC08030u);
  }
  EXPECT_TRUE(qvtest::MatchesGolden("ui", "painter_nine_slice", pixels, width, height, qvtest::kExact));
}

// Text with a drop shadow, with an outline, centred, and cut to its
// rectangle with the ellipsis, in the shipped face.
TEST_F(PainterTextGlTest, TextWithShadowOutlineCentredAndFitted) {
  Open(160, 96);
  FontManager fonts;
  std::string family;
  ASSERT_TRUE(fonts.AddPrivateFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", family));
  ASSERT_TRUE(fonts.AddPrivateFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", family));
  ASSERT_EQ(fonts.CreateFont("Body", "DejaVu Sans", 10, false, false, device_), S_OK);
  ASSERT_EQ(fonts.CreateFont("Title", "DejaVu Sans", 12, true, false, device_), S_OK);
  // Each answers the height it drew.
  EXPECT_GT(fonts.DrawText("Title", "Shadowed", {6, 4, 154, 24}, DT_LEFT, 0xFFFFE070, nullptr, -1, false,
                           0xFF000000, 0),
            0);
  EXPECT_GT(fonts.DrawText("Title", "Outlined", {6, 26, 154, 46}, DT_LEFT, 0xFFFFFFFF, nullptr, -1, true,
                           0xFF2040C0, 0),
            0);
  EXPECT_GT(fonts.DrawText("Body", "Centred", {0, 50, 160, 68}, DT_CENTER, 0xFFA0F0A0, nullptr, 0, false, 0, 0),
            0);
  EXPECT_GT(fonts.DrawTextFitted("Body", "A fleet of forty ships", {6, 72, 96, 90}, DT_LEFT, 0xFFFFFFFF, nullptr,
                                 0, false, 0),
            0);
  UINT width = 0, height = 0;
  const std::vector<DWORD> pixels = Picture(&width, &height);
  // The fitted text stays inside its rectangle.
  for (UINT y = 72; y < 90; ++y)
    for (UINT x = 96; x < 160; ++x) ASSERT_EQ(pixels[y * 160 + x], kBackground) << x << "," << y;
  EXPECT_TRUE(qvtest::MatchesGolden("ui", "text_shadow_outline_centred_fitted", pixels, width, height));
  fonts.ReleaseAll();
}

}  // namespace
