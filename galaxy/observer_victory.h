// The victory rules as an observer of an AI-only game sees them.
//
// Without a local empire classGalaxy::CheckVictory finds nothing and
// EndGame does nothing, so an AI-only game would never end. The headless
// runner asks CObserverVictory after every finished turn instead: it applies
// the technology, conquest, alliance and culture rules from the side of each
// living major empire in slot order, and the first empire that one of them
// names has won.
//
// It only reads the galaxy: nothing it does reaches the game state, so the
// per-turn hashes never depend on whether it is asked. The culture rule's
// count of turns (more than 10 at peace above a 75 % share) is kept here, one
// counter per slot, and no random draw is made: the design's 1-in-10 draw
// serves a player who is warned first, and an observer game has none.
//
// Main thread only, between turns (never while an AI round runs).
#pragma once

#include "data/game_types.h"
#include "platform/win_types.h"

class classGalaxy;

struct ObserverVictory {
  // A game-over code of classGalaxy (1 conquest, 2 technology, 4 alliance,
  // 6 culture), 0 while nobody has won.
  LONG code = 0;
  LONG winner = -1;
};

class CObserverVictory {
 public:
  static constexpr LONG kCultureShare = 75;
  static constexpr LONG kCultureTurns = 10;

  // Once per finished turn: counts the culture turns, then tests the rules.
  ObserverVictory Check(const classGalaxy& galaxy);
  LONG CultureTurns(LONG slot) const { return m_CultureTurns[slot]; }

 private:
  LONG m_CultureTurns[NUM_MAJOR_CIV_SLOTS] = {};
};
