// Surfaces prepared ahead (the planet-surface thread's work, done here on
// the test's own thread): preparing changes nothing a save or the game
// sees, and first use then gives the planet exactly the surface and counts
// it would have made itself, also when the planet changed in between.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/membuffer.h"
#include "galaxy/galaxy_settings.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/written_bytes.h"
#include "platform/safeguards.h"

namespace {

using qvtest::SmallGalaxy;

std::string SavedPlanetBody(classPlanet& planet) {
  MemBuffer buffer(nullptr);
  planet.Save(&buffer);
  return qvtest::WrittenText(buffer);
}

// A planet with bonuses to deal, in a galaxy of a fixed game seed.
classPlanet* AddAheadPlanet(SmallGalaxy& world) {
  world.Galaxy().Settings().m_lGameSeed = 41;
  classPlanet* planet = world.AddPlanet(3, 4, -1);
  planet->SetPlanetClass(9);
  for (LONG kind = 1; kind < classPlanet::NUM_TILE_BONUS_COUNTS; ++kind)
    planet->m_BonusCounters[kind] = kind % 3;
  planet->m_lUsableTiles = 0;
  return planet;
}

struct AheadCase {
  const char* name;
  // What happens to the planet between the preparation and first use.
  std::function<void(classPlanet&)> between;
  bool taken;  // whether first use takes the prepared surface
};

TEST(PlanetSurfaceAhead, FirstUseGivesWhatItWouldHaveMade) {
  std::string unmade;
  {
    SmallGalaxy world(5);
    unmade = SavedPlanetBody(*AddAheadPlanet(world));
  }
  const AheadCase cases[] = {
      {"nothing", [](classPlanet&) {}, true},
      // A save gives the planet an empty surface with its seed, and must
      // not hold the prepared one.
      {"a save", [&](classPlanet& p) { EXPECT_EQ(SavedPlanetBody(p), unmade); }, true},
      {"the class raised", [](classPlanet& p) { p.SetPlanetClass(p.GetPlanetClass() + 4); }, false},
      {"a bonus count changed", [](classPlanet& p) { ++p.m_BonusCounters[2]; }, false},
      {"another terrain palette", [](classPlanet& p) { p.m_TerrainPalette = "NoSuchPalette"; }, false},
  };
  for (const AheadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string madeOnFirstUse;
    {
      SmallGalaxy world(5);
      classPlanet* planet = AddAheadPlanet(world);
      c.between(*planet);
      ASSERT_NE(planet->GetSurface(), nullptr);
      madeOnFirstUse = SavedPlanetBody(*planet);
    }
    SmallGalaxy world(5);
    classPlanet* planet = AddAheadPlanet(world);
    planet->PrepareSurface();
    CPlanetSurface* const prepared = planet->GetPreparedSurfaceObject();
    ASSERT_NE(prepared, nullptr);
    // Held, so a dropped surface's memory cannot come back as the new one.
    prepared->AddRef();
    EXPECT_FALSE(planet->IsSurfaceGenerated());
    EXPECT_EQ(planet->m_lUsableTiles, 0);
    c.between(*planet);
    ASSERT_NE(planet->GetSurface(), nullptr);
    EXPECT_FALSE(planet->HasPreparedSurface());
    EXPECT_TRUE(planet->IsSurfaceGenerated());
    // Taken when the planet still reads as it did, else made afresh.
    EXPECT_EQ(planet->GetSurfaceObject() == prepared, c.taken);
    EXPECT_EQ(SavedPlanetBody(*planet), madeOnFirstUse);
    prepared->Release();
  }
}

// A planet emptied or loaded over lets its prepared surface go.
TEST(PlanetSurfaceAhead, DestroyingTheSurfaceDropsThePreparedOne) {
  SmallGalaxy world(5);
  classPlanet* planet = AddAheadPlanet(world);
  planet->PrepareSurface();
  ASSERT_TRUE(planet->HasPreparedSurface());
  planet->DestroySurface();
  EXPECT_FALSE(planet->HasPreparedSurface());
  EXPECT_FALSE(planet->IsSurfaceGenerated());
}

}  // namespace
