// The headline of a researched technology: the unlock text's sections (each
// only with lines, none for a technology that unlocks nothing), the robot
// movie of the empire's alignment, and the window through popup kind 22 with
// a stand-in movie control: the neutral robot opens, and a robot with no
// movie at all leaves its window hidden.
#include "ui/screens/game/headline_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/tech.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "galaxy/galaxy_techs.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/game/stand_in_movie.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// Checks the headline shown for a researched technology at three levels: the unlock text as a
// plain string, the choice of robot movie by alignment, and the whole window opened through the
// popup manager. The fixture swaps in a movie opener that logs each path and succeeds or fails as
// the flag below says, so the window test can read which movies were tried and in what order. Both
// globals outlive a test, so the fixture resets them each time.
std::vector<std::string> g_opened;
bool g_moviesExist = true;

class HeadlineTest : public ::testing::Test {
 protected:
  HeadlineTest() {
    g_opened.clear();
    g_moviesExist = true;
    // The path is logged before the result is chosen, so failed attempts are in the list too. Zero
    // means the movie opened, 1 that it did not.
    movies.open = [](MWin*, const char* path, int, int, int) {
      g_opened.emplace_back(path);
      return g_moviesExist ? 0 : 1;
    };
    g_pPopupManager = &manager;
  }
  ~HeadlineTest() override { g_pPopupManager = nullptr; }
  // Expected texts are built from the string table, so the tests hold whatever wording it has.
  static std::string Entry(const char* table, const char* entry) {
    return g_pStringTable->GetString(table, entry);
  }

  qvtest::StandInMoviePlayer movies;
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  CPopupManager manager;
};

TEST_F(HeadlineTest, TheUnlockTextHasOnlyTheSectionsWithLines) {
  classGalaxy& g = world.Galaxy();
  classTech* lonely = g.Techs().GetOrCreateTech("Lonely");
  EXPECT_EQ(CHeadlineWnd::UnlockDescription(g, *world.local, *lonely), "");

  classTech* optics = g.Techs().GetOrCreateTech("Optics");
  // The array index picks the string entry and the value becomes the bonus: slot 3 holding 2 gives
  // the "Ability3" line ending in "+2".
  optics->m_Abilities[3] = 2;
  EXPECT_EQ(CHeadlineWnd::UnlockDescription(g, *world.local, *optics),
            Entry("ResearchScrStrings", "Ability") + "\n\n" + Entry("Abilities", "Ability3") + ": +2\n");

  classTech* lenses = g.Techs().GetOrCreateTech("Lenses");
  lenses->m_DisplayName = "Ground Lenses";
  lenses->m_Requirements[0] = optics->m_Id;
  classTech* later = g.Techs().GetOrCreateTech("Telescopes");
  // Only technologies that require Optics directly are listed, so Telescopes must stay out of the
  // text below.
  later->m_Requirements[0] = lenses->m_Id;  // needs Optics only through Lenses
  EXPECT_EQ(CHeadlineWnd::UnlockDescription(g, *world.local, *optics),
            Entry("ResearchScrStrings", "Ability") + "\n\n" + Entry("Abilities", "Ability3") + ": +2\n\n\n" +
                Entry("ResearchScrStrings", "NewTechs") + "\n\nGround Lenses\n");
}

TEST_F(HeadlineTest, TheRobotSpeaksInTheEmpiresAlignment) {
  world.local->Identity().m_RobotMovie = "Robots\\Ardent";
  struct Case {
    LONG alignment;
    const char* movie;
  };
  // The cases sit on both sides of each boundary: 40 to 60 inclusive is neutral, 39 is already
  // evil and 61 already good.
  for (const Case& c : {Case{39, "Robots\\Ardent_Evil.bik"}, Case{40, "Robots\\Ardent_Neutral.bik"},
                        Case{60, "Robots\\Ardent_Neutral.bik"}, Case{61, "Robots\\Ardent_Good.bik"}}) {
    world.local->Ethics().m_Alignment = c.alignment;
    // Emptied so that each case starts without an aligned name and the result comes from the base
    // name and the alignment.
    world.local->Identity().m_RobotMovieAligned.clear();
    EXPECT_EQ(CHeadlineWnd::RobotMovie(*world.local, true), c.movie) << c.alignment;
  }
}

TEST_F(HeadlineTest, KindTwentyTwoOpensTheMoviesAndAMissingRobotLeavesItsWindowHidden) {
  world.local->Identity().m_RobotMovie = "Robots\\Ardent";
  world.local->Ethics().m_Alignment = 40;
  classTech* tech = world.Galaxy().Techs().GetOrCreateTech("Optics");
  tech->m_DisplayName = "Optics";
  tech->m_Model = "Optics";
  CHeadlineWnd* headline = CreateHeadlineWindow(harness.root());
  UIShowTechHeadline(tech);
  // The request is shown by the manager's update, so this must run before the current kind and the
  // opened movies are checked.
  manager.Update();
  ASSERT_EQ(manager.CurrentKind(), CHeadlineWnd::kPopupKind);
  ASSERT_NE(headline->RobotMovieWindow(), nullptr);
  EXPECT_EQ(g_opened, (std::vector<std::string>{"Robots\\Ardent_Neutral.bik", "Movies\\techs\\Optics.bik"}));
  EXPECT_FALSE(headline->RobotMovieWindow()->IsHidden());
  EXPECT_EQ(std::string(headline->GetFieldText(headline->Field("Headline_Main_Title"))),
            "Optics " + Entry("HeadlineWnd", "Perfected"));
  // This Optics has no abilities and nothing requires it, so the unlock text is empty.
  EXPECT_STREQ(headline->GetFieldText(headline->Field("Headline_Improvments_Back")), "");

  // No movie of either name: the robot's window hides, the rest shows.
  g_moviesExist = false;
  // Cleared so that the count below covers this refresh alone.
  g_opened.clear();
  headline->UpdateFields();
  EXPECT_EQ(g_opened.size(), 3u);  // the aligned and plain robot, the technology
  EXPECT_TRUE(headline->RobotMovieWindow()->IsHidden());
  headline->OnMessage(headline, MWinMessage(MWIN_MSG_ACTIVATE, headline->Field("Headline_Button_6")), 0, 0);
  EXPECT_TRUE(headline->IsHidden());
}

}  // namespace
