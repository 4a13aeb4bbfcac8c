// The espionage page: the place button in removal mode while no agent is
// ready, agent rows sorted by planet name byte by byte, the time to the
// next agent, the progress bar, Recall (button and double click) and
// Eliminate, which needs an agent of the planet's owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "empire/civilization_espionage.h"
#include "empire/civilization_treasury.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "tests/ui/screens/empire/domestic_fixture.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/slider.h"
#include "ui/screens/empire/domestic_espionage_wnd.h"
#include "ui/screens/game/ui_commands_map.h"

namespace espionagepagetest {

// Builds on the domestic screen fixture with colonies that can hold agents, agents placed on them,
// and the two ways a row is acted on: a button press and a double click. The tests then compare
// the page's lists with the civilization's own counts.
class EspionagePageTest : public qvtest::DomesticScreenTest {
 protected:
  void SetUp() override {
    DomesticScreenTest::SetUp();
    // The pointer modes are reached through free functions, not through the fixture, so a mode
    // left on by one test would still be on in the next. They are cleared at both ends.
    UIResetPointerModes();
  }
  void TearDown() override {
    UIResetPointerModes();
    DomesticScreenTest::TearDown();
  }
  // A colony of the owner named so, with a surface.
  classPlanet* Colony(const char* name, LONG owner, LONG col) {
    // The second coordinate is fixed at 2, so tests keep colonies apart by column alone. The
    // surface has to be attached before Place, which goes through GetSurface.
    classColony* colony = world.AddColony(col, 2, owner, 400);
    world.AttachSurface(colony);
    colony->GetPlanet()->SetName(name);
    return colony->GetPlanet();
  }
  // The spy's agent on a tile of the planet.
  void Place(classPlanet* planet, classCivilization* spy, LONG row = 0, LONG column = 0) {
    // Placing spends an available agent, so one is added first and the count ends where it began.
    spy->Espionage().m_AgentsAvailable += 1;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(planet->GetSurface()->PlaceAgent(row, column, spy->m_PlayerID)) << planet->GetName();
  }
  void OpenEspionage() {
    Open();
    Press(screen, "Domestic_Espionage_Tab");
  }
  static std::vector<std::string> Planets(const CustomListBox* list) {
    std::vector<std::string> out;
    for (const CCustomListBoxEntry* row : list->rows)
      if (const auto* agent = dynamic_cast<const CDomesticAgentRow*>(row)) out.push_back(agent->planetName);
    return out;
  }
  void DoubleClick(const CustomListBox* list, size_t index) {
    const CCustomListBoxEntry* row = list->rows.at(index);
    // The message goes straight to the page's handler with the row's id, so no pair of timed
    // clicks is needed.
    g_pDomesticEspionageWnd->OnMessage(g_pDomesticEspionageWnd, MWinMessage(MWIN_MSG_ROW_DOUBLECLICK, row->id), 0, 0);
  }
};

TEST_F(EspionagePageTest, NoAgentReadyGivesTheRemovalTextsAndMode) {
  local->Espionage().m_AgentsAvailable = 0;
  OpenEspionage();
  EXPECT_EQ(TextOf(g_pDomesticEspionageWnd, "Espionage_Place_Button"), "Remove Agent");
  // Opening the page with no agent ready is enough to set removal; the press below then turns on
  // placement mode as well.
  EXPECT_TRUE(UIIsRemovingAgent());
  Press(g_pDomesticEspionageWnd, "Espionage_Place_Button");
  EXPECT_TRUE(UIIsAgentPlacementMode());
  EXPECT_TRUE(screen->IsHidden()) << "the frame goes so the map can be used";

  UIResetPointerModes();
  local->Espionage().m_AgentsAvailable = 2;
  OpenEspionage();
  EXPECT_EQ(TextOf(g_pDomesticEspionageWnd, "Espionage_Place_Button"), "Place Agent");
  EXPECT_EQ(TextOf(g_pDomesticEspionageWnd, "Espionage_Agents_Value"), "2");
  EXPECT_FALSE(UIIsRemovingAgent());
}

TEST_F(EspionagePageTest, RowsAreSortedByPlanetNameByteByByte) {
  classCivilization* ai = world.ai;
  Place(Colony("Beta", ai->m_PlayerID, 2), local);
  Place(Colony("alpha", ai->m_PlayerID, 6), local);
  Place(Colony("Alpha", ai->m_PlayerID, 10), local);
  OpenEspionage();
  // Capitals come before small letters in byte order: A is 0x41, B is 0x42 and a is 0x61. An order
  // that ignored case would put both alphas before Beta, and the order of placing differs too.
  EXPECT_EQ(Planets(g_pDomesticEspionageWnd->OwnList()), (std::vector<std::string>{"Alpha", "Beta", "alpha"}));
  EXPECT_EQ(TextOf(g_pDomesticEspionageWnd, "Espionage_Our_Agents_Value"), "3");
  EXPECT_TRUE(g_pDomesticEspionageWnd->ForeignList()->rows.empty());
}

TEST_F(EspionagePageTest, WeeksToTheNextAgentAndTheProgressBar) {
  local->Treasury().m_GrossIncome = 1000;
  local->Espionage().m_EspionageSpending = 10;
  const LONG budget = local->Espionage().GetEspionageBudget();
  // With a budget of zero the first two cases would have the same progress and could not tell one
  // week from three.
  ASSERT_GT(budget, 0);
  const LONG cost = static_cast<LONG>(local->Espionage().GetAgentCost());
  // Progress is worked back from the cost. Were the cost 100 and the budget 10, three weeks would
  // start from 70, leaving 30 to pay at 10 a week. Having nothing left to pay and having no budget
  // both read "Never".
  const struct {
    const char* what;
    LONG spending, progress;
    const char* text;
  } cases[] = {
      {"one week", 10, cost - budget, "1 week"},
      {"three weeks", 10, cost - 3 * budget, "3 weeks"},
      {"paid for: 0", 10, cost + 1, "Never"},
      {"no budget: -1", 0, 0, "Never"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    local->Espionage().m_EspionageSpending = c.spending;
    local->Espionage().m_AgentProgress = c.progress;
    OpenEspionage();
    EXPECT_EQ(TextOf(g_pDomesticEspionageWnd, "Espionage_Race_Agents_Value"), c.text);
  }
  // Progress past 100 percent fills the bar (the range widens).
  local->Espionage().m_AgentProgress = 10 * cost;
  g_pDomesticEspionageWnd->UpdateFields();
  const auto* bar = dynamic_cast<const Slider*>(
      g_pDomesticEspionageWnd->GetFieldWindow(g_pDomesticEspionageWnd->Field("Espionage_Race_Agents_Status")));
  ASSERT_NE(bar, nullptr);
  // Both checks are needed: a value cut off at 100 with a maximum of 100 would pass the second one
  // alone.
  EXPECT_GT(bar->value, 100);
  EXPECT_EQ(bar->value, bar->maximum);
}

TEST_F(EspionagePageTest, ADoubleClickRecallsTheAgentAndGivesItBack) {
  classPlanet* planet = Colony("Vexhold", world.ai->m_PlayerID, 3);
  Place(planet, local, 1, 2);
  // Starting from zero, the 1 expected later can come only from the recall.
  ASSERT_EQ(local->Espionage().m_AgentsAvailable, 0);
  OpenEspionage();
  ASSERT_EQ(g_pDomesticEspionageWnd->OwnList()->rows.size(), 1u);
  DoubleClick(g_pDomesticEspionageWnd->OwnList(), 0);
  EXPECT_FALSE(planet->GetSurface()->HasAgent(1, 2));
  EXPECT_EQ(local->Espionage().m_AgentsAvailable, 1);
  EXPECT_TRUE(local->Espionage().GetOwnAgents().empty());
  EXPECT_TRUE(g_pDomesticEspionageWnd->OwnList()->rows.empty()) << "the page filled its lists again";
}

TEST_F(EspionagePageTest, RecallFindsTheAgentAgainAndDoesNothingWhenItIsGone) {
  classPlanet* planet = Colony("Vexhold", world.ai->m_PlayerID, 3);
  Place(planet, local, 1, 2);
  OpenEspionage();
  CustomListBox* own = g_pDomesticEspionageWnd->OwnList();
  own->SelectFirstEntry();
  // Between two frames the AI worker expels the agent.
  ASSERT_TRUE(planet->GetSurface()->ExpelAgent(1, 2));
  // Taken after the expulsion, so only the press could change it. The page has not been refilled,
  // and its selected row still stands for the agent that is gone.
  const ULONGLONG before = Hash();
  Press(g_pDomesticEspionageWnd, "Espionage_Recover_Button");
  EXPECT_EQ(Hash(), before);
}

TEST_F(EspionagePageTest, EliminateNeedsAnAgentOfThePlanetsOwner) {
  classPlanet* home = Colony("Homeworld", local->m_PlayerID, 5);
  // The roles are swapped here: the AI's agent sits on the local player's planet, which puts it in
  // the foreign list.
  Place(home, world.ai, 0, 3);
  local->Espionage().m_AgentsAvailable = 0;
  OpenEspionage();
  CustomListBox* foreign = g_pDomesticEspionageWnd->ForeignList();
  ASSERT_EQ(foreign->rows.size(), 1u);
  foreign->SelectFirstEntry();
  const ULONGLONG before = Hash();
  Press(g_pDomesticEspionageWnd, "Espionage_Eliminate_Button");
  EXPECT_EQ(Hash(), before) << "no agent of ours ready: nothing happens";
  EXPECT_TRUE(home->GetSurface()->HasAgent(0, 3));

  local->Espionage().m_AgentsAvailable = 1;
  // Lets the open page take up the new agent count before the row is used.
  g_pDomesticEspionageWnd->UpdateFields();
  DoubleClick(g_pDomesticEspionageWnd->ForeignList(), 0);
  EXPECT_FALSE(home->GetSurface()->HasAgent(0, 3));
  EXPECT_EQ(local->Espionage().m_AgentsAvailable, 0) << "eliminating spent our agent";
  EXPECT_TRUE(local->Espionage().GetForeignAgents().empty());
}

}  // namespace espionagepagetest
