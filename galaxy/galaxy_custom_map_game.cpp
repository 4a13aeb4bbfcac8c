#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "data/custom_map.h"
#include "data/custom_planets.h"
#include "data/data_folders.h"
#include "empire/civilization_banner.h"
#include "galaxy/custom_map_game.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "platform/safeguards.h"

namespace {

// Every custom map has this anomaly frequency.
constexpr LONG kCustomMapAnomalyFrequency = 4;

// The display names of the language's copy of the map, when a language
// other than English has its folder: a campaign's map lies in an English
// folder, whose copy the language's folder holds; any other map lies in the
// data folder, with its copy in the language's folder.
void ApplyLanguageCopy(classGalaxy& galaxy, const char* path) {
  std::string copy = GetLanguageCopyOf(path);
  if (copy.empty()) {
    const DataSetFolders folders = GetDataSetFolders(false);
    const std::string map = path;
    const size_t at = map.find(folders.data);
    if (!folders.overlay || at == std::string::npos) return;
    copy = map;
    copy.replace(at, folders.data.size(), folders.language);
  }
  // A copy that does not exist reads as an empty map and names nothing.
  ApplyCustomMapDisplayNames(galaxy, copy.c_str());
}

// The template of a map's home system: the one named like the star, else
// one holding a planet named like a capital of the star.
const CCustomStarSystem* HomeSystemTemplate(const classStar* star) {
  if (const CCustomStarSystem* system = FindCustomStarSystem(star->GetName().c_str())) return system;
  for (LONG i = 0; i < classStar::MAX_ORBITS; ++i) {
    classPlanet* planet = star->GetPlanet(i);
    if (planet != nullptr && planet->m_lCapital != 0)
      if (const CCustomStarSystem* system = FindCustomStarSystemOfPlanet(planet->GetName())) return system;
  }
  return nullptr;
}

}  // namespace

CustomMapClaims::CustomMapClaims() { std::fill(std::begin(claimed), std::end(claimed), -1); }

bool IsCustomMapGame(const classGalaxy& galaxy) { return galaxy.Settings().m_szCustomMapName[0] != '\0'; }

bool CreateCustomMapGalaxy(classGalaxy& galaxy) {
  // The galaxy's own copy of the path: the later steps read the map again.
  const char* path = galaxy.Settings().m_szCustomMapName;
  LONG sectors = -1;
  LONG sizeIndex = -1;
  if (!GetCustomMapSize(path, sectors, sizeIndex)) {
    DebugError("Custom map \"%s\" cannot be read: it gives no galaxy size", path);
    return false;
  }
  DebugMessage("Loading custom map: %s (%lu x %lu)", path, static_cast<unsigned long>(sectors),
               static_cast<unsigned long>(sectors));
  if (!LoadCustomMapStars(galaxy, path)) return false;
  if (galaxy.Objects().GetStarCount() == 0) {
    DebugError("Custom map \"%s\" holds no star", path);
    return false;
  }
  LoadCustomMapPlanets(galaxy, path);
  if (galaxy.Objects().GetPlanetCount() == 0) {
    DebugError("Custom map \"%s\" holds no planet", path);
    return false;
  }
  galaxy.Generation().DistributePlanetBonuses(classGalaxy::BONUS_MINIMUM_CLASS);
  LoadCustomMapResources(galaxy, path);
  // The base game has no asteroid fields, and does not localize a map's
  // names.
  if (!IsBaseEdition()) {
    LoadCustomMapAsteroidFields(galaxy, path);
    ApplyLanguageCopy(galaxy, path);
  }
  galaxy.Settings().m_SetupValues[classGalaxy::SETUP_ANOMALY_FREQUENCY] = kCustomMapAnomalyFrequency;
  galaxy.Generation().GenerateAnomalies();
  return true;
}

void BlockCustomMapShipTiles(classGalaxy& galaxy) {
  if (!IsCustomMapGame(galaxy)) return;
  std::vector<std::pair<LONG, LONG>> tiles;
  GetCustomMapShipPositions(tiles, galaxy.Settings().m_szCustomMapName);
  const LONG across = galaxy.Settings().GetTilesAcross();
  for (const auto& [col, row] : tiles)
    if (col >= 0 && row >= 0 && col < across && row < across) g_pSectorMapper->BlockTiles(col, row, 0);
}

void RememberCustomMapOwners(const classGalaxy& galaxy, CustomMapClaims& claims) {
  claims.owners.clear();
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i) {
    const classPlanet* planet = galaxy.Objects().GetPlanet(i);
    const LONG owner = planet != nullptr ? planet->GetOwner() : -1;
    if (owner >= 0 && owner < NUM_MAJOR_CIV_SLOTS) claims.owners.push_back(owner);
  }
  std::sort(claims.owners.begin(), claims.owners.end());
  claims.owners.erase(std::unique(claims.owners.begin(), claims.owners.end()), claims.owners.end());
}

void ClaimCustomMapOwners(const classGalaxy& galaxy, CustomMapClaims& claims) {
  std::fill(std::begin(claims.claimed), std::end(claims.claimed), -1);
  std::vector<bool> taken(claims.owners.size(), false);
  const auto claim = [&](LONG slot, auto&& fits) {
    for (size_t k = 0; k < claims.owners.size(); ++k)
      if (!taken[k] && fits(claims.owners[k])) {
        taken[k] = true;
        claims.claimed[slot] = claims.owners[k];
        return;
      }
  };
  // An empire of the race an owner stands for claims it first.
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
    if (const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot)))
      claim(slot, [civ](LONG owner) { return owner == civ->Banner().m_RaceID; });
  // The others take the first owner nobody claimed.
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
    if (galaxy.GetCivilization(static_cast<ULONG>(slot)) != nullptr && claims.claimed[slot] == -1)
      claim(slot, [](LONG) { return true; });
}

bool GiveCustomMapHome(classGalaxy& galaxy, classCivilization* civ, const CustomMapClaims& claims) {
  const LONG slot = civ->m_PlayerID;
  if (slot < 0 || slot >= NUM_MAJOR_CIV_SLOTS) return false;
  // A map's home system keeps the map's planets unless the map names a
  // template for it.
  if (classStar* star = galaxy.Generation().GetReservedHomeStar(slot))
    if (const CCustomStarSystem* system = HomeSystemTemplate(star))
      galaxy.Generation().ApplyStarSystemTemplate(star, system);
  const LONG owner = claims.claimed[slot];
  const bool gave = owner != -1 && galaxy.Ownership().ColonizeMapPlanets(civ, owner);
  return gave || galaxy.Settings().m_lCustomMapHomePlacement != 0;
}

void ClearUntakenCustomMapStarts(classGalaxy& galaxy) {
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i) {
    classPlanet* planet = galaxy.Objects().GetPlanet(i);
    if (planet == nullptr) continue;
    const bool untakenStart = planet->m_lCapital != 0 && planet->GetOwner() == -1;
    const bool unplayed = planet->GetOwner() != -1 && planet->GetColony() == nullptr;
    if (!untakenStart && !unplayed) continue;
    planet->SetCapital(false, false);
    planet->SetOwner(-1);
  }
}

void CreateCustomMapShips(classGalaxy& galaxy, const CustomMapClaims& claims) {
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
    if (galaxy.GetCivilization(static_cast<ULONG>(slot)) != nullptr && claims.claimed[slot] != -1)
      LoadCustomMapShips(galaxy, slot, claims.claimed[slot], galaxy.Settings().m_szCustomMapName);
}
