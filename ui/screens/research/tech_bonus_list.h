// What a technology gives, as the research screen's bonus list shows it:
// one text per row, in sections (the empire abilities it changes, then the
// starbase modules, ship designs, planet improvements, ship components,
// follow-up technologies, invasion tactics and mining-base modules it makes
// available). A section shows only when it has items; each section after
// the first is set off by a spacer row ("\n"), then its heading.
//
// Composed anew for every selection from the galaxy's definitions; the base
// edition has no mining bases, so no such section.
//
// Threads: main thread, under the game-state lock.
#pragma once

#include <string>
#include <vector>

class classTech;

// The rows for the technology, for the local player's empire (the ship
// designs and the follow-up technologies are the local empire's).
std::vector<std::string> ComposeTechBonusRows(const classTech& tech);
