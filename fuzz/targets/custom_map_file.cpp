// A custom map (".qv2map"): the input is the file, read by every reader in
// the order a new game reads it, into a galaxy and sector mapper of its own.
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/custom_map.h"
#include "empire/civilization.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "platform/safeguards.h"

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
    for (LONG id = 1; id <= 3; ++id)
      galaxy.GetOrCreateResourceType(("Ore" + std::to_string(id)).c_str())->m_lNumber = id;
    if (LoadCustomMapStars(galaxy, path.c_str())) {
      LoadCustomMapPlanets(galaxy, path.c_str());
      LoadCustomMapResources(galaxy, path.c_str());
      LoadCustomMapAsteroidFields(galaxy, path.c_str());
      galaxy.SetCivilization(0, new classCivilization());
      LoadCustomMapShips(galaxy, 0, 0, path.c_str());
      ApplyCustomMapDisplayNames(galaxy, path.c_str());
    }
    galaxy.KillGalaxyObjects();
  }
  g_pSectorMapper = previous;
}

QV_FUZZ_SEED_FILES(custom_map_file, "gamedata/Data/CustomMaps/*.qv2map", "tests/fixtures/maps/*.qv2map");
