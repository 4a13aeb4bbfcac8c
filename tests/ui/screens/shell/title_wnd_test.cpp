// The title screen from its shipped package on the recording device, driven
// by clicks and ticks: the start-up state before the game windows exist,
// the ready menu after, the buttons that follow the session and the
// creation of a galaxy, the buttons whose screens do not exist, the ranked
// game refused with mods, and Quit.
#include "ui/screens/shell/title_wnd.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/edition.h"
#include "flow/game_session.h"
#include "shell/preferences.h"
#include "tests/support/log_capture.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/program_shell_stand_in.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/game/stand_in_movie.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/shell/shell_window_links.h"

namespace {

// Each entry is the path and the rate joined by a space, as in "Gfx\Movies\TitleAnim.bik 15". The
// list outlives each test, so the fixture's constructor empties it.
std::vector<std::string> g_openedMovies;

// A plain child window takes the place of the movie control. Of the arguments only the parent and
// the id are used, and nothing is played.
MWin* MakeFakeMovie(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* control = new MWin(parent);
  control->id = windowId;
  return control;
}

class TitleWndTest : public ::testing::Test {
 protected:
  // The movie hooks, the shell lookup, the session and the popup manager are all in place before
  // the title is created, which therefore comes last.
  TitleWndTest() {
    g_openedMovies.clear();
    movies.factory = &MakeFakeMovie;
    movies.open = [](MWin* control, const char* path, int rate, int, int) {
      g_openedMovies.push_back(std::string(path) + " " + std::to_string(rate));
      control->flags |= MovieControlType::kMovieOpenFlag;
      return 0;
    };
    movies.close = [](MWin* control) { control->flags &= ~MovieControlType::kMovieOpenFlag; };
    // The map is searched at each call, so a test can add a screen halfway through. A class name
    // that was never given to Target yields null, which is how a screen that does not exist is
    // played.
    shell.find = [this](const std::string& name) -> MWin* {
      const auto found = targets.find(name);
      return found != targets.end() ? found->second : nullptr;
    };
    g_pGameSession = &session;
    g_pPopupManager = &popups;
    title = CreateTitleWindow(harness.root());
  }
  // The body runs before the members are destroyed, so the globals let go of the session and the
  // popup manager while both still exist. The mods setting is global too and would carry over into
  // the next test.
  ~TitleWndTest() override {
    g_ShellSettings.modsEnabled = 0;
    g_pPopupManager = nullptr;
    g_pGameSession = nullptr;
  }

  MWin* Control(const char* objId) const { return title->GetFieldWindow(title->Field(objId)); }
  // A control that cannot be found counts as not enabled, so a false result alone does not show
  // that the control exists.
  bool Enabled(const char* objId) const {
    const MWin* control = Control(objId);
    return control != nullptr && control->disabled == 0;
  }
  ::testing::AssertionResult Click(const char* objId) {
    return harness.ClickMiddle(Control(objId)) << " (" << objId << ")";
  }
  // A shown window standing in for another screen.
  MWin* Target(const char* className) {
    // The window is hidden at once, so a later IsHidden of false means that the button under test
    // opened it.
    MWin* window = harness.CreateOwner(className, 0, 0, 10, 10);
    window->Hide(0);
    targets[className] = window;
    return window;
  }

