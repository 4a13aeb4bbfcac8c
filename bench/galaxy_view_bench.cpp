// The galaxy map's overlays on the largest galaxy (18 × 18 sectors of
// 15 × 15 tiles, every sector explored):
//   - the fog refresh of every sector after a visibility change (each
//     sector's range parameters and UpdateFog), and the galaxy view's own
//     refresh of all of them (C3DWindow::UpdateAllFog, no ship selected),
//     each against a plain loop that computes the same vertex alphas into an
//     array;
//   - one frame of the scene holding every sector's grid and fog on the
//     recording device with every sector in view: draws and CPU time,
//     against an empty scene's frame.
// Prints both times and their ratios; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/best_of_runs.h"
#include "galaxy/range_grid.h"
#include "galaxy/zoc_map.h"
#include "graphics/fog_graphic.h"
#include "graphics/galaxy_view.h"
#include "graphics/grid.h"
#include "objects/visibility_grid.h"
#include "render9/null_device.h"
#include "scene3d/camera.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "ui/framework/app_hooks.h"
#include "platform/safeguards.h"

namespace {

using Clock = std::chrono::steady_clock;
using qvbench::Micros;
constexpr int kSectors = 18;
constexpr int kTiles = 15;
constexpr int kSide = kSectors * kTiles;

template <class F>
double MedianFrameMicros(int rounds, F&& f) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto t0 = Clock::now();
    f(i);
    times.push_back(Micros(t0, Clock::now()));
  }
  return qvbench::Median(times);
}

// The same alphas as the fog's vertices, into one array per sector.
void PlainAlphas(const classVisibilityGrid& grid, std::vector<unsigned char>& out) {
  std::size_t at = 0;
  for (int sx = 0; sx < kSectors; ++sx) {
    for (int sy = 0; sy < kSectors; ++sy) {
      for (int y = 0; y <= kTiles; ++y) {
        for (int x = 0; x <= kTiles; ++x) {
          const int tx = sx * kTiles + x;
          const int ty = sy * kTiles + y;
          const float a =
              (CFOWGraphic::GetFogDensity(&grid, tx - 1, ty) +
               CFOWGraphic::GetFogDensity(&grid, tx - 1, ty - 1) + CFOWGraphic::GetFogDensity(&grid, tx, ty) +
               CFOWGraphic::GetFogDensity(&grid, tx, ty - 1)) /
              4.0f;
          out[at++] = static_cast<unsigned char>(std::min(255.0f, a * 255.0f + 0.5f));
        }
      }
    }
  }
}

}  // namespace

