// The device layer's costs, each beside an in-process reference and with
// the ratio printed (best of several runs, so a busy machine shows less):
//   merging   10,000 VERTEX2D quads at 1024 x 768 on llvmpipe, merged
//             against unmerged; on the NullDevice, CPU time per quad with
//             merging against plain recording (merging off)
//   streaming 10,000 draws with a state change between each: the ring of
//             buffers against a buffer made per draw
//   upload    256 x 256 and 1024 x 1024 textures in MB/s against memcpy;
//             a 512 x 512 PNG loaded into a texture against stb's decode
//   budget    the NullDevice's CPU time for 2,000 quads beside the window
//             system's 2 ms frame
#include <stb_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "best_of_runs.h"
#include "device_quads.h"
#include "render9/d3dx9.h"
#include "render9/gl_device.h"
#include "render9/image_codec.h"
#include "render9/null_device.h"
#include "render9/test_hooks.h"
#include "platform/safeguards.h"

namespace {

using qvbench::BestMs;

using qvbench::Finish;
using qvbench::kTexturedFvf;
using qvbench::TexturedVertex;

void Quads(IDirect3DDevice9* device, int count, bool stateChangeBetween) {
  device->SetFVF(kTexturedFvf);
  device->BeginScene();
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>((i * 37) % 1000), y = static_cast<float>((i * 53) % 740);
    const TexturedVertex quad[4] = {{x, y + 24, 0, 1, 0xFF8080FFu, 0, 1},
                                    {x, y, 0, 1, 0xFF8080FFu, 0, 0},
                                    {x + 24, y + 24, 0, 1, 0xFF8080FFu, 1, 1},
                                    {x + 24, y, 0, 1, 0xFF8080FFu, 1, 0}};
    if (stateChangeBetween) device->SetRenderState(D3DRS_TEXTUREFACTOR, static_cast<DWORD>(i));
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex));
  }
  device->EndScene();
}

void PrintWithUnit(const char* what, double measured, const char* unit, double reference,
                   const char* referenceName) {
  std::printf("%-46s %10.3f %-6s %-24s %10.3f   ratio %.2f\n", what, measured, unit, referenceName, reference,
              reference > 0 ? measured / reference : 0.0);
}

}  // namespace

int main() {
  // The same software renderer the tests use, unless the caller chose.
  setenv("EGL_PLATFORM", "surfaceless", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);

  std::printf("render9: figures are best of runs; ratio = measured / reference\n");
  // NullDevice: merging against plain recording, and the 2 ms budget.
  r9::NullDevice* null = nullptr;
  r9::CreateNullDevice(1024, 768, &null);
  auto nullQuads = [&](int n, bool merge) {
    r9::test::SetMerging(null, merge);
    null->ClearCalls();
    Quads(null, n, false);
  };
  const double nullMerged = BestMs(10, [&] { nullQuads(10000, true); });
  const double nullPlain = BestMs(10, [&] { nullQuads(10000, false); });
  PrintWithUnit("NullDevice, us per quad, merging on", nullMerged * 1000 / 10000, "us",
                nullPlain * 1000 / 10000, "merging off (us)");
  const double budget = BestMs(20, [&] { nullQuads(2000, true); });
  PrintWithUnit("NullDevice, 2,000 quads", budget, "ms", 2.0, "frame budget (ms)");
  null->Release();

  IDirect3DDevice9* gl = nullptr;
  if (FAILED(r9::CreateHeadlessDevice(1024, 768, &gl))) {
    std::printf("render9: no EGL surfaceless display with a GL 3.3 context; GL figures left out\n");
    return 1;
  }
  auto glQuads = [&](bool merge, bool stateChange) {
    r9::test::SetMerging(gl, merge);
    gl->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
    Quads(gl, 10000, stateChange);
    Finish(gl);
  };
  const double merged = BestMs(5, [&] { glQuads(true, false); });
  const double unmerged = BestMs(3, [&] { glQuads(false, false); });
  PrintWithUnit("GL 1024x768, 10,000 quads, merged", merged, "ms", unmerged, "unmerged (ms)");

  const double ring = BestMs(3, [&] { glQuads(true, true); });
  r9::test::SetRingStreaming(gl, false);
  const double perCall = BestMs(3, [&] { glQuads(true, true); });
  r9::test::SetRingStreaming(gl, true);
  PrintWithUnit("GL, 10,000 draws with a state change each, ring", ring, "ms", perCall,
                "buffer per draw (ms)");

  // Texture upload: a texture locked, written and drawn once, in MB/s.
  for (UINT side : {256u, 1024u}) {
    IDirect3DTexture9* texture = nullptr;
    gl->CreateTexture(side, side, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    const double mb = static_cast<double>(side) * side * 4 / (1024.0 * 1024.0);
    std::vector<BYTE> source(static_cast<std::size_t>(side) * side * 4, 0x5A), target(source.size());
    gl->SetTexture(0, texture);
    gl->SetFVF(kTexturedFvf);
    const TexturedVertex quad[4] = {
        {0, 8, 0, 1, ~0u, 0, 1}, {0, 0, 0, 1, ~0u, 0, 0}, {8, 8, 0, 1, ~0u, 1, 1}, {8, 0, 0, 1, ~0u, 1, 0}};
    const double upload = BestMs(10, [&] {
      D3DLOCKED_RECT locked;
      texture->LockRect(0, &locked, nullptr, 0);
      std::memcpy(locked.pBits, source.data(), source.size());
      texture->UnlockRect(0);
      gl->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex));
      Finish(gl);
    });
    const double copy = BestMs(10, [&] { std::memcpy(target.data(), source.data(), source.size()); });
    char label[64];
    std::snprintf(label, sizeof label, "texture upload %ux%u (MB/s)", side, side);
    PrintWithUnit(label, mb / (upload / 1000), "MB/s", mb / (copy / 1000), "memcpy (MB/s)");
    gl->SetTexture(0, nullptr);
    texture->Release();
  }
  {
    std::vector<DWORD> argb(512 * 512);
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
    std::vector<BYTE> png;
    r9::img::EncodeArgb(D3DXIFF_PNG, argb.data(), 512, 512, &png);
    const double load = BestMs(5, [&] {
      IDirect3DTexture9* texture = nullptr;
      D3DXCreateTextureFromFileInMemoryEx(gl, png.data(), static_cast<UINT>(png.size()), D3DX_DEFAULT_NONPOW2,
                                          D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                          D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture);
      texture->Release();
    });
    const double decode = BestMs(5, [&] {
      int w, h, c;
      stbi_image_free(stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &c, 4));
    });
    PrintWithUnit("512x512 PNG into a texture", load, "ms", decode, "stb decode alone (ms)");
  }
  gl->Release();
  return 0;
}
