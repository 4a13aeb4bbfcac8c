// The passes over the ship list that cancel or redirect the orders of ships
// whose target has gone or changed sides, and the home-colony reassignment
// of a ship whose colony did.
#include "galaxy/galaxy_order_cleanup.h"

#include "empire/civilization_relations.h"
#include "galaxy/galaxy_objects.h"
#include "objects/anomaly.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/rally_point.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

// Every ship of the list, in list order, with fn(ship).
template <typename Fn>
void ForEachShip(const classGalaxy& galaxy, Fn fn) {
  for (classStarShip* ship = galaxy.Objects().GetFirstShip(); ship != nullptr;) {
    // The next one first: the pass may not unlink, but it may clear what the
    // ship points at.
    auto* next = static_cast<classStarShip*>(ship->GetNext());
    fn(*ship);
    ship = next;
  }
}

}  // namespace

void GalaxyOrders::ReassignHomeColony(classStarShip* ship) {
  if (ship == nullptr) return;
  const LONG owner = ship->GetOwner();
  classColony* home = ship->GetHomeColony();
  if (home != nullptr && home->GetOwner() == owner) return;
  ship->SetHomeColony(nullptr);
  for (LONG i = 0; i < MAX_PLANETS; ++i) {
    classColony* colony = Galaxy().Objects().GetColony(i);
    if (colony != nullptr && colony->GetOwner() == owner) ship->SetHomeColony(colony);
  }
}

void GalaxyOrders::ClearDestinationsTo(QVObject* target) {
  if (target == nullptr) return;
  ForEachShip(Galaxy(), [&](classStarShip& ship) {
    if (ship.m_pTargetShip == target) ship.ClearOrders(true);
  });
}

void GalaxyOrders::ClearOrdersToAnomaly(classAnomaly* anomaly) {
  if (anomaly == nullptr) return;
  ForEachShip(Galaxy(), [&](classStarShip& ship) {
    if (ship.m_pTargetAnomaly == anomaly) ship.ClearOrders(true);
  });
}

void GalaxyOrders::ClearOrdersToRallyPoint(classRallyPoint* point) {
  if (point == nullptr) return;
  ForEachShip(Galaxy(), [&](classStarShip& ship) {
    if (ship.m_pTargetRallyPoint == point) ship.ClearOrders(true);
  });
}

void GalaxyOrders::ClearOrdersToPlanet(classPlanet* planet) {
  if (planet == nullptr) return;
  const LONG owner = planet->GetOwner();
  const classCivilization* civ = owner >= 0 ? Galaxy().GetCivilization(static_cast<ULONG>(owner)) : nullptr;
  ForEachShip(Galaxy(), [&](classStarShip& ship) {
    if (ship.m_pTargetPlanet != planet) return;
    const bool atWar =
        civ != nullptr && civ->Relations().GetRelation(ship.GetOwner()) == classCivilization::RELATION_WAR;
    if (planet->IsRemoved() || (!atWar && ship.m_lOnTradeRoute == 0)) ship.ClearOrders(true);
  });
}

void GalaxyOrders::RetargetShipsAtResource(classResource* resource) {
  if (resource == nullptr) return;
  classStarShip* starbase = resource->m_lStarbaseId != -1 ? Galaxy().Objects().FindShipById(resource->m_lStarbaseId) : nullptr;
  ForEachShip(Galaxy(), [&](classStarShip& ship) {
    if (ship.m_pTargetExtra != resource) return;
    if (ship.GetOwner() == resource->GetOwner()) {
      ship.m_pTargetExtra = nullptr;
      ship.m_pTargetShip = starbase;
    } else {
      ship.ClearOrders(true);
    }
  });
}
