/*
 * Stocks a galaxy with small numbered sets of star, anomaly and resource types, and feeds it star
 * names through a temporary file because the loader takes a path.
 */
#include "tests/game/generation_types.h"

#include <string>

#include "data/star_types.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_techs.h"
#include "objects/anomaly.h"
#include "tests/support/test_support.h"

namespace qvtest {

void AddGenerationTypes(classGalaxy& galaxy, TempFolders& folders) {
  for (LONG id = 0; id < 7; ++id)
    galaxy.Techs().AddStarType(("Star" + std::to_string(id)).c_str())->m_Type = id;
  // The rarity is both name suffix and commonness, so Oddity20 is the type of commonness 20.
  for (LONG rarity : {1, 4, 20})
    galaxy.Registries().GetOrCreateAnomalyType(("Oddity" + std::to_string(rarity)).c_str())->m_lCommonness =
        rarity;
  for (LONG id = 1; id <= 5; ++id)
    galaxy.Registries().GetOrCreateResourceType(("Ore" + std::to_string(id)).c_str())->m_lNumber = id;
  std::string names;
  for (LONG i = 0; i < 400; ++i) names += "Sun " + std::to_string(i) + "\n";
  galaxy.DataLoad().ReadStarNames(folders.WriteFile("stars.txt", names).c_str());
}

}  // namespace qvtest
