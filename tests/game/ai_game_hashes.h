// The per-turn state hashes of a short AI-only game on the turn engine's own
// plain map (size 3, 4 empires, seed 1, synchronous workers): what a test
// compares when it installs a port and must find the game unchanged. The
// bundled data set's new-game setup starts threads, which the one-thread
// test programs refuse. The viewer globals the game sets are restored.
// `view` watches the game from that slot, as aigame's --view does.
#pragma once

#include <vector>

#include "empire/civilization_records.h"
#include "galaxy/ai_game.h"
#include "galaxy/galaxy_scope.h"

namespace qvtest {

// Empty when the game could not be made or did not finish its turns.
inline std::vector<unsigned long long> PlayAiGameTurnHashes(LONG turns, ULONG view = CIV_SLOT_NONE) {
  const ULONG local = g_ulLocalPlayerID;
  const ULONG viewed = g_ulViewedPlayerID;
  const bool testMode = g_bAITestMode;
  std::vector<unsigned long long> hashes;
  {
    GalaxyScope scope;
    classGalaxy& galaxy = scope.Galaxy();
    if (!MakeAiGameGalaxy(galaxy, 3, 4, 1)) return hashes;
    g_ulViewedPlayerID = view;
    CAIGameRunner runner(galaxy, AIWorkerMode::Synchronous);
    if (!runner.RunTurns(turns, 20000)) return hashes;
    for (const AiTurnRecord& record : runner.Records()) hashes.push_back(record.stateHash);
  }
  g_ulLocalPlayerID = local;
  g_ulViewedPlayerID = viewed;
  g_bAITestMode = testMode;
  return hashes;
}

}  // namespace qvtest
