// Fonts on the recording device: faces resolve only against registered
// files, sizes are bounded, and text is measured as it will be drawn.
#include <gtest/gtest.h>

#include <string>

#include "render9/d3dx9.h"
#include "render9/null_device.h"

namespace {

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(256, 256, &device_), S_OK);
    ASSERT_EQ(AddFontResourceA(kSans), 1);
  }
  void TearDown() override {
    RemoveFontResourceA(kSans);
    RemoveFontResourceA(kSansBold);
    EXPECT_EQ(device_->Release(), 0u);
  }
  ID3DXFont* Make(INT height, UINT weight = FW_NORMAL, const char* face = "DejaVu Sans") {
    ID3DXFont* font = nullptr;
    EXPECT_EQ(D3DXCreateFontA(device_, height, 0, weight, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face, &font),
              S_OK);
    return font;
  }
  r9::NullDevice* device_ = nullptr;
};

TEST_F(FontTest, FacesResolveOnlyAgainstRegisteredFiles) {
  ID3DXFont* font = nullptr;
  auto create = [&](INT height, const char* face) {
    return D3DXCreateFontA(device_, height, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH, face, &font);
  };
  EXPECT_EQ(create(-12, "DejaVu Serif"), D3DXERR_INVALIDDATA);  // installed, but not registered
  EXPECT_EQ(create(-12, "No Such Face"), D3DXERR_INVALIDDATA);
  EXPECT_EQ(font, nullptr);
  EXPECT_EQ(create(0, "DejaVu Sans"), D3DERR_INVALIDCALL);
  EXPECT_EQ(create(257, "DejaVu Sans"), D3DERR_INVALIDCALL);
  EXPECT_EQ(create(-300, "DejaVu Sans"), D3DERR_INVALIDCALL);
  EXPECT_EQ(create(-12, "A face name of thirty-two chars."), D3DERR_INVALIDCALL);
  ASSERT_EQ(create(-12, "dejavu sans"), S_OK);  // names match in any case
  D3DXFONT_DESCA desc;
  font->GetDesc(&desc);
  EXPECT_EQ(desc.Height, -12);
  EXPECT_STREQ(desc.FaceName, "dejavu sans");
  font->Release();
  EXPECT_TRUE(RemoveFontResourceA(kSans));
  EXPECT_FALSE(RemoveFontResourceA(kSans));
  EXPECT_EQ(create(-12, "DejaVu Sans"), D3DXERR_INVALIDDATA);
  ASSERT_EQ(AddFontResourceA(kSans), 1);
}

TEST_F(FontTest, CalcRectMeasuresTheText) {
  ID3DXFont* small = Make(-12);
  ID3DXFont* large = Make(-24);
  ID3DXFont* cell = Make(28);  // a 28-pixel cell is a 24-pixel character here
  struct Case {
    ID3DXFont* font;
    const char* text;
    DWORD format;
    LONG width;  // of the rect given
    LONG right, bottom;
  };
  const Case cases[] = {
      {small, "Hello", DT_LEFT, 200, 29, 14},
      {small, "Hello\nworld!", DT_LEFT, 200, 38, 28},
      {small, "Hello\nworld!", DT_SINGLELINE, 200, 67, 14},  // the break is dropped
      {small, "one two three four five", DT_WORDBREAK, 60, 60, 42},
      {small, "one two three four five", DT_LEFT, 60, 137, 14},
      {small, "unbreakableword", DT_WORDBREAK, 20, 105, 14},  // a word keeps its line
      {large, "Hello", DT_CENTER, 200, 62, 28},
      {cell, "Hello", DT_LEFT, 200, 62, 28},
      {small, "", DT_LEFT, 200, 0, 0},
  };
  for (const Case& c : cases) {
    RECT rect{10, 20, 10 + c.width, 300};
    const INT height = c.font->DrawTextA(nullptr, c.text, -1, &rect, c.format | DT_CALCRECT, 0xFFFFFFFFu);
    EXPECT_EQ(rect.right - 10, c.right) << c.text;
    EXPECT_EQ(rect.bottom - 20, c.bottom) << c.text;
    EXPECT_EQ(height, c.bottom) << c.text;
  }
  // A count stops early; -1 reads to the terminator.
  RECT rect{0, 0, 200, 100};
  EXPECT_EQ(small->DrawTextA(nullptr, "Hello\nworld!", 5, &rect, DT_CALCRECT, 0), 14);
  EXPECT_EQ(rect.right, 29);
  small->Release();
  large->Release();
  cell->Release();
}

}  // namespace
