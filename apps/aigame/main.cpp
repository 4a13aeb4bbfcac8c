// aigame: plays an AI-only game headless and prints one line per turn
// (turn, phase times, empires alive, planets owned, ships, state hash) and
// a final table.
//
//   aigame [--sectors N] [--empires N] [--seed N] [--turns N] [--view SLOT]
//          [--mode sync|threaded] [--compare-modes] [--quiet]
//          [--save-every N] [--save-dir DIR] [--load FILE]
//
// --view SLOT views that empire's slot, as the AI test mode does: the rules
// that ask for "the player" (the random events among them) take its empire,
// while the AI still plans it. Without it nobody is viewed and no random
// event happens. The summary counts the turns on which the events rolled.
//
// --compare-modes plays the same game in both worker modes and fails when
// any turn's state hash differs. --save-every N saves the game after every
// N-th turn as DIR/aigame-turnT.sav and prints the save's checksum beside
// that turn's hash; --load FILE goes on from such a save for --turns more
// turns, so its hashes can be compared with the unbroken run's. Exit status: 0 when the game ran (and the
// hashes agreed), 1 when it did not, 2 for bad arguments.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "galaxy/ai_game.h"
#include "galaxy/galaxy.h"
#include "platform/safeguards.h"

namespace {

struct Options {
  LONG sectors = 5;
  LONG empires = 6;
  LONG seed = 1;
  LONG turns = 30;
  LONG view = -1;
  AIWorkerMode mode = AIWorkerMode::Synchronous;
  bool compareModes = false;
  bool quiet = false;
  LONG saveEvery = 0;
  std::string saveDir = ".";
  std::string load;
};

void Usage() {
  std::fprintf(stderr,
               "usage: aigame [--sectors 3|4|5|8|12|18] [--empires 1..13] [--seed N] [--turns N]\n"
               "              [--view 0..12]\n"
               "              [--mode sync|threaded] [--compare-modes] [--quiet]\n"
               "              [--save-every N] [--save-dir DIR] [--load FILE]\n");
}

bool ParseNumber(const char* text, LONG low, LONG high, LONG& out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (*end != '\0' || value < low || value > high) return false;
  out = static_cast<LONG>(value);
  return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--compare-modes") {
      options.compareModes = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--mode" && value != nullptr) {
      if (std::strcmp(value, "sync") == 0)
        options.mode = AIWorkerMode::Synchronous;
      else if (std::strcmp(value, "threaded") == 0)
        options.mode = AIWorkerMode::Threaded;
      else
        return false;
      ++i;
    } else if (arg == "--sectors" && ParseNumber(value, 3, 18, options.sectors)) {
      ++i;
    } else if (arg == "--empires" && ParseNumber(value, 1, NUM_MAJOR_CIV_SLOTS, options.empires)) {
      ++i;
    } else if (arg == "--seed" && ParseNumber(value, 0, 0x7FFFFFFF, options.seed)) {
      ++i;
    } else if (arg == "--turns" && ParseNumber(value, 1, 100000, options.turns)) {
      ++i;
    } else if (arg == "--save-every" && ParseNumber(value, 1, 100000, options.saveEvery)) {
      ++i;
    } else if ((arg == "--save-dir" || arg == "--load") && value != nullptr && *value != '\0') {
      (arg == "--load" ? options.load : options.saveDir) = value;
      ++i;
    } else if (arg == "--view" && ParseNumber(value, 0, NUM_MAJOR_CIV_SLOTS - 1, options.view)) {
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

const char* ModeName(AIWorkerMode mode) { return mode == AIWorkerMode::Threaded ? "threaded" : "sync"; }

// Plays one game; false when it could not be set up or stalled. eventTurns
// receives the turns on which the random events rolled.
bool PlayGame(const Options& options, AIWorkerMode mode, std::vector<AiTurnRecord>& records,
              LONG& eventTurns) {
  GalaxyScope scope;
  classGalaxy& galaxy = scope.Galaxy();
  if (!MakeAiGameGalaxy(galaxy, options.sectors, options.empires, options.seed)) {
    std::fprintf(stderr, "aigame: no galaxy of %ld sectors with %ld empires\n",
                 static_cast<long>(options.sectors), static_cast<long>(options.empires));
    return false;
  }
  if (options.view >= 0) g_ulViewedPlayerID = static_cast<ULONG>(options.view);
  CAIGameRunner runner(galaxy, mode);
  if (!options.load.empty() && !runner.ContinueFrom(options.load.c_str())) {
    std::fprintf(stderr, "aigame: the saved game %s was refused\n", options.load.c_str());
    return false;
  }
  if (!options.quiet)
    std::printf("%-6s %9s %9s %9s %9s %6s %8s %6s  %-16s  %s\n", "turn", "p0 ms", "p1 ms", "p2 ms", "p3 ms",
                "alive", "planets", "ships", "state hash", "save checksum");
  // A turn takes a handful of frames; far more means the turn is stuck.
  constexpr LONG kFramesPerTurnLimit = 10000;
  for (LONG t = 0; t < options.turns; ++t) {
    if (!runner.RunTurns(1, kFramesPerTurnLimit)) {
      std::fprintf(stderr, "aigame (%s): turn %ld did not finish within %ld frames\n", ModeName(mode),
                   static_cast<long>(t + 1), static_cast<long>(kFramesPerTurnLimit));
      return false;
    }
    const AiTurnRecord& r = runner.Records().back();
    // Between two turns the round is over in either mode (SaveGame waits
    // for it), and no frame runs while the file is written.
    std::string saved;
    if (options.saveEvery > 0 && r.turn % options.saveEvery == 0) {
      const std::string path = options.saveDir + "/aigame-turn" + std::to_string(r.turn) + ".sav";
      if (galaxy.SaveGame(path.c_str()) == 0) {
        std::fprintf(stderr, "aigame: the game could not be saved to %s\n", path.c_str());
        return false;
      }
      char text[16];
      std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(galaxy.GetLastSaveChecksum()));
      saved = text;
    }
    if (!options.quiet)
      std::printf("%-6ld %9.3f %9.3f %9.3f %9.3f %6ld %8ld %6ld  %016llx  %s\n", static_cast<long>(r.turn),
                  r.phaseMs[0], r.phaseMs[1], r.phaseMs[2], r.phaseMs[3], static_cast<long>(r.empiresAlive),
                  static_cast<long>(r.planetsOwned), static_cast<long>(r.ships), r.stateHash, saved.c_str());
  }
  records = runner.Records();
  eventTurns = galaxy.m_lRandomEventTurns;
  return true;
}

void PrintSummary(const Options& options, AIWorkerMode mode, const std::vector<AiTurnRecord>& records,
                  LONG eventTurns) {
  double total[4] = {};
  double worst[4] = {};
  for (const AiTurnRecord& r : records)
    for (int p = 0; p < 4; ++p) {
      total[p] += r.phaseMs[p];
      if (r.phaseMs[p] > worst[p]) worst[p] = r.phaseMs[p];
    }
  const double turns = records.empty() ? 1.0 : static_cast<double>(records.size());
  std::printf("\n%ld turns, %ld sectors, %ld empires, seed %ld, %s workers\n",
              static_cast<long>(records.size()), static_cast<long>(options.sectors),
              static_cast<long>(options.empires), static_cast<long>(options.seed), ModeName(mode));
  std::printf("%-8s %12s %12s %12s\n", "phase", "mean ms", "worst ms", "total ms");
  for (int p = 0; p < 4; ++p)
    std::printf("%-8d %12.3f %12.3f %12.3f\n", p, total[p] / turns, worst[p], total[p]);
  if (!records.empty()) std::printf("final state hash %016llx\n", records.back().stateHash);
  std::printf("random-event turns: %ld\n", static_cast<long>(eventTurns));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage();
    return 2;
  }
  std::vector<AiTurnRecord> records;
  LONG eventTurns = 0;
  if (!PlayGame(options, options.mode, records, eventTurns)) return 1;
  PrintSummary(options, options.mode, records, eventTurns);
  if (!options.compareModes) return 0;

  const AIWorkerMode other =
      options.mode == AIWorkerMode::Threaded ? AIWorkerMode::Synchronous : AIWorkerMode::Threaded;
  Options quiet = options;
  quiet.quiet = true;
  std::vector<AiTurnRecord> otherRecords;
  LONG otherEventTurns = 0;
  if (!PlayGame(quiet, other, otherRecords, otherEventTurns)) return 1;
  for (size_t i = 0; i < records.size() && i < otherRecords.size(); ++i) {
    if (records[i].stateHash != otherRecords[i].stateHash) {
      std::fprintf(stderr, "aigame: turn %ld differs between the worker modes (%016llx %s, %016llx %s)\n",
                   static_cast<long>(records[i].turn), records[i].stateHash, ModeName(options.mode),
                   otherRecords[i].stateHash, ModeName(other));
      return 1;
    }
  }
  if (records.size() != otherRecords.size()) return 1;
  std::printf("the %s run gave the same %zu state hashes\n", ModeName(other), otherRecords.size());
  return 0;
}
