// The game aigame plays, made as the runner makes it: the install folder's
// data set, a new game of the size, empires, seed and game options asked
// for (the minor races as the galaxy's size chooses), nobody playing and
// nobody but --view's slot viewed. The AI-game benchmark makes its
// fixtures the same way.
//
// Main thread, with the galaxy installed (GalaxyScope).
#pragma once

#include "apps/aigame/options.h"

class classGalaxy;

namespace aigame {

enum ExitCode {
  kFinished = kAiRunFinished,
  kBadArguments = kAiRunBadArguments,
  kLoadOrSaveFailed = kAiRunLoadOrSaveFailed,
  kBroken = kAiRunBroken
};

// Loads the data set and makes the game; kFinished, or kLoadOrSaveFailed
// (said on standard error) when the data set or the game could not be
// made.
int MakeRunnerGame(classGalaxy& galaxy, const RunOptions& options);

// Nobody plays at this machine; the viewed empire is the one --view names,
// and "AIMaxCPU" (which no save holds) is the command line's. Again after
// every load.
void ObserveAsAITest(classGalaxy& galaxy, const RunOptions& options);

}  // namespace aigame
