// The font manager on the recording device with the shipped DejaVu faces:
// naming, sizes, measuring, wrapping, caret placement and the family names
// read from font files.
#include "ui/framework/font_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/font_options.h"
#include "platform/files.h"
#include "render9/null_device.h"
#include "ui/framework/app_hooks.h"

namespace {

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(256, 256, &device_), S_OK);
    std::string family;
    ASSERT_TRUE(fonts_.AddPrivateFont(kSans, family));
    EXPECT_EQ(family, "DejaVu Sans");
    ASSERT_TRUE(fonts_.AddPrivateFont(kSansBold, family));
    ASSERT_TRUE(fonts_.LoadFaceAliases(QV_UI_TEST_SOURCE_ROOT "/gamedata/fonts/FontAliases.ini"));
    ASSERT_EQ(fonts_.CreateFont("Body", "Arial", 12, false, false, device_), S_OK);
  }
  void TearDown() override {
    fonts_.ReleaseAll();
    SetSmallForeignFonts(0);
    EXPECT_EQ(device_->Release(), 0u);
  }
  int Width(const std::string& text) {
    int total = 0;
    fonts_.MeasureWords("Body", text, total);
    return total;
  }
  static INT Height(ID3DXFont* font) {
    RECT r{0, 0, 1, 1};
    return font->DrawTextA(nullptr, "Fleet\x85", -1, &r, DT_CALCRECT, 0);
  }
  r9::NullDevice* device_ = nullptr;
  FontManager fonts_;
};

TEST_F(FontManagerTest, FacesAreFoundWhateverTheirCaseAndNamedAfterFaceHeightAndStyle) {
  std::string name;
  ASSERT_EQ(fonts_.FindOrCreateFont(name, "DejaVu Sans", -12, true, false, device_, true), S_OK);
  EXPECT_EQ(name, "DejaVu Sans-12Bold");
  std::string again;
  EXPECT_EQ(fonts_.FindOrCreateFont(again, "dejavu SANS", -12, true, false, device_, false), S_OK);
  EXPECT_EQ(again, name);
  // Another weight is another font; without create nothing is made.
  EXPECT_EQ(fonts_.FindOrCreateFont(again, "DejaVu Sans", -12, false, false, device_, false), E_FAIL);
  ASSERT_EQ(fonts_.FindOrCreateFont(again, "DejaVu Sans", -9, true, true, device_, true), S_OK);
  EXPECT_EQ(again, "DejaVu Sans-9BoldItalic");
  // A face of no shipped file and no alias fails and stores nothing.
  EXPECT_TRUE(FAILED(fonts_.FindOrCreateFont(again, "Comic Sans MS", -12, false, false, device_, true)));
  EXPECT_EQ(fonts_.FindFont("Comic Sans MS-12"), nullptr);
}

TEST_F(FontManagerTest, PointsAreSizedAt96PixelsPerInchAndSmallFontsCapThemAt12Verdana) {
  D3DXFONT_DESCA desc{};
  ASSERT_EQ(fonts_.FindFont("Body")->GetDescA(&desc), S_OK);
  EXPECT_EQ(desc.Height, -16);
  EXPECT_EQ(desc.Weight, FW_NORMAL);
  SetSmallForeignFonts(1);
  // Replacing the stored font releases the old one (the device's last
  // reference is checked in TearDown).
  ASSERT_EQ(fonts_.CreateFont("Body", "BankGothic Md BT", 14, true, false, device_), S_OK);
  ASSERT_EQ(fonts_.FindFont("Body")->GetDescA(&desc), S_OK);
  EXPECT_EQ(fonts_.FontFace("Body"), "Verdana");
  EXPECT_EQ(desc.Height, -16);
  EXPECT_EQ(desc.Weight, FW_BOLD);
}

