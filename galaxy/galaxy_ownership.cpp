// The galaxy's bookkeeping when a planet becomes an empire's or stops being
// one: the colony record, the star's colonised slot, the empires' counts,
// the zone-of-control refresh, the ships that depended on the planet and
// the mining bases whose bonus it received.
//
// Colonising by ship adds what only a colony ship brings: the random
// quality bonus of some AI colonies, the local player's first-colony
// screen, the story event of the founding, the removal of the ship and a
// neutral empire's terraforming.
#include "galaxy/galaxy_ownership.h"

#include <memory>
#include <string>

#include "core/debug_log.h"
#include "core/text_helpers.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_trade_routes.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_units.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// How a colony record says it was founded.
constexpr LONG kAcquiredByColonising = 1;

bool IsLocalOwnerSlot(LONG slot) { return slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID; }

// The zone-of-control map and the owner's update flag are out of date.
void MarkZonesDirty(classGalaxy& galaxy, const classPlanet& planet, LONG owner) {
  galaxy.Objects().m_lMapRefresh = 1;
  if (CSectorMapper* mapper = planet.GetSectorMapper()) {
    mapper->SetZOCDirty(true);
    if (owner >= 0 && owner < NUM_CIV_SLOTS) mapper->SetCivUpdateFlag(true, owner);
  }
}

// The star's orbit slot that holds the planet gets its colonised entry.
void MarkColonisedSlot(classPlanet& planet) {
  classStar* star = planet.GetStar();
  if (star == nullptr) return;
  for (LONG slot = 0; slot < classStar::MAX_ORBITS; ++slot)
    if (star->m_PlanetIndices[slot] == planet.GetIndex()) star->m_SlotFlags[slot] = planet.GetIndex();
}

// Empires whose alignment is below this (the evil band) may find a better
// world than they hoped for.
constexpr LONG kQualityBonusAlignment = 40;

// The local player's empire, by the slot-36 rule in a game without one.
const classCivilization* LocalEmpire(const classGalaxy& galaxy) {
  return galaxy.GetCivilization(ResolveCivSlot(g_ulLocalPlayerID));
}

// The first-colony text: a phrase of the empire's race and morality with
// its names filled in.
std::string FirstColonyText(const classCivilization& civ, classPlanet& planet) {
  const CPhrase* phrase =
      FindPhrase("First_Time_Colonize", -1, civ.Banner().m_RaceID, civ.Ethics().m_Alignment);
  if (phrase == nullptr || !phrase->HasText()) return "Phrase not Found: First_Time_Colonize";
  std::string text = phrase->GetRandomText();
  ReplaceAll(text, "[YourEmpireName]", civ.Banner().m_DisplayName);
  ReplaceAll(text, "[YourShortCivName]", civ.Banner().m_ShortEmpireName);
  ReplaceAll(text, "[YourLeaderName]", civ.Banner().m_RaceLeader);
  ReplaceAll(text, "[PlanetName]", planet.GetName());
  return text;
}

// The founding for the story log, at the planet's tile: the ship's owner and
// the tile's zone-of-control owner; the colonists aboard and the planet's
// class; the ship's name, the planet's, its star's and the planet's first
// name. A planet without a star leaves the star's text empty, so the first
// name keeps its place.
std::unique_ptr<CStoryEvent> ColonisationStory(const classGalaxy& galaxy, classPlanet& planet,
                                               const classStarShip& ship) {
  const LONG col = planet.GetTileX();
  const LONG row = planet.GetTileY();
  auto event =
      std::make_unique<CStoryEvent>(STORY_PLANET_COLONIZED, galaxy.Calendar().GetTurnNumber(), col, row);
  event->SetPlayer(ship.GetOwner(), -1);
  event->SetPlayer(galaxy.Map().GetZOCOwner(col, row), -1);
  event->SetLong(ship.m_lCargoCount, -1);
  event->SetLong(planet.GetPlanetClass(), -1);
  event->SetString(ship.GetName(), -1);
  event->SetString(planet.GetName(), -1);
  const classStar* star = planet.GetStar();
  event->SetString(star != nullptr ? star->GetName() : std::string(), -1);
  event->SetString(planet.GetNameText(), -1);
  return event;
}

}  // namespace

