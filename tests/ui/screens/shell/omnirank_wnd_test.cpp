// The ranking service's login dialog and character screen from their
// shipped packages, against the service's scripted stand-in behind a real
// client and the real download process: the user-name rules, one row per
// result code in both modes, one request at a time, nothing done (and
// nothing written) without a client, the password in no file, and the
// character screen's figures, chooser, refresh and Play.
#include "ui/screens/shell/omnirank_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ini_file.h"
#include "core/string_table.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "platform/debug_output.h"
#include "shell/shell_screens.h"
#include "tests/shell/omnirank_stand_in.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/program_shell_stand_in.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/combo_box.h"
#include "ui/framework/entry_field.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/shell/omnirank_login_wnd.h"
#include "ui/screens/shell/shell_window_links.h"
#include "ui/screens/shell/title_wnd.h"

namespace {

using qvtest::Fail;
using qvtest::Ok;

// The popup kind whose requests the fixture catches. It has to match the kind the screens ask for,
// or the messages list stays empty.
constexpr int kMessageKind = 10;
// Distinctive text, so that finding it in a file's bytes means the password itself was written
// there.
constexpr const char* kPassword = "s3cret-Pass";

// Handed to the session together with a raw client pointer, to tell it how to delete that client.
const AccountClientOps kClientOps = {[](COmnirankClient* client) { delete client; }, nullptr};

// The dialogs run against a real client and process manager, and only the connection is scripted.
// What would leave the program is recorded instead: message boxes in messages and opened addresses
// in opened. Requests run on worker threads, so a test has to pump frames through RunUntilDone
// before it looks at a result.
class OmnirankWndTest : public ::testing::Test {
 protected:
  OmnirankWndTest() {
    // The stored login name must be in place before a login window is made, because the dialog
    // fills an empty user name from it.
    prefs = std::make_unique<IniFile>(
        folders.WriteFile("user/Prefs.ini", "[Omnirank]\nLastLoginName=remembered\n"));
    g_pPreferences = prefs.get();
    processes = CProcessManager::Create();
    g_pProcessManager = processes.get();
    SetShellScreens(&shellScreens);
    g_pPopupManager = &popups;
    // Called for a queued message when popups.Update runs, so tests call Update before they look
    // at messages. The handler takes ownership of the record and clears the request's pointer so
    // that nobody else frees it. Returning null means no window is made.
    popups.RegisterKind(kMessageKind, [this](PopupRequest& request) -> MWin* {
      std::unique_ptr<CMessageData> record(request.pMessage);
      request.pMessage = nullptr;
      messages.push_back(record != nullptr ? record->strText : "");
      return nullptr;
    });
    g_pGameSession = &session;
    // Keeps the tests from starting a browser. Returning true reports the address as opened.
    plat::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    title = CreateTitleWindow(harness.root());
    // Only the galaxy setup can be found by name, and a plain edit-field window plays its part. It
    // starts hidden, so that a test can tell when Play shows it.
    shell.find = [this](const std::string& name) -> MWin* {
      return name == "CGalaxyWnd" ? &galaxySetup : nullptr;
    };
    galaxySetup.Hide(0);
    ranking = CreateOmnirankWindow(harness.root());
  }
  ~OmnirankWndTest() override {
    // The worker may still wait in the stand-in: release it, then stop.
    Release();
    // The processes are detached while the scripted server and the windows are still alive, and
    // only then is the global pointer cleared.
    processes->DetachAll();
    g_pProcessManager = nullptr;
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pGameSession = nullptr;
    g_pPreferences = nullptr;
    SetShellScreens(nullptr);
    // The opener captured this fixture, so it must not stay installed after the fixture is gone.
    plat::SetUrlOpener(nullptr);
  }

