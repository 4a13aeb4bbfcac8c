// Espionage agents on surface tiles. A planet with a colony is given an
// empty colony record; the tiles used hold no improvement, so the colony's
// totals are not touched here (the colony tests cover them).
#include <gtest/gtest.h>

#include "core/edition.h"
#include "empire/civilization_espionage.h"
#include "galaxy/galaxy_objects.h"
#include "objects/colony.h"
#include "objects/spy_agent.h"
#include "tests/game/objects/surface_rules_fixture.h"

namespace {

// Places, recalls and expels agents on the tiles of one planet and checks that the records of it
// agree. The fixture sets up a spying empire in slot 3 with two agents to spend and the planet's
// owner in slot 5. A placed agent shows on the tile, in the planet's counts, in the spy's own list
// and in the owner's foreign list, and each operation must update them together. GiveColony has to
// run before a placement can succeed.
class AgentTest : public qvtest::SurfaceRulesTest {
 protected:
  AgentTest() {
    m_spy = m_world.AddEmpire(3);
    m_owner = m_world.AddEmpire(5);
    m_spy->Espionage().m_AgentsAvailable = 2;
    // The qualified call sets the owner through the base class and bypasses any override in the
    // planet class.
    m_planet->QVObject::SetOwner(5);
  }
  void GiveColony() { m_world.Galaxy().Objects().SetColony(m_planet->GetIndex(), new classColony()); }

  classCivilization* m_spy = nullptr;
  classCivilization* m_owner = nullptr;
};

TEST_F(AgentTest, PlacementsThatMustBeRefusedChangeNothing) {
  // No colony on the planet yet.
  EXPECT_FALSE(m_surface->PlaceAgent(0, 0, 3));
  // From here on the colony exists, so each refusal below has its own cause.
  GiveColony();
  m_surface->SetTerrain(1, 0, TERRAIN_WATER);
  m_surface->SetTerrain(1, 1, TERRAIN_NONE);
  EXPECT_FALSE(m_surface->PlaceAgent(1, 0, 3));
  EXPECT_FALSE(m_surface->PlaceAgent(1, 1, 3));
  EXPECT_FALSE(m_surface->PlaceAgent(12, 0, 3));
  EXPECT_FALSE(m_surface->PlaceAgent(0, 0, 9));  // an empty slot places nothing
  m_planet->m_lCounterEspionage = 1;
  EXPECT_FALSE(m_surface->PlaceAgent(0, 0, 3));
  // Reset before the next check, so that the missing owner is the only reason left for the last
  // refusal.
  m_planet->m_lCounterEspionage = 0;
  m_planet->QVObject::SetOwner(-1);
  EXPECT_FALSE(m_surface->PlaceAgent(0, 0, 3));

  // Checked once after all the refusals, so a side effect left by any one of them shows up here.
  EXPECT_EQ(m_planet->m_lAgentCount, 0);
  EXPECT_EQ(m_spy->Espionage().m_AgentsAvailable, 2);
  EXPECT_TRUE(m_spy->Espionage().GetOwnAgents().empty());
  EXPECT_FALSE(m_surface->HasAgent(0, 0));
  EXPECT_EQ(m_world.Log().find("not yet built"), std::string::npos);
}

TEST_F(AgentTest, TheBaseGamePlacesNoAgentOnATile) {
  GiveColony();
  ScopedEdition base(Edition::Base);
  // The same empire, tile and colony succeed in the next test, so the edition alone causes this
  // refusal.
  EXPECT_FALSE(m_surface->PlaceAgent(0, 0, 3));
  EXPECT_FALSE(m_surface->HasAgent(0, 0));
  EXPECT_EQ(m_planet->m_lAgentCount, 0);
  EXPECT_EQ(m_spy->Espionage().m_AgentsAvailable, 2);
  EXPECT_TRUE(m_spy->Espionage().GetOwnAgents().empty());
}

TEST_F(AgentTest, PlaceRecallAndExpelKeepPlanetAndEmpiresInStep) {
  GiveColony();
  ASSERT_TRUE(m_surface->PlaceAgent(0, 0, 3));
  EXPECT_FALSE(m_surface->PlaceAgent(0, 0, 5));  // one agent a tile
  EXPECT_EQ(m_surface->GetAgentOwner(0, 0), 3);
  EXPECT_EQ(m_planet->m_lAgentCount, 1);
  EXPECT_EQ(m_planet->GetAgentsOf(3), 1);
  EXPECT_EQ(m_spy->Espionage().m_AgentsAvailable, 1);
  EXPECT_EQ(m_spy->Espionage().GetAgentsOnCiv(5), 1);
  // The size checks are ASSERTs because the next line reads element 0, which an empty list does
  // not have.
  ASSERT_EQ(m_spy->Espionage().GetOwnAgents().size(), 1u);
  ASSERT_EQ(m_owner->Espionage().GetForeignAgents().size(), 1u);
  EXPECT_EQ(m_owner->Espionage().GetForeignAgents()[0]->GetImprovementName(), "No Improvement");

  EXPECT_FALSE(m_surface->RecallAgent(0, 0, 5, -1));  // not the agent's owner
  EXPECT_EQ(m_planet->m_lAgentCount, 1);
  // A recalled agent returns to its empire, so the available count goes from 1 back to 2.
  ASSERT_TRUE(m_surface->RecallAgent(0, 0, 3, -1));
  EXPECT_FALSE(m_surface->HasAgent(0, 0));
  EXPECT_EQ(m_planet->m_lAgentCount, 0);
  EXPECT_EQ(m_planet->GetAgentsOf(3), 0);
  EXPECT_EQ(m_spy->Espionage().m_AgentsAvailable, 2);
  EXPECT_EQ(m_spy->Espionage().GetAgentsOnCiv(5), 0);
  EXPECT_TRUE(m_spy->Espionage().GetOwnAgents().empty());
  EXPECT_TRUE(m_owner->Espionage().GetForeignAgents().empty());

  ASSERT_TRUE(m_surface->PlaceAgent(2, 3, 3));
  // Expelling costs the planet's owner an agent of its own, so it is given exactly one, which the
  // expulsion brings to 0.
  m_owner->Espionage().m_AgentsAvailable = 1;
  EXPECT_TRUE(m_planet->HasAgents());
  ASSERT_TRUE(m_surface->ExpelAgent(2, 3));
  EXPECT_FALSE(m_surface->HasAgent(2, 3));
  EXPECT_EQ(m_planet->m_lAgentCount, 0);
  EXPECT_EQ(m_owner->Espionage().m_AgentsAvailable, 0);
  EXPECT_EQ(m_spy->Espionage().m_AgentsAvailable, 1);  // an expelled agent is lost
  EXPECT_TRUE(m_spy->Espionage().GetOwnAgents().empty());
  EXPECT_TRUE(m_owner->Espionage().GetForeignAgents().empty());
  // The tile is empty by now, so there is no agent left to expel.
  EXPECT_FALSE(m_surface->ExpelAgent(2, 3));
}

}  // namespace
