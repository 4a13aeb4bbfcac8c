// The campaign page over scenarios written for each case: the objective
// rows (the scenario's events, then the standard kinds it allows, conquest
// only alone), the victory percentage of each kind of objective with its
// edges (two relation levels away, a race already gone, a galaxy without a
// habitable world), and showing the page leaving the game as it was.
#include "ui/screens/game/campaign_victory_wnd.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/scenario.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_victory.h"
#include "objects/planet.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"

namespace campaign_page_test {

// Loads scenario texts into a small galaxy and compares the objective rows and victory percentage
// that CCampaignVictoryWnd makes of them. Play writes the text to a file and hands the loaded
// scenario to the galaxy; Progress and Rows then read it from there, so Play comes first. Progress
// needs no window, while Rows fills a page that is kept from one call to the next. The last test
// hashes the game's state around a refresh to show that the page only reads.
class CampaignPageTest : public ::testing::Test {
 protected:
  // The scenario texts name the computer empire as race 1, which works only once that slot holds
  // its player id.
  CampaignPageTest() { world.Galaxy().Empires().SetSpecialRaceSlot(1, world.ai->m_PlayerID); }
  ~CampaignPageTest() override { world.Galaxy().Scenario().SetScenario(nullptr); }

  // The galaxy's scenario from the file's text.
  void Play(const std::string& text) {
    // One path serves every case and is overwritten each time. The unnamed stream closes at the
    // end of its statement, so the text is on disk before the load.
    const std::string path = ::testing::TempDir() + "/campaign_page.qv2scenario";
    std::ofstream(path) << text;
    auto* scenario = new CScenario();
    scenario->LoadFromFile(path.c_str());
    world.Galaxy().Scenario().SetScenario(scenario);
    // Gives up the reference from new; the scenario stays in use through the galaxy, which the
    // destructor makes let go of it.
    scenario->Release();
  }
  ULONG Progress() {
    return CCampaignVictoryWnd::VictoryProgress(world.Galaxy(), world.Galaxy().Scenario().GetScenario());
  }
  std::vector<std::string> Rows() {
    // The page is reused, so a row left over from the case before would make the comparison fail.
    if (page == nullptr) page = new CCampaignVictoryWnd(harness.root());
    page->UpdateFields();
    std::vector<std::string> texts;
    for (MWin* row : page->Objectives()->rows) texts.emplace_back(row->GetText());
    return texts;
  }
  // Kind 4 reads the text "WinCondition4", so the expected rows follow the string table and not a
  // fixed wording.
  static std::string Condition(int kind) {
    return g_pStringTable->GetString("MissionWnd", ("WinCondition" + std::to_string(kind)).c_str());
  }

  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  CCampaignVictoryWnd* page = nullptr;
};

TEST_F(CampaignPageTest, TheObjectivesAreTheEventsThenTheAllowedKindsAndConquestOnlyAlone) {
  struct Case {
    std::string file;
    std::vector<std::string> rows;
  };
  // Conquest=1 gives a row in the first case alone; another allowed kind or an event takes its
  // place. An event with outcome=0 still gets a row, although it adds nothing to the percentage
  // tested below.
  const Case cases[] = {
      {"[RULES]\nConquest=1\n", {Condition(4)}},
      {"[RULES]\nConquest=1\nResearchVictory=1\n", {Condition(1)}},
      {"[RULES]\nConquest=1\n[EVENT]\ncount=1\n[EVENT0]\ntype=1\nrace=1\noutcome=1\ndescription=Drive them "
       "out\n",
       {"Drive them out"}},
      {"[RULES]\nConquest=0\nCulturalVictory=1\nAllianceVictory=1\n[EVENT]\ncount=1\n"
       "[EVENT0]\ntype=1\nrace=1\noutcome=0\ndescription=Keep them alive\n",
       {"Keep them alive", Condition(0), Condition(2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Play(c.file);
    EXPECT_EQ(Rows(), c.rows);
  }
}

TEST_F(CampaignPageTest, EachObjectiveCountsItsOwnWayAndEveryFigureStaysWithinAHundred) {
  world.AddColony(3, 3, world.ai->m_PlayerID, 500);
  // The relation cases measure from this 5: a goal of 7 is two levels away and gives 75, while 15
  // is ten away and gives 0. The figure is unsigned, so going below zero would show as a huge
  // number.
  world.local->Relations().SetRelation(static_cast<ULONG>(world.ai->m_PlayerID), 5);
  // Ends inside the EVENT0 section, so each case adds just its event's keys, and with conquest off
  // that event is the only objective.
  const std::string noRules = "[RULES]\nConquest=0\n[EVENT]\ncount=1\n[EVENT0]\n";
  struct Case {
    const char* name;
    std::string event;
    ULONG percent;
  };
  const Case cases[] = {
      {"relation two levels short", "type=2\nrace=1\nrelation=7\nop=1\noutcome=1\n", 75},
      {"relation reached", "type=2\nrace=1\nrelation=7\nop=0\noutcome=1\n", 100},
      {"relation ten levels off", "type=2\nrace=1\nrelation=15\nop=1\noutcome=1\n", 0},
      {"a defeat counts nothing", "type=2\nrace=1\nrelation=7\nop=1\noutcome=0\n", 0},
      {"a race with no empire to destroy", "type=1\nrace=5\noutcome=1\n", 100},
      {"agents on a planet nobody names", "type=3\nrace=1\nagents=2\nplanet=Nowhere\noutcome=1\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play(noRules + c.event);
    EXPECT_EQ(Progress(), c.percent);
  }
  // Destroying a race that holds a world: the share left to take; with no
  // habitable world in the galaxy there is no share, and the page shows 0.
  Play(noRules + "type=1\nrace=1\noutcome=1\n");
  const ULONG withWorlds = Progress();
  EXPECT_LT(withWorlds, 100u);
  // Class 0 leaves no planet habitable, so the share would have nothing to divide by.
  for (LONG i = 0; i < world.Galaxy().Objects().GetPlanetCount(); ++i)
    if (classPlanet* planet = world.Galaxy().Objects().GetPlanet(i)) planet->SetPlanetClass(0);
  EXPECT_EQ(Progress(), 0u);
  EXPECT_EQ(CCampaignVictoryWnd::VictoryProgress(world.Galaxy(), nullptr), 0u);
}

TEST_F(CampaignPageTest, ShowingThePageLeavesTheGameAsItWas) {
  world.Galaxy().Victory().m_VictoryRules[classGalaxy::VICTORY_CULTURAL] = 1;
  world.Galaxy().Calendar().m_lYear = 2240;
  // Both sides stand at relation 1 while the war flag is 0, so a page that changed the flag while
  // counting would be noticed.
  world.ai->Relations().SetRelation(static_cast<ULONG>(world.local->m_PlayerID), 1);
  world.local->Relations().SetRelation(static_cast<ULONG>(world.ai->m_PlayerID), 1);
  world.local->Identity().m_AtWarFlag = 0;
  Play("[RULES]\nConquest=1\nCulturalVictory=1\n[EVENT]\ncount=1\n[EVENT0]\ntype=1\nrace=1\noutcome=1\n");
  // Taken after Play, so that loading the scenario is not part of the comparison.
  const unsigned long long hash = world.Galaxy().Saves().ComputeStateHash();
  // The event and the cultural victory; conquest is allowed but not alone, so it has no row.
  EXPECT_EQ(Rows().size(), 2u);
  const std::string value = page->GetFieldText(page->Field("Campaign_Victory_Value"));
  EXPECT_EQ(value, std::to_string(page->GetVictoryProgress()) + "%");
  EXPECT_EQ(world.local->Identity().m_AtWarFlag, 0);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

}  // namespace campaign_page_test
