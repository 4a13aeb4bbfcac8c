// Read-only queries of the galaxy that the events and the screens call by
// name: a random unowned planet, the technologies of a group, and the troop
// ships of an empire in a sector.
#include <string>
#include <vector>

#include "data/tech.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/sector_mapper.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

classPlanet* GalaxyObjects::GetRandomUnownedPlanet(DWORD lo, DWORD hi) {
  // An empty range admits no planet: nothing to collect and no draw.
  if (m_lPlanetCount <= 0 || lo > hi) return nullptr;
  std::vector<classPlanet*> candidates;
  for (LONG i = 0; i < m_lPlanetCount; ++i) {
    classPlanet* planet = GetPlanet(i);
    if (planet == nullptr || planet->GetOwner() != -1) continue;
    const DWORD effective = static_cast<DWORD>(planet->GetEffectivePlanetClass());
    if (lo <= effective && effective <= hi) candidates.push_back(planet);
  }
  if (candidates.empty()) return nullptr;
  return candidates[static_cast<size_t>(crt_rand()) % candidates.size()];
}

void GalaxyTechs::GetTechsInGroup(const char* group, std::vector<classTech*>& out, bool includeHidden) const {
  std::vector<classTech*>().swap(out);
  if (group == nullptr) return;
  for (LONG i = 0; i < GetTechCount(); ++i) {
    classTech* tech = GetTech(i, true);
    if (tech != nullptr && tech->m_Group == group && (includeHidden || !tech->m_Disabled))
      out.push_back(tech);
  }
}

LONG GalaxyObjects::CountTroopShipsInSector(ULONG owner, LONG sectorKey) const {
  owner = ResolveCivSlot(owner);
  if (!IsCivSlot(owner) || g_pSectorMapper == nullptr) return 0;
  LONG count = 0;
  const auto ships = g_pSectorMapper->GetShipsInSector(sectorKey);
  for (auto it = ships.first; it != ships.second; ++it) {
    const auto* ship = static_cast<const classStarShip*>(it->second);
    if (ship->GetOwner() == static_cast<LONG>(owner) && ship->HasAbilityFlags(SHIP_ABILITY_TROOPS)) ++count;
  }
  return count;
}
