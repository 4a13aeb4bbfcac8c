// The script of the invasion view's ground battle: which units stand for
// each side's troops, where they stand, and the volleys that bring both
// sides from their troops at the start to the survivors the invasion's
// rules decided. Nothing here decides anything: the outcome is given, and
// the numbers only shape the animation of it.
//
// Every draw comes from the calling thread's crt_rand; the view calls these
// inside a scope on the display stream (graphics/display_random.h), so the
// rules' stream never moves. Pure functions, any thread.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "platform/win_types.h"

enum InvasionUnitKind : int {
  kInvasionTurret = 0,
  kInvasionCarrier = 1,
  kInvasionTank = 2,
  kInvasionSoldier = 3,
  kInvasionUnitKinds = 4,
};

// One unit as the script makes it: its kind, the troops it stands for and
// its speed value (which also names its kind again, see KindOfSpeed).
struct InvasionUnitPlan {
  int kind = kInvasionSoldier;
  LONG worth = 0;
  float speed = 0.0f;
};

// The units for troops, in the order they are made: a turret for each 2500
// above 2500 (when turrets are allowed), then by a draw of 100 carriers of
// 500, tanks of 100 and soldiers of at most 5. A count of troops below 1
// makes none.
std::vector<InvasionUnitPlan> PlanInvasionUnits(LONG troops, bool turretsAllowed);
// 0 a turret, below 4 a carrier, below 7 a tank, else a soldier.
int InvasionKindOfSpeed(float speed);

// Where the units of one side stand (x, z; y is the ground), given in the
// order they were made with their speed values and the size of each kind
// (x extent = width, z extent = depth): one row per kind, the defender's
// rows from x = 487.5 inward, the attacker's mirrored; the units of a row
// spread along z, placed from the last made to the first.
struct InvasionUnitSpot {
  float x = 0.0f;
  float z = 0.0f;
};
std::vector<InvasionUnitSpot> PlaceInvasionUnits(const std::vector<float>& speeds,
                                                 const float (&width)[kInvasionUnitKinds],
                                                 const float (&depth)[kInvasionUnitKinds], bool defender);

// One volley: which side fires, the shooting unit's index in its side, the
// target's index in the other side (-1 when that side had no unit left) and
// the troops it takes.
struct InvasionVolley {
  bool attackerFires = false;
  int shooter = 0;
  int target = -1;
  LONG damage = 0;
};

// The volleys that take attackerLosses from the attacker's units and
// defenderLosses from the defender's (remaining hit points keyed by unit
// index), the winner firing the last one. Losses are spread in chunks of a
// fiftieth of the total (at least 1), each side chosen to fire in the
// proportion of the losses it deals. A side without a living unit fires no
// volley; the script ends when neither side can fire, so a stalemate (both
// sides wiped out) cannot leave a side firing from an empty field. Losses
// below 0 count as 0.
std::deque<InvasionVolley> BuildInvasionVolleys(std::map<int, LONG> attackerUnits,
                                                std::map<int, LONG> defenderUnits, LONG attackerLosses,
                                                LONG defenderLosses, bool defenderWon);
