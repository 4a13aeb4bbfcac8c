// A count of the changes that can move a rally point into or out of an
// empire's set: a point made (its owner is set next), loaded (its record
// sets the owner) or destroyed. A reader that keeps the points by owner
// asks again when the count has moved since. Any thread; the points
// themselves stay under the game-state lock.
#pragma once

#include <cstdint>

uint64_t RallyPointChangeCount();
void NoteRallyPointChange();
