/*
 * Checks queries over a galaxy's planets, technologies, surface queue and ship styles. Every test
 * builds its own SmallGalaxy, fills the tables by hand and then asks. The expected answers follow
 * from the handful of entries each test places, so a change to those entries moves the results
 * further down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/ship_style.h"
#include "data/tech.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_lists.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "objects/planet.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

// A planet of a fixed effective class.
class ClassedPlanet : public classPlanet {
 public:
  explicit ClassedPlanet(LONG effective) : m_effective(effective) {}
  // Overriding the class query ties the range test to the given number, not to planet data.
  LONG GetEffectivePlanetClass() override { return m_effective; }

 private:
  LONG m_effective;
};

TEST(GalaxyQueries, RandomUnownedPlanetInAClassRange) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  EXPECT_EQ(g.Objects().GetRandomUnownedPlanet(0, 30), nullptr);  // no planets
  // For the range 1 to 30 only entries 1 and 4 qualify: entry 0 has class 0, and entries 2 and 3
  // have owners.
  const struct { LONG effective, owner; } planets[] = {{0, -1}, {4, -1}, {4, 3}, {25, 20}, {30, -1}};
  for (LONG i = 0; i < 5; ++i) {
    auto* planet = new ClassedPlanet(planets[i].effective);
    planet->QVObject::SetOwner(planets[i].owner);
    g.Objects().SetPlanet(i, planet);
  }
  // The 5 matches the planets placed by the loop.
  g.Objects().SetObjectCounts(0, 5, 0, 0, 0, 0);
  EXPECT_EQ(g.Objects().GetRandomUnownedPlanet(5, 4), nullptr);  // lo above hi
  // Classes 4 and 25 lie just outside 5 to 24, so both bounds are tested closely.
  EXPECT_EQ(g.Objects().GetRandomUnownedPlanet(5, 24), nullptr);
  EXPECT_EQ(g.Objects().GetRandomUnownedPlanet(0, 0), g.Objects().GetPlanet(0));
  for (int draw = 0; draw < 20; ++draw) {
    // The owned planets (a major empire's, a minor race's) are never taken.
    classPlanet* found = g.Objects().GetRandomUnownedPlanet(1, 30);
    EXPECT_TRUE(found == g.Objects().GetPlanet(1) || found == g.Objects().GetPlanet(4));
  }
  EXPECT_EQ(g.Objects().GetRandomUnownedPlanet(31, 0xFFFFFFFFu), nullptr);
}

TEST(GalaxyQueries, TechnologiesOfAGroupExactlyByName) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  classTech* beams = g.Techs().GetOrCreateTech("Beams");
  beams->m_Group = "Weapons";
  classTech* secret = g.Techs().GetOrCreateTech("Secret Beams");
  secret->m_Group = "Weapons";
  secret->m_Disabled = 1;
  g.Techs().GetOrCreateTech("Farming")->m_Group = "Biology";
  // The list starts with an entry, so a query that appended to it would return beams twice.
  std::vector<classTech*> out = {beams};
  // The flag decides whether disabled technologies are listed; without it the disabled one is left
  // out.
  g.Techs().GetTechsInGroup("Weapons", out, false);
  EXPECT_EQ(out, std::vector<classTech*>({beams}));
  g.Techs().GetTechsInGroup("Weapons", out, true);
  EXPECT_EQ(out, std::vector<classTech*>({beams, secret}));
  g.Techs().GetTechsInGroup("weapons", out, true);
  EXPECT_TRUE(out.empty());
}

TEST(GalaxyLists, SurfaceQueueAndShipStyleRemoval) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  EXPECT_EQ(g.Lists().PopQueuedPlanetSurface(), nullptr);
  EXPECT_EQ(g.Lists().GetQueuedPlanetSurfaceCount(), 0u);

  auto style = [&](const char* name) {
    auto* s = new CShipStyle();
    s->SetName(name);
    g.Ships().AddShipStyle(s);
    return s;
  };
  style("Alpha");
  CShipStyle* beta = style("Beta");
  CShipStyle* gamma = style("Gamma");
  classCivilization* civ = world.AddEmpire(1);
  civ->Ships().SetShipStyle(beta);
  g.Ships().RemoveShipStyle("beta");  // exact names only
  EXPECT_EQ(g.Ships().GetShipStyleCount(), 3u);
  g.Ships().RemoveShipStyle("Beta");
  EXPECT_EQ(g.Ships().GetShipStyleCount(), 2u);
  // Removing entry 1 closes the gap: gamma moves from index 2 to 1, and its style number follows.
  EXPECT_EQ(g.Ships().GetShipStyle(1), gamma);
  EXPECT_EQ(gamma->GetStyleNumber(), 1);
  EXPECT_EQ(civ->Ships().GetShipStyle(), nullptr);  // no pointer to the deleted style
}

}  // namespace
