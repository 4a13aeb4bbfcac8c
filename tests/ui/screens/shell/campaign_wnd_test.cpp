// The campaign screens over the bundled three-mission campaign ("Embers of
// the Rim"), with the player's folders in a temporary folder: a row opens
// only with progress or saves, the Continue options for the same and
// another campaign, the road after a lost mission with its progress
// written, the newest save continued unless it is an end-of-game save, a
// campaign title that would leave the user folder, and the mission start
// with its scenario (or, when that cannot be read, without one).
#include "ui/screens/shell/campaign_wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/campaign.h"
#include "data/scenario.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_victory.h"
#include "galaxy/game_setup.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "shell/game_start.h"
#include "shell/save_file_manager.h"
#include "shell/shell_screens.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/popup_manager.h"

namespace {

constexpr int kCampaignMissionKind = 42;
constexpr const char* kRimTitle = "Embers of the Rim";

// The bundled data as the install folder (the temporary folders give an
// empty one), so the campaigns and their scenarios are found.
void CampaignUseBundledInstall() {
  // The last argument overwrites a value already set, so the call has to come after a TempFolders
  // is built, whose own setting would otherwise win. Each loop that makes a fresh one calls this
  // again.
  setenv("QV2_INSTALL_DIR", qvtest::FixturePath("../../gamedata").c_str(), 1);
}

// SetUp publishes the process manager, the popups and the shell screens through globals that point
// at members of this fixture, and TearDown takes them back before the members go. The game setup
// is global too, so the campaign and scenario a test leaves there are released, or the next test
// would start with them. Outside the last test, attached processes are not run.
class CampaignWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CampaignUseBundledInstall();
    processes = CProcessManager::Create();
    g_pProcessManager = processes.get();
    SetShellScreens(&screens);
    g_pPopupManager = &popups;
    saves = CreateCampaignSaveListWindow(harness.root());
    screen = CreateCampaignWindow(harness.root());
  }
  void TearDown() override {
    g_GameSetup.pCampaign.Reset();
    g_GameSetup.pScenario.Reset();
    g_GameSetup.CampaignFile.clear();
    world.Galaxy().Scenario().SetCampaign(nullptr);
    popups.Clear(0);
    g_pPopupManager = nullptr;
    processes->DetachAll();
    g_pProcessManager = nullptr;
    SetShellScreens(nullptr);
  }

  void Open() {
    screen->Show();
    ASSERT_NE(screen->List(), nullptr) << "the package did not load";
  }
  // Every call walks the displayed rows afresh, so callers need not keep a row pointer across a
  // change of the list; the result is null when the campaign is not listed. The cast relies on
  // this list holding campaign rows alone.
  CCampaignListEntryWnd* Row() {
    CCampaignListEntryWnd* found = nullptr;
    screen->List()->ForEachDisplayed([&](CCustomListBoxEntry* entry) {
      auto* row = static_cast<CCampaignListEntryWnd*>(entry);
      if (row->Title() == kRimTitle) found = row;
      return found == nullptr;
    });
    return found;
  }
  std::string SaveFolder() { return plat::UserDataFolder() + "/" + kRimTitle; }
  void WriteSave(const char* name) {
    plat::CreateFolder(SaveFolder());
    // The content is filler and no readable save, so a test may list it or see a load process
    // attached for it, but must not run that process.
    const std::string bytes(2000, 'x');
    ASSERT_TRUE(plat::ReplaceFile(SaveFolder() + "/" + name + ".sav", bytes.data(), bytes.size()));
  }
  LONG Processes(LONG type) {
    std::vector<SmartPtr<CProcess>> found;
    processes->FindByType(type, found);
    return static_cast<LONG>(found.size());
  }
  // A missing control and a null text both give an empty string, but Row() itself is used
  // unchecked: the caller has to assert first that the row exists.
  std::string RowText(const char* objId) {
    MWin* control = Row()->GetFieldWindow(Row()->Field(objId));
    const char* text = control != nullptr ? control->GetText() : nullptr;
    return text != nullptr ? text : "";
  }

  qvtest::ScreensInstall install;
  qvtest::SmallGalaxy world;
  qvtest::TempFolders folders;
  CProcessManager::Owner processes;
  HeadlessShellScreens screens;
  qvtest::WindowHarness harness;
  CPopupManager popups;
  CCampaignSaveListWnd* saves = nullptr;
  CCampaignWnd* screen = nullptr;
};

