// The save and load dialog from its shipped package over a small running
// game, with the player's folders in a temporary folder: the list newest
// first, the two modes, the save names it takes, refuses or asks about
// (letter case included), the overwrite and delete questions answered both
// ways (and dropped in AI-test mode), loading a listed save back to the
// game that was saved, and a look that changes no state.
#include "ui/screens/shell/save_game_wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "data/campaign.h"
#include "data/game_types.h"
#include "empire/civilization_treasury.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_scenario.h"
#include "galaxy/galaxy_settings.h"
#include "platform/files.h"
#include "shell/shell_screens.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/in_game.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompts.h"

namespace {

// Runs the dialog against a small galaxy, a real save file manager and a popup queue, all reached
// through globals that SetUp installs and TearDown removes. Open pushes the dialog through the
// queue, clicks act on its controls, and RunFrames then steps the processes before a test looks at
// the disk or the galaxy. Questions and messages never become windows: a handler moves them into
// asked, where a test inspects them and answers by calling OnResult. Asked must come after the
// dialog has hidden, because the queue holds them back until then.
constexpr int kSaveListMessageKind = 10;

// Goes down to the second, which the sorting test needs to tell two rows apart.
SaveFileTime SaveStampAt(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SaveFileTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

class SaveGameWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    classGalaxy& g = world.Galaxy();
    ASSERT_EQ(g.Settings().SetGalaxySize(3, true), 0);
    // A treasury of 1234 and turn 17 are known starting values that later tests change, so that a
    // load has something to restore.
    world.AddEmpire(0)->Treasury().m_Treasury = 1234;
    world.AddEmpire(5);
    world.AddStar(4, 4);
    world.AddPlanet(5, 4, 0);
    world.AddShip(6, 6, 0);
    g.Calendar().SetTurnNumber(17);
    processes = CProcessManager::Create();
    // The global is a plain pointer; the fixture's processes member remains the owner.
    g_pProcessManager = processes.get();
    CreateSaveFileManager();
    SetShellScreens(&screens);
    g_pPopupManager = &popups;
    // Questions and messages wait here instead of in a message box.
    popups.RegisterKind(kSaveListMessageKind, [this](PopupRequest& request) -> MWin* {
      // The list takes ownership of the message, and clearing the request's pointer leaves it as
      // the one owner. The null returned afterwards tells the queue that there is no window for
      // it.
      asked.emplace_back(request.pMessage);
      request.pMessage = nullptr;
      return nullptr;
    });
    dialog = CreateSaveGameWindow(harness.root());
  }
  void TearDown() override {
    // Reset here too, because a failed assertion can leave a test in the middle of an AI-test case
    // and the flag would reach the next test.
    g_bAITestMode = false;
    popups.Clear(0);
    // The members outlive TearDown, so the globals are cleared here before the objects behind them
    // are destroyed.
    g_pPopupManager = nullptr;
    processes->DetachAll();
    g_pProcessManager = nullptr;
    DestroySaveFileManager();
    SetShellScreens(nullptr);
  }

