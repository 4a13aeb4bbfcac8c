// The one place a new game makes an empire object for an AI personality
// code: the AI package's class choice (NewCivilizationForPersonality), so a
// new game, a loaded game and the plain test map all make the same classes.
#pragma once

#include <memory>

#include "platform/win_types.h"

class classCivilization;

// A new empire of the class of the personality (codes 3, 5, 7, 8, 10, 11
// the AI personality classes, any other a plain classCivilization),
// constructed for the requested index (the race picture sets depend on it);
// null when it cannot be made.
std::unique_ptr<classCivilization> MakeCivilizationFor(LONG personality, ULONG requestedIndex);
