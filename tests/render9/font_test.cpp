// Fonts on the recording device: faces resolve only against registered
// files, sizes are bounded, and text is measured as it will be drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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

// A sprite that keeps each draw it is handed.
class DrawRecorder final : public ID3DXSprite {
 public:
  struct Piece {
    IDirect3DTexture9* texture;
    RECT source;
    float x, y;
  };
  std::vector<Piece> pieces;
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
  HRESULT GetTransform(D3DXMATRIX*) override { return E_NOTIMPL; }
  HRESULT SetTransform(const D3DXMATRIX*) override { return S_OK; }
  HRESULT Begin(DWORD) override { return S_OK; }
  HRESULT Draw(IDirect3DTexture9* texture, const RECT* source, const D3DXVECTOR3*, const D3DXVECTOR3* at,
               D3DCOLOR) override {
    pieces.push_back({texture, *source, at->x, at->y});
    return S_OK;
  }
  HRESULT Flush() override { return S_OK; }
  HRESULT End() override { return S_OK; }
  HRESULT OnLostDevice() override { return S_OK; }
  HRESULT OnResetDevice() override { return S_OK; }
};

// The most coverage inside a texture's rectangle (0 when it cannot be read).
DWORD MostInk(IDirect3DTexture9* texture, const RECT& r) {
  D3DLOCKED_RECT locked;
  if (FAILED(texture->LockRect(0, &locked, &r, D3DLOCK_READONLY))) return 0;
  DWORD most = 0;
  for (LONG y = 0; y < r.bottom - r.top; ++y)
    for (LONG x = 0; x < r.right - r.left; ++x)
      most = std::max(most, reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x] >> 24);
  texture->UnlockRect(0);
  return most;
}

// Each laid-out line is composed once and drawn as one quad; a blank line
// draws nothing, a line too wide for the cache goes glyph by glyph, and
// clipping trims the line's quad to the rectangle.
TEST_F(FontTest, EachLineDrawsAsOneQuadOfItsComposedPicture) {
  ID3DXFont* font = Make(-12);
  const std::string wide(200, 'W');
  struct Case {
    const char* what;
    std::string text;
    DWORD format;
    RECT rect;
    size_t pieces;
  } cases[] = {
      {"one line", "Fleet 7", DT_LEFT | DT_NOCLIP, {10, 10, 200, 30}, 1},
      {"two lines", "Fleet 7\nholds orbit", DT_LEFT | DT_NOCLIP, {10, 10, 200, 60}, 2},
      {"wrapped", "Fleet 7 holds orbit", DT_WORDBREAK | DT_CENTER, {10, 10, 60, 90}, 3},
      {"blank", "   ", DT_LEFT | DT_NOCLIP, {10, 10, 200, 30}, 0},
      {"wider than the cache", wide, DT_LEFT | DT_NOCLIP | DT_SINGLELINE, {0, 0, 4000, 30}, 200},
      {"clipped", "Fleet 7 holds orbit", DT_LEFT | DT_SINGLELINE, {10, 10, 40, 30}, 1},
  };
  for (const Case& c : cases) {
    for (int pass = 0; pass < 2; ++pass) {
      DrawRecorder sprite;
      RECT rect = c.rect;
      font->DrawTextA(&sprite, c.text.c_str(), -1, &rect, c.format, 0xFFFFFFFF);
      ASSERT_EQ(sprite.pieces.size(), c.pieces) << c.what;
      for (const DrawRecorder::Piece& p : sprite.pieces) {
        EXPECT_GT(MostInk(p.texture, p.source), 0u) << c.what;
        if ((c.format & DT_NOCLIP) == 0) {
          EXPECT_GE(p.x, c.rect.left) << c.what;
          EXPECT_LE(p.x + static_cast<float>(p.source.right - p.source.left), c.rect.right) << c.what;
        }
      }
      // Lines come down one cell at a time.
      for (size_t i = 1; c.pieces > 1 && c.pieces < 10 && i < sprite.pieces.size(); ++i)
        EXPECT_GT(sprite.pieces[i].y, sprite.pieces[i - 1].y) << c.what;
    }
  }
  font->Release();
}