  // Looks the global up at each call, since one test destroys the manager and creates another for
  // each of its cases.
  SaveFileManager& Manager() { return *g_pSaveFileManager; }
  bool SaveExists(const std::string& relative) { return plat::FileExists(folders.User() + "/" + relative); }
  MWin* Control(const char* objId) { return dialog->GetFieldWindow(dialog->Field(objId)); }
  std::string NameField() {
    const char* text = dialog->GetFieldEntryText(dialog->Field("SaveGames_SaveGames_Tab_Title"));
    return text != nullptr ? text : "";
  }
  void Type(const char* text) {
    dialog->SetFieldEntryText(dialog->Field("SaveGames_SaveGames_Tab_Title"), text, 0);
  }
  // Goes through the harness at the middle of the control, unlike a message handed to the dialog,
  // and names the control when the click fails.
  void Click(const char* objId) { ASSERT_TRUE(harness.ClickMiddle(Control(objId))) << objId; }
  // Opens the dialog as the game does: kind 28 through the queue.
  void Open() {
    // The first step lets the queue notice that an earlier opening has been closed; the step after
    // the push opens the dialog.
    popups.Update();
    popups.Push(CSaveGameWnd::kPopupKind, PopupRequest());
    popups.Update();
    ASSERT_FALSE(dialog->IsHidden());
    ASSERT_NE(dialog->List(), nullptr) << "the package did not load";
  }
  // Gives folder/name in display order. A save outside a campaign has no folder and reads as
  // /Earlier, one in a campaign as Rim/Later.
  std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    dialog->List()->ForEachDisplayed([&](CCustomListBoxEntry* entry) {
      auto* row = static_cast<CSaveGameWndEntry*>(entry);
      names.push_back(std::string(row->GetFolder() != nullptr ? row->GetFolder() : "") + "/" +
                      (row->GetName() != nullptr ? row->GetName() : ""));
      return true;
    });
    return names;
  }
  // An empty folder means a save outside a campaign. Returning false ends the walk at the first
  // match; with no match the selection stays as it was.
  void Select(const char* folder, const char* saveName) {
    dialog->List()->ForEachDisplayed([&](CCustomListBoxEntry* entry) {
      auto* row = static_cast<CSaveGameWndEntry*>(entry);
      const std::string rowFolder = row->GetFolder() != nullptr ? row->GetFolder() : "";
      if (rowFolder == folder && std::string(row->GetName()) == saveName) {
        dialog->List()->SelectEntry(row, true);
        return false;
      }
      return true;
    });
  }
  // The questions and messages queued since the last call (the queue opens
  // them once the dialog has hidden).
  std::vector<std::unique_ptr<CMessageData>> Asked() {
    popups.Update();
    popups.Update();
    // Moving the vector out leaves the member empty, so the next call returns new messages alone.
    return std::move(asked);
  }
  // Each frame advances the shell screens and then the processes, by 16 at a time. A click starts
  // work that finishes here, so checks of files or of the loaded state come after it.
  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      screens.NextFrame();
      processes->UpdateProcesses(16);
    }
  }
  std::string Text(const char* table, const char* entry) { return g_pStringTable->GetString(table, entry); }

  // Members are destroyed in reverse order: the held messages and the queue go first, then the
  // harness with its windows, and then the processes, folders, galaxy and install they were built
  // over.
  qvtest::ScreensInstall install;
  qvtest::SmallGalaxy world;
  qvtest::TempFolders folders;
  qvtest::InGame game;
  CProcessManager::Owner processes;
  HeadlessShellScreens screens;
  qvtest::WindowHarness harness;
  CPopupManager popups;
  std::vector<std::unique_ptr<CMessageData>> asked;
  // Belongs to the window tree under the harness root; the fixture does not delete it.
  CSaveGameWnd* dialog = nullptr;
};

TEST_F(SaveGameWndTest, RowsListNewestFirstToTheSecondAndARowWithoutATimeLast) {
  Open();
  dialog->List()->ClearEntries();
  // A zeroed time stands for a row without one and has to sort behind the real dates.
  dialog->AddSaveRow(nullptr, "NoTime", SaveFileTime{}, "");
  // Earlier and Later differ by one second, 58 against 59, so a comparison that stopped at minutes
  // could not order them.
  dialog->AddSaveRow(nullptr, "Earlier", SaveStampAt(2026, 12, 16, 10, 0, 58), "a");
  dialog->AddSaveRow("Rim", "Later", SaveStampAt(2026, 12, 16, 10, 0, 59), "b");
  // The day and the time of day are later than in the rows above, but the year is lower, so the
  // year has to be compared first.
  dialog->AddSaveRow(nullptr, "LastYear", SaveStampAt(2025, 12, 31, 23, 59, 59), "c");
  SortSaveRowsNewestFirst(*dialog->List());
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Rim/Later", "/Earlier", "/LastYear", "/NoTime"}));
}

// In a game the dialog opens over the game screen, which the program makes
// after it under the same root window: the last child is drawn on top.
TEST_F(SaveGameWndTest, TheDialogOpensInFrontOfTheScreensMadeAfterIt) {
  MWin* gameScreen = harness.CreateOwner("GameScreen", 0, 0, 1024, 768, harness.root());
  // Confirms the starting order: the game screen sits above the dialog until the queue opens it.
  ASSERT_GT(harness.root()->IndexOfChild(gameScreen), harness.root()->IndexOfChild(dialog));
  Open();
  EXPECT_EQ(harness.root()->IndexOfChild(dialog), harness.root()->ChildCount() - 1);
  EXPECT_NE(dialog->isPopup, 0u);
}

