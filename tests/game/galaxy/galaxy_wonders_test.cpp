/*
 * Checks how a galaxy records built wonders and trade goods, finds them again on their planets,
 * and lets them lower the price of ship parts. The fixture links one planet and one surface to
 * each other, puts the planet in slot 0 and loads a small improvement database. Tests place
 * improvements with Build and must then register them, since placing alone records nothing. Later
 * lookups go from the recorded location back to the surface, so they also notice when the
 * improvement, the planet or its owner has changed.
 */
#include "galaxy/galaxy_wonders.h"

#include <gtest/gtest.h>

#include <string>

#include "data/component_def.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "empire/civilization.h"
#include "galaxy/galaxy_objects.h"
#include "objects/planet.h"
#include "tests/game/data/planet_imp_test_support.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

// Type G marks a wonder and T a trade good; Plain has neither, so registering it must do nothing.
// Silk brings its own SpecialID of 9, which the tests use to tell it from the wonders.
const char* const kRecords = R"(<PlanetImprovements>
  <Improvement><S_InternalName>Plain</S_InternalName></Improvement>
  <Improvement><S_InternalName>Beacon</S_InternalName><S_Type>G</S_Type></Improvement>
  <Improvement><S_InternalName>Spire</S_InternalName><S_Type>G</S_Type></Improvement>
  <Improvement><S_InternalName>Silk</S_InternalName><S_Type>T</S_Type><SpecialID>9</SpecialID></Improvement>
</PlanetImprovements>)";

// A surface that knows its planet, and a planet that keeps it.
class OwnedSurface : public qvtest::TestSurface {
 public:
  classPlanet* GetPlanet() override { return planet; }
  classPlanet* planet = nullptr;
};

class SurfacedPlanet : public classPlanet {
 public:
  IPlanetSurface* GetSurface() override { return surface; }
  IPlanetSurface* surface = nullptr;
};

class WondersTest : public ::testing::Test {
 protected:
  WondersTest() : m_db(qvtest::LoadDatabase(kRecords)) {
    // The fixture takes a reference of its own, which its destructor releases, so m_surface stays
    // usable for the whole test. The links between planet and surface are plain pointers and keep
    // nothing alive.
    m_surface->AddRef();
    auto* planet = new SurfacedPlanet();
    planet->surface = m_surface;
    m_surface->planet = planet;
    m_planet = planet;
    Galaxy().Objects().SetPlanet(0, planet);
    // The second argument is the planet count. It must be at least 1 for slot 0 to count as a
    // planet.
    Galaxy().Objects().SetObjectCounts(0, 1, 0, 0, 0, 0);
  }
  ~WondersTest() override { m_surface->Release(); }

  classGalaxy& Galaxy() { return m_world.Galaxy(); }
  // A completed improvement of the record on the surface's tile.
  IPlanetImprovement* Build(const char* record, LONG row, LONG column, bool completed = true) {
    IPlanetImprovement* built = nullptr;
    EXPECT_TRUE(m_db->FindRecord(record)->CreateImprovement(&built));
    m_surface->Place(built, PlanetTile{row, column}, completed);
    built->Release();  // the surface keeps its reference
    // The caller gets a borrowed pointer, good only while the surface keeps the improvement on its
    // tile.
    return built;
  }

  SmallGalaxy m_world;
  qvtest::DatabaseRef m_db;
  OwnedSurface* m_surface = new OwnedSurface();
  classPlanet* m_planet = nullptr;
};