TEST_F(FontManagerTest, TrailingBlanksWidenTheMeasuredRectangle) {
  const int blank = Width(" ");
  ASSERT_GT(blank, 0);
  struct Case {
    DWORD format;
    const char* text;
    int growLeft;
    int growRight;
  };
  const int two = 2 * blank;
  const Case cases[] = {
      {DT_CENTER, "Fleet  ", two / 2, two / 2 + two % 2},
      {DT_CENTER, "Fleet ", blank / 2, blank / 2 + blank % 2},
      {DT_RIGHT, "Fleet  ", two, 0},
      {DT_LEFT, "Fleet  ", 0, two},
  };
  for (const Case& c : cases) {
    RECT r{10, 10, 200, 40};
    RECT base{10, 10, 200, 40};
    ASSERT_EQ(fonts_.CalcTextRect("Body", c.text, base, c.format, false, nullptr), S_OK);
    int trailing = -1;
    ASSERT_EQ(fonts_.CalcTextRect("Body", c.text, r, c.format, true, &trailing), S_OK) << c.text;
    EXPECT_EQ(trailing, c.growLeft + c.growRight) << c.text;
    EXPECT_EQ(base.left - r.left, c.growLeft) << c.format << c.text;
    EXPECT_EQ(r.right - base.right, c.growRight) << c.format << c.text;
  }
  RECT r{0, 0, 100, 20};
  EXPECT_EQ(fonts_.CalcTextRect("Nope", "x", r, 0, true, nullptr), E_INVALIDARG);
  EXPECT_EQ(fonts_.CalcTextRect("Body", "x", r, DT_CALCRECT, true, nullptr), E_INVALIDARG);
}

TEST_F(FontManagerTest, WrapBreaksAtBlanksKeepsClosingPunctuationAndFailsOnALongWord) {
  std::string out;
  const int words = Width("Fleet moves");
  ASSERT_EQ(fonts_.WrapText("Body", "Fleet moves north", words, out), S_OK);
  EXPECT_EQ(out, "Fleet moves\nnorth");
  // The full stop may hang past the edge rather than go alone on a line.
  ASSERT_EQ(fonts_.WrapText("Body", "Fleet moves.", words, out), S_OK);
  EXPECT_EQ(out, "Fleet moves.");
  // A lone carriage return becomes a line feed and restarts the line.
  ASSERT_EQ(fonts_.WrapText("Body", "Fleet\rmoves", words, out), S_OK);
  EXPECT_EQ(out, "Fleet\nmoves");
  // A word wider than the line fails, unless the overflow is the last character.
  const int most = Width("Starbas");
  EXPECT_EQ(fonts_.WrapText("Body", "Starbase", most, out), S_OK);
  EXPECT_EQ(fonts_.WrapText("Body", "Starbases", most, out), E_FAIL);
  EXPECT_EQ(fonts_.WrapText("Body", "x", 0, out), E_FAIL);
  EXPECT_EQ(fonts_.WrapText("Nope", "x", 10, out), E_FAIL);
}

TEST_F(FontManagerTest, CharIndexAtAnswersEndsOutsideAndTheCharacterInside) {
  const RECT rect{10, 10, 300, 60};
  const std::string text = "Fleet moves";
  const int length = static_cast<int>(text.size());
  EXPECT_EQ(fonts_.CharIndexAt("Body", text, rect, 5, 20, 0), 0);
  EXPECT_EQ(fonts_.CharIndexAt("Body", text, rect, 20, 5, 0), 0);
  EXPECT_EQ(fonts_.CharIndexAt("Body", text, rect, 295, 15, 0), length);
  EXPECT_EQ(fonts_.CharIndexAt("Body", text, rect, 12, 200, 0), length);
  // Inside: the first character whose running width reaches the point.
  const int x = 10 + Width("Fleet") + 1;
  EXPECT_EQ(fonts_.CharIndexAt("Body", text, rect, x, 15, 0), 5);
  EXPECT_EQ(fonts_.CharIndexAt("Nope", text, rect, x, 15, 0), 0);
}

