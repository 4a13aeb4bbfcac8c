// Ship creation on the galaxy map: 500 ships of 20 configurations (the
// bundled designs' generated configurations and models) made through the
// ship model caches, against the same 500 made without them, on the
// recording device. Prints both times per ship and their ratio; asserts
// nothing. Every ship is released before the next round.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/best_of_runs.h"
#include "data/hardpoint_prefs.h"
#include "graphics/ship_creation.h"
#include "graphics/ship_graphic.h"
#include "graphics/ship_model_cache.h"
#include "platform/files.h"
#include "render9/null_device.h"
#include "scene3d/resource_manager.h"
#include "scene3d/scene.h"
#include "platform/safeguards.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCreatedShips = 500;
constexpr int kConfigs = 20;
// Each round adds one time, and the median keeps a single disturbed round from setting the figure.
constexpr int kCreationRounds = 5;

// Milliseconds of the median round; each round makes and releases kShips.
double MedianRoundMs(IScene* scene, const std::string& folder, const std::vector<std::string>& models,
                     bool caches, int* made) {
  std::vector<double> times;
  for (int round = 0; round < kCreationRounds; ++round) {
    // Both caches are emptied before the clock starts, so each round begins cold. With 20 models
    // the cached figure therefore includes the first ship of each model as well as the 480
    // repeats.
    ClearShipModelCaches();
    ClearHardpointPrefsCache();
    std::vector<CShipGraphic*> ships;
    const auto t0 = Clock::now();
    for (int i = 0; i < kCreatedShips; ++i) {
      // Models are taken in turn, so 500 ships over 20 models give 25 of each. The list must not
      // be empty, or the modulo divides by zero; main returns early in that case.
      const std::string& model = models[static_cast<size_t>(i) % models.size()];
      // The position wraps on a 15 by 15 block: ship 16 gets 1, 1, and ship 226 gets 1, 0, the
      // same as ship 1.
      ships.push_back(CreateShipGraphicFromConfig(scene, 0, 0, i % 15, i / 15 % 15, model.c_str(), "MES",
                                                  folder.c_str(), false, caches));
    }
    // The time is taken before the releases below, so it covers creation alone.
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    *made = 0;
    // A failed creation leaves a null entry, which is skipped here. The count restarts each round,
    // so the caller sees the last round's.
    for (CShipGraphic* ship : ships) {
      if (ship != nullptr) {
        ++*made;
        ship->Release();
      }
    }
  }
  return qvbench::Median(times);
}

}  // namespace

int main() {
  const std::string install = QV_SOURCE_ROOT "/gamedata";
  const std::string folder = install + "/Data/ShipCfg";
  std::vector<std::string> models;
  for (const std::string& name : plat::ListFolder(folder, "MES_*.shipcfg")) {
    if (static_cast<int>(models.size()) == kConfigs) break;
    // For "MES_Abc.shipcfg", 15 characters, this takes 15 - 4 - 8 = 3 characters from index 4:
    // "Abc".
    models.push_back(name.substr(4, name.size() - 4 - 8));  // "MES_" ... ".shipcfg"
  }
  if (models.empty()) {
    std::printf("ship creation: no configurations in %s (tools/gfx/ships.py makes them)\n", folder.c_str());
    return 1;
  }
  r9::NullDevice* device = nullptr;
  if (r9::CreateNullDevice(64, 64, &device) != S_OK) return 1;
  InitializeGlobalResourceManager();
  ResourceManagerSetBaseDirectory("gfx");
  for (const char* pattern : {"*.png", "*.x", "*.fx"})
    ResourceManagerRegisterFiles((install + "/gfx").c_str(), pattern);
  IScene* scene = CreateScene(device);

  int madeCached = 0, madePlain = 0;
  const double cached = MedianRoundMs(scene, folder, models, true, &madeCached);
  const double plain = MedianRoundMs(scene, folder, models, false, &madePlain);
  std::printf("ship creation: %d ships of %zu configurations, median of %d rounds\n", kCreatedShips,
              models.size(), kCreationRounds);
  std::printf("  through the caches: %.1f ms (%.1f us a ship, %d made)\n", cached,
              cached * 1000.0 / kCreatedShips, madeCached);
  std::printf("  without caches:     %.1f ms (%.1f us a ship, %d made)\n", plain,
              plain * 1000.0 / kCreatedShips, madePlain);
  // Plain time over cached time, so 30 ms against 10 ms prints 3.0x.
  std::printf("  ratio: the caches make ships %.1fx as fast\n", cached > 0.0 ? plain / cached : 0.0);

  // The caches are emptied while the scene and device still exist.
  ClearShipModelCaches();
  ClearHardpointPrefsCache();
  scene->Cleanup();
  scene->Delete();
  device->Release();
  DestroyGlobalResourceManager();
  return 0;
}
