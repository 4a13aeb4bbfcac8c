// What the AI-only game benchmarks share: the game they play (13 empires
// from one seed, through the frame loop of apps/aigame), the turns their
// closing tables report on, and a main that prints that table after the
// benchmarks have run.
//
// Two games: the runner's (AiBenchMap::Runner: the install folder's data
// set and the new-game setup, as apps/aigame plays it; empires colonise,
// build fleets and go to war, so turn 300 is a grown game), and the turn
// engine's plain map without a data set (AiBenchMap::Plain: nothing can be
// built, so the game stands still; for benches that bring data of their
// own). The closing tables play the runner's.
//
// Main thread only. A table line plays its own game; the game is dropped
// before the next one starts.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>

#include "apps/aigame/new_game.h"
#include "apps/aigame/options.h"
#include "empire/civilization_records.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy_scope.h"

namespace qvbench {

constexpr LONG kAiBenchEmpires = 13;
constexpr LONG kAiBenchSeed = 2226;
constexpr LONG kAiBenchFramesPerTurn = 10000;

enum class AiBenchMap { Runner, Plain };

// An AI-only game of that size in that worker mode, at its first turn.
struct AiBenchGame {
  AiBenchGame(LONG sectors, AIWorkerMode mode, AiBenchMap map = AiBenchMap::Plain) {
    if (map == AiBenchMap::Runner) {
      aigame::RunOptions options;
      for (LONG size = 0; size <= 5; ++size)
        if (aigame::SectorsOfSize(size) == sectors) options.size = size;
      options.empires = kAiBenchEmpires;
      options.seed = kAiBenchSeed;
      aigame::MakeRunnerGame(scope.Galaxy(), options);
    } else {
      MakeAiGameGalaxy(scope.Galaxy(), sectors, kAiBenchEmpires, kAiBenchSeed);
    }
    runner = std::make_unique<CAIGameRunner>(scope.Galaxy(), mode);
  }
  // Plays on until `turn` turns are recorded (nothing when they are).
  void PlayTo(LONG turn) {
    const LONG played = static_cast<LONG>(runner->Records().size());
    if (turn > played) runner->RunTurns(turn - played, (turn - played) * kAiBenchFramesPerTurn);
  }
  GalaxyScope scope;
  std::unique_ptr<CAIGameRunner> runner;
};

// The table after the benchmarks: its title line with the empires and the
// seed, its column heads, then, for the smallest and the largest galaxy in
// each of the modes, one runner's game played to turns 1, 100 and 300,
// handing each to `line`.
using AiTableLine = std::function<void(AiBenchGame& game, LONG sectors, AIWorkerMode mode, LONG turn)>;
inline void PrintAiGameTable(const char* title, const char* heads, std::initializer_list<AIWorkerMode> modes,
                             const AiTableLine& line) {
  std::printf("\n%s, %ld empires, seed %ld\n%s\n", title, static_cast<long>(kAiBenchEmpires),
              static_cast<long>(kAiBenchSeed), heads);
  for (LONG sectors : {3, 18})
    for (AIWorkerMode mode : modes) {
      AiBenchGame game(sectors, mode, AiBenchMap::Runner);
      for (LONG turn : {1, 100, 300}) {
        game.PlayTo(turn);
        line(game, sectors, mode, turn);
      }
    }
}

// main of an AI benchmark program: the benchmarks, then its table.
inline int RunBenchmarksThenTable(int argc, char** argv, void (*table)()) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  table();
  return 0;
}

}  // namespace qvbench