TEST_F(CampaignWndTest, ACampaignWithoutProgressOrSavesStaysClosedAndContinuePlaysItsFirstMission) {
  Open();
  ASSERT_NE(Row(), nullptr);
  EXPECT_EQ(screen->CurrentTitle(), kRimTitle);
  EXPECT_TRUE(plat::DirectoryExists(SaveFolder())) << "the title names its folder";
  // Opening is requested but refused, since there is neither progress nor a save to offer.
  Row()->SetCollapsed(false);
  EXPECT_TRUE(Row()->IsCollapsed());
  screen->Continue();
  EXPECT_EQ(screen->ChosenOption(), CAMPAIGN_RESTART) << "no progress: the campaign file";
  ASSERT_NE(g_GameSetup.pCampaign.Get(), nullptr);
  EXPECT_EQ(g_GameSetup.GalaxySize, GameSetupRecord::FIRST_CUSTOM_MAP_SIZE);
  ASSERT_NE(g_GameSetup.pScenario.Get(), nullptr);
  EXPECT_EQ(g_GameSetup.pScenario->GetTitle(), "Landfall at Cinder Gate");
  EXPECT_NE(g_GameSetup.CustomMap.find("rimLanding.qv2map"), std::string::npos);
  EXPECT_EQ(Processes(PROCESS_CREATE_GAME), 1);
  EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{kCampaignMissionKind});
  EXPECT_TRUE(screen->IsHidden());
}

TEST_F(CampaignWndTest, SavesWithoutProgressOpenTheRowWithLoadSaveGame) {
  WriteSave("Cinder Gate");
  Open();
  ASSERT_NE(Row(), nullptr);
  EXPECT_FALSE(Row()->IsCollapsed()) << "the selected row opens with its saves";
  MWin* load = Row()->GetFieldWindow(Row()->Field("LoadSaveGame"));
  ASSERT_NE(load, nullptr);
  EXPECT_FALSE(load->IsHidden());
  // Choosing it shows the campaign's saves.
  Row()->ChooseOption(CAMPAIGN_LOAD_SAVE);
  screen->Continue();
  EXPECT_FALSE(saves->IsHidden());
  EXPECT_EQ(saves->Folder(), kRimTitle);
  ASSERT_NE(saves->SelectedRow(), nullptr);
  EXPECT_STREQ(saves->SelectedRow()->GetName(), "Cinder Gate");
}