int main() {
  classVisibilityGrid visibility;
  visibility.Resize(kSide, kSide, kTiles);
  for (int bx = 0; bx < kSectors; ++bx) {
    for (int by = 0; by < kSectors; ++by) visibility.SetBlockBit(bx, by, true);
  }
  for (int c = 0; c < kSide; ++c) {
    for (int r = 0; r < kSide; ++r) visibility.SetCell(c, r, (c / 7 + r / 5) % 3 == 0 ? 1 : 0, true);
  }
  CZOCMap zoc;
  zoc.Resize(kSide, kSide);
  CRangeGrid range;
  range.Resize(kSide, kSide);
  for (int i = 0; i < 40; ++i) zoc.SetInfluenceSource((i * 37) % kSide, (i * 53) % kSide, 0, 5.0f, 3.0f);
  range.UpdateChannel(zoc, 0);

  r9::NullDevice* device = nullptr;
  if (r9::CreateNullDevice(1024, 768, &device) != S_OK) return 1;
  IScene* scene = CreateScene(device);
  IScene* empty = CreateScene(device);
  std::vector<std::vector<CGrid*>> cells;
  CGrid::BuildGridCells(scene, kSectors, kSectors, kTiles, 100, cells);
  CGrid::SetLineMode(true, true);
  std::vector<CFOWGraphic*> fogs;
  for (int sx = 0; sx < kSectors; ++sx) {
    for (int sy = 0; sy < kSectors; ++sy) {
      auto* fog = new CFOWGraphic();
      fog->AddRef();
      fog->SetGrid(kTiles, kTiles, 100, kTiles);
      fog->SetTiles(sx * kTiles, sy * kTiles, sx * kTiles + kTiles - 1, sy * kTiles + kTiles - 1);
      fog->SetVisibilityGrid(&visibility);
      fog->SetRangeMap(&range);
      fog->Init(scene);
      cells[static_cast<std::size_t>(sx)][static_cast<std::size_t>(sy)]->AddChild(fog);
      fogs.push_back(fog);
    }
  }

  // The fog refresh after a visibility change.
  const double update = MedianFrameMicros(21, [&](int round) {
    visibility.SetCell(round % kSide, 3, round % 2, true);
    for (CFOWGraphic* fog : fogs) {
      fog->SetRangeParams(true, 0, 0.8f, 0.8f, 0.8f, 0.0f, 6.0f + 10.0f);
      fog->UpdateFog(-1, -1, -1, -1);
    }
  });
  std::vector<unsigned char> alphas(static_cast<std::size_t>(kSectors * kSectors) * (kTiles + 1) *
                                    (kTiles + 1));
  const double plain = MedianFrameMicros(21, [&](int round) {
    visibility.SetCell(round % kSide, 3, round % 2, true);
    PlainAlphas(visibility, alphas);
  });
  std::printf("fog of every sector, %d x %d sectors, all explored:\n", kSectors, kSectors);
  std::printf("  refresh with range borders %.0f us, plain alpha loop %.0f us, ratio %.2f\n", update, plain,
              plain > 0 ? update / plain : 0.0);

  // The same fog nodes refreshed by the galaxy view, as after a visibility
  // change in play (no galaxy here: no ship is selected, so no border).
  {
    ScopedHeadlessAppHooks hooks;
    hooks.SetDevice(device);
    C3DWindow view(nullptr);
    view.m_fogGraphics.assign(kSectors, std::vector<CFOWGraphic*>(kSectors, nullptr));
    for (int sx = 0; sx < kSectors; ++sx) {
      for (int sy = 0; sy < kSectors; ++sy) {
        CFOWGraphic* fog = fogs[static_cast<std::size_t>(sx * kSectors + sy)];
        fog->AddRef();
        view.m_fogGraphics[static_cast<std::size_t>(sx)][static_cast<std::size_t>(sy)] = fog;
      }
    }
    const double viewUpdate = MedianFrameMicros(21, [&](int round) {
      visibility.SetCell(round % kSide, 3, round % 2, true);
      view.UpdateAllFog(-1, -1, -1, -1);
    });
    std::printf("  C3DWindow::UpdateAllFog %.0f us, plain alpha loop %.0f us, ratio %.2f\n", viewUpdate,
                plain, plain > 0 ? viewUpdate / plain : 0.0);
  }

  // One frame with every sector in view: the camera high above the middle.
  D3DVIEWPORT9 viewport{0, 0, 1024, 768, 1.0f, 200000.0f};
  for (IScene* s : {scene, empty}) {
    ICamera* camera = s->GetCamera();
    camera->SetViewport(viewport);
    camera->SetFreeLook(true);
    camera->SetEyeAndDirection(D3DXVECTOR3(kSide * 50.0f, 60000.0f, kSide * 50.0f - 1.0f),
                               D3DXVECTOR3(0, -1, 0.0001f));
  }
  device->ClearCalls();
  scene->Render();
  std::size_t draws = 0;
  for (const auto& line : device->Calls()) draws += line.rfind("Draw", 0) == 0 ? 1 : 0;
  const double walk = MedianFrameMicros(21, [&](int) {
    device->ClearCalls();
    scene->Render();
  });
  const double bare = MedianFrameMicros(21, [&](int) {
    device->ClearCalls();
    empty->Render();
  });
  std::printf(
      "grid and fog frame, every sector in view: %zu draws, %.0f us; empty scene %.1f us; ratio %.0f\n",
      draws, walk, bare, bare > 0 ? walk / bare : 0.0);

  for (CFOWGraphic* fog : fogs) fog->Release();
  ReleaseGridCells(cells);
  scene->Cleanup();
  scene->Delete();
  empty->Cleanup();
  empty->Delete();
  device->Release();
  DestroyGlobalResourceManager();
  return 0;
}
