// What the fleet manager, the fleet side panel and the stacked-ships panel
// show alike: the six combat values of a ship or fleet with their
// breakdown tooltips, a ship's picture, its hit points as stored, and an
// empire's logistics limit. Everything here reads the game model's stored
// figures and const-like queries: showing a ship never recomputes it.
//
// Main thread; the caller holds the game-state lock.
#pragma once

#include <string>

#include "platform/win_types.h"

class CFleet;
class classCivilization;
class classEditFieldWin;
class classStarShip;

// The six values of the ship (null: all 0) into the controls prefix +
// "Beam_Value" / "Beam_Image", and likewise Mass, Missile, Shield, Armor and
// Point: each "%ld" of base + the truncated starbase assist, with the value
// and its icon both given the "FleetCombatWnd" "StatBreakdown" tooltip. A
// fleet's assist is the sum of its members'.
void ShowFleetCombatValues(classEditFieldWin& window, const std::string& prefix, classStarShip* ship);

// The ship's design picture (a fleet's: its first member's) on a picture
// frame; the ship's own picture while the design has none drawn, else an
// empty picture.
void ShowFleetShipPicture(classEditFieldWin& window, WORD field, classStarShip* ship);

// The hit points as the last update stored them: current, and maximum (a
// fleet's stored total; a ship's current plus its damage).
LONG StoredHitPoints(const classStarShip& ship);
LONG StoredMaxHitPoints(classStarShip& ship);

// The empire's logistics ability (race ability 28), 0 without the empire.
LONG FleetLogisticsLimit(LONG slot);

// The text of a table entry, the entry's name when the table lacks it.
std::string FleetPanelText(const char* table, const char* entry);

// The ship belongs to the local player.
bool IsLocalPlayers(const classStarShip& ship);
// The ship's owner empire, null without one.
classCivilization* OwnerCiv(const classStarShip& ship);
// A ship (or fleet) of the galaxy by its identifier, null for a negative
// identifier, without a galaxy or when no object has it.
classStarShip* ShipById(LONG id);
// A live fleet of the galaxy by its identifier, null when it is gone.
CFleet* LiveFleetById(LONG id);
// Disbanding is refused while the ships may not move and the fleet is
// about to attack: its battle is decided with the fleet whole.
bool MayDisbandFleet(const CFleet& fleet);
// The button click sound.
void FleetClick();
