// The window system's text and images, each beside an in-process reference
// with the ratio printed (best of several runs, on the recording device;
// DrawText on the GL device over llvmpipe too):
//   DrawText  1,000 FontManager::DrawText calls of 4 to 60 characters in
//             three fonts, two thirds with a shadow or an outline, against
//             the same glyphs rendered by FreeType without a cache into a
//             CPU buffer, and against the same draws straight to the
//             device's fonts (the manager's own share). The window system's
//             frame budget is 2 ms; text should take at most half of it.
//             A font draws each laid-out line as one quad from the line
//             cache its device's fonts share (2,666 quads a frame, one for
//             each copy of a text, all of one texture) and the sprite each
//             run of quads of one texture as one draw; the bare device calls
//             of those runs, and of the quads one draw each, are printed as
//             floors. The frames are timed once the
//             lines are cached, as a window system redraws its labels. The
//             GL device's figure is what the game pays.
//   WrapText  10 KB of words wrapped to 300 pixels, against measuring each
//             character with the font
//   painter   a 1024 x 768 image cut into 256 x 256 pieces, against the same
//             image loaded as one texture
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "best_of_runs.h"
#include "render9/d3dx9.h"
#include "render9/gl_device.h"
#include "render9/image_codec.h"
#include "render9/null_device.h"
#include "render9/test_hooks.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/texture_painter.h"
#include "platform/safeguards.h"

