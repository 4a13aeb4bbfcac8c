/*
 * Exercises an empire's state one component at a time: each test sets fields or calls through an
 * accessor such as Relations or Espionage, then reads the result back. Tests of an empire's own
 * counters and lists use a bare CivilizationState, while war and colonisation take their empires
 * from a SmallGalaxy. The starbase test combines the two, because the bare state looks up
 * technologies that the world must hold first.
 */
#include <gtest/gtest.h>

#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_techs.h"
#include "objects/planet.h"
#include "objects/spy_agent.h"
#include "objects/starbase.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

TEST(CivilizationState, DeclaringWarSetsBothSidesAndTheStartTurns) {
  SmallGalaxy world;
  // The turn is set before the declaration because DeclareWar records it for both empires.
  world.Galaxy().Calendar().SetTurnNumber(42);
  classCivilization* a = world.AddEmpire(1);
  classCivilization* b = world.AddEmpire(4);
  a->Relations().SetRelation(4, classCivilization::RELATION_ALLIED);
  a->Relations().DeclareWar(4);
  EXPECT_EQ(a->Relations().GetRelation(4), classCivilization::RELATION_WAR);
  EXPECT_EQ(b->Relations().GetRelation(1), classCivilization::RELATION_WAR);
  // The sign tells the two sides apart: the declaring empire stores +42 and the empire it declared
  // on stores -42.
  EXPECT_EQ(a->Relations().m_WarDeclaredTurn[4], 42);
  EXPECT_EQ(b->Relations().m_WarDeclaredTurn[1], -42);
  EXPECT_EQ(a->Relations().GetRelation(1), classCivilization::RELATION_SELF);
  EXPECT_EQ(a->Relations().GetRelation(36), classCivilization::RELATION_NONE);
  a->Relations().SetRelation(4, 11);  // out of range: kept
  EXPECT_EQ(a->Relations().GetRelation(4), classCivilization::RELATION_WAR);
}

TEST(CivilizationState, AgentCountersStopAtZero) {
  CivilizationState civ;
  civ.Espionage().AddAgents(-1, false);  // none available: ignored
  EXPECT_EQ(civ.Espionage().m_AgentsAvailable, 0);
  // The flag decides whether agents also count as made. Available goes 0 + 2 + 1 - 1 = 2, while
  // made stays at the 2 added with true.
  civ.Espionage().AddAgents(2, true);
  civ.Espionage().AddAgents(1, false);
  civ.Espionage().AddAgents(-1, false);
  EXPECT_EQ(civ.Espionage().m_AgentsAvailable, 2);
  EXPECT_EQ(civ.Espionage().m_AgentsMade, 2);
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
    CivilizationState civ;
    civ.Espionage().m_AgentsOnCiv[3] = c.start;
    civ.Espionage().AddAgentsOnCiv(3, c.amount);
    EXPECT_EQ(civ.Espionage().GetAgentsOnCiv(3), c.expected) << c.start << " " << c.amount;
  }
  CivilizationState civ;
  // The "no slot" index must be ignored on writing and read as 0, rather than index the array.
  civ.Espionage().AddAgentsOnCiv(CIV_SLOT_NONE, 1);
  EXPECT_EQ(civ.Espionage().GetAgentsOnCiv(CIV_SLOT_NONE), 0);
}

TEST(CivilizationState, AgentRecordsAreRemovedByTileAndPlanet) {
  CivilizationState civ;
  for (LONG row : {1, 2, 1}) {
    auto* agent = new classSpyAgent(nullptr, nullptr, nullptr, "Mine", row, 3);
    agent->SetPlanetIndex(-1);
    civ.Espionage().AddOwnAgent(agent);
  }
  // Two agents match tile 1, 3 with planet index -1. Removal stops at the first, so rows 1, 2, 1
  // become 2, 1.
  EXPECT_TRUE(civ.Espionage().RemoveOwnAgent(1, 3, -1));
  EXPECT_EQ(civ.Espionage().GetOwnAgents().size(), 2u);
  EXPECT_EQ(civ.Espionage().GetOwnAgents()[0]->GetRow(), 2);  // only the first match went
  // Own and foreign agents are separate lists: an own agent still stands on this tile, yet the
  // foreign removal finds nothing.
  EXPECT_FALSE(civ.Espionage().RemoveForeignAgent(1, 3, -1));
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
    EXPECT_EQ(civ->Planets().CanColonize(&planet, false), c.without) << c.kind;
    if (c.ability >= 0) {
      civ->Abilities().m_AbilityAdjust[c.ability] = 1;
      EXPECT_TRUE(civ->Planets().CanColonize(&planet, false)) << c.kind;
      // Reset so that this adjustment cannot open a later kind, since all cases share one empire
      // and one planet.
      civ->Abilities().m_AbilityAdjust[c.ability] = 0;
    }
  }
  EXPECT_FALSE(civ->Planets().CanColonize(nullptr, false));
}

TEST(CivilizationState, StarbaseModulesNeedEveryTechnology) {
  SmallGalaxy world;
  // Priced: a technology of no cost would count as known at once.
  for (const char* id : {"Root", "Hull", "Optics", "Forge"})
    world.Galaxy().Techs().GetOrCreateTech(id)->m_Cost = 100;
  CivilizationState civ;
  // Sized to the four technologies created above, so the required ids 2 and 3 are in range.
  civ.Research().ResetResearch(4);
  classStarbaseModule module;
  module.AddRequiredTech(2);
  module.AddRequiredTech(3);
  civ.Research().SetTechKnown(2);
  EXPECT_FALSE(civ.Research().MeetsTechRequirements(&module));
  civ.Research().SetTechKnown(3);
  EXPECT_TRUE(civ.Research().MeetsTechRequirements(&module));
}

TEST(CivilizationState, TheStrongestShipOnlyGrows) {
  CivilizationState civ;
  civ.Statistics().RecordStrongestShip(10, "Wren");
  // 7 is below the recorded 10, so neither value nor name may change; the later 12 replaces the
  // record.
  civ.Statistics().RecordStrongestShip(7, "Gull");
  EXPECT_EQ(civ.Statistics().GetStrongestShipName(), "Wren");
  civ.Statistics().RecordStrongestShip(12, "Kite");
  EXPECT_EQ(civ.Statistics().GetStrongestShipValue(), 12);
}

}  // namespace
