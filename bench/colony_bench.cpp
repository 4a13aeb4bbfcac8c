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

#include "bench/bench_map.h"
#include "empire/civilization.h"
#include "empire/civilization_race.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/sector_mapper.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kColonyTiles = qvbench::LargestMapGalaxy::kTiles;
constexpr LONG kColonyEmpires = 13;
constexpr LONG kColonies = MAX_PLANETS;
constexpr LONG kMiningBases = MAX_MINING_BASES;
constexpr LONG kStarbases = 200;

class ColonyGalaxy : public qvbench::LargestMapGalaxy {
 public:
  ColonyGalaxy() {
    classGalaxy& galaxy = Galaxy();
    qvbench::BenchValues values;
    for (LONG slot = 0; slot < kColonyEmpires; ++slot) {
      auto* civ = new CivilizationState();
      civ->m_PlayerID = slot;
      civ->Race().SetAIIntelligenceRating(static_cast<DWORD>(40 + 5 * slot));
      civ->Treasury().m_Treasury = 1000;
      galaxy.SetCivilization(static_cast<ULONG>(slot), civ);
    }
    for (LONG i = 0; i < kColonies; ++i) {
      classColony* colony = AddColony(i, i % kColonyEmpires, values);
      galaxy.Objects().GetPlanet(i)->m_lMoon = values.Next(4) == 0 ? 1 : 0;
      colony->m_lStarport = values.Next(3) == 0 ? 1 : 0;
      colony->m_Bonuses[COLONY_BONUS_INDUSTRY] = 5 + values.Next(40);
      colony->m_Bonuses[COLONY_BONUS_RESEARCH_POINTS] = values.Next(30);
      colony->m_Bonuses[COLONY_BONUS_FOOD] = 5 + values.Next(30);
      colony->m_Bonuses[COLONY_BONUS_MANUFACTURE] = values.Next(25);
      colony->m_Bonuses[COLONY_BONUS_MORALE] = values.Next(20);
    }
    for (LONG i = 0; i < kMiningBases; ++i) {
      auto* field = new CAsteroidField();
      field->SetIndex(i);
      galaxy.Objects().SetAsteroidField(i, field);
      auto* base = new CAsteroidFieldMiningBase();
      base->SetIndex(i);
      base->SetSectorMapper(&Mapper());
      base->SetTilePosition(values.Next(kColonyTiles), values.Next(kColonyTiles));
      base->m_lFieldIndex = i;
      base->m_lType = 1 + i % 4;
      base->m_lBonusTotal = 5 + values.Next(10);
      base->m_lBonusPlanet = values.Next(kColonies);
      galaxy.Objects().SetMiningBase(i, base);
    }
    galaxy.Objects().SetObjectCounts(0, kColonies, 0, 0, kMiningBases, kMiningBases);
    for (LONG i = 0; i < kStarbases; ++i) {
      auto* base = new classStarShip();
      base->SetIndex(i);
      base->QVObject::SetOwner(i % kColonyEmpires);
      base->SetSectorMapper(&Mapper());
      base->SetTilePosition(values.Next(kColonyTiles), values.Next(kColonyTiles));
      base->m_dwAbilities |= SHIP_ABILITY_STARBASE;
      base->m_pStarbase = std::make_unique<classStarbase>(1);
      base->m_pStarbase->m_lType = STARBASE_TYPE_ECONOMIC;
      base->m_pStarbase->m_Abilities[SB_RANGE] = values.Next(6);
      base->m_pStarbase->m_Abilities[SB_PRODUCTION_ASSIST] = 10 + values.Next(20);
      galaxy.Objects().AddShipToList(base);
      base->SetActive(true);
      Mapper().RegisterShip(base);
    }
  }
};

void BM_ColonyTurn(benchmark::State& state) {
  ColonyGalaxy world;
  crt_srand(1);
  for (auto _ : state) {
    for (LONG i = 0; i < kColonies; ++i) {
      classColony* colony = world.Galaxy().Objects().GetColony(i);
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
