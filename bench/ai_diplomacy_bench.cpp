// The AI's diplomacy review: EvaluateDiplomacy per empire with 4, 13 and 36
// living empires that have all met, and GetAttitude per pair among them,
// on an AI-only game of 8 x 8 sectors played to turn 30 with synchronous
// workers. Slots 13..35 are filled with further computer empires for the
// 36. Each fixture prints its state hash before it is timed, so a speed-up
// that changes what the AI does shows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "bench/ai_bench_game.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scope.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kDiplomacySectors = 8;
constexpr LONG kDiplomacySeed = 2226;
constexpr LONG kDiplomacyTurn = 30;
constexpr LONG kDiplomacyFramesPerTurn = 10000;

struct DiplomacyGame {
  explicit DiplomacyGame(LONG empires) {
    classGalaxy& g = scope.Galaxy();
    MakeAiGameGalaxy(g, kDiplomacySectors, empires < NUM_MAJOR_CIV_SLOTS ? empires : NUM_MAJOR_CIV_SLOTS,
                     kDiplomacySeed);
    {
      CAIGameRunner runner(g, AIWorkerMode::Synchronous);
      runner.RunTurns(kDiplomacyTurn, kDiplomacyTurn * kDiplomacyFramesPerTurn);
    }
    for (LONG slot = NUM_MAJOR_CIV_SLOTS; slot < empires; ++slot) {
      auto* civ = new classAICivilization_General();
      civ->m_PlayerID = slot;
      civ->m_CivType = CIV_TYPE_MINOR;
      civ->m_IntelligenceRating = 50;
      civ->m_DisplayName = "Minor" + std::to_string(slot);
      g.SetCivilization(static_cast<ULONG>(slot), civ);
      civ->ResetResearchForGalaxy();
    }
    for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
      classCivilization* civ = g.GetCivilization(static_cast<ULONG>(slot));
      if (civ == nullptr || civ->Banner().m_Eliminated != 0) continue;
      civs.push_back(civ);
    }
    // Everybody has met everybody; a war already fought stays.
    for (classCivilization* a : civs)
      for (classCivilization* b : civs)
        if (a != b &&
            a->Relations().GetRelation(static_cast<ULONG>(b->m_PlayerID)) == classCivilization::RELATION_NONE)
          a->Relations().SetRelation(static_cast<ULONG>(b->m_PlayerID), 5);
    std::printf("fixture: %ld living empires at turn %ld, state hash %016llx\n",
                static_cast<long>(civs.size()), static_cast<long>(g.Calendar().GetTurnNumber()),
                static_cast<unsigned long long>(g.Saves().ComputeStateHash()));
  }
  GalaxyScope scope;
  std::vector<classCivilization*> civs;
};

// One fixture at a time, made again when the empire count changes and
// dropped before the program ends.
std::unique_ptr<DiplomacyGame> g_game;
LONG g_gameEmpires = 0;

DiplomacyGame& Fixture(LONG empires) {
  if (g_game == nullptr || g_gameEmpires != empires) {
    g_game.reset();
    g_game = std::make_unique<DiplomacyGame>(empires);
    g_gameEmpires = empires;
  }
  return *g_game;
}

void BM_EvaluateDiplomacy(benchmark::State& state) {
  DiplomacyGame& game = Fixture(static_cast<LONG>(state.range(0)));
  crt_srand(1);
  LONG reviews = 0;
  for (auto _ : state) {
    for (classCivilization* civ : game.civs) {
      civ->AI().EvaluateDiplomacy();
      ++reviews;
    }
  }
  state.SetItemsProcessed(reviews);
  state.counters["empires"] = static_cast<double>(game.civs.size());
}
BENCHMARK(BM_EvaluateDiplomacy)->Arg(4)->Arg(13)->Arg(36)->ArgName("empires")->Unit(benchmark::kMicrosecond);

void BM_GetAttitudeAmongThem(benchmark::State& state) {
  DiplomacyGame& game = Fixture(static_cast<LONG>(state.range(0)));
  crt_srand(1);
  LONG pairs = 0;
  for (auto _ : state) {
    for (classCivilization* a : game.civs)
      for (classCivilization* b : game.civs)
        if (a != b) {
          benchmark::DoNotOptimize(a->AI().GetAttitude(b));
          ++pairs;
        }
  }
  state.SetItemsProcessed(pairs);
}
BENCHMARK(BM_GetAttitudeAmongThem)
    ->Arg(4)
    ->Arg(13)
    ->Arg(36)
    ->ArgName("empires")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// The fixture goes before the program ends, while the galaxy's globals stand.
int main(int argc, char** argv) {
  return qvbench::RunBenchmarksThenTable(argc, argv, [] { g_game.reset(); });
}
