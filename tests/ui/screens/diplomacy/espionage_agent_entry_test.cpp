// The espionage page's agent rows on their own: the improvement's colour by
// its name, the planet in its owner's interface colour, and a null agent or
// an agent without a planet leaving the row as it was.
#include "ui/screens/diplomacy/espionage_agent_entry.h"

#include <gtest/gtest.h>

#include <memory>

#include "empire/civilization_banner.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/spy_agent.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"

namespace agentrowtest {

// A row is no child of the window it names as its list: it goes with its
// controls, as a list lets go of it.
struct RowDeleter {
  void operator()(CEspionageAgentListEntry* row) const { MWin::DeleteWhenIdle(row); }
};
using RowPtr = std::unique_ptr<CEspionageAgentListEntry, RowDeleter>;

class AgentRowTest : public ::testing::Test {
 protected:
  D3DCOLOR TextColour(WORD field) const { return row->GetFieldWindow(field)->textColour; }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  EspionageAgentRowCache cache;
  RowPtr row{new CEspionageAgentListEntry(harness.root(), &cache)};
};

TEST_F(AgentRowTest, TheImprovementReadsRedUnlessItIsNoImprovement) {
  const D3DCOLOR normal = TextColour(row->ImprovementField());
  const struct {
    const char* improvement;
    bool red;
  } cases[] = {{"No Improvement", false}, {"Orbital Factory", true}, {"no improvement", true}, {"", true}};
  for (const auto& c : cases) {
    EspionageAgentRowCache rowCache;  // outlives the row
    RowPtr fresh{new CEspionageAgentListEntry(harness.root(), &rowCache)};
    classSpyAgent agent(world.local, world.ai, nullptr, c.improvement, 0, 0);
    fresh->SetAgent(&agent);
    EXPECT_STREQ(fresh->GetFieldText(fresh->ImprovementField()), c.improvement);
    EXPECT_EQ(fresh->GetFieldWindow(fresh->ImprovementField())->textColour, c.red ? 0xFFFF0000u : normal)
        << "\"" << c.improvement << "\"";
  }
}

TEST_F(AgentRowTest, ThePlanetTakesItsOwnersInterfaceColourAndAPlanetlessAgentLeavesIt) {
  world.ai->Banner().m_InterfaceColor = 0xFF336699;
  classColony* colony = world.AddColony(3, 3, world.ai->m_PlayerID, 500);
  classPlanet* planet = colony->GetPlanet();
  planet->SetName("Vexhold");
  classSpyAgent placed(world.local, world.ai, planet, "No Improvement", 0, 0);
  row->SetAgent(&placed);
  EXPECT_EQ(row->GetAgent(), &placed);
  EXPECT_EQ(row->GetAgentPlanet(), planet);
  EXPECT_STREQ(row->GetFieldText(row->PlanetField()), "Vexhold");
  EXPECT_EQ(TextColour(row->PlanetField()), 0xFF336699u);

  classSpyAgent adrift(world.local, world.ai, nullptr, "Spaceport", 0, 0);
  row->SetAgent(&adrift);
  EXPECT_EQ(row->GetAgent(), &adrift);
  EXPECT_EQ(row->GetAgentPlanet(), nullptr);
  EXPECT_STREQ(row->GetFieldText(row->PlanetField()), "Vexhold");
  EXPECT_STREQ(row->GetFieldText(row->ImprovementField()), "Spaceport");

  row->SetAgent(nullptr);
  EXPECT_EQ(row->GetAgent(), &adrift);
}

}  // namespace agentrowtest
