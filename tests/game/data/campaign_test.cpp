/*
 * Takes a campaign through its life: reading its text, following win and loss branches, and
 * saving, restoring and deleting progress. The Load helper writes a campaign file into a temporary
 * install folder and reads it back, while Progress turns a campaign into a byte string, so two
 * equal strings stand for equal progress. Some tests patch those bytes at offsets worked out from
 * the record's layout, and TitleOnlyRecord writes an older layout by hand. A change to the layout
 * therefore has to be followed in those places.
 */
#include "data/campaign.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/edition.h"
#include "core/membuffer.h"
#include "platform/files.h"
#include "tests/game/data/game_test_support.h"
#include "tests/support/written_bytes.h"

namespace {

using CampaignRef = qvtest::RefHolder<CCampaign>;

// Sections count from 0, but Win and Lose count missions from 1: in Mission0, Win=2 leads to
// Mission1 and Lose=1 replays Mission0. Mission2 names no successor, so it ends the campaign. The
// bar in Prologue is read as a line break.
constexpr const char* kThreeMissions =
    "[INFO]\nTitle=The Long Night\nPrologue=It began|at dusk\nMissions=3\n"
    "[Mission0]\nScenario=Scenarios\\dawn.qv2scenario\nMap=dawn.qv2map\nWin=2\nLose=1\n"
    "[Mission1]\nScenario=dusk\nMap=dusk\nWin=3\n"
    "[Mission2]\nScenario=night\nMap=night\n";

// A progress record of the layout before version 48: only the title names
// the campaign. Finished (mission -1), no missions, score 7. withVersion
// puts the record's own version (47) in front.
std::string TitleOnlyRecord(const char* title, bool withVersion) {
  MemBuffer b(nullptr);
  // A record that starts with its version is read with 0 as the last argument of ReadProgress; one
  // without it needs the version passed there, as the last test does with 5.
  if (withVersion) b.WriteValue(DWORD{47});
  b.WriteString(title);
  b.WriteValue(LONG{-1});
  b.WriteValue(LONG{7});
  b.WriteValue(DWORD{0});
  b.WriteString("");
  b.WriteString("");
  const std::string head = qvtest::WrittenText(b);
  // The sum covers every byte written so far, including the version when there is one, so head has
  // to be taken before the sum itself is added. The three values after it lie outside the sum.
  b.WriteValue(MemBuffer::ChecksumBytes(reinterpret_cast<const unsigned char*>(head.data()),
                                        static_cast<DWORD>(head.size())));
  b.WriteValue(LONG{0});
  b.WriteString("pic.png");
  b.WriteValue(LONG{0});
  return qvtest::WrittenText(b);
}

// m_log captures the log and also provides the temporary folders, so each test starts with its own
// install and user folders.
class CampaignTest : public ::testing::Test {
 protected:
  // Writes the campaign into the install's campaigns folder and loads it by
  // its bare name.
  CampaignRef Load(const std::string& name, const std::string& text) {
    m_log.Folders().WriteFile("install/Data/English/Campaigns/" + name + ".qv2campaign", text);
    CampaignRef campaign(new CCampaign());
    // The campaign is the return value, so the success flag goes into a member. The next Load
    // overwrites it; check it first.
    m_lastOk = campaign->Load(name.c_str());
    return campaign;
  }
  std::string Log() const { return m_log.Text(); }
  // The checksum is an output the call requires and is dropped here; tests compare the bytes
  // alone.
  std::string Progress(const CCampaign& campaign) {
    MemBuffer out(nullptr);
    DWORD checksum = 0;
    campaign.WriteProgress(out, checksum, false);
    return qvtest::WrittenText(out);
  }
  const qvtest::TempFolders& Folders() const { return m_log.Folders(); }

