#include "shell/frame_loop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/game_state_lock.h"
#include "data/game_types.h"
#include "flow/game_session.h"
#include "flow/process.h"
#include "flow/process_manager.h"
#include "flow/process_types.h"
#include "flow/smart_ptr.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_turn.h"
#include "graphics/graphics_port_impl.h"
#include "graphics/lit_node.h"
#include "render9/null_device.h"
#include "shell/main_window.h"
#include "shell/preferences.h"
#include "shell/program_options.h"
#include "shell/render_device.h"
#include "shell/shell_links.h"
#include "shell/shell_utilities.h"
#include "shell/turn_steps.h"
#include "shell_fixture.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/mwin.h"
#include "ui/framework/seam.h"

namespace {

// Records the milliseconds each update hands it.
class RecordingProcess : public CProcess {
 public:
  explicit RecordingProcess(std::vector<LONG>* seen) : CProcess(1000), seen_(seen) {}
  void OnUpdate(LONG elapsedMs) override {
    CProcess::OnUpdate(elapsedMs);
    seen_->push_back(elapsedMs);
  }

 private:
  std::vector<LONG>* seen_;
};

// The game's frame steps as a test sees them: each step that has a
// function goes to it, the others do nothing.
class TestGameFrame final : public IGameFrame {
 public:
  std::function<void()> gameScreen, sectorMapper, popups;
  std::function<void(float seconds)> map, turn;
  void UpdateGameScreen() override {
    if (gameScreen) gameScreen();
  }
  void UpdateMap(float seconds) override {
    if (map) map(seconds);
  }
  void UpdateSectorMapper() override {
    if (sectorMapper) sectorMapper();
  }
  void UpdatePopups() override {
    if (popups) popups();
  }
  void UpdateTurn(float seconds) override {
    if (turn) turn(seconds);
  }
  void DestroyGameObjects() override {}
};

// A clock in milliseconds that the test moves.
class FrameLoopTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    FrameClock().counter = [this] { return now_; };
    FrameClock().frequency = 1000;
    FrameClock().sleep = [this](DWORD ms) { sleeps_.push_back(ms); };
    ASSERT_EQ(MakeWindow(), 0);
    RunFrame();  // the first frame makes the loop's objects
    sleeps_.clear();
  }
  // Runs one frame that took `ms` milliseconds.
  void Frame(LONGLONG ms) {
    now_ += ms;
    RunFrame();
  }

  LONGLONG now_ = 0;
  std::vector<DWORD> sleeps_;
};

// A run without a window and an AI test run never sleep: nobody watches
// their frames.
TEST_F(FrameLoopTest, FastFramesSleepOnlyWithThrottlingAndSomeoneWatching) {
  struct Case {
    int throttle;
    LONGLONG ms;
    DWORD headless;
    bool aiTest;
    bool sleeps;
  } cases[] = {{1, 9, 0, false, true},  {1, 10, 0, false, false}, {1, 0, 0, false, true},
               {0, 9, 0, false, false}, {0, 0, 0, false, false},  {1, 9, 1, false, false},
               {1, 0, 0, true, false},  {1, 9, 1, true, false}};
  struct Back {
    ~Back() {
      g_ProgramOptions.headless = 0;
      g_bAITestMode = false;
    }
  } back;
  for (const Case& c : cases) {
    g_ShellSettings.gfxThrottleFrameRate = c.throttle;
    g_ProgramOptions.headless = c.headless;
    g_bAITestMode = c.aiTest;
    sleeps_.clear();
    Frame(c.ms);
    EXPECT_EQ(GetLastFrame().slept, c.sleeps)
        << c.throttle << " " << c.ms << " " << c.headless << " " << c.aiTest;
    EXPECT_EQ(sleeps_, c.sleeps ? std::vector<DWORD>{5} : std::vector<DWORD>{});
  }
}

