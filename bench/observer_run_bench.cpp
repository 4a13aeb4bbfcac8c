// The headless AI test run of the program against the bare runner: the
// project's main job (`./dev run`: QV2Umbrath -HEADLESS -NULLDEVICE -NOINTRO
// -AITEST ...) and apps/aigame on the same game, each a process of its own,
// started in turn (program, runner, program, runner, ...) so a drift of the
// machine's speed falls on both. For each it prints the wall time and the
// CPU time of the whole process (the operating system's own accounting),
// the medians of the rounds and the median of the pairs' ratios against the
// target (the program at most 1.5 times the runner's wall time), and says
// whether the target was met. The two records are compared turn by turn:
// the program's observer run must print the runner's turns, empires,
// planets, ships and state hashes ("turns differ: 0").
//
//   observer_run_bench [ROUNDS] [-- GAME ARGUMENTS]
//
// ROUNDS (default 3) pairs are run; the game is `./dev run`'s (-SIZE 1
// -EMPIRES 4 -SEED 1 -TURNS 100 -WORKERS sync) unless arguments follow;
// aigame plays it with --string-tables, as the program names its objects.
//
// A timed run, not a Google Benchmark: no figure is asserted.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

constexpr double kTargetRatio = 1.5;

// One finished turn as both print it; the phase times are left out, they
// are each run's own.
struct ObservedTurn {
  std::string turn, alive, planets, ships, hash;
  bool operator==(const ObservedTurn& o) const {
    return turn == o.turn && alive == o.alive && planets == o.planets && ships == o.ships && hash == o.hash;
  }
};

struct ObservedRun {
  bool ran = false;
  int exitCode = -1;
  double wallSeconds = 0, cpuSeconds = 0;
  std::vector<ObservedTurn> turns;
};

// The record's turn lines: nine fields, the first a number, the last the
// hash in 16 hex digits.
std::vector<ObservedTurn> ReadTurns(const std::string& path) {
  std::vector<ObservedTurn> turns;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string word; fields >> word;) f.push_back(word);
    if (f.size() != 9 || f[8].size() != 16 || f[0].find_first_not_of("0123456789") != std::string::npos)
      continue;
    turns.push_back(ObservedTurn{f[0], f[5], f[6], f[7], f[8]});
  }
  return turns;
}

