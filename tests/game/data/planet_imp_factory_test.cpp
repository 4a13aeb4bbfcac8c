// The default factory's CanBuild as a decision table over its tests, in
// their order: empire, technologies known and allowed, uniqueness by kind,
// obsolescence, the planet's surface and placement limit.
#include <gtest/gtest.h>

#include <functional>

#include "data/planet_imp_database.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_wonders.h"
#include "tests/game/data/game_test_support.h"
#include "tests/game/data/planet_imp_test_support.h"

namespace {

// Yard, Eye and Spice carry the S_Type letters S, G and T, which the table below treats as super
// project, wonder and trade good. Lost names a technology the fixture never creates. Spice fixes
// its SpecialID at 7; Yard and Eye state none, so the table reads theirs from the loaded records.
const char* const kRecords = R"(<PlanetImprovements>
  <Improvement><S_InternalName>Plain</S_InternalName></Improvement>
  <Improvement><S_InternalName>Farm</S_InternalName><S_TechRequirement>Farming</S_TechRequirement></Improvement>
  <Improvement><S_InternalName>Lost</S_InternalName><S_TechRequirement>Nothing Such</S_TechRequirement></Improvement>
  <Improvement><S_InternalName>Pit</S_InternalName><S_TechRequirement>Dark Arts</S_TechRequirement></Improvement>
  <Improvement><S_InternalName>Yard</S_InternalName><S_Type>S</S_Type></Improvement>
  <Improvement><S_InternalName>Eye</S_InternalName><S_Type>G</S_Type></Improvement>
  <Improvement><S_InternalName>BigFarm</S_InternalName><S_TechRequirement>Farming</S_TechRequirement>
    <S_UpgradeTarget>Plain</S_UpgradeTarget></Improvement>
  <Improvement><S_InternalName>Spice</S_InternalName><S_Type>T</S_Type><SpecialID>7</SpecialID></Improvement>
</PlanetImprovements>)";

class CanBuildTest : public ::testing::Test {
 protected:
  // Technologies are created before the database is loaded, because the load turns
  // S_TechRequirement names into ids. Ids follow creation order: Basics 0, Farming 1, Dark Arts 2.
  CanBuildTest() {
    classGalaxy& galaxy = m_scope.Galaxy();
    galaxy.Techs().GetOrCreateTech("Basics");                 // id 0 counts as known everywhere
    galaxy.Techs().GetOrCreateTech("Farming")->m_Cost = 100;  // unresearched until known
    classTech* dark = galaxy.Techs().GetOrCreateTech("Dark Arts");
    // With ethical type 1, set below, an evil technology is known but not allowed, so Pit is
    // refused; type 2 admits it.
    dark->m_Alignment = TECH_ALIGN_EVIL;
    dark->m_Cost = 100;
    m_db = qvtest::LoadDatabase(kRecords);
    galaxy.Improvements().SetPlanetImpDatabase(m_db.Get());
    m_civ = new CivilizationState();
    m_civ->Research().ResetResearch(galaxy.Techs().GetTechCount());
    m_civ->Research().SetTechKnown(galaxy.Techs().FindTechId("Farming"));
    m_civ->Research().SetTechKnown(galaxy.Techs().FindTechId("Dark Arts"));
    m_civ->Ethics().SetEthicalType(1);
    m_civ->Banner().m_CivType = 4;
    // One flag is needed for each record index. A record whose index lies past the flags is
    // refused, as the row with zero flags shows.
    m_civ->Improvements().ResetImprovementObsolescence(static_cast<LONG>(m_db->GetNextIndex()));
    galaxy.SetCivilization(0, m_civ);
    // TestPlanet keeps a plain pointer and takes no reference, so the one taken here must last
    // until the destructor.
    m_surface = new qvtest::TestSurface();
    m_surface->AddRef();
  }
  ~CanBuildTest() override {
    m_civ->Improvements().ClearOwnedImprovements();
    // m_db is declared after m_scope and so is destroyed before it. Detaching the database here
    // keeps the galaxy from pointing at a released one while the scope is torn down.
    m_scope.Galaxy().Improvements().SetPlanetImpDatabase(nullptr);
    m_surface->Release();
  }

