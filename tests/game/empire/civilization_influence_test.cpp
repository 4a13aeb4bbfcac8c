#include "empire/civilization_influence.h"

#include <gtest/gtest.h>

#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "objects/planet.h"
#include "tests/game/small_galaxy.h"

namespace {

using qvtest::SmallGalaxy;

TEST(CivilizationInfluence, OpennessFollowsTheOtherMajorsRelations) {
  // Each other living major weighs 20 and gives 15 above relation 1, 5 more
  // above 4 and 5 more above 5.
  const struct {
    DWORD relation;
    LONG openness;
  } cases[] = {{1, 0}, {2, 75}, {4, 75}, {5, 100}, {6, 125}, {10, 125}};
  for (const auto& c : cases) {
    SmallGalaxy world;
    classCivilization* civ = world.AddEmpire(1);
    for (LONG slot : {2, 7}) world.AddEmpire(slot)->Relations().SetRelation(1, c.relation);
    world.AddEmpire(20)->Relations().SetRelation(1, 1);  // a minor race: not counted
    world.AddEmpire(9)->Banner().m_Eliminated = 1;     // gone: not counted
    EXPECT_EQ(civ->Influence().CalcOpenness(), c.openness) << c.relation;
  }
  SmallGalaxy alone;
  EXPECT_EQ(alone.AddEmpire(1)->Influence().CalcOpenness(), 0);  // nobody to be open
}

TEST(CivilizationInfluence, ThePlanetsOnTheMapCountTenOrElevenTimes) {
  SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(1);
  classCivilization* friendly = world.AddEmpire(2);
  classPlanet* home = world.AddPlanet(3, 3, 1);
  classPlanet* outpost = world.AddPlanet(8, 3, 1);
  world.AddPlanet(12, 3, 2)->SetBaseInfluence(40);  // another empire's
  world.AddPlanet(20, 3, 1)->SetActive(false);      // off the map
  home->SetBaseInfluence(30);
  outpost->SetBaseInfluence(12);
  civ->Abilities().m_Ability[ABILITY_CULTURE] = 50;  // + half (the planets' own values grow with it too)
  const LONG v1 = static_cast<LONG>(home->CalcInfluence());
  const LONG v2 = static_cast<LONG>(outpost->CalcInfluence());
  const LONG sum = v1 + v1 * 50 / 100 + v2 + v2 * 50 / 100;
  friendly->Relations().SetRelation(1, 1);
  EXPECT_EQ(civ->Influence().CalcInfluencePerTurn(), 10 * sum);
  friendly->Relations().SetRelation(1, 6);  // openness 125
  EXPECT_EQ(civ->Influence().CalcInfluencePerTurn(), 11 * sum);
  EXPECT_EQ(civ->Influence().m_InfluencePerTurn, 11 * sum);

  civ->Abilities().m_Ability[ABILITY_CULTURE] = -150;  // every planet below 0
  EXPECT_EQ(civ->Influence().CalcInfluencePerTurn(), 0);
}

}  // namespace
