// What random map generation draws from, for the tests that generate a
// galaxy: seven star types with ids 0..6, three anomaly types (rarities 1,
// 4 and 20), five resource types (ids 1..5) and 400 star names read from a
// file written into the folders given.
#pragma once

class classGalaxy;

namespace qvtest {

class TempFolders;

void AddGenerationTypes(classGalaxy& galaxy, TempFolders& folders);

}  // namespace qvtest
