// The map half of a new game for each of the six galaxy sizes at the
// highest frequencies: the size, the stars, the planets, the anomalies, the
// resources, the planet bonuses and the asteroid fields (for 13 empires),
// from one seed. There is no natural reference to compare with, so each
// size prints its wall time and what it made ("stars", "planets",
// "anomalies", "resources", "fields" counters). The architecture's figure
// is for the largest galaxy with its empires: at most 1 s; the map half is
// printed against it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "data/star_types.h"
#include "galaxy/galaxy.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kEmpires = NUM_MAJOR_CIV_SLOTS;

class MapWorld {
 public:
  MapWorld() {
    m_oldMapper = g_pSectorMapper;
    g_pSectorMapper = &m_mapper;
    classGalaxy& galaxy = m_scope.Galaxy();
    for (LONG id = 0; id < 7; ++id) galaxy.AddStarType(("Star" + std::to_string(id)).c_str())->m_Type = id;
    for (LONG rarity : {1, 2, 5, 10})
      galaxy.GetOrCreateAnomalyType(("Oddity" + std::to_string(rarity)).c_str())->m_lCommonness = rarity;
    for (LONG id = 1; id <= 5; ++id)
      galaxy.GetOrCreateResourceType(("Ore" + std::to_string(id)).c_str())->m_lNumber = id;
  }
  ~MapWorld() {
    m_scope.Galaxy().KillGalaxyObjects();
    g_pSectorMapper = m_oldMapper;
  }
  MapWorld(const MapWorld&) = delete;
  MapWorld& operator=(const MapWorld&) = delete;

  // One map of the size index at the highest frequencies.
  void Generate(DWORD size) {
    classGalaxy& galaxy = m_scope.Galaxy();
    galaxy.KillGalaxyObjects();
    galaxy.m_SetupValues[classGalaxy::SETUP_STAR_FREQUENCY] = 4;
    galaxy.m_SetupValues[classGalaxy::SETUP_PLANET_FREQUENCY] = 4;
    galaxy.m_SetupValues[classGalaxy::SETUP_PLANET_CLASSES] = 4;
    galaxy.m_SetupValues[classGalaxy::SETUP_STAR_DENSITY] = 2;
    galaxy.m_SetupValues[classGalaxy::SETUP_ANOMALY_FREQUENCY] = 2;
    galaxy.m_SetupValues[classGalaxy::SETUP_ASTEROID_FREQUENCY] = 2;
    crt_srand(2226);
    galaxy.CreateRandomMap(size);
    galaxy.GenerateAsteroidFields(kEmpires);
  }

  classGalaxy& Galaxy() { return m_scope.Galaxy(); }

 private:
  CSectorMapper m_mapper;
  CSectorMapper* m_oldMapper = nullptr;
  GalaxyScope m_scope;
};

void BM_GenerateMap(benchmark::State& state) {
  MapWorld world;
  const auto size = static_cast<DWORD>(state.range(0));
  for (auto _ : state) world.Generate(size);
  classGalaxy& galaxy = world.Galaxy();
  LONG anomalies = 0;
  while (anomalies < MAX_ANOMALIES && galaxy.GetAnomaly(anomalies) != nullptr) ++anomalies;
  state.counters["sectors"] = static_cast<double>(galaxy.GetSectorsAcross());
  state.counters["stars"] = static_cast<double>(galaxy.GetStarCount());
  state.counters["planets"] = static_cast<double>(galaxy.GetPlanetCount());
  state.counters["anomalies"] = static_cast<double>(anomalies);
  state.counters["resources"] = static_cast<double>(galaxy.GetResourceCount());
  state.counters["fields"] = static_cast<double>(galaxy.GetAsteroidFieldCount());
}
BENCHMARK(BM_GenerateMap)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
