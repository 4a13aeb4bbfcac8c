#include <gtest/gtest.h>

#include <vector>

#include "data/ship_style.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "objects/planet.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

// A planet of a fixed effective class.
class ClassedPlanet : public classPlanet {
 public:
  explicit ClassedPlanet(LONG effective) : m_effective(effective) {}
  LONG GetEffectivePlanetClass() override { return m_effective; }

 private:
  LONG m_effective;
};

TEST(GalaxyQueries, RandomUnownedPlanetInAClassRange) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  EXPECT_EQ(g.GetRandomUnownedPlanet(0, 30), nullptr);  // no planets
  const struct { LONG effective, owner; } planets[] = {{0, -1}, {4, -1}, {4, 3}, {25, 20}, {30, -1}};
  for (LONG i = 0; i < 5; ++i) {
    auto* planet = new ClassedPlanet(planets[i].effective);
    planet->QVObject::SetOwner(planets[i].owner);
    g.SetPlanet(i, planet);
  }
  g.SetObjectCounts(0, 5, 0, 0, 0, 0);
  EXPECT_EQ(g.GetRandomUnownedPlanet(5, 4), nullptr);  // lo above hi
  EXPECT_EQ(g.GetRandomUnownedPlanet(5, 24), nullptr);
  EXPECT_EQ(g.GetRandomUnownedPlanet(0, 0), g.GetPlanet(0));
  for (int draw = 0; draw < 20; ++draw) {
    // The owned planets (a major empire's, a minor race's) are never taken.
    classPlanet* found = g.GetRandomUnownedPlanet(1, 30);
    EXPECT_TRUE(found == g.GetPlanet(1) || found == g.GetPlanet(4));
  }
  EXPECT_EQ(g.GetRandomUnownedPlanet(31, 0xFFFFFFFFu), nullptr);
}

TEST(GalaxyQueries, TechnologiesOfAGroupExactlyByName) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  classTech* beams = g.GetOrCreateTech("Beams");
  beams->m_Group = "Weapons";
  classTech* secret = g.GetOrCreateTech("Secret Beams");
  secret->m_Group = "Weapons";
  secret->m_Disabled = 1;
  g.GetOrCreateTech("Farming")->m_Group = "Biology";
  std::vector<classTech*> out = {beams};
  g.GetTechsInGroup("Weapons", out, false);
  EXPECT_EQ(out, std::vector<classTech*>({beams}));
  g.GetTechsInGroup("Weapons", out, true);
  EXPECT_EQ(out, std::vector<classTech*>({beams, secret}));
  g.GetTechsInGroup("weapons", out, true);
  EXPECT_TRUE(out.empty());
}

TEST(GalaxyLists, SurfaceQueueAndShipStyleRemoval) {
  SmallGalaxy world;
  classGalaxy& g = world.Galaxy();
  EXPECT_EQ(g.PopQueuedPlanetSurface(), nullptr);
  EXPECT_EQ(g.GetQueuedPlanetSurfaceCount(), 0u);

  auto style = [&](const char* name) {
    auto* s = new CShipStyle();
    s->SetName(name);
    g.AddShipStyle(s);
    return s;
  };
  style("Alpha");
  CShipStyle* beta = style("Beta");
  CShipStyle* gamma = style("Gamma");
  classCivilization* civ = world.AddEmpire(1);
  civ->SetShipStyle(beta);
  g.RemoveShipStyle("beta");  // exact names only
  EXPECT_EQ(g.GetShipStyleCount(), 3u);
  g.RemoveShipStyle("Beta");
  EXPECT_EQ(g.GetShipStyleCount(), 2u);
  EXPECT_EQ(g.GetShipStyle(1), gamma);
  EXPECT_EQ(gamma->GetStyleNumber(), 1);
  EXPECT_EQ(civ->GetShipStyle(), nullptr);  // no pointer to the deleted style
}

}  // namespace
