// Whole AI-only turns: every phase of a turn through the frame loop of
// apps/aigame, on the smallest (3 x 3 sectors) and the largest (18 x 18)
// galaxy with 13 empires, in the game the runner plays (the data set's, so
// it grows). "sync" runs the AI round inline on one core; "threaded" lets
// the worker plan beside the main thread on a second one. After the
// benchmarks it prints the time of each phase at turns 1, 100 and 300 with
// the planets owned, the ships and the state hash there, and says whether
// the turn at 300 keeps the target (1 s).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/ai_bench_game.h"
#include "empire/civilization_records.h"
#include "galaxy/ai_game.h"
#include "platform/safeguards.h"

namespace {

using qvbench::AiBenchGame;
using qvbench::kAiBenchFramesPerTurn;

// One whole turn per iteration, after `warm` turns played untimed; a fixed
// number of turns, so each game is played to its warm turn once.
void BM_AiTurn(benchmark::State& state) {
  const LONG sectors = static_cast<LONG>(state.range(0));
  const LONG warm = static_cast<LONG>(state.range(1));
  const auto mode = state.range(2) != 0 ? AIWorkerMode::Threaded : AIWorkerMode::Synchronous;
  AiBenchGame game(sectors, mode, qvbench::AiBenchMap::Runner);
  game.PlayTo(warm);
  for (auto _ : state) game.runner->RunTurns(1, kAiBenchFramesPerTurn);
  const auto& records = game.runner->Records();
  if (!records.empty()) {
    state.counters["planets"] = static_cast<double>(records.back().planetsOwned);
    state.counters["ships"] = static_cast<double>(records.back().ships);
    state.counters["state_hash_low"] = static_cast<double>(records.back().stateHash & 0xFFFFFFu);
  }
  state.SetLabel(mode == AIWorkerMode::Threaded ? "threaded" : "sync");
}
BENCHMARK(BM_AiTurn)
    ->ArgsProduct({{3, 18}, {1, 300}, {0, 1}})
    ->ArgNames({"sectors", "after_turns", "threaded"})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void PrintTurnPhaseTable() {
  char heads[128];
  std::snprintf(heads, sizeof heads, "%-8s %-9s %6s %10s %10s %10s %10s %10s %7s %6s %s", "sectors",
                "workers", "turn", "phase 0", "phase 1", "phase 2", "phase 3", "whole", "planets", "ships",
                "state hash");
  qvbench::PrintAiGameTable(
      "Time per phase (ms)", heads, {AIWorkerMode::Synchronous, AIWorkerMode::Threaded},
      [](AiBenchGame& game, LONG sectors, AIWorkerMode mode, LONG turn) {
        const auto& records = game.runner->Records();
        if (records.size() < static_cast<size_t>(turn)) return;
        const AiTurnRecord& r = records[static_cast<size_t>(turn) - 1];
        const double whole = r.phaseMs[0] + r.phaseMs[1] + r.phaseMs[2] + r.phaseMs[3];
        std::printf("%-8ld %-9s %6ld %10.3f %10.3f %10.3f %10.3f %10.3f %7ld %6ld %016llx%s\n",
                    static_cast<long>(sectors), mode == AIWorkerMode::Threaded ? "threaded" : "sync",
                    static_cast<long>(turn), r.phaseMs[0], r.phaseMs[1], r.phaseMs[2], r.phaseMs[3], whole,
                    static_cast<long>(r.planetsOwned), static_cast<long>(r.ships), r.stateHash,
                    turn == 300 && whole > 1000.0 ? "  (misses the 1 s target)" : "");
      });
}

}  // namespace

int main(int argc, char** argv) { return qvbench::RunBenchmarksThenTable(argc, argv, PrintTurnPhaseTable); }
