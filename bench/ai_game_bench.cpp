// Whole AI-only games of the bundled data set as apps/aigame plays them,
// measured from saved fixtures: games of the smallest (size 0) and the
// largest galaxy (size 5) with 13 empires from a fixed seed, saved after
// turns 1, 100 and 300 by the runner's own save. A fixture missing from
// the fixture folder (QV_AIGAME_FIXTURES, in the build tree) is made
// first; later runs load the same games.
//
// From each fixture it plays ten turns and prints:
// - synchronous workers: the mean and worst time of each phase, of the AI
//   round (inside the phases) and of the whole turn;
// - threaded workers: the end-turn wait a player would see, from the
//   next-turn request that ends phase 0 to the next playable phase 0
//   (phases 1 to 3, waiting for the workers included), its median, with
//   the synchronous whole turn of the same fixture as reference and the
//   ratio (target: at most 0.5, and a median of at most 50 ms at size 5,
//   turn 300), and the planet surfaces those turns made on first use
//   against those the planet-surface thread had prepared;
// - the state hash of the last turn of both (they must agree).
// Then the memory high-water mark of the 300-turn run on the largest
// galaxy, with the queued messages and the design list there, as measured
// when its fixture was made (kept beside the fixture). Last, what the
// turn-300 game of the largest galaxy costs beside its turns: its save and
// its load (and the load against the save, target at most 2.5 times), the
// load until playable with the planet-surface thread against a load that
// makes every surface at once, a
// rebuild of its zones of control and of its range grid, and
// making the new game of that size from the data set.
//
// Arguments, for a closer look at one row on a busy machine: "--only
// SIZE:TURN" plays that fixture's rows alone (synchronous, threaded and
// threaded without the planet-surface thread) and skips the rest;
// "--repeat N" plays each of those rows N times, a line each; "--workers
// sync" or "--workers threaded" plays only the rows of that mode (for a
// profiler).
//
// A timed run, not a Google Benchmark: no figure is asserted; each is held
// against its target (the whole turn at turn 300: median 1 s, worst 3 s;
// save and load 250 ms each; each rebuild 20 ms; a new game 1 s; memory
// 300 MB) and a figure over it says so.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "apps/aigame/game_watch.h"
#include "apps/aigame/new_game.h"
#include "apps/aigame/options.h"
#include "apps/aigame/round_watch.h"
#include "bench/best_of_runs.h"
#include "empire/civilization_records.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/sector_mapper.h"
#include "objects/planet.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kSizes[] = {0, 5};
constexpr LONG kEmpires = 13;
constexpr LONG kSeed = 2226;
constexpr LONG kFixtureTurns[] = {1, 100, 300};
constexpr LONG kMeasuredTurns = 10;
constexpr LONG kFramesPerTurn = 10000;
constexpr double kTurnTargetMs = 1000.0;  // the median whole turn at turn 300
constexpr double kWorstTurnTargetMs = 3000.0;
constexpr double kSaveLoadTargetMs = 250.0;
constexpr double kRebuildTargetMs = 20.0;
constexpr double kNewGameTargetMs = 1000.0;
constexpr double kLoadToSaveTarget = 2.5;   // a load against the save of the same game
constexpr double kWaitToTurnTarget = 0.5;   // the threaded end-turn wait against the synchronous turn
constexpr double kLateWaitTargetMs = 50.0;  // that wait's median on the largest galaxy at turn 300
constexpr int kRounds = 5;                  // saves, loads and new games timed
constexpr int kRebuildRounds = 15;          // rebuilds timed

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median time of a step run `rounds` times.
double MedianMs(int rounds, const std::function<void()>& step) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    step();
    times.push_back(MillisSince(start));
  }
  return qvbench::Median(times);
}

const char* Misses(double value, double target) { return value > target ? " (misses the target)" : ""; }