  // Each call gives the session a new client that has no user and no characters yet. All these
  // clients connect to the same scripted server, so its list of called methods goes on growing
  // across them.
  void InstallClient() {
    session.SetAccountClient(
        new COmnirankClient("https://rank.example.invalid/rpc", "agent", folders.User(),
                            [this](const std::string&, const std::string&) {
                              return std::make_unique<qvtest::ScriptedConnection>(server);
                            }),
        kClientOps);
  }
  // Holds the service's first answer until Release.
  void HoldAnswers() {
    // The handler runs on the request's worker thread and blocks there, which keeps the request
    // running for as long as the test needs. The wait ends after ten seconds even without a
    // Release, so a test that fails early can't hang. The predicate covers a Release that came
    // before the wait.
    server.script["InitRequestData"] = [this](const std::string&) {
      std::unique_lock<std::mutex> lock(holdMutex);
      held.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
      return Ok(qvtest::KeyData());
    };
  }
  void Release() {
    {
      // The flag is changed under the mutex, as otherwise the worker could test it, miss the
      // notification and sleep on until its timeout. It isn't set back, so answers can be held
      // only once in a test.
      std::lock_guard<std::mutex> lock(holdMutex);
      released = true;
    }
    held.notify_all();
  }
  // The flag picks the dialog's mode: false for a normal login, true for a re-login of a known
  // user.
  COmnirankLoginWnd* Login(bool reLogin) {
    COmnirankLoginWnd* login = ranking->GetLoginWindow(reLogin);
    login->Show();
    return login;
  }
  // Sends the text as single key messages to the focused field, so the field's character rules and
  // length limit apply. The loop variable is unsigned because a plain char may be negative, which
  // would give a wrong key code.
  void Type(COmnirankLoginWnd* login, const char* objId, const std::string& text) {
    auto* field = dynamic_cast<EntryField*>(login->GetFieldWindow(login->Field(objId)));
    ASSERT_NE(field, nullptr) << objId;
    MWin::SetFocus(field);
    for (unsigned char c : text) ASSERT_TRUE(harness.RunLine("WM_CHAR " + std::to_string(c)));
  }
  // The entry text may be null, and that reads as an empty string here.
  std::string Entry(COmnirankLoginWnd* login, const char* objId) {
    const char* text = login->GetFieldEntryText(login->Field(objId));
    return text != nullptr ? text : "";
  }
  // Delivers the button's activation directly to the window's handler, without a mouse click.
  void Press(classEditFieldWin* window, WORD field) {
    window->OnMessage(window, MWinMessage(MWIN_MSG_ACTIVATE, field), 0, 0);
  }
  // Frames until the running request is seen (processes and ticks).
  void RunUntilDone(const std::function<bool()>& running, const char* what = "the request") {
    // The workers take real time: a post's process polls without waiting.
    for (int i = 0; i < 2000 && running(); ++i) {
      // The processes go first, so that a request finished in this round is seen by the window's
      // tick in the same round.
      processes->UpdateProcesses(16);
      harness.Frame(16);
      // Asked again so that no time is lost once the request is done. With up to 2000 rounds of 2
      // ms, a worker gets at least four seconds before the ASSERT below reports it.
      if (running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(running()) << what << " never finished";
  }
  // The finished games the stand-in service was sent.
  int PostsSent() {
    // Counts over the whole life of the server, so a test with several logins has to compare the
    // counts before and after.
    const std::vector<std::string> methods = server.Methods();
    return static_cast<int>(std::count(methods.begin(), methods.end(), std::string("PostGame")));
  }
  std::string Value(const char* objId) { return ranking->GetFieldText(ranking->Field(objId)); }
  std::string TableText(const char* table, const char* entry) {
    return g_pStringTable->GetString(table, entry);
  }
  // A missing button counts as not enabled.
  bool PlayEnabled() {
    MWin* play = ranking->GetFieldWindow(ranking->Field("Omnirank_Play_Button"));
    return play != nullptr && play->disabled == 0;
  }

  qvtest::ScreensInstall install;
  qvtest::WindowHarness harness;
  qvtest::TempFolders folders;
  // Held by pointer so that a test can destroy it early and then look at the file it leaves
  // behind.
  std::unique_ptr<IniFile> prefs;
  CProcessManager::Owner processes;
  HeadlessShellScreens shellScreens;
  CPopupManager popups;
  CGameSession session;
  qvtest::ScriptedServer server;
  // Guards released, which the test's thread writes and a worker reads.
  std::mutex holdMutex;
  std::condition_variable held;
  bool released = false;
  std::vector<std::string> messages;
  std::vector<std::string> opened;
  // Built on the harness's root window, so harness has to be declared before it.
  classEditFieldWin galaxySetup{harness.root()};
  qvtest::ProgramShellStandIn shell;
  CTitleWnd* title = nullptr;
  COmnirankWnd* ranking = nullptr;
};

// Letters, digits, space, underscore, hyphen and dot are kept. From "a@b!c#d$e/f\g" the seven
// letters remain, and of 34 typed digits the first 30 are kept.
TEST_F(OmnirankWndTest, TheUserNameTakesOnlyItsCharactersUpToThirty) {
  InstallClient();
  COmnirankLoginWnd* login = Login(false);
  EXPECT_EQ(Entry(login, "Omnirank_Login_User_Value"), "remembered") << "Prefs fills an empty client's name";
  login->SetFieldEntryText(login->Field("Omnirank_Login_User_Value"), "", 0);
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"Ann_B-2.x y", "Ann_B-2.x y"},
      {"a@b!c#d$e/f\\g", "abcdefg"},
      {"0123456789012345678901234567890123", "012345678901234567890123456789"},
  };
  for (const auto& c : cases) {
    // Typing adds to what is already there, so the field is emptied before each case.
    login->SetFieldEntryText(login->Field("Omnirank_Login_User_Value"), "", 0);
    Type(login, "Omnirank_Login_User_Value", c.typed);
    EXPECT_EQ(Entry(login, "Omnirank_Login_User_Value"), c.kept) << c.typed;
  }
  // The password shows a star a character.
  Type(login, "Omnirank_Login_Password_Value", "abc");
  auto* password =
      dynamic_cast<EntryField*>(login->GetFieldWindow(login->Field("Omnirank_Login_Password_Value")));
  // Only the first three drawn characters are compared; the test makes no claim about what follows
  // them.
  EXPECT_EQ(password->DrawnText().substr(0, 3), "***");
}

TEST_F(OmnirankWndTest, ReLoginKeepsTheNameReadOnly) {
  InstallClient();
  // The client's own user name wins over the "remembered" one in the preferences. The x typed
  // below must then leave it unchanged.
  session.GetAccountClient()->AdoptSavedUser("pilot");
  COmnirankLoginWnd* login = Login(true);
  EXPECT_EQ(Entry(login, "Omnirank_Login_User_Value"), "pilot");
  Type(login, "Omnirank_Login_User_Value", "x");
  EXPECT_EQ(Entry(login, "Omnirank_Login_User_Value"), "pilot");
  EXPECT_EQ(login->Description(), TableText("OmnirankLoginWnd", "EnterPassword"));
}

// Every case logs in through the dialog with one scripted failure, or with none, and checks the
// result code, what the dialog says and which windows are left open. A null description stands for
// a closed dialog.
TEST_F(OmnirankWndTest, EachResultCodeInBothModes) {
  using Script = std::function<void(qvtest::ScriptedServer&)>;
  // Answers the first request with a transport error instead of a service reply, which the dialog
  // reports as result 1.
  const Script transport = [](qvtest::ScriptedServer& s) {
    s.script["InitRequestData"] = [](const std::string&) { return std::string("transport:12029"); };
  };
  // Builds a script that makes one method fail with the given text while the others keep their
  // usual answers. The method chosen therefore decides how far the login gets. The captures are
  // copies because the handler runs long after reply has returned.
  const auto reply = [](const char* method, const char* text) -> Script {
    return
        [=](qvtest::ScriptedServer& s) { s.script[method] = [=](const std::string&) { return Fail(text); }; };
  };
  // The mode changes the outcome. A successful normal login opens the ranking screen, while a
  // successful re-login leaves it closed and posts a game. "NoCharacters" closes a normal login
  // and asks the player to create a character, but in a re-login it is an unexpected response and
  // the dialog stays open. A reply text the client doesn't know gives 16.
  const struct {
    const char* name;
    Script script;
    bool reLogin;
    LONG result;
    const char* description;  // null: the dialog closed
    bool openedRanking, askedToCreate, posted;
  } cases[] = {
      {"0 normal", nullptr, false, 0, nullptr, true, false, false},
      {"0 re-login", nullptr, true, 0, nullptr, false, false, true},
      {"1", transport, false, 1, "ErrorNoInternetConnection", false, false, false},
      {"2", reply("OmnirankLogin", "NoMatch"), false, 2, "ErrorOmnirankLoginFailure", false, false, false},
      {"3", reply("GetCharacters", "BadToken"), false, 3, "ErrorOmnirankTokenExpired", false, false, false},
      {"5 normal", reply("GetCharacters", "NoCharacters"), false, 5, nullptr, false, true, false},
      {"5 re-login", reply("GetCharacters", "NoCharacters"), true, 5, "ErrorUnexpectedServerResponse", false,
       false, false},
      {"99", reply("GetCharacters", "Gibberish"), false, 16, "ErrorUnexpectedServerResponse", false, false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts back the default answers, so that a failure set by the previous case doesn't leak into
    // this one. Only the script is replaced; the record of called methods stays, which is why
    // postsBefore is taken below.
    server.script = qvtest::ScriptedServer().script;
    if (c.script) c.script(server);
    InstallClient();
    messages.clear();
    const int postsBefore = PostsSent();
    // Both windows are hidden first, so that one found visible at the end was shown by this case's
    // login.
    ranking->Hide(0);
    title->Hide(0);
    COmnirankLoginWnd* login = Login(c.reLogin);
    login->SetFieldEntryText(login->Field("Omnirank_Login_User_Value"), "pilot", 0);
    login->SetFieldEntryText(login->Field("Omnirank_Login_Password_Value"), kPassword, 0);
    Press(login, login->Field("Omnirank_Login_Login_Button"));
    // The request has to be running at this point. If it were not, RunUntilDone would return at
    // once and the result checked below would not belong to this login.
    ASSERT_TRUE(login->IsLoggingIn());
    RunUntilDone([&] { return login->IsLoggingIn(); });
    EXPECT_EQ(login->Result(), c.result);
    if (c.description != nullptr) {
      EXPECT_FALSE(login->IsHidden());
      EXPECT_EQ(login->Description(), TableText("OmnirankLoginWnd", c.description));
    } else {
      EXPECT_TRUE(login->IsHidden());
    }
    EXPECT_EQ(!ranking->IsHidden(), c.openedRanking);
    // The question about creating a character waits in the popup queue and reaches messages only
    // with this call.
    popups.Update();
    EXPECT_EQ(!messages.empty(), c.askedToCreate);
    if (c.askedToCreate) {
      EXPECT_FALSE(title->IsHidden()) << "the title screen comes back";
    }
    login->Hide(0);
    // A post started by a re-login ends before the next case changes the
    // stand-in's script.
    RunUntilDone([&] { return processes->CountProcesses() > 0; }, "the post");
    EXPECT_EQ(PostsSent() - postsBefore, c.posted ? 1 : 0);
  }
}

TEST_F(OmnirankWndTest, ASecondLoginWhileOneRunsStartsNothing) {
  InstallClient();
  // The first login has to be still running when the second is tried, and holding the answer makes
  // sure of that however fast the worker is.
  HoldAnswers();
  COmnirankLoginWnd* login = Login(false);
  login->SetFieldEntryText(login->Field("Omnirank_Login_Password_Value"), kPassword, 0);
  ASSERT_TRUE(login->StartLogin());
  EXPECT_FALSE(login->StartLogin());
  // Enter in the password field is another way to start a login and must be refused as well. The
  // count of one process shows that neither attempt added a request.
  login->OnMessage(login, MWinMessage(kEntryEnterKind, login->Field("Omnirank_Login_Password_Value")), 0, 0);
  EXPECT_EQ(processes->CountProcesses(), 1);
  Release();
  RunUntilDone([&] { return login->IsLoggingIn(); });
  EXPECT_EQ(login->Result(), 0);
}

TEST_F(OmnirankWndTest, WithoutAClientNothingHappensAndPrefsStayAsTheyWere) {
  // InstallClient is left out here on purpose, so the session has no client. The file is compared
  // byte for byte, which would also show a login name stored too early.
  const std::string before = qvtest::ReadFileBytes(folders.User() + "/Prefs.ini");
  COmnirankLoginWnd* login = Login(false);
  login->SetFieldEntryText(login->Field("Omnirank_Login_User_Value"), "someone", 0);
  Press(login, login->Field("Omnirank_Login_Login_Button"));
  EXPECT_FALSE(login->IsLoggingIn());
  EXPECT_EQ(processes->CountProcesses(), 0);
  Press(ranking, ranking->Field("Omnirank_Refresh_Button"));
  EXPECT_FALSE(ranking->IsRefreshing());
  EXPECT_EQ(qvtest::ReadFileBytes(folders.User() + "/Prefs.ini"), before);
}

TEST_F(OmnirankWndTest, ThePasswordIsInNoFileTheProgramWrote) {
  InstallClient();
  COmnirankLoginWnd* login = Login(false);
  login->SetFieldEntryText(login->Field("Omnirank_Login_User_Value"), "pilot", 0);
  login->SetFieldEntryText(login->Field("Omnirank_Login_Password_Value"), kPassword, 0);
  ASSERT_TRUE(login->StartLogin());
  RunUntilDone([&] { return login->IsLoggingIn(); });
  // Destroying the preferences brings the file on disk up to date before the search. From here on
  // the test works on files only.
  prefs.reset();
  std::string prefsText;
  // Covers the whole temporary tree, not just the preferences, so a file the client might write
  // under its user folder is searched too.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folders.Root())) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = qvtest::ReadFileBytes(entry.path().string());
    EXPECT_EQ(bytes.find(kPassword), std::string::npos) << entry.path();
    if (entry.path().filename() == "Prefs.ini") prefsText = bytes;
  }
  // Shows that the login did save its user name, so the search above was not passed merely because
  // nothing had been written.
  EXPECT_NE(prefsText.find("LastLoginName=pilot"), std::string::npos);
}

TEST_F(OmnirankWndTest, BackWithoutABackWindowDoesNothing) {
  // Made with null windows, it has nothing to go back to, so Back must leave it open. The login
  // made by the ranking screen does have the title, and its Back closes the dialog and shows the
  // title.
  COmnirankLoginWnd orphan(harness.root(), nullptr, nullptr, false);
  orphan.Show();
  Press(&orphan, orphan.Field("Omnirank_Login_Back_Button"));
  EXPECT_FALSE(orphan.IsHidden());
  COmnirankLoginWnd* login = Login(false);
  Press(login, login->Field("Omnirank_Login_Back_Button"));
  EXPECT_TRUE(login->IsHidden());
  EXPECT_FALSE(title->IsHidden());
  // A window leaves its children to whoever ends it: the orphan's controls
  // go before it does.
  orphan.DeleteChildren();
}

// The queue brings the title to the front each time it shows it: the login
// the title's button opens over it comes in front of it every time, not
// only the first, when the login window is made.
TEST_F(OmnirankWndTest, TheLoginOpensInFrontOfTheTitleEveryTime) {
  InstallClient();
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    title->SetPopup(1);
    title->Show();
    // No characters have been downloaded, so Open leads to the login instead of the character
    // screen.
    ranking->Open(false, true);
    COmnirankLoginWnd* login = ranking->GetLoginWindow(false);
    EXPECT_FALSE(login->IsHidden());
    EXPECT_FALSE(title->IsHidden());
    // The last child of the root is the one in front. In the second round the login already exists
    // and the title has just been shown again, so the login has to be raised anew.
    EXPECT_EQ(harness.root()->IndexOfChild(login), harness.root()->ChildCount() - 1);
    Press(login, login->Field("Omnirank_Login_Back_Button"));
    EXPECT_TRUE(login->IsHidden());
  }
}

