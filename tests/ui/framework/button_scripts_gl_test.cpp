// The button scripts replayed on the headless window with the GL device,
// each ending in a screenshot compared with its golden image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "button_panel.h"
#include "render9/image_codec.h"
#include "support/test_support.h"
#include "ui/framework/texture_painter.h"

namespace {

class ButtonScript : public ::testing::TestWithParam<const char*> {};

TEST_P(ButtonScript, Replays) {
  const std::string path = qvtest::WindowHarness::InputScript(std::string(GetParam()) + ".txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
  ASSERT_NE(harness.device(), nullptr);
  BuildButtonPanel(harness);
  EXPECT_TRUE(harness.RunScript(path));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonScript,
                         ::testing::Values("buttons_drag_off", "buttons_drag_back", "buttons_states",
                                           "buttons_keys"));

}  // namespace

// A nine-slice image whose corner texels are clear and whose middle is half
// clear, drawn by a window's painter in a harness frame: what lies under the
// clear corners shows through (drawn without the frame's blend states, the
// corners wrote clear black into the picture), the middle is a blend of the
// two, and a disabled window's faded look fades.
TEST(HarnessFrame, ClearTexelsOfAPainterShowWhatLiesUnder) {
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 64, 48);
  ASSERT_NE(harness.device(), nullptr);
  constexpr UINT kSide = 16, kBorder = 4;
  constexpr DWORD kEdge = 0xFF80C0F0, kMiddle = 0x80F0F0F0, kUnder = 0xFF101820;
  std::vector<DWORD> texels(kSide * kSide, kMiddle);
  for (UINT y = 0; y < kSide; ++y)
    for (UINT x = 0; x < kSide; ++x) {
      const bool edgeX = x < kBorder || x >= kSide - kBorder, edgeY = y < kBorder || y >= kSide - kBorder;
      if (edgeX || edgeY) texels[y * kSide + x] = kEdge;
      // A clear corner of two texels a side in each of the four corners.
      if ((x < 2 || x >= kSide - 2) && (y < 2 || y >= kSide - 2)) texels[y * kSide + x] = 0;
    }
  qvtest::TempFolders folders;
  std::vector<BYTE> bytes;
  ASSERT_EQ(r9::img::EncodeArgb(D3DXIFF_PNG, texels.data(), kSide, kSide, &bytes), S_OK);
  const std::string file = folders.Root() + "/frame.png";
  ASSERT_EQ(r9::img::WriteFileBytes(file.c_str(), bytes), S_OK);

  MWin* window = harness.CreateOwner("Frame", 8, 8, 40, 24);
  TexturePainter* painter = window->EnsureTexturePainter();
  painter->SetRect(window->GetScreenRect());
  painter->tileStartX = painter->tileEndX = painter->tileStartY = painter->tileEndY = kBorder;
  painter->stretchMiddleX = painter->stretchMiddleY = true;
  painter->AddStateImage(harness.device(), file.c_str(), 1, false);
  window->SetImageState(1);
  harness.SetOwnerUnderTest(nullptr);

  const auto draw = [&harness] {
    harness.Render();
    RECT area{};
    std::vector<DWORD> pixels = harness.Capture(&area);
    EXPECT_EQ(area.right - area.left, 64);
    return pixels;
  };
  const auto at = [](const std::vector<DWORD>& pixels, int x, int y) { return pixels[static_cast<size_t>(y) * 64 + x]; };
  const std::vector<DWORD> shown = draw();
  ASSERT_EQ(shown.size(), 64u * 48u);
  // Each outer corner's clear texels, and the opaque border beside them.
  for (const POINT corner : {POINT{8, 8}, POINT{47, 8}, POINT{8, 31}, POINT{47, 31}}) {
    EXPECT_EQ(at(shown, corner.x, corner.y), kUnder) << corner.x << "," << corner.y;
    const int inward = corner.x == 8 ? 2 : -2;
    EXPECT_EQ(at(shown, corner.x + inward, corner.y), kEdge) << corner.x << "," << corner.y;
  }
  // Half of the middle's light grey over the dark background.
  const DWORD middle = at(shown, 28, 20);
  for (const int shift : {16, 8, 0}) {
    const int channel = static_cast<int>(middle >> shift & 0xFF);
    const int expected = (0xF0 * 0x80 + static_cast<int>(kUnder >> shift & 0xFF) * 0x7F) / 0xFF;
    EXPECT_NEAR(channel, expected, 2) << std::hex << middle;
  }
  // SetAlpha(102), the disabled look, fades the border over the background.
  painter->SetAlpha(102);
  const DWORD faded = at(draw(), 10, 20);
  EXPECT_NEAR(static_cast<int>(faded >> 16 & 0xFF), (0x80 * 102 + 0x10 * 153) / 255, 2) << std::hex << faded;
}