namespace {

using qvbench::BestMs;

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

void Print(const char* what, double measured, double reference, const char* referenceName) {
  std::printf("%-44s %9.3f ms  %-34s %9.3f ms   ratio %.2f\n", what, measured, referenceName, reference,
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

// The reference: every glyph those calls draw (each effect copy too),
// rendered by FreeType at the fonts' sizes and copied into a CPU buffer.
double FreeTypeReference(const std::vector<TextCall>& calls) {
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
  return freetype;
}

// A sprite that keeps the glyph draws it is handed, to replay them as bare
// device calls: the floor under the fonts and the sprite.
class CapturingSprite final : public ID3DXSprite {
 public:
  struct Quad {
    IDirect3DTexture9* texture;
    float vertices[4][7];
  };
  std::vector<Quad> quads;
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
  HRESULT GetTransform(D3DXMATRIX*) override { return E_NOTIMPL; }
  HRESULT SetTransform(const D3DXMATRIX*) override { return S_OK; }
  HRESULT Begin(DWORD) override { return S_OK; }
  HRESULT Draw(IDirect3DTexture9* texture, const RECT* source, const D3DXVECTOR3*, const D3DXVECTOR3* at,
               D3DCOLOR colour) override {
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    const auto tw = static_cast<float>(desc.Width), th = static_cast<float>(desc.Height);
    const auto w = static_cast<float>(source->right - source->left);
    const auto h = static_cast<float>(source->bottom - source->top);
    const float u0 = static_cast<float>(source->left) / tw, v0 = static_cast<float>(source->top) / th;
    const float u1 = static_cast<float>(source->right) / tw, v1 = static_cast<float>(source->bottom) / th;
    float colourBits;
    std::memcpy(&colourBits, &colour, 4);
    const float x = at->x - 0.5f, y = at->y - 0.5f;
    quads.push_back({texture,
                     {{x, y, 0, 1, colourBits, u0, v0},
                      {x + w, y, 0, 1, colourBits, u1, v0},
                      {x, y + h, 0, 1, colourBits, u0, v1},
                      {x + w, y + h, 0, 1, colourBits, u1, v1}}});
    return S_OK;
  }
  HRESULT Flush() override { return S_OK; }
  HRESULT End() override { return S_OK; }
  HRESULT OnLostDevice() override { return S_OK; }
  HRESULT OnResetDevice() override { return S_OK; }
};

// One frame of work on the device: timed from BeginScene to EndScene (what
// the callers spend), and on the GL device also until the pixels are read
// back (llvmpipe's drawing too). The recording device's lines are dropped
// after each frame.
struct FrameTimes {
  double calls = 1e300, drawn = 1e300;
};

FrameTimes TimeFrames(IDirect3DDevice9* device, bool gl, int runs, const std::function<void()>& body) {
  using Clock = std::chrono::steady_clock;
  FrameTimes best;
  std::vector<DWORD> pixels;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    device->BeginScene();
    body();
    device->EndScene();
    const auto ended = Clock::now();
    if (gl) r9::test::ReadBackBuffer(device, &pixels, nullptr, nullptr);
    const auto drawn = Clock::now();
    if (!gl) dynamic_cast<r9::NullDevice*>(device)->ClearCalls();
    best.calls = std::min(best.calls, std::chrono::duration<double, std::milli>(ended - start).count());
    best.drawn = std::min(best.drawn, std::chrono::duration<double, std::milli>(drawn - start).count());
  }
  return best;
}

void BenchText(IDirect3DDevice9* device, bool gl, const char* deviceName, FontManager& fonts) {
  const std::vector<TextCall> calls = TextCalls();
  const int runs = gl ? 10 : 20;
  const FrameTimes ownSprite = TimeFrames(device, gl, runs, [&] {
    for (const TextCall& c : calls)
      fonts.DrawText(c.font, c.text, c.rect, DT_LEFT | DT_NOCLIP, 0xFFFFFFFF, nullptr, c.effect, c.outline,
                     0xFF000000, 0);
  });
  ID3DXSprite* sprite = nullptr;
  D3DXCreateSprite(device, &sprite);
  const FrameTimes oneSprite = TimeFrames(device, gl, runs, [&] {
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    for (const TextCall& c : calls)
      fonts.DrawText(c.font, c.text, c.rect, DT_LEFT | DT_NOCLIP, 0xFFFFFFFF, sprite, c.effect, c.outline,
                     0xFF000000, 0);
    sprite->End();
  });
  // The device font's share: the same glyphs and copies straight to the
  // fonts, without the manager.
  const auto moved = [](RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; };
  const FrameTimes direct = TimeFrames(device, gl, runs, [&] {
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
  });
  // The floor: the glyph quads of one sprite frame as the bare device calls
  // the sprite makes of them (a texture set and one indexed triangle list
  // per run of quads of one texture), prepared beforehand, under the states
  // the sprite sets (an empty sprite's Begin and End around them). Beside
  // it, the same quads as a texture set and a quad each, as the sprite drew
  // them before it drew runs.
  CapturingSprite capture;
  for (const TextCall& c : calls)
    fonts.DrawText(c.font, c.text, c.rect, DT_LEFT | DT_NOCLIP, 0xFFFFFFFF, &capture, c.effect, c.outline,
                   0xFF000000, 0);
  // A run's vertices lie back to back, four a quad, as the sprite hands
  // them to the device.
  struct Run {
    IDirect3DTexture9* texture;
    std::vector<std::array<float, 7>> vertices;
  };
  std::vector<Run> textureRuns;
  for (const CapturingSprite::Quad& q : capture.quads) {
    if (textureRuns.empty() || textureRuns.back().texture != q.texture ||
        textureRuns.back().vertices.size() == 16384 * 4)
      textureRuns.push_back({q.texture, {}});
    for (const float(&vertex)[7] : q.vertices)
      textureRuns.back().vertices.push_back({vertex[0], vertex[1], vertex[2], vertex[3], vertex[4], vertex[5], vertex[6]});
  }
  std::vector<WORD> indices;
  for (size_t q = 0; q < 16384; ++q)
    for (size_t corner : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(static_cast<WORD>(q * 4 + corner));
  const FrameTimes floor = TimeFrames(device, gl, runs, [&] {
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    for (const Run& r : textureRuns) {
      const auto quads = static_cast<UINT>(r.vertices.size() / 4);
      device->SetTexture(0, r.texture);
      device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, quads * 4, quads * 2, indices.data(), D3DFMT_INDEX16,
                                     r.vertices.data(), sizeof r.vertices[0]);
    }
    sprite->End();
  });
  const FrameTimes perQuad = TimeFrames(device, gl, runs, [&] {
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    for (const CapturingSprite::Quad& q : capture.quads) {
      device->SetTexture(0, q.texture);
      device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q.vertices, sizeof q.vertices[0]);
    }
    sprite->End();
  });
  sprite->Release();
  const double freetype = FreeTypeReference(calls);
  const std::string own = std::string("DrawText 1,000 calls, own sprite, ") + deviceName;
  const std::string one = std::string("DrawText 1,000 calls, one sprite, ") + deviceName;
  Print(own.c_str(), ownSprite.calls, freetype, "FreeType uncached to CPU");
  Print(one.c_str(), oneSprite.calls, freetype, "FreeType uncached to CPU");
  Print(one.c_str(), oneSprite.calls, direct.calls, "the device fonts directly");
  const std::string quads = std::to_string(capture.quads.size()) + " glyph quads";
  const std::string inRuns = quads + " in " + std::to_string(textureRuns.size()) + " draws";
  Print(one.c_str(), oneSprite.calls, floor.calls, inRuns.c_str());
  Print(one.c_str(), oneSprite.calls, perQuad.calls, (quads + ", a draw each").c_str());
  std::printf("DrawText 1,000 calls, one sprite, %s: target at most 1 ms: %s\n", deviceName,
              oneSprite.calls <= 1.0 ? "met" : "MISSED");
  if (gl) {
    const std::string drawn = std::string("  the same, drawn and read back, ") + deviceName;
    Print(drawn.c_str(), oneSprite.drawn, floor.drawn, (inRuns + ", drawn").c_str());
    Print(drawn.c_str(), oneSprite.drawn, perQuad.drawn, (quads + ", a draw each, drawn").c_str());
  }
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

// The fonts the text figures use, made on the device.
bool MakeFonts(FontManager& fonts, IDirect3DDevice9* device) {
  std::string family;
  if (!fonts.AddPrivateFont(kSans, family) || !fonts.AddPrivateFont(kSansBold, family)) return false;
  fonts.CreateFont("Small", "DejaVu Sans", 8, false, false, device);
  fonts.CreateFont("Body", "DejaVu Sans", 12, false, false, device);
  fonts.CreateFont("Title", "DejaVu Sans", 14, true, false, device);
  return true;
}

int main() {
  setenv("EGL_PLATFORM", "surfaceless", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  std::printf("window system text and images: best of runs; ratio = measured / reference\n");
  r9::NullDevice* device = nullptr;
  if (FAILED(r9::CreateNullDevice(1024, 768, &device))) return 1;
  ScopedHeadlessAppHooks hooks;
  hooks.SetDevice(device);
  {
    FontManager fonts;
    if (!MakeFonts(fonts, device)) {
      std::printf("no DejaVu fonts: the text figures are skipped\n");
    } else {
      BenchText(device, false, "recording", fonts);
      BenchWrap(fonts);
    }
    fonts.ReleaseAll();
  }
  BenchPainter(device);
  hooks.SetDevice(nullptr);
  device->Release();

  IDirect3DDevice9* gl = nullptr;
  if (FAILED(r9::CreateHeadlessDevice(1024, 768, &gl))) {
    std::printf("no GL device: the llvmpipe figures are skipped\n");
    return 0;
  }
  hooks.SetDevice(gl);
  {
    FontManager fonts;
    if (MakeFonts(fonts, gl)) BenchText(gl, true, "llvmpipe", fonts);
    fonts.ReleaseAll();
  }
  hooks.SetDevice(nullptr);
  gl->Release();
  return 0;
}
