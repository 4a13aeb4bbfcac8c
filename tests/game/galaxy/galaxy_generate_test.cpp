// Random map generation: the counts for every size and frequency, the
// placement rules of stars and planets, one galaxy per seed (in one process,
// on another thread and in another process), the degenerate inputs that
// must still end with a usable galaxy, the star-name file and the ship put
// beside a planet.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/membuffer.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/star_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_clear.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_hash.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/sector_mapper.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starship.h"
#include "platform/crt_rand.h"
#include "platform/folders.h"
#include "tests/game/colony_world.h"
#include "tests/game/generation_types.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"

namespace {

using qvtest::SmallGalaxy;

// Sectors across of the six size indexes.
constexpr LONG kSizes[6] = {3, 4, 5, 8, 12, 18};

// A galaxy with the types generation draws from: seven star types with ids
// 0..6, three anomaly types and five resource types.
class GeneratedMap : public ::testing::Test {
 protected:
  GeneratedMap() { qvtest::AddGenerationTypes(g(), m_folders); }

  classGalaxy& g() { return world.Galaxy(); }

  // An emptied galaxy with the frequencies set, as creation leaves it
  // before the map is made.
  void Reset(LONG starFrequency, LONG density, LONG anomalies, LONG asteroids) {
    g().Clearing().KillGalaxyObjects();
    g().Settings().m_SetupValues[classGalaxy::SETUP_STAR_FREQUENCY] = starFrequency;
    g().Settings().m_SetupValues[classGalaxy::SETUP_PLANET_FREQUENCY] = 4;
    g().Settings().m_SetupValues[classGalaxy::SETUP_PLANET_CLASSES] = 4;
    g().Settings().m_SetupValues[classGalaxy::SETUP_STAR_DENSITY] = density;
    g().Settings().m_SetupValues[classGalaxy::SETUP_ANOMALY_FREQUENCY] = anomalies;
    g().Settings().m_SetupValues[classGalaxy::SETUP_ASTEROID_FREQUENCY] = asteroids;
  }

  // The map half of creation from one seed on the calling thread: the
  // state hash with the creation's queues the empires are placed from
  // (which the state hash leaves out).
  ULONGLONG Generate(unsigned seed, DWORD size, LONG players = 8) {
    Reset(4, 1, 2, 2);
    crt_srand(seed);
    EXPECT_EQ(g().Generation().CreateRandomMap(size), 0);
    g().Generation().GenerateAsteroidFields(players);
    const ULONGLONG state = g().Saves().ComputeStateHash();
    CStateHash hash;
    hash.AddBytes(&state, sizeof(state));
    for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
      const classStar* home = g().Generation().GetReservedHomeStar(slot);
      hash.Add(home != nullptr ? home->GetIndex() : -1);
    }
    for (const classPlanet* planet : g().Generation().FreePlanets()) hash.Add(planet->GetIndex());
    return hash.Value();
  }

  SmallGalaxy world;
  qvtest::TempFolders m_folders;
};

// What every generated galaxy keeps, whatever its settings.
void ExpectUsableMap(classGalaxy& g, const std::string& what) {
  std::vector<const classStar*> placed;
  for (LONG i = 0; i < g.Objects().GetStarCount(); ++i) {
    const classStar* star = g.Objects().GetStar(i);
    if (star == nullptr) continue;
    EXPECT_LE(star->m_lPlanetCount, MAX_PLANETS_PER_STAR) << what;
    if (!star->IsActive()) continue;
    EXPECT_GE(star->GetTileInSectorX(), 3) << what;
    EXPECT_LE(star->GetTileInSectorX(), 11) << what;
    EXPECT_GE(star->GetTileInSectorY(), 3) << what;
    EXPECT_LE(star->GetTileInSectorY(), 11) << what;
    for (const classStar* other : placed)
      EXPECT_GE(std::max(std::abs(star->GetTileX() - other->GetTileX()),
                         std::abs(star->GetTileY() - other->GetTileY())),
                7)
          << what;
    placed.push_back(star);
  }
  // A planet off the map (one of a star that is not on it) is out of the
  // map's index, as a load files it.
  for (LONG i = 0; i < g.Objects().GetStarCount(); ++i) {
    const classStar* star = g.Objects().GetStar(i);
    if (star == nullptr || g_pSectorMapper == nullptr) continue;
    const auto filed = g_pSectorMapper->GetPlanetsInSector(star->GetSectorKey());
    for (auto it = filed.first; it != filed.second; ++it)
      EXPECT_TRUE(it->second->IsActive()) << what << " planet " << it->second->GetIndex();
  }
  // Every table is dense below its count.
  for (LONG i = 0; i < g.Objects().GetPlanetCount(); ++i)
    EXPECT_NE(g.Objects().GetPlanet(i), nullptr) << what << " planet " << i;
  for (LONG i = 0; i < g.Objects().GetAnomalyCount(); ++i)
    EXPECT_NE(g.Objects().GetAnomaly(i), nullptr) << what << " anomaly " << i;
  for (LONG i = 0; i < g.Objects().GetResourceCount(); ++i)
    EXPECT_NE(g.Objects().GetResource(i), nullptr) << what << " resource " << i;
  for (LONG i = 0; i < g.Objects().GetAsteroidFieldCount(); ++i)
    EXPECT_NE(g.Objects().GetAsteroidField(i), nullptr) << what << " field " << i;
}

