// Which ship each colony of a computer empire builds next and whether the
// empire rush-buys it: the shared production pass of the AI classes
// (ProcessColonyProduction, slot 7), each personality's weighted choice
// among the twenty ship roles (ChooseColonyProduction, slot 67) and its
// measure of a colony's guards (IsColonyDefenceAdequate, slot 69), and the
// plain empire's own rule list.
//
// The General personality's rules are the reference; each other
// personality's rules are written as its differences from them.
//
// Threads: the AI worker (or the main thread in synchronous mode) inside
// the production phase, under the game-state lock the round holds for the
// empire. Every draw comes from the round's crt_rand stream. The pass
// changes the own colonies' military projects, the own treasury and the
// census counts of the same phase (colonisable planets, invasion ships,
// free resources), so later colonies of the pass see the new counts.
#pragma once

#include <array>

#include "platform/win_types.h"

class classCivilization;
class classColony;

// The twenty ship roles of the choice.
constexpr int NUM_PRODUCTION_ROLES = 20;
using RoleWeights = std::array<LONG, NUM_PRODUCTION_ROLES>;

enum class ProductionRules { General, Vorkash, Diplomat, Crazy, MorVane, MinorRace };

// What one production pass computes once for the empire rather than once
// per colony.
struct ProductionPass {
  ProductionRules rules = ProductionRules::General;
  // Attack plus defence of the strongest ship of the strongest other major
  // empire; -1 when none. The Diplomat and Crazy guard measures read it.
  LONG rivalStrength = -1;
  // False: the rival's ship is looked up again for every colony (the
  // benchmark's reference).
  bool rivalCached = true;
  LONG enemyMight = 0;
  LONG upkeepShare = 0;  // ship upkeep x 100 / (gross income + 1)
  LONG colonyUpkeep = 0;
};

// The pass's once-per-empire values for the rules given.
ProductionPass BeginProductionPass(classCivilization& civ, ProductionRules rules, bool cacheRival = true);

// Slot 69 by the rules given: 1 when the colony's guards suffice.
bool IsDefenceAdequate(classCivilization& civ, classColony& colony, const ProductionPass& pass);

// The role weights of step 2 to 4 (before the draw) for the colony: the
// rules' weights, zeroed and scaled. Draws that the rules make while
// weighing (MorVane's battleship chance, Diplomat's mixing coin) are made.
RoleWeights WeighColonyProduction(classCivilization& civ, classColony& colony, const ProductionPass& pass);

// Slot 67 by the rules given: exits, weights, draw, build and purchase.
void ChooseProductionWith(classCivilization& civ, classColony& colony, const ProductionPass& pass);

// Slot 7 of the AI classes by the rules given (the benchmark switches the
// rival cache off).
void RunAIColonyProduction(classCivilization& civ, ProductionRules rules, bool cacheRival = true);
