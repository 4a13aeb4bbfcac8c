// The planet details page over the game model's small galaxy, on the
// recording device: registered as the game screen's mode 10, the ranks of
// the statistics among the player's and the galaxy's colonies with their
// ordinal abbreviations, the starbase and bonus texts without bonuses, the
// description's tokens, the column headers' sort directions, Next and
// Previous, and a look that changes no state.
#include "ui/screens/planet/planet_details_wnd.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "empire/civilization_banner.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_saves.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "tests/game/colony_world.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/game_screen_shown.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"

namespace {

// Each test places colonies with Colony, hands one planet to the page through SetPlanet, then
// reads the page's rows and texts or presses its buttons. The page and the game screen are reached
// through globals as well as through the fixture's pointers, so TearDown has to undo what SetUp
// put there.
class PlanetDetailsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pPopupManager = &popups;
    gameScreen = qvtest::MakeGameScreen(harness.root());
    page = CreatePlanetDetailsScreen(harness.root());
    g_PlanetDetailsCommands.Install(page);  // as the program's composition does
    world.local->Banner().m_DisplayName = "Ardent Union";
    world.ai->Banner().m_DisplayName = "Quorl Hegemony";
  }
  void TearDown() override {
    // This runs while the members still exist. The globals are cleared here because popups is
    // destroyed right after, and the next test must not find a pointer to it.
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameScreen = nullptr;
  }
  // The column also becomes the planet's name, so column 2 gives the "World 2" that tests expect.
  // Use a different column for each colony in a test. Morale is the same for all of them, which
  // leaves population as the figure a test varies.
  classColony* Colony(LONG owner, LONG column, LONG population) {
    classColony* colony = world.AddColony(column, 5, owner, population);
    colony->GetPlanet()->SetName(("World " + std::to_string(column)).c_str());
    colony->m_lMorale = 50;
    colony->GetPlanet()->SetActive(true);
    return colony;
  }
  // Sends the activation straight to the page, with no pointer input involved. A failed lookup
  // (0xFFFF) ends only this helper, and the calling test carries on.
  void Press(const char* objId) {
    const WORD field = page->Field(objId);
    ASSERT_NE(field, 0xFFFF) << objId;
    page->OnMessage(page, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0);
  }
  // The population row's rank texts.
  std::pair<std::string, std::string> PopulationRanks() {
    // Row 0 holds population only until a header press reorders the rows. A missing row gives two
    // empty strings, so the comparison fails instead of crashing.
    CPlanetDetailsStatsEntryWnd* row = page->StatRow(0);
    if (row == nullptr) return {};
    return {row->civRankText, row->galaxyRankText};
  }

  // Members are built in this order and destroyed in reverse, so the install and the world outlive
  // the harness and its windows.
  qvtest::ScreensInstall install;
  qvtest::ColonyWorld world;
  qvtest::WindowHarness harness;
  qvtest::InGame game;
  CPopupManager popups;
  CGameScreen* gameScreen = nullptr;
  CPlanetDetailsWnd* page = nullptr;
};

TEST_F(PlanetDetailsTest, TheOrdinalAbbreviationsFollowTheLastDigitButEleven) {
  struct Case {
    unsigned long n;
    const char* suffix;
  };
  const Case cases[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},  {10, "th"}, {11, "th"},
                        {12, "nd"}, {13, "rd"}, {21, "st"}, {111, "st"}, {0, "th"}};
  for (const Case& c : cases) EXPECT_EQ(CPlanetDetailsWnd::OrdinalSuffix(c.n), c.suffix) << c.n;
}

TEST_F(PlanetDetailsTest, TheOnlyColonyRanksFirstOfOneAndHasNoBonuses) {
  ASSERT_EQ(g_pPlanetDetailsWnd, page);
  ASSERT_EQ(gameScreen->SubScreen(CPlanetDetailsWnd::kGameScreenMode), page);
  classColony* colony = Colony(0, 2, 3000);
  page->SetPlanet(colony->GetPlanet(), true);
  EXPECT_EQ(page->FieldText("Planet_Details_Screen_Title"), "World 2");
  EXPECT_EQ(page->FieldText("Planet_Details_Class_Title"), "Class 5 planet");
  // No surface: the maintenance row is left out.
  ASSERT_EQ(page->GetStatsList()->rows.size(), 9u);
  // With a single colony in both lists every statistic ranks 1 of 1 whatever its value, so one
  // loop can check all nine rows.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(page->StatRow(i)->civRankText, "1st of 1") << i;
    EXPECT_EQ(page->StatRow(i)->galaxyRankText, "1st of 1") << i;
  }
  EXPECT_NE(page->StarbaseText().find("No starbase bonuses"), std::string::npos);
  EXPECT_NE(page->StarbaseText().find("No mining base bonuses"), std::string::npos);
  EXPECT_EQ(page->BonusText(), "");
  EXPECT_FALSE(page->IsFieldDisabled("Planet_Details_Rename_Button"));
  EXPECT_TRUE(page->IsFieldDisabled("Planet_Details_Homeworld_Button"));
  EXPECT_FALSE(page->IsFieldDisabled("Planet_Details_Gov_Button"));
}

