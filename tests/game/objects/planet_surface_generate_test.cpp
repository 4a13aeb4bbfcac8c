// Surface generation: roles of the tiles by class and potential, the
// description choice, bonuses, the height-map choice and the smoothing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/edition.h"
#include "core/ini_file.h"
#include "objects/height_field.h"
#include "objects/height_map_index.h"
#include "objects/planet_surface.h"
#include "platform/crt_rand.h"
#include "tests/game/objects/surface_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using qvtest::SurfaceProbe;

struct RoleCounts {
  LONG usable = 0;
  LONG locked[4] = {};  // by level 1..3
  LONG barren = 0;      // never usable, terrain 7..10
};

RoleCounts CountRoles(IPlanetSurface& surface) {
  RoleCounts counts;
  for (LONG row = 0; row < SURFACE_ROWS; ++row) {
    for (LONG column = 0; column < SURFACE_COLUMNS; ++column) {
      const LONG lock = surface.GetTileLock(row, column);
      const LONG terrain = surface.GetTerrain(row, column);
      if (lock == 0) {
        EXPECT_EQ(terrain, TERRAIN_PRAIRIE);
        ++counts.usable;
      } else if (lock >= 1 && lock <= 3) {
        // Level n shows terrain 2n - 1 at the poles, 2n in the middle band.
        EXPECT_EQ(terrain, 2 * lock - (column >= 2 && column <= 4 ? 0 : 1)) << row << "," << column;
        ++counts.locked[lock];
      } else {
        EXPECT_EQ(lock, -1);
        EXPECT_GE(terrain, TERRAIN_WATER);
        EXPECT_LE(terrain, TERRAIN_DESERT);
        ++counts.barren;
      }
    }
  }
  return counts;
}

class SurfaceGenerationTest : public ::testing::Test {
 protected:
  qvtest::LogCapture m_log;
  qvtest::SurfaceTablesScope m_tables;
};

TEST_F(SurfaceGenerationTest, TileRolesFollowClassAndPotential) {
  // Potentials by class range; the class sets the usable tiles.
  qvtest::LoadDescriptions(R"(<PlanetDescriptions>
      <PlanetDescription><Name>Rich</Name><ClassRange>4,4</ClassRange><EnhancementPotential>50</EnhancementPotential></PlanetDescription>
      <PlanetDescription><Name>Poor</Name><ClassRange>12,36</ClassRange><EnhancementPotential>0</EnhancementPotential></PlanetDescription>
      <PlanetDescription><Name>Dense</Name><ClassRange>8,8</ClassRange><EnhancementPotential>100</EnhancementPotential></PlanetDescription>
    </PlanetDescriptions>)");
  struct Case {
    LONG planetClass;
    LONG usable;
    LONG perLevel;
  };
  const Case cases[] = {
      {0, 0, 0},                 // nothing usable or locked at all
      {4, 4, 5},                 // (12 - 4) x (0.5 + 0.2 for a small planet) = 5.6
      {8, 8, 4},                 // (12 - 8) x 1.0
      {12, 12, 1},               // max(12 - 12, 1) x 0 is still one tile per level
      {30, 30, 1}, {36, 36, 1},  // 36 + 3 locked, 33 left for the barren terrains
      {7, 7, 1},                 // no description for class 7: potential 0, at least 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.planetClass);
    auto planet = qvtest::MakePlanet(c.planetClass);
    planet->m_lUsableTiles = -5;
    qvtest::SurfaceRef surface = qvtest::NewSurface();
    surface->GenerateFor(planet.get(), 1234);
    EXPECT_TRUE(surface->IsGenerated());
    EXPECT_EQ(surface->GetPlanet(), planet.get());
    const RoleCounts counts = CountRoles(*surface);
    EXPECT_EQ(counts.usable, c.usable);
    for (LONG level = 1; level <= 3; ++level)
      EXPECT_EQ(counts.locked[level], c.perLevel) << "level " << level;
    EXPECT_EQ(counts.barren, 72 - c.usable - 3 * c.perLevel);
    EXPECT_EQ(planet->m_lUsableTiles, c.usable);
  }
}

