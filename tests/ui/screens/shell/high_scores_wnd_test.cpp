// The high-score table from its shipped package over a temporary install and
// user folder: the default table written once into a missing folder and
// never into an existing one, one row per file, scores of 0 read but not
// listed, ranks in the sorted order, and details kept when nothing is listed.
#include "ui/screens/shell/high_scores_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"

namespace {

std::string ScoreFile(const char* leader, int score, const char* gameId) {
  return std::string("<Omnirank>\n<Game>\n<Score>") + std::to_string(score) + "</Score>\n<GameID>" + gameId +
         "</GameID>\n<RaceName>Race of " + leader + "</RaceName>\n<LeaderName>" + leader +
         "</LeaderName>\n<GalaxySize>5</GalaxySize>\n</Game>\n</Omnirank>\n";
}

class HighScoresWndTest : public ::testing::Test {
 protected:
  HighScoresWndTest() { window = CreateHighScoresWindow(harness.root()); }

  std::string Default() const { return folders.Install() + "/Umbrath/Data/DefaultHighScores"; }
  // Rows in display order: "rank leader score".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    window->List()->ForEachDisplayed([&](CCustomListBoxEntry* entry) {
      auto* row = static_cast<CHighScoresEntry*>(entry);
      rows.push_back(std::string(row->GetFieldText(row->GetFieldId("High_Scores_Rank_Title"))) + " " +
                     row->GetFieldText(row->GetFieldId("High_Scores_Race_Title")) + " " +
                     row->GetFieldText(row->GetFieldId("High_Scores_Score_Value")));
      return true;
    });
    return rows;
  }
  std::string Detail(const char* objId) { return window->GetFieldText(window->Field(objId)); }

  qvtest::ScreensInstall install;
  qvtest::SmallGalaxy world;
  qvtest::WindowHarness harness;
  qvtest::TempFolders folders;
  CHighScoresWnd* window = nullptr;
};

TEST_F(HighScoresWndTest, AMissingDefaultFolderIsMadeAndFilledOnceThenOnlyRead) {
  ASSERT_FALSE(plat::DirectoryExists(Default()));
  window->Show();
  const std::vector<std::string> written = plat::ListFolder(Default(), "*.xml");
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(Rows().size(), written.size());
  window->Hide(0);
  EXPECT_EQ(window->EntryCount(), 0u) << "hiding frees the records";

  // A record removed from the existing folder stays removed.
  ASSERT_TRUE(plat::DeleteFile(Default() + "/" + written.front()));
  window->Show();
  EXPECT_EQ(plat::ListFolder(Default(), "*.xml").size(), written.size() - 1);
  EXPECT_EQ(Rows().size(), written.size() - 1);
}

TEST_F(HighScoresWndTest, AnExistingDefaultFolderIsReadAndLeftUntouched) {
  const std::string mine = ScoreFile("Ana", 700, "22310101");
  const std::string path = folders.WriteFile("install/Umbrath/Data/DefaultHighScores/mine.xml", mine);
  window->Show();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Ana 700"}));
  EXPECT_EQ(plat::ListFolder(Default(), "*"), (std::vector<std::string>{"mine.xml"}));
  EXPECT_EQ(qvtest::ReadFileBytes(path), mine);
}

TEST_F(HighScoresWndTest, OneRowPerFileSortedHighestFirstAndScoreZeroNotListed) {
  folders.WriteFile("install/Umbrath/Data/DefaultHighScores/a.xml", ScoreFile("Ana", 300, "22310101"));
  // One game kept in all three folders: a row for each file.
  for (const char* folder : {"install/Umbrath/Data/DefaultHighScores", "user/SandboxGames", "user/Omnirank"})
    folders.WriteFile(std::string(folder) + "/same.xml", ScoreFile("Bo", 900, "22320304"));
  folders.WriteFile("user/SandboxGames/zero.xml", ScoreFile("Cy", 0, "22330101"));
  folders.WriteFile("user/Omnirank/low.xml", ScoreFile("Di", 5, "22340101"));
  window->Show();
  EXPECT_EQ(window->EntryCount(), 6u) << "the score-0 game is read";
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Bo 900", "2 Bo 900", "3 Bo 900", "4 Ana 300", "5 Di 5"}));
  // The first row is selected and fills the details.
  EXPECT_EQ(Detail("High_Scores_Race_Title"), "Race of Bo");
  EXPECT_EQ(Detail("High_Scores_Score_Value"), "900");
  EXPECT_EQ(Detail("High_Scores_Date_Value"), "03/04/2232");
}

TEST_F(HighScoresWndTest, WithNothingListedTheDetailsKeepTheirTexts) {
  folders.WriteFile("user/Omnirank/one.xml", ScoreFile("Ana", 300, "22310101"));
  ASSERT_TRUE(plat::CreateFolder(Default()));
  window->Show();
  ASSERT_EQ(Rows().size(), 1u);
  window->Hide(0);
  ASSERT_TRUE(plat::DeleteFile(folders.User() + "/Omnirank/one.xml"));
  window->Show();
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Detail("High_Scores_Race_Title"), "Race of Ana");
  EXPECT_EQ(Detail("High_Scores_Score_Value"), "300");
}

}  // namespace