TEST_F(FontManagerTest, AnOverflowingTextIsCutBeforeTheLastFittingCharacterAndEndsInTheEllipsis) {
  // Room for "Fleet " and the ellipsis: the blank, the last that fits, goes too.
  const RECT rect{0, 0, Width("Fleet ") + Width("\x85"), 40};
  ID3DXFont* font = fonts_.FindFont("Body");
  RECT expected = rect;
  device_->ClearCalls();
  font->DrawTextA(nullptr, "Fleet\x85", -1, &expected, DT_LEFT, 0xFFFFFFFFu);
  const std::vector<std::string> direct = device_->Calls();
  ASSERT_FALSE(direct.empty());
  device_->ClearCalls();
  EXPECT_EQ(
      fonts_.DrawTextFitted("Body", "Fleet moves north", rect, DT_CENTER, 0xFFFFFFFFu, nullptr, 0, false, 0),
      Height(font));
  EXPECT_EQ(device_->Calls(), direct);
  EXPECT_EQ(fonts_.DrawTextFitted("Nope", "x", rect, 0, 0, nullptr, 0, false, 0), E_FAIL);
  EXPECT_EQ(fonts_.DrawText("Body", "x", rect, DT_CALCRECT, 0, nullptr, 0, false, 0, 0), E_INVALIDARG);
}

// A box a little taller than one line: the font height's allowance lets a
// line overhang it, but a text that wraps there is cut to one line ending
// in the ellipsis rather than spilling its second line below the box. Its
// own line breaks are the text's: a box that holds them draws them whole.
TEST_F(FontManagerTest, ATextThatWrapsInABoxOneLineTallIsCutNotSpilled) {
  ID3DXFont* font = fonts_.FindFont("Body");
  const INT line = Height(font);
  const DWORD format = DT_WORDBREAK | DT_NOCLIP | DT_VCENTER;
  const RECT oneLine{0, 0, Width("Fleet moves") + 2, line + 3};
  EXPECT_EQ(fonts_.DrawTextFitted("Body", "Fleet moves north", oneLine, format, 0xFFFFFFFFu, nullptr, 0, false, 0),
            line);
  RECT wrapped = oneLine;
  ASSERT_EQ(fonts_.CalcTextRect("Body", "Fleet moves north", wrapped, format, false, nullptr), S_OK);
  ASSERT_GT(wrapped.bottom - wrapped.top, line) << "the text must wrap in the box";
  const RECT twoLines{0, 0, Width("Fleet moves") + 2, 2 * line + 3};
  EXPECT_EQ(fonts_.DrawTextFitted("Body", "Fleet moves north", twoLines, format, 0xFFFFFFFFu, nullptr, 0, false, 0),
            2 * line);
}

// A sprite that keeps where and in which colour each glyph was drawn.
class GlyphRecorder final : public ID3DXSprite {
 public:
  struct Glyph {
    float x, y;
    D3DCOLOR colour;
    bool operator==(const Glyph&) const = default;
  };
  std::vector<Glyph> glyphs;
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
  HRESULT GetTransform(D3DXMATRIX*) override { return E_NOTIMPL; }
  HRESULT SetTransform(const D3DXMATRIX*) override { return S_OK; }
  HRESULT Begin(DWORD) override { return S_OK; }
  HRESULT Draw(IDirect3DTexture9*, const RECT*, const D3DXVECTOR3*, const D3DXVECTOR3* at, D3DCOLOR colour) override {
    glyphs.push_back({at->x, at->y, colour});
    return S_OK;
  }
  HRESULT Flush() override { return S_OK; }
  HRESULT End() override { return S_OK; }
  HRESULT OnLostDevice() override { return S_OK; }
  HRESULT OnResetDevice() override { return S_OK; }
};

