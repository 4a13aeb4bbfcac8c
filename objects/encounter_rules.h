// The tests the encounter handlers of ships and fleets share: the relation
// toward an owner, whether an object is the destination or within one tile,
// the stop flag, and whether a ship counts as the handler's target. Private
// to the starship and fleet encounter units (starship_encounter.cpp holds
// the bodies).
//
// Thread: as the ship rules. Read only, except Block.
#pragma once

#include "platform/win_types.h"

class QVObject;
class classStarShip;
struct StartWarAttack;

namespace encounter {

// Senate laws the handlers read, by issue number.
constexpr LONG kLawAnomalyOwnership = 2;
constexpr LONG kLawRestrictModules = 16;
constexpr const char* kSenatePicture = "gfx\\RovereZavozuz_small.png";

// The ship's owner's relation toward another owner; none without an empire.
DWORD RelationOf(const classStarShip& ship, LONG other);
// The destination cursor is on the map and on the object's tile.
bool AtDestination(const classStarShip& ship, const QVObject* object);
bool WithinOneTile(const classStarShip& ship, const QVObject* object);
// Sets the stop flag: the step may not go there.
void Block(classStarShip& ship);
// The other ship is the attack target, or the ship is an idle unit of the
// local player that treats what it bumps into as its target.
bool Targeted(const classStarShip& ship, const classStarShip* other);
// An armed ship's attack on a foreign ship it meets: its orders clear, and
// unless it orbits another owner's planet or may not attack the ship, it
// engages at war, or (the local player's) asks whether to declare war.
void AttackOrAskForWar(classStarShip& ship, classStarShip* other, bool atWar);
// Asks the local player's ship's owner whether to start a war with the
// attack ("Dialog" key); the answer is AnswerStartWar. A ship sweeping its
// sector stops sweeping to wait for the answer.
void AskStartWar(const char* key, const StartWarAttack& attack);

}  // namespace encounter
