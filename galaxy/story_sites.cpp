// The story generator's operations for the game model's own sites: ships
// built, starbases started, projects finished, fleets, purchases, owner and
// class changes, trade routes and anomalies.
//
// Like the rest of the recording these only read: stored values and plain
// queries, never a rule that recomputes and stores, never a rule draw. A
// game with a story log plays exactly as one without.
#include <memory>
#include <string>

#include "data/game_types.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_statistics.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/story_log.h"
#include "objects/anomaly.h"
#include "objects/colony.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// An event of the galaxy's current turn at an object's tile.
std::unique_ptr<CStoryEvent> StorySiteEvent(const classGalaxy& galaxy, LONG code, const QVObject& at) {
  return std::make_unique<CStoryEvent>(code, galaxy.Calendar().GetTurnNumber(), at.GetTileX(), at.GetTileY());
}

// The planet's display name through the object's const view (the planet's
// own accessor is not const; both read the same name).
const char* StorySiteName(const classPlanet* planet) {
  return planet != nullptr ? static_cast<const QVObject*>(planet)->GetName().c_str() : "";
}

// The zone owner at the object's tile, stored as a further player of the event; the map's answer
// is passed on unchanged.
LONG StoryZoneOwnerAt(const classGalaxy& galaxy, const QVObject& at) {
  return galaxy.Map().GetZOCOwner(at.GetTileX(), at.GetTileY());
}

// The code of a built ship by its abilities, in the order the story log has
// always tested them: a colony ship before a constructor before a freighter
// before a transport before an attack ship.
LONG StoryShipBuiltCode(DWORD abilities) {
  // Abilities can be combined, and the first match names the ship: one with both troops and arms
  // is a transport. RecordShipBuilt tests the armed bit again on its own, so such a ship still
  // gets its attack and defence numbers.
  if (abilities & SHIP_ABILITY_COLONIZE) return STORY_COLONY_SHIP_BUILT;
  if (abilities & SHIP_ABILITY_CONSTRUCT_STARBASE) return STORY_CONSTRUCTOR_BUILT;
  if (abilities & SHIP_ABILITY_TRADE) return STORY_FREIGHTER_BUILT;
  if (abilities & SHIP_ABILITY_TROOPS) return STORY_TRANSPORT_BUILT;
  if (abilities & SHIP_ABILITY_ARMED) return STORY_ATTACK_SHIP_BUILT;
  return STORY_OTHER_SHIP_BUILT;
}

}  // namespace

// Gives model code its way to the generator through the global galaxy. The result is null while no
// galaxy exists, so callers must test it before recording.
CStoryGenerator* GalaxyStoryGenerator() {
  return g_pGalaxy != nullptr ? g_pGalaxy->DataLoad().GetStoryGenerator() : nullptr;
}

void CStoryGenerator::RecordWithTexts(LONG code, LONG turn, std::initializer_list<LONG> players,
                                      std::initializer_list<LONG> values,
                                      std::initializer_list<const char*> texts) {
  // Has no object to take a tile from, hence -1, -1. The order within each list becomes the index
  // the writer reads by.
  auto event = std::make_unique<CStoryEvent>(code, turn, -1, -1);
  for (LONG player : players) event->SetPlayer(player, -1);
  for (LONG value : values) event->SetLong(value, -1);
  // A null text is stored as an empty one and not skipped, so the texts after it keep their
  // positions.
  for (const char* text : texts) event->SetString(text != nullptr ? text : "", -1);
  AddEvent(std::move(event));
}

// Records the start of a base with its type, its place and how many bases of that type the owner
// has.
void CStoryGenerator::RecordStarbaseStarted(const classGalaxy& galaxy, const classStarShip* starbase) {
  // Covers both a null ship and a ship that carries no starbase record; neither leaves an event.
  const classStarbase* record = starbase != nullptr ? starbase->GetStarbase() : nullptr;
  if (record == nullptr) return;
  // Military is the fallback: a type that matches none of the three tests below keeps this code.
  LONG code = STORY_MILITARY_BASE_STARTED;
  if (record->m_lType == STARBASE_TYPE_CULTURE) code = STORY_CULTURE_BASE_STARTED;
  if (record->m_lType == STARBASE_TYPE_ECONOMIC) code = STORY_ECONOMY_BASE_STARTED;
  if (record->m_lType == STARBASE_TYPE_RESOURCE) code = STORY_MINING_BASE_STARTED;
  auto event = StorySiteEvent(galaxy, code, *starbase);
  const LONG owner = starbase->GetOwner();
  event->SetPlayer(owner, -1);
  event->SetPlayer(StoryZoneOwnerAt(galaxy, *starbase), -1);
  event->SetString(starbase->GetName(), -1);
  event->SetLong(starbase->GetIndex(), -1);
  // A negative owner must not reach the cast, where it would become a huge slot number. Without a
  // civilization the base count below is written as 0.
  const classCivilization* civ = owner >= 0 ? galaxy.GetCivilization(static_cast<ULONG>(owner)) : nullptr;
  // Second number of three: the base's index comes before it and the resource type after it, -1
  // when the base has no resource. All three are written in each case, so the writer's N0..N2 keep
  // their meaning.
  event->SetLong(civ != nullptr ? civ->Statistics().GetNumStarbases(record->m_lType) : 0, -1);
  event->SetLong(record->m_pResource != nullptr ? record->m_pResource->GetResourceType() : -1, -1);
  AddEvent(std::move(event));
}

