// The galaxy's record of the galaxy-unique improvements built so far:
// wonders and trade goods, by special identifier and by where they stand.
#include "galaxy/galaxy_wonders.h"

#include <string>

#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "galaxy/galaxy_objects.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/safeguards.h"

namespace {

void RegisterUnique(classGalaxy& galaxy, IPlanetImprovement* improvement, LONG type, std::set<LONG>& ids,
                    GalaxyWonders::LocationMap& locations) {
  if (improvement == nullptr || improvement->GetType() != type) return;
  ids.insert(improvement->GetSpecialID());
  galaxy.Wonders().RecordImprovementLocation(improvement, locations);
}

}  // namespace

void GalaxyWonders::RegisterWonder(IPlanetImprovement* improvement) {
  RegisterUnique(Galaxy(), improvement, PLANETIMP_ACHIEVEMENT, m_WonderIds, m_WonderLocations);
}

void GalaxyWonders::RegisterTradeGood(IPlanetImprovement* improvement) {
  RegisterUnique(Galaxy(), improvement, PLANETIMP_TRADE_GOOD, m_TradeGoodIds, m_TradeGoodLocations);
}

void GalaxyWonders::RecordImprovementLocation(IPlanetImprovement* improvement, LocationMap& map) {
  if (improvement == nullptr) return;
  std::string name;
  improvement->GetInternalName(name);
  IPlanetSurface* surface = improvement->GetSurface();
  const PlanetTile tile = improvement->GetTile();
  ImprovementLocation location;
  location.planetIndex = Galaxy().Objects().GetPlanetIndex(surface != nullptr ? surface->GetPlanet() : nullptr);
  location.column = tile.column;
  location.row = tile.row;
  map.emplace(name, location);  // a name already recorded keeps its place
}

IPlanetImprovement* GalaxyWonders::FindPlacedImprovement(const char* name, const LocationMap& map) const {
  if (name == nullptr) return nullptr;
  const auto entry = map.find(name);
  if (entry == map.end()) return nullptr;
  const ImprovementLocation& at = entry->second;
  if (at.planetIndex < 0 || at.planetIndex >= MAX_PLANETS) return nullptr;
  classPlanet* planet = Galaxy().Objects().GetPlanet(at.planetIndex);
  IPlanetSurface* surface = planet != nullptr ? planet->GetSurface() : nullptr;
  if (surface == nullptr) return nullptr;
  IPlanetImprovement* improvement = surface->GetImprovementAt(PlanetTile{at.row, at.column});
  if (improvement == nullptr || !improvement->IsCompleted()) return nullptr;
  // The key matched without regard to case; the improvement must carry the
  // name exactly, so a case-differing query finds the entry and answers
  // none.
  std::string standing;
  improvement->GetInternalName(standing);
  return standing == name ? improvement : nullptr;
}

void GalaxyWonders::ClearWondersAndTradeGoods() {
  m_WonderIds.clear();
  m_TradeGoodIds.clear();
  m_WonderLocations.clear();
  m_TradeGoodLocations.clear();
}