ObservedRun RunOnce(const std::vector<std::string>& command, const std::string& output) {
  ObservedRun run;
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (std::freopen(output.c_str(), "w", stdout) == nullptr) _exit(126);
    if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (child < 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.ran = WIFEXITED(status) && WEXITSTATUS(status) != 126 && WEXITSTATUS(status) != 127;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.turns = ReadTurns(output);
  return run;
}

double ObservedMedian(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// How many turns of the program's record differ from the runner's (a turn
// missing from either counts).
std::size_t DifferingTurns(const std::vector<ObservedTurn>& a, const std::vector<ObservedTurn>& b) {
  std::size_t differ = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (!(a[i] == b[i])) ++differ;
  return differ;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  std::vector<std::string> game = {"-SIZE", "1",      "-EMPIRES", "4",        "-SEED",
                                   "1",     "-TURNS", "100",      "-WORKERS", "sync"};
  int i = 1;
  if (i < argc && std::strcmp(argv[i], "--") != 0) rounds = std::max(1, std::atoi(argv[i++]));
  if (i < argc && std::strcmp(argv[i], "--") == 0) {
    game.assign(argv + i + 1, argv + argc);
    i = argc;
  }
  const std::string program = QV_OBSERVER_PROGRAM, runner = QV_AIGAME_PROGRAM;
  for (const std::string& exe : {program, runner})
    if (access(exe.c_str(), X_OK) != 0) {
      std::printf("observer run: %s is not built (cmake --build build --target QV2Umbrath aigame)\n",
                  exe.c_str());
      return 1;
    }
  // The programs' folders: the bundled data set, and scratch user and
  // configuration folders, never a real home.
  const std::string home = std::string(QV_BENCH_SCRATCH) + "/observer_run";
  plat::CreateFolder(home);
  plat::CreateFolder(home + "/user");
  plat::CreateFolder(home + "/config");
  setenv("QV2_INSTALL_DIR", QV_GAMEDATA_DIR, 1);
  setenv("QV2_USER_DIR", (home + "/user").c_str(), 1);
  setenv("QV2_CONFIG_DIR", (home + "/config").c_str(), 1);

  std::vector<std::string> observed = {program, "-HEADLESS", "-NULLDEVICE", "-NOINTRO", "-AITEST"};
  observed.insert(observed.end(), game.begin(), game.end());
  // The program names its objects from the string tables: aigame too, here,
  // or the hashes differ by the names alone.
  std::vector<std::string> bare = {runner, "--string-tables"};
  // aigame's options are the same words in lower case after two dashes.
  for (std::size_t w = 0; w < game.size(); ++w) {
    std::string word = game[w];
    if (!word.empty() && word[0] == '-') {
      word = "-" + word;
      for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    bare.push_back(word);
  }
  std::string gameText;
  for (const std::string& word : game) gameText += " " + word;
  std::printf(
      "Headless AI test run (the program, -HEADLESS -NULLDEVICE -NOINTRO -AITEST) against aigame,%s; "
      "%d pairs, taken in turn\n",
      gameText.c_str(), rounds);

  // One run of each first, not counted: both then find the data set in the
  // file cache.
  RunOnce(bare, home + "/aigame.out");
  std::vector<double> wallA, wallB, cpuA, cpuB, ratios, cpuRatios;
  std::size_t differ = 0, turns = 0;
  for (int round = 0; round < rounds; ++round) {
    const ObservedRun a = RunOnce(observed, home + "/program.out");
    const ObservedRun b = RunOnce(bare, home + "/aigame.out");
    if (!a.ran || !b.ran || a.exitCode != 0 || b.exitCode != 0) {
      std::printf("  round %d: a run failed (program exit %d, aigame exit %d; outputs in %s)\n", round + 1,
                  a.exitCode, b.exitCode, home.c_str());
      return 1;
    }
    differ = std::max(differ, DifferingTurns(a.turns, b.turns));
    turns = b.turns.size();
    std::printf("  round %d: program %.3f s (CPU %.3f s), aigame %.3f s (CPU %.3f s), ratio %.2f\n",
                round + 1, a.wallSeconds, a.cpuSeconds, b.wallSeconds, b.cpuSeconds,
                a.wallSeconds / b.wallSeconds);
    std::fflush(stdout);
    wallA.push_back(a.wallSeconds);
    wallB.push_back(b.wallSeconds);
    cpuA.push_back(a.cpuSeconds);
    cpuB.push_back(b.cpuSeconds);
    ratios.push_back(a.wallSeconds / b.wallSeconds);
    cpuRatios.push_back(a.cpuSeconds / b.cpuSeconds);
  }
  const double perTurnA = turns > 0 ? ObservedMedian(wallA) * 1000.0 / static_cast<double>(turns) : 0;
  const double perTurnB = turns > 0 ? ObservedMedian(wallB) * 1000.0 / static_cast<double>(turns) : 0;
  std::printf(
      "  medians: program %.3f s (CPU %.3f s, %.2f ms a turn), aigame %.3f s (CPU %.3f s, %.2f ms a turn)\n",
      ObservedMedian(wallA), ObservedMedian(cpuA), perTurnA, ObservedMedian(wallB), ObservedMedian(cpuB), perTurnB);
  std::printf("  turns compared: %zu, turns differ: %zu (turn, empires, planets, ships, state hash)\n", turns,
              differ);
  const double ratio = ObservedMedian(ratios);
  std::printf("  now %.2fx the runner's wall time (CPU %.2fx) / target <= %.1fx / %s\n", ratio,
              ObservedMedian(cpuRatios), kTargetRatio, ratio <= kTargetRatio && differ == 0 ? "met" : "MISSED");
  return differ == 0 ? 0 : 1;
}
