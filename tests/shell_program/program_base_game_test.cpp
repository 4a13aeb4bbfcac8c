// The base game (Vastrim2) played as a player plays it: the real start-up
// and composition and its quick start with a local player, headless on the
// recording device. What the base game lacks is never made.
#include <gtest/gtest.h>

#include <string>

#include "composed_program.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "shell/composition_root.h"
#include "ui/screens/fleet/fleet_manager_wnd.h"
#include "ui/screens/fleet/ship_details_wnd.h"
#include "ui/screens/game/game_screen.h"

namespace {

class ProgramBaseGameTest : public ComposedProgramTest {
 protected:
  // The base game from before the program starts until after it closes.
  ScopedEdition edition_{Edition::Base};
};

// The six windows of the expansion's features are not made at all, and the
// Terran Concord starts on its home world as the race screen names it.
TEST_F(ProgramBaseGameTest, TheBaseGameMakesNoWindowItLacksAndStartsTheTerransOnEarth) {
  LoadSettings();
  ASSERT_TRUE(StartGame());
  for (const char* absent : {"CShipReportWnd", "CPlaceAgentWnd", "CMiningBaseWnd", "CHighScoresWnd",
                             "CCustomShipStyleWnd", "CSaveCustomShipStyleWnd"})
    EXPECT_EQ(FindMainScreen(absent), nullptr) << absent;
  // No control a base player can reach opens what is missing: the agent
  // button and icon, the ship details' Report, the fleet manager's Intel.
  RunFrames(5);
  ASSERT_NE(g_pGameScreen, nullptr);
  for (const char* agent : {"Main_Agent_Button", "Main_Agent_Icon"})
    EXPECT_TRUE(g_pGameScreen->GetFieldWindow(g_pGameScreen->GetFieldId(agent))->IsHidden()) << agent;
  ASSERT_NE(g_pShipDetailsWnd, nullptr);
  g_pShipDetailsWnd->Create();
  EXPECT_TRUE(
      g_pShipDetailsWnd->GetFieldWindow(g_pShipDetailsWnd->Field("Ship_Details_Report_Button"))->IsHidden());
  ASSERT_NE(g_pFleetManagerWnd, nullptr);
  g_pFleetManagerWnd->Create();
  EXPECT_TRUE(
      g_pFleetManagerWnd->GetFieldWindow(g_pFleetManagerWnd->Field("FleetMan_Intel_Button"))->IsHidden());

  GameStateGuard state;
  classCivilization* civ = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
  ASSERT_NE(civ, nullptr);
  ASSERT_EQ(civ->m_DisplayName, "Terran Concord");
  classPlanet* home = civ->GetCapitalPlanet(false);
  ASSERT_NE(home, nullptr);
  // The base game builds no home system from a template: the reserved
  // star keeps its empty (class 0) planets, none of which can be the home
  // world, so the empire takes the next free planet of the galaxy, named
  // and raised as its race says, with the smaller starting population.
  EXPECT_EQ(std::string(home->GetName()), "Earth");
  ASSERT_NE(home->GetStar(), nullptr);
  EXPECT_EQ(home->GetStar()->GetName(), "Sol");
  EXPECT_GE(home->GetPlanetClass(), 10);
  EXPECT_EQ(home->GetPopulation(), 1000);
}

}  // namespace
