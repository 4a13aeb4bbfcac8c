// The colonies' turn: UpdateTurn and CalcExpenses for 5,000 colonies of 13
// empires on a hand-built galaxy of the largest size (18 x 18 sectors), with
// 100 mining bases and 200 economic starbases whose assists every colony
// looks up. The planets have no surfaces, so the improvements' upkeep and
// the social projects are left out. Prints the time per colony
// ("per_colony", in seconds). The AI
// turn that runs these for every colony is measured as a whole elsewhere;
// this figure shows what the colonies take of it.
#include <benchmark/benchmark.h>

#include <memory>

#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "galaxy/sector_mapper.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kSectors = MAX_SECTORS_ACROSS;
constexpr LONG kTiles = kSectors * TILES_PER_SECTOR;
constexpr LONG kEmpires = 13;
constexpr LONG kColonies = MAX_PLANETS;
constexpr LONG kMiningBases = MAX_MINING_BASES;
constexpr LONG kStarbases = 200;

// A fixed sequence of tiles and values, the same on every run.
class Values {
 public:
  LONG Next(LONG below) {
    m_state = m_state * 1103515245u + 12345u;
    return static_cast<LONG>((m_state >> 8) % static_cast<DWORD>(below));
  }

 private:
  DWORD m_state = 2226;
};

class ColonyGalaxy {
 public:
  ColonyGalaxy() {
    m_mapper.SetDimensions(TILE_WORLD_SIZE, TILE_WORLD_SIZE, TILES_PER_SECTOR, TILES_PER_SECTOR, kSectors,
                           kSectors);
    m_oldMapper = g_pSectorMapper;
    g_pSectorMapper = &m_mapper;
    classGalaxy& galaxy = m_scope.Galaxy();
    g_ulLocalPlayerID = 0;
    Values values;
    for (LONG slot = 0; slot < kEmpires; ++slot) {
      auto* civ = new classCivilization();
      civ->m_PlayerID = slot;
      civ->SetAIIntelligenceRating(static_cast<DWORD>(40 + 5 * slot));
      civ->m_Treasury = 1000;
      galaxy.SetCivilization(static_cast<ULONG>(slot), civ);
    }
    for (LONG i = 0; i < kColonies; ++i) {
      auto* planet = new classPlanet();
      planet->SetIndex(i);
      planet->QVObject::SetOwner(i % kEmpires);
      planet->SetSectorMapper(&m_mapper);
      planet->SetTilePosition(values.Next(kTiles), values.Next(kTiles));
      // Off the map: no surface is made. Generating 5,000 surfaces would
      // take the whole run (surface_bench measures it).
      planet->SetActive(false);
      planet->m_lPlanetClass = 3 + values.Next(12);
      planet->m_lHabitability = 1;
      planet->m_lMoon = values.Next(4) == 0 ? 1 : 0;
      galaxy.SetPlanet(i, planet);
      auto* colony = new classColony();
      galaxy.SetColony(i, colony);
      colony->SetPlanetIndex(i);
      colony->m_lOwner = i % kEmpires;
      colony->m_lPlanetId = i;
      colony->m_lPopulation = 500 + values.Next(20000);
      colony->m_lStarport = values.Next(3) == 0 ? 1 : 0;
      colony->m_Bonuses[COLONY_BONUS_INDUSTRY] = 5 + values.Next(40);
      colony->m_Bonuses[COLONY_BONUS_RESEARCH_POINTS] = values.Next(30);
      colony->m_Bonuses[COLONY_BONUS_FOOD] = 5 + values.Next(30);
      colony->m_Bonuses[COLONY_BONUS_MANUFACTURE] = values.Next(25);
      colony->m_Bonuses[COLONY_BONUS_MORALE] = values.Next(20);
      ++galaxy.GetCivilization(static_cast<ULONG>(i % kEmpires))->m_ColonyCount;
    }
    for (LONG i = 0; i < kMiningBases; ++i) {
      auto* field = new CAsteroidField();
      field->SetIndex(i);
      galaxy.SetAsteroidField(i, field);
      auto* base = new CAsteroidFieldMiningBase();
      base->SetIndex(i);
      base->SetSectorMapper(&m_mapper);
      base->SetTilePosition(values.Next(kTiles), values.Next(kTiles));
      base->m_lFieldIndex = i;
      base->m_lType = 1 + i % 4;
      base->m_lBonusTotal = 5 + values.Next(10);
      base->m_lBonusPlanet = values.Next(kColonies);
      galaxy.SetMiningBase(i, base);
    }
    galaxy.SetObjectCounts(0, kColonies, 0, 0, kMiningBases, kMiningBases);
    for (LONG i = 0; i < kStarbases; ++i) {
      auto* base = new classStarShip();
      base->SetIndex(i);
      base->QVObject::SetOwner(i % kEmpires);
      base->SetSectorMapper(&m_mapper);
      base->SetTilePosition(values.Next(kTiles), values.Next(kTiles));
      base->m_dwAbilities |= SHIP_ABILITY_STARBASE;
      base->m_pStarbase = std::make_unique<classStarbase>(1);
      base->m_pStarbase->m_lType = STARBASE_TYPE_ECONOMIC;
      base->m_pStarbase->m_Abilities[SB_RANGE] = values.Next(6);
      base->m_pStarbase->m_Abilities[SB_PRODUCTION_ASSIST] = 10 + values.Next(20);
      galaxy.AddShipToList(base);
      base->SetActive(true);
      m_mapper.RegisterShip(base);
    }
  }
  ~ColonyGalaxy() {
    // Objects go while the mapper they are filed in still exists.
    m_scope.Galaxy().KillGalaxyObjects();
    g_pSectorMapper = m_oldMapper;
  }
  ColonyGalaxy(const ColonyGalaxy&) = delete;
  ColonyGalaxy& operator=(const ColonyGalaxy&) = delete;

  classGalaxy& Galaxy() { return m_scope.Galaxy(); }

 private:
  CSectorMapper m_mapper;
  CSectorMapper* m_oldMapper = nullptr;
  GalaxyScope m_scope;
};

void BM_ColonyTurn(benchmark::State& state) {
  ColonyGalaxy world;
  crt_srand(1);
  for (auto _ : state) {
    for (LONG i = 0; i < kColonies; ++i) {
      classColony* colony = world.Galaxy().GetColony(i);
      colony->UpdateTurn();
      benchmark::DoNotOptimize(colony->CalcExpenses());
    }
  }
  state.counters["per_colony"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kColonies,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ColonyTurn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
