// The empire's planets: a random one, the capital, its starbases in a
// sector and the count of its colonies.
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "galaxy/sector_mapper.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// The planets of the empire's colonies, in colony-table order.
template <typename Fn>
void ForEachOwnColony(LONG slot, Fn fn) {
  if (g_pGalaxy == nullptr) return;
  for (LONG i = 0; i < MAX_PLANETS; ++i) {
    classColony* colony = g_pGalaxy->GetColony(i);
    if (colony == nullptr || colony->GetOwner() != slot || colony->GetPlanet() == nullptr) continue;
    if (!fn(*colony->GetPlanet())) return;
  }
}

constexpr size_t kHomeworldLength = 32;

}  // namespace

classPlanet* classCivilization::GetRandomPlanet() const {
  LONG count = 0;
  ForEachOwnColony(m_PlayerID, [&](classPlanet&) { return ++count > 0; });
  if (count == 0) return nullptr;
  LONG pick = crt_rand() % count;
  classPlanet* chosen = nullptr;
  ForEachOwnColony(m_PlayerID, [&](classPlanet& planet) {
    if (pick-- > 0) return true;
    chosen = &planet;
    return false;
  });
  return chosen;
}

classPlanet* classCivilization::GetCapitalPlanet(bool moveCapitalCity) {
  if (m_CapitalPlanet != nullptr && m_CapitalPlanet->GetOwner() == m_PlayerID) return m_CapitalPlanet;
  classPlanet* first = nullptr;
  classPlanet* named = nullptr;
  ForEachOwnColony(m_PlayerID, [&](classPlanet& planet) {
    if (first == nullptr) first = &planet;
    if (plat::EqualsNoCase(planet.GetName(), m_Homeworld.c_str())) {
      named = &planet;
      return false;
    }
    return true;
  });
  if (named != nullptr) return m_CapitalPlanet = named;
  if (first == nullptr) return nullptr;
  SetCapitalPlanet(first, moveCapitalCity);
  m_Homeworld = first->GetName();
  if (m_Homeworld.size() > kHomeworldLength) m_Homeworld.resize(kHomeworldLength);
  return first;
}

void classCivilization::SetCapitalPlanet(classPlanet* planet, bool moveCapitalCity) {
  if (m_CapitalPlanet != nullptr) {
    const bool hadCity = m_CapitalPlanet->HasCapitalCity();
    m_CapitalPlanet->SetCapital(false, moveCapitalCity);
    if (!hadCity) moveCapitalCity = false;
  }
  m_CapitalPlanet = planet;
  if (planet != nullptr) planet->SetCapital(true, moveCapitalCity);
}

LONG classCivilization::CountStarbasesInSector(LONG sectorKey) const {
  if (g_pSectorMapper == nullptr) return 0;
  LONG count = 0;
  const auto range = g_pSectorMapper->GetStarbasesInSector(sectorKey);
  for (auto it = range.first; it != range.second; ++it) {
    const auto* ship = static_cast<const classStarShip*>(it->second);
    if (ship != nullptr && !ship->IsRemoved() && ship->GetOwner() == m_PlayerID) ++count;
  }
  return count;
}

void classCivilization::RecountColonies() {
  LONG count = 0;
  ForEachOwnColony(m_PlayerID, [&](classPlanet&) { return ++count > 0; });
  m_ColonyCount = count;
}
