/*
 * Reads the command line into RunOptions in one pass from left to right. Bare flags are dealt with
 * first and use up one argument; every other option uses two and goes through a single chain that
 * leaves its verdict in ok. The first bad argument ends the pass with a reason in error, and
 * options read before it stay written. Options not given keep the defaults of RunOptions.
 */
#include "apps/aigame/options.h"

#include <cstdio>

#include "data/game_types.h"
#include "platform/safeguards.h"

namespace aigame {

namespace {

constexpr LONG kMaxSize = AiRunOptions::kMaxSize;

bool ParseNumber(const char* text, LONG low, LONG high, LONG& out) {
  return ParseAiRunNumber(text, low, high, out);
}

// Splits at the first equals sign and accepts only 0 or 1 as the value. The name must match a
// table entry exactly, case included: "AllowSurrenders=0" splits at position 15 and puts 0 in
// gameOptions[4].
bool ParseGameOption(const std::string& text, RunOptions& options) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  const std::string name = text.substr(0, equals);
  LONG value = 0;
  if (!ParseNumber(text.c_str() + equals + 1, 0, 1, value)) return false;
  // AIMaxCPU has index -1, which must never reach the gameOptions array, so it is sent to its own
  // field.
  for (const GameOptionName& option : kGameOptionNames) {
    if (name != option.name) continue;
    (option.index == kOptionAIMaxCPU ? options.aiMaxCPU : options.gameOptions[option.index]) = value;
    return true;
  }
  return false;
}

}  // namespace

LONG SectorsOfSize(LONG size) { return AiRunSectors(size); }

const char* WorkersName(AIWorkerMode mode) { return AiRunWorkersName(mode); }

bool ParseOptions(int argc, const char* const* argv, RunOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      options.check = true;
      continue;
    }
    if (arg == "--play-on") {
      options.playOn = true;
      continue;
    }
    if (arg == "--story") {
      options.story = true;
      continue;
    }
    if (arg == "--string-tables") {
      options.stringTables = true;
      continue;
    }
    // The next argument is taken as it stands, even if it looks like an option: "--save-dir
    // --check" names a directory "--check" and turns no checking on.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = value != nullptr;
    if (!ok) {
      // Every other option takes a value.
    } else if (arg == "--size") {
      ok = ParseNumber(value, 0, kMaxSize, options.size);
    } else if (arg == "--empires") {
      ok = ParseNumber(value, AiRunOptions::kMinEmpires, NUM_MAJOR_CIV_SLOTS, options.empires);
    } else if (arg == "--seed") {
      ok = ParseNumber(value, 0, AiRunOptions::kMaxSeed, options.seed);
    } else if (arg == "--turns") {
      ok = ParseNumber(value, 1, kMaxTurns, options.turns);
    } else if (arg == "--save-every") {
      ok = ParseNumber(value, 1, kMaxTurns, options.saveEvery);
    } else if (arg == "--view") {
      // A slot counts from 0, so its top is one below the slot count, while --empires is a count
      // and may equal it.
      ok = ParseNumber(value, 0, NUM_MAJOR_CIV_SLOTS - 1, options.view);
    } else if (arg == "--workers") {
      ok = ParseAiRunWorkers(value, options.workers);
    } else if (arg == "--log-level") {
      const std::string level = value;
      ok = level == "warning" || level == "info" || level == "debug";
      if (ok)
        options.logLevel = level == "warning" ? DebugLogLevel::Warning
                           : level == "info"  ? DebugLogLevel::Info
                                              : DebugLogLevel::Debug;
    } else if (arg == "--save-dir" || arg == "--load") {
      ok = *value != '\0';
      if (ok) (arg == "--load" ? options.load : options.saveDir) = value;
    } else if (arg == "--edition") {
      const std::string edition = value;
      ok = edition == "expansion" || edition == "base";
      if (ok) options.edition = edition == "base" ? Edition::Base : Edition::Expansion;
    } else if (arg == "--option") {
      ok = ParseGameOption(value, options);
    } else if (arg == "--race") {
      // The size is tested before the name is added, so the list can fill up to one race per major
      // slot and the next --race is refused.
      ok = *value != '\0' && static_cast<LONG>(options.races.size()) < NUM_MAJOR_CIV_SLOTS;
      if (ok) options.races.emplace_back(value);
    } else {
      error = "unknown option " + arg;
      return false;
    }
    if (!ok) {
      error = value == nullptr ? arg + " needs a value" : "bad value for " + arg + ": " + value;
      return false;
    }
    // Steps over the value just used; the flags above skip this by their continue.
    ++i;
  }
  return true;
}

// The ranges and option names here are written out by hand, so a change to the limits or to
// kGameOptionNames has to be repeated in this text.
void PrintUsage() {
  std::fprintf(stderr,
               "usage: aigame [--size 0..5] [--empires 2..13] [--seed S] [--turns 1..9999]\n"
               "              [--workers sync|threaded] [--save-every N] [--save-dir DIR] [--load FILE]\n"
               "              [--option NAME=0|1]... [--view 0..12] [--log-level warning|info|debug]\n"
               "              [--check] [--play-on] [--story] [--race NAME]... [--edition expansion|base]\n"
               "              [--string-tables]\n"
               "options: AIMaxCPU, SuperAbilities, AllowSurrenders (on by default), ConqueredShipsSurvive,\n"
               "         DisableTechTrading\n");
}

}  // namespace aigame
