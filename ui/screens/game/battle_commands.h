// The game screen's battle commands: the fleet battle window started from
// the map, the invasion process handed to the invasion windows, and the
// about-to-attack question the ship windows ask.
//
// The battle port (battle/battle_port_impl.h) plays every battle; for a
// fleet battle it first asks UIFleetBattle, which the game screen fills with
// InstallBattleCommands. It declines (and the port plays a
// simple battle) unless one side is the local player's and a window opens
// popup kind 30, so every battle still ends in the game model's
// ApplyBattleOutcome and the movement ban never waits for a window that
// does not exist.
//
// Main thread only.
#pragma once

#include "flow/smart_ptr.h"
#include "ports/battle_port.h"

class CProcess;
class classInvasionTacticType;
class classPlanet;
class classStarShip;

// Popup kind of the fleet battle window.
constexpr int POPUP_FLEET_BATTLE = 30;

// Installs the game screen's fleet battle as the battle library's
// UIFleetBattle (battle/simple_battles.h), and the kind-30 queueing of the
// camera's start process; Uninstall puts the previous ones back. Installed,
// UIFleetBattle bans ship movement, drops both ships' queued move steps and
// queues the fleet battle window (kind 30, carrying the report), after the
// camera has reached the defender when "ViewAttacks" is on, else at the
// front at once. It declines (false, nothing changed) when a side is
// missing, neither side is the local player's or no window opens kind 30.
// A kind-30 request the popup queue lets go unopened (cleared, purged, a
// side forgotten, no window when its turn came) ends its battle through
// ApplyBattleOutcome, without the forgotten side. Installed, the battles
// also see the main map window (g_pMainMap) as their map view and make
// the fleet battle's ship nodes with its ship graphics.
void InstallBattleCommands();
void UninstallBattleCommands();

// The invasion of the planet as a process that the invasion window attaches:
// updated once at 0 ms; null when that update already ended it (resolved at
// once, or it could not start). The process is reference counted: a dead
// one goes with the last handle.
SmartPtr<CProcess> UIStartInvasion(classPlanet* planet, classStarShip* ship,
                                   const classInvasionTacticType* tactic);

bool UIIsShipAboutToAttack(const classStarShip* ship);
