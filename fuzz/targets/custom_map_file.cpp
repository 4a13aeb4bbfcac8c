// A custom map (".qv2map"): the input is the file, read by every reader in
// the order a new game reads it, into a galaxy and sector mapper of its own.
// Seeds: the bundled maps, the test maps, and the sample map read into a
// galaxy whose owners are empires and written back by the map writer.
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "data/custom_map.h"
#include "empire/civilization.h"
#include "empire/civilization_banner.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_end_game_record.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/folders.h"
#include "platform/safeguards.h"

namespace {

// Every reader over the file, in a new game's order, into the galaxy.
bool ReadMap(classGalaxy& galaxy, const char* path) {
  for (LONG id = 1; id <= 3; ++id)
    galaxy.Registries().GetOrCreateResourceType(("Ore" + std::to_string(id)).c_str())->m_lNumber = id;
  if (!LoadCustomMapStars(galaxy, path)) return false;
  LoadCustomMapPlanets(galaxy, path);
  LoadCustomMapResources(galaxy, path);
  LoadCustomMapAsteroidFields(galaxy, path);
  return true;
}

}  // namespace

QV_FUZZ_TARGET(custom_map_file) {
  const std::string path = qvfuzz::ScratchFile("map.qv2map");
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  LONG sectors = 0;
  LONG sizeIndex = 0;
  GetCustomMapSize(path.c_str(), sectors, sizeIndex);
  GetCustomMapTitle(path.c_str());
  CountCustomMapPlayers(path.c_str());
  std::vector<std::pair<LONG, LONG>> positions;
  GetCustomMapShipPositions(positions, path.c_str());

  // The mapper outlives the galaxy whose objects are filed in it.
  CSectorMapper mapper;
  CSectorMapper* const previous = g_pSectorMapper;
  g_pSectorMapper = &mapper;
  {
    GalaxyScope scope;
    classGalaxy& galaxy = scope.Galaxy();
    if (ReadMap(galaxy, path.c_str())) {
      galaxy.SetCivilization(0, new CivilizationState());
      LoadCustomMapShips(galaxy, 0, 0, path.c_str());
      ApplyCustomMapDisplayNames(galaxy, path.c_str());
    }
    galaxy.Clearing().KillGalaxyObjects();
  }
  g_pSectorMapper = previous;
}

QV_FUZZ_SEED_FILES(custom_map_file, "gamedata/Data/CustomMaps/*.qv2map", "tests/fixtures/maps/*.qv2map");

QV_FUZZ_SEEDS(custom_map_file, seeds) {
  CSectorMapper mapper;
  CSectorMapper* const previous = g_pSectorMapper;
  g_pSectorMapper = &mapper;
  {
    GalaxyScope scope;
    classGalaxy& galaxy = scope.Galaxy();
    const std::string sample =
        std::string(qvfuzz::SourceRoot()) + "/gamedata/Data/CustomMaps/lastLight.qv2map";
    if (ReadMap(galaxy, sample.c_str())) {
      // The map's owners become empires that hold their planets, so the
      // writer names owners, home worlds and ships.
      for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i) {
        classPlanet* planet = galaxy.Objects().GetPlanet(i);
        const LONG owner = planet != nullptr ? planet->GetOwner() : -1;
        if (owner < 0 || owner >= NUM_CIV_SLOTS) continue;
        if (galaxy.GetCivilization(static_cast<ULONG>(owner)) == nullptr) {
          auto* civ = new CivilizationState();
          civ->m_PlayerID = owner;
          civ->Banner().m_RaceID = owner;
          civ->Banner().m_CivType = CIV_TYPE_MAJOR;
          galaxy.SetCivilization(static_cast<ULONG>(owner), civ);
          classStarShip* ship = galaxy.ShipRegistry().NewShipOfType(nullptr, owner, nullptr);
          ship->SetTilePosition(planet->GetTileX(), planet->GetTileY());
        }
        galaxy.Ownership().ColonizePlanet(planet, owner, 1000);
      }
      const std::string written = plat::UserDataFolder() + "/CustomMaps/Writer Seed.QV2Map";
      if (galaxy.EndGameRecord().SaveCustomMap("Writer Seed", "written by the map writer") == 0) {
        std::ifstream in(written, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
    }
    galaxy.Clearing().KillGalaxyObjects();
  }
  g_pSectorMapper = previous;
}
