// The shell's part in the popup queue and the screens' port: made with the
// initial and main windows, the queue's step run by every frame, gone with
// the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "core/game_state_lock.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_turn.h"
#include "graphics/galaxy_view.h"
#include "graphics/ship_graphic.h"
#include "platform/files.h"
#include "ports/ui_port.h"
#include "shell/bink_win.h"
#include "shell/composition_root.h"
#include "shell/frame_loop.h"
#include "shell/game_keys.h"
#include "shell/main_window.h"
#include "shell/plumvex_app_hooks.h"
#include "shell/preferences.h"
#include "shell/shell_links.h"
#include "shell/shell_screens.h"
#include "shell/shell_utilities.h"
#include "shell_fixture.h"
#include "ui/screens/fleet/fleet_combat_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/message_windows.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_ui_port.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/research/research_wnd.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/ship_design_window.h"
#include "ui/screens/shell/campaign_wnd.h"
#include "ui/screens/shell/loading_wnd.h"
#include "ui/screens/shell/omnirank_login_wnd.h"
#include "ui/screens/shell/omnirank_wnd.h"
#include "ui/screens/shell/options_wnd.h"
#include "ui/screens/shell/summary_wnd.h"
#include "ui/screens/shell/title_wnd.h"

namespace {

class PopupShellTest : public ShellFixture {};

TEST_F(PopupShellTest, TheQueueAndTheScreensPortLiveFromTheMainWindowsToTheClose) {
  ::setenv("QV2_INSTALL_DIR", QV_GAMEDATA_DIR, 1);  // TempFolders puts the old value back
  g_ShellSettings.playIntro = 0;
  // The program's answers: its pack manager opens the screen packages the
  // install's folder registers (the fixture puts none back).
  CPlumvexAppHooks hooks;
  SetAppHooks(&hooks);
  ASSERT_EQ(MakeWindow(), 0);
  // The initial windows make the manager, the game-initialise process the
  // main windows (without the intro in the first frame).
  EXPECT_EQ(dynamic_cast<ScreensUiPort*>(&GetUiPort()), nullptr);
  for (int i = 0; i < 10 && !AreGameWindowsCreated(); ++i) RunFrame();
  ASSERT_NE(g_pPopupManager, nullptr);
  ASSERT_TRUE(AreGameWindowsCreated());
  EXPECT_NE(dynamic_cast<ScreensUiPort*>(&GetUiPort()), nullptr);
  ASSERT_NE(g_pMessageBoxWnd, nullptr);
  ASSERT_NE(g_pAlertWnd, nullptr);
  EXPECT_EQ(FindMainScreen("CMessageBoxWnd"), g_pMessageBoxWnd);
  EXPECT_EQ(FindMainScreen("CAlertWnd"), g_pAlertWnd);
  EXPECT_TRUE(g_pMessageBoxWnd->IsHidden());
  EXPECT_TRUE(g_pAlertWnd->IsHidden());
  // The game screen: one window for the run, hidden until a game is
  // entered; the interface glue's turn controls and the frame's deferred
  // updates reach it.
  ASSERT_NE(g_pGameScreen, nullptr);
  EXPECT_EQ(FindMainScreen("CGameScreen"), g_pGameScreen);
  EXPECT_TRUE(g_pGameScreen->IsHidden());
  // Its package came from the install's folder (the working folder is the
  // test's own): the console's controls and the galaxy map exist.
  EXPECT_EQ(Log().find("did not load"), std::string::npos);
  for (const char* objId : {"MainTurnBtn", "MainFindBtn", "Main_Powerbar_Graph", "EdgeScrollTop"})
    EXPECT_NE(g_pGameScreen->GetFieldWindow(g_pGameScreen->Field(objId)), nullptr) << objId;
  EXPECT_NE(g_pMainMap, nullptr);
  EXPECT_EQ(g_pGameScreen->GetFieldWindow(g_pGameScreen->Field("MainMapDisplay")), g_pMainMap);
  EXPECT_EQ(g_GalaxyViewCommands.Get(), g_pGameScreen);
  EXPECT_NE(g_GameFrame.Get(), nullptr);
  // Every sub-screen the screen switches to and every side panel it shows
  // was made with the main windows and registered (mode 5 is the
  // civilization manager, made after the graphs screen).
  for (int mode = 1; mode < CGameScreen::kModeCount; ++mode)
    EXPECT_NE(g_pGameScreen->SubScreen(mode), nullptr) << "mode " << mode;
  EXPECT_EQ(g_pGameScreen->SubScreen(5), FindMainScreen("CCivManagerWnd"));
  EXPECT_EQ(g_pGameScreen->SubScreen(9), FindMainScreen("CPlanetWnd"));
  for (int kind = 0; kind < CGameScreen::PANEL_COUNT; ++kind)
    EXPECT_NE(g_pGameScreen->PanelWindow(kind), nullptr) << "panel " << kind;

  // The screens' movie controls ("Bink" in their packages) are the
  // program's movie windows: the title's, the galaxy setup's size preview
  // and the research screen's (a control of an unknown type would be a plain
  // window that plays nothing).
  auto* title = dynamic_cast<classEditFieldWin*>(GetTitleWindow());
  auto* setup = dynamic_cast<classEditFieldWin*>(FindMainScreen("CGalaxyWnd"));
  auto* research = dynamic_cast<classEditFieldWin*>(FindMainScreen("CResearchWnd"));
  const struct {
    classEditFieldWin* screen;
    const char* objId;
  } movies[] = {{title, "TitleWnd_Bink_Window"}, {setup, "Size_PictureFrame"}, {research, "Research_Selected_Bink"}};
  for (const auto& control : movies) {
    ASSERT_NE(control.screen, nullptr) << control.objId;
    control.screen->Create();  // a screen loads its package when first shown
    EXPECT_NE(control.screen->controlGroup->FindCustomTypeByName("Bink"), nullptr) << control.screen->name;
    MWin* window = control.screen->GetFieldWindow(control.screen->GetFieldId(control.objId));
    EXPECT_NE(dynamic_cast<BinkWin*>(window), nullptr) << control.objId;
  }
  EXPECT_EQ(Log().find("Unknown edit field"), std::string::npos) << Log();

  // The frame opens a queued alert, and the model learns it shows; the
  // map's click modes end as it opens, the agent placement stays.
  UISetTargetMode(true, -1);
  UISetAgentPlacementMode(true);
  PopupRequest request;
  request.pMessage = new CMessageData();
  request.pMessage->strTitle = "Colony lost";
  g_pPopupManager->Push(11, request);
  EXPECT_FALSE(UIIsPopupShowing());
  RunFrame();
  EXPECT_EQ(g_pPopupManager->CurrentWindow(), g_pAlertWnd);
  EXPECT_TRUE(UIIsPopupShowing());
  EXPECT_FALSE(UIIsTargetMode());
  EXPECT_TRUE(UIIsAgentPlacementMode());
  UIResetPointerModes();
  // The model empties the queue through its port (the end of a game).
  GetUiPort().ClearPopupQueue();
  EXPECT_TRUE(g_pAlertWnd->IsHidden());
  EXPECT_FALSE(UIIsPopupShowing());

  SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(dynamic_cast<ScreensUiPort*>(&GetUiPort()), nullptr);
  EXPECT_EQ(g_pPopupManager, nullptr);
  EXPECT_EQ(g_pMessageBoxWnd, nullptr);
  EXPECT_EQ(g_pGameScreen, nullptr);
  EXPECT_EQ(g_GalaxyViewCommands.Get(), nullptr);
  EXPECT_EQ(g_GameFrame.Get(), nullptr);
}

// The frame drives a running game's turn: a turn the player ended leaves
// its first phase on the next frame (before, no frame called the galaxy's
// turn driver, and End Turn never came back in the program). Outside a game
// the driver is not called.
TEST_F(PopupShellTest, TheFrameDrivesTheTurnOfARunningGameOnly) {
  MakeProgramWindows();
  if (HasFatalFailure()) return;
  ASSERT_NE(g_pGalaxy, nullptr);
  ASSERT_NE(g_pGameSession, nullptr);
  EXPECT_NE(g_GameFrame.Get(), nullptr);
  for (const bool inGame : {false, true}) {
    SCOPED_TRACE(inGame ? "in a game" : "outside a game");
    g_pGameSession->SetInGame(inGame);
    {
      GameStateGuard state;
      g_pGalaxy->Turn().SetTurnPhase(1);
    }
    RunFrame();
    EXPECT_EQ(g_pGalaxy->Turn().GetTurnPhase() != 1, inGame);
  }
  g_pGameSession->SetInGame(false);
  SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(g_GameFrame.Get(), nullptr);
}

// The game keys switch the program's game screen: the program's screens
// carry the switches, lists and maximised map out instead of only noting
// them (F1 to F11 did nothing in a real window).
TEST_F(PopupShellTest, TheGameKeysSwitchTheProgramsGameScreen) {
  MakeProgramWindows();
  if (HasFatalFailure()) return;
  ASSERT_NE(g_pGameScreen, nullptr);
  ASSERT_NE(g_pGameSession, nullptr);
  g_pGameSession->SetInGame(true);
  IShellScreens& screens = ShellScreens();
  // F3, F4, F5, F2, F10, F7, F11, F11, F10: the action, then the mode and
  // the maximised map it leaves.
  const struct {
    DWORD action;
    long mode;
    bool maximised;
  } keys[] = {{41, 2, false}, {42, 3, false}, {43, 4, false}, {40, 1, false}, {47, 0, false},
              {45, 7, false}, {48, 0, true},  {48, 0, false}, {48, 0, true},  {47, 0, false}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.action);
    HandleGameKey(nullptr, k.action, 1);
    RunFrame();
    EXPECT_EQ(g_pGameScreen->Mode(), k.mode);
    EXPECT_EQ(screens.GetScreenMode(), k.mode);
    EXPECT_EQ(screens.IsMapMaximised(), k.maximised);
  }
  g_pGameSession->SetInGame(false);
  SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
}