// A second draw of a line takes the same picture; once the cache's texture
// is full it grows, then starts over in a new texture, and every line keeps
// drawing its own ink through all of it.
TEST_F(FontTest, TheLineCacheGrowsThenStartsOverAndLinesStayDrawable) {
  ID3DXFont* font = Make(-16);
  const auto draw = [&](const std::string& text) {
    DrawRecorder sprite;
    RECT rect{0, 0, 1000, 40};
    font->DrawTextA(&sprite, text.c_str(), -1, &rect, DT_LEFT | DT_NOCLIP | DT_SINGLELINE, 0xFFFFFFFF);
    EXPECT_EQ(sprite.pieces.size(), 1u) << text;
    return sprite.pieces.empty() ? DrawRecorder::Piece{} : sprite.pieces[0];
  };
  const DrawRecorder::Piece first = draw("Vastrim Prime 0");
  const DrawRecorder::Piece again = draw("Vastrim Prime 0");
  EXPECT_EQ(again.texture, first.texture);
  EXPECT_EQ(std::memcmp(&again.source, &first.source, sizeof(RECT)), 0);
  // Lines of about 150 pixels fill the largest cache (1024 x 4096) after
  // about a thousand: 3,000 overflow it more than once.
  int changes = 0;
  bool startedOver = false;
  DrawRecorder::Piece last = again;
  for (int i = 1; i < 3000; ++i) {
    const std::string text = "Vastrim Prime " + std::to_string(i);
    const DrawRecorder::Piece p = draw(text);
    if (p.texture == nullptr) break;
    ASSERT_GT(MostInk(p.texture, p.source), 0u) << text;
    if (p.texture != last.texture) {
      ++changes;
      if (p.source.top == 0 && last.source.top > 2048) startedOver = true;
    }
    last = p;
  }
  EXPECT_GE(changes, 7);
  EXPECT_TRUE(startedOver);
  const DrawRecorder::Piece back = draw("Vastrim Prime 0");
  EXPECT_GT(MostInk(back.texture, back.source), 0u);
  font->Release();
}

// Every font of a device draws its lines from the device's one line cache,
// so a sprite draws text in several fonts as one run; one text in two fonts
// is two pictures; a font on another device has its own cache; and the
// cache outlives a released font while another font of the device uses it.
TEST_F(FontTest, FontsOfADeviceShareOneLineCache) {
  ID3DXFont* small = Make(-12);
  ID3DXFont* large = Make(-16);
  const auto draw = [](ID3DXFont* font, const char* text) {
    DrawRecorder sprite;
    RECT rect{0, 0, 400, 40};
    font->DrawTextA(&sprite, text, -1, &rect, DT_LEFT | DT_NOCLIP | DT_SINGLELINE, 0xFFFFFFFF);
    EXPECT_EQ(sprite.pieces.size(), 1u) << text;
    return sprite.pieces.empty() ? DrawRecorder::Piece{} : sprite.pieces[0];
  };
  const DrawRecorder::Piece inSmall = draw(small, "Fleet 7"), inLarge = draw(large, "Fleet 7");
  ASSERT_NE(inSmall.texture, nullptr);
  EXPECT_EQ(inLarge.texture, inSmall.texture);
  EXPECT_GT(inLarge.source.right - inLarge.source.left, inSmall.source.right - inSmall.source.left);
  EXPECT_GT(MostInk(inSmall.texture, inSmall.source), 0u);
  EXPECT_GT(MostInk(inLarge.texture, inLarge.source), 0u);

  // Two fonts' texts in one sprite frame: one texture set, one draw.
  ID3DXSprite* sprite = nullptr;
  ASSERT_EQ(D3DXCreateSprite(device_, &sprite), S_OK);
  device_->ClearCalls();
  sprite->Begin(D3DXSPRITE_ALPHABLEND);
  for (ID3DXFont* font : {small, large, small}) {
    RECT rect{0, 0, 400, 40};
    font->DrawTextA(sprite, "Vastrim Prime", -1, &rect, DT_LEFT | DT_NOCLIP, 0xFFFFFFFF);
  }
  sprite->End();
  const auto count = [&](const char* call) {
    return std::count_if(device_->Calls().begin(), device_->Calls().end(),
                         [&](const std::string& line) { return line.rfind(call, 0) == 0; });
  };
  EXPECT_EQ(count("DrawIndexedPrimitiveUP"), 1);
  sprite->Release();

  r9::NullDevice* other = nullptr;
  ASSERT_EQ(r9::CreateNullDevice(64, 64, &other), S_OK);
  ID3DXFont* elsewhere = nullptr;
  ASSERT_EQ(D3DXCreateFontA(other, -12, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, "DejaVu Sans", &elsewhere),
            S_OK);
  EXPECT_NE(draw(elsewhere, "Fleet 7").texture, inSmall.texture);
  elsewhere->Release();
  EXPECT_EQ(other->Release(), 0u);

  small->Release();
  const DrawRecorder::Piece again = draw(large, "Fleet 7");
  EXPECT_EQ(again.texture, inLarge.texture);
  EXPECT_EQ(std::memcmp(&again.source, &inLarge.source, sizeof(RECT)), 0);
  EXPECT_GT(MostInk(again.texture, again.source), 0u);
  large->Release();
}

}  // namespace
