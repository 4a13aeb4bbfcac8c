// The empires' own steps of a turn (research, leases, treasury, influence,
// statistics and history) for 13 empires on a galaxy of the largest size
// late in a game: 5,000 colonies, 2,600 ships, zones of control painted
// round every tenth colony, 300 turns of history. Each step is timed alone
// for all 13 empires and printed per step ("us" per turn for the 13).
// CalcTerritoryShare is also timed against the plain walk that asks the
// galaxy for the owner of every tile, and the ratio is printed.
//
// Two galaxies: the runner's game of the largest size after 300 turns (13
// empires, the AI benches' seed, bench/ai_bench_game.h), played here first,
// and a hand-built one that holds the counts a full late game walks
// (every planet a colony, 2,600 ships, 300 technologies, 300 turns of
// history; its planets have no surfaces, so the improvements' upkeep is
// left out). The steps are timed on each; the printed totals are per
// galaxy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/ai_bench_game.h"
#include "bench/bench_map.h"
#include "core/debug_log.h"
#include "data/empire_records.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_race.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/zoc_map.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kTurnTiles = qvbench::LargestMapGalaxy::kTiles;
constexpr LONG kTurnEmpires = NUM_MAJOR_CIV_SLOTS;
constexpr LONG kEmpireColonies = MAX_PLANETS;
constexpr LONG kShipsPerEmpire = 200;
constexpr LONG kTechs = 300;
constexpr LONG kTurn = 300;

class LateGalaxy : public qvbench::LargestMapGalaxy {
 public:
  LateGalaxy() {
    classGalaxy& galaxy = Galaxy();
    galaxy.Calendar().SetTurnNumber(kTurn);
    galaxy.Turn().m_lFirstTurn = 0;
    qvbench::BenchValues values;
    for (LONG i = 0; i < kTechs; ++i) {
      classTech* tech = galaxy.Techs().GetOrCreateTech(("Tech" + std::to_string(i)).c_str());
      tech->m_Cost = static_cast<DWORD>(100 + 10 * i);
      if (i > 0) tech->m_Requirements[0] = values.Next(i);
      tech->m_Resolved = 1;
    }
    for (LONG slot = 0; slot < kTurnEmpires; ++slot) {
      auto* civ = new CivilizationState();
      civ->m_PlayerID = slot;
      civ->Banner().m_CivType = CIV_TYPE_MAJOR;
      civ->Race().SetAIIntelligenceRating(static_cast<DWORD>(40 + 5 * slot));
      civ->Treasury().m_Treasury = 5000;
      galaxy.SetCivilization(static_cast<ULONG>(slot), civ);
      civ->Research().ResetResearchForGalaxy();
      for (LONG id = 1; id < kTechs / 2; ++id) civ->Research().SetTechKnown(id);
      civ->Research().m_ResearchTarget = kTechs / 2 + slot;
      civ->Research().SetTechsResearchedStat(kTechs / 2);
      for (int series = 0; series < classCivilization::NUM_HISTORY_SERIES - 1; ++series)
        for (LONG t = 0; t < kTurn; ++t) civ->Statistics().GetHistory(series)[t] = 1000 + values.Next(100000);
      for (LONG l = 0; l < 5; ++l)
        civ->Leases().AddLease(2, static_cast<DWORD>(100 + values.Next(900)), nullptr);
    }
    for (LONG i = 0; i < kEmpireColonies; ++i) {
      // Off the map, so the influence walk finds the planets and skips them.
      classColony* colony = AddColony(i, i % kTurnEmpires, values);
      classPlanet* planet = galaxy.Objects().GetPlanet(i);
      planet->SetBaseInfluence(5 + values.Next(20));
      colony->m_lMorale = 20 + values.Next(80);
      if (i % 10 == 0)
        Mapper().GetZOCMap().SetInfluenceSource(planet->GetTileX(), planet->GetTileY(), i % kTurnEmpires,
                                                3.0f + values.Next(4), 6.0f);
    }
    galaxy.Objects().SetObjectCounts(0, kEmpireColonies, 0, 0, 0, 0);
    for (LONG slot = 0; slot < kTurnEmpires; ++slot) {
      for (LONG s = 0; s < kShipsPerEmpire; ++s) {
        auto* ship = new classStarShip();
        ship->QVObject::SetOwner(slot);
        ship->SetTilePosition(values.Next(kTurnTiles), values.Next(kTurnTiles));
        ship->m_dwAbilities = s % 4 == 0 ? SHIP_ABILITY_TRADE : SHIP_ABILITY_ARMED;
        ship->m_lBaseHitPoints = 30 + values.Next(200);
        ship->m_lPaysUpkeep = 1;
        ship->m_lUpkeep = 1 + values.Next(5);
        galaxy.Objects().AddShipToList(ship);
      }
    }
  }

  void ForEachEmpire(const std::function<void(classCivilization&)>& fn) {
    for (LONG slot = 0; slot < kTurnEmpires; ++slot) fn(*Galaxy().GetCivilization(static_cast<ULONG>(slot)));
  }
};

LateGalaxy& World() {
  static LateGalaxy world;
  return world;
}