TEST_F(SaveGameWndTest, SaveModeInAGameLoadModeOutsideTheNewestSaveFillsTheName) {
  // SaveGame and SaveCampaignGame return 1 on success.
  ASSERT_EQ(Manager().SaveGame("Alpha", nullptr), 1);
  ASSERT_EQ(Manager().SaveCampaignGame("Rim", "Beta", nullptr), 1);
  Open();
  EXPECT_TRUE(dialog->IsSaveMode());
  EXPECT_EQ(Control("SaveGames_Button_Save")->disabled, 0u);
  EXPECT_EQ(ListedNames().size(), 2u);
  ASSERT_NE(dialog->SelectedRow(), nullptr);
  // Compared with the selected row instead of a fixed name, since the two saves are written one
  // right after the other.
  EXPECT_EQ(NameField(), dialog->SelectedRow()->GetName()) << "the newest save's name";
  Select("Rim", "Beta");
  EXPECT_EQ(NameField(), "Beta");
  Click("SaveGames_Done_Button");
  EXPECT_TRUE(dialog->IsHidden());

  // The mode follows the session at the next opening, so the dialog is closed first and opened
  // again.
  game.Session().SetInGame(false);
  Open();
  EXPECT_FALSE(dialog->IsSaveMode());
  EXPECT_NE(Control("SaveGames_Button_Save")->disabled, 0u);
  // Save does nothing in load mode.
  Type("Gamma");
  Click("SaveGames_Button_Save");
  EXPECT_FALSE(dialog->IsHidden());
  // The frames give a save that had wrongly started time to write its file before the check that
  // there is none.
  RunFrames(3);
  EXPECT_FALSE(SaveExists("Gamma.sav"));
}

TEST_F(SaveGameWndTest, SaveNamesTakenRefusedOrAskedAbout) {
  // Null and empty differ in these rows. A null selectFolder clears the selection, a null typed
  // keeps the name the selection filled in, and an empty askCampaign expects a question about a
  // save outside a campaign. A row with neither message nor askName must raise no question at all.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> saves;  // campaign ("" none), name
    const char* running;                                     // the galaxy's campaign, "" none
    const char* selectFolder;                                // null: select nothing
    const char* selectName;
    const char* typed;
    const char* saved;        // the file written at once, null none
    const char* message;      // "ErrorMsgs" entry of a message, null none
    const char* askName;      // the overwrite question's file, null none
    const char* askCampaign;  // and its campaign
  };
  const Case cases[] = {
      {"a period makes the name invalid",
       {},
       "",
       nullptr,
       nullptr,
       "a.b",
       nullptr,
       "InvalidFileName",
       nullptr,
       nullptr},
      {"a typed .sav is refused as well",
       {},
       "",
       nullptr,
       nullptr,
       "Old.sav",
       nullptr,
       "InvalidFileName",
       nullptr,
       nullptr},
      {"nothing typed, nothing listed: the new game's name",
       {},
       "",
       nullptr,
       nullptr,
       "",
       "New Game.sav",
       nullptr,
       nullptr,
       nullptr},
      {"a new name is saved at once",
       {{"", "Game1"}},
       "",
       nullptr,
       nullptr,
       "Game2",
       "Game2.sav",
       nullptr,
       nullptr,
       nullptr},
      {"another letter case clashes and names the listed file",
       {{"", "Game1"}},
       "",
       nullptr,
       nullptr,
       "game1",
       nullptr,
       nullptr,
       "Game1",
       ""},
      {"a top-level save clashes while a campaign runs",
       {{"", "Game1"}},
       "Rim",
       nullptr,
       nullptr,
       "Game1",
       nullptr,
       nullptr,
       "Game1",
       ""},
      {"another campaign's save clashes outside a campaign",
       {{"Other", "Game1"}},
       "",
       nullptr,
       nullptr,
       "Game1",
       nullptr,
       nullptr,
       "Game1",
       ""},
      {"another campaign's save is no clash inside one",
       {{"Other", "Game1"}},
       "Rim",
       nullptr,
       nullptr,
       "Game1",
       "Rim/Game1.sav",
       nullptr,
       nullptr,
       nullptr},
      {"a selected campaign save keeps its folder",
       {{"Rim", "Chapter"}, {"", "Other"}},
       "",
       "Rim",
       "Chapter",
       nullptr,
       nullptr,
       nullptr,
       "Chapter",
       "Rim"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own folders and a new manager over them, so saves of one case cannot
    // clash with names in the next.
    qvtest::TempFolders fresh;
    DestroySaveFileManager();
    CreateSaveFileManager();
    // An empty campaign name picks the plain save, any other name the campaign save.
    for (const auto& save : c.saves)
      ASSERT_EQ(*save.first != '\0' ? Manager().SaveCampaignGame(save.first, save.second, nullptr)
                                    : Manager().SaveGame(save.second, nullptr),
                1);
    // Kept outside the if so that the end of the case can release it.
    CCampaign* campaign = nullptr;
    if (*c.running != '\0') {
      campaign = new CCampaign();
      campaign->Load(c.running);
      world.Galaxy().Scenario().SetCampaign(campaign);
    }
    Open();
    if (c.selectFolder != nullptr) {
      Select(c.selectFolder, c.selectName);
    } else {
      // Opening selects the newest save and takes over its name, so the selection is dropped for
      // cases about a typed name. Otherwise that row's folder could decide the outcome.
      dialog->List()->ClearSelection();
    }
    // In the last case nothing is typed: selecting Chapter in Rim fills the name, and the question
    // must then name both, although no campaign is running.
    if (c.typed != nullptr) Type(c.typed);
    Click("SaveGames_Button_Save");
    EXPECT_TRUE(dialog->IsHidden()) << "every save action closes the dialog";
    RunFrames(3);
    std::vector<std::unique_ptr<CMessageData>> questions = Asked();
    if (c.saved != nullptr) {
      EXPECT_TRUE(plat::FileExists(fresh.User() + "/" + c.saved)) << c.saved;
    }
    if (c.message != nullptr) {
      // Asserted rather than expected, because the next line reads the first element.
      ASSERT_EQ(questions.size(), 1u);
      EXPECT_EQ(questions[0]->strText, Text("ErrorMsgs", c.message));
    }
    if (c.askName != nullptr) {
      ASSERT_EQ(questions.size(), 1u);
      // The cast tells the overwrite question from a plain message and gives access to its file
      // and campaign names.
      auto* ask = dynamic_cast<COverwriteSaveGamePrompt*>(questions[0].get());
      ASSERT_NE(ask, nullptr);
      EXPECT_EQ(ask->strFileName, c.askName);
      EXPECT_EQ(ask->strCampaign, c.askCampaign);
    }
    if (c.message == nullptr && c.askName == nullptr) {
      EXPECT_TRUE(questions.empty());
    }
    // The scenario lets go of the campaign before the test gives up its own reference.
    world.Galaxy().Scenario().SetCampaign(nullptr);
    if (campaign != nullptr) campaign->Release();
  }
}