TEST_F(GeneratedMap, CountsOfAnomaliesAndAsteroidFieldsFollowTheTables) {
  // Rows: frequency 0..2; columns: the six sizes.
  const LONG anomalies[3][6] = {
      {6, 13, 22, 72, 199, 300}, {17, 35, 61, 199, 300, 300}, {50, 103, 179, 300, 300, 300}};
  const LONG fields[3][6] = {{7, 10, 14, 28, 50, 92}, {12, 18, 25, 50, 92, 100}, {17, 26, 36, 73, 100, 100}};
  for (LONG f = 0; f < 3; ++f)
    for (DWORD size = 0; size < 6; ++size) {
      g().Settings().m_SetupValues[classGalaxy::SETUP_ANOMALY_FREQUENCY] = f;
      g().Settings().m_SetupValues[classGalaxy::SETUP_ASTEROID_FREQUENCY] = f;
      ASSERT_EQ(g().Settings().SetGalaxySize(size, false), 0);
      EXPECT_EQ(g().Generation().CalcAnomalyCount(), anomalies[f][size]) << f << " " << size;
      EXPECT_EQ(g().Generation().CalcAsteroidFieldCount(), fields[f][size]) << f << " " << size;
    }
}

TEST_F(GeneratedMap, EverySizeAndSettingGivesAMapThatKeepsTheRules) {
  const struct {
    LONG starFrequency, density, anomalies, asteroids, players;
  } settings[] = {{0, 0, 0, 0, 8}, {2, 1, 1, 1, 4}, {4, 2, 2, 2, 1}};
  for (const auto& s : settings) {
    for (DWORD size = 0; size < 6; ++size) {
      const std::string what = "size " + std::to_string(size) + " stars " + std::to_string(s.starFrequency);
      Reset(s.starFrequency, s.density, s.anomalies, s.asteroids);
      crt_srand(size + 10);
      ASSERT_EQ(g().Generation().CreateRandomMap(size), 0);
      g().Generation().GenerateAsteroidFields(s.players);
      ExpectUsableMap(g(), what);
      const LONG n = kSizes[size];
      EXPECT_EQ(g().Objects().GetResourceCount(), std::min<LONG>(2 * n, 30)) << what;
      EXPECT_EQ(g().Objects().GetAnomalyCount(), g().Generation().CalcAnomalyCount()) << what;
      EXPECT_LE(g().Objects().GetAsteroidFieldCount(),
                std::max<LONG>(g().Generation().CalcAsteroidFieldCount() - 3 * s.players, 0))
          << what;
      // Thirteen home systems of five planets each, and the other planets
      // from the planet count.
      for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
        const classStar* home = g().Generation().GetReservedHomeStar(slot);
        ASSERT_NE(home, nullptr) << what;
        EXPECT_EQ(home->m_lPlanetCount, 5) << what;
      }
    }
  }
}

// Save, load, save, load, save on a generated galaxy of every size: the
// load keeps the state and the second and third files are the same bytes.
TEST_F(GeneratedMap, EverySizeSavesAndLoadsToAFixpoint) {
  const auto save = [&] {
    MemBuffer out(1 << 20, 1 << 20, nullptr);
    EXPECT_TRUE(g().Saves().BuildSaveFile(out));
    void* data = nullptr;
    DWORD size = 0;
    out.GetData(data, size);
    return std::string(static_cast<const char*>(data), size);
  };
  const auto load = [&](const std::string& bytes) {
    return g().Saves().LoadGameFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
  };
  for (DWORD size = 0; size < 6; ++size) {
    Generate(21 + size, size);
    const ULONGLONG hash = g().Saves().ComputeStateHash();
    ASSERT_EQ(load(save()), 1) << kSizes[size];
    EXPECT_EQ(g().Saves().ComputeStateHash(), hash) << kSizes[size];
    const std::string second = save();
    ASSERT_EQ(load(second), 1) << kSizes[size];
    EXPECT_TRUE(save() == second) << kSizes[size];
  }
}

