// The 2D drawing objects and Present, each beside an in-process reference
// with the ratio printed (best of several runs):
//   text      500 rows of 20 characters through one sprite per frame, against
//             the same glyph quads issued directly (NullDevice and llvmpipe)
//   sprites   2,000 draws per Begin/End against the same quads issued directly
//   lines     1,000 segments of width 2 against one line list of the segments
//   present   a window-less Present at 1024 x 768 (the back buffer read into
//             the front-buffer image) against glReadPixels alone
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "best_of_runs.h"
#include "device_quads.h"
#include "render9/d3dx9.h"
#include "render9/gl_device.h"
#include "render9/null_device.h"
#include "render9/test_hooks.h"
#include "platform/safeguards.h"

namespace {

using qvbench::BestMs;

using qvbench::Finish;
using qvbench::kTexturedFvf;
using qvbench::TexturedVertex;

void PrintAgainst(const char* what, double measured, double reference, const char* referenceName) {
  std::printf("%-44s %9.3f ms  %-22s %9.3f ms   ratio %.2f\n", what, measured, referenceName, reference,
              reference > 0 ? measured / reference : 0.0);
}

// Quads of `texture` at the places the sprite would put them, straight to
// the device: what a caller without sprites would issue.
void DirectQuads(IDirect3DDevice9* device, IDirect3DTexture9* texture, int count, float size) {
  device->SetFVF(kTexturedFvf);
  device->SetTexture(0, texture);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>((i * 37) % 1000) - 0.5f, y = static_cast<float>((i * 53) % 740) - 0.5f;
    const TexturedVertex quad[4] = {{x, y, 0, 1, 0xFFFFFFFFu, 0, 0},
                                    {x + size, y, 0, 1, 0xFFFFFFFFu, 1, 0},
                                    {x, y + size, 0, 1, 0xFFFFFFFFu, 0, 1},
                                    {x + size, y + size, 0, 1, 0xFFFFFFFFu, 1, 1}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex));
  }
  device->SetTexture(0, nullptr);
}

void SpriteQuads(ID3DXSprite* sprite, IDirect3DTexture9* texture, int count) {
  sprite->Begin(D3DXSPRITE_ALPHABLEND);
  for (int i = 0; i < count; ++i) {
    const D3DXVECTOR3 at(static_cast<float>((i * 37) % 1000), static_cast<float>((i * 53) % 740), 0);
    sprite->Draw(texture, nullptr, nullptr, &at, 0xFFFFFFFFu);
  }
  sprite->End();
}

void MeasureDrawing(const char* name, IDirect3DDevice9* device, bool gl) {
  const int runs = gl ? 5 : 20;
  IDirect3DTexture9* texture = nullptr;
  device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
  ID3DXSprite* sprite = nullptr;
  D3DXCreateSprite(device, &sprite);
  auto frame = [&](const std::function<void()>& body) {
    return BestMs(runs, [&] {
      device->BeginScene();
      body();
      device->EndScene();
      if (gl) Finish(device);
      if (!gl) dynamic_cast<r9::NullDevice*>(device)->ClearCalls();
    });
  };
  std::string label = std::string("sprites 2,000 draws, ") + name;
  PrintAgainst(label.c_str(), frame([&] { SpriteQuads(sprite, texture, 2000); }),
               frame([&] { DirectQuads(device, texture, 2000, 16); }), "direct quads");

  // 500 rows of 20 characters: one sprite for the frame.
  ID3DXFont* font = nullptr;
  if (SUCCEEDED(D3DXCreateFontA(device, -12, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH, "DejaVu Sans", &font))) {
    std::vector<std::string> rows;
    for (int i = 0; i < 500; ++i) rows.push_back("Row " + std::to_string(100000 + i) + " of the list.");
    const double text = frame([&] {
      sprite->Begin(D3DXSPRITE_ALPHABLEND);
      for (int i = 0; i < 500; ++i) {
        RECT r{(i / 50) * 100, (i % 50) * 15, (i / 50) * 100 + 100, (i % 50) * 15 + 15};
        font->DrawTextA(sprite, rows[static_cast<std::size_t>(i)].c_str(), -1, &r, DT_LEFT | DT_NOCLIP,
                        0xFFFFFFFFu);
      }
      sprite->End();
    });
    // The same number of glyph quads (about 18 inked glyphs a row), direct.
    label = std::string("text 500 rows x 20 chars, ") + name;
    PrintAgainst(label.c_str(), text, frame([&] { DirectQuads(device, texture, 500 * 18, 8); }),
                 "direct glyph quads");
    font->Release();
  }

  ID3DXLine* line = nullptr;
  D3DXCreateLine(device, &line);
  line->SetWidth(2.0f);
  std::vector<D3DXVECTOR2> points;
  std::vector<TexturedVertex> list;
  for (int i = 0; i <= 1000; ++i)
    points.emplace_back(static_cast<float>(i % 1000), static_cast<float>((i * 7) % 700));
  for (int i = 0; i < 1000; ++i) {
    list.push_back({points[i].x, points[i].y, 0, 1, 0xFFFFFFFFu, 0, 0});
    list.push_back({points[i + 1].x, points[i + 1].y, 0, 1, 0xFFFFFFFFu, 0, 0});
  }
  label = std::string("lines 1,000 segments width 2, ") + name;
  PrintAgainst(label.c_str(), frame([&] { line->Draw(points.data(), 1001, 0xFFFFFFFFu); }), frame([&] {
                 device->SetFVF(kTexturedFvf);
                 device->DrawPrimitiveUP(D3DPT_LINELIST, 1000, list.data(), sizeof(TexturedVertex));
               }),
               "one line list");
  line->Release();
  sprite->Release();
  texture->Release();
}

}  // namespace

int main() {
  setenv("EGL_PLATFORM", "surfaceless", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  std::printf("render9 2D: figures are best of runs; ratio = measured / reference\n");
  AddFontResourceA("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

  r9::NullDevice* null = nullptr;
  r9::CreateNullDevice(1024, 768, &null);
  MeasureDrawing("NullDevice", null, false);
  null->Release();

  IDirect3DDevice9* gl = nullptr;
  if (FAILED(r9::CreateHeadlessDevice(1024, 768, &gl))) {
    std::printf("no GL device: the llvmpipe figures are skipped\n");
    return 0;
  }
  MeasureDrawing("llvmpipe", gl, true);
  // Present: the back buffer into the front-buffer image, against the read
  // of the same pixels alone.
  gl->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0);
  const double present = BestMs(20, [&] { gl->Present(nullptr, nullptr, nullptr, nullptr); });
  const double read = BestMs(20, [&] { Finish(gl); });
  PrintAgainst("present with read-back 1024 x 768, llvmpipe", present, read, "glReadPixels alone");
  gl->Release();
  return 0;
}