struct Step {
  const char* name;
  std::function<void(classCivilization&)> run;
};

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"CalcTerritoryShare", [](classCivilization& c) { c.Statistics().CalcTerritoryShare(); }},
      {"CalcTotalPopulation", [](classCivilization& c) { c.Statistics().CalcTotalPopulation(); }},
      {"CalcTotalProduction", [](classCivilization& c) { c.Statistics().CalcTotalProduction(); }},
      {"CalcInfluencePerTurn",
       [](classCivilization& c) { c.Influence().m_InfluenceTotal += c.Influence().CalcInfluencePerTurn(); }},
      {"CountShips", [](classCivilization& c) { c.Statistics().CountShips(); }},
      {"CalcMilitaryMight", [](classCivilization& c) { c.Statistics().CalcMilitaryMight(); }},
      {"RecalcLeasePayments", [](classCivilization& c) { c.Leases().RecalcLeasePayments(); }},
      {"ProcessTurnMoney", [](classCivilization& c) { c.Treasury().ProcessTurnMoney(); }},
      {"ApplyCreativeAbility", [](classCivilization& c) { c.Research().ApplyCreativeAbility(); }},
      {"AddResearchPoints", [](classCivilization& c) { c.Research().AddResearchPoints(1); }},
      {"UpdateTurnScores", [](classCivilization& c) { c.Statistics().UpdateTurnScores(); }},
      {"UpdateStatistics", [](classCivilization& c) { c.Statistics().UpdateStatistics(); }},
      {"CalcRankings", [](classCivilization& c) { c.Statistics().CalcRankings(); }},
      {"RecordHistory", [](classCivilization& c) { c.Statistics().RecordHistory(kTurn); }},
  };
  return steps;
}

constexpr const char* kRunnerLabel = "runner ";

// The runner's game at turn 300, made on first use. Kept for the program's
// life: its galaxy and the runner's processes would outlive what they use
// at exit.
qvbench::AiBenchGame& RunnerGame() {
  static auto* game = [] {
    auto* made = new qvbench::AiBenchGame(MAX_SECTORS_ACROSS, AIWorkerMode::Synchronous, qvbench::AiBenchMap::Runner);
    made->PlayTo(kTurn);
    return made;
  }();
  return *game;
}

void RunnerEmpireStep(benchmark::State& state) {
  const Step& step = Steps()[static_cast<size_t>(state.range(0))];
  qvbench::AiBenchGame& game = RunnerGame();
  // The runner's galaxy is the one the rules reach while its steps run (they
  // run before the hand-built galaxy is made, which installs its own).
  GalaxyScope installed(game.scope.Galaxy());
  state.SetLabel(std::string(kRunnerLabel) + step.name);
  for (auto _ : state)
    for (LONG slot = 0; slot < kTurnEmpires; ++slot)
      if (classCivilization* civ = game.scope.Galaxy().GetCivilization(static_cast<ULONG>(slot))) step.run(*civ);
}
BENCHMARK(RunnerEmpireStep)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);

void EmpireStep(benchmark::State& state) {
  const Step& step = Steps()[static_cast<size_t>(state.range(0))];
  LateGalaxy& world = World();
  state.SetLabel(step.name);
  for (auto _ : state) world.ForEachEmpire(step.run);
}
BENCHMARK(EmpireStep)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);

// The reference for CalcTerritoryShare: the galaxy asked for the owner of
// every tile, row by row, for every empire.
constexpr const char* kTerritoryWalk = "territory by a walk over every tile";

void TerritoryWalk(benchmark::State& state) {
  LateGalaxy& world = World();
  state.SetLabel(kTerritoryWalk);
  LONGLONG owned = 0;
  for (auto _ : state) {
    world.ForEachEmpire([&owned](classCivilization& civ) {
      for (LONG row = 0; row < kTurnTiles; ++row)
        for (LONG col = 0; col < kTurnTiles; ++col)
          if (g_pGalaxy->Map().GetZOCOwner(col, row) == civ.m_PlayerID) ++owned;
    });
    benchmark::DoNotOptimize(owned);
  }
}
BENCHMARK(TerritoryWalk)->Unit(benchmark::kMicrosecond);

class StepReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.iterations > 0) m_Times.emplace_back(run.report_label, run.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  std::vector<std::pair<std::string, double>> m_Times;
};

}  // namespace

int main(int argc, char** argv) {
  SetDebugFile("/dev/null");
  crt_srand(1);
  benchmark::Initialize(&argc, argv);
  StepReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double total = 0.0;
  double runnerTotal = 0.0;
  double territory = 0.0;
  double walk = 0.0;
  const std::string runner = kRunnerLabel;
  for (const auto& [name, time] : reporter.m_Times) {
    if (name == kTerritoryWalk) {
      walk = time;
      continue;
    }
    if (name == "CalcTerritoryShare") territory = time;
    std::printf("phase-0 step %-29s %10.1f us for 13 empires\n", name.c_str(), time);
    (name.compare(0, runner.size(), runner) == 0 ? runnerTotal : total) += time;
  }
  std::printf("phase-0 steps of the empires' economy, research and statistics: %.1f us a turn "
              "(the runner's turn-300 game: %.1f us)\n",
              total, runnerTotal);
  if (territory > 0.0 && walk > 0.0)
    std::printf(
        "territory shares of 13 empires, %dx%d tiles: %.1f us, the walk over every tile %.1f us, "
        "ratio %.1f\n",
        static_cast<int>(kTurnTiles), static_cast<int>(kTurnTiles), territory, walk, walk / territory);
  benchmark::Shutdown();
  return 0;
}