void CStoryGenerator::RecordShipBuilt(const classGalaxy& galaxy, classStarShip* ship) {
  if (ship == nullptr) return;
  // The ability bits choose one of six codes. The writer prints all six with the same argument
  // list, so the layout below must stay the same for every kind of ship.
  auto event = StorySiteEvent(galaxy, StoryShipBuiltCode(ship->m_dwAbilities), *ship);
  event->SetPlayer(ship->GetOwner(), -1);
  event->SetString(ship->GetName(), -1);
  // The home planet's name is the last text, so leaving it out moves nothing; the log then shows
  // an empty text for S1.
  if (const classPlanet* home = ship->GetHomePlanet()) event->SetString(StorySiteName(home), -1);
  // The stored moves and hit points: a new ship is whole, and asking the
  // rules again would store their answers.
  const LONG values[] = {ship->GetIndex(), ship->m_lMovesPerTurn, ship->m_lHitPoints + ship->m_lDamage,
                         ship->GetHullSize()};
  for (LONG value : values) event->SetLong(value, -1);
  // Unarmed ships end after four numbers. The writer still asks for N4..N9 and gets -1 for each,
  // which marks the values as absent and not as zero.
  if (ship->m_dwAbilities & SHIP_ABILITY_ARMED) {
    // Same class order 1, 2, 0 as in RecordWarshipDesigned, so attack and defence appear alike in
    // both kinds of paragraph.
    for (LONG weaponClass : {1, 2, 0}) event->SetLong(ship->GetAttack(weaponClass), -1);
    for (LONG weaponClass : {1, 2, 0}) event->SetLong(ship->GetDefense(weaponClass), -1);
  }
  AddEvent(std::move(event));
}

void CStoryGenerator::RecordProjectBuilt(const classGalaxy& galaxy, LONG turn,
                                         IPlanetImprovement* improvement, const classColony* colony) {
  // Both are needed: the improvement for the code and names, the colony for the owner and
  // population.
  if (improvement == nullptr || colony == nullptr) return;
  LONG code = 0;
  switch (improvement->GetType()) {
    case PLANETIMP_ACHIEVEMENT:
      code = STORY_WONDER_BUILT;
      break;
    case PLANETIMP_TRADE_GOOD:
      code = STORY_TRADE_GOOD_BUILT;
      break;
    case PLANETIMP_SUPER_PROJECT:
      code = STORY_SUPER_PROJECT_BUILT;
      break;
    default:
      // Ordinary improvements end here without an event; the three one-of-a-kind types above go
      // on.
      return;
  }
  const classPlanet* planet = colony->GetPlanet();
  // A colony without a planet is still recorded, at tile 0, 0, without a planet name and with
  // planet class 0.
  auto event = std::make_unique<CStoryEvent>(code, turn, planet != nullptr ? planet->GetTileX() : 0,
                                             planet != nullptr ? planet->GetTileY() : 0);
  const LONG owner = colony->GetOwner();
  event->SetPlayer(owner, -1);
  std::string internalName;
  // Must be filled before the loop below, which compares it with what the other colonies are
  // building.
  improvement->GetInternalName(internalName);
  // The empires that were building the same project lost the race to it.
  for (LONG i = 0; i < MAX_PLANETS; ++i) {
    const classColony* other = galaxy.Objects().GetColony(i);
    // Besides empty entries and the building colony itself, the builder's other colonies are
    // passed over: an empire does not lose the race to itself.
    if (other == nullptr || other == colony || other->GetOwner() == owner) continue;
    // The builder was stored first, so the rivals follow it in the player list. Several colonies
    // of one rival may match, hence the adding call that takes a player once.
    if (other->GetSocialProjectName() == internalName) event->AddPlayerUnique(other->GetOwner(), true);
  }
  event->SetString(improvement->GetNameText(), -1);
  event->SetString(internalName, -1);
  // Last of the texts, behind the shown and the internal name, so a missing planet leaves those
  // two at S0 and S1.
  if (planet != nullptr) event->SetString(StorySiteName(planet), -1);
  event->SetLong(improvement->GetCost(), -1);
  event->SetLong(colony->GetPopulation(), -1);
  event->SetLong(planet != nullptr ? planet->GetPlanetClass() : 0, -1);
  AddEvent(std::move(event));
}