TEST_F(FrameLoopTest, AfterAStallProcessesGetTheWholeTimeAndTheMapAtMostATenth) {
  std::vector<LONG> processMs;
  std::vector<float> mapSeconds, turnSeconds;
  TestGameFrame game;
  SeamScope<IGameFrame> installed(g_GameFrame, &game);
  SetGameWindowsCreated(true);
  game.map = [&](float s) { mapSeconds.push_back(s); };
  game.turn = [&](float s) { turnSeconds.push_back(s); };
  g_pGameSession->SetInGame(true);
  g_pProcessManager->Attach(SmartPtr<CProcess>(new RecordingProcess(&processMs)));
  Frame(2000);
  Frame(40);
  EXPECT_EQ(processMs, (std::vector<LONG>{2000, 40}));
  ASSERT_EQ(mapSeconds.size(), 2u);
  EXPECT_FLOAT_EQ(mapSeconds[0], 0.1f);
  EXPECT_FLOAT_EQ(mapSeconds[1], 0.04f);
  ASSERT_EQ(turnSeconds.size(), 2u);
  EXPECT_FLOAT_EQ(turnSeconds[0], 2.0f);
}

TEST_F(FrameLoopTest, OutsideAGameTheGalaxyIsNeverTouched) {
  int galaxyCalls = 0, popups = 0;
  std::vector<LONG> processMs;
  TestGameFrame game;
  SeamScope<IGameFrame> installed(g_GameFrame, &game);
  SetGameWindowsCreated(true);
  game.gameScreen = [&] { ++galaxyCalls; };
  game.map = [&](float) { ++galaxyCalls; };
  game.sectorMapper = [&] { ++galaxyCalls; };
  game.turn = [&](float) { ++galaxyCalls; };
  game.popups = [&] { ++popups; };
  g_pProcessManager->Attach(SmartPtr<CProcess>(new RecordingProcess(&processMs)));
  Frame(16);
  SetGameWindowsCreated(false);
  g_pGameSession->SetInGame(true);  // in game, but the game windows are not made
  Frame(16);
  EXPECT_EQ(galaxyCalls, 0);
  EXPECT_EQ(popups, 2);
  EXPECT_EQ(processMs.size(), 2u);
}

TEST_F(FrameLoopTest, TheFrameRateShowsAfterTwoSecondsWhileSwitchedOn) {
  EXPECT_FALSE(IsFrameRateShown());
  EXPECT_EQ(ToggleFrameRateDisplay(), 1);
  Frame(2500);
  Frame(16);
  EXPECT_EQ(ToggleFrameRateDisplay(), 0);
}

TEST_F(FrameLoopTest, TheFirstFrameAppliesTheVideoPreferencesToTheGraphics) {
  // "AmbientLight" 25 of the default settings.
  ASSERT_TRUE(IsGlobalAmbientOn());
  struct Probe : CLitNode {
    bool QueryInterface(REFIID, void**) override { return false; }
    LONG AddRef() override { return 1; }
    LONG Release() override { return 1; }
  } probe;
  D3DXCOLOR ambient;
  probe.GetAmbientColor(&ambient);
  EXPECT_NEAR(ambient.r, 0.25f, 1e-6f);
  EXPECT_EQ(ambient.a, 1.0f);
  SetGlobalAmbientOn(false);
}

TEST_F(FrameLoopTest, TheRealGraphicsPortServesFromTheFirstFrameUntilTheWindowCloses) {
  EXPECT_NE(dynamic_cast<CGraphicsPortImpl*>(&GetGraphicsPort()), nullptr);
  SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
  // The default again before the resource manager went.
  EXPECT_EQ(dynamic_cast<CGraphicsPortImpl*>(&GetGraphicsPort()), nullptr);
}

