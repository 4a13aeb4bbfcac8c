// Small lists of the galaxy: the planets waiting for their surfaces, the
// planets with a parked fleet, and the removal of a ship style.
#include "galaxy/galaxy_lists.h"

#include <cstring>

#include "core/edition.h"
#include "data/ship_style.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "objects/fleet.h"
#include "objects/planet.h"
#include "platform/safeguards.h"

void GalaxyLists::QueuePlanetSurface(classPlanet* planet) {
  // The base game's surface thread walks the whole planet table instead.
  if (planet == nullptr || IsBaseEdition()) return;
  std::lock_guard<std::mutex> lock(m_PlanetSurfaceQueueLock);
  m_PlanetSurfaceQueue.push_back(planet);
}

classPlanet* GalaxyLists::PopQueuedPlanetSurface() {
  std::lock_guard<std::mutex> lock(m_PlanetSurfaceQueueLock);
  if (m_PlanetSurfaceQueue.empty()) return nullptr;
  classPlanet* planet = m_PlanetSurfaceQueue.back();
  m_PlanetSurfaceQueue.pop_back();
  return planet;
}

void GalaxyLists::FreePlanetSurfaceQueue() {
  std::lock_guard<std::mutex> lock(m_PlanetSurfaceQueueLock);
  std::vector<classPlanet*>().swap(m_PlanetSurfaceQueue);
}

size_t GalaxyLists::GetQueuedPlanetSurfaceCount() const {
  std::lock_guard<std::mutex> lock(m_PlanetSurfaceQueueLock);
  return m_PlanetSurfaceQueue.size();
}

void GalaxyLists::DisbandParkedFleets() {
  for (LONG index : m_PlanetsWithParkedFleets) {
    classPlanet* planet = Galaxy().Objects().GetPlanet(index);
    if (planet == nullptr || planet->m_pOrbitalFleet == nullptr) continue;
    CFleet* fleet = planet->m_pOrbitalFleet;
    planet->m_pOrbitalFleet = nullptr;
    fleet->Disband();
  }
  m_PlanetsWithParkedFleets.clear();
}

void GalaxyShips::RemoveShipStyle(const char* name) {
  if (name == nullptr) return;
  for (auto it = m_ShipStyles.begin(); it != m_ShipStyles.end(); ++it) {
    if (std::strcmp((*it)->GetName(), name) != 0) continue;
    // Empires borrow their style; none may keep pointing at a deleted one.
    for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot) {
      classCivilization* civ = Galaxy().GetCivilization(slot);
      if (civ != nullptr && civ->Ships().GetShipStyle() == it->get()) civ->Ships().SetShipStyle(nullptr);
    }
    m_ShipStyles.erase(it);
    for (size_t i = 0; i < m_ShipStyles.size(); ++i) m_ShipStyles[i]->SetStyleNumber(static_cast<LONG>(i));
    return;
  }
}
