// The per-turn state hash: what the empires keep for their AI reaches it.
#include <gtest/gtest.h>

#include "empire/civilization_ai.h"
#include "galaxy/galaxy_saves.h"
#include "tests/game/small_galaxy.h"

namespace {

TEST(StateHash, TheAIsRoleDesignTurnsCount) {
  qvtest::SmallGalaxy world;
  classCivilization* civ = world.AddEmpire(2);
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  civ->AI().m_RoleDesignVersion[classCivilization::NUM_ROLE_SLOTS - 1] = 7;
  EXPECT_NE(world.Galaxy().Saves().ComputeStateHash(), before);
}

}  // namespace
