// The high-score table and the ranking service's character screen on the GL
// device. The table reads three fixture games from a temporary install (the
// first selected, its details beside the list); the character screen shows a
// fixture character without a portrait, with an empire and two medals.
#include <gtest/gtest.h>

#include <string>

#include "scene3d/resource_manager.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/screens/shell/high_scores_wnd.h"
#include "ui/screens/shell/omnirank_wnd.h"

namespace ranking_screens_gl_test {

// Draws two ranking screens from fixed data and lets an input script take their pictures. The
// score table gets its rows from XML files that Game composes and the test writes into the
// temporary folders before the window is made, while the character screen is handed a filled
// record after it is shown. Both tests start the resource manager once the harness has a device,
// and delete the windows before they shut it down.
std::string Game(const char* leader, const char* race, int score, int size, int difficulty,
                 const char* gameId, const char* colour, const char* logo) {
  return std::string("<Omnirank><Game><Score>") + std::to_string(score) + "</Score><GalaxySize>" +
         std::to_string(size) + "</GalaxySize><Difficulty>" + std::to_string(difficulty) +
         "</Difficulty><Weeks>2</Weeks><Months>3</Months><Years>1</Years><Alignment>70</Alignment><GameID>" +
         gameId + "</GameID><RaceName>" + race + "</RaceName><LeaderName>" + leader +
         "</LeaderName><RaceLogo>" + logo + "</RaceLogo><InterfaceColor>" + colour +
         "</InterfaceColor></Game></Omnirank>";
}

// Needs the GL device to exist already, so the tests call it after checking the harness. It
// returns void because ASSERT_EQ leaves a function with a plain return.
void StartResources() {
  ASSERT_EQ(InitializeGlobalResourceManager(), S_OK);
  ResourceManagerSetBaseDirectory("gfx");
  ResourceManagerRegisterFiles("gfx", "*.png");
}

TEST(RankingScreensGl, HighScoreTableOfThreeGames) {
  qvtest::ScreensInstall install;
  qvtest::SmallGalaxy world;
  qvtest::TempFolders folders;
  // Each game goes into a different folder (the install's defaults, the sandbox games, the ranking
  // games), so the table has to gather from three places. The scores 2140, 3875 and 960 are
  // deliberately not in order of writing.
  folders.WriteFile("install/Umbrath/Data/DefaultHighScores/a.xml",
                    Game("Admiral Ysa Marrow", "Quorl Union", 2140, 8, 6, "2231040512000000", "-16744320",
                         "Gfx\\Race\\RaceLogo01.png"));
  folders.WriteFile("user/SandboxGames/b.xml",
                    Game("Warden Tal Oru", "Vesh Concord", 3875, 12, 9, "2232110118000000", "-7864320",
                         "Gfx\\Race\\RaceLogo03.png"));
  folders.WriteFile("user/Omnirank/c.xml", Game("Envoy Sefa Orlund", "Rovevu Rarevoza", 960, 5, 3,
                                                "2233022709000000", "-4652865", "Gfx\\Race\\RaceLogo04.png"));
  const std::string script = qvtest::WindowHarness::InputScript("high_scores_table.txt");
  // Checked before any window exists, since a script without screenshots could run to its end and
  // leave no picture.
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  {
    // The inner block ends the harness before the folders, the galaxy and the install declared
    // outside it.
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 860, 580);
    ASSERT_NE(harness.device(), nullptr);
    StartResources();
    CHighScoresWnd* table = CreateHighScoresWindow(harness.root());
    table->Show();
    // Moved to the corner so that the dialog starts at the origin of the 860 x 580 picture.
    table->SetPosition(0, 0);
    ASSERT_NE(table->List(), nullptr);
    harness.SetOwnerUnderTest(table);
    EXPECT_TRUE(harness.RunScript(script));
    // The windows go while the resource manager still exists, because they may hold textures from
    // it.
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
}

TEST(RankingScreensGl, CharacterScreenWithAFixtureCharacter) {
  qvtest::ScreensInstall install;
  const std::string script = qvtest::WindowHarness::InputScript("ranking_character.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(script));
  {
    qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 1024, 768);
    ASSERT_NE(harness.device(), nullptr);
    StartResources();
    COmnirankWnd* ranking = CreateOmnirankWindow(harness.root());
    // No client: the screen only shows, and the fixture fills it.
    ranking->Show();
    OmnirankCharacter record;
    record.name = "Ava Quill";
    record.score = 1520;
    record.rank = 14;
    record.games = 9;
    record.averageDifficulty = 4;
    record.morality = 72;
    record.hasEmpire = true;
    record.empireName = "Azure Compact";
    record.empireRank = 3;
    record.empireGalaxyCount = 27;
    record.empireWebsite = "https://azure.example.invalid";
    // Both medals share one image and differ in their names alone.
    record.medals = {{"./gfx/Omnirank/NoEmpire.png", "First Contact"},
                     {"./gfx/Omnirank/NoEmpire.png", "Ten Wins"}};
    ranking->FillCharacter(record);
    harness.SetOwnerUnderTest(ranking);
    EXPECT_TRUE(harness.RunScript(script));
    harness.root()->DeleteChildren();
    DestroyGlobalResourceManager();
  }
}

}  // namespace ranking_screens_gl_test
