#include "objects/spy_agent.h"

#include <gtest/gtest.h>

#include "empire/civilization_topics.h"
#include "objects/planet.h"
#include "tests/game/small_galaxy.h"

namespace {

// An agent keeps both the object and its number; once the object is known,
// its own slot or index is the answer, so an empire that moved or a planet
// whose index changed is still found. Without one the number stands.
TEST(SpyAgent, TheReferencedObjectAnswersForItsNumber) {
  qvtest::SmallGalaxy world;
  classCivilization* owner = world.AddEmpire(2);
  classPlanet* planet = world.AddPlanet(5, 5, 2);
  classSpyAgent agent;
  agent.SetOwnerIndex(2);
  agent.SetTargetIndex(7);  // an empty slot
  agent.SetPlanetIndex(planet->GetIndex());
  ASSERT_EQ(agent.GetOwner(), owner);
  ASSERT_EQ(agent.GetPlanet(), planet);
  owner->m_PlayerID = 6;
  planet->SetIndex(planet->GetIndex() + 10);
  EXPECT_EQ(agent.GetOwnerIndex(), 6);
  EXPECT_EQ(agent.GetPlanetIndex(), planet->GetIndex());
  EXPECT_EQ(agent.GetTarget(), nullptr);
  EXPECT_EQ(agent.GetTargetIndex(), 7);
  owner->m_PlayerID = 2;

  // Indices outside the planet table name no planet; the number stands.
  for (LONG index : {-1L, 5000L}) {
    agent.SetPlanetIndex(index);
    EXPECT_EQ(agent.GetPlanet(), nullptr) << index;
    EXPECT_EQ(agent.GetPlanetIndex(), index);
  }
  // A tile without a planet holds no improvement.
  agent.SetTile(nullptr, 3, 4);
  EXPECT_EQ(agent.GetImprovementName(), "No Improvement");
  agent.Reset();
  EXPECT_EQ(agent.GetOwner(), nullptr);
  EXPECT_TRUE(agent.GetImprovementName().empty());
}

}  // namespace
