// What an empire's saved record leaves out of its relation stamps, worked
// out after a load from the war records it keeps (defined with the
// relations, in civilization_relations.cpp).
//
// Main thread, while the empire is being loaded (the galaxy's turn is the
// loaded one).
#pragma once

class classCivilization;

// The last diplomacy turn with every slot but 0 (which the record holds):
// the turn of the two empires' last declaration of war, which stamps both
// sides at once; a negotiation on the player's trade screen leaves no other
// trace and is not recovered. The Dominator fleet's turn is left at -1 for
// the next call.
void RestoreRelationStampsAfterLoad(classCivilization& civ);

// Once the loaded ships are in: the Dominator fleet's turn, the current turn
// when a war of this turn involves this Dominator empire, else -1, which
// launches as any earlier turn does. At the first turn a war's record cannot
// tell a declaration from a war the game began with, so there the launched
// fleet's ships must be on the map as well.
void RestoreDominatorFleetTurnAfterLoad(classCivilization& civ);
