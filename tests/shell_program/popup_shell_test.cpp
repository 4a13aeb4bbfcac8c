// The shell's part in the popup queue and the screens' port: made with the
// initial and main windows, the queue's step run by every frame, gone with
// the window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ports/ui_port.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell/preferences.h"
#include "shell/shell_utilities.h"
#include "shell/start_up_screens.h"
#include "shell_fixture.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/message_windows.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/screens_ui_port.h"

namespace {

class PopupShellTest : public ShellFixture {};

TEST_F(PopupShellTest, TheQueueAndTheScreensPortLiveFromTheMainWindowsToTheClose) {
  ::setenv("QV2_INSTALL_DIR", QV_GAMEDATA_DIR, 1);  // TempFolders puts the old value back
  g_ShellSettings.playIntro = 0;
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

  // The frame opens a queued alert, and the model learns it shows.
  PopupRequest request;
  request.pMessage = new CMessageData();
  request.pMessage->strTitle = "Colony lost";
  g_pPopupManager->Push(11, request);
  EXPECT_FALSE(UIIsPopupShowing());
  RunFrame();
  EXPECT_EQ(g_pPopupManager->CurrentWindow(), g_pAlertWnd);
  EXPECT_TRUE(UIIsPopupShowing());
  // The model empties the queue through its port (the end of a game).
  GetUiPort().ClearPopupQueue();
  EXPECT_TRUE(g_pAlertWnd->IsHidden());
  EXPECT_FALSE(UIIsPopupShowing());

  SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(dynamic_cast<ScreensUiPort*>(&GetUiPort()), nullptr);
  EXPECT_EQ(g_pPopupManager, nullptr);
  EXPECT_EQ(g_pMessageBoxWnd, nullptr);
}

}  // namespace
