/*
 * Checks how choosing a galaxy size sets the sector count, the derived distances, the sector
 * mapper's grid and the star and planet counts. Each test drives SetGalaxySize, which returns 0
 * when it accepts a size and 1 when it refuses, and then reads the results from Settings(),
 * Objects() and the mapper. The mapper is reached through the global g_pSectorMapper, so the test
 * that replaces it must put the earlier one back.
 */
#include <gtest/gtest.h>

#include "galaxy/galaxy.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/sector_mapper.h"
#include "objects/visibility_grid.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

TEST(GalaxySize, SizeIndexesGiveSectorsRangeUnitsAndAMapperOfThatSize) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  const struct {
    DWORD index;
    LONG sectors, rangeUnit;
  } cases[] = {{0, 3, 1}, {1, 4, 2}, {2, 5, 3}, {3, 8, 6}, {4, 12, 10}, {5, 18, 13}};
  // A sector is 15 tiles and 1500 world units across. Index 3 gives 8 sectors, hence 120 tiles,
  // 12000 world units and 120 mapper columns, while the visibility grid has one block column per
  // sector.
  for (const auto& c : cases) {
    ASSERT_EQ(g.Settings().SetGalaxySize(c.index, false), 0);
    EXPECT_EQ(g.Settings().GetSectorsAcross(), c.sectors);
    EXPECT_EQ(g.Settings().GetRangeUnit(), c.rangeUnit) << c.sectors;
    EXPECT_EQ(g.Settings().GetTilesAcross(), c.sectors * 15);
    EXPECT_EQ(g.Settings().GetWorldUnitsAcross(), c.sectors * 1500);
    EXPECT_EQ(world.Mapper().GetColumns(), c.sectors * 15);
    EXPECT_EQ(world.Mapper().GetVisibilityGrid().GetBlockColumns(), c.sectors);
  }
}

TEST(GalaxySize, IndexesAboveFiveAndCountsOutsideTheTableAreRefused) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  // A custom map gives its count of sectors: exactly the six sizes pass.
  for (DWORD count : {3u, 4u, 5u, 8u, 12u, 18u}) {
    ASSERT_EQ(g.Settings().SetGalaxySize(count, true), 0) << count;
    EXPECT_EQ(g.Settings().GetSectorsAcross(), static_cast<LONG>(count));
    EXPECT_EQ(world.Mapper().GetColumns(), static_cast<LONG>(count) * 15);
  }
  // Sets a known good size first, so that the final check for 4 sectors shows that the refused
  // calls left it unchanged.
  ASSERT_EQ(g.Settings().SetGalaxySize(4, true), 0);
  for (DWORD count : {0u, 2u, 6u, 19u, 0xFFFFFFFFu})
    EXPECT_EQ(g.Settings().SetGalaxySize(count, true), 1) << count;
  EXPECT_EQ(g.Settings().SetGalaxySize(6, false), 1);
  EXPECT_EQ(g.Settings().SetGalaxySize(static_cast<DWORD>(-1), false), 1);
  EXPECT_EQ(g.Settings().GetSectorsAcross(), 4);
  EXPECT_NE(world.Log().find("Invalid galaxy size passed to classGalaxy::SetGalaxySize"), std::string::npos);
}

TEST(GalaxySize, StarCountsByFrequencyAndSize) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  // Rows: star frequency 0..4; columns: size index 0..5.
  const LONG expected[5][6] = {{13, 13, 13, 18, 32, 57},
                               {13, 15, 21, 42, 74, 131},
                               {17, 26, 35, 68, 121, 213},
                               {24, 36, 50, 97, 171, 301},
                               {32, 48, 65, 126, 223, 320}};
  for (LONG f = 0; f < 5; ++f) {
    for (DWORD size = 0; size < 6; ++size) {
      g.Settings().m_SetupValues[3] = f;
      g.Settings().m_SetupValues[4] = 1;
      // The setup values must be in place before this call, since the counts read below follow
      // from it.
      ASSERT_EQ(g.Settings().SetGalaxySize(size, false), 0);
      EXPECT_EQ(g.Objects().GetStarCount(), expected[f][size]) << f << " " << size;
      // The product is cut to a whole number: 13 stars give 13 * 2 * 0.8 = 20.8, so 20 planets.
      EXPECT_EQ(g.Objects().GetPlanetCount(), static_cast<LONG>(expected[f][size] * 2 * 0.8));
    }
  }
}

TEST(GalaxySize, TheFirstSizeCreatesTheOneMapper) {
  qvtest::LogCapture log;
  CSectorMapper* previous = g_pSectorMapper;
  // With no mapper present, the first size call has to create one. Index 1 makes it 60 columns
  // wide, and index 0 then shrinks the same object to 45.
  g_pSectorMapper = nullptr;
  {
    GalaxyState galaxy;
    ASSERT_EQ(galaxy.Settings().SetGalaxySize(1, false), 0);
    ASSERT_NE(g_pSectorMapper, nullptr);
    CSectorMapper* first = g_pSectorMapper;
    ASSERT_EQ(galaxy.Settings().SetGalaxySize(0, false), 0);
    EXPECT_EQ(g_pSectorMapper, first);  // reused, resized
    EXPECT_EQ(first->GetColumns(), 45);
  }
  // The mapper outlives the galaxy that created it, so the test deletes it before restoring the
  // earlier pointer.
  delete g_pSectorMapper;
  g_pSectorMapper = previous;
}

}  // namespace
