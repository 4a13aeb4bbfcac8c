// The end-of-game summary on the GL device at 1024 x 768 over a small won
// game of three empires: the overview page (title, score line, story and
// the player's logo) and the scores table (one row per empire, in slot
// order, with their logos).
#include <gtest/gtest.h>

#include <string>

#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_statistics.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_victory.h"
#include "scene3d/resource_manager.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/mwin.h"
#include "ui/screens/shell/summary_wnd.h"

namespace summary_wnd_gl_test {

struct Empire {
  LONG slot;
  const char* race;
  const char* leader;
  const char* logo;
  DWORD colour;
  LONG society, economy, military, technology;
};

const Empire kEmpires[] = {
    {0, "Ovrel Concord", "Ysa Tamar", "Gfx\\Race\\RaceLogo00.png", 0xFF3CB4E6, 420, 380, 510, 460},
    {2, "Vorkash Horde", "Grel", "Gfx\\Race\\RaceLogo02.png", 0xFFE0603C, 150, 240, 330, 120},
    {5, "Selvani Weave", "Aru", "Gfx\\Race\\RaceLogo05.png", 0xFF78C850, 260, 90, 60, 200}};

// Draws the summary on the page of the button after the script's name.
void DrawSummaryPage(const char* scriptName, const char* pageButton) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript(scriptName);
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  qvtest::SmallGalaxy world;
  qvtest::InGame game;
  g_ulLocalPlayerID = 0;
  for (const Empire& e : kEmpires) {
    classCivilization* civ = world.AddEmpire(e.slot);
    civ->Banner().m_DisplayName = e.race;
    civ->Banner().m_RaceLeader = e.leader;
    civ->Banner().m_Logo = e.logo;
    civ->Banner().m_RaceColor = e.colour;
    civ->Banner().m_InterfaceColor = e.colour;
    civ->Statistics().m_Scores[classCivilization::SCORE_SOCIETY] = e.society;
    civ->Statistics().m_Scores[classCivilization::SCORE_ECONOMY] = e.economy;
    civ->Statistics().m_Scores[classCivilization::SCORE_MILITARY] = e.military;
    civ->Statistics().m_Scores[classCivilization::SCORE_TECHNOLOGY] = e.technology;
  }
  world.Galaxy().Calendar().SetTurnNumber(60);
  world.Galaxy().Victory().m_lGameOver = classGalaxy::GAME_OVER_CONQUEST;
  world.Galaxy().Victory().m_lWinnerSlot = -1;
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
    ResourceManagerSetBaseDirectory("gfx");
    ResourceManagerRegisterFiles("gfx", "*.png");
    CSummaryWnd* frame = CreateSummaryWindow(harness.root());
    frame->Show();
    frame->OnMessage(frame, MWinMessage(MWIN_MSG_ACTIVATE, frame->Field(pageButton)), 0, 0);
    harness.SetOwnerUnderTest(frame);
    EXPECT_TRUE(harness.RunScript(script));
    // The windows go before the textures they hold.
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
}

TEST(SummaryWndGl, TheOverviewOfAConquest) {
  DrawSummaryPage("summary_overview.txt", "Summary_Overview_Button");
}

TEST(SummaryWndGl, TheScoresTable) { DrawSummaryPage("summary_scores.txt", "Summary_Summary_Button"); }

}  // namespace summary_wnd_gl_test