TEST_F(CampaignWndTest, ContinueOptionsOnTheSameAndAnotherCampaign) {
  struct Case {
    const char* what;
    LONG option;
    bool progress;  // a progress record at mission 2 exists
    bool same;      // the setup holds the screen's own campaign
    LONG chosen;    // the option carried out
    LONG mission;   // the mission started
  };
  // Missions count from 0, so the progress record at mission 2 starts index 1. An option that
  // cannot be carried out gives way to the next one: continuing a campaign the setup does not hold
  // becomes a mission restart, and a mission restart without progress becomes a campaign restart,
  // so the fifth case falls through both steps.
  const Case cases[] = {
      {"restart the campaign", CAMPAIGN_RESTART, true, false, CAMPAIGN_RESTART, 0},
      {"restart the mission from the progress", CAMPAIGN_RESTART_MISSION, true, false,
       CAMPAIGN_RESTART_MISSION, 1},
      {"restart the mission without progress", CAMPAIGN_RESTART_MISSION, false, false, CAMPAIGN_RESTART, 0},
      {"continue another campaign from its progress", CAMPAIGN_CONTINUE, true, false,
       CAMPAIGN_RESTART_MISSION, 1},
      {"continue another campaign without progress", CAMPAIGN_CONTINUE, false, false, CAMPAIGN_RESTART, 0},
      {"continue the same campaign after a win", CAMPAIGN_CONTINUE, true, true, CAMPAIGN_CONTINUE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::TempFolders fresh;
    CampaignUseBundledInstall();
    if (c.progress) {
      // A separate campaign object writes the progress: Advance moves it from index 0 to 1 and
      // SaveProgress puts that on disk, so the screen has to learn of it through the file.
      CCoreRef<CCampaign> played = CCoreRef<CCampaign>::Adopt(new CCampaign());
      ASSERT_TRUE(played->Load("emberRim"));
      played->Advance(true, 100);
      ASSERT_TRUE(played->SaveProgress());
    }
    Open();
    ASSERT_NE(Row(), nullptr);
    // The setup is given the very object the screen holds; without this the option would turn into
    // a mission restart, as in the fourth case.
    if (c.same) g_GameSetup.pCampaign = CCoreRef<CCampaign>(screen->Campaign());
    Row()->ChooseOption(c.option);
    // The popup of the previous case is still queued, and the check below expects exactly one.
    popups.Clear(0);
    screen->Continue();
    EXPECT_EQ(screen->ChosenOption(), c.chosen);
    ASSERT_NE(g_GameSetup.pCampaign.Get(), nullptr);
    EXPECT_EQ(g_GameSetup.pCampaign->GetCurrentMission(), c.mission);
    EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{kCampaignMissionKind});
    // The case that restarts the campaign wrote a progress record beforehand, so its absence shows
    // that the restart removes it.
    if (c.option == CAMPAIGN_RESTART) {
      EXPECT_FALSE(HasCampaignProgress(screen->Campaign()->GetFilePath().c_str()));
    }
    processes->DetachAll();
    // The next case selects the campaign afresh.
    screen->SetCampaign(CCoreRef<CCampaign>::Adopt(new CCampaign()).Get());
  }
}

TEST_F(CampaignWndTest, ALostMissionWithALoseBranchTakesTheOtherRoadAndWritesTheProgress) {
  Open();
  ASSERT_NE(Row(), nullptr);
  CCampaign* campaign = screen->Campaign();
  campaign->Advance(true, 50);  // on to mission 2, whose loss leads back to mission 1
  ASSERT_EQ(campaign->GetCurrentMission(), 1);
  world.Galaxy().Scenario().SetCampaign(campaign);
  world.Galaxy().Victory().m_lGameOver = 3;  // a defeat
  g_GameSetup.pCampaign = CCoreRef<CCampaign>(campaign);
  // The row was filled when the screen opened, before the defeat, so it needs a refresh to offer
  // the alternative mission.
  Row()->UpdateFields();
  EXPECT_EQ(RowText("ContinueMission"),
            g_pStringTable->GetString("CampaignListEntryWnd", "AlternativeMission"));
  Row()->ChooseOption(CAMPAIGN_CONTINUE);
  screen->Continue();
  EXPECT_EQ(campaign->GetCurrentMission(), 0);
  // The test advanced the campaign without saving it, so a record on disk must come from Continue.
  EXPECT_TRUE(HasCampaignProgress(campaign->GetFilePath().c_str()));
  ASSERT_NE(g_GameSetup.pScenario.Get(), nullptr);
  EXPECT_EQ(g_GameSetup.pScenario->GetTitle(), "Landfall at Cinder Gate");
  world.Galaxy().Victory().m_lGameOver = 0;
}