TEST_F(WondersTest, EachKindRegistersOnlyItsOwnImprovements) {
  classGalaxy& g = Galaxy();
  IPlanetImprovement* beacon = Build("Beacon", 2, 3);
  IPlanetImprovement* silk = Build("Silk", 4, 5);
  IPlanetImprovement* plain = Build("Plain", 1, 1);
  g.Wonders().RegisterWonder(plain);  // type 1: nothing
  g.Wonders().RegisterWonder(silk);   // a trade good is not a wonder
  g.Wonders().RegisterWonder(nullptr);
  EXPECT_TRUE(g.Wonders().GetWonderIds().empty());
  EXPECT_TRUE(g.Wonders().WonderLocations().empty());
  g.Wonders().RegisterWonder(beacon);
  g.Wonders().RegisterTradeGood(silk);
  // A wonder offered as a trade good is ignored, so the set of trade goods still has one entry
  // below.
  g.Wonders().RegisterTradeGood(beacon);
  const LONG beaconId = beacon->GetSpecialID();  // the database numbers wonders
  EXPECT_TRUE(g.Wonders().IsWonderBuilt(beaconId));
  EXPECT_FALSE(g.Wonders().IsWonderBuilt(9));
  EXPECT_TRUE(g.Wonders().IsTradeGoodBuilt(9));
  EXPECT_EQ(g.Wonders().GetTradeGoodIds().size(), 1u);
  // The location is kept under the improvement's name. Build("Beacon", 2, 3) passes row before
  // column, hence row 2 and column 3.
  const GalaxyWonders::ImprovementLocation& at = g.Wonders().WonderLocations().at("Beacon");
  EXPECT_EQ(at.planetIndex, 0);
  EXPECT_EQ(at.column, 3);
  EXPECT_EQ(at.row, 2);
}

TEST_F(WondersTest, FindPlacedImprovementNeedsTheExactNameCompletedWhereRecorded) {
  classGalaxy& g = Galaxy();
  IPlanetImprovement* beacon = Build("Beacon", 2, 3);
  g.Wonders().RegisterWonder(beacon);
  // Placed with completed false, so it occupies its tile but must not be found.
  IPlanetImprovement* spire = Build("Spire", 6, 6, false);
  g.Wonders().RegisterWonder(spire);
  const struct {
    const char* name;
    IPlanetImprovement* expected;
    const char* why;
  } cases[] = {
      {"Beacon", beacon, "recorded and standing"},
      {"BEACON", nullptr, "the key matches without case, the improvement's name does not"},
      {"beacon", nullptr, "likewise"},
      {"Spire", nullptr, "not completed"},
      {"Tower", nullptr, "never recorded"},
      {nullptr, nullptr, "no name"},
  };
  // The find has two stages: the map key matches in any case, then the improvement on the recorded
  // tile must be completed and carry exactly the name asked for. "BEACON" passes the first stage
  // and fails the second.
  for (const auto& c : cases)
    EXPECT_EQ(g.Wonders().FindPlacedImprovement(c.name, g.Wonders().WonderLocations()), c.expected) << c.why;
  EXPECT_EQ(g.Wonders().WonderLocations().count("bEaCoN"), 1u);  // one key whatever the case

  // The entry stays when the improvement goes, and answers none.
  m_surface->ReleaseImprovementAt(PlanetTile{2, 3});
  EXPECT_EQ(g.Wonders().FindPlacedImprovement("Beacon", g.Wonders().WonderLocations()), nullptr);
}

TEST_F(WondersTest, TheFirstLocationOfANameStays) {
  classGalaxy& g = Galaxy();
  IPlanetImprovement* first = Build("Beacon", 2, 3);
  IPlanetImprovement* second = Build("Beacon", 4, 5);
  g.Wonders().RegisterWonder(first);
  // The second Beacon shares its record with the first, so neither the ids nor the recorded
  // location change: the row stays 2 and does not become 4.
  g.Wonders().RegisterWonder(second);
  EXPECT_EQ(g.Wonders().GetWonderIds().size(), 1u);
  EXPECT_EQ(g.Wonders().WonderLocations().at("Beacon").row, 2);
  EXPECT_EQ(g.Wonders().FindPlacedImprovement("Beacon", g.Wonders().WonderLocations()), first);
}

