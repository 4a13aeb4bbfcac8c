#include "apps/aigame/new_game.h"

#include <cstdio>

#include "data/race_config.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy.h"
#include "platform/safeguards.h"

namespace aigame {

int MakeRunnerGame(classGalaxy& galaxy, const RunOptions& options) {
  galaxy.LoadMods(false);
  if (GetRaceConfig(0) == nullptr) {
    std::fprintf(stderr, "aigame: the install folder gave no data set to play\n");
    return kLoadOrSaveFailed;
  }
  AiGameSetup setup;
  static_assert(sizeof setup.options == sizeof options.gameOptions, "the setup's options, one by one");
  for (int i = 0; i < kNumGameOptions; ++i) setup.options[i] = options.gameOptions[i];
  setup.minorRaces = true;
  for (const std::string& name : options.races) {
    if (FindRaceConfig(name.c_str()) == nullptr) {
      std::fprintf(stderr, "aigame: the data set has no race \"%s\"\n", name.c_str());
      return kBadArguments;
    }
  }
  setup.races = options.races;
  if (!MakeAiGameGalaxy(galaxy, SectorsOfSize(options.size), options.empires, options.seed, setup)) {
    std::fprintf(stderr, "aigame: no game of size %ld with %ld empires could be made\n",
                 static_cast<long>(options.size), static_cast<long>(options.empires));
    return kLoadOrSaveFailed;
  }
  ObserveAsAITest(galaxy, options);
  return kFinished;
}

void ObserveAsAITest(classGalaxy& galaxy, const RunOptions& options) {
  g_bAITestMode = true;
  g_ulLocalPlayerID = CIV_SLOT_NONE;
  g_ulViewedPlayerID = options.view >= 0 ? static_cast<ULONG>(options.view) : CIV_SLOT_NONE;
  galaxy.m_lAIMaxCPU = options.aiMaxCPU;
}

}  // namespace aigame