  // Members are built in this order and destroyed in reverse: the movie player and the installed
  // screens exist before the harness and outlast it.
  qvtest::StandInMoviePlayer movies;
  qvtest::ScreensInstall install;
  qvtest::WindowHarness harness;
  CGameSession session;
  CPopupManager popups;
  CTitleWnd* title = nullptr;
  std::map<std::string, MWin*> targets;
  qvtest::ProgramShellStandIn shell;
  // These references are bound to members of shell, so they must be declared after it.
  bool& windowsCreated = shell.gameWindowsCreated;
  bool& creationRunning = shell.creationRunning;
  int& closeRequests = shell.closeRequests;
};

TEST_F(TitleWndTest, BeforeTheGameWindowsExistTheMaskShowsAndClicksDoNothing) {
  MWin* setup = Target("CGalaxyWnd");
  title->Show();
  harness.Frame(16);
  EXPECT_TRUE(title->IsMaskShown());
  ASSERT_NE(title->BusyAnimation(), nullptr);
  EXPECT_FALSE(title->BusyAnimation()->IsHidden());
  for (const char* button :
       {"NewGame_Btn", "ContinueGame_Btn", "SaveGame_Btn", "Campaign_Btn", "Omnirank_Btn", "Options_Btn",
        "Totorial_Btn", "Credits_Btn", "Scores_Btn", "Quit_Btn"})
    EXPECT_FALSE(Enabled(button)) << button;
  // The clicks themselves are expected to be delivered. What must not change is the state behind
  // them: the setup stays hidden, the title stays up and no close is requested.
  EXPECT_TRUE(Click("NewGame_Btn"));
  EXPECT_TRUE(Click("Quit_Btn"));
  EXPECT_TRUE(setup->IsHidden());
  EXPECT_FALSE(title->IsHidden());
  EXPECT_EQ(closeRequests, 0);
  EXPECT_TRUE(g_openedMovies.empty());
}

TEST_F(TitleWndTest, TheFirstTickAfterTheWindowsExistEnablesTheMenuAndOpensTheTitleMovie) {
  title->Show();
  harness.Frame(16);
  // The flag changes between two ticks, so the first tick sees no game windows and the second is
  // the one that has to notice them.
  windowsCreated = true;
  harness.Frame(16);
  EXPECT_FALSE(title->IsMaskShown());
  EXPECT_TRUE(title->BusyAnimation()->IsHidden());
  for (const char* button : {"NewGame_Btn", "SaveGame_Btn", "Campaign_Btn", "Omnirank_Btn", "Options_Btn",
                             "Credits_Btn", "Scores_Btn", "Quit_Btn"})
    EXPECT_TRUE(Enabled(button)) << button;
  // No game in progress, no tutorials yet.
  EXPECT_FALSE(Enabled("ContinueGame_Btn"));
  EXPECT_FALSE(Enabled("Totorial_Btn"));
  EXPECT_EQ(g_openedMovies, std::vector<std::string>{"Gfx\\Movies\\TitleAnim.bik 15"});
  // The movie stays open: the next ticks open nothing more.
  harness.Frame(16);
  EXPECT_EQ(g_openedMovies.size(), 1u);
  // Shown again once the windows exist: the other movie, at its own rate.
  title->CloseAndHide();
  // No tick follows this Show, so the second movie has to be opened by Show itself.
  title->Show();
  EXPECT_EQ(g_openedMovies.back(), "Gfx\\Movies\\UM_TitleAnim.bik 20");
}

TEST_F(TitleWndTest, ContinueAndTutorialsFollowTheSessionAndTheTutorialCount) {
  windowsCreated = true;
  title->Show();
  harness.Frame(16);
  EXPECT_FALSE(Enabled("ContinueGame_Btn"));
  session.SetInGame(true);
  // Both conditions change before a single tick, which must pick up the two buttons together. Any
  // count above zero would do for the tutorials.
  SetTutorialCountSource([]() -> std::size_t { return 3; });
  harness.Frame(16);
  EXPECT_TRUE(Enabled("ContinueGame_Btn"));
  EXPECT_TRUE(Enabled("Totorial_Btn"));
  session.SetInGame(false);
  // Null takes the count away again, which disables the button. It also keeps the source, which is
  // not part of the fixture, from reaching later tests.
  SetTutorialCountSource(nullptr);
  harness.Frame(16);
  EXPECT_FALSE(Enabled("ContinueGame_Btn"));
  EXPECT_FALSE(Enabled("Totorial_Btn"));
}

// A galaxy made for one kind of game is not taken over by the other kind.
TEST_F(TitleWndTest, ARunningCreationLocksOutTheOtherKindOfGame) {
  struct Case {
    UINT mode;
    const char* locked;
    const char* open;
  } const cases[] = {{GAME_MODE_NORMAL, "Omnirank_Btn", "NewGame_Btn"},
                     {GAME_MODE_ONLINE_RANKED, "NewGame_Btn", "Omnirank_Btn"}};
  windowsCreated = true;
  title->Show();
  for (const Case& c : cases) {
    session.SetGameMode(c.mode);
    // With the normal mode and a creation running, the ranked button is locked and New Game stays
    // open. The second case swaps the two. Once the creation ends, the next tick must free the
    // locked button again.
    creationRunning = true;
    harness.Frame(16);
    EXPECT_FALSE(Enabled(c.locked)) << c.locked;
    EXPECT_TRUE(Enabled(c.open)) << c.open;
    creationRunning = false;
    harness.Frame(16);
    EXPECT_TRUE(Enabled(c.locked)) << c.locked;
  }
}

TEST_F(TitleWndTest, NewGameOpensTheSetupOnlyOnceItExists) {
  windowsCreated = true;
  // The session starts in a campaign game so that both effects of a successful New Game can be
  // seen: the mode becomes normal and the game is no longer in progress.
  session.SetGameMode(GAME_MODE_CAMPAIGN);
  session.SetInGame(true);
  title->Show();
  harness.Frame(16);
  // No setup window is registered yet, so this click must leave both the title and the session's
  // mode as they were.
  EXPECT_TRUE(Click("NewGame_Btn"));
  EXPECT_FALSE(title->IsHidden());
  EXPECT_EQ(session.GetGameMode(), GAME_MODE_CAMPAIGN);
  MWin* setup = Target("CGalaxyWnd");
  EXPECT_TRUE(Click("NewGame_Btn"));
  EXPECT_TRUE(title->IsHidden());
  EXPECT_FALSE(setup->IsHidden());
  EXPECT_EQ(session.GetGameMode(), GAME_MODE_NORMAL);
  EXPECT_FALSE(session.IsInGame());
  // Leaving for the setup closed the title movie.
  EXPECT_EQ(title->MovieWindow()->flags & MovieControlType::kMovieOpenFlag, 0u);
}

// The screens these buttons open were made before the title, which came to
// the front when it was shown: they open over it, the title beneath.
TEST_F(TitleWndTest, TheSavesAndTheScoresOpenInFrontOfTheTitle) {
  windowsCreated = true;
  for (const auto& [button, screen] : {std::pair{"SaveGame_Btn", "CSaveGameWnd"},
                                       std::pair{"Scores_Btn", "CHighScoresWnd"}}) {
    SCOPED_TRACE(button);
    MWin* opened = Target(screen);
    // Target has just made its window after the title, the opposite of the program's order.
    // Showing the title as a popup brings it to the front first, so the check below tests the
    // click and not the order of creation.
    title->SetPopup(1);
    title->Show();
    harness.Frame(16);
    EXPECT_TRUE(Click(button));
    EXPECT_FALSE(opened->IsHidden());
    EXPECT_FALSE(title->IsHidden());
    // The last child of the root is the one in front.
    EXPECT_EQ(harness.root()->IndexOfChild(opened), harness.root()->ChildCount() - 1);
    // Hidden again so that the second pass does not start with the first screen still open.
    opened->Hide(0);
  }
}

TEST_F(TitleWndTest, WithModsAtStartUpTheRankedGameIsRefusedWithAMessageAndNothingElse) {
  MWin* ranking = Target("COmnirankWnd");
  g_ShellSettings.modsEnabled = 1;
  windowsCreated = true;
  title->Show();
  harness.Frame(16);
  EXPECT_TRUE(Click("Omnirank_Btn"));
  // The popup manager is not updated after the click, so the request is still in the queue, and
  // the exact comparison rules out a second one.
  EXPECT_EQ(popups.QueuedKinds(), std::vector<int>{10});
  EXPECT_EQ(session.GetGameMode(), GAME_MODE_NORMAL);
  EXPECT_TRUE(ranking->IsHidden());
  EXPECT_FALSE(title->IsHidden());
}

TEST_F(TitleWndTest, QuitLogsAndAsksTheShellToClose) {
  // The capture has to exist before the click whose line it is to hold.
  qvtest::LogCapture log;
  windowsCreated = true;
  title->Show();
  harness.Frame(16);
  EXPECT_TRUE(Click("Quit_Btn"));
  EXPECT_EQ(closeRequests, 1);
  EXPECT_TRUE(log.Contains("TitleWnd: Quit Button."));
}

TEST_F(TitleWndTest, TheBaseGameHasNoHighScoresButtonAndNoGapWhereItWas) {
  title->Show();
  EXPECT_FALSE(Control("Scores_Btn")->IsHidden());
  const MWin* scores = Control("Scores_Btn");
  // The first title was made and shown before the edition changes, so its button positions serve
  // as the reference. Only the second title is created under the base edition.
  ScopedEdition base(Edition::Base);
  CTitleWnd* baseTitle = CreateTitleWindow(harness.root());
  baseTitle->Show();
  EXPECT_TRUE(baseTitle->GetFieldWindow(baseTitle->Field("Scores_Btn"))->IsHidden());
  // Quit takes the place of the missing button, right below Credits.
  const MWin* quit = baseTitle->GetFieldWindow(baseTitle->Field("Quit_Btn"));
  EXPECT_FALSE(quit->IsHidden());
  // The two controls belong to different titles: Quit of the base title is compared with the place
  // of Scores in the first one.
  EXPECT_EQ(quit->x, scores->x);
  EXPECT_EQ(quit->y, scores->y);
}

}  // namespace
