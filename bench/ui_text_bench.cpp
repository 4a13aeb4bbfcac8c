// The window system's text and images, each beside an in-process reference
// with the ratio printed (best of several runs, on the recording device):
//   DrawText  1,000 FontManager::DrawText calls of 4 to 60 characters in
//             three fonts, two thirds with a shadow or an outline, against
//             the same glyphs rendered by FreeType without a cache into a
//             CPU buffer, and against the same draws straight to the
//             device's fonts (the manager's own share). The window system's
//             frame budget is 2 ms; text should take at most half of it.
//   WrapText  10 KB of words wrapped to 300 pixels, against measuring each
//             character with the font
//   painter   a 1024 x 768 image cut into 256 x 256 pieces, against the same
//             image loaded as one texture
#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "best_of_runs.h"
#include "render9/d3dx9.h"
#include "render9/image_codec.h"
#include "render9/null_device.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/texture_painter.h"
#include "platform/safeguards.h"

namespace {

using qvbench::BestMs;

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

void Print(const char* what, double measured, double reference, const char* referenceName) {
  std::printf("%-40s %9.3f ms  %-28s %9.3f ms   ratio %.2f\n", what, measured, referenceName, reference,
              reference > 0 ? measured / reference : 0.0);
}

struct TextCall {
  const char* font;
  std::string text;
  RECT rect;
  int effect;
  bool outline;
};

// 1,000 calls: lengths 4 to 60, fonts in turn, a shadow on every third call
// and an outline on the next, plain on the third.
std::vector<TextCall> TextCalls() {
  static const char* const kFonts[] = {"Small", "Body", "Title"};
  const std::string words = "Fleet 7 of the Umbrath holds orbit over Vastrim Prime, awaiting orders. ";
  std::vector<TextCall> calls;
  for (int i = 0; i < 1000; ++i) {
    const size_t length = 4 + static_cast<size_t>((i * 37) % 57);
    std::string text;
    while (text.size() < length) text += words;
    text.resize(length);
    const LONG x = (i % 4) * 256, y = (i / 4 % 48) * 16;
    calls.push_back({kFonts[i % 3], text, {x, y, x + 256, y + 16}, i % 3 == 2 ? 0 : -1, i % 3 == 1});
  }
  return calls;
}

void BenchText(r9::NullDevice* device, FontManager& fonts) {
  const std::vector<TextCall> calls = TextCalls();
  const double ownSprite = BestMs(20, [&] {
    for (const TextCall& c : calls)
      fonts.DrawText(c.font, c.text, c.rect, DT_LEFT | DT_NOCLIP, 0xFFFFFFFF, nullptr, c.effect, c.outline,
                     0xFF000000, 0);
    device->ClearCalls();
  });
  ID3DXSprite* sprite = nullptr;
  D3DXCreateSprite(device, &sprite);
  const double oneSprite = BestMs(20, [&] {
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    for (const TextCall& c : calls)
      fonts.DrawText(c.font, c.text, c.rect, DT_LEFT | DT_NOCLIP, 0xFFFFFFFF, sprite, c.effect, c.outline,
                     0xFF000000, 0);
    sprite->End();
    device->ClearCalls();
  });
  // The device font's share: the same glyphs and copies straight to the
  // fonts, without the manager.
  const auto moved = [](RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; };
  const double direct = BestMs(20, [&] {
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    for (const TextCall& c : calls) {
      ID3DXFont* font = fonts.FindFont(c.font);
      const int d = c.effect;
      std::vector<RECT> places;
      if (d != 0 && c.outline)
        places = {moved(c.rect, -d, -d), moved(c.rect, d, -d), moved(c.rect, d, d), moved(c.rect, -d, d)};
      else if (d != 0)
        places = {moved(c.rect, d, d)};
      places.push_back(c.rect);
      for (RECT& r : places)
        font->DrawTextA(sprite, c.text.c_str(), static_cast<INT>(c.text.size()), &r, DT_LEFT | DT_NOCLIP,
                        0xFFFFFFFF);
    }
    sprite->End();
    device->ClearCalls();
  });
  sprite->Release();

  // The reference: every glyph those calls draw (each effect copy too),
  // rendered by FreeType at the fonts' sizes and copied into a CPU buffer.
  FT_Library library = nullptr;
  FT_Face faces[3] = {};
  FT_Init_FreeType(&library);
  const std::pair<const char*, FT_UInt> sizes[] = {{kSans, 11}, {kSans, 16}, {kSansBold, 19}};
  for (int f = 0; f < 3; ++f) {
    FT_New_Face(library, sizes[f].first, 0, &faces[f]);
    FT_Set_Pixel_Sizes(faces[f], 0, sizes[f].second);
  }
  std::vector<unsigned char> buffer(1024 * 768);
  const double freetype = BestMs(5, [&] {
    for (size_t i = 0; i < calls.size(); ++i) {
      const TextCall& c = calls[i];
      FT_Face face = faces[i % 3];
      const int copies = c.effect == 0 ? 1 : c.outline ? 5 : 2;
      for (int copy = 0; copy < copies; ++copy) {
        int x = c.rect.left;
        for (char ch : c.text) {
          if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0) continue;
          const FT_Bitmap& bitmap = face->glyph->bitmap;
          for (unsigned row = 0; row < bitmap.rows && c.rect.top + static_cast<int>(row) < 768; ++row)
            for (unsigned col = 0; col < bitmap.width && x + static_cast<int>(col) < 1024; ++col)
              buffer[static_cast<size_t>(c.rect.top + static_cast<int>(row)) * 1024 + static_cast<size_t>(x) + col] |=
                  bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + col];
          x += static_cast<int>(face->glyph->advance.x >> 6);
        }
      }
    }
  });
  for (FT_Face face : faces) FT_Done_Face(face);
  FT_Done_FreeType(library);
  Print("DrawText 1,000 calls, own sprite", ownSprite, freetype, "FreeType uncached to CPU");
  Print("DrawText 1,000 calls, one sprite", oneSprite, freetype, "FreeType uncached to CPU");
  Print("DrawText 1,000 calls, one sprite", oneSprite, direct, "the device fonts directly");
}