TEST_F(SurfaceGenerationTest, TheSameSeedGivesTheSameGround) {
  qvtest::LoadDescriptions(R"(<PlanetDescriptions>
      <PlanetDescription><Name>Marsh</Name><ClassRange>9,9</ClassRange><UsableElevationRange>0.2,0.5</UsableElevationRange><EnhancementPotential>30</EnhancementPotential></PlanetDescription>
      <PlanetDescription><Name>Highland</Name><ClassRange>9,9</ClassRange><UsableElevationRange>0.5,0.9</UsableElevationRange></PlanetDescription>
    </PlanetDescriptions>)");
  auto planet = qvtest::MakePlanet(9);
  planet->m_TerrainPalette = "Marsh";
  qvtest::SurfaceRef a = qvtest::NewSurface();
  qvtest::SurfaceRef b = qvtest::NewSurface();
  qvtest::SurfaceRef other = qvtest::NewSurface();
  a->GenerateFor(planet.get(), 777);
  b->GenerateFor(planet.get(), 777);
  other->GenerateFor(planet.get(), 778);
  EXPECT_EQ(a->GetDescriptionName(), "Marsh");
  EXPECT_EQ(qvtest::LocksAndTerrain(*a), qvtest::LocksAndTerrain(*b));
  EXPECT_NE(qvtest::LocksAndTerrain(*a), qvtest::LocksAndTerrain(*other));
  EXPECT_EQ(a->GetHeightMapName(), "RandomHtMap_777");
  ASSERT_NE(a->GetHeightField(), nullptr);
  EXPECT_EQ(a->GetHeightField()->GetWidth(), 512u);
}

// Without a palette the description is drawn from the surface's own seed:
// the same seed draws the same one (a surface made again after a load is
// the one the game had), and the seeds between them draw every one.
TEST_F(SurfaceGenerationTest, TheSeedDrawsTheDescription) {
  qvtest::LoadDescriptions(R"(<PlanetDescriptions>
      <PlanetDescription><Name>Marsh</Name><ClassRange>9,9</ClassRange></PlanetDescription>
      <PlanetDescription><Name>Highland</Name><ClassRange>9,9</ClassRange></PlanetDescription>
    </PlanetDescriptions>)");
  auto planet = qvtest::MakePlanet(9);
  std::set<std::string> drawn;
  for (DWORD seed = 1; seed <= 16; ++seed) {
    qvtest::SurfaceRef a = qvtest::NewSurface();
    qvtest::SurfaceRef b = qvtest::NewSurface();
    a->GenerateFor(planet.get(), seed);
    b->GenerateFor(planet.get(), seed);
    EXPECT_EQ(a->GetDescriptionName(), b->GetDescriptionName()) << seed;
    drawn.insert(a->GetDescriptionName());
  }
  EXPECT_EQ(drawn, (std::set<std::string>{"Highland", "Marsh"}));
}