TEST_F(WondersTest, APlanetOutsideTheTableIsRecordedAsNone) {
  classGalaxy& g = Galaxy();
  IPlanetImprovement* beacon = Build("Beacon", 2, 3);
  g.Objects().SetObjectCounts(0, 0, 0, 0, 0, 0);  // the planet is past the planet count
  g.Wonders().RegisterWonder(beacon);
  // MAX_PLANETS stands for no planet, being one past the last valid index. The name is still
  // recorded, so the entry exists without leading anywhere.
  EXPECT_EQ(g.Wonders().WonderLocations().at("Beacon").planetIndex, MAX_PLANETS);
  // Bringing the planet back within the count does not mend the entry, because the index was fixed
  // at registration.
  g.Objects().SetObjectCounts(0, 1, 0, 0, 0, 0);
  EXPECT_EQ(g.Wonders().FindPlacedImprovement("Beacon", g.Wonders().WonderLocations()), nullptr);
  g.Wonders().ClearWondersAndTradeGoods();
  EXPECT_FALSE(g.Wonders().IsWonderBuilt(beacon->GetSpecialID()));
  EXPECT_TRUE(g.Wonders().WonderLocations().empty());
}

TEST_F(WondersTest, APartCostsLessOnceItsWonderOrTradeGoodStandsOnTheBuyersPlanet) {
  classGalaxy& g = Galaxy();
  // Builds a part that costs 10, or 4 once its prerequisite is met. The prefix names the kind, GA
  // for a wonder and tg for a trade good, and the two parts below write it in different case.
  auto part = [](const char* name, const char* prereq) {
    CPropertyBucket bucket;
    bucket.AddValue("Name", name);
    bucket.AddValue("Cost", "10");
    bucket.AddValue("AltCost", "4");
    bucket.AddValue("AltCostPrereq", prereq);
    return RegisterComponentDef(bucket);
  };
  const CComponentDef* byWonder = part("ByWonder", "GA:Beacon");
  const CComponentDef* byGood = part("ByGood", "tg:Silk");
  CivilizationState buyer;
  buyer.m_PlayerID = 2;

  // The owner matches the buyer's m_PlayerID, which leaves building and registering as the
  // conditions still unmet.
  m_planet->SetOwner(2);
  EXPECT_EQ(byWonder->GetCostFor(&buyer), 10) << "nothing built yet";
  IPlanetImprovement* beacon = Build("Beacon", 2, 3);
  IPlanetImprovement* silk = Build("Silk", 4, 5);
  EXPECT_EQ(beacon->GetPlanetOwner(), 2);
  EXPECT_EQ(byWonder->GetCostFor(&buyer), 10) << "built, not yet registered";
  g.Wonders().RegisterWonder(beacon);
  g.Wonders().RegisterTradeGood(silk);
  EXPECT_EQ(byWonder->GetCostFor(&buyer), 4);
  EXPECT_EQ(byGood->GetCostFor(&buyer), 4);

  // The registrations stay, but the price returns to 10 at once, so ownership is looked up on each
  // query and not stored when the wonder is registered.
  m_planet->SetOwner(1);  // the planet changed hands
  EXPECT_EQ(byWonder->GetCostFor(&buyer), 10);
  EXPECT_EQ(byGood->GetCostFor(&buyer), 10);

  // No surface: the improvement stands nowhere.
  silk->SetSurface(nullptr);
  EXPECT_EQ(silk->GetPlanetOwner(), -1);
  // The surface still has silk on its tile, so the link back is restored before the fixture is
  // torn down.
  silk->SetSurface(m_surface);
}

TEST(GalaxyNameOrder, UpperCaseFoldingWithPrefixesFirst) {
  EXPECT_TRUE(classGalaxy::LessNoCase("abc", "ABD"));
  // Names that differ only in case are less in neither direction, which an ordered container takes
  // as the same key.
  EXPECT_FALSE(classGalaxy::LessNoCase("ABC", "abc"));
  EXPECT_FALSE(classGalaxy::LessNoCase("abc", "ABC"));
  EXPECT_TRUE(classGalaxy::LessNoCase("ab", "abc"));
  // Folding to upper case puts the letters before '_' (0x5F).
  EXPECT_TRUE(classGalaxy::LessNoCase("a", "_"));
}

}  // namespace
