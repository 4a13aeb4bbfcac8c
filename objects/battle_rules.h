// What both battle kinds (the fleet battle and the battle of two single
// ships) share beyond the damage rolls: the per-class bonus of a shooter,
// the defences a target fights with, the vectors' sums and the record of a
// shot. Private to the battle units.
//
// Thread: as the ship rules.
#pragma once

#include "objects/object_types.h"
#include "objects/starship.h"

namespace battle {

// The Super ability that lets a side fire first in a battle's first round.
constexpr LONG kFirstStrike = 3;
// The statistic a kill counts in.
constexpr LONG kStatShipsDestroyed = 20;

inline float Sum3(const float v[3]) { return v[0] + v[1] + v[2]; }

// What the battle left a ship of the maximum it began with: below 1 it fell.
inline long long HitPointsLeft(const classStarShip& ship) {
  return static_cast<long long>(ship.m_lBattleStartMaxHitPoints) - ship.m_lDamage;
}

// A side's accuracy and whether it strikes first; 0 and no without an
// empire.
LONG AccuracyOf(const classStarShip& ship);
bool HasFirstStrike(const classStarShip& ship);

// The ship's attack beyond its design's, per class: what its experience,
// empire and bonuses add to the first weapon of each class it fires.
void AttackBonus(classStarShip& ship, LONG bonus[3]);

// The target's defences per class with an assist vector added, truncated.
void DefencesOf(classStarShip& target, const float assist[3], LONG out[3]);

// A morale modifier (-10, 0 or +10) applied to an assist vector: each
// component grows by the vector's sum times the modifier in percent.
void ApplyMorale(float vector[3], LONG morale);

// Appends one record to log's battle log: kind 3 (an exchange of fire:
// damage, destroyed flag, shots per class) or kind 6 (decided by strength:
// the loser's hit points and, in place of the shots, attack values per
// class); shooter and target by index. The record keeps the classes in the
// order 0, 1, 2.
constexpr LONG kRecordExchange = 3;
constexpr LONG kRecordDecided = 6;
void LogExchange(classStarShip& log, LONG kind, const classStarShip* shooter, const classStarShip* target,
                 LONG damage, bool destroyed, const LONG shots[3]);

}  // namespace battle