TEST_F(OmnirankWndTest, OnlyWebAddressesAreOpened) {
  const struct {
    const char* value;
    bool opened;
  } cases[] = {{"", false},
               {"file:///etc/passwd", false},
               {"/usr/bin/xterm", false},
               {"https://rank.example.invalid/new", true},
               {"http://rank.example.invalid/new", true}};
  ranking->Show();
  for (const auto& c : cases) {
    opened.clear();
    g_pStringTable->SetString("OmnirankURLs", "OmnirankManager", c.value);
    Press(ranking, ranking->Field("Omnirank_Manage_Button"));
    EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << c.value;
  }
  // The table is reached through a global, so the last case's address is not left in it.
  g_pStringTable->SetString("OmnirankURLs", "OmnirankManager", "");
}

// ---- The character screen over a downloaded account

class OmnirankCharactersTest : public OmnirankWndTest {
 protected:
  // Logs the client in with the stand-in's characters.
  void Download() {
    InstallClient();
    // Calls the client directly and waits for the answer, without dialog or process; 0 means
    // success. Any special answers must be scripted before Download, or the client will have taken
    // the default ones.
    ASSERT_EQ(session.GetAccountClient()->RefreshOmnirankCharacters({"pilot", kPassword}), 0);
  }
  // The handlers keep their own copies, since they are called later, during the request.
  void Characters(const std::string& list, std::function<std::string(const std::string&)> data) {
    server.script["GetCharacters"] = [list](const std::string&) { return Ok(list); };
    server.script["GetCharacterData"] = std::move(data);
  }
};