TEST_F(GeneratedMap, OneSeedGivesOneGalaxyOnEveryThreadAndInEveryProcess) {
  const char* child = std::getenv("QV_GALAXY_HASH_CHILD");
  const ULONGLONG first = Generate(2226, 3);
  if (child != nullptr) {
    std::printf("galaxy hash: %llu\n", static_cast<unsigned long long>(first));
    return;
  }
  ULONGLONG onThread = 0;
  std::thread([&] { onThread = Generate(2226, 3); }).join();
  EXPECT_EQ(onThread, first);
  EXPECT_NE(Generate(2227, 3), first);
  EXPECT_EQ(Generate(2226, 3), first);

  // Another process, from the same seed: this test program again, running
  // only this test and printing its hash. Not as a shard of the program
  // (CTest runs it in shards under the sanitizers): in another shard than
  // this one, the filter would leave the child nothing to run.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  ASSERT_EQ(self.find('\''), std::string::npos);
  const std::string command =
      "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX QV_GALAXY_HASH_CHILD=1 '" + self +
      "' --gtest_filter=GeneratedMap.OneSeedGivesOneGalaxyOnEveryThreadAndInEveryProcess";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  unsigned long long other = 0;
  char line[512];
  while (std::fgets(line, sizeof(line), pipe) != nullptr) std::sscanf(line, "galaxy hash: %llu", &other);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(other, first);
}

TEST_F(GeneratedMap, DegenerateInputsEndWithALogLineAndAUsableGalaxy) {
  const struct Case {
    const char* what;
    void (*prepare)(classGalaxy&);
    const char* logged;
  } cases[] = {
      {"no star types", [](classGalaxy& g) { g.Techs().ClearTechDefinitions(); },
       "No stars could be created because the number of star types is 0"},
      {"one star type",
       [](classGalaxy& g) {
         g.Techs().ClearTechDefinitions();
         g.Techs().AddStarType("Only")->m_Type = 0;
       },
       "Total planets placed: 65"},
      {"one resource type",
       [](classGalaxy& g) {
         g.Registries().ClearRegistries();
         g.Registries().GetOrCreateResourceType("Ore")->m_lNumber = 1;
         g.Registries().GetOrCreateAnomalyType("Oddity");
       },
       "Num Anomalies"},
      {"no anomaly types",
       [](classGalaxy& g) {
         g.Registries().ClearRegistries();
         g.Registries().GetOrCreateResourceType("Ore")->m_lNumber = 1;
       },
       "Error. No Anomaly Types available."},
      {"an anomaly type of rarity 0",
       [](classGalaxy& g) {
         g.Registries().ClearRegistries();
         g.Registries().GetOrCreateAnomalyType("Never")->m_lCommonness = 0;
       },
       "Num Anomalies"},
  };
  for (const Case& c : cases) {
    c.prepare(g());
    world.Ui().Clear();
    crt_srand(5);
    Reset(1, 0, 2, 2);
    c.prepare(g());
    ASSERT_EQ(g().Generation().CreateRandomMap(2), 0) << c.what;
    g().Generation().GenerateAsteroidFields(2);
    EXPECT_NE(world.Log().find(c.logged), std::string::npos) << c.what;
    ExpectUsableMap(g(), c.what);
  }
  // With one resource type every resource takes it; with a rarity of 0
  // every anomaly is of that type.
  for (LONG i = 0; i < g().Objects().GetResourceCount(); ++i)
    EXPECT_EQ(g().Objects().GetResource(i)->m_lResourceType, 1);
  EXPECT_EQ(g().Objects().GetAnomaly(0)->m_lType, 0);
}

