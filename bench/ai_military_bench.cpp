// The AI's military planning on the largest map (18 x 18 sectors): the
// mission walk (RunShipMissions) of one empire with 10, 100 and 500 own
// warships among 1,000 and 5,000 ships in the galaxy, with the scaling
// exponent fitted over the own ship counts; the mission assignment and the
// rally-point placement per empire; and the whole military phase with the
// effective CPU usage 0 and 100 ("AIMaxCPU" off and on). Every table line
// carries the state hash of its fixture after the run, so a speed-up that
// changes what the AI does shows. Timed runs, printed; nothing asserts a
// time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/ai_civilization.h"
#include "bench/bench_map.h"
#include "bench/bench_parts.h"
#include "bench/best_of_runs.h"
#include "core/property_bucket.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "platform/safeguards.h"

namespace {

using qvbench::Part;
using qvbench::TimeMs;

constexpr LONG kMilitaryEmpires = 13;

// The map with an AI empire of the General class in every major slot, all
// at war with slot 0, and warships spread over the map: own of slot 0,
// the rest shared by the others.
class MilitaryFixture {
 public:
  MilitaryFixture(LONG own, LONG total) {
    ClearComponentDefs();
    m_design = new classShipTypes();
    m_design->SetName("BenchRaider");
    for (CComponentDef* part : {Part({{"Name", "BenchHull"},
                                      {"ComponentClass", "6"},
                                      {"Size", "200"},
                                      {"HP", "30"},
                                      {"Speed", "3"},
                                      {"Range", "6"},
                                      {"Logistics", "2"},
                                      {"Cost", "50"}}),
                                Part({{"Name", "BenchGun"},
                                      {"ComponentClass", "1"},
                                      {"Size", "2"},
                                      {"Damage", "8"},
                                      {"Class", "0"}})})
      m_design->AddComponent(part);
    classGalaxy& g = m_map.Galaxy();
    g.Ships().AddShipType(m_design);
    g.Settings().m_bRangeDisabled = true;
    g.Calendar().SetTurnNumber(120);
    for (LONG slot = 0; slot < kMilitaryEmpires; ++slot) {
      auto* civ = new classAICivilization_General();
      civ->m_PlayerID = slot;
      civ->m_CivType = CIV_TYPE_MAJOR;
      civ->m_IntelligenceRating = 80;
      civ->m_EnemyMight = 1000;
      civ->SetRaceAbility(ABILITY_LOGISTICS, 40);
      civ->RecalcAllAbilities();
      g.SetCivilization(static_cast<ULONG>(slot), civ);
    }
    for (LONG slot = 1; slot < kMilitaryEmpires; ++slot) {
      g.GetCivilization(0)->Relations().SetRelation(static_cast<ULONG>(slot),
                                                    classCivilization::RELATION_WAR);
      g.GetCivilization(static_cast<ULONG>(slot))
          ->Relations()
          .SetRelation(0, classCivilization::RELATION_WAR);
    }
    // Every fourth planet belongs to an empire, by turns.
    for (LONG i = 0; i < g.Objects().GetPlanetCount(); i += 4)
      if (classPlanet* planet = g.Objects().GetPlanet(i))
        planet->QVObject::SetOwner((i / 4) % kMilitaryEmpires);
    for (LONG i = 0; i < total; ++i) {
      const auto tile = m_map.RandomFreeTile();
      const LONG owner = i < own ? 0 : 1 + i % (kMilitaryEmpires - 1);
      auto* ship = new classStarShip(m_design);
      ship->SetIndex(m_next++);
      ship->SetOwner(owner);
      ship->SetSectorMapper(&m_map.Mapper());
      ship->SetTilePosition(tile.first, tile.second);
      ship->m_lAiRole = 4;
      ship->m_lMovesLeft = ship->m_lMovesPerTurn = 3;
      g.Objects().AddShipToList(ship);
      ship->SetActive(true);
      m_map.Mapper().RegisterShip(ship);
    }
  }
  ~MilitaryFixture() {
    m_map.Galaxy().Clearing().KillGalaxyObjects();
    m_map.Galaxy().Ships().ClearShipDesigns();
    ClearComponentDefs();
  }
  MilitaryFixture(const MilitaryFixture&) = delete;
  MilitaryFixture& operator=(const MilitaryFixture&) = delete;

  classGalaxy& Galaxy() { return m_map.Galaxy(); }
  classCivilization& Empire(LONG slot) { return *Galaxy().GetCivilization(static_cast<ULONG>(slot)); }
  unsigned long long Hash() { return Galaxy().Saves().ComputeStateHash(); }