// Builds the reply for one character. The parameters are the figures a test may vary; the score,
// average difficulty and galaxy share are fixed.
std::string Figures(int morality, int rank, int games, int empireRank) {
  return "<char><score>50</score><rank>" + std::to_string(rank) + "</rank><games>" + std::to_string(games) +
         "</games><morality>" + std::to_string(morality) +
         "</morality><avgdiff>3</avgdiff><empire><name>Blue</name>"
         "<rank>" +
         std::to_string(empireRank) + "</rank><galaxycon>12</galaxycon></empire></char>";
}

// The cases sit on the edges of the bands: 99 is Alignment0, 60 to 98 Alignment1, 41 to 59
// Alignment2, 1 to 40 Alignment3 and 0 Alignment4. A character with no rank and no games shows the
// null text in spite of its morality of 70.
TEST_F(OmnirankCharactersTest, MoralityBandsRanksAndGames) {
  Download();
  ranking->Open(false, false);
  ASSERT_FALSE(ranking->IsHidden());
  const struct {
    int morality, rank, games;
    const char* morale;  // null: "NullEmpireData"
  } cases[] = {{99, 1, 4, "Alignment0"}, {98, 1, 4, "Alignment1"}, {60, 1, 4, "Alignment1"},
               {59, 1, 4, "Alignment2"}, {41, 1, 4, "Alignment2"}, {40, 1, 4, "Alignment3"},
               {1, 1, 4, "Alignment3"},  {0, 1, 4, "Alignment4"},  {70, 0, 0, nullptr}};
  for (const auto& c : cases) {
    OmnirankCharacter record;
    record.name = "Ava";
    record.morality = c.morality;
    record.rank = c.rank;
    record.games = c.games;
    record.averageDifficulty = 3;
    record.hasEmpire = true;
    record.empireName = "Blue";
    record.empireRank = c.rank;
    record.empireGalaxyCount = 12;
    // Fills the fields straight from a record, so each case needs no new download.
    ranking->FillCharacter(record);
    const std::string expected =
        c.morale != nullptr ? TableText("Common", c.morale) : TableText("OmnirankWnd", "NullEmpireData");
    EXPECT_EQ(Value("Omnirank_Character_Morality_Value"), expected) << c.morality;
    if (c.rank == 0) {
      EXPECT_EQ(Value("Omnirank_Character_Rank_Value"), TableText("OmnirankWnd", "NullRanking"));
      EXPECT_EQ(Value("Omnirank_Empire_Rank_Value"), TableText("OmnirankWnd", "NullRanking"));
      EXPECT_EQ(Value("Omnirank_Character_Difficulty_Value"), TableText("OmnirankWnd", "NullEmpireData"));
    } else {
      EXPECT_EQ(Value("Omnirank_Character_Difficulty_Value"), TableText("Common", "Difficulty3"));
    }
  }
  // The fields still show the last case, the unranked one, so the galaxy share is displayed even
  // without a rank. The website was never set in the record and therefore reads as null data.
  EXPECT_EQ(Value("Omnirank_Empire_Control_Value"), "12%");
  EXPECT_EQ(Value("Omnirank_Empire_Website_Value"), TableText("OmnirankWnd", "NullEmpireData"));
  EXPECT_EQ(Value("Omnirank_Character_Race_Value"), "") << "a character has no race";
}

