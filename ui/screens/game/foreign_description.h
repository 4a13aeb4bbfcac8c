// The advisers' description of another empire, for the foreign-relations
// screens: a phrase chosen by how deep the viewer's spies reach into the
// described empire, its tags filled with what they would know (a ship, a
// colony, abilities, technologies) and with an analysis of how the
// described empire feels about the viewer and why.
//
// Showing a description changes nothing in the game: the random choices (the
// ship, the colony, the phrase's alternative and those the attitude factors
// make) are drawn from the display stream, and the figures the factors
// cache on the described empire are put back afterwards.
//
// Threads: main thread; the records are read under the game-state lock.
#pragma once

#include <string>

#include "platform/win_types.h"

class classCivilization;

// The attitude factors a description explains, each one of the model's
// factor operations (ForeignFactorSlot names which).
enum class ForeignFactor {
  Military,
  Treaty,
  Grudge,
  Help,
  Trade,
  Ethics,
  Diplomacy,
  Influence,
  Distance,
  OtherWar,
  Militarism,
  Race,
  Trust,
  Friendship,
  Warmonger,
  Fear,
};
// The factor operation's slot number (23 .. 44) of each factor.
LONG ForeignFactorSlot(ForeignFactor factor);
// The described empire's factor toward the viewer, as its own operation
// computes it.
LONG ReadForeignFactor(classCivilization& described, classCivilization& viewer, ForeignFactor factor);

// Replaces out with the description of described as viewer's advisers see
// it; empties it when either is missing or described has been eliminated,
// and when no phrase exists for the espionage level's topic.
void ComposeForeignDescription(classCivilization* described, classCivilization* viewer, std::string& out);

// The relations report alone (the race description, the relation and the
// factor lines), which replaces the phrase's race-description tags.
std::string ForeignRelationsReport(classCivilization& described, classCivilization& viewer);