  qvtest::GameScope m_scope;
  qvtest::DatabaseRef m_db;
  classCivilization* m_civ = nullptr;
  qvtest::TestSurface* m_surface = nullptr;
};

TEST_F(CanBuildTest, DecisionTable) {
  IPlanetImprovement* builtYard = nullptr;
  // CreateImprovement hands over one reference, which the test keeps to its end, so this Yard
  // outlives the clearing of the empire's list in the loop.
  ASSERT_TRUE(m_db->FindRecord("Yard")->CreateImprovement(&builtYard));
  builtYard->SetCompleted(true);
  qvtest::TestPlanet planet(m_surface);
  qvtest::TestPlanet bare(nullptr);

  struct Row {
    const char* why;
    const char* record;
    LONG civ;
    std::function<void()> change;  // applied before the call
    bool expected;
    IPlanet* where;
  };
  classGalaxy& galaxy = m_scope.Galaxy();
  classCivilization* civ = m_civ;
  const DWORD eye = m_db->FindRecord("Eye")->GetInt("SpecialID");
  // The galaxy learns of a unique improvement when one is completed.
  auto buildInGalaxy = [this, &galaxy](const char* name) {
    // A failed ASSERT in this lambda leaves only the lambda, not the test. Both registrations are
    // called whatever the kind, so one helper serves the wonder Eye and the trade good Spice.
    IPlanetImprovement* built = nullptr;
    ASSERT_TRUE(m_db->FindRecord(name)->CreateImprovement(&built));
    galaxy.Wonders().RegisterWonder(built);
    galaxy.Wonders().RegisterTradeGood(built);
    built->Release();
  };
  const DWORD yard = m_db->FindRecord("Yard")->GetInt("SpecialID");
  // Where a record has an accepting row, its refusing rows change one input from it, so a failure
  // points at a single condition. Pit, for example, is refused at ethical type 1 and accepted once
  // the change sets 2.
  const Row rows[] = {
      {"plain record", "Plain", 0, [] {}, true, &planet},
      {"no empire slot", "Plain", -1, [] {}, false, &planet},
      {"empty slot", "Plain", 5, [] {}, false, &planet},
      {"technology known", "Farm", 0, [] {}, true, &planet},
      {"technology not known", "Farm", 0,
       [civ, &galaxy] { civ->Research().ResetResearch(galaxy.Techs().GetTechCount()); }, false, &planet},
      {"unknown technology name", "Lost", 0, [] {}, false, &planet},
      {"known but not allowed", "Pit", 0, [] {}, false, &planet},
      {"allowed to an evil empire", "Pit", 0, [civ] { civ->Ethics().SetEthicalType(2); }, true, &planet},
      {"super project", "Yard", 0, [] {}, true, &planet},
      {"super project already counted", "Yard", 0,
       [civ, yard] { civ->Improvements().m_SuperProjectIds.insert(yard); }, false, &planet},
      {"super project standing", "Yard", 0,
       [civ, builtYard] { civ->Improvements().AddOwnedImprovement(builtYard); }, false, &planet},
      {"wonder", "Eye", 0, [] {}, true, &planet},
      {"wonder, empire not in play", "Eye", 0, [civ] { civ->Banner().m_CivType = 3; }, false, &planet},
      {"wonder built in the galaxy", "Eye", 0, [&buildInGalaxy] { buildInGalaxy("Eye"); }, false, &planet},
      {"wonder placed by the empire", "Eye", 0,
       [civ, eye] { civ->Improvements().m_GalaxyAchievementIds.insert(eye); }, false, &planet},
      {"trade good", "Spice", 0, [] {}, true, &planet},
      {"trade good built in the galaxy", "Spice", 0, [&buildInGalaxy] { buildInGalaxy("Spice"); }, false,
       &planet},
      {"trade good placed by the empire", "Spice", 0, [civ] { civ->Improvements().m_TradeGoodIds.insert(7); },
       false, &planet},
      {"obsolete", "Plain", 0,
       [civ, this] {
         civ->Improvements().SetImprovementObsolete(m_db->FindRecord("Plain")->GetIndex(), true);
       },
       false, &planet},
      {"obsolescence flags too short", "Plain", 0,
       [civ] { civ->Improvements().ResetImprovementObsolescence(0); }, false, &planet},
      {"no planet", "Plain", 0, [] {}, false, nullptr},
      {"no surface", "Plain", 0, [] {}, false, &bare},
      {"placement limit reached", "Plain", 0, [this] { m_surface->SetLimitReached("Plain"); }, false,
       &planet},
  };
  for (const Row& row : rows) {
    // Every row starts from the empire and galaxy of the fixture.
    civ->Research().ResetResearch(galaxy.Techs().GetTechCount());
    // ResetResearch forgets what was known, so both technologies are granted again; otherwise the
    // Pit row for an evil empire would fail for want of Dark Arts.
    civ->Research().SetTechKnown(galaxy.Techs().FindTechId("Farming"));
    civ->Research().SetTechKnown(galaxy.Techs().FindTechId("Dark Arts"));
    civ->Ethics().SetEthicalType(1);
    civ->Banner().m_CivType = 4;
    civ->Improvements().m_SuperProjectIds.clear();
    civ->Improvements().m_GalaxyAchievementIds.clear();
    civ->Improvements().m_TradeGoodIds.clear();
    civ->Improvements().ClearOwnedImprovements();
    // Brings back the full set of flags after the row that cuts them to none; the "placement limit
    // reached" row would otherwise be refused without testing its own condition.
    civ->Improvements().ResetImprovementObsolescence(static_cast<LONG>(m_db->GetNextIndex()));
    galaxy.Wonders().ClearWondersAndTradeGoods();
    // The change goes after the resets, as they would undo it.
    row.change();
    EXPECT_EQ(m_db->FindRecord(row.record)->CanBuild(row.where, row.civ), row.expected) << row.why;
  }
  builtYard->Release();
}