classColony* GalaxyOwnership::FoundColony(LONG index, LONG slot, LONG population) {
  classColony* colony = Galaxy().Objects().GetColony(index);
  if (colony == nullptr) {
    if (!Galaxy().Objects().SetColony(index, new classColony())) return nullptr;
    colony = Galaxy().Objects().GetColony(index);
  }
  colony->SetPlanetIndex(index);
  colony->SetOwner(slot);
  colony->AddPopulation(population);
  colony->RecordOwnerChange(Galaxy().Calendar().GetTurnNumber(), kAcquiredByColonising, -1);
  return colony;
}

classColony* GalaxyOwnership::ColonizePlanet(classPlanet* planet, LONG slot, LONG population) {
  if (planet == nullptr) return nullptr;
  const LONG index = planet->GetIndex();
  planet->SetOwner(slot);
  if (planet->m_lCapital != 0) planet->m_lCapitalOwner = slot;
  MarkZonesDirty(Galaxy(), *planet, slot);
  planet->m_lOccupied = 1;
  classColony* colony = FoundColony(index, slot, population);
  if (colony == nullptr) return nullptr;
  MarkColonisedSlot(*planet);
  planet->SetOwner(slot);
  if (IsLocalOwnerSlot(slot)) {
    UIUpdatePlanetInList(planet, 1);
    planet->UpdateSensorReveal(false);
  }
  if (classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot)))
    ++civ->Planets().m_ColonyCount;
  planet->SetupInitialColony(false);
  Galaxy().Map().NotifyPlanetsOfCiv(slot);
  return colony;
}

classColony* GalaxyOwnership::ColonizePlanetWithShip(classPlanet* planet, classStarShip* ship) {
  if (planet == nullptr || ship == nullptr) return nullptr;
  const LONG owner = ship->GetOwner();
  const LONG index = planet->GetIndex();
  planet->SetOwner(owner);
  planet->m_lOccupied = 1;
  Galaxy().Objects().m_lMapRefresh = 1;
  classColony* colony = FoundColony(index, owner, ship->m_lCargoCount);
  if (colony == nullptr) return nullptr;
  if (planet->GetStar() != nullptr) {
    planet->SetOwner(owner);
    MarkColonisedSlot(*planet);
    if (IsLocalOwnerSlot(owner)) {
      UIUpdatePlanetInList(planet, 1);
      planet->UpdateSensorReveal(false);
    }
  }
  classCivilization* civ = colony->GetOwnerCiv();
  if (civ != nullptr) ++civ->Planets().m_ColonyCount;
  const bool local = civ != nullptr && civ == LocalEmpire(Galaxy());
  if (civ != nullptr && !local && civ->Ethics().m_Alignment < kQualityBonusAlignment && crt_rand() % 7 == 3)
    planet->SetPlanetBonus(PLANET_BONUS_QUALITY,
                           planet->GetPlanetBonus(PLANET_BONUS_QUALITY) + crt_rand() % 33);
  planet->SetupInitialColony(false);
  Galaxy().Map().NotifyPlanetsOfCiv(owner);
  // The screen greets the first colony after the home planet, once a game.
  LONG& shown = Galaxy().Events().m_FirstTimeEvents[FIRST_TIME_COLONY];
  if (local && Galaxy().Scenario().GetCampaign() == nullptr && shown == 0 &&
      civ->Planets().m_ColonyCount != 1) {
    UIShowEventScreen("mini_colony", FirstColonyText(*civ, *planet).c_str());
    shown = 1;
  }
  MarkZonesDirty(Galaxy(), *planet, planet->GetOwner());
  if (CStoryGenerator* story = Galaxy().DataLoad().GetStoryGenerator()) story->AddEvent(ColonisationStory(Galaxy(), *planet, *ship));
  ship->m_lCargoCount = 0;
  ship->Destroy(0);
  if (civ != nullptr && civ->Ethics().GetEthicalType() == ETHICS_NEUTRAL) {
    civ->Improvements().ApplyTerraformingLevel(colony, false);
    DebugTrace("NEUTRAL ETHICAL ALIGNMENT BONUS - All Upgradeable Tiles Available Immediately");
  }
  return colony;
}

bool GalaxyOwnership::ColonizeMapPlanets(classCivilization* civ, LONG mapOwner) {
  if (civ == nullptr) return false;
  constexpr LONG kMapPopulation = 1000;
  const LONG slot = civ->m_PlayerID;
  bool gave = false;
  for (LONG i = 0; i < Galaxy().Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = Galaxy().Objects().GetPlanet(i);
    if (planet == nullptr || planet->m_lOccupied != 0 || planet->GetOwner() != mapOwner) continue;
    if (!civ->Planets().CanColonize(planet, false)) planet->SetHabitabilityType(1);
    classColony* colony = ColonizePlanet(planet, slot, kMapPopulation);
    gave = true;
    if (colony != nullptr && civ != LocalEmpire(Galaxy())) colony->m_lSurfaceNotice = 0;
    if (planet->m_lCapital != 0) {
      civ->Planets().m_CapitalPlanet = planet;
      civ->Banner().m_Homeworld =
          std::string(planet->GetName()).substr(0, classCivilization::NUM_NAME_CHARS);
      planet->m_lCapitalOwner = slot;
    }
  }
  return gave;
}

