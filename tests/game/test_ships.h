// Ships for the game-model tests: a handful of ship parts and designs
// registered in the installed galaxy, and ships of those designs placed on
// a SmallGalaxy's map.
//
//   Warship    hull (30 HP, speed 2, sensors 1), a mass driver of 4, a
//              missile of 6 and armour of 5: attack 10, defence 5, armed
//   Scout      the hull alone: unarmed, no defence
//   Trooper    hull and troop pods (Troops)
//   Freighter  hull and cargo pods (Trade)
//   Station    hull and a station core (Starbase)
//
// The parts stay registered until the fixture goes. One thread.
#pragma once

#include <initializer_list>
#include <memory>
#include <utility>

#include "tests/game/small_galaxy.h"

class CComponentDef;
class classShipTypes;
class classStarShip;

namespace qvtest {

// A ship part made from its values and registered under its "Name".
CComponentDef* TestPart(std::initializer_list<std::pair<const char*, const char*>> values);

class ShipWorld {
 public:
  explicit ShipWorld(unsigned seed = 1);
  ~ShipWorld();
  ShipWorld(const ShipWorld&) = delete;
  ShipWorld& operator=(const ShipWorld&) = delete;

  SmallGalaxy& World() { return m_world; }
  classGalaxy& Galaxy() { return m_world.Galaxy(); }

  // A design of the test hull and one part giving the ability ("Survey",
  // "SpaceTruck"...), registered under the name.
  classShipTypes* AbilityDesign(const char* name, const char* ability);
  // A ship of the design (null: none) for the owner, named, on the map at a
  // tile centre, in the ship list with the next identifier and filed with
  // the sector mapper.
  classStarShip* Ship(classShipTypes* design, LONG col, LONG row, LONG owner, const char* name = "Ship");
  // A ship of the Station design with a starbase record of the type, whose
  // "StarbaseRange" value is range, filed as a starbase.
  classStarShip* Starbase(LONG type, LONG col, LONG row, LONG owner, LONG range = 0);

  classShipTypes* warship = nullptr;
  classShipTypes* scout = nullptr;
  classShipTypes* trooper = nullptr;
  classShipTypes* freighter = nullptr;
  classShipTypes* station = nullptr;

 private:
  SmallGalaxy m_world;
  LONG m_nextShip = 100;
};

}  // namespace qvtest