TEST_F(SurfaceGenerationTest, HabitabilityKindsTakeTheirNamedDescription) {
  qvtest::LoadDescriptions(R"(<PlanetDescriptions>
      <PlanetDescription><Name>Ordinary</Name><ClassRange>10,10</ClassRange><UsableElevationRange>0.1,0.2</UsableElevationRange></PlanetDescription>
      <PlanetDescription><Name>Toxic</Name><ClassRange>10,10</ClassRange><Reserved>1</Reserved><UsableElevationRange>0.4,0.7</UsableElevationRange></PlanetDescription>
      <PlanetDescription><Name>Default</Name><ClassRange>0,0</ClassRange></PlanetDescription>
    </PlanetDescriptions>)");
  auto same = qvtest::MakePlanet(10);
  same->m_TerrainPalette = "Default";  // 0.3 to 0.8 and potential 0, by palette
  qvtest::SurfaceRef reference = qvtest::NewSurface();
  reference->GenerateFor(same.get(), 99);

  // A reserved description still serves its own kind.
  auto toxic = qvtest::MakePlanet(10, 4);
  qvtest::SurfaceRef surface = qvtest::NewSurface();
  surface->GenerateFor(toxic.get(), 99);
  EXPECT_EQ(surface->GetDescriptionName(), "Toxic");

  const char* const missing[] = {"heavy gravity world", "aquatic world", "barren world", "Radioactive world"};
  const LONG kinds[] = {2, 3, 5, 6};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kinds[i]);
    auto planet = qvtest::MakePlanet(10, kinds[i]);
    qvtest::SurfaceRef lacking = qvtest::NewSurface();
    lacking->GenerateFor(planet.get(), 99);
    EXPECT_TRUE(m_log.Contains(std::string("No planet description found for ") + missing[i]));
    EXPECT_EQ(lacking->GetDescriptionName(), "");
    // The generator's defaults: the same ground as the 0.3 to 0.8 palette.
    EXPECT_EQ(qvtest::LocksAndTerrain(*lacking), qvtest::LocksAndTerrain(*reference));
  }
  // Other kinds pick at random but never the reserved one while another
  // description serves the class.
  for (DWORD seed = 0; seed < 20; ++seed) {
    auto planet = qvtest::MakePlanet(10, 1);
    qvtest::SurfaceRef picked = qvtest::NewSurface();
    picked->GenerateFor(planet.get(), seed);
    EXPECT_EQ(picked->GetDescriptionName(), "Ordinary");
  }
}

// The base game picks no description by habitability kind and reads no
// reservation: every kind draws from all of its class's descriptions.
TEST_F(SurfaceGenerationTest, TheBaseGameDrawsEveryKindsDescriptionFromTheClass) {
  ScopedEdition base(Edition::Base);
  qvtest::LoadDescriptions(R"(<PlanetDescriptions>
      <PlanetDescription><Name>Ordinary</Name><ClassRange>10,10</ClassRange></PlanetDescription>
      <PlanetDescription><Name>Toxic</Name><ClassRange>10,10</ClassRange><Reserved>1</Reserved></PlanetDescription>
    </PlanetDescriptions>)");
  for (const LONG kind : {1, 2, 4}) {
    SCOPED_TRACE(kind);
    std::set<std::string> drawn;
    for (DWORD seed = 0; seed < 20; ++seed) {
      auto planet = qvtest::MakePlanet(10, kind);
      qvtest::SurfaceRef surface = qvtest::NewSurface();
      surface->GenerateFor(planet.get(), seed);
      drawn.insert(surface->GetDescriptionName());
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"Ordinary", "Toxic"}));
  }
  EXPECT_FALSE(m_log.Contains("No planet description found"));
}

TEST_F(SurfaceGenerationTest, BonusesGoOnUsableTilesUntilTheyRunOut) {
  for (LONG planetClass : {3, 20}) {
    SCOPED_TRACE(planetClass);
    crt_srand(5);
    auto planet = qvtest::MakePlanet(planetClass);
    planet->m_BonusCounters[0] = 1;  // reserves a plain tile
    planet->m_BonusCounters[2] = 4;
    planet->m_BonusCounters[9] = 2;
    planet->m_BonusCounters[10] = 1000000;  // far beyond the grid: held to it
    qvtest::SurfaceRef surface = qvtest::NewSurface();
    surface->GenerateFor(planet.get(), 42);
    std::map<LONG, LONG> dealt;
    for (LONG row = 0; row < SURFACE_ROWS; ++row) {
      for (LONG column = 0; column < SURFACE_COLUMNS; ++column) {
        const LONG kind = surface->GetBonusKind(row, column);
        if (kind == 0) {
          EXPECT_EQ(surface->GetBonusStrength(row, column), 1.0f);
          continue;
        }
        EXPECT_EQ(surface->GetTileLock(row, column), 0);
        EXPECT_EQ(surface->GetBonusStrength(row, column), g_TileBonusStrengths[kind]);
        ++dealt[kind];
      }
    }
    LONG total = 0;
    for (const auto& entry : dealt) total += entry.second;
    // Every usable tile takes one kind (kind 0 included); the surplus,
    // shuffled to the front, is never dealt.
    EXPECT_LE(total, planetClass);
    EXPECT_GE(total, planetClass - 1);
    EXPECT_LE(dealt[2], 4);
    EXPECT_LE(dealt[9], 2);
  }
}

