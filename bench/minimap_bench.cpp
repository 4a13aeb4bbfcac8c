// The mini-map on the largest galaxy (18 × 18 sectors, the benchmark map's
// stars, planets and anomalies, 13 empires' zones, 2,000 ships, every
// sector explored but a fifth of the tiles unseen in patches) on the
// recording device: a full dirty repaint with every layer on, once with the
// ownership background and once with the fog of war, CPU time and shapes
// per layer (another empire's ships are hidden from the local player).
// Beside it the same repaints with one rectangle per tile (no merging of
// runs) as the reference; prints the ratio. Asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_map.h"
#include "core/debug_log.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/zoc_map.h"
#include "objects/visibility_grid.h"
#include "render9/null_device.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/minimap.h"
#include "platform/safeguards.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMiniMapShips = 2000;
constexpr int kMiniMapRounds = 7;

class BenchMiniMap : public CMiniMap {
 public:
  using CMiniMap::CMiniMap;
  void SetMerging(bool on) { m_mergeTileRuns = on; }
};

struct MiniMapRepaint {
  double ms = 0.0;
  DWORD shapes[CMiniMapCore::kLayerCount] = {};
};

MiniMapRepaint MeasureMiniMap(BenchMiniMap& mini, bool ownership) {
  mini.m_paintOwnership = ownership ? 1 : 0;
  std::vector<double> times;
  MiniMapRepaint out;
  for (int round = 0; round < kMiniMapRounds; ++round) {
    const auto t0 = Clock::now();
    mini.SetDirty(true);
    mini.UpdateCanvas();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  out.ms = times[times.size() / 2];
  for (UINT layer = 0; layer < CMiniMapCore::kLayerCount; ++layer)
    for (const auto& primitive : mini.Canvas()->layer(layer)) out.shapes[layer] += primitive->shapeCount();
  return out;
}

void PrintMiniMap(const char* what, const MiniMapRepaint& merged, const MiniMapRepaint& reference) {
  std::printf("%s: %.2f ms merged, %.2f ms one rectangle a tile (%.1fx)\n", what, merged.ms, reference.ms,
              merged.ms > 0.0 ? reference.ms / merged.ms : 0.0);
  static const char* const kNames[CMiniMapCore::kLayerCount] = {
      "-",     "background", "ranges", "grid",      "stars",  "planets", "resources",
      "ships", "lines",      "-",      "anomalies", "fields", "marks"};
  for (UINT layer = 0; layer < CMiniMapCore::kLayerCount; ++layer)
    if (merged.shapes[layer] != 0 || reference.shapes[layer] != 0)
      std::printf("  layer %2u %-10s %6lu shapes (reference %lu)\n", layer, kNames[layer],
                  static_cast<unsigned long>(merged.shapes[layer]),
                  static_cast<unsigned long>(reference.shapes[layer]));
}

}  // namespace

int main() {
  SetDebugFile("/dev/null");
  qvbench::BenchMap map;
  classGalaxy& galaxy = map.Galaxy();
  CSectorMapper& mapper = map.Mapper();
  for (ULONG slot = 0; slot < 14; ++slot) galaxy.GetCivilization(slot)->Banner().m_CivType = CIV_TYPE_MAJOR;
  // Every planet owned, neighbours mostly by one empire, as empires grow.
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = galaxy.Objects().GetPlanet(i);
    planet->QVObject::SetOwner((planet->GetTileX() / 45 + 6 * (planet->GetTileY() / 45)) % 13);
    planet->SetBaseInfluence(1 + crt_rand() % 20);
  }
  mapper.UpdateZOC(&galaxy);
  qvbench::BenchValues values;
  for (int i = 0; i < kMiniMapShips; ++i) {
    classStarShip* ship = map.AddShip(values.Next(qvbench::BenchMap::kTiles),
                                      values.Next(qvbench::BenchMap::kTiles), values.Next(13));
    ship->m_lHitPoints = 10;
  }
  classVisibilityGrid& grid = mapper.GetVisibilityGrid();
  for (LONG col = 0; col < qvbench::BenchMap::kTiles; ++col)
    for (LONG row = 0; row < qvbench::BenchMap::kTiles; ++row)
      if (((col / 6) * 7 + row / 4) % 5 != 0) grid.SetCell(col, row, 1, true);
  for (LONG sx = 0; sx < qvbench::BenchMap::kSectors; ++sx)
    for (LONG sy = 0; sy < qvbench::BenchMap::kSectors; ++sy) grid.SetBlockBit(sx, sy, true);

  r9::NullDevice* device = nullptr;
  if (r9::CreateNullDevice(1024, 768, &device) != S_OK) return 1;
  ScopedHeadlessAppHooks hooks;
  hooks.SetDevice(device);
  {
    MWin root(nullptr);
    auto* mini = new BenchMiniMap(&root);
    mini->SetSize(256, 256);
    mini->Show();
    mini->m_paintAnomalies = mini->m_paintAsteroidFields = mini->m_paintRallyPoints = 1;
    if (mini->Render(device, nullptr) != S_OK) return 1;
    // The bench map fills its galaxy without the galaxy's own size: the
    // canvas takes the map's sectors.
    mini->CreateCanvas(device, CMiniMap::kCanvasSize, CMiniMap::kCanvasSize, qvbench::BenchMap::kSectors,
                       qvbench::BenchMap::kSectors, true, false);
    mini->UpdateVisibleSectors();
    mini->SetZoom(1);
    for (bool ownership : {true, false}) {
      mini->SetMerging(true);
      const MiniMapRepaint merged = MeasureMiniMap(*mini, ownership);
      mini->SetMerging(false);
      const MiniMapRepaint reference = MeasureMiniMap(*mini, ownership);
      PrintMiniMap(ownership ? "full repaint, ownership background" : "full repaint, fog of war background",
                   merged, reference);
    }
  }
  device->Release();
  return 0;
}
