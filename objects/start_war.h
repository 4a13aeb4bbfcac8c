// The answer to a start-war prompt: the local player's ship met a target of
// an empire at peace and was asked whether to declare war. The encounter
// handlers raise the prompt; its answer, and the senate's vote when the
// government must hold one, come back here, so the rule lives in one place.
//
// Thread: main thread, under the game-state lock (the prompt's answer).
#pragma once

#include "platform/win_types.h"

class CAsteroidFieldMiningBase;
class classPlanet;
class classStarShip;

// The pending attack: the acting ship or fleet and exactly one target.
struct StartWarAttack {
  classStarShip* ship = nullptr;
  classPlanet* planet = nullptr;
  classStarShip* targetShip = nullptr;
  // The invasion tactic handed on to the invasion window.
  LONG tactic = -1;
  CAsteroidFieldMiningBase* base = nullptr;
};

// No: the ship's orders are cleared and nothing else happens. Yes: under a
// government other than 0 the attack goes to the senate's war vote (unless
// voted, the vote's own yes) and nothing else happens now; otherwise the
// ship's owner declares war on the owner of the first target (planet, ship,
// mining base) and the ship attacks the mining base, attacks a defended
// planet or the target ship, spreads its spores on an undefended planet, or
// invades it.
void AnswerStartWar(const StartWarAttack& attack, bool yes, bool voted = false);
