/*
 * Makes ship parts from text values, combines them into designs, and puts ships, starbases and
 * fleets of those designs on a small galaxy's map. Designs point to their parts, so the
 * constructor registers parts before designs and the destructor clears them in the opposite order.
 * Starbase builds on Ship, and Ship and Fleet draw their identifiers from one counter.
 */
#include "tests/game/test_ships.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "core/property_bucket.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/sector_mapper.h"
#include "objects/fleet.h"
#include "objects/starbase.h"
#include "objects/starship.h"

namespace qvtest {

CComponentDef* TestPart(std::initializer_list<std::pair<const char*, const char*>> values) {
  // Values stay text here, numbers included, and RegisterComponentDef makes the part from them.
  CPropertyBucket bucket;
  for (const auto& v : values) bucket.AddValue(v.first, v.second);
  return RegisterComponentDef(bucket);
}

CComponentDef* TestPart(const char* name, std::initializer_list<std::pair<const char*, const char*>> values) {
  CPropertyBucket bucket;
  bucket.AddValue("Name", name);
  for (const auto& v : values) bucket.AddValue(v.first, v.second);
  return RegisterComponentDef(bucket);
}

namespace {

classShipTypes* Design(classGalaxy& galaxy, const char* name, std::initializer_list<CComponentDef*> parts) {
  auto* design = new classShipTypes();
  design->SetName(name);
  design->SetDisplayName(name);
  design->SetModel(name);
  // The parts go in before the design is handed to the galaxy, so it is complete once registered.
  for (CComponentDef* part : parts) design->AddComponent(part);
  galaxy.Ships().AddShipType(design);
  return design;
}

}  // namespace

ShipWorld::ShipWorld(unsigned seed) : m_world(seed) {
  // The part registry is not tied to a galaxy, so parts left from earlier use are dropped before
  // the test parts go in.
  ClearComponentDefs();
  CComponentDef* hull = TestPart({{"Name", "TestHull"},
                                  {"ComponentClass", "6"},
                                  {"Size", "40"},
                                  {"HP", "30"},
                                  {"Speed", "2"},
                                  {"Range", "3"},
                                  {"SensorRange", "1"},
                                  {"Logistics", "2"},
                                  {"Cost", "50"}});
  // The driver shares Class 0 with the armour below, while the missile has Class 2, so the warship
  // carries weapons of two classes and armour of one.
  CComponentDef* driver = TestPart({{"Name", "TestDriver"},
                                    {"ComponentClass", "1"},
                                    {"Size", "2"},
                                    {"Damage", "4"},
                                    {"Class", "0"},
                                    {"Cost", "10"}});
  CComponentDef* missile = TestPart({{"Name", "TestMissile"},
                                     {"ComponentClass", "1"},
                                     {"Size", "2"},
                                     {"Damage", "6"},
                                     {"Class", "2"},
                                     {"Cost", "10"}});
  CComponentDef* armor = TestPart({{"Name", "TestArmor"},
                                   {"ComponentClass", "2"},
                                   {"Size", "2"},
                                   {"Absorption", "5"},
                                   {"Class", "0"},
                                   {"Cost", "5"}});
  // This part and the two after it share ComponentClass 0 and Size 4, and are told apart by their
  // Ability text.
  CComponentDef* troops = TestPart({{"Name", "TestTroops"},
                                    {"ComponentClass", "0"},
                                    {"Size", "4"},
                                    {"Ability", "Troops"},
                                    {"Cost", "10"}});
  CComponentDef* cargo = TestPart(
      {{"Name", "TestCargo"}, {"ComponentClass", "0"}, {"Size", "4"}, {"Ability", "Trade"}, {"Cost", "10"}});
  CComponentDef* core = TestPart(
      {{"Name", "TestCore"}, {"ComponentClass", "0"}, {"Size", "4"}, {"Ability", "Starbase"}, {"Cost", "0"}});
  classGalaxy& galaxy = m_world.Galaxy();
  // These pointers stay usable until the destructor clears the designs.
  warship = Design(galaxy, "Warship", {hull, driver, missile, armor});
  scout = Design(galaxy, "Scout", {hull});
  trooper = Design(galaxy, "Trooper", {hull, troops});
  freighter = Design(galaxy, "Freighter", {hull, cargo});
  station = Design(galaxy, "Station", {hull, core});
}

ShipWorld::~ShipWorld() {
  // The ships go with the galaxy before the parts their designs point to.
  Galaxy().Clearing().KillGalaxyObjects();
  // m_world is destroyed only after this body ends, so the galaxy has to let go of its designs
  // here, while their parts still exist.
  Galaxy().Ships().ClearShipDesigns();
  ClearComponentDefs();
}

classShipTypes* ShipWorld::AbilityDesign(const char* name, const char* ability) {
  // The part's name comes from the design's, so "Miner" gives "MinerPart" and designs with
  // different names get separate parts. The string must outlive the TestPart call, which receives
  // a pointer into it.
  const std::string part = std::string(name) + "Part";
  CComponentDef* gear = TestPart(
      {{"Name", part.c_str()}, {"ComponentClass", "0"}, {"Size", "4"}, {"Ability", ability}, {"Cost", "5"}});
  // The hull was a local of the constructor, so it is looked up by its registered name.
  return Design(Galaxy(), name, {FindComponentDef("TestHull"), gear});
}

classStarShip* ShipWorld::Ship(classShipTypes* design, LONG col, LONG row, LONG owner, const char* name) {
  auto* ship = design != nullptr ? new classStarShip(design) : new classStarShip();
  // Identifiers start at 100, while SmallGalaxy::AddShip counts from 0. A test can use both
  // without a clash as long as AddShip makes no more than 100 ships.
  ship->SetIndex(m_nextShip++);
  // Unlike SmallGalaxy::AddShip, this call is unqualified, so an override in classStarShip would
  // run.
  ship->SetOwner(owner);
  ship->SetName(name);
  ship->SetSectorMapper(&m_world.Mapper());
  ship->SetTilePosition(col, row);
  Galaxy().Objects().AddShipToList(ship);
  ship->SetActive(true);
  // Filed last, once owner, tile and active state are set.
  m_world.Mapper().RegisterShip(ship);
  return ship;
}

classStarShip* ShipWorld::Starbase(LONG type, LONG col, LONG row, LONG owner, LONG range) {
  classStarShip* base = Ship(station, col, row, owner, "Base");
  // The record is sized by the module count of the installed galaxy, so modules a test needs must
  // be registered before this call.
  base->m_pStarbase =
      std::make_unique<classStarbase>(static_cast<DWORD>(Galaxy().Registries().GetStarbaseModuleCount()));
  // The record keeps the ship's identifier and its own owner, and both have to agree with the ship
  // it hangs on.
  base->m_pStarbase->m_lShipId = base->GetIndex();
  base->m_pStarbase->m_lType = type;
  base->m_pStarbase->m_Abilities[SB_RANGE] = range;
  base->m_pStarbase->SetOwner(owner);
  // Ship has already filed this object, but before it had a starbase record. Filing it again lets
  // the mapper take it as a starbase.
  m_world.Mapper().RegisterShip(base);
  return base;
}

CFleet* ShipWorld::Fleet(LONG col, LONG row, LONG owner, LONG fleetId,
                         std::initializer_list<classStarShip*> members) {
  auto* fleet = new CFleet();
  // The fleet takes its identifier from the ships' counter, because it joins the same ship list.
  // The fleetId set below is a separate number chosen by the caller.
  fleet->SetIndex(m_nextShip++);
  fleet->SetOwner(owner);
  fleet->SetName("Fleet");
  fleet->SetSectorMapper(&m_world.Mapper());
  fleet->SetTilePosition(col, row);
  fleet->SetFleetID(fleetId);
  Galaxy().Objects().AddShipToList(fleet);
  fleet->SetActive(true);
  m_world.Mapper().RegisterShip(fleet);
  for (classStarShip* member : members) fleet->AddShip(member, false, true);
  // Run once after the last member, so the totals cover the whole fleet.
  fleet->RecalcStats();
  return fleet;
}

classCivilization* ShipWorld::Empire(LONG slot, LONG logistics, LONG luck) {
  classCivilization* civ = m_world.AddEmpire(slot);
  civ->Abilities().SetRaceAbility(ABILITY_LOGISTICS, logistics);
  civ->Abilities().SetRaceAbility(ABILITY_LUCK, luck);
  // The race values are only inputs, so the abilities are recalculated after both are set.
  civ->Abilities().RecalcAllAbilities();
  return civ;
}

void SetHull(classStarShip* ship, LONG base, LONG hitPoints) {
  ship->m_lBaseHitPoints = base;
  // The ship stores damage taken, not points left. With a maximum of 30 and 12 points wanted, the
  // damage is 18. The maximum is calculated after the new base is set and may differ from it, so
  // the damage is taken from the maximum.
  ship->m_lDamage = ship->CalcMaxHitPoints() - hitPoints;
  ship->UpdateHitPoints();
}

}  // namespace qvtest