// ---- Height maps

class HeightMapTest : public SurfaceGenerationTest {
 protected:
  // A RAW file of width x height bytes, every byte the same.
  std::string WriteRaw(const std::string& name, size_t bytes, char fill) {
    return m_log.Folders().WriteFile("maps/" + name, std::string(bytes, fill));
  }
  std::string Folder() const { return m_log.Folders().Root() + "/maps"; }
};

TEST_F(HeightMapTest, SizeTagsAreReadFromTheFileName) {
  struct Case {
    const char* name;
    LONG width;
    LONG height;
  };
  const Case cases[] = {
      {"p5_h1_w256_h128.raw", 256, 128},
      {"Data/HeightMaps/p12_h3_w064_h032_dunes.raw", 64, 32},
      {"Class7_w256_h100.raw", 256, 192},  // one "_h": the height stays
      {"p3_h2.raw", 384, 192},
      {"p3_h2_wide_h128.raw", 0, 128},  // "ide" is no number
      {"p3_h2_w-12_h128.raw", -12, 128},
      {"maps_high/p3_h2_w100.raw", 100, 192},  // the folder does not count
  };
  for (const Case& c : cases) {
    LONG width = HEIGHT_MAP_DEFAULT_WIDTH;
    LONG height = HEIGHT_MAP_DEFAULT_HEIGHT;
    ReadHeightMapSizeTags(c.name, &width, &height);
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
  }
}

TEST_F(HeightMapTest, TheIndexListsFilesByClassAndKind) {
  WriteRaw("p8_h1_w016_h008_a.raw", 128, 'a');
  WriteRaw("p8_h1_w016_h008_b.raw", 128, 'b');
  WriteRaw("p8_h2_w016_h008.raw", 128, 'c');
  WriteRaw("p18_h1_w016_h008.raw", 128, 'd');
  WriteRaw("Class8_w016.raw", 16 * 192, 'e');
  WriteRaw("deeper/p8_h1_w016_h008_z.raw", 128, 'f');  // registered, not indexed
  BuildHeightMapIndex(Folder().c_str(), true);
  EXPECT_EQ(GetHeightMapNames(8, 1),
            (std::vector<std::string>{"p8_h1_w016_h008_a.raw", "p8_h1_w016_h008_b.raw", "Class8_w016.raw"}));
  EXPECT_EQ(GetHeightMapNames(8, 5), (std::vector<std::string>{"Class8_w016.raw"}));
  EXPECT_EQ(GetHeightMapNames(18, 1), (std::vector<std::string>{"p18_h1_w016_h008.raw"}));
  EXPECT_TRUE(GetHeightMapNames(36, 1).empty());
  EXPECT_FALSE(FindHeightMapFile("p8_h1_w016_h008_z.raw").empty());
  EXPECT_TRUE(FindHeightMapFile("p9_h1.raw").empty());
  // Building again with rebuild does not double the lists.
  BuildHeightMapIndex(Folder().c_str(), true);
  EXPECT_EQ(GetHeightMapNames(8, 1).size(), 3u);
}

