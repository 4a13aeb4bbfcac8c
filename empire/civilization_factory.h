// The one place that makes an empire object for an AI personality code.
//
// The six AI personality classes (the general AI for code 11 and its five
// variants for codes 3, 5, 7, 8 and 10) come with the AI package; until
// then every code makes a plain classCivilization, which stores its code
// (the caller sets it) and whose AI operations decline. The AI package
// replaces only this function.
#pragma once

#include <memory>

#include "platform/win_types.h"

class classCivilization;

// A new empire for the personality, constructed for the requested index
// (the race picture sets depend on it); null when it cannot be made.
std::unique_ptr<classCivilization> MakeCivilizationFor(LONG personality, ULONG requestedIndex);