TEST_F(OmnirankCharactersTest, TheChooserListsByNameAndPlayStartsARankedSetup) {
  Characters("<c id=\"5\">zed</c><c id=\"9\">Ava</c>",
             [](const std::string&) { return Ok(Figures(50, 2, 3, 4)); });
  Download();
  // Having downloaded characters isn't enough; Play becomes available only once the screen has
  // opened and chosen one.
  EXPECT_FALSE(PlayEnabled());
  ranking->Open(false, false);
  ASSERT_FALSE(ranking->IsHidden());
  ASSERT_NE(ranking->Chooser(), nullptr);
  EXPECT_EQ(ranking->CharacterIds(), (std::vector<DWORD>{5, 9}));
  EXPECT_EQ(ranking->Chooser()->GetCount(), 2);
  // The service lists zed (5) before Ava (9), and CharacterIds gives 5, 9. The character shown is
  // 9 because Ava comes first by name.
  EXPECT_EQ(ranking->CurrentCharacter(), 9u) << "the first by name is shown";
  EXPECT_TRUE(PlayEnabled());
  // Set to true so that the check after Play proves that Play ends the running game.
  session.SetInGame(true);
  Press(ranking, ranking->Field("Omnirank_Play_Button"));
  EXPECT_TRUE(ranking->IsHidden());
  EXPECT_FALSE(galaxySetup.IsHidden());
  EXPECT_TRUE(title->IsHidden());
  EXPECT_FALSE(session.IsInGame());
  EXPECT_EQ(session.GetGameMode(), GAME_MODE_ONLINE_RANKED);
  EXPECT_EQ(session.GetAccountName(), "pilot");
  EXPECT_EQ(session.GetCharacterName(), "Ava");
  EXPECT_EQ(session.GetCharacterID(), 9);
}