void CStoryGenerator::RecordCultureFlipDanger(const classGalaxy& galaxy, const classPlanet* planet,
                                              LONG presser) {
  if (planet == nullptr) return;
  auto event = StorySiteEvent(galaxy, STORY_CULTURE_FLIP_DANGER, *planet);
  const LONG owner = planet->GetOwner();
  event->SetPlayer(owner, -1);
  // The planet's owner is the first player and the empire pressing on it the second.
  event->SetPlayer(presser, -1);
  const classCivilization* civ = owner >= 0 ? galaxy.GetCivilization(static_cast<ULONG>(owner)) : nullptr;
  // 1 when the endangered planet is its owner's capital, found by comparing with the stored
  // capital pointer; an unowned planet gives 0.
  event->SetLong(civ != nullptr && civ->Planets().m_CapitalPlanet == planet ? 1 : 0, -1);
  event->SetString(StorySiteName(planet), -1);
  AddEvent(std::move(event));
}

void CStoryGenerator::RecordRouteShipDestroyed(const classGalaxy& galaxy, const classStarShip* freighter) {
  if (freighter == nullptr) return;
  // The event lies at the freighter's tile, so the ship must still have its position when this is
  // called.
  auto event = StorySiteEvent(galaxy, STORY_ROUTE_SHIP_DESTROYED, *freighter);
  event->SetPlayer(freighter->GetOwner(), -1);
  event->SetString(freighter->GetName(), -1);
  AddEvent(std::move(event));
}

// Describes the route from the source's side: the event lies at the source planet and the relation
// is the one its owner holds. The route is taken non-const because measuring its length stores the
// result.
void CStoryGenerator::RecordTradeRouteEnded(const classGalaxy& galaxy, CTradeRoute& route) {
  const classPlanet* source = route.m_pSource;
  const classPlanet* destination = route.m_pDestination;
  // Both ends are read for owners and names, so the call has to come before the route lets go of
  // its planets.
  if (source == nullptr || destination == nullptr) return;
  auto event = StorySiteEvent(galaxy, STORY_TRADE_ROUTE_ENDED, *source);
  const LONG sourceOwner = source->GetOwner();
  const LONG destinationOwner = destination->GetOwner();
  event->SetPlayer(sourceOwner, -1);
  event->SetPlayer(destinationOwner, -1);
  event->SetString(StorySiteName(source), -1);
  event->SetString(StorySiteName(destination), -1);
  // Measured again; the planets never move, so the stored length it leaves
  // is the one the route already had.
  event->SetLong(route.GetLength(false), -1);
  event->SetLong(route.m_lLastIncome, -1);
  const classCivilization* civ =
      sourceOwner >= 0 ? galaxy.GetCivilization(static_cast<ULONG>(sourceOwner)) : nullptr;
  // The relation needs a civilization at the source and an owner at the destination. It is the
  // last number, so when it is left out the length and the income keep their places and the log
  // shows -1 for it.
  if (civ != nullptr && destinationOwner >= 0)
    event->SetLong(static_cast<LONG>(civ->Relations().GetRelation(static_cast<ULONG>(destinationOwner))), -1);
  AddEvent(std::move(event));
}

void CStoryGenerator::RecordAnomalyFound(const classGalaxy& galaxy, const classStarShip* ship,
                                         const classAnomaly* anomaly) {
  // Fleets are turned away, so a caller has to pass the single ship that made the find.
  if (ship == nullptr || anomaly == nullptr || ship->IsFleet()) return;
  auto event = StorySiteEvent(galaxy, STORY_ANOMALY_FOUND, *ship);
  event->SetPlayer(ship->GetOwner(), -1);
  event->SetPlayer(StoryZoneOwnerAt(galaxy, *ship), -1);
  const classAnomalyType* type = anomaly->GetType();
  // With a type, the event holds class, power and quantity as numbers and the type's title as text
  // 0. Without one it has the anomaly's own name as text 0 and no numbers, which the log prints as
  // -1.
  if (type != nullptr) {
    event->SetLong(type->m_lClass, -1);
    // The cast keeps only the whole part of the power: 2.9 would be logged as 2.
    event->SetLong(static_cast<LONG>(type->m_fPower), -1);
    event->SetLong(type->m_lQuantity, -1);
    event->SetString(type->m_Title, -1);
  } else {
    event->SetString(anomaly->GetName(), -1);
  }
  // Text 0 was set by one branch or the other, so the ship's name is at 1 in both cases.
  event->SetString(ship->GetName(), 1);
  AddEvent(std::move(event));
}