void GalaxyOwnership::AbandonPlanet(LONG planetIndex) {
  classPlanet* planet = Galaxy().Objects().GetPlanet(planetIndex);
  if (planet == nullptr) return;
  const LONG oldOwner = planet->GetOwner();
  const LONG effective = planet->GetEffectivePlanetClass();
  if (effective > planet->GetPlanetClass()) planet->AdjustUsableTiles(planet->GetPlanetClass() - effective);
  MarkZonesDirty(Galaxy(), *planet, oldOwner);
  classColony* colony = Galaxy().Objects().GetColony(planetIndex);
  if (colony == nullptr) return;

  classCivilization* empire = colony->GetOwnerCiv();
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr || civ->Banner().m_Eliminated != 0) continue;
    if (civ == empire)
      civ->TradeRoutes().CancelTradeRoutesFrom(planet);
    else
      civ->TradeRoutes().CancelTradeRoutesTo(planet);
  }
  colony->SetOwner(-1);
  planet->SetOwner(-1);
  planet->m_lOccupied = 0;
  if (planet->IsSelected() && Galaxy().Units().m_pSelectedPlanet == planet) Galaxy().Units().m_pSelectedPlanet = nullptr;
  for (classStarShip* ship = Galaxy().Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->GetHomeColony() == colony) {
      ship->SetHomeColony(nullptr);
      Galaxy().Orders().ReassignHomeColony(ship);
    }
    if (ship->m_pOrbitedPlanet == planet) planet->RemoveOrbitingShip(ship);
  }
  // (The empire's shipyard colony is a planet number checked for owner on
  // each use, so nothing refers to the record past this point.)
  if (empire != nullptr && empire->Planets().m_ColonyCount > 0) --empire->Planets().m_ColonyCount;
  Galaxy().Objects().SetColony(planetIndex, nullptr);
  UIUpdatePlanetInList(planet, 0);
  ReassignMiningBaseBonus(planet, oldOwner);
  planet->PostMapMessage(MAP_MSG_CHANGED);
}

void GalaxyOwnership::ReassignMiningBaseBonus(classPlanet* planet, LONG oldOwner) {
  if (planet == nullptr) return;
  for (LONG i = 0; i < Galaxy().Objects().GetAsteroidFieldCount(); ++i) {
    CAsteroidFieldMiningBase* base = Galaxy().Objects().GetMiningBase(i);
    if (base == nullptr || base->GetBonusPlanet() != planet) continue;
    const CAsteroidField* field = base->GetAsteroidField();
    classPlanet* nearest = field != nullptr ? field->FindNearestOwnedPlanet(oldOwner) : nullptr;
    if (nearest != nullptr) {
      base->SetBonusPlanet(nearest);
      UIRemoveObjectFromMap(base);
      continue;
    }
    if (classStarShip* worker = Galaxy().Objects().GetShipAtAsteroidField(i)) worker->StopMiningBaseWork();
    base->Demolish();
  }
}

void GalaxyOwnership::StopMiningWorkAround(classPlanet* planet, LONG oldOwner) {
  if (planet == nullptr || oldOwner < 0) return;
  for (classStarShip* ship = Galaxy().Objects().GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    const CAsteroidField* field = ship->m_pMiningTarget;
    if (field == nullptr || ship->GetOwner() != oldOwner) continue;
    // The work stops only where the planet that changed hands was the old
    // owner's nearest: a nearer (or, at equal distance, earlier) planet of
    // the old owner still feeds the field.
    const classPlanet* nearest = field->FindNearestOwnedPlanet(oldOwner);
    const LONG lost = field->TileDistanceToObject(planet, TILE_METRIC_MAX);
    const LONG kept = nearest != nullptr ? field->TileDistanceToObject(nearest, TILE_METRIC_MAX) : -1;
    if (nearest == nullptr || lost < kept || (lost == kept && planet->GetIndex() < nearest->GetIndex()))
      ship->StopMiningBaseWork();
  }
}