// The effect copies come first, the outline's four in the order up-left,
// up-right, down-right, down-left, each moved by the offset as well; the
// text itself last, moved by the offset alone.
TEST_F(FontManagerTest, ShadowAndOutlineCopiesAreDrawnBeforeTheTextInTheirOrder) {
  const RECT rect{20, 30, 200, 60};
  GlyphRecorder plain;
  fonts_.DrawText("Body", "W", rect, DT_LEFT | DT_NOCLIP, 0xFFFFFFFF, &plain, 0, false, 0, 0);
  ASSERT_EQ(plain.glyphs.size(), 1u);
  const float x = plain.glyphs[0].x, y = plain.glyphs[0].y;
  using G = GlyphRecorder::Glyph;
  const D3DCOLOR text = 0xFFFFFFFF, effect = 0xFF000080;
  struct Case {
    int distance;
    bool outline;
    int offsetX;
    std::vector<G> glyphs;
  } cases[] = {
      {-1, false, 0, {{x - 1, y - 1, effect}, {x, y, text}}},
      {2, false, 3, {{x + 5, y + 2, effect}, {x + 3, y, text}}},
      {-1, true, 0, {{x + 1, y + 1, effect}, {x - 1, y + 1, effect}, {x - 1, y - 1, effect}, {x + 1, y - 1, effect},
                     {x, y, text}}},
      {2, true, 4, {{x + 2, y - 2, effect}, {x + 6, y - 2, effect}, {x + 6, y + 2, effect}, {x + 2, y + 2, effect},
                    {x + 4, y, text}}},
  };
  for (const Case& c : cases) {
    GlyphRecorder sprite;
    fonts_.DrawText("Body", "W", rect, DT_LEFT | DT_NOCLIP, text, &sprite, c.distance, c.outline, effect, c.offsetX);
    EXPECT_EQ(sprite.glyphs, c.glyphs) << c.distance << (c.outline ? " outline" : " shadow") << " offset " << c.offsetX;
  }
}

TEST_F(FontManagerTest, InstalledManagerIsWhatTheHeadlessHooksAnswer) {
  ScopedHeadlessAppHooks hooks;
  EXPECT_EQ(GetAppHooks()->GetFontManager(), nullptr);
  SetFontManager(&fonts_);
  EXPECT_EQ(GetAppHooks()->GetFontManager(), &fonts_);
  SetFontManager(nullptr);
}

TEST(TrueTypeFamilyName, ShippedFilesAndCutOrDamagedOnes) {
  std::string name;
  ASSERT_TRUE(ReadTrueTypeFamilyName(kSans, name));
  EXPECT_EQ(name, "DejaVu Sans");
  ASSERT_TRUE(ReadTrueTypeFamilyName(kSansBold, name));
  EXPECT_EQ(name, "DejaVu Sans");
  EXPECT_FALSE(ReadTrueTypeFamilyName("/nonexistent/font.ttf", name));

  std::vector<unsigned char> bytes;
  ASSERT_TRUE(plat::ReadWholeFile(kSans, bytes));
  // Cut anywhere, the reader stays inside the bytes it has.
  for (const std::size_t size : {std::size_t{0}, std::size_t{11}, std::size_t{12}, std::size_t{200},
                                 bytes.size() / 2, bytes.size() - 1}) {
    EXPECT_EQ(ReadTrueTypeFamilyName(bytes.data(), size, name), size >= 12) << size;
  }
  // A name record of 300 bytes is cut to 55.
  std::vector<unsigned char> font = {
      0,   1,   0,   0,   0, 1, 0, 0, 0, 0,  0, 0,  // version 1.0, one table
      'n', 'a', 'm', 'e', 0, 0, 0, 0, 0, 0,  0, 28,
      0,   0,   0,   0,   0, 0, 0, 1, 0, 18,         // format, one record, strings at 18
      0,   1,   0,   0,   0, 0, 0, 1, 1, 44, 0, 0};  // family, 300 bytes
  font.resize(font.size() + 300, 'N');
  ASSERT_TRUE(ReadTrueTypeFamilyName(font.data(), font.size(), name));
  EXPECT_EQ(name, std::string(55, 'N'));
  // Its string running past the end is not read.
  ASSERT_TRUE(ReadTrueTypeFamilyName(font.data(), font.size() - 1, name));
  EXPECT_EQ(name, "");
  font[1] = 2;
  EXPECT_FALSE(ReadTrueTypeFamilyName(font.data(), font.size(), name));
}

}  // namespace