// The base game indexes by class alone: a class's "p" maps of any kind
// serve every kind, ahead of its "Class" maps.
TEST_F(HeightMapTest, TheBaseGameIndexesByClassAlone) {
  ScopedEdition base(Edition::Base);
  WriteRaw("p8_h1_w016_h008.raw", 128, 'a');
  WriteRaw("p8_h2_w016_h008.raw", 128, 'b');
  WriteRaw("p8_w016_h008.raw", 128, 'c');
  WriteRaw("p18_h1_w016_h008.raw", 128, 'd');
  WriteRaw("Class8_w016.raw", 16 * 192, 'e');
  BuildHeightMapIndex(Folder().c_str(), true);
  const std::vector<std::string> class8 = {"p8_h1_w016_h008.raw", "p8_h2_w016_h008.raw", "p8_w016_h008.raw",
                                           "Class8_w016.raw"};
  for (const LONG kind : {0, 1, 2, 6}) EXPECT_EQ(GetHeightMapNames(8, kind), class8) << kind;
  EXPECT_EQ(GetHeightMapNames(18, 3), (std::vector<std::string>{"p18_h1_w016_h008.raw"}));
  EXPECT_TRUE(GetHeightMapNames(1, 1).empty());
}

TEST_F(HeightMapTest, VarietyDecidesHowManyMatchingFilesMayBeDrawn) {
  for (const char* suffix : {"a", "b", "c", "d"})
    WriteRaw(std::string("p6_h1_w016_h008_") + suffix + ".raw", 128, 'x');
  BuildHeightMapIndex(Folder().c_str(), true);
  auto planet = qvtest::MakePlanet(6);
  for (LONG variety : {0, 25, 50, 100, 250}) {
    SCOPED_TRACE(variety);
    g_lPlanetSurfaceVariety = variety;
    std::set<std::string> used;
    for (DWORD seed = 0; seed < 40; ++seed) {
      qvtest::SurfaceRef surface = qvtest::NewSurface();
      surface->GenerateFor(planet.get(), seed);
      ASSERT_NE(surface->GetHeightMapName().find("p6_h1_w016_h008_"), std::string::npos);
      used.insert(surface->GetHeightMapName().substr(surface->GetHeightMapName().size() - 5));
      EXPECT_EQ(surface->GetHeightField()->GetWidth(), 16u);
    }
    // Fewer than two eligible files: always the first.
    const size_t expected = variety <= 25 ? 1 : variety == 50 ? 2 : 4;
    EXPECT_EQ(used.size(), expected);
    if (variety <= 25) {
      EXPECT_EQ(*used.begin(), "a.raw");
    }
  }
}

TEST_F(HeightMapTest, VarietyIsReadFromTheVideoSection) {
  IniFile preferences(m_log.Folders().WriteFile("prefs.ini", "[Video]\nPlanetSurfaceVariety=70\n"));
  ReadPlanetSurfaceVariety(preferences);
  EXPECT_EQ(g_lPlanetSurfaceVariety, 70);
  IniFile empty(m_log.Folders().WriteFile("empty.ini", "[Audio]\nPlanetSurfaceVariety=10\n"));
  ReadPlanetSurfaceVariety(empty);
  EXPECT_EQ(g_lPlanetSurfaceVariety, PLANET_SURFACE_VARIETY_DEFAULT);
}