TEST_F(SaveGameWndTest, TheQuestionsAnsweredBothWaysAndDroppedInAiTestMode) {
  // An answer of 0 marks the AI-test rows, where no question arrives to be answered.
  struct Case {
    const char* what;
    const char* button;
    int answer;  // 1 yes, 2 no
    bool aiTest;
    bool replaced, deleted;
  };
  const Case cases[] = {
      {"overwrite, yes", "SaveGames_Button_Save", 1, false, true, false},
      {"overwrite, no", "SaveGames_Button_Save", 2, false, false, false},
      {"overwrite in AI-test mode", "SaveGames_Button_Save", 0, true, false, false},
      {"delete, yes", "SaveGames_Button_Delete", 1, false, false, true},
      {"delete, no", "SaveGames_Button_Delete", 2, false, false, false},
      {"delete in AI-test mode", "SaveGames_Button_Delete", 0, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Keep is saved at turn 17 and the game then moves to turn 30, so an overwrite yields other
    // bytes than before and a refused one leaves them equal.
    world.Galaxy().Calendar().SetTurnNumber(17);
    ASSERT_EQ(Manager().SaveGame("Keep", nullptr), 1);
    const std::string before = qvtest::ReadFileBytes(folders.User() + "/Keep.sav");
    world.Galaxy().Calendar().SetTurnNumber(30);
    Open();
    // The queue drops the questions of an AI-test run (the dialog itself
    // is already open here).
    g_bAITestMode = c.aiTest;
    Select("", "Keep");
    Click(c.button);
    EXPECT_TRUE(dialog->IsHidden());
    std::vector<std::unique_ptr<CMessageData>> questions = Asked();
    if (c.aiTest) {
      EXPECT_TRUE(questions.empty()) << "the queue hides them unanswered";
    } else {
      ASSERT_EQ(questions.size(), 1u);
      // Plays the part of the prompt's button. The test still owns the question, which lives until
      // the end of this pass.
      questions[0]->OnResult(nullptr, c.answer);
    }
    // An accepted overwrite is carried out by the processes, so the file is compared after these
    // frames.
    RunFrames(3);
    const bool exists = SaveExists("Keep.sav");
    EXPECT_EQ(exists, !c.deleted);
    if (exists) {
      EXPECT_EQ(qvtest::ReadFileBytes(folders.User() + "/Keep.sav") != before, c.replaced);
    }
    // A delete question brings the dialog back, whatever the answer.
    const bool wasDelete = std::string(c.button) == "SaveGames_Button_Delete";
    // One more step lets the queue reopen the dialog after a delete question; after an overwrite
    // it must stay hidden.
    popups.Update();
    EXPECT_EQ(!dialog->IsHidden(), wasDelete && !c.aiTest);
    if (!dialog->IsHidden()) {
      // Keep is the one save in the folder, so the list is empty exactly when it was deleted.
      EXPECT_EQ(ListedNames().empty(), c.deleted) << "the list is rebuilt";
      Click("SaveGames_Done_Button");
    }
    // Turned off before the next pass, or the queue would drop the dialog that Open pushes.
    g_bAITestMode = false;
    if (!exists || c.replaced) Manager().DeleteSave("Keep");
    popups.Update();
  }
}

TEST_F(SaveGameWndTest, LoadAndDeleteWithoutASelectionKeepTheDialogOpen) {
  Open();
  ASSERT_TRUE(ListedNames().empty());
  EXPECT_EQ(dialog->SelectedRow(), nullptr);
  // No save exists, so both buttons meet an empty list and a null selection.
  for (const char* button : {"SaveGames_Button_Load", "SaveGames_Button_Delete"}) {
    SCOPED_TRACE(button);
    Click(button);
    EXPECT_FALSE(dialog->IsHidden());
    // The dialog stays open after the refusal, so the test hides it to let the waiting message
    // through. Open brings it back for the next button.
    dialog->Hide(1);
    std::vector<std::unique_ptr<CMessageData>> messages = Asked();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->strText, Text("SaveGameWnd", "NothingSelected"));
    Open();
  }
}

