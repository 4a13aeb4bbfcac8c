#include <gtest/gtest.h>

#include "empire/civilization.h"
#include "objects/planet.h"
#include "objects/spy_agent.h"
#include "objects/starbase.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

TEST(CivilizationState, DeclaringWarSetsBothSidesAndTheStartTurns) {
  SmallGalaxy world;
  world.Galaxy().SetTurnNumber(42);
  classCivilization* a = world.AddEmpire(1);
  classCivilization* b = world.AddEmpire(4);
  a->SetRelation(4, classCivilization::RELATION_ALLIED);
  a->DeclareWar(4);
  EXPECT_EQ(a->GetRelation(4), classCivilization::RELATION_WAR);
  EXPECT_EQ(b->GetRelation(1), classCivilization::RELATION_WAR);
  EXPECT_EQ(a->m_WarDeclaredTurn[4], 42);
  EXPECT_EQ(b->m_WarDeclaredTurn[1], -42);
  EXPECT_EQ(a->GetRelation(1), classCivilization::RELATION_SELF);
  EXPECT_EQ(a->GetRelation(36), classCivilization::RELATION_NONE);
  a->SetRelation(4, 11);  // out of range: kept
  EXPECT_EQ(a->GetRelation(4), classCivilization::RELATION_WAR);
}

TEST(CivilizationState, AgentCountersStopAtZero) {
  classCivilization civ;
  civ.AddAgents(-1, false);  // none available: ignored
  EXPECT_EQ(civ.m_AgentsAvailable, 0);
  civ.AddAgents(2, true);
  civ.AddAgents(1, false);
  civ.AddAgents(-1, false);
  EXPECT_EQ(civ.m_AgentsAvailable, 2);
  EXPECT_EQ(civ.m_AgentsMade, 2);
}

TEST(CivilizationState, AgentsOnAnEmpireNeverGoBelowZero) {
  const struct {
    LONG start, amount, expected;
  } cases[] = {
      {2, 3, 5},   // added
      {3, -2, 1},  // covered: taken
      {3, -3, 0},  // exactly covered
      {2, -5, 0},  // not covered: empties
      {4, 0, 0},   // 0 empties
  };
  for (const auto& c : cases) {
    classCivilization civ;
    civ.m_AgentsOnCiv[3] = c.start;
    civ.AddAgentsOnCiv(3, c.amount);
    EXPECT_EQ(civ.GetAgentsOnCiv(3), c.expected) << c.start << " " << c.amount;
  }
  classCivilization civ;
  civ.AddAgentsOnCiv(CIV_SLOT_NONE, 1);
  EXPECT_EQ(civ.GetAgentsOnCiv(CIV_SLOT_NONE), 0);
}

TEST(CivilizationState, AgentRecordsAreRemovedByTileAndPlanet) {
  classCivilization civ;
  for (LONG row : {1, 2, 1}) {
    auto* agent = new classSpyAgent(nullptr, nullptr, nullptr, "Mine", row, 3);
    agent->SetPlanetIndex(-1);
    civ.AddOwnAgent(agent);
  }
  EXPECT_TRUE(civ.RemoveOwnAgent(1, 3, -1));
  EXPECT_EQ(civ.GetOwnAgents().size(), 2u);
  EXPECT_EQ(civ.GetOwnAgents()[0]->GetRow(), 2);  // only the first match went
  EXPECT_FALSE(civ.RemoveForeignAgent(1, 3, -1));
}

TEST(CivilizationState, ColonisationByHabitabilityKind) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(0);
  classPlanet planet;
  const struct {
    LONG kind;
    LONG ability;  // the adjustment that opens it, -1 none
    bool without;
  } cases[] = {{0, -1, false}, {1, -1, true}, {2, 31, false}, {5, 34, false}, {6, 35, false}, {7, -1, false}};
  for (const auto& c : cases) {
    planet.m_lHabitability = c.kind;
    EXPECT_EQ(civ->CanColonize(&planet, false), c.without) << c.kind;
    if (c.ability >= 0) {
      civ->m_AbilityAdjust[c.ability] = 1;
      EXPECT_TRUE(civ->CanColonize(&planet, false)) << c.kind;
      civ->m_AbilityAdjust[c.ability] = 0;
    }
  }
  EXPECT_FALSE(civ->CanColonize(nullptr, false));
}

TEST(CivilizationState, StarbaseModulesNeedEveryTechnology) {
  SmallGalaxy world;
  // Priced: a technology of no cost would count as known at once.
  for (const char* id : {"Root", "Hull", "Optics", "Forge"}) world.Galaxy().GetOrCreateTech(id)->m_Cost = 100;
  classCivilization civ;
  civ.ResetResearch(4);
  classStarbaseModule module;
  module.AddRequiredTech(2);
  module.AddRequiredTech(3);
  civ.SetTechKnown(2);
  EXPECT_FALSE(civ.MeetsTechRequirements(&module));
  civ.SetTechKnown(3);
  EXPECT_TRUE(civ.MeetsTechRequirements(&module));
}

TEST(CivilizationState, TheStrongestShipOnlyGrows) {
  classCivilization civ;
  civ.RecordStrongestShip(10, "Wren");
  civ.RecordStrongestShip(7, "Gull");
  EXPECT_EQ(civ.GetStrongestShipName(), "Wren");
  civ.RecordStrongestShip(12, "Kite");
  EXPECT_EQ(civ.GetStrongestShipValue(), 12);
}

}  // namespace
