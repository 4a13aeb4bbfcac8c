/*
 * Builds the game a run plays, in a fixed order: string tables if asked for, the data set, the
 * race names, the setup with the new game, and last the observing. The first step that fails
 * prints its reason and returns its exit code, so later steps can rely on earlier ones.
 */
#include "apps/aigame/new_game.h"

#include <cstdio>

#include "core/string_table.h"
#include "data/race_config.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy_creation.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/game_setup.h"
#include "platform/folders.h"
#include "platform/safeguards.h"

namespace aigame {

int MakeRunnerGame(classGalaxy& galaxy, const RunOptions& options) {
  // Before the game is made, because its generated names, which the state hash covers, come from
  // these tables.
  if (options.stringTables && g_pStringTable == nullptr) {
    // Kept for the whole process, as the programs keep theirs.
    static StringTable s_tables;
    s_tables.LoadFiles((plat::InstallFolder() + "/Data/English/*.str").c_str());
    g_pStringTable = &s_tables;
  }
  galaxy.DataLoad().LoadMods(false);
  if (GetRaceConfig(0) == nullptr) {
    std::fprintf(stderr, "aigame: the install folder gave no data set to play\n");
    return kLoadOrSaveFailed;
  }
  // ParseOptions takes any non-empty name, since no data set is loaded at that point.
  for (const std::string& name : options.races) {
    if (FindRaceConfig(name.c_str()) == nullptr) {
      std::fprintf(stderr, "aigame: the data set has no race \"%s\"\n", name.c_str());
      return kBadArguments;
    }
  }
  GameSetupRecord setup;
  if (!MakeAiRunSetup(options, setup) || !RunNewGame(galaxy, setup)) {
    std::fprintf(stderr, "aigame: no game of size %ld with %ld empires could be made\n",
                 static_cast<long>(options.size), static_cast<long>(options.empires));
    return kLoadOrSaveFailed;
  }
  BeginObservedGame(galaxy);
  ObserveAsAITest(galaxy, options);
  return kFinished;
}

void ObserveAsAITest(classGalaxy& galaxy, const RunOptions& options) { ObserveAiRun(galaxy, options); }

}  // namespace aigame
