// The thread rule of the AI's main-thread steps, checked in debug builds.
// Private to ai/.
//
// The main-thread steps (the AI moves, the publication of role designs)
// read and change what the worker plans with: a round still armed when one
// runs is a fault of the caller.
#pragma once

#include <cassert>

#include "core/debug_log.h"
#include "galaxy/galaxy_turn.h"

inline void AssertNoAIRound() {
  if (g_pGalaxy != nullptr && !g_pGalaxy->Turn().AreAIWorkersDone()) {
    _AssertMsg(__FILE__, __LINE__);
    assert(!"an AI main-thread step ran while an AI round was armed");
  }
}
