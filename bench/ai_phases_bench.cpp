// The AI's planning phases, one empire at a time: the time of each of the
// four phases (diplomacy, research, military, production) per empire, mean
// and worst over the empires, on the smallest (3 x 3) and the largest
// (18 x 18) galaxy after 1, 100 and 300 turns of an AI-only game with
// synchronous workers, by personality class; and GetAttitude per pair of
// empires. Every table line carries the game's state hash at that turn, so
// a speed-up that changes what the AI does shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/ai_bench_game.h"
#include "bench/best_of_runs.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy_saves.h"
#include "platform/safeguards.h"

namespace {

using qvbench::TimeMs;

// Every game here plans synchronously: nothing runs beside the timed phase.
struct Game : qvbench::AiBenchGame {
  explicit Game(LONG sectors)
      : AiBenchGame(sectors, AIWorkerMode::Synchronous, qvbench::AiBenchMap::Runner) {}
};

// The class the factory made for the empire's personality code.
const char* PersonalityName(const classCivilization& civ) {
  switch (civ.Identity().m_AIPersonality) {
    case 3:
      return "MorVane";
    case 5:
      return "MinorRace";
    case 7:
      return "Vorkash";
    case 8:
      return "Diplomat";
    case 10:
      return "Crazy";
    case 11:
      return "General";
    default:
      return "plain";
  }
}

// Each phase once for every planned empire (the round is over between turns
// in synchronous mode, so nothing else runs meanwhile).
void PrintPhaseLine(classGalaxy& g, LONG sectors, LONG turn) {
  const char* names[4] = {"diplomacy", "research", "military", "production"};
  double sum[4] = {};
  double worst[4] = {};
  int empires = 0;
  const char* personality = "";
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = g.GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr || civ->Banner().m_Eliminated != 0) continue;
    // One class, or "mixed" when the empires planned differ.
    const char* own = PersonalityName(*civ);
    personality = empires == 0 || std::string(own) == personality ? own : "mixed";
    const double t[4] = {
        TimeMs([civ] { civ->AI().PlanDiplomacyTurn(); }), TimeMs([civ] { civ->AI().PlanResearchTurn(); }),
        TimeMs([civ] { civ->AI().PlanMilitaryTurn(); }), TimeMs([civ] { civ->AI().PlanProductionTurn(); })};
    for (int k = 0; k < 4; ++k) {
      sum[k] += t[k];
      worst[k] = std::max(worst[k], t[k]);
    }
    ++empires;
  }
  for (int k = 0; k < 4; ++k)
    std::printf("%-8ld %6ld %-11s %-10s %12.4f %12.4f\n", static_cast<long>(sectors), static_cast<long>(turn),
                names[k], personality, empires > 0 ? sum[k] / empires : 0.0, worst[k]);
}

void PrintPhaseTable() {
  char heads[128];
  std::snprintf(heads, sizeof heads, "%-8s %6s %-11s %-10s %12s %12s", "sectors", "turn", "phase", "class",
                "mean", "worst");
  qvbench::PrintAiGameTable(
      "AI phase time per empire (ms), synchronous", heads, {AIWorkerMode::Synchronous},
      [](qvbench::AiBenchGame& game, LONG sectors, AIWorkerMode, LONG turn) {
        std::printf("state hash at turn %ld: %016llx\n", static_cast<long>(turn),
                    static_cast<unsigned long long>(game.scope.Galaxy().Saves().ComputeStateHash()));
        PrintPhaseLine(game.scope.Galaxy(), sectors, turn);
      });
}

// GetAttitude of every empire toward every other, per pair.
void BM_GetAttitude(benchmark::State& state) {
  Game game(static_cast<LONG>(state.range(0)));
  game.PlayTo(static_cast<LONG>(state.range(1)));
  classGalaxy& g = game.scope.Galaxy();
  std::vector<classCivilization*> civs;
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot)
    if (classCivilization* civ = g.GetCivilization(static_cast<ULONG>(slot))) civs.push_back(civ);
  LONG pairs = 0;
  for (auto _ : state) {
    for (classCivilization* a : civs)
      for (classCivilization* b : civs)
        if (a != b) {
          benchmark::DoNotOptimize(a->AI().GetAttitude(b));
          ++pairs;
        }
  }
  state.SetItemsProcessed(pairs);
  state.counters["state_hash_low"] = static_cast<double>(g.Saves().ComputeStateHash() & 0xFFFFFFu);
}
BENCHMARK(BM_GetAttitude)
    ->ArgsProduct({{3, 18}, {100}})
    ->ArgNames({"sectors", "turn"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::RunBenchmarksThenTable(argc, argv, PrintPhaseTable); }