// The keys and calls that reach the program's windows through the screens'
// port switch what the player sees (the headless defaults only noted them):
// each case's state goes from !after to after.
TEST_F(PopupShellTest, TheScreensPortCallsReachTheProgramsWindows) {
  MakeProgramWindows();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(g_pGameScreen != nullptr && g_pResearchWnd != nullptr && g_pFleetCombatWnd != nullptr &&
              g_pOptionsWnd != nullptr && g_pOmnirankWnd != nullptr && g_pGameSession != nullptr);
  g_pGameSession->SetInGame(true);
  IShellScreens& screens = ShellScreens();
  const auto key = [](DWORD action) { return [action] { HandleGameKey(nullptr, action, 1); }; };
  const auto shown = [](MWin* window) { return !window->IsHidden(); };
  const struct {
    const char* what;
    std::function<void()> before;
    std::function<void()> act;
    std::function<bool()> state;
    bool after;
  } cases[] = {
      {"Backspace on the research screen expands its tree",
       [&] {
         g_pGameScreen->Show();
         screens.SwitchScreen(CResearchWnd::kGameScreenMode);
       },
       key(52), [] { return g_pResearchWnd->IsExpanded(); }, true},
      {"and contracts it again", nullptr, key(52), [] { return g_pResearchWnd->IsExpanded(); }, false},
      {"the target key turns the map's target mode on", [&] { screens.SwitchScreen(0); }, key(16),
       [] { return UIIsTargetMode(); }, true},
      {"the launch point key's call turns the launch point mode on instead", nullptr,
       [&] { screens.UISetLaunchPointMode(nullptr); },
       [] { return UIIsLaunchPointMode() && !UIIsTargetMode(); }, true},
      {"Backspace over the battle window hides its details panel",
       [] {
         UIResetPointerModes();
         g_pGameScreen->Hide(0);
         g_pFleetCombatWnd->Show();
       },
       key(52), [] { return g_pFleetCombatWnd->AreDetailsShown(); }, false},
      {"and shows it again", nullptr, key(52), [] { return g_pFleetCombatWnd->AreDetailsShown(); }, true},
      {"the options key opens the options screen through the queue",
       [] {
         g_pFleetCombatWnd->Hide(0);
         g_pGameScreen->Show();
       },
       key(30),
       [&] {
         // In front of the game screen, which it hides.
         MWin* root = g_pOptionsWnd->parent;
         return g_pPopupManager->CurrentWindow() == g_pOptionsWnd && shown(g_pOptionsWnd) &&
                !shown(g_pGameScreen) && root->GetChild(root->ChildCount() - 1) == g_pOptionsWnd;
       },
       true},
      {"a posted game opens the ranking screen over the game screen",
       [] {
         g_pOptionsWnd->Hide(0);
         g_pGameScreen->Show();
       },
       [&] { screens.OpenOmnirankScreen(true); },
       [&] { return shown(g_pOmnirankWnd) && !shown(g_pGameScreen); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    RunFrame();
    EXPECT_EQ(c.state(), !c.after);
    c.act();
    RunFrame();
    EXPECT_EQ(c.state(), c.after);
  }
  g_pGameSession->SetInGame(false);
  SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
}

// The root's children are drawn in order, the last on top. The screens made
// at start-up come in a fixed order, the title first and the game screen in
// the middle, and the title and every popup move to the end when shown: a
// dialog shown over one of them without coming to the front itself stays
// behind it, unseen. What is drawn over WINDOW: the shown windows after it
// that overlap it.
std::vector<std::string> DrawnOver(MWin* window) {
  std::vector<std::string> over;
  MWin* root = window->parent;
  const auto overlap = [](const MWin* a, const MWin* b) {
    return a->x < b->x + b->width && b->x < a->x + a->width && a->y < b->y + b->height &&
           b->y < a->y + a->height;
  };
  for (int i = root->IndexOfChild(window) + 1; i < root->ChildCount(); ++i) {
    MWin* other = root->GetChild(i);
    if (other != nullptr && !other->IsHidden() && overlap(other, window)) over.emplace_back(other->name);
  }
  return over;
}

// Each dialog opened the way the program opens it, over the screen it opens
// over, is the front window there.
TEST_F(PopupShellTest, DialogsOpenInFrontOfTheScreensTheyOpenOver) {
  MakeProgramWindows();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(g_pGameScreen != nullptr && g_pTitleWnd != nullptr && g_pLoadingDialog != nullptr &&
              g_pOmnirankWnd != nullptr && g_pCampaignWnd != nullptr && g_pSummaryWnd != nullptr);
  const auto inGame = [] {
    g_pPopupManager->Clear(1);
    HideTopLevelWindows();
    g_pGameSession->SetInGame(true);
    g_pGameScreen->Show();
  };
  // The title as the program shows it: through the queue, a popup.
  const auto atTitle = [] {
    g_pPopupManager->Clear(1);
    g_pGameSession->SetInGame(false);
    UIShowTitleScreen();
    RunFrame();
  };
  const auto queued = [](int kind) { return [kind] { g_pPopupManager->Push(kind, PopupRequest()); }; };
  const struct {
    const char* what;
    std::function<void()> before;
    std::function<void()> open;
    std::function<MWin*()> window;
  } cases[] = {
      {"the loading dialog over the title (the ranking service's connecting)", atTitle,
       [] { g_pLoadingDialog->Show(); }, [] { return g_pLoadingDialog->Window(); }},
      {"the loading dialog over the game screen", inGame, [] { g_pLoadingDialog->Show(); },
       [] { return g_pLoadingDialog->Window(); }},
      {"the ranking service's re-login in a running game", inGame, queued(COmnirankWnd::kReLoginPopupKind),
       [] { return g_pOmnirankWnd->GetLoginWindow(true); }},
      {"the campaign screen at the end of a game", inGame, queued(CCampaignWnd::kPopupKind),
       [] { return g_pCampaignWnd; }},
      {"the end-of-game summary", inGame, queued(CSummaryWnd::kPopupKind), [] { return g_pSummaryWnd; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    RunFrame();
    c.open();
    RunFrame();
    MWin* window = c.window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsHidden());
    EXPECT_EQ(DrawnOver(window), std::vector<std::string>{});
    if (window == g_pLoadingDialog->Window()) g_pLoadingDialog->Hide();
  }
  g_pPopupManager->Clear(1);
  g_pGameSession->SetInGame(false);
  SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
}

// Started from another folder than its install (a desktop launcher starts
// it from the home folder), the program's ship views still find the
// install's ship configurations and their hard points.
TEST_F(PopupShellTest, TheShipViewsFindTheInstallsConfigurationsFromAnotherFolder) {
  MakeProgramWindows();
  if (HasFatalFailure()) return;
  ASSERT_FALSE(plat::DirectoryExists("Data/ShipCfg"));
  ASSERT_NE(g_pMainMap, nullptr);
  auto* modelView = new CModelViewWindow(g_pRootWindow);
  modelView->SetSize(200, 200);
  auto* designView = new CShipDesignWindow(g_pRootWindow);
  designView->SetSize(200, 200);
  const struct {
    const char* what;
    std::function<bool()> loads;
  } cases[] = {
      {"the model view",
       [&] {
         const CCoreRef<ISceneNode> model = CCoreRef<ISceneNode>::Adopt(
             modelView->LoadModel("AUR_Cruiser.shipcfg", true, nullptr) == S_OK ? modelView->GetModel()
                                                                                : nullptr);
         return model.Get() != nullptr;
       }},
      {"the ship designer's view",
       [&] {
         return designView->LoadShipConfig("AUR_Battlecruiser.shipcfg", nullptr, false) == S_OK &&
                designView->GetHull() != nullptr && designView->GetHull()->GetHullFrame() != nullptr;
       }},
      {"the galaxy map's station preview",
       [&] {
         D3DXMATRIX matrix;
         D3DXMatrixIdentity(&matrix);
         const CCoreRef<ISceneNode> node = CCoreRef<ISceneNode>::Adopt(
             g_pMainMap->CreateShipPreviewNode(0, 0, 0, 0, 0, 0, "Battlecruiser", &matrix, 0, true, true));
         return node.Get() != nullptr;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.loads());
  }
  SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
}

// A game's start makes the ship designer's rows for the player's empire
// through the program's screens (the headless screens only note the call),
// so the designer's first visit finds them made.
TEST_F(PopupShellTest, AGamesStartMakesTheDesignersRowsForThePlayersEmpire) {
  MakeProgramWindows();
  if (HasFatalFailure()) return;
  ASSERT_NE(g_pShipDesignScreen, nullptr);
  ASSERT_NE(g_pGalaxy, nullptr);
  {
    GameStateGuard state;
    ASSERT_NE(g_pGalaxy->Creation().CreateCivilization("Human", 0, 11, nullptr), nullptr);
  }
  ASSERT_EQ(g_pShipDesignScreen->CachedEntryCount(), 0u);
  ShellScreens().LoadShipDesignScreen(0);
  EXPECT_GT(g_pShipDesignScreen->CachedEntryCount(), 0u);
  SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
}

// A movie record that tells when it goes.
class TallyRecord : public CMessageData {
 public:
  explicit TallyRecord(int& deleted) : m_deleted(deleted) {}
  ~TallyRecord() override { ++m_deleted; }

 private:
  int& m_deleted;
};

TEST_F(PopupShellTest, TheIntroPlaysThroughTheQueueAndTheTitleFollowsIt) {
  ::setenv("QV2_INSTALL_DIR", QV_GAMEDATA_DIR, 1);  // TempFolders puts the old value back
  ASSERT_EQ(MakeWindow(), 0);
  RunFrame();
  // The first frame queued the intro and the title and opened the intro.
  ASSERT_NE(g_pMovieWnd, nullptr);
  ASSERT_NE(GetTitleWindow(), nullptr);
  EXPECT_EQ(g_pPopupManager->CurrentWindow(), g_pMovieWnd);
  EXPECT_EQ(g_pPopupManager->QueuedKinds(), (std::vector<int>{0, 1}));
  EXPECT_TRUE(GetTitleWindow()->IsHidden());
  // The movie's end hides its window (the root's input hook); the next
  // frame lets its request go, the one after opens the title alone.
  g_pMovieWnd->Hide(0);
  RunFrame();
  EXPECT_TRUE(GetTitleWindow()->IsHidden());
  RunFrame();
  EXPECT_FALSE(GetTitleWindow()->IsHidden());
  EXPECT_TRUE(g_pMovieWnd->IsHidden());
  EXPECT_EQ(g_pPopupManager->QueuedCount(), 0u);
  EXPECT_EQ(g_pPopupScreen, GetTitleWindow());
}

TEST_F(PopupShellTest, AMovieThatCannotPlayTellsTheMainWindowAndItsRecordGoes) {
  ::setenv("QV2_INSTALL_DIR", QV_GAMEDATA_DIR, 1);
  g_ShellSettings.playIntro = 0;
  // The program's answers, the main window among them (the fixture puts
  // none back).
  CPlumvexAppHooks hooks;
  SetAppHooks(&hooks);
  ASSERT_EQ(MakeWindow(), 0);
  RunFrame();
  int deleted = 0;
  for (const bool withRecord : {true, false}) {
    PopupRequest request;
    if (withRecord) {
      request.pMessage = new TallyRecord(deleted);
      request.pMessage->SetPicture("Movies\\NoSuchMovie.bik");
    }
    root_.clear();
    g_pPopupManager->Push(0, request);
    RunFrame();
    if (withRecord) {
      // The movie window became current and the main window heard 0x0401
      // (the root's input hook then hides the movie window); the frame
      // after that lets the request go.
      EXPECT_EQ(deleted, 1);
      EXPECT_EQ(g_pPopupManager->CurrentWindow(), g_pMovieWnd);
      EXPECT_EQ(RootKinds(), std::vector<UINT>{WM_USER + 1});
      g_pMovieWnd->Hide(0);
      RunFrame();
    } else {
      // Without a record nothing plays and the request leaves at once.
      EXPECT_TRUE(root_.empty());
      EXPECT_EQ(g_pPopupManager->CurrentWindow(), nullptr);
    }
    EXPECT_EQ(g_pPopupManager->QueuedCount(), 0u);
  }
}

}  // namespace
