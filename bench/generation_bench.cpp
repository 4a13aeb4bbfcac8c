// A new galaxy for each of the six sizes at the highest frequencies, from
// one seed. BM_GenerateMap: the map half alone (the size, the stars, the
// planets, the anomalies, the resources, the planet bonuses and the asteroid
// fields for 13 empires), with what it made ("stars", "planets",
// "anomalies", "resources", "fields" counters). BM_CreateGalaxy: the whole
// of CreateGalaxy with the begin event already set, split into the time of
// its map half ("map_ms") and of its empire half ("empire_ms": the 13
// empires, their home systems, the pirates, the minor races, the colonies'
// surfaces and the starting ships). There is no natural reference to
// compare with; the architecture's figure is for the largest galaxy with
// its empires: at most 1 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "data/race_config.h"
#include "data/ship_types.h"
#include "data/star_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/game_setup.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "platform/sync.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kGenerationEmpires = NUM_MAJOR_CIV_SLOTS;

class MapWorld {
 public:
  MapWorld() {
    m_oldMapper = g_pSectorMapper;
    g_pSectorMapper = &m_mapper;
    classGalaxy& galaxy = m_scope.Galaxy();
    for (LONG id = 0; id < 7; ++id)
      galaxy.Techs().AddStarType(("Star" + std::to_string(id)).c_str())->m_Type = id;
    for (LONG rarity : {1, 2, 5, 10})
      galaxy.Registries().GetOrCreateAnomalyType(("Oddity" + std::to_string(rarity)).c_str())->m_lCommonness =
          rarity;
    for (LONG id = 1; id <= 5; ++id)
      galaxy.Registries().GetOrCreateResourceType(("Ore" + std::to_string(id)).c_str())->m_lNumber = id;
    for (const char* design : {"ColonyShip", "SurveyShip", "SpaceMiner"})
      galaxy.Ships().GetOrCreateShipType(design, true, false)->SetModel(design);
    for (int i = 0; i < NUM_MAJOR_CIV_SLOTS; ++i) {
      RaceConfig race;
      race.AddValue("Name", ("Race" + std::to_string(i)).c_str());
      race.AddInt("CivType", CIV_TYPE_MAJOR);
      race.AddInt("RaceID", i);
      StoreRaceConfig(race, true, -1);
    }
    for (int i = 0; i < 8; ++i) {
      RaceConfig race;
      race.AddValue("Name", ("Minor" + std::to_string(i)).c_str());
      race.AddInt("CivType", CIV_TYPE_MINOR);
      StoreMinorRaceConfig(race, true, -1);
    }
  }
  ~MapWorld() {
    m_scope.Galaxy().Clearing().KillGalaxyObjects();
    g_pSectorMapper = m_oldMapper;
  }
  MapWorld(const MapWorld&) = delete;
  MapWorld& operator=(const MapWorld&) = delete;

  // One map of the size index at the highest frequencies.
  void Generate(DWORD size) {
    classGalaxy& galaxy = m_scope.Galaxy();
    galaxy.Clearing().KillGalaxyObjects();
    galaxy.Settings().m_SetupValues[classGalaxy::SETUP_STAR_FREQUENCY] = 4;
    galaxy.Settings().m_SetupValues[classGalaxy::SETUP_PLANET_FREQUENCY] = 4;
    galaxy.Settings().m_SetupValues[classGalaxy::SETUP_PLANET_CLASSES] = 4;
    galaxy.Settings().m_SetupValues[classGalaxy::SETUP_STAR_DENSITY] = 2;
    galaxy.Settings().m_SetupValues[classGalaxy::SETUP_ANOMALY_FREQUENCY] = 2;
    galaxy.Settings().m_SetupValues[classGalaxy::SETUP_ASTEROID_FREQUENCY] = 2;
    crt_srand(2226);
    galaxy.Generation().CreateRandomMap(size);
    galaxy.Generation().GenerateAsteroidFields(kGenerationEmpires);
  }

  // The whole creation of a galaxy of the size index with 13 empires and
  // eight minor races; the begin event is set, so it never waits.
  bool Create(DWORD size) {
    GameSetupRecord setup;
    for (int i = 0; i < NUM_MAJOR_CIV_SLOTS; ++i) setup.RaceName[i] = "Race" + std::to_string(i);
    setup.GalaxySize = static_cast<LONG>(size);
    setup.NumStars = 4;
    setup.NumPlanets = 4;
    setup.HabitablePlanets = 4;
    setup.StarDensity = 2;
    setup.NumAnomalies = 2;
    setup.NumAsteroids = 2;
    setup.NumMinorRaces = 8;
    crt_srand(2226);
    CGalaxyCreation::SignalBegin();
    const bool made = m_scope.Galaxy().Creation().CreateGalaxy(&setup);
    m_scope.Galaxy().Turn().StopAIThreads();
    return made;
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
  while (anomalies < MAX_ANOMALIES && galaxy.Objects().GetAnomaly(anomalies) != nullptr) ++anomalies;
  state.counters["sectors"] = static_cast<double>(galaxy.Settings().GetSectorsAcross());
  state.counters["stars"] = static_cast<double>(galaxy.Objects().GetStarCount());
  state.counters["planets"] = static_cast<double>(galaxy.Objects().GetPlanetCount());
  state.counters["anomalies"] = static_cast<double>(anomalies);
  state.counters["resources"] = static_cast<double>(galaxy.Objects().GetResourceCount());
  state.counters["fields"] = static_cast<double>(galaxy.Objects().GetAsteroidFieldCount());
}
BENCHMARK(BM_GenerateMap)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_CreateGalaxy(benchmark::State& state) {
  MapWorld world;
  const auto size = static_cast<DWORD>(state.range(0));
  double mapMs = 0.0;
  double wholeMs = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    world.Generate(size);
    const auto mapped = std::chrono::steady_clock::now();
    if (!world.Create(size)) state.SkipWithError("CreateGalaxy failed");
    const auto done = std::chrono::steady_clock::now();
    mapMs += std::chrono::duration<double, std::milli>(mapped - start).count();
    wholeMs += std::chrono::duration<double, std::milli>(done - mapped).count();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["sectors"] = static_cast<double>(world.Galaxy().Settings().GetSectorsAcross());
  state.counters["map_ms"] = mapMs / runs;
  state.counters["empire_ms"] = (wholeMs - mapMs) / runs;
}
BENCHMARK(BM_CreateGalaxy)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