TEST_F(SaveGameWndTest, ASaveLoadedBackGivesTheStateOfTheGameSaved) {
  // The hand-made game as a loaded one: what a load recomputes is in place.
  ASSERT_EQ(Manager().SaveGame("Start", nullptr), 1);
  ASSERT_EQ(Manager().LoadGame("Start"), 1);
  Open();
  Type("Checkpoint");
  Click("SaveGames_Button_Save");
  RunFrames(3);
  ASSERT_TRUE(SaveExists("Checkpoint.sav"));
  // Taken after the save has finished, as the state the load must reproduce.
  const ULONGLONG saved = world.Galaxy().Saves().ComputeStateHash();
  world.Galaxy().Calendar().SetTurnNumber(40);
  world.Galaxy().GetCivilization(0)->Treasury().m_Treasury = 5;
  // Shows that the hash reacts to the changed turn and treasury; if it did not, the final
  // comparison would prove nothing.
  ASSERT_NE(world.Galaxy().Saves().ComputeStateHash(), saved);
  // A double click loads, in save mode too.
  Open();
  Select("", "Checkpoint");
  // Sent to the dialog as the list box's own message, so no row position on screen is needed.
  dialog->OnMessage(dialog, MWinMessage(MWIN_MSG_ROW_DOUBLECLICK, dialog->Field("SaveGames_ListBox_Back")), 0,
                    0);
  EXPECT_TRUE(dialog->IsHidden());
  RunFrames(4);
  // Equality requires turn 17 and a treasury of 1234 to be back in place of 40 and 5.
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), saved);
}

TEST_F(SaveGameWndTest, OpeningTheDialogWithoutActingChangesNoState) {
  ASSERT_EQ(Manager().SaveGame("Alpha", nullptr), 1);
  // Taken after the save, so that the comparison covers the opening, the selection and Done, and
  // not the saving itself.
  const ULONGLONG before = world.Galaxy().Saves().ComputeStateHash();
  Open();
  Select("", "Alpha");
  Click("SaveGames_Done_Button");
  // Gives anything the dialog may have started the chance to change the state before the hash is
  // compared.
  RunFrames(2);
  EXPECT_EQ(world.Galaxy().Saves().ComputeStateHash(), before);
  EXPECT_TRUE(Asked().empty());
}

}  // namespace