  qvtest::LogCapture m_log;
  bool m_lastOk = false;
};

TEST_F(CampaignTest, ReadsMissionsAndBranches) {
  CampaignRef c = Load("night", kThreeMissions);
  EXPECT_TRUE(m_lastOk) << Log();
  EXPECT_EQ(c->GetFilePath(), Folders().Install() + "/Data/English/Campaigns/night.qv2campaign");
  EXPECT_EQ(c->GetName(), "The Long Night");
  EXPECT_EQ(c->GetPrologue(), "It began\nat dusk");
  // The text names no image, so this is the default.
  EXPECT_EQ(c->GetImage(), "Gfx\\Loading\\Campaign_01.png");
  ASSERT_EQ(c->GetMissionCount(), 3u);
  EXPECT_STREQ(c->GetCurrentScenario(), "dawn");  // folder and extension go
  EXPECT_STREQ(c->GetCurrentMap(), "dawn");
  EXPECT_EQ(c->GetNextOnWin(0), 1);
  EXPECT_EQ(c->GetNextOnLoss(0), 0);
  EXPECT_EQ(c->GetNextOnWin(1), 2);
  // -1 stands for no next mission. Mission1 has no Lose line, so losing it ends the campaign.
  EXPECT_EQ(c->GetNextOnLoss(1), -1);
}

TEST_F(CampaignTest, BranchesOutsideTheMissionsEndTheCampaign) {
  // With three missions, 1 to 3 are the valid numbers and map to indexes 0 to 2; 0 also means the
  // first mission. A missing line and -1 end the campaign silently, while 9 and -4 end it with a
  // log entry and make Load return false.
  const struct {
    const char* win;
    LONG next;
    bool logged;
  } cases[] = {{"Win=1\n", 0, false},   {"Win=0\n", 0, false}, {"Win=3\n", 2, false}, {"", -1, false},
               {"Win=-1\n", -1, false}, {"Win=9\n", -1, true}, {"Win=-4\n", -1, true}};
  for (const auto& c : cases) {
    const std::string text = std::string("[INFO]\nMissions=3\n[Mission0]\nScenario=a\nMap=a\n") + c.win +
                             "[Mission1]\nScenario=b\nMap=b\n[Mission2]\nScenario=c\nMap=c\n";
    // The log grows over the whole loop, so its length before this load shows whether this case
    // added anything.
    const std::string before = Log();
    CampaignRef campaign = Load("branches", text);
    EXPECT_EQ(campaign->GetNextOnWin(0), c.next) << c.win;
    EXPECT_EQ(m_lastOk, !c.logged) << c.win;
    EXPECT_EQ(Log().size() > before.size(), c.logged) << c.win << Log();
  }
  EXPECT_NE(Log().find("[Mission0] Win 9 names no mission of 1..3"), std::string::npos) << Log();
}

TEST_F(CampaignTest, AMissionWithoutMapIsLoggedAndKept) {
  CampaignRef c =
      Load("nomap", "[INFO]\nMissions=2\n[Mission0]\nScenario=a\nMap=a\n[Mission1]\nScenario=b\n");
  // The mission without a map keeps its place and its scenario, so the count stays at 2.
  EXPECT_EQ(c->GetMissionCount(), 2u);
  EXPECT_STREQ(c->GetMissionScenario(1), "b");
  EXPECT_NE(Log().find("Error loading mission 1 from " + c->GetFilePath()), std::string::npos) << Log();
}

TEST_F(CampaignTest, MissionCountsAreBoundedByTheSectionsPresent) {
  // -1 gives no missions, 2000000000 is cut to the two sections that exist, and 1 leaves the
  // second section unused.
  const struct {
    const char* count;
    ULONG missions;
  } cases[] = {{"-1", 0}, {"2000000000", 2}, {"1", 1}};
  for (const auto& c : cases) {
    CampaignRef campaign =
        Load("count", std::string("[INFO]\nMissions=") + c.count +
                          "\n[Mission0]\nScenario=a\nMap=a\n[Mission1]\nScenario=b\nMap=b\n");
    EXPECT_EQ(campaign->GetMissionCount(), c.missions) << c.count;
  }
  EXPECT_NE(Log().find("Missions -1"), std::string::npos) << Log();
}

TEST_F(CampaignTest, AMissingFileIsAnEmptyCampaignNamedAfterIt) {
  CampaignRef c(new CCampaign());
  // The path is passed straight to the campaign, not through the helper, because the helper would
  // create the file.
  c->Load((Folders().Root() + "/Lost Cause.qv2campaign").c_str());
  EXPECT_EQ(c->GetName(), "Lost Cause");
  EXPECT_EQ(c->GetMissionCount(), 0u);
  EXPECT_EQ(c->GetCurrentScenario(), nullptr);
  EXPECT_TRUE(c->IsLastMission(true));
  // Without a current mission Advance does nothing: 50 points are offered and the score stays 0.
  c->Advance(true, 50);
  EXPECT_EQ(c->GetScore(), 0);
}

TEST_F(CampaignTest, AdvanceFollowsTheBranchesAndStopsWhenFinished) {
  CampaignRef c = Load("night", kThreeMissions);
  EXPECT_FALSE(c->IsLastMission(true));
  // Points count only on a win, so the 99 offered here are dropped.
  c->Advance(false, 99);  // a loss replays mission 0
  EXPECT_EQ(c->GetCurrentMission(), 0);
  EXPECT_EQ(c->GetScore(), 0);
  c->Advance(true, 10);
  c->Advance(true, 20);
  EXPECT_STREQ(c->GetCurrentScenario(), "night");
  EXPECT_TRUE(c->IsLastMission(true));
  // Standing on the last mission is not yet a victory. The win below is what sets it and brings
  // the score to 10 + 20 + 30 = 60.
  EXPECT_FALSE(c->HasWon());
  c->Advance(true, 30);
  EXPECT_TRUE(c->IsFinished());
  EXPECT_TRUE(c->HasWon());
  EXPECT_EQ(c->GetScore(), 60);
  EXPECT_EQ(c->GetCurrentScenario(), nullptr);
  // Comparing the whole record catches any field that a late Advance might still change, not just
  // the score.
  const std::string finished = Progress(*c);
  c->Advance(true, 40);
  c->Advance(false, 0);
  EXPECT_EQ(Progress(*c), finished);
}

TEST_F(CampaignTest, ProgressRoundTripsThroughItsFile) {
  CampaignRef c = Load("night", kThreeMissions);
  c->Advance(true, 25);
  // Advancing alone writes nothing; the file appears only with SaveProgress.
  EXPECT_FALSE(HasCampaignProgress(c->GetFilePath().c_str()));
  ASSERT_TRUE(c->SaveProgress()) << Log();
  // The file is named after the campaign file, not its title.
  EXPECT_TRUE(plat::FileExists(Folders().User() + "/night.campaignsav"));
  EXPECT_TRUE(HasCampaignProgress(c->GetFilePath().c_str()));

  CampaignRef again(new CCampaign());
  // This object has read no campaign before, so the missions as well as the position must come
  // back through the progress file.
  ASSERT_TRUE(again->LoadProgress("night")) << Log();
  EXPECT_EQ(Progress(*again), Progress(*c));
  EXPECT_EQ(again->GetCurrentMission(), 1);
  EXPECT_EQ(again->GetScore(), 25);
  EXPECT_FALSE(again->IsTampered());

  // Deleting removes the file and also sends the object in memory back to its first mission.
  again->DeleteProgress();
  EXPECT_FALSE(HasCampaignProgress(c->GetFilePath().c_str()));
  EXPECT_EQ(again->GetCurrentMission(), 0);
  EXPECT_FALSE(again->LoadProgress("night"));
}

// The base game keeps no progress file: it writes none, reads none and
// leaves the expansion's alone.
TEST_F(CampaignTest, TheBaseGameKeepsNoProgressFile) {
  CampaignRef c = Load("night", kThreeMissions);
  c->Advance(true, 25);
  const std::string file = Folders().User() + "/night.campaignsav";
  {
    // The edition is switched for this block only. Once it ends, the next SaveProgress writes the
    // file.
    ScopedEdition base(Edition::Base);
    // Saving reports success although nothing is written, so a caller sees no error in the base
    // game.
    EXPECT_TRUE(c->SaveProgress()) << Log();
    EXPECT_FALSE(plat::FileExists(file));
  }
  ASSERT_TRUE(c->SaveProgress()) << Log();
  // Holds to the end of the test, this time with a progress file on disk that must be ignored.
  ScopedEdition base(Edition::Base);
  EXPECT_FALSE(HasCampaignProgress(c->GetFilePath().c_str()));
  CampaignRef again(new CCampaign());
  EXPECT_FALSE(again->LoadProgress("night"));
  EXPECT_EQ(again->GetCurrentMission(), 0);
  // The mission in memory is reset, but the file must survive.
  c->DeleteProgress();
  EXPECT_EQ(c->GetCurrentMission(), 0);
  EXPECT_TRUE(plat::FileExists(file));
}

TEST_F(CampaignTest, AChangedByteSetsTheTamperedFlag) {
  CampaignRef c = Load("night", kThreeMissions);
  c->Advance(true, 25);
  std::string record = Progress(*c);
  // The score is the fourth value after the version, name and path.
  const std::size_t score = 4 + 4 + c->GetName().size() + 4 + c->GetFilePath().size() + 4;
  // Before the score lie the version, the length and text of the name and of the path, and the
  // mission number. Replacing its lowest byte turns 25 into 125, while the stored checksum still
  // belongs to 25.
  record[score] = 125;
  CampaignRef changed(new CCampaign());
  DWORD consumed = 0;
  // A checksum that does not match is no reason to refuse the record: the call returns 1, takes
  // the score and sets the flag.
  ASSERT_EQ(changed->ReadProgress(record.data(), static_cast<DWORD>(record.size()), consumed, 0), 1);
  EXPECT_EQ(consumed, record.size());
  EXPECT_EQ(changed->GetScore(), 125);
  EXPECT_TRUE(changed->IsTampered());
  // The flag stays with the progress once it is saved again.
  CampaignRef again(new CCampaign());
  const std::string resaved = Progress(*changed);
  again->ReadProgress(resaved.data(), static_cast<DWORD>(resaved.size()), consumed, 0);
  EXPECT_TRUE(again->IsTampered());
}

TEST_F(CampaignTest, AVersion47RecordFindsItsFileByTitle) {
  // Only the file this writes is needed; the campaign object is dropped at once.
  Load("night", kThreeMissions);
  const std::string record = TitleOnlyRecord("the long night", true);
  CampaignRef c(new CCampaign());
  DWORD consumed = 0;
  ASSERT_EQ(c->ReadProgress(record.data(), static_cast<DWORD>(record.size()), consumed, 0), 1) << Log();
  EXPECT_EQ(c->GetFilePath(), Folders().Install() + "/Data/English/Campaigns/night.qv2campaign");
  // Taken from the file that was found, not from the title in the record.
  EXPECT_EQ(c->GetProgressName(), "night");
  EXPECT_FALSE(c->IsTampered());
  // The search ignores case, as the record's lower-case title already required.
  EXPECT_EQ(FindCampaignFile("THE LONG NIGHT"), c->GetFilePath());
  EXPECT_EQ(FindCampaignFile("Another Night"), "");
  EXPECT_EQ(FindCampaignFile(""), "");
}

TEST_F(CampaignTest, ARecordThatDoesNotFitLoadsNothing) {
  CampaignRef source = Load("night", kThreeMissions);
  const std::string good = Progress(*source);
  // Skips the version, the name and path with their lengths, and 8 bytes for mission number and
  // score, which lands on the mission count.
  const std::size_t missions = 4 + 4 + source->GetName().size() + 4 + source->GetFilePath().size() + 8;
  std::string hugeCount = good;
  // Lowest byte first, this reads as 2147483647 missions.
  hugeCount.replace(missions, 4, std::string("\xff\xff\xff\x7f", 4));
  // Past the count (4 bytes) come two texts of 4 length bytes and 4 letters each, so the branch
  // starts 20 bytes after missions. The 7 written there lies beyond the indexes 0 to 2.
  std::string badBranch = good;
  // The first mission's win branch follows its two texts ("dawn", "dawn").
  badBranch.replace(missions + 4 + 8 + 8, 4, std::string("\x07\0\0\0", 4));
  const struct {
    const char* what;
    std::string record;
  } cases[] = {
      {"mission count", hugeCount}, {"branch", badBranch}, {"cut short", good.substr(0, good.size() - 3)}};
  for (const auto& c : cases) {
    CampaignRef target = Load("night", kThreeMissions);
    // Moves the target away from the state in the record, so that even a partly applied read would
    // show in the comparison below.
    target->Advance(true, 5);
    const std::string before = Progress(*target);
    DWORD consumed = 0;
    EXPECT_EQ(target->ReadProgress(c.record.data(), static_cast<DWORD>(c.record.size()), consumed, 0), 0)
        << c.what;
    EXPECT_EQ(Progress(*target), before) << c.what;
  }
}

TEST_F(CampaignTest, ProgressNamesThatAreNoPlainFileNamesAreRefused) {
  // A version-47 record carries only the title; "../x" finds no campaign
  // file, so the title would name the progress file.
  const std::string record = TitleOnlyRecord("../x", false);
  CampaignRef c(new CCampaign());
  DWORD consumed = 0;
  ASSERT_EQ(c->ReadProgress(record.data(), static_cast<DWORD>(record.size()), consumed, 5), 1) << Log();
  EXPECT_EQ(c->GetName(), "../x");
  // The title itself is kept, but the progress name stays empty, and saving then fails.
  EXPECT_EQ(c->GetProgressName(), "");
  EXPECT_FALSE(c->SaveProgress());
  // Joined to the user folder, the title would lead out of it, so this place is checked as well as
  // the folder itself.
  EXPECT_FALSE(plat::FileExists(Folders().Root() + "/x.campaignsav"));
  EXPECT_TRUE(plat::ListFolder(Folders().User(), "*").empty());
  EXPECT_FALSE(c->LoadProgress("../x"));
  EXPECT_FALSE(HasCampaignProgress("../x/..campaign"));
}

}  // namespace
