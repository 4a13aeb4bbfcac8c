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
#include <vector>

#include "ports/battle_port.h"
#include "tests/game/small_galaxy.h"

class CComponentDef;
class CFleet;
class classCivilization;
class classShipTypes;
class classStarShip;

namespace qvtest {

// A ship part made from its values and registered under its "Name".
CComponentDef* TestPart(std::initializer_list<std::pair<const char*, const char*>> values);
// The same with its "Name" first and then the values.
CComponentDef* TestPart(const char* name, std::initializer_list<std::pair<const char*, const char*>> values);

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
  // A fleet of the owner at a tile centre with that fleet id, on the map, in
  // the ship list, holding the members (added by force, so the logistics
  // limit does not apply), its aggregates computed.
  CFleet* Fleet(LONG col, LONG row, LONG owner, LONG fleetId, std::initializer_list<classStarShip*> members);
  // An empire in the slot whose fleets may carry that much logistics and
  // whose shots deal at least luck percent of their strength.
  classCivilization* Empire(LONG slot, LONG logistics = 100, LONG luck = 0);

  classShipTypes* warship = nullptr;
  classShipTypes* scout = nullptr;
  classShipTypes* trooper = nullptr;
  classShipTypes* freighter = nullptr;
  classShipTypes* station = nullptr;

 private:
  SmallGalaxy m_world;
  LONG m_nextShip = 100;
};

// Gives the ship a hull of base hit points with hitPoints of them left.
void SetHull(classStarShip* ship, LONG base, LONG hitPoints);

// Records every battle the game model reports and applies it as the
// headless port does; the invasions and mining-base battles it is handed
// are recorded only.
class RecordingBattlePort : public BattlePort {
 public:
  enum Display { kInstant, kFleet, kSimple };
  struct Call {
    Display display;
    BattleReport report;
  };
  bool IsViewReady() override { return viewReady; }
  void InstantBattle(const BattleReport& report) override { Record(kInstant, report); }
  void FleetBattle(const BattleReport& report) override { Record(kFleet, report); }
  void SimpleShipBattle(const BattleReport& report) override { Record(kSimple, report); }
  void Invasion(classStarShip* ship, classPlanet* planet, LONG tactic) override {
    invasions.push_back({ship, planet});
  }

  bool viewReady = false;
  std::vector<Call> calls;
  std::vector<std::pair<classStarShip*, classPlanet*>> invasions;

 private:
  void Record(Display display, const BattleReport& report) {
    calls.push_back({display, report});
    ApplyBattleOutcome(report);
  }
};

// Installs a battle port for a scope and restores the previous one.
class BattlePortScope {
 public:
  explicit BattlePortScope(BattlePort* port) : m_previous(InstallBattlePort(port)) {}
  ~BattlePortScope() { InstallBattlePort(m_previous); }
  BattlePortScope(const BattlePortScope&) = delete;
  BattlePortScope& operator=(const BattlePortScope&) = delete;

 private:
  BattlePort* m_previous;
};

}  // namespace qvtest