TEST_F(GeneratedMap, CrowdedMapsLeaveStarsAndObjectsOut) {
  // Every tile blocked: no star finds a place, no resource either.
  Reset(0, 0, 0, 0);
  ASSERT_EQ(g().Settings().SetGalaxySize(0, false), 0);
  CSectorMapper& mapper = world.Mapper();
  for (LONG col = 0; col < mapper.GetColumns(); ++col)
    for (LONG row = 0; row < mapper.GetRows(); ++row) mapper.BlockTiles(col, row, 0);
  crt_srand(3);
  g().Generation().GenerateStars();
  EXPECT_NE(world.Log().find("Number of Unplaced Stars: 13."), std::string::npos);
  g().Generation().GenerateResources();
  EXPECT_EQ(g().Objects().GetResourceCount(), 0);
  EXPECT_NE(world.Log().find("GenerateResources: no free tile is left; 0 resources made"), std::string::npos);

  // Room for a few stars only: the home systems beyond them stay empty and
  // no other planet is made.
  Reset(0, 0, 0, 0);
  ASSERT_EQ(g().Settings().SetGalaxySize(0, false), 0);
  for (LONG col = 0; col < mapper.GetColumns(); ++col)
    for (LONG row = 0; row < mapper.GetRows(); ++row)
      if (col >= 15 || row >= 15) mapper.BlockTiles(col, row, 0);
  crt_srand(3);
  g().Generation().GenerateStars();
  g().Generation().DistributePlanets();
  LONG homes = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
    homes += g().Generation().GetReservedHomeStar(slot) != nullptr ? 1 : 0;
  EXPECT_GT(homes, 0);
  EXPECT_LT(homes, NUM_MAJOR_CIV_SLOTS);
  EXPECT_EQ(g().Objects().GetPlanetCount(), homes * 5);
  ExpectUsableMap(g(), "crowded");
}

TEST_F(GeneratedMap, ResourcesTakeEveryTypeOnceThenNeverTheSameTwiceInARow) {
  Reset(0, 0, 0, 0);
  ASSERT_EQ(g().Settings().SetGalaxySize(3, false), 0);  // 8 sectors: 16 resources
  crt_srand(9);
  g().Generation().GenerateResources();
  ASSERT_EQ(g().Objects().GetResourceCount(), 16);
  std::set<LONG> first;
  for (LONG i = 0; i < 5; ++i) first.insert(g().Objects().GetResource(i)->m_lResourceType);
  EXPECT_EQ(first.size(), 5u);
  for (LONG i = 5; i < 16; ++i)
    EXPECT_NE(g().Objects().GetResource(i)->m_lResourceType,
              g().Objects().GetResource(i - 1)->m_lResourceType)
        << i;
}

TEST_F(GeneratedMap, ABonusKindEveryPlanetRefusesIsDropped) {
  Reset(1, 0, 0, 0);
  crt_srand(4);
  ASSERT_EQ(g().Generation().CreateRandomMap(2), 0);
  classStar* home = g().Generation().GetReservedHomeStar(0);
  ASSERT_NE(home, nullptr);
  // Two good planets that each have a partner of kind 9 already.
  for (LONG slot : {0, 1}) {
    classPlanet* planet = home->GetPlanet(slot);
    planet->SetActive(true);
    planet->SetPlanetClass(8);
  }
  g().Generation().GatherReservedSystemBonuses();
  for (LONG slot : {0, 1}) home->GetPlanet(slot)->m_BonusCounters[9] = 1;
  g().Generation().ReservedSystemBonuses() = {3, 10, 10};
  g().Generation().DealReservedSystemBonuses();
  EXPECT_TRUE(g().Generation().ReservedSystemBonuses().empty());
  EXPECT_NE(world.Log().find("no planet takes bonus kind 10"), std::string::npos);
  EXPECT_EQ(home->GetPlanet(0)->m_BonusCounters[3] + home->GetPlanet(1)->m_BonusCounters[3], 1);
  EXPECT_EQ(home->GetPlanet(0)->m_BonusCounters[10] + home->GetPlanet(1)->m_BonusCounters[10], 0);
}

TEST_F(GeneratedMap, APlanetOfClassThreeOrMoreColoursItsStar) {
  ASSERT_EQ(g().Settings().SetGalaxySize(0, false), 0);
  const struct {
    LONG planetClass, starType;
    LONG minInfluence, maxInfluence;
  } cases[] = {{2, 0, 0, 0}, {3, 2, 5, 20}, {12, 2, 10, 25}};
  LONG row = 5;
  for (const auto& c : cases) {
    classStar* star = world.AddStar(7, row);
    star->SetActive(true);
    star->SetStarType(0);
    classPlanet* planet = new classPlanet();
    planet->SetIndex(0);
    g().Objects().SetPlanet(0, planet);
    planet->SetSectorMapper(&world.Mapper());
    planet->SetPlanetClass(c.planetClass);
    EXPECT_TRUE(g().Generation().AttachPlanetToStar(star, planet));
    EXPECT_EQ(star->GetStarType(), c.starType) << c.planetClass;
    EXPECT_GE(planet->m_lBaseInfluence, c.minInfluence) << c.planetClass;
    EXPECT_LE(planet->m_lBaseInfluence, c.maxInfluence) << c.planetClass;
    EXPECT_LE(std::abs(planet->GetTileX() - 7) + std::abs(planet->GetTileY() - row), 3);
    EXPECT_EQ(planet->GetName(), star->GetName() + " I");
    row += 15;
  }
}

