// What the AI's turn phases share between the plain empire and the
// personalities that vary a phase (private to ai/).
//
// Threads: the AI worker, inside a planning phase, under the game-state lock
// the round holds for the empire.
#pragma once

#include "platform/win_types.h"

class classCivilization;

// The three numbers in which the Vorkash production phase differs.
struct ProductionTurnRules {
  // The farthest range distance at which a free space resource counts, from
  // the sectors across.
  float (*resourceRange)(LONG sectorsAcross);
  // The extra weight of a large planet near the empire that it cannot settle.
  LONG largeNearPlanetWeight;
  // Old ships are refitted when (turn + 1) is a multiple of this.
  LONG refitPeriod;
};

const ProductionTurnRules& BaseProductionRules();
const ProductionTurnRules& VorkashProductionRules();

// The production phase (slot 13) by the rules given.
void RunProductionTurn(classCivilization& civ, const ProductionTurnRules& rules);
// The colonisation census that the production phase begins with; with
// abandonLifeless an own colony on a world that no longer supports life is
// given up on the way.
void TakeColonisationCensus(classCivilization& civ, const ProductionTurnRules& rules, bool abandonLifeless);

// The weapon planning (slot 38) with the worker's stream stirred by
// droppedDraws draws when the base preferences are first drawn.
void RunWeaponPlanning(classCivilization& civ, int droppedDraws);