TEST_F(CampaignWndTest, TheNewestSaveIsContinuedUnlessItIsAnEndOfGameSave) {
  const std::string endGame = g_pStringTable->GetString("SaveGame", "EndGameSave");
  struct Case {
    const char* what;
    std::string newest;
    bool loads;
  };
  const Case cases[] = {{"an ordinary save", "Cinder Gate", true}, {"the end-of-game save", endGame, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::TempFolders fresh;
    CampaignUseBundledInstall();
    CCoreRef<CCampaign> played = CCoreRef<CCampaign>::Adopt(new CCampaign());
    ASSERT_TRUE(played->Load("emberRim"));
    // Progress is written next to the save, so the screen has something to fall back on when the
    // save is refused: that case ends with a mission restart and no load process.
    played->Advance(true, 100);
    ASSERT_TRUE(played->SaveProgress());
    WriteSave(c.newest.c_str());
    saves->SetFolder(kRimTitle);
    EXPECT_EQ(saves->LoadLatest(), c.loads);
    EXPECT_EQ(Processes(PROCESS_LOAD_GAME), c.loads ? 1 : 0);
    // Without this the process from the direct call would be counted again after Continue, giving
    // 2 in the first case.
    processes->DetachAll();
    // Through the screen: a refused save leaves the progress record.
    Open();
    ASSERT_NE(Row(), nullptr);
    Row()->ChooseOption(CAMPAIGN_CONTINUE);
    popups.Clear(0);
    screen->Continue();
    EXPECT_EQ(Processes(PROCESS_LOAD_GAME), c.loads ? 1 : 0);
    if (!c.loads) {
      EXPECT_EQ(screen->ChosenOption(), CAMPAIGN_RESTART_MISSION);
      EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{kCampaignMissionKind});
    }
    processes->DetachAll();
    screen->SetCampaign(CCoreRef<CCampaign>::Adopt(new CCampaign()).Get());
    saves->SetFolder("elsewhere");
  }
}

