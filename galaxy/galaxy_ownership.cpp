// The galaxy's bookkeeping when a planet becomes an empire's or stops being
// one: the colony record, the star's colonised slot, the empires' counts,
// the zone-of-control refresh, the ships that depended on the planet and
// the mining bases whose bonus it received.
//
// Colonising by ship is built as far as the orbit work calls it: the random
// quality bonus of AI colonies, the first-colony screen and the story event
// come with the ownership package.
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "galaxy/sector_mapper.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/debug_output.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// How a colony record says it was founded.
constexpr LONG kAcquiredByColonising = 1;

bool IsLocalSlot(LONG slot) { return slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID; }

// The zone-of-control map and the owner's update flag are out of date.
void MarkZonesDirty(classGalaxy& galaxy, const classPlanet& planet, LONG owner) {
  galaxy.m_lMapRefresh = 1;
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

}  // namespace

classColony* classGalaxy::FoundColony(LONG index, LONG slot, LONG population) {
  classColony* colony = GetColony(index);
  if (colony == nullptr) {
    if (!SetColony(index, new classColony())) return nullptr;
    colony = GetColony(index);
  }
  colony->SetPlanetIndex(index);
  colony->SetOwner(slot);
  colony->AddPopulation(population);
  colony->RecordOwnerChange(GetTurnNumber(), kAcquiredByColonising, -1);
  return colony;
}

classColony* classGalaxy::ColonizePlanet(classPlanet* planet, LONG slot, LONG population) {
  if (planet == nullptr) return nullptr;
  const LONG index = planet->GetIndex();
  planet->SetOwner(slot);
  if (planet->m_lCapital != 0) planet->m_lCapitalOwner = slot;
  MarkZonesDirty(*this, *planet, slot);
  planet->m_lOccupied = 1;
  classColony* colony = FoundColony(index, slot, population);
  if (colony == nullptr) return nullptr;
  MarkColonisedSlot(*planet);
  planet->SetOwner(slot);
  if (IsLocalSlot(slot)) {
    UIUpdatePlanetInList(planet, 1);
    planet->UpdateSensorReveal(false);
  }
  if (classCivilization* civ = GetCivilization(static_cast<ULONG>(slot))) ++civ->m_ColonyCount;
  planet->SetupInitialColony(false);
  NotifyPlanetsOfCiv(slot);
  return colony;
}

classColony* classGalaxy::ColonizePlanetWithShip(classPlanet* planet, classStarShip* ship) {
  if (planet == nullptr || ship == nullptr) return nullptr;
  const LONG owner = ship->GetOwner();
  const LONG index = planet->GetIndex();
  planet->SetOwner(owner);
  planet->m_lOccupied = 1;
  m_lMapRefresh = 1;
  classColony* colony = FoundColony(index, owner, ship->m_lCargoCount);
  if (colony == nullptr) return nullptr;
  if (planet->GetStar() != nullptr) {
    planet->SetOwner(owner);
    MarkColonisedSlot(*planet);
    if (IsLocalSlot(owner)) {
      UIUpdatePlanetInList(planet, 1);
      planet->UpdateSensorReveal(false);
    }
  }
  classCivilization* civ = colony->GetOwnerCiv();
  if (civ != nullptr) ++civ->m_ColonyCount;
  planet->SetupInitialColony(false);
  NotifyPlanetsOfCiv(owner);
  MarkZonesDirty(*this, *planet, planet->GetOwner());
  ship->m_lCargoCount = 0;
  ship->Destroy(0);
  if (civ != nullptr && civ->GetEthicalType() == ETHICS_NEUTRAL) {
    civ->ApplyTerraformingLevel(colony, false);
    plat::DebugOutput("NEUTRAL ETHICAL ALIGNMENT BONUS - All Upgradeable Tiles Available Immediately\n");
  }
  return colony;
}

void classGalaxy::AbandonPlanet(LONG planetIndex) {
  classPlanet* planet = GetPlanet(planetIndex);
  if (planet == nullptr) return;
  const LONG oldOwner = planet->GetOwner();
  const LONG effective = planet->GetEffectivePlanetClass();
  if (effective > planet->GetPlanetClass()) planet->AdjustUsableTiles(planet->GetPlanetClass() - effective);
  MarkZonesDirty(*this, *planet, oldOwner);
  classColony* colony = GetColony(planetIndex);
  if (colony == nullptr) return;

  classCivilization* empire = colony->GetOwnerCiv();
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr || civ->m_Eliminated != 0) continue;
    if (civ == empire)
      civ->CancelTradeRoutesFrom(planet);
    else
      civ->CancelTradeRoutesTo(planet);
  }
  colony->SetOwner(-1);
  planet->SetOwner(-1);
  planet->m_lOccupied = 0;
  if (planet->IsSelected() && m_pSelectedPlanet == planet) m_pSelectedPlanet = nullptr;
  for (classStarShip* ship = GetFirstShip(); ship != nullptr;
       ship = static_cast<classStarShip*>(ship->GetNext())) {
    if (ship->GetHomeColony() == colony) {
      ship->SetHomeColony(nullptr);
      ReassignHomeColony(ship);
    }
    if (ship->m_pOrbitedPlanet == planet) planet->RemoveOrbitingShip(ship);
  }
  if (empire != nullptr) {
    if (empire->m_ColonyCount > 0) --empire->m_ColonyCount;
    // The empire's borrowed pointer to its shipyard colony must not outlive
    // the record.
    if (empire->m_ShipyardColony == colony) empire->m_ShipyardColony = nullptr;
  }
  SetColony(planetIndex, nullptr);
  UIUpdatePlanetInList(planet, 0);
  ReassignMiningBaseBonus(planet, oldOwner);
  planet->PostMapMessage(MAP_MSG_CHANGED);
}

void classGalaxy::CancelBlockedPlanetOrders(classPlanet* planet) { ClearOrdersToPlanet(planet); }

void classGalaxy::ReassignMiningBaseBonus(classPlanet* planet, LONG oldOwner) {
  if (planet == nullptr) return;
  for (LONG i = 0; i < GetAsteroidFieldCount(); ++i) {
    CAsteroidFieldMiningBase* base = GetMiningBase(i);
    if (base == nullptr || base->GetBonusPlanet() != planet) continue;
    const CAsteroidField* field = base->GetAsteroidField();
    classPlanet* nearest = field != nullptr ? field->FindNearestOwnedPlanet(oldOwner) : nullptr;
    if (nearest != nullptr) {
      base->SetBonusPlanet(nearest);
      UIRemoveObjectFromMap(base);
      continue;
    }
    if (classStarShip* worker = GetShipAtAsteroidField(i)) worker->StopMiningBaseWork();
    base->Demolish();
  }
}

void classGalaxy::StopMiningWorkAround(classPlanet* planet, LONG oldOwner) {
  if (planet == nullptr || oldOwner < 0) return;
  for (classStarShip* ship = GetFirstShip(); ship != nullptr;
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
