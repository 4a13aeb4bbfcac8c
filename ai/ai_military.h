// The empire-level operations of the AI's military planning, ship missions
// and starbase sites that are not slots of their own: the tests and finders
// the mission handlers share. They take the empire they plan for; like the
// AI classes they add no data to the empire's record, so they live with the
// AI in ai/ rather than in the empire's header. Also the one list of the
// ship-mission numbers the AI's steps give and read.
//
// Threads: the AI worker under the game-state lock the round holds for the
// empire, except FindNearestRallyPoint, which the main-thread rally-point
// placement asks as well. Objects a handler destroys are only flagged
// removed (the turn-start purge frees them), so a ship-list walk around
// them stays valid. Sector keys are the sector mapper's.
#pragma once

#include "data/game_types.h"
#include "platform/win_types.h"

class classCivilization;
class classColony;
class classPlanet;
class classRallyPoint;
class classStar;
class classStarShip;

// The ship missions the AI gives and reads (classStarShip::m_lAiMission).
// Missions 8, 9, 10 and 15 have no name: they only take the default step.
inline constexpr LONG kMissionNone = -1;
inline constexpr LONG kMissionInvade = 1;
inline constexpr LONG kMissionColonize = 2;
inline constexpr LONG kMissionAttack = 3;
inline constexpr LONG kMissionDefend = 4;
inline constexpr LONG kMissionExplore = 5;
inline constexpr LONG kMissionTrade = 6;
inline constexpr LONG kMissionStarbase = 7;
inline constexpr LONG kMissionGarrison = 11;
inline constexpr LONG kMissionReserve = 12;
inline constexpr LONG kMissionEscort = 13;
inline constexpr LONG kMissionScout = 14;
inline constexpr LONG kMissionMining = 16;

// m_InvasionOpportunity: 1 when a planet of another empire is undefended
// and fewer than 3 of this empire's ships were sent to invade it (the
// counts of the previous turn).
void UpdateInvasionOpportunity(classCivilization& civ);
// Mission 11: the ship guards the first own planet without orbital
// defence, or turns to mission 3.
void GarrisonPlanets(classCivilization& civ, classStarShip* ship);
// An enemy troop ship in the guard's sector within its moves; one whose
// owner is not yet at war may be chosen at a roll, and then the two
// empires declare war on each other. Null for none.
classStarShip* FindShipToIntercept(classCivilization& civ, classStarShip* ship);
// 1 when the target-sector list is empty or holds the key among its first
// CountTargetSectors entries; the Any form looks at all 18 entries.
LONG IsInvasionTargetSector(const classCivilization& civ, LONG sectorKey);
LONG IsAnyInvasionTargetSector(const classCivilization& civ, LONG sectorKey);
// The entries of the target-sector list that are not -1.
LONG CountTargetSectors(const classCivilization& civ);
// The first planet of the sector known to the empire, of an empire at war
// with it and undefended; null for none.
classPlanet* FindEnemyPlanetInSector(const classCivilization& civ, LONG sectorKey);
// The empire's ships of the sector that can invade and have moves left
// head for the sector's enemy planet.
void SendTroopShipsToInvade(classCivilization& civ, LONG sectorKey);
// The empire's rally point nearest the tile (largest coordinate
// difference), the first in list order on ties; null for none.
classRallyPoint* FindNearestRallyPoint(const classCivilization& civ, LONG col, LONG row);
// The empire's non-starbase ship of the highest combat value, the first on
// ties; null for none.
classStarShip* GetStrongestShip(const classCivilization& civ, bool includeRemoved);

// The per-ship step of the mission walks: the AI version (slot 18 of the AI
// classes) and the base version (empires without an AI class).
void RunAIShipMission(classCivilization& civ, classStarShip* ship);
void RunBaseShipMission(classCivilization& civ, classStarShip* ship);
// The attack mission of slot 56 (deep false) and slot 64 (deep true).
LONG RunAttackMissionWith(classCivilization& civ, classStarShip* ship, bool deep);

// Starbase sites: the empire's starbase that can still take a module and
// scores best; an own colony outside the empire's zone (the highest draw
// wins, when it is above 500); the first foreign colony below the range
// limit; the first star whose range distance lies between 0.7 x limit and
// limit. Null for none.
classStarShip* ChooseStarbaseToUpgrade(classCivilization& civ);
classColony* FindColonyOutsideOwnZone(classCivilization& civ, bool skipEnemies);
classColony* FindForeignColonyInRange(classCivilization& civ, LONG limit, bool skipEnemies);
classStar* FindStarInRangeBand(classCivilization& civ, LONG limit);