TEST_F(CampaignWndTest, ATitleNamesAFolderOnlyInsideTheUserFolder) {
  // Separators and the dots of a parent step each become one underscore: ../../Outside has four
  // dots and two slashes, hence six underscores, and the result is a single folder name.
  const struct {
    const char* title;
    const char* folder;
  } cases[] = {{"../../Outside", "______Outside"}, {"A/B\\C", "A_B_C"}, {"Plain", "Plain"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string folder = CampaignSaveFolder(c.title, true);
    EXPECT_EQ(folder, folders.User() + "/" + c.folder);
    EXPECT_TRUE(plat::DirectoryExists(folder));
    EXPECT_EQ(folder.find(".."), std::string::npos);
  }
}

TEST_F(CampaignWndTest, AMissionWhoseScenarioCannotBeReadStartsWithNone) {
  CCoreRef<CCampaign> campaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
  ASSERT_TRUE(campaign->Load("emberRim"));
  EXPECT_TRUE(StartCampaignMission(campaign.Get()));
  // This start leaves a scenario in the setup, so the null after the broken campaign shows that a
  // failed start clears it and does not keep the old one.
  EXPECT_NE(g_GameSetup.pScenario.Get(), nullptr);
  // A campaign whose scenario file is missing starts with none.
  const std::string broken =
      folders.WriteFile("Campaigns/broken.qv2campaign",
                        "[INFO]\nTitle=Broken\nMissions=1\n[Mission0]\nScenario=nothere\nMap=nothere\n");
  CCoreRef<CCampaign> missing = CCoreRef<CCampaign>::Adopt(new CCampaign());
  missing->Load(broken.c_str());
  EXPECT_FALSE(StartCampaignMission(missing.Get()));
  EXPECT_EQ(g_GameSetup.pScenario.Get(), nullptr);
  EXPECT_EQ(g_GameSetup.pCampaign.Get(), missing.Get());
}

// The program's screens hand a loaded campaign to the campaign screen.
class CampaignTakingScreens : public HeadlessShellScreens {
 public:
  // The base class call comes first and keeps the record that HasCall searches later; the live
  // window then gets the same campaign, if there is one.
  void SetCampaignScreenCampaign(CCampaign* campaign) override {
    HeadlessShellScreens::SetCampaignScreenCampaign(campaign);
    if (g_pCampaignWnd != nullptr) g_pCampaignWnd->SetCampaign(campaign);
  }
};

// A campaign save loaded: the game goes on in its mission (no campaign
// screen over it), the progress file is written, the setup holds the
// campaign and its mission's scenario for the next mission, and the
// campaign screen holds the campaign.
TEST_F(CampaignWndTest, LoadingACampaignSaveHandsTheCampaignToTheSetupAndTheScreen) {
  classGalaxy& galaxy = world.Galaxy();
  ASSERT_EQ(galaxy.Settings().SetGalaxySize(3, true), 0);
  world.AddEmpire(0);
  world.AddEmpire(1);
  CCoreRef<CCampaign> played = CCoreRef<CCampaign>::Adopt(new CCampaign());
  ASSERT_TRUE(played->Load("emberRim"));
  played->Advance(true, 40);  // the convoy mission
  CCoreRef<CScenario> mission = CCoreRef<CScenario>::Adopt(new CScenario());
  mission->LoadFromFile(
      (qvtest::FixturePath("../../gamedata") + "/Data/English/Campaigns/rimConvoy.qv2scenario").c_str());
  galaxy.Scenario().SetCampaign(played.Get());
  galaxy.Scenario().SetScenario(mission.Get());
  CreateSaveFileManager();
  ASSERT_EQ(g_pSaveFileManager->SaveCampaignGame(kRimTitle, "Convoy", nullptr), 1);
  // The galaxy is emptied after saving, so what it holds later must have come out of the save. The
  // check for absent progress and the other scenario below serve the same end: file and setup must
  // both be changed by the load.
  galaxy.Scenario().SetCampaign(nullptr);
  galaxy.Scenario().SetScenario(nullptr);
  ASSERT_FALSE(HasCampaignProgress(played->GetFilePath().c_str()));
  // What the setup held before the load: another scenario.
  g_GameSetup.pScenario = CCoreRef<CScenario>::Adopt(new CScenario());

  CampaignTakingScreens taking;
  SetShellScreens(&taking);
  auto* load = new CLoadGameProcess();
  load->SetLoadInfo(kRimTitle, "Convoy");
  processes->Attach(SmartPtr<CProcess>(load));
  // The load may take several frames, each of which advances the screens and then the processes by
  // 16. The loop stops once the process is gone, and the limit of ten keeps a load that does not
  // finish from hanging the test.
  for (int i = 0; i < 10 && Processes(PROCESS_LOAD_GAME) > 0; ++i) {
    taking.NextFrame();
    processes->UpdateProcesses(16);
  }
  // The local screens object is destroyed before TearDown runs, so the global has to point to the
  // fixture's screens again by the end of this test.
  SetShellScreens(&screens);
  DestroySaveFileManager();

  CCampaign* loaded = galaxy.Scenario().GetCampaign();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetName(), kRimTitle);
  EXPECT_EQ(loaded->GetCurrentMission(), 1);
  EXPECT_FALSE(taking.HasCall("UIShowCampaignScreen"));
  EXPECT_TRUE(taking.HasCall(std::string("SetCampaignScreenCampaign ") + kRimTitle));
  EXPECT_TRUE(HasCampaignProgress(played->GetFilePath().c_str()));
  EXPECT_EQ(g_GameSetup.pCampaign.Get(), loaded);
  ASSERT_NE(galaxy.Scenario().GetScenario(), nullptr);
  EXPECT_EQ(g_GameSetup.pScenario.Get(), galaxy.Scenario().GetScenario());
  EXPECT_EQ(screen->Campaign(), loaded);
  EXPECT_EQ(screen->CurrentTitle(), kRimTitle);
  // TearDown clears the galaxy's campaign but not its scenario, so this test does that itself.
  galaxy.Scenario().SetScenario(nullptr);
}

}  // namespace
