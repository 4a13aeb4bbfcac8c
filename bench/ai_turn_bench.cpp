// Whole AI-only turns: every phase of a turn through the frame loop of
// apps/aigame, on the smallest (3 x 3 sectors) and the largest (18 x 18)
// galaxy with 13 empires. "sync" runs the AI round inline on one core;
// "threaded" lets the worker plan beside the main thread on a second one.
// After the benchmarks it prints the time of each phase at turns 1, 100 and
// 300, and says whether the turn at 300 keeps the target (median 1 s).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "galaxy/ai_game.h"
#include "galaxy/galaxy.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kEmpires = 13;
constexpr LONG kSeed = 2226;
constexpr LONG kFramesPerTurn = 10000;

struct Game {
  Game(LONG sectors, AIWorkerMode mode) {
    MakeAiGameGalaxy(scope.Galaxy(), sectors, kEmpires, kSeed);
    runner = std::make_unique<CAIGameRunner>(scope.Galaxy(), mode);
  }
  GalaxyScope scope;
  std::unique_ptr<CAIGameRunner> runner;
};

// One whole turn per iteration, after `warm` turns played untimed.
void BM_AiTurn(benchmark::State& state) {
  const LONG sectors = static_cast<LONG>(state.range(0));
  const LONG warm = static_cast<LONG>(state.range(1));
  const auto mode = state.range(2) != 0 ? AIWorkerMode::Threaded : AIWorkerMode::Synchronous;
  Game game(sectors, mode);
  game.runner->RunTurns(warm, warm * kFramesPerTurn);
  for (auto _ : state) game.runner->RunTurns(1, kFramesPerTurn);
  state.SetLabel(mode == AIWorkerMode::Threaded ? "threaded" : "sync");
}
BENCHMARK(BM_AiTurn)
    ->ArgsProduct({{3, 18}, {1, 300}, {0, 1}})
    ->ArgNames({"sectors", "after_turns", "threaded"})
    ->Unit(benchmark::kMillisecond);

void PrintPhaseTable() {
  std::printf("\nTime per phase (ms), %ld empires, seed %ld\n", static_cast<long>(kEmpires),
              static_cast<long>(kSeed));
  std::printf("%-8s %-9s %6s %10s %10s %10s %10s %10s\n", "sectors", "workers", "turn", "phase 0", "phase 1",
              "phase 2", "phase 3", "whole");
  for (LONG sectors : {3, 18})
    for (AIWorkerMode mode : {AIWorkerMode::Synchronous, AIWorkerMode::Threaded}) {
      Game game(sectors, mode);
      game.runner->RunTurns(300, 300 * kFramesPerTurn);
      const auto& records = game.runner->Records();
      for (size_t turn : {1u, 100u, 300u}) {
        if (records.size() < turn) continue;
        const AiTurnRecord& r = records[turn - 1];
        const double whole = r.phaseMs[0] + r.phaseMs[1] + r.phaseMs[2] + r.phaseMs[3];
        std::printf("%-8ld %-9s %6zu %10.3f %10.3f %10.3f %10.3f %10.3f%s\n", static_cast<long>(sectors),
                    mode == AIWorkerMode::Threaded ? "threaded" : "sync", turn, r.phaseMs[0], r.phaseMs[1],
                    r.phaseMs[2], r.phaseMs[3], whole,
                    turn == 300 && whole > 1000.0 ? "  (misses the 1 s target)" : "");
      }
    }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintPhaseTable();
  return 0;
}
