// GalaxyShipRegistry: new ships of a design, of a design name, or from a saved record.
//
// Reached as classGalaxy::ShipRegistry(); its state lives in the classGalaxy object.
#pragma once

#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class classPlanet;
class classShipTypes;
class classStarShip;

class GalaxyShipRegistry : public GalaxyPart {
 public:
  // Ship creation and the ship-type registry (galaxy_ship_registry.cpp)
  // A new ship of the design for the slot's empire (CIV_SLOT_VIEWED
  // resolved; the resolved slot becomes the owner), in the ship list: named
  // "<design> <index>", full hit points and moves, the empire's ship style
  // (a foreign AI or player design keeps its designer's), its home the
  // colony of the planet (when given and colonised) or the owner's last
  // colony, a move bonus from the planet's finished "HyperionShipyard". A
  // null design makes a ship without one.
  classStarShip* NewShipOfType(classShipTypes* design, LONG slot, classPlanet* planet);
  // The same with the first design of that name that is not obsolete; else
  // for the local player (logged) any design of the name, for another
  // empire its own design slot of that name; else a ship without design.
  classStarShip* NewShip(const char* designName, LONG slot, classPlanet* planet);
  // A ship read from its saved record, listed in the ship list; null, with
  // nothing listed, when the record fails to load.
  classStarShip* CreateShipForLoad(const void* data, DWORD size, DWORD* bytesRead, DWORD version);

 private:
  friend class GalaxyState;
  explicit GalaxyShipRegistry(classGalaxy& galaxy);
  ~GalaxyShipRegistry();
};
