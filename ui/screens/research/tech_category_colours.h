// The technology kinds' colours, one table for the whole program: the
// research screen's list rows, the tree's boxes and the kind roots take
// their colour from it by the technology's kind (the name of its element in
// the data files, "Weapons" and the like).
//
// Filled once, when first asked: the built-in colours, then the
// preferences' "TechCategoryColors" section. While that section's
// "Weapons" reads 0 (a new preferences file) the built-in colours are
// written into it, so players find every kind there to edit; once
// "Weapons" is set, every kind reads its own entry.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/win_types.h"

// The kind's ARGB colour; 0 (transparent) for a kind not in the table.
DWORD TechCategoryColour(const std::string& kind);
// Forgets the table, so the next question fills it again (a test changes
// the preferences).
void ResetTechCategoryColours();