TEST_F(PlanetDetailsTest, RanksCountAmongTheLocalEmpiresAndAllColonies) {
  // Populations: local 5000, 3000 (the shown one), 3000; AI 9000. Equal
  // figures rank by planet index.
  Colony(0, 2, 5000);
  classColony* shown = Colony(0, 5, 3000);
  Colony(0, 8, 3000);
  classColony* foreign = Colony(1, 11, 9000);
  page->SetPlanet(shown->GetPlanet(), true);
  // Locally only 5000 is ahead and the tie at 3000 goes to the shown colony, giving 2nd of 3.
  // Across the galaxy 9000 and 5000 are ahead, giving 3rd of 4.
  EXPECT_EQ(PopulationRanks(), std::make_pair(std::string("2nd of 3"), std::string("3rd of 4")));
  // Another empire's planet is not in the local list: its rank there is the
  // list's length.
  page->SetPlanet(foreign->GetPlanet(), true);
  // By population 9000 would lead the local colonies too, so 3rd of 3 can only come from the
  // not-in-list case.
  EXPECT_EQ(PopulationRanks(), std::make_pair(std::string("3rd of 3"), std::string("1st of 4")));
  EXPECT_TRUE(page->IsFieldDisabled("Planet_Details_Rename_Button"));
  EXPECT_TRUE(page->IsFieldDisabled("Planet_Details_Gov_Button"));
}

TEST_F(PlanetDetailsTest, HeaderPressesSortAscendingThenDescending) {
  classColony* colony = Colony(0, 2, 3000);
  page->SetPlanet(colony->GetPlanet(), true);
  // Fetches row 0 anew on every call, because each press can put a different row there.
  const auto firstTitle = [&] { return page->StatRow(0)->sortName; };
  Press("Planet_Details_Stat_Name_Button");
  EXPECT_EQ(firstTitle(), "Approval");
  Press("Planet_Details_Stat_Name_Button");
  EXPECT_EQ(firstTitle(), "Tax revenue");
  Press("Planet_Details_Stat_Name_Button");
  // The third press shows that the direction toggles and does not return to an unsorted order.
  EXPECT_EQ(firstTitle(), "Approval");
}

TEST_F(PlanetDetailsTest, TheDescriptionFillsItsTokensAndLeavesUnknownOnesEmpty) {
  // The second topic's [ACQUIREDTEXT] is filled with the first topic's phrase, whose own tokens
  // are filled as well.
  const char* xml = R"(<Topics>
      <Topic Name="PlanetPara_AcquireText_Colonized"><Phrase Morality="1"><Speaker Name="Generic"/>
        <Text>settled by [EMPIRENAME] in [DATEOFACQUIRE] from [ACQUIREDFROMEMPIRENAME]</Text></Phrase></Topic>
      <Topic Name="PlanetPara_MidQuality"><Phrase Morality="1"><Speaker Name="Generic"/>
        <Text>[PLANETNAME] of [SHORTEMPIRENAME], near [CULTUREHIGHEMPIRENAME]: [ACQUIREDTEXT]</Text></Phrase></Topic>
    </Topics>)";
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml));
  // The topics are shared beyond this test and are cleared on its last line. Keep to EXPECT checks
  // from here on, since a failing ASSERT would return before the clearing.
  LoadTopics(StandardTopics(), doc);
  world.local->Banner().m_ShortEmpireName = "Ardents";
  classColony* colony = Colony(0, 2, 3000);
  colony->m_lAcquisitionKind = 1;
  colony->m_wAcquisitionTurn = 96;
  page->SetPlanet(colony->GetPlanet(), true);
  const std::string& text = page->DescriptionText();
  EXPECT_NE(text.find("World 2"), std::string::npos) << text;
  EXPECT_NE(text.find("Ardent Union"), std::string::npos) << text;
  EXPECT_NE(text.find("2228"), std::string::npos) << text;
  // The culture and previous-owner tokens have no value here, which leaves "near :" and the
  // trailing space after "from".
  EXPECT_EQ(text, "World 2 of Ardents, near : settled by Ardent Union in 2228 from ");
  ClearStandardTopics();
}

TEST_F(PlanetDetailsTest, NextAndPreviousWalkTheOwnersPlanets) {
  classColony* first = Colony(0, 2, 3000);
  classColony* second = Colony(0, 5, 2000);
  Colony(1, 8, 2000);
  page->SetPlanet(first->GetPlanet(), true);
  Press("Planet_Details_Next_Button");
  EXPECT_EQ(page->GetPlanet(), second->GetPlanet());
  Press("Planet_Details_Previous_Button");
  EXPECT_EQ(page->GetPlanet(), first->GetPlanet());
}

TEST_F(PlanetDetailsTest, LookingAtThePageChangesNoState) {
  classColony* own = Colony(0, 2, 3000);
  Colony(1, 5, 2500);
  own->m_lAcquisitionKind = 2;
  // Taken after the last setup write and before the first page call, so a change to hashed state
  // by showing, switching, stepping or sorting makes the final comparison fail.
  const ULONGLONG hash = world.Galaxy().Saves().ComputeStateHash();
  page->SetPlanet(own->GetPlanet(), true);
  gameScreen->SwitchScreen(CPlanetDetailsWnd::kGameScreenMode, false);
  Press("Planet_Details_Next_Button");
  Press("Planet_Details_CivRank_Button");
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), hash);
}

}  // namespace