TEST_F(HeightMapTest, ABadSizeTagOrAMissingFileFallsBackToARandomField) {
  WriteRaw("p4_h1_w999_h999.raw", 500, 'x');        // larger than the file
  WriteRaw("p5_h1_w000_h010.raw", 384 * 192, 'y');  // no width, but a default-size file
  BuildHeightMapIndex(Folder().c_str(), true);

  auto small = qvtest::MakePlanet(4);
  qvtest::SurfaceRef a = qvtest::NewSurface();
  a->GenerateFor(small.get(), 3);
  EXPECT_TRUE(m_log.Contains("size tags give 999 x 999"));
  EXPECT_EQ(a->GetHeightMapName(), "RandomHtMap_3");

  auto fitting = qvtest::MakePlanet(5);
  qvtest::SurfaceRef b = qvtest::NewSurface();
  b->GenerateFor(fitting.get(), 3);
  EXPECT_TRUE(m_log.Contains("size tags give 0 x 10"));
  EXPECT_NE(b->GetHeightMapName().find("p5_h1_w000_h010.raw"), std::string::npos);
  EXPECT_EQ(b->GetHeightField()->GetWidth(), 384u);
  EXPECT_EQ(b->GetHeightField()->GetHeight(), 192u);

  // A custom planet's terrain file that no folder holds.
  auto custom = qvtest::MakePlanet(5);
  custom->m_HeightMap = "Nowhere_w128_h064.raw";
  qvtest::SurfaceRef c = qvtest::NewSurface();
  c->GenerateFor(custom.get(), 8);
  EXPECT_TRUE(m_log.Contains("generateHeightField: Failed to find RAW height map file: "));
  EXPECT_TRUE(m_log.Contains("Nowhere_w128_h064.raw (Height field will be randomly generated)"));
  EXPECT_EQ(c->GetHeightMapName(), "RandomHtMap_8");
  EXPECT_EQ(CountRoles(*c).usable, 5);
}

TEST_F(HeightMapTest, SurfacesGenerateOnSeveralThreadsAtOnce) {
  // Each thread makes surfaces of its own planets (a planet's surface is
  // generated under that planet's lock); they share the seed counter, the
  // height-map cache and the tables, and must come out as they do alone.
  WriteRaw("p7_h1_w016_h008.raw", 128, 'x');
  BuildHeightMapIndex(Folder().c_str(), true);
  using Grid = std::vector<std::pair<LONG, LONG>>;
  auto generate = [](LONG planetClass, std::vector<Grid>* out) {
    for (DWORD seed = 0; seed < 6; ++seed) {
      auto planet = qvtest::MakePlanet(planetClass);
      qvtest::SurfaceRef surface = qvtest::NewSurface();
      surface->GenerateFor(planet.get(), seed);
      out->push_back(qvtest::LocksAndTerrain(*surface));
    }
  };
  const LONG classes[2] = {7, 13};  // a RAW map, a random field
  std::vector<Grid> alone[2];
  for (int i = 0; i < 2; ++i) generate(classes[i], &alone[i]);
  std::vector<Grid> together[4];
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back(generate, classes[i % 2], &together[i]);
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(together[i], alone[i % 2]) << i;
  EXPECT_EQ(GetHeightMapCacheSize(), 0u);
}

TEST_F(HeightMapTest, SmoothingWrapsAroundTheFieldEdges) {
  auto field = std::make_unique<CHeightField>();
  field->Resize(384, 192);
  for (DWORD x = 0; x < 384; ++x)
    for (DWORD y = 0; y < 192; ++y) field->SetValue(x, y, x == 383 ? 9.0f : 0.0f);
  qvtest::SurfaceRef surface = qvtest::NewSurface();
  surface->MakeGrid(SURFACE_ROWS, SURFACE_COLUMNS);
  CHeightField* cells = field.get();
  surface->UseHeightField(std::move(field), SURFACE_GENERATE_PARAM);
  surface->SmoothTileArea(0, 0, 1.0f, 1.0f, 5.0f);
  // Cell (0, 0): its left neighbour is column 383, the rest are 0.
  EXPECT_FLOAT_EQ(cells->GetValue(0, 0), 1.0f);
  // Row 1 of the field reads row 0 as smoothed a moment ago.
  EXPECT_FLOAT_EQ(cells->GetValue(0, 1), (9.0f + 1.0f) / 9.0f);
  EXPECT_EQ(cells->GetValue(33, 0), 0.0f);  // past the tile
}

}  // namespace
