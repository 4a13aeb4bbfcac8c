#include "objects/spy_agent.h"

#include <gtest/gtest.h>

#include "empire/civilization.h"
#include "tests/game/small_galaxy.h"

namespace {

TEST(SpyAgent, ReferencesWinOverStoredNumbers) {
  qvtest::SmallGalaxy world;
  classCivilization* owner = world.AddEmpire(2);
  classSpyAgent agent;
  agent.SetOwnerIndex(2);
  agent.SetTargetIndex(7);  // an empty slot: no reference, the number stands
  EXPECT_EQ(agent.GetOwner(), owner);
  EXPECT_EQ(agent.GetOwnerIndex(), 2);
  EXPECT_EQ(agent.GetTarget(), nullptr);
  EXPECT_EQ(agent.GetTargetIndex(), 7);
  agent.SetPlanetIndex(5000);
  EXPECT_EQ(agent.GetPlanet(), nullptr);
  EXPECT_EQ(agent.GetPlanetIndex(), 5000);
  agent.SetTile(nullptr, 3, 4);
  EXPECT_EQ(agent.GetImprovementName(), "No Improvement");
  EXPECT_EQ(agent.GetRow(), 3);
  agent.Reset();
  EXPECT_EQ(agent.GetOwner(), nullptr);
  EXPECT_TRUE(agent.GetImprovementName().empty());
}

}  // namespace
