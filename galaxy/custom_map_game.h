// The custom-map steps of a new game (classGalaxy::CreateGalaxy with a
// custom map): the map read into the galaxy in place of a generated one,
// the map's owners handed to the empires that claim them, start positions
// and owners nobody plays cleared, and the map's ships given to their
// empires.
//
// The map is outside input: CreateCustomMapGalaxy fails (logged) for a
// map that gives no size the galaxy can make, no star or no planet, and the
// caller then clears the galaxy, so no half-built game is left behind.
//
// Threads: the galaxy-creation thread, while nothing else touches the
// galaxy.
#pragma once

#include <vector>

#include "data/game_types.h"
#include "platform/win_types.h"

class classCivilization;
class classGalaxy;

// The game is played on a custom map (the galaxy holds the map's path).
bool IsCustomMapGame(const classGalaxy& galaxy);

// The map half of the creation from the map at the galaxy's custom-map
// path: size, stars, planets, bonuses, resources, asteroid fields, the
// language copy's names, then anomalies off the map's ship tiles.
bool CreateCustomMapGalaxy(classGalaxy& galaxy);

// The tiles of the map's ships, blocked so that no generated object lands
// there; nothing on a random map.
void BlockCustomMapShipTiles(classGalaxy& galaxy);

// Which map owner each major empire plays. Owners are the major slots the
// map's planets name (remembered before the empires exist); an empire of
// the owner's race claims it first, then the others in slot order take the
// first owner left. Lives only while the game is made.
struct CustomMapClaims {
  std::vector<LONG> owners;
  LONG claimed[NUM_MAJOR_CIV_SLOTS];
  CustomMapClaims();
};
void RememberCustomMapOwners(const classGalaxy& galaxy, CustomMapClaims& claims);
void ClaimCustomMapOwners(const classGalaxy& galaxy, CustomMapClaims& claims);

// The home of a major empire on a custom map: the template of its reserved
// home star when the map names one, then the map planets of its owner.
// True when that gave it planets, or the map leaves players homeless (no
// other home then); false when it needs a start planet.
bool GiveCustomMapHome(classGalaxy& galaxy, classCivilization* civ, const CustomMapClaims& claims);

// Start positions nobody took and owned planets without a colony lose their
// capital mark and owner.
void ClearUntakenCustomMapStarts(classGalaxy& galaxy);

// The map's ships given to the major empires, each the ships of its owner.
void CreateCustomMapShips(classGalaxy& galaxy, const CustomMapClaims& claims);