TEST_F(OmnirankCharactersTest, AnAccountWithoutCharacterRecordsClosesToTheTitle) {
  // The client keeps only characters it has records of: none downloaded.
  InstallClient();
  ranking->Show();
  // Called directly with the new client, as Open would go to the login for an account without a
  // download.
  ranking->ShowCharacters(session.GetAccountClient(), false);
  EXPECT_TRUE(ranking->IsHidden());
  EXPECT_FALSE(title->IsHidden());
  EXPECT_FALSE(PlayEnabled());
}

TEST_F(OmnirankCharactersTest, ARefreshAnsweredFiveAsksToCreateACharacter) {
  Download();
  ranking->Open(false, false);
  // Changed only after the download, so the login succeeds and the refresh alone meets the
  // failure.
  server.script["GetCharacters"] = [](const std::string&) { return Fail("NoCharacters"); };
  Press(ranking, ranking->Field("Omnirank_Refresh_Button"));
  ASSERT_TRUE(ranking->IsRefreshing());
  EXPECT_FALSE(ranking->StartRefresh()) << "one refresh at a time";
  RunUntilDone([&] { return ranking->IsRefreshing(); });
  EXPECT_TRUE(ranking->IsHidden());
  EXPECT_FALSE(title->IsHidden());
  // Delivers the queued question. Exactly one is expected, so the refused second refresh must not
  // have added another.
  popups.Update();
  EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
