// Planet-surface generation, in surfaces per second, from the bundled data:
//   Midpoint     a class without a height map: a 512 x 256 fractal field
//   CachedRaw    a RAW height map another field keeps in the cache
//   UncachedRaw  the same map read from disk for every surface (the cache
//                empties with the last field that uses it)
// and the memory the height-map cache holds while a map is shared.
// Generation runs once per planet, on demand or on the background thread,
// so these figures bound the cost of opening a planet for the first time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "data/xml_file.h"
#include "objects/height_field.h"
#include "objects/height_map_index.h"
#include "objects/planet.h"
#include "objects/planet_description.h"
#include "objects/planet_surface.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/safeguards.h"

namespace {

// A bundled map whose name matches no class pattern of the planets below;
// the planet names it as its terrain file.
const char kRawMap[] = "p9_h1_w256_h128.raw";

void LoadBundledData() {
  const std::string data = plat::InstallFolder() + "/Data";
  pugi::xml_document doc;
  if (ParseDataFile((data + "/PlanetDescriptions.xml").c_str(), doc)) LoadPlanetDescriptions(doc);
  BuildHeightMapIndex((data + "/HeightMaps").c_str(), true);
}

// A planet of a class no bundled height map serves; with raw, it names a
// bundled map as its terrain file.
std::unique_ptr<classPlanet> MakePlanet(bool raw) {
  auto planet = std::make_unique<classPlanet>();
  planet->m_lPlanetClass = 15;
  planet->m_lHabitability = 1;
  if (raw) planet->m_HeightMap = kRawMap;
  return planet;
}

// The file of a bundled map at the size its name gives.
HeightMapSource SourceFor(const std::string& path) {
  LONG width = HEIGHT_MAP_DEFAULT_WIDTH;
  LONG height = HEIGHT_MAP_DEFAULT_HEIGHT;
  ReadHeightMapSizeTags(path, &width, &height);
  return HeightMapSource{path, static_cast<DWORD>(width), static_cast<DWORD>(height)};
}

void Run(benchmark::State& state, bool raw) {
  const std::unique_ptr<classPlanet> planet = MakePlanet(raw);
  const DWORD reads = GetHeightMapFileReads();
  DWORD seed = 1;
  for (auto _ : state) {
    auto* surface = new CPlanetSurface();
    surface->AddRef();
    surface->SetSeed(seed++);
    surface->Generate(planet.get(), SurfaceSize{SURFACE_ROWS, SURFACE_COLUMNS},
                      SURFACE_GENERATE_PARAM);
    benchmark::DoNotOptimize(surface->CountPrairieTiles());
    surface->Release();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["file_reads"] = benchmark::Counter(static_cast<double>(GetHeightMapFileReads() - reads),
                                                    benchmark::Counter::kAvgIterations);
}

void Midpoint(benchmark::State& state) { Run(state, false); }
BENCHMARK(Midpoint)->Unit(benchmark::kMillisecond);

void CachedRaw(benchmark::State& state) {
  // Another field on the same file keeps it in the cache throughout.
  CPregeneratedFileHF holder;
  if (!holder.LoadFromFile(SourceFor(FindHeightMapFile(kRawMap)))) {
    state.SkipWithError("the bundled height map did not load");
    return;
  }
  Run(state, true);
  state.counters["cache_bytes"] = static_cast<double>(GetHeightMapCacheBytes());
}
BENCHMARK(CachedRaw)->Unit(benchmark::kMillisecond);

void UncachedRaw(benchmark::State& state) { Run(state, true); }
BENCHMARK(UncachedRaw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  SetDebugFile("/dev/null");
  LoadBundledData();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // The most the cache holds with the bundled data: every map in use.
  std::vector<std::unique_ptr<CPregeneratedFileHF>> holders;
  const std::string folder = plat::InstallFolder() + "/Data/HeightMaps";
  for (const std::string& name : plat::ListFolder(folder, "*.raw")) {
    holders.push_back(std::make_unique<CPregeneratedFileHF>());
    holders.back()->LoadFromFile(SourceFor(folder + "/" + name));
  }
  std::printf("height-map cache with every bundled map in use: %zu bytes in %zu maps\n",
              GetHeightMapCacheBytes(), GetHeightMapCacheSize());
  return 0;
}
