// Colonies for the game-model tests: a ShipWorld with the local player's
// empire in slot 0 and an AI empire in slot 1, colonies made by hand on
// planets of the small galaxy, a transport and a settler design with room
// for people, a small improvement database installed in the galaxy, and
// plain 12 x 6 surfaces whose tiles a test sets directly.
//
// Planets are off the map unless a test puts them on it, so a colony has a
// surface only when the test attaches one. One thread.
#pragma once

#include <memory>
#include <vector>

#include "tests/game/data/planet_imp_test_support.h"
#include "tests/game/objects/surface_test_support.h"
#include "tests/game/test_ships.h"

class classColony;
class classCivilization;
class classPlanet;

namespace qvtest {

class ColonyWorld : public ShipWorld {
 public:
  explicit ColonyWorld(unsigned seed = 1);
  ~ColonyWorld();

  // A planet of the class at a tile, and a colony of the owner on it with
  // that population; the galaxy owns both. The owner's colony count grows.
  classColony* AddColony(LONG col, LONG row, LONG owner, LONG population, LONG planetClass = 5);
  // A grid of usable plain tiles given to the colony's planet.
  SurfaceProbe* AttachSurface(classColony* colony);
  // A new improvement of the database record, completed or not, with one
  // reference for the caller.
  IPlanetImprovement* Make(const char* name);

  classCivilization* local = nullptr;   // slot 0, the local player
  classCivilization* ai = nullptr;      // slot 1
  classShipTypes* transport = nullptr;  // Troops, room for 500
  classShipTypes* settler = nullptr;    // Colonize, room for 200

 private:
  DatabaseRef m_database;
  std::vector<SurfaceRef> m_surfaces;
  LONG m_nextPlanet = 0;
};

}  // namespace qvtest
