// Placement rules, tile choice, placement counts and the owner's rules.
#include <gtest/gtest.h>

#include <string>

#include "empire/civilization_abilities.h"
#include "empire/civilization_improvements.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_settings.h"
#include "tests/game/objects/surface_rules_fixture.h"

namespace {

using PlacementTest = qvtest::SurfaceRulesTest;

TEST_F(PlacementTest, BuildAndReplaceRules) {
  m_surface->SetTileLockAt({0, 1}, 2);
  m_surface->SetTileLockAt({0, 2}, -1);
  m_surface->SetTileLockAt({1, 1}, 3);
  Place("Farm", {0, 3}, true);
  Place("Beacon", {0, 4}, true);
  Queue("Lab", {0, 5});
  Place("LoopB", {1, 0}, true);
  const struct {
    const char* record;
    PlanetTile tile;
    bool build, replace;
  } cases[] = {
      {"Dredge", {0, 1}, true, true},  // lock 2 takes only "EnhanceLevel" 2
      {"Farm", {0, 1}, false, false},
      {"Dredge", {0, 0}, false, false},  // an enhancement needs a locked tile
      {"Dredge", {1, 1}, false, false},
      {"Farm", {0, 2}, false, false},  // never usable
      {"Farm", {0, 0}, true, true},
      {"Farm", {0, 3}, false, false},      // the same building
      {"Farm", {0, 5}, false, true},       // queued: building waits, replacing does not ask
      {"Razer", {0, 0}, false, false},     // "*" needs a finished building
      {"Razer", {0, 3}, true, false},      // and replaces nothing
      {"Razer", {0, 4}, false, false},     // but an indestructible one
      {"BigFarm", {0, 3}, true, false},    // the upgrade of what stands there
      {"HugeFarm", {0, 3}, true, false},   // built over any earlier chain member
      {"HugeFarm", {0, 0}, false, false},  // its limit of 1 counts the Farm
      {"Clearance", {0, 3}, true, true},   // an order goes over a finished building
      {"Clearance", {0, 0}, false, false},
      {"Clearance", {0, 4}, false, false},
      {"LoopA", {1, 0}, true, false},
      {"LoopA", {0, 3}, false, true},     // a looping chain ends the walk
      {"Nothing", {0, 0}, false, false},  // no record
      {"Farm", {12, 0}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.record << " at " << c.tile.row << "," << c.tile.column);
    IPlanetImpDBRecord* record = Record(c.record);
    EXPECT_EQ(m_surface->CanBuildAt(record, c.tile), c.build);
    EXPECT_EQ(m_surface->CanReplaceAt(record, c.tile), c.replace);
  }
  EXPECT_NE(m_world.Log().find("Upgrade chain of improvement Loop"), std::string::npos);
}

TEST_F(PlacementTest, BestTilePrefersTheStrongerMatchingBonusThenPlainThenTheWeakestOther) {
  IPlanetImpDBRecord* lab = Record("Lab");
  // A research bonus of 4.0 beats one of 2.0 for the same value.
  m_surface->SetBonus({2, 3}, 1, 2.0f);
  m_surface->SetBonus({5, 1}, 6, 4.0f);
  EXPECT_EQ(m_surface->FindBestTile(lab).row, 5);
  // Without a matching bonus the first plain tile wins, rows outer.
  m_surface->SetBonus({2, 3}, 0, 1.0f);
  m_surface->SetBonus({5, 1}, 3, 8.0f);
  m_surface->SetBonus({0, 0}, 2, 2.0f);
  const PlanetTile plain = m_surface->FindBestTile(lab);
  EXPECT_EQ(plain.row, 0);
  EXPECT_EQ(plain.column, 1);
  // Only bonuses it cannot use: the weakest, the first of equals.
  for (LONG row = 0; row < SURFACE_ROWS; ++row)
    for (LONG column = 0; column < SURFACE_COLUMNS; ++column) m_surface->SetBonus({row, column}, 10, 8.0f);
  m_surface->SetBonus({3, 3}, 4, 2.0f);
  m_surface->SetBonus({1, 2}, 5, 2.0f);
  PlanetTile weakest = m_surface->FindBestTile(lab);
  EXPECT_EQ(weakest.row, 1);
  EXPECT_EQ(weakest.column, 2);
  // A food bonus the record has no use for counts as 1.0.
  m_surface->SetBonus({6, 0}, 2, 2.0f);
  weakest = m_surface->FindBestTile(lab);
  EXPECT_EQ(weakest.row, 6);
  // An enhancement goes to the first tile of its level at once.
  m_surface->SetTileLockAt({4, 4}, 2);
  EXPECT_EQ(m_surface->FindBestTile(Record("Dredge")).row, 4);
  EXPECT_EQ(m_surface->FindBestTile(Record("Blast")).row, -1);
}

TEST_F(PlacementTest, CountsFollowPlacementAndDestruction) {
  Place("Farm", {0, 0}, true);
  Place("Farm", {0, 1}, true);
  EXPECT_EQ(Count("Farm"), 2);
  EXPECT_TRUE(m_surface->IsPlacementLimitReached(Record("Farm")));
  std::set<std::string> limited;
  m_surface->CollectLimitedNames(limited);
  EXPECT_EQ(limited, std::set<std::string>{"Farm"});

  m_surface->DestroyImprovementAt({0, 0});
  EXPECT_EQ(m_surface->GetImprovementAt({0, 0}), nullptr);
  EXPECT_EQ(Count("Farm"), 1);
  EXPECT_FALSE(m_surface->IsPlacementLimitReached(Record("Farm")));

  // A limited upgrade counts for the limited names of its chain too, and
  // gives back exactly that.
  Place("HugeFarm", {0, 2}, true);
  EXPECT_EQ(Count("HugeFarm"), 1);
  EXPECT_EQ(Count("Farm"), 2);
  m_surface->DestroyImprovementAt({0, 2});
  EXPECT_EQ(Count("HugeFarm"), 0);
  EXPECT_EQ(Count("Farm"), 1);
  // An indestructible improvement stays.
  Place("Beacon", {0, 3}, true);
  m_surface->DestroyImprovementAt({0, 3});
  EXPECT_EQ(NameAt({0, 3}), "Beacon");
}

TEST_F(PlacementTest, AnUpgradeWaitsBesideTheFinishedImprovementAndCostsLessItsProgress) {
  IPlanetImprovement* farm = Place("Farm", {0, 0}, false);
  ASSERT_TRUE(farm->AddProduction(m_surface.get(), 40, true));
  const struct {
    const char* upgrade;
    LONG cost;
  } cases[] = {{"BigFarm", 100 - 40}, {"Shed", 50}};  // 30 - 40 is not above 0
  for (const auto& c : cases) {
    CCoreRef<IPlanetImprovement> upgrade = Make(c.upgrade);
    ASSERT_TRUE(m_surface->PlaceImprovementAt({0, 0}, upgrade.Get(), false));
    EXPECT_EQ(upgrade->GetCost(), c.cost) << c.upgrade;
    EXPECT_EQ(m_surface->GetImprovementAt({0, 0}), farm);
  }
}

TEST_F(PlacementTest, OwnerRules) {
  classCivilization* owner = m_world.AddEmpire(2);
  // Without an owner the surface is searched by name; an owner's special
  // improvement must be the owner's own.
  IPlanetImprovement* police = Place("SecretPoliceCenter", {1, 1}, true);
  EXPECT_EQ(m_surface->FindImprovementByName("secretpolicecenter", true), police);
  EXPECT_EQ(m_surface->FindImprovementByName("SecretPoliceCenter", false), nullptr);
  m_planet->QVObject::SetOwner(2);
  EXPECT_EQ(m_surface->FindImprovementByName("SecretPoliceCenter", true), nullptr);

  // Special ids of placed unique improvements go into the owner's sets and
  // leave them when the improvement goes.
  IPlanetImprovement* beacon = Place("Beacon", {2, 2}, false);
  const DWORD id = static_cast<DWORD>(beacon->GetSpecialID());
  EXPECT_EQ(owner->Improvements().m_GalaxyAchievementIds.count(id), 1u);
  m_surface->DestroyImprovementAt({2, 2});
  EXPECT_EQ(owner->Improvements().m_GalaxyAchievementIds.count(id), 0u);

  // The super ability for cheap industry, while super abilities are on.
  owner->Abilities().m_SuperAbility = 8;
  m_world.Galaxy().Settings().SetGameOption(classGalaxy::OPTION_SUPER_ABILITIES, 1);
  const struct {
    const char* record;
    LONG cost;
  } costs[] = {{"Forge", 10}, {"Lab", 30}};  // a quarter, for "Industry" only
  for (const auto& c : costs) {
    CCoreRef<IPlanetImprovement> improvement = Make(c.record);
    m_surface->PlaceImprovementAt({3, 3}, improvement.Get(), false);
    EXPECT_EQ(improvement->GetCost(), c.cost) << c.record;
  }

  // The capital swap replaces the colony's first building in place.
  Place("InitialColony", {4, 4}, true);
  m_surface->UpdateCapitalImprovement(true);
  EXPECT_EQ(NameAt({4, 4}), "CapitalCity");
  EXPECT_TRUE(m_surface->GetImprovementAt({4, 4})->IsCompleted());
  m_surface->UpdateCapitalImprovement(false);
  EXPECT_EQ(NameAt({4, 4}), "InitialColony");
}

}  // namespace