 private:
  qvbench::BenchMap m_map;
  classShipTypes* m_design = nullptr;
  LONG m_next = 1;
};

// The mean of a few runs after one warm-up run (the first run gives every
// ship its mission; the later ones walk ships that have one).
template <typename Fn>
double MeanMs(Fn fn, int runs = 3) {
  fn();
  double sum = 0.0;
  for (int i = 0; i < runs; ++i) sum += TimeMs(fn);
  return sum / runs;
}

void PrintMissionWalkTable() {
  std::printf("\nRunShipMissions of slot 0 (ms per walk), 18 x 18 sectors\n");
  std::printf("%8s %8s %12s %18s\n", "ships", "own", "ms", "state hash");
  for (LONG total : {1000, 5000}) {
    std::vector<std::pair<double, double>> points;
    for (LONG own : {10, 100, 500}) {
      MilitaryFixture f(own, total);
      classCivilization& civ = f.Empire(0);
      civ.AI().AssignShipMissions();
      const double ms = MeanMs([&civ] { civ.AI().RunShipMissions(); });
      std::printf("%8ld %8ld %12.3f %18llx\n", static_cast<long>(total), static_cast<long>(own), ms,
                  f.Hash());
      points.emplace_back(std::log(static_cast<double>(own)), std::log(ms > 0.0 ? ms : 1e-6));
    }
    // Least-squares slope of log(time) over log(own ships).
    double mx = 0.0, my = 0.0;
    for (const auto& p : points) {
      mx += p.first;
      my += p.second;
    }
    mx /= static_cast<double>(points.size());
    my /= static_cast<double>(points.size());
    double num = 0.0, den = 0.0;
    for (const auto& p : points) {
      num += (p.first - mx) * (p.second - my);
      den += (p.first - mx) * (p.first - mx);
    }
    std::printf("scaling exponent over own ships at %ld ships: %.2f\n", static_cast<long>(total),
                den > 0.0 ? num / den : 0.0);
  }
}

void PrintEmpireStepTable() {
  std::printf("\nPer empire (ms), 13 empires, 1,000 ships\n");
  std::printf("%-22s %12s %18s\n", "step", "ms", "state hash");
  {
    MilitaryFixture f(100, 1000);
    double sum = 0.0;
    for (LONG slot = 0; slot < kMilitaryEmpires; ++slot) {
      classCivilization& civ = f.Empire(slot);
      sum += TimeMs([&civ] { civ.AI().AssignShipMissions(); });
    }
    std::printf("%-22s %12.3f %18llx\n", "AssignShipMissions", sum / kMilitaryEmpires, f.Hash());
    sum = 0.0;
    for (LONG slot = 0; slot < kMilitaryEmpires; ++slot) {
      classCivilization& civ = f.Empire(slot);
      sum += TimeMs([&civ] { civ.AI().PlaceRallyPoints(); });
    }
    std::printf("%-22s %12.3f %18llx\n", "PlaceRallyPoints", sum / kMilitaryEmpires, f.Hash());
  }
  for (LONG maxCpu : {0, 1}) {
    MilitaryFixture f(100, 1000);
    f.Galaxy().Turn().m_lAIMaxCPU = maxCpu;
    double sum = 0.0;
    for (LONG slot = 0; slot < kMilitaryEmpires; ++slot) {
      classCivilization& civ = f.Empire(slot);
      sum += TimeMs([&civ] { civ.AI().PlanMilitaryTurn(); });
    }
    std::printf("%-22s %12.3f %18llx\n", maxCpu != 0 ? "military, AIMaxCPU on" : "military, AIMaxCPU off",
                sum / kMilitaryEmpires, f.Hash());
  }
}

// The mission walk as a Google Benchmark too, so --benchmark_filter finds
// it: own ships x total ships.
void BM_RunShipMissions(benchmark::State& state) {
  MilitaryFixture f(static_cast<LONG>(state.range(0)), static_cast<LONG>(state.range(1)));
  classCivilization& civ = f.Empire(0);
  civ.AI().AssignShipMissions();
  for (auto _ : state) civ.AI().RunShipMissions();
  state.counters["state_hash_low"] = static_cast<double>(f.Hash() & 0xFFFFFFu);
}
BENCHMARK(BM_RunShipMissions)
    ->ArgsProduct({{10, 100, 500}, {1000}})
    ->ArgNames({"own", "ships"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintMissionWalkTable();
  PrintEmpireStepTable();
  return 0;
}