TEST(GrantRandomShip, OnlyCheapPlainDesignsTheEmpireMayUseAreGrantedAndNoneGivesNoShip) {
  {
    // No design at all: no ship, and no draw that never ends.
    SmallGalaxy bare;
    bare.AddEmpire(0);
    EXPECT_EQ(bare.Galaxy().Generation().GrantRandomShip(0), nullptr);
    EXPECT_NE(bare.Log().find("GrantRandomShip: no design qualifies for slot 0"), std::string::npos);
  }
  qvtest::ColonyWorld world;
  classGalaxy& g = world.Galaxy();
  CShipStyle style;
  style.SetName("Style");
  style.SetPrefix("PX");
  world.ai->Ships().SetShipStyle(&style);
  world.ai->Banner().m_DisplayName = "Granted";
  world.ai->Ships().ClearNameHash();
  classShipTypes* all[] = {world.warship, world.scout,     world.trooper, world.freighter,
                           world.station, world.transport, world.settler};
  for (classShipTypes* design : all) design->SetOwner(world.ai->Ships().GetNameHash());
  // The world's install folder holds the bundled ship configurations.
  const std::filesystem::path configs = std::filesystem::path(plat::InstallFolder()) / "Data" / "ShipCfg";
  std::filesystem::create_directories(configs);
  auto configure = [&](const classShipTypes* design) {
    std::ofstream(configs / ("PX_" + std::string(design->GetModel()) + ".shipcfg")) << "config";
  };

  // The designs exist but none is usable yet (no ship configuration), then
  // only designs that carry troops, colonists, cargo or a starbase core.
  EXPECT_EQ(g.Generation().GrantRandomShip(1), nullptr);
  for (const classShipTypes* design :
       {world.trooper, world.freighter, world.station, world.transport, world.settler})
    configure(design);
  EXPECT_EQ(g.Generation().GrantRandomShip(1), nullptr);
  EXPECT_EQ(g.Generation().GrantRandomShip(9), nullptr);  // no empire there

  configure(world.scout);
  configure(world.warship);
  std::set<const classShipTypes*> granted;
  for (int i = 0; i < 20; ++i) {
    classStarShip* ship = g.Generation().GrantRandomShip(1);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetOwner(), 1);
    granted.insert(ship->GetDesign());
  }
  EXPECT_EQ(granted, (std::set<const classShipTypes*>{world.scout, world.warship}));
  world.ai->Ships().SetShipStyle(nullptr);
}

TEST(StarNames, NamesAreTrimmedCommentsDroppedAndLongNamesCut) {
  SmallGalaxy world;
  qvtest::TempFolders folders;
  const std::string longName(300, 'x');
  folders.WriteFile("stars.txt",
                    "  Altair Minor   // the first\r\n// nothing here\n\n\tBeta\n" + longName + "\n");
  classGalaxy& g = world.Galaxy();
  ASSERT_EQ(g.DataLoad().ReadStarNames((folders.Root() + "/stars.txt").c_str()), 0);
  EXPECT_STREQ(g.DataLoad().GetStarName(0), "Altair Minor");
  EXPECT_STREQ(g.DataLoad().GetStarName(1), "Beta");
  EXPECT_EQ(std::string(g.DataLoad().GetStarName(2)), std::string(254, 'x'));
  EXPECT_STREQ(g.DataLoad().GetStarName(3), "");
  EXPECT_EQ(g.DataLoad().ReadStarNames((folders.Root() + "/missing.txt").c_str()), 1);
  EXPECT_STREQ(g.DataLoad().GetStarName(0), "Altair Minor");  // kept
}

TEST(PlaceShipNearPlanet, DirectionsAreTriedFromTheFirstOnRoundTheCircle) {
  SmallGalaxy world;
  ASSERT_EQ(world.Galaxy().Settings().SetGalaxySize(0, false), 0);
  classPlanet* planet = world.AddPlanet(20, 20, -1);
  planet->SetActive(true);
  // Directions 6 (1, 0) and 7 (1, -1) are taken; 0 (0, -1) is the first free.
  world.AddStar(21, 20)->SetActive(true);
  world.AddStar(21, 19)->SetActive(true);
  classStarShip* ship = world.AddShip(5, 5, 0);
  world.Galaxy().Generation().PlaceShipNearPlanet(ship, planet, 6);
  EXPECT_EQ(ship->GetTileX(), 20);
  EXPECT_EQ(ship->GetTileY(), 19);
  EXPECT_EQ(world.Mapper().GetBlockedCount(), 0u);
}

}  // namespace