// The figures the game-model speed targets are held to, printed together
// at the end.
struct TargetFigures {
  double load = -1.0;
  double loadToSave = -1.0;
  double worstWaitRatio = -1.0;
  LONG worstWaitSize = 0;
  LONG worstWaitTurn = 0;
  double lateWaitMedian = -1.0;
  double zoc = -1.0;
};

TargetFigures& Targets() {
  static TargetFigures figures;
  return figures;
}

void PrintTarget(const char* what, double value, const char* unit, double target, const char* where = "") {
  if (value < 0.0) {
    std::printf("  %s: not measured\n", what);
    return;
  }
  std::printf("  %s: %.2f%s%s, %s\n", what, value, unit, where, value <= target ? "met" : "missed");
}

aigame::RunOptions OptionsFor(LONG size) {
  aigame::RunOptions options;
  options.size = size;
  options.empires = kEmpires;
  options.seed = kSeed;
  return options;
}

std::string FixturePath(LONG size, LONG turn, const char* extension) {
  return std::string(QV_AIGAME_FIXTURES) + "/aigame-size" + std::to_string(size) + "-seed" +
         std::to_string(kSeed) + "-turn" + std::to_string(turn) + extension;
}

bool Exists(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// Plays the size's game to turn 300 saving each fixture turn; the largest
// also notes its memory and growing sizes at turn 300.
bool MakeFixtures(LONG size) {
  bool all = true;
  for (LONG turn : kFixtureTurns) all = all && Exists(FixturePath(size, turn, ".sav"));
  if (all) return true;
  std::printf("making the fixtures of size %ld (13 empires, seed %ld, to turn 300)...\n",
              static_cast<long>(size), static_cast<long>(kSeed));
  std::fflush(stdout);
  GalaxyScope scope;
  classGalaxy& galaxy = scope.Galaxy();
  if (aigame::MakeRunnerGame(galaxy, OptionsFor(size)) != aigame::kFinished) return false;
  CAIGameRunner runner(galaxy, AIWorkerMode::Synchronous);
  for (LONG turn : kFixtureTurns) {
    const LONG played = static_cast<LONG>(runner.Records().size());
    if (!runner.RunTurns(turn - played, (turn - played) * kFramesPerTurn)) return false;
    if (galaxy.Saves().SaveGame(FixturePath(size, turn, ".sav").c_str()) == 0) return false;
  }
  const aigame::GrowingSizes sizes = aigame::MeasureGrowingSizes(galaxy);
  FILE* note = std::fopen(FixturePath(size, 300, ".txt").c_str(), "w");
  if (note == nullptr) return false;
  std::fprintf(note, "%ld %ld %ld %016llx\n", aigame::PeakResidentKb(),
               static_cast<long>(sizes.queuedMessages), static_cast<long>(sizes.designs),
               runner.Records().back().stateHash);
  std::fclose(note);
  return true;
}

struct Figures {
  double mean[6] = {};  // phases 0..3, the AI round, the whole turn
  double worst[6] = {};
  double wholeMedian = 0;
  double waitMean = 0;  // phases 1..3
  double waitMedian = 0;
  double waitWorst = 0;
  unsigned long long lastHash = 0;
  LONG surfacesMade = 0;   // generated on first use during the measured turns
  LONG surfacesTaken = 0;  // taken prepared by the planet-surface thread
  bool ok = false;
};

// surfacesAhead false stops the planet-surface thread the threaded runner
// starts, for the wait without it.
Figures Measure(LONG size, LONG turn, AIWorkerMode mode, bool surfacesAhead = true) {
  Figures figures;
  GalaxyScope scope;
  classGalaxy& galaxy = scope.Galaxy();
  const aigame::RunOptions options = OptionsFor(size);
  if (aigame::MakeRunnerGame(galaxy, options) != aigame::kFinished) return figures;
  aigame::CRoundWatch round;
  CAIGameRunner runner(galaxy, mode);
  if (!runner.ContinueFrom(FixturePath(size, turn, ".sav").c_str())) return figures;
  if (!surfacesAhead) StopPlanetSurfaceThreadOf(&galaxy);
  aigame::ObserveAsAITest(galaxy, options);
  galaxy.Turn().AIWorker().WaitForRound();
  galaxy.Turn().AIWorker().SetBody(&round);
  std::vector<double> wholes;
  std::vector<double> waits;
  const LONG madeBefore = classPlanet::GetSurfacesGeneratedOnFirstUse();
  const LONG takenBefore = classPlanet::GetPreparedSurfacesTaken();
  for (LONG i = 0; i < kMeasuredTurns; ++i) {
    if (!runner.RunTurns(1, kFramesPerTurn)) break;
    const AiTurnRecord& r = runner.Records().back();
    const double wait = r.phaseMs[1] + r.phaseMs[2] + r.phaseMs[3];
    const double values[6] = {r.phaseMs[0], r.phaseMs[1],        r.phaseMs[2],
                              r.phaseMs[3], round.TakeRoundMs(), r.phaseMs[0] + wait};
    for (int v = 0; v < 6; ++v) {
      figures.mean[v] += values[v] / kMeasuredTurns;
      figures.worst[v] = std::max(figures.worst[v], values[v]);
    }
    wholes.push_back(values[5]);
    waits.push_back(wait);
    figures.waitMean += wait / kMeasuredTurns;
    figures.waitWorst = std::max(figures.waitWorst, wait);
    figures.lastHash = r.stateHash;
    figures.ok = i + 1 == kMeasuredTurns;
  }
  figures.surfacesMade = classPlanet::GetSurfacesGeneratedOnFirstUse() - madeBefore;
  figures.surfacesTaken = classPlanet::GetPreparedSurfacesTaken() - takenBefore;
  figures.wholeMedian = qvbench::Median(wholes);
  figures.waitMedian = qvbench::Median(waits);
  galaxy.Turn().AIWorker().WaitForRound();
  galaxy.Turn().AIWorker().SetBody(nullptr);
  return figures;
}

// Save, load, the two rebuilds and a new game, on the largest galaxy.
void MeasureLateGame(LONG size) {
  const std::string fixture = FixturePath(size, 300, ".sav");
  const std::string scratch = FixturePath(size, 300, ".scratch.sav");
  const aigame::RunOptions options = OptionsFor(size);
  std::printf("\nThe turn-300 game of the largest galaxy beside its turns (median ms)\n");
  {
    GalaxyScope scope;
    classGalaxy& galaxy = scope.Galaxy();
    if (aigame::MakeRunnerGame(galaxy, options) != aigame::kFinished) return;
    CAIGameRunner runner(galaxy, AIWorkerMode::Synchronous);
    bool loaded = true;
    const double load = MedianMs(kRounds, [&] { loaded = runner.ContinueFrom(fixture.c_str()) && loaded; });
    aigame::ObserveAsAITest(galaxy, options);
    bool saved = true;
    const double save =
        MedianMs(kRounds, [&] { saved = galaxy.Saves().SaveGame(scratch.c_str()) != 0 && saved; });
    long bytes = 0;
    if (FILE* file = std::fopen(scratch.c_str(), "rb")) {
      std::fseek(file, 0, SEEK_END);
      bytes = std::ftell(file);
      std::fclose(file);
    }
    std::remove(scratch.c_str());
    std::printf("save %.2f%s, load %.2f%s (target %.0f each), %ld bytes%s\n", save,
                Misses(save, kSaveLoadTargetMs), load, Misses(load, kSaveLoadTargetMs), kSaveLoadTargetMs,
                bytes, saved && loaded ? "" : "  (a save or a load failed)");
    const double loadRatio = save > 0.0 ? load / save : 0.0;
    Targets().load = load;
    Targets().loadToSave = loadRatio;
    std::printf("load against save of the same game %.2fx (target at most %.1fx)%s\n", loadRatio,
                kLoadToSaveTarget, loadRatio > kLoadToSaveTarget ? " (misses the target)" : "");
    // Until playable: the programs' load, which leaves the planets still
    // without a surface to the planet-surface thread, against a load that
    // makes every surface before play goes on.
    LONG surfacesMade = 0;
    const double withThread = MedianMs(kRounds, [&] {
      StopPlanetSurfaceThread();
      runner.ContinueFrom(fixture.c_str());
      StartPlanetSurfaceThread(&galaxy);
    });
    StopPlanetSurfaceThread();
    const double everySurface = MedianMs(kRounds, [&] {
      runner.ContinueFrom(fixture.c_str());
      surfacesMade = 0;
      for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i)
        if (classPlanet* planet = galaxy.Objects().GetPlanet(i);
            planet != nullptr && planet->IsActive() && !planet->IsSurfaceGenerated()) {
          planet->CreateSurface();
          ++surfacesMade;
        }
    });
    std::printf(
        "load until playable: with the surface thread %.2f, making every surface first %.2f "
        "(%ld surfaces), ratio %.2f\n",
        withThread, everySurface, static_cast<long>(surfacesMade),
        everySurface > 0.0 ? withThread / everySurface : 0.0);

    CSectorMapper& mapper = *g_pSectorMapper;
    const double zoc = MedianMs(kRebuildRounds, [&] { mapper.UpdateZOC(&galaxy); });
    Targets().zoc = zoc;
    const double range = MedianMs(kRebuildRounds, [&] {
      mapper.SetCivUpdateFlag(true, NUM_CIV_SLOTS);
      mapper.UpdateRangeGrid(-1);
    });
    std::printf("zone-of-control rebuild %.2f%s, range grid rebuild %.2f%s (target %.0f each)\n", zoc,
                Misses(zoc, kRebuildTargetMs), range, Misses(range, kRebuildTargetMs), kRebuildTargetMs);
    std::printf("state hash of the loaded game %016llx\n",
                static_cast<unsigned long long>(galaxy.Saves().ComputeStateHash()));
  }
  bool made = true;
  const double newGame = MedianMs(kRounds, [&] {
    GalaxyScope scope;
    made = aigame::MakeRunnerGame(scope.Galaxy(), options) == aigame::kFinished && made;
  });
  std::printf("a new game of that size, 13 empires, data set loaded first: %.2f%s (target %.0f)%s\n", newGame,
              Misses(newGame, kNewGameTargetMs), kNewGameTargetMs,
              made ? "" : "  (the game could not be made)");
}

}  // namespace