void BenchWrap(FontManager& fonts) {
  const std::string words = "The senate debates the new trade treaty, while fleets gather near the border. ";
  std::string text;
  while (text.size() < 10 * 1024) text += words;
  std::string wrapped;
  fonts.BuildWidthTable("Body");
  const double wrap = BestMs(20, [&] { fonts.WrapText("Body", text, 300, wrapped); });
  ID3DXFont* font = fonts.FindFont("Body");
  volatile int sink = 0;
  const double each = BestMs(5, [&] {
    int total = 0;
    for (char ch : text) {
      RECT r{0, 0, 1000, 100};
      font->DrawTextA(nullptr, &ch, 1, &r, DT_CALCRECT | DT_SINGLELINE, 0);
      total += r.right - r.left;
    }
    sink = total;
  });
  Print("WrapText 10 KB to 300 pixels", wrap, each, "measuring each character");
}

void BenchPainter(r9::NullDevice* device) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("ui_text_bench_" + std::to_string(::getpid()) + ".png")).string();
  std::vector<DWORD> argb(1024 * 768);
  for (size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
  std::vector<BYTE> bytes;
  r9::img::EncodeArgb(D3DXIFF_PNG, argb.data(), 1024, 768, &bytes);
  r9::img::WriteFileBytes(path.c_str(), bytes);
  const double tiles = BestMs(10, [&] {
    TexturePainter painter;
    painter.SetRect({0, 0, 1024, 768});
    painter.AddStateImage(device, path.c_str(), 1, false);
    device->ClearCalls();
  });
  const double whole = BestMs(10, [&] {
    IDirect3DTexture9* texture = nullptr;
    D3DXCreateTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0,
                                 D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr,
                                 nullptr, &texture);
    if (texture != nullptr) texture->Release();
    device->ClearCalls();
  });
  std::filesystem::remove(path);
  Print("painter 1024 x 768 in 256 x 256 pieces", tiles, whole, "one texture of the image");
}

}  // namespace

int main() {
  std::printf("window system text and images, recording device: best of runs; ratio = measured / reference\n");
  r9::NullDevice* device = nullptr;
  if (FAILED(r9::CreateNullDevice(1024, 768, &device))) return 1;
  ScopedHeadlessAppHooks hooks;
  hooks.SetDevice(device);
  {
    FontManager fonts;
    std::string family;
    if (!fonts.AddPrivateFont(kSans, family) || !fonts.AddPrivateFont(kSansBold, family)) {
      std::printf("no DejaVu fonts: the text figures are skipped\n");
    } else {
      fonts.CreateFont("Small", "DejaVu Sans", 8, false, false, device);
      fonts.CreateFont("Body", "DejaVu Sans", 12, false, false, device);
      fonts.CreateFont("Title", "DejaVu Sans", 14, true, false, device);
      BenchText(device, fonts);
      BenchWrap(fonts);
    }
    fonts.ReleaseAll();
  }
  BenchPainter(device);
  hooks.SetDevice(nullptr);
  device->Release();
  return 0;
}