// The steps of an End Turn that show nothing run inside one frame, in a
// frame's order, until the turn is the player's again; a battle being shown
// (or a popup) holds them for the frames that show it.
TEST_F(FrameLoopTest, AQuietTurnRunsItsStepsInOneFrameAndABattleHoldsThem) {
  GalaxyScope scope;
  classGalaxy& galaxy = scope.Galaxy();
  g_pGameSession->SetInGame(true);
  g_pGameSession->ClearLoading();
  const TurnStepClock clock{[] { return LONGLONG{0}; }, 1000};
  struct Case {
    const char* name;
    bool battle;
    TurnStepsEnd end;
    LONG phase;
  } cases[] = {{"quiet", false, TurnStepsEnd::Idle, 0}, {"a battle shown", true, TurnStepsEnd::Shows, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_pProcessManager->DetachAll();
    g_bPreventMoveShip = c.battle;
    {
      GameStateGuard state;
      galaxy.Turn().RequestNextTurn();
      ASSERT_EQ(galaxy.Turn().GetTurnPhase(), 1);
      EXPECT_EQ(RunQuietTurnSteps(clock, 1), c.end);
    }
    EXPECT_EQ(galaxy.Turn().GetTurnPhase(), c.phase);
    std::vector<SmartPtr<CProcess>> phases;
    g_pProcessManager->FindByType(PROCESS_TURN_PHASE, phases);
    EXPECT_EQ(phases.empty(), !c.battle);
  }
  g_bPreventMoveShip = false;
  g_pProcessManager->DetachAll();
}

// A quiet turn can run whole inside the frame of its press: the frame
// never sees it pending, and its wait is still the one the log gives.
TEST_F(FrameLoopTest, ATurnRunWholeInsideOneFrameStillLogsItsWait) {
  GalaxyScope scope;
  classGalaxy& galaxy = scope.Galaxy();
  g_pGameSession->SetInGame(true);
  g_pGameSession->ClearLoading();
  g_pProcessManager->DetachAll();
  ResetEndTurnWatch();
  static LONGLONG clockNow;
  clockNow = 0;
  const TurnStepClock clock{[] { return clockNow; }, 1000};
  WatchEndTurnLogic(0, 0, TurnStepsEnd::Idle);
  WatchEndTurnPresented(clock, 0);
  const LONG turn = galaxy.Calendar().GetTurnNumber();
  {
    GameStateGuard state;
    galaxy.Turn().RequestNextTurn();
    EXPECT_EQ(RunQuietTurnSteps(clock, 1), TurnStepsEnd::Idle);
  }
  ASSERT_NE(galaxy.Calendar().GetTurnNumber(), turn);
  clockNow = 40;
  WatchEndTurnLogic(10, 5, TurnStepsEnd::Idle);
  WatchEndTurnPresented(clock, 20);
  EXPECT_DOUBLE_EQ(LastEndTurnMilliseconds(), 30.0);
  // The frames after it, with the turn unchanged, log nothing more.
  clockNow = 90;
  WatchEndTurnLogic(60, 5, TurnStepsEnd::Idle);
  WatchEndTurnPresented(clock, 20);
  EXPECT_DOUBLE_EQ(LastEndTurnMilliseconds(), 30.0);
  g_pProcessManager->DetachAll();
}

TEST_F(FrameLoopTest, NoFrameWithoutADevice) {
  const int frames = GetLastFrame().frames;
  SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);  // releases the device
  Frame(16);
  EXPECT_EQ(GetLastFrame().frames, frames);
}

// The program's window tree draws the controls' labels: a label's frame
// draws more than the same window's frame without it, and the tree keeps
// drawing them on the device that new display settings bring.
class WindowTreeTextTest : public ShellFixture {};

TEST_F(WindowTreeTextTest, TheWindowTreeDrawsItsLabels) {
  ::setenv("QV2_INSTALL_DIR", QV_GAMEDATA_DIR, 1);  // TempFolders puts the old value back
  ASSERT_EQ(MakeWindow(), 0);
  RunFrame();  // the first frame makes the fonts
  ASSERT_NE(g_pRootWindow, nullptr);
  ASSERT_NE(GetShellFontManager(), nullptr);
  ASSERT_NE(GetShellFontManager()->FindFont("TooltipFont"), nullptr);
  auto* label = new MWin(g_pRootWindow);
  label->SetPosition(10, 10);
  label->SetSize(200, 30);
  label->SetFontName("TooltipFont");
  label->SetTextColour(0xFFFFFFFF);
  auto* device = dynamic_cast<r9::NullDevice*>(g_pD3DDevice);
  ASSERT_NE(device, nullptr);
  device->KeepCalls(true);
  const auto frameCalls = [&](const char* text) {
    label->text = text;
    device->ClearCalls();
    RunFrame();
    return device->Calls();
  };
  const std::vector<std::string> unlabelled = frameCalls("");
  const std::vector<std::string> labelled = frameCalls("New Game");
  EXPECT_GT(labelled.size(), unlabelled.size());
  delete label;

  ASSERT_EQ(SetDisplaySettings(false, 800, 600), 0);
  RunFrame();
  ASSERT_NE(g_pRootWindow->sprite, nullptr);
  IDirect3DDevice9* spriteDevice = nullptr;
  ASSERT_EQ(g_pRootWindow->sprite->GetDevice(&spriteDevice), S_OK);
  spriteDevice->Release();
  EXPECT_EQ(spriteDevice, g_pD3DDevice);
}

}  // namespace