// Serves the forming and the disbanding of a fleet, told apart by the caller's code. The members
// are read from the fleet during the call, so a disbanding has to be recorded while they still
// belong to it.
void CStoryGenerator::RecordFleetStory(const classGalaxy& galaxy, LONG code, classStarShip* fleet) {
  if (fleet == nullptr || !fleet->IsFleet()) return;
  auto* members = static_cast<CFleet*>(fleet);
  auto event = StorySiteEvent(galaxy, code, *fleet);
  const LONG owner = fleet->GetOwner();
  event->SetPlayer(owner, -1);
  event->SetPlayer(StoryZoneOwnerAt(galaxy, *fleet), -1);
  classCivilization* civ = owner >= 0 ? galaxy.GetCivilization(static_cast<ULONG>(owner)) : nullptr;
  event->SetLong(civ != nullptr ? civ->Abilities().GetAbility(ABILITY_LOGISTICS) : 0, -1);
  event->SetLong(fleet->GetLogisticsCost(), -1);
  // The count must directly precede the members: FleetLine takes N2 as the count and lists from N3
  // on. Before it stand the owner's logistics ability and the fleet's logistics cost.
  event->SetLong(members->GetMemberCount(), -1);
  members->ForEachMember([&event](classStarShip* member) { event->SetLong(member->GetIndex(), -1); });
  AddEvent(std::move(event));
}

// Shared by ship and improvement purchases, with the code from the caller. Texts are the planet,
// the shown name and the internal name, in that order.
void CStoryGenerator::RecordPurchase(const classGalaxy& galaxy, LONG code, const classColony* colony,
                                     LONG price, const std::string& name, const std::string& internalName) {
  // A colony without a planet has no tile or name to show, so it is dropped together with a null
  // colony.
  const classPlanet* planet = colony != nullptr ? colony->GetPlanet() : nullptr;
  if (planet == nullptr) return;
  auto event = StorySiteEvent(galaxy, code, *planet);
  event->SetPlayer(colony->GetOwner(), -1);
  event->SetLong(price, -1);
  event->SetString(StorySiteName(planet), -1);
  event->SetString(name, -1);
  event->SetString(internalName, -1);
  AddEvent(std::move(event));
}

void CStoryGenerator::RecordShipLevelledUp(const classGalaxy& galaxy, const classStarShip* ship) {
  if (ship == nullptr) return;
  auto event = StorySiteEvent(galaxy, STORY_SHIP_LEVELLED_UP, *ship);
  event->SetPlayer(ship->GetOwner(), -1);
  event->SetLong(ship->GetIndex(), -1);
  // The level is taken as it stands at the call, so it is the new level when the call follows the
  // promotion.
  event->SetLong(ship->m_lLevel, -1);
  event->SetString(ship->GetName(), -1);
  AddEvent(std::move(event));
}

// The previous owner comes in as a parameter while the new one is read from the ship, so the ship
// must already have changed hands. Called earlier, both players would be the same.
void CStoryGenerator::RecordShipChangedOwners(const classGalaxy& galaxy, const classStarShip* ship,
                                              LONG oldOwner) {
  if (ship == nullptr) return;
  auto event = StorySiteEvent(galaxy, STORY_SHIP_CHANGED_OWNERS, *ship);
  event->SetPlayer(oldOwner, -1);
  event->SetPlayer(ship->GetOwner(), -1);
  // Third player: whose zone the ship is in, which may be neither the old nor the new owner.
  event->SetPlayer(StoryZoneOwnerAt(galaxy, *ship), -1);
  event->SetLong(ship->GetIndex(), -1);
  event->SetString(ship->GetName(), -1);
  AddEvent(std::move(event));
}

// As with a change of owner, the old value is passed in and the new one read from the planet, so
// the call has to follow the change of class.
void CStoryGenerator::RecordPlanetClassChanged(const classGalaxy& galaxy, const classPlanet* planet,
                                               LONG oldClass) {
  if (planet == nullptr) return;
  auto event = StorySiteEvent(galaxy, STORY_PLANET_CLASS_CHANGED, *planet);
  event->SetPlayer(planet->GetOwner(), -1);
  event->SetLong(oldClass, -1);
  event->SetLong(planet->GetPlanetClass(), -1);
  event->SetLong(planet->GetIndex(), -1);
  event->SetString(StorySiteName(planet), -1);
  AddEvent(std::move(event));
}
