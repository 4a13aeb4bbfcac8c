// aigame's command line: what a run is asked to do, and its parser.
//
//   aigame [--size 0..5] [--empires 2..13] [--seed S] [--turns 1..9999]
//          [--workers sync|threaded] [--save-every N] [--save-dir DIR]
//          [--load FILE] [--option NAME=VALUE]... [--view SLOT]
//          [--log-level warning|info|debug] [--check] [--play-on]
//          [--race NAME]... [--edition expansion|base] [--string-tables]
#pragma once

#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "galaxy/ai_game.h"
#include "platform/win_types.h"

namespace aigame {

// The game options --option may set, by the names the setup and the
// preferences know them by; AIMaxCPU is the galaxy's own option, the rest
// index GameSetupRecord::Options.
constexpr int kNumGameOptions = AiRunOptions::kNumGameOptions;
constexpr int kOptionAIMaxCPU = -1;
struct GameOptionName {
  const char* name;
  int index;  // kOptionAIMaxCPU or an index into the setup's options
};
constexpr GameOptionName kGameOptionNames[] = {
    {"AIMaxCPU", kOptionAIMaxCPU}, {"SuperAbilities", 3},     {"AllowSurrenders", 4},
    {"ConqueredShipsSurvive", 5},  {"DisableTechTrading", 0},
};

constexpr LONG kMaxTurns = AiRunOptions::kMaxTurns;

// The observed run (size, empires, seed, turns, workers, view, game options
// and races: galaxy/ai_game.h) and what only aigame does with it.
struct RunOptions : AiRunOptions {
  LONG saveEvery = 0;
  std::string saveDir = ".";
  std::string load;
  // The game the run plays: the expansion's rules or the base game's (the
  // edition of Vastrim2).
  Edition edition = Edition::Expansion;
  // Load the install folder's English string tables, as the programs do:
  // the game's generated names (anomalies, resources, fields, ships) then
  // are the programs', and so is the state hash, which covers names.
  bool stringTables = false;
  DebugLogLevel logLevel = DebugLogLevel::Warning;
  bool check = false;
  // Play to the cap even after an empire has won (checks that need a long
  // game: a game's history is sampled in saves from turn 1000 on).
  bool playOn = false;
  // Keep a story log: record story events and write the event file beside
  // each save (changes no game state).
  bool story = false;
};

// The galaxy's sectors across for a size index 0..5.
LONG SectorsOfSize(LONG size);

// Fills options from argv; false with a one-line reason in error for
// anything it does not take (an unknown option, a missing or malformed
// value, a value out of range).
bool ParseOptions(int argc, const char* const* argv, RunOptions& options, std::string& error);

void PrintUsage();

const char* WorkersName(AIWorkerMode mode);

}  // namespace aigame