// The one row "--only SIZE:TURN" asks for, and the plays of it.
struct OnlyRow {
  LONG size = -1;
  LONG turn = -1;
  int repeat = 1;
  bool sync = true;
  bool threaded = true;
};

bool ParseArguments(int argc, char** argv, OnlyRow& only) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      long size = -1;
      long turn = -1;
      if (std::sscanf(argv[++i], "%ld:%ld", &size, &turn) != 2) return false;
      const bool known = std::find(std::begin(kSizes), std::end(kSizes), size) != std::end(kSizes) &&
                         std::find(std::begin(kFixtureTurns), std::end(kFixtureTurns), turn) !=
                             std::end(kFixtureTurns);
      if (!known) return false;
      only.size = static_cast<LONG>(size);
      only.turn = static_cast<LONG>(turn);
    } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      only.repeat = std::atoi(argv[++i]);
      if (only.repeat < 1 || only.repeat > 100) return false;
    } else if (std::strcmp(argv[i], "--workers") == 0 && i + 1 < argc) {
      ++i;
      only.sync = std::strcmp(argv[i], "sync") == 0;
      only.threaded = std::strcmp(argv[i], "threaded") == 0;
      if (!only.sync && !only.threaded) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The synchronous, threaded and thread-less threaded rows of one fixture,
// each played only.repeat times.
void MeasureOnly(const OnlyRow& only) {
  std::printf("size %ld, turn %ld, %ld turns a play: mean / worst / median ms, last hash\n",
              static_cast<long>(only.size), static_cast<long>(only.turn), static_cast<long>(kMeasuredTurns));
  struct Kind {
    const char* name;
    AIWorkerMode mode;
    bool surfacesAhead;
  };
  const Kind kinds[] = {{"sync whole turn", AIWorkerMode::Synchronous, true},
                        {"threaded wait", AIWorkerMode::Threaded, true},
                        {"threaded wait, no surface thread", AIWorkerMode::Threaded, false}};
  for (const Kind& kind : kinds)
    for (int play = 0; play < only.repeat; ++play) {
      if (!(kind.mode == AIWorkerMode::Synchronous ? only.sync : only.threaded)) continue;
      const Figures f = Measure(only.size, only.turn, kind.mode, kind.surfacesAhead);
      const bool sync = kind.mode == AIWorkerMode::Synchronous;
      std::printf("%-33s %9.2f %9.2f %9.2f  phase 2 %7.2f  AI round %7.2f  surfaces %ld/%ld  %016llx\n",
                  kind.name, sync ? f.mean[5] : f.waitMean, sync ? f.worst[5] : f.waitWorst,
                  sync ? f.wholeMedian : f.waitMedian, f.mean[2], f.mean[4], static_cast<long>(f.surfacesMade),
                  static_cast<long>(f.surfacesTaken), f.lastHash);
      std::fflush(stdout);
    }
}

int main(int argc, char** argv) {
  OnlyRow only;
  if (!ParseArguments(argc, argv, only)) {
    std::fprintf(stderr, "usage: ai_game_bench [--only SIZE:TURN] [--repeat N] [--workers sync|threaded]\n");
    return 2;
  }
  plat::CreateFolder(QV_AIGAME_FIXTURES);
  for (LONG size : kSizes)
    if (!MakeFixtures(size)) {
      std::fprintf(stderr, "ai_game_bench: the fixtures of size %ld could not be made\n",
                   static_cast<long>(size));
      return 1;
    }
  if (only.size >= 0) {
    MeasureOnly(only);
    return 0;
  }

  std::printf("\nAI-only turns from saved fixtures, %ld empires, seed %ld, mean / worst ms over %ld turns\n",
              static_cast<long>(kEmpires), static_cast<long>(kSeed), static_cast<long>(kMeasuredTurns));
  std::printf("%-4s %-5s %-19s %-19s %-19s %-19s %-19s %-19s %-9s %s\n", "size", "turn", "phase 0", "phase 1",
              "phase 2", "phase 3", "AI round", "whole (sync)", "median", "last hash");
  std::vector<Figures> sync;
  for (LONG size : kSizes)
    for (LONG turn : kFixtureTurns) {
      const Figures f = Measure(size, turn, AIWorkerMode::Synchronous);
      sync.push_back(f);
      std::printf("%-4ld %-5ld", static_cast<long>(size), static_cast<long>(turn));
      for (int v = 0; v < 6; ++v) std::printf(" %9.2f/%-9.2f", f.mean[v], f.worst[v]);
      std::printf(" %9.2f %016llx%s%s%s\n", f.wholeMedian, f.lastHash,
                  f.ok ? "" : "  (the run stopped early)",
                  turn == 300 && f.wholeMedian > kTurnTargetMs ? "  (misses the 1 s median target)" : "",
                  turn == 300 && f.worst[5] > kWorstTurnTargetMs ? "  (misses the 3 s worst target)" : "");
    }

  std::printf(
      "\nEnd-turn wait with threaded workers (phases 1 to 3), against the synchronous turn; the planet "
      "surfaces made on first use / taken prepared\n");
  std::printf("%-4s %-5s %-19s %-9s %-19s %-7s %-11s %s\n", "size", "turn", "wait (threaded)", "median",
              "turn (sync)", "ratio", "surfaces", "last hash");
  size_t index = 0;
  for (LONG size : kSizes)
    for (LONG turn : kFixtureTurns) {
      const Figures f = Measure(size, turn, AIWorkerMode::Threaded);
      const Figures& reference = sync[index++];
      const double ratio = reference.mean[5] > 0 ? f.waitMean / reference.mean[5] : 0.0;
      const bool late = size == kSizes[1] && turn == 300;
      TargetFigures& targets = Targets();
      if (ratio > targets.worstWaitRatio) {
        targets.worstWaitRatio = ratio;
        targets.worstWaitSize = size;
        targets.worstWaitTurn = turn;
      }
      if (late) targets.lateWaitMedian = f.waitMedian;
      std::printf("%-4ld %-5ld %9.2f/%-9.2f %9.2f %9.2f/%-9.2f %-7.3f %4ld/%-6ld %016llx%s%s%s\n",
                  static_cast<long>(size), static_cast<long>(turn), f.waitMean, f.waitWorst, f.waitMedian,
                  reference.mean[5], reference.worst[5], ratio, static_cast<long>(f.surfacesMade),
                  static_cast<long>(f.surfacesTaken), f.lastHash,
                  f.lastHash == reference.lastHash ? "" : "  (differs from the synchronous run)",
                  ratio > kWaitToTurnTarget ? "  (misses the 0.5 target)" : "",
                  late && f.waitMedian > kLateWaitTargetMs ? "  (misses the 50 ms median target)" : "");
    }

  // The first turns of the largest galaxy found the most colonies, each
  // making its surface on first use unless the surface thread prepared it.
  {
    const Figures without = Measure(kSizes[1], 1, AIWorkerMode::Threaded, false);
    const Figures& reference = sync[static_cast<size_t>(std::size(kFixtureTurns))];
    std::printf(
        "%-4ld %-5d %9.2f/%-9.2f %9.2f %9.2f/%-9.2f %-7.3f %4ld/%-6ld %016llx  (without the planet-surface "
        "thread)\n",
        static_cast<long>(kSizes[1]), 1, without.waitMean, without.waitWorst, without.waitMedian,
        reference.mean[5], reference.worst[5],
        reference.mean[5] > 0 ? without.waitMean / reference.mean[5] : 0.0,
        static_cast<long>(without.surfacesMade), static_cast<long>(without.surfacesTaken), without.lastHash);
  }

  const LONG largest = kSizes[1];
  FILE* note = std::fopen(FixturePath(largest, 300, ".txt").c_str(), "r");
  long peakKb = 0;
  long queued = 0;
  long designs = 0;
  unsigned long long hash = 0;
  if (note != nullptr && std::fscanf(note, "%ld %ld %ld %llx", &peakKb, &queued, &designs, &hash) == 4)
    std::printf(
        "\n300 turns on the largest galaxy: peak resident memory %ld KB%s, %ld queued messages, "
        "%ld designs, last hash %016llx\n",
        peakKb, peakKb > 300 * 1024 ? " (misses the 300 MB target)" : "", queued, designs, hash);
  if (note != nullptr) std::fclose(note);
  MeasureLateGame(largest);

  const TargetFigures& targets = Targets();
  std::printf("\nTargets of the game model's speed (A* in astar_bench)\n");
  PrintTarget("load of the turn-300 game of the largest galaxy, at most 250 ms", targets.load, " ms",
              kSaveLoadTargetMs);
  PrintTarget("that load against its save, at most 2.5x", targets.loadToSave, "x", kLoadToSaveTarget);
  const std::string where = " (size " + std::to_string(targets.worstWaitSize) + ", turn " +
                            std::to_string(targets.worstWaitTurn) + ")";
  PrintTarget("threaded end-turn wait against the synchronous turn, at most 0.5 everywhere; the largest",
              targets.worstWaitRatio, "", kWaitToTurnTarget, where.c_str());
  PrintTarget("its median at size 5, turn 300, at most 50 ms", targets.lateWaitMedian, " ms",
              kLateWaitTargetMs);
  PrintTarget("zone-of-control rebuild of the turn-300 game, at most 20 ms", targets.zoc, " ms",
              kRebuildTargetMs);
  return 0;
}