TEST_F(CanBuildTest, TechnologyIdsAreResolvedAtLoad) {
  // Basics took id 0, so Farming is 1. An unknown name is kept as 0xFFFFFFFF, while a record with
  // no requirement lacks the property, so FindInt reports failure rather than an id.
  EXPECT_EQ(m_db->FindRecord("Farm")->GetInt("TechRequirementID"), 1u);
  EXPECT_EQ(m_db->FindRecord("Lost")->GetInt("TechRequirementID"), 0xFFFFFFFFu);
  DWORD id = 0;
  EXPECT_FALSE(m_db->FindRecord("Plain")->FindInt("TechRequirementID", id));
  EXPECT_TRUE(m_civ->Improvements().IsImprovementObsolete("NoSuchImprovement"));
  EXPECT_FALSE(m_civ->Improvements().IsImprovementObsolete("Plain"));
  // Farming brings BigFarm, which upgrades Plain.
  EXPECT_EQ(
      m_civ->Improvements().MarkImprovementsObsoletedBy(m_scope.Galaxy().Techs().FindTechId("Dark Arts")), 0);
  // The result counts the records made obsolete. Dark Arts gives 0, as Pit has no upgrade target;
  // Farm and BigFarm both require Farming, but only BigFarm names a target, so the count is 1.
  EXPECT_EQ(m_civ->Improvements().MarkImprovementsObsoletedBy(m_scope.Galaxy().Techs().FindTechId("Farming")),
            1);
  EXPECT_TRUE(m_civ->Improvements().IsImprovementObsolete("Plain"));
  EXPECT_FALSE(m_civ->Improvements().IsImprovementObsolete("Farm"));
}

}  // namespace
