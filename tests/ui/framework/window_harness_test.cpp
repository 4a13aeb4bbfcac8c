// The headless window on the recording device: the stand-in routing of
// pointer and key lines, the script checks, and the controls' behaviour that
// a script cannot see.
#include <gtest/gtest.h>

#include "button_panel.h"
#include "ui/framework/tool_tip_win.h"

namespace {

// Starts each test from a new button panel under a headless harness, feeds it script lines for
// pointer, keys and checks, and then reads window members and globals directly. RunText takes
// several lines and RunLine takes one, and a failed check comes back as a false result. Where a
// test replaces a window's message procedure, the lambda has no captures, so it reaches what it
// needs through static variables.
class Harness : public ::testing::Test {
 protected:
  void SetUp() override { p_ = BuildButtonPanel(harness_); }
  qvtest::WindowHarness harness_;
  ButtonPanel p_;
};

TEST_F(Harness, ScriptLinesAreCheckedAndNamed) {
  EXPECT_TRUE(harness_.RunText("# nothing\n\nWM_MOUSEMOVE 170 140  # over ok\nEXPECT HOVER ok\n"));
  // Some lines are malformed, such as a move with one coordinate. Others read well but do not
  // hold, like the last, since no button has been pressed.
  const char* bad[] = {
      "WM_MOUSEMOVE 1",        "WM_KEYDOWN VK_NOPE",        "FRAME -1",        "EXPECT NOTIFY ACTIVATE nowhere",
      "EXPECT FOCUS ok",       "EXPECT STATE ok 9",         "EXPECT TEXT ok \"x\"", "EXPECT BOUND field 1",
      "SCREENSHOT anything",   "WM_KEYDOWN 'A' ALT",        "JUMP",            "EXPECT NOTIFY ACTIVATE ok",
  };
  for (const char* line : bad) EXPECT_FALSE(harness_.RunLine(line)) << line;
  const ::testing::AssertionResult named = harness_.RunText("EXPECT HOVER ok\nEXPECT HOVER none\n", "t.txt");
  EXPECT_FALSE(named);
  EXPECT_NE(std::string(named.message()).find("t.txt:2"), std::string::npos);
}

TEST_F(Harness, AButtonIsCheckedWhileHeld) {
  // The press and the release run separately so that the state between them can be read.
  ASSERT_TRUE(harness_.RunText("WM_MOUSEMOVE 170 140\nWM_LBUTTONDOWN 170 140\n"));
  EXPECT_EQ(p_.ok->IsChecked(), 1u);
  EXPECT_EQ(g_pFocusLockWindow, p_.ok);
  ASSERT_TRUE(harness_.RunText("WM_LBUTTONUP 170 140\nEXPECT NOTIFY ACTIVATE ok\n"));
  EXPECT_EQ(p_.ok->IsChecked(), 0u);
  EXPECT_EQ(g_pFocusLockWindow, nullptr);
  // A check set by call stays, while the push button above drops its own on release.
  p_.check->SetChecked(1);
  EXPECT_EQ(p_.check->IsChecked(), 1u);
  EXPECT_EQ(p_.check->GetImageState(), 2u);
}

TEST_F(Harness, ADisabledButtonStillPassesTheHoverToItsParent) {
  std::vector<DWORD> seen;
  static std::vector<DWORD>* s_seen = nullptr;
  s_seen = &seen;
  p_.panel->messageProc = [](MWin*, DWORD message, WPARAM, LPARAM) -> LONG {
    s_seen->push_back(message);
    return 0;
  };
  ASSERT_TRUE(harness_.RunText("WM_MOUSEMOVE 170 260\nWM_LBUTTONDOWN 170 260\nWM_LBUTTONUP 170 260\n"));
  ASSERT_FALSE(seen.empty());
  // The parent hears of the hover with the child's id in the low word, although the child is
  // disabled.
  EXPECT_EQ(seen.front(), MWinMessage(MWIN_MSG_HOVER, p_.off->id));
  for (DWORD message : seen) EXPECT_NE(MWinKind(message), MWIN_MSG_ACTIVATE);
  EXPECT_EQ(g_pFocusWindow, nullptr);
  s_seen = nullptr;
}

TEST_F(Harness, KeysGoToTheFocusWindowThenToTheKeyMaps) {
  // Escape: the focus window (a button) does not take key messages, so the
  // panel's map hides the panel.
  ASSERT_TRUE(harness_.RunText("WM_LBUTTONDOWN 170 140\nWM_LBUTTONUP 170 140\nEXPECT NOTIFY ACTIVATE ok\n"
                               "WM_KEYDOWN VK_ESCAPE\nEXPECT HIDDEN panel\nEXPECT FOCUS none\n"));
  // A focus window that answers 1 keeps the key from the maps.
  p_.panel->Show();
  p_.label->messageProc = [](MWin*, DWORD message, WPARAM, LPARAM) -> LONG {
    return MWinKind(message) == MWIN_MSG_KEY_DOWN ? 1 : 0;
  };
  // The focus is set directly, since the label has to be the first to see the key. Its answer of 1
  // ends the routing before the panel's map could hide the panel.
  MWin::SetFocus(p_.label);
  ASSERT_TRUE(harness_.RunText("WM_KEYDOWN VK_ESCAPE\n"));
  EXPECT_FALSE(p_.panel->IsHidden());
  // The focus is a global, so it is dropped before the label goes.
  MWin::KillFocus();
}

TEST_F(Harness, ModifiersAndReleasesReachTheMaps) {
  KeyMap* game = harness_.keyMaps().CreateMap(keymaps::kGameScreenName, nullptr, nullptr, keymaps::kGameScreen,
                                              keymaps::kGameScreenId);
  KeyMap* ship =
      harness_.keyMaps().CreateMap(keymaps::kShipName, nullptr, nullptr, keymaps::kShip, keymaps::kShipId);
  harness_.keyMaps().Activate(keymaps::kGameScreenName, 1);
  harness_.keyMaps().Activate(keymaps::kShipName, 0);
  ASSERT_TRUE(harness_.RunText("WM_KEYDOWN 'L' CTRL SHIFT\nWM_KEYDOWN VK_UP\nWM_KEYDOWN VK_LEFT\n"
                               "WM_KEYUP VK_UP\nWM_KEYDOWN VK_F10\n"));
  EXPECT_EQ(game->ActionState(76), 1u);
  EXPECT_EQ(game->ActionState(47), 1u);
  // VK_UP was pressed and released, so the 4 left here comes from VK_LEFT, which is still down.
  EXPECT_EQ(ship->heldKeys, 4u);
  // The release is given without CTRL and SHIFT and must still end the action that the full
  // combination began.
  ASSERT_TRUE(harness_.RunText("WM_KEYUP 'L'\n"));
  EXPECT_EQ(game->ActionState(76), 0u);
}

TEST_F(Harness, AHoverAtTheRootHidesTheTooltipWindow) {
  auto* tip = new ToolTipWin(harness_.root(), ToolTipWin::kWindowId);
  tip->SetName("tip");
  tip->SetPosition(600, 600);
  tip->Show();
  // The window to hide is found through this global; the name serves the script's check.
  g_pToolTipWindow = tip;
  EXPECT_TRUE(harness_.RunText("WM_MOUSEMOVE 900 50\nEXPECT HIDDEN tip\n"));
}

TEST_F(Harness, AButtonWhoseHandlerFreesItsPanelLeavesNothingDangling) {
  static MWin* s_panel = nullptr;
  s_panel = p_.panel;
  p_.panel->messageProc = [](MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) -> LONG {
    // The new procedure takes the recorder's place, so it has to record by itself, or the count at
    // the end would be 0.
    qvtest::WindowHarness::RecordNotification(window, message, wparam, lparam);
    // The button is still handling its own click here, so the panel is freed later and not on the
    // spot.
    if (MWinKind(message) == MWIN_MSG_ACTIVATE) MWin::DeleteWhenIdle(s_panel);
    return 0;
  };
  // Copied now, because the button is gone when the notification is compared.
  const WORD okId = p_.ok->id;
  // The lines after the release move the pointer, run a frame and send a key, which would go
  // through a hover or focus pointer left to the freed windows.
  ASSERT_TRUE(harness_.RunText("WM_MOUSEMOVE 170 140\nWM_LBUTTONDOWN 170 140\nWM_LBUTTONUP 170 140\n"
                               "EXPECT FOCUS none\nEXPECT HOVER none\n"
                               "WM_MOUSEMOVE 171 141\nFRAME 16\nWM_KEYDOWN VK_ESCAPE\n"));
  EXPECT_EQ(harness_.root()->ChildCount(), 0);
  ASSERT_EQ(harness_.notifications().size(), 1u);
  EXPECT_EQ(harness_.notifications().front().message, MWinMessage(MWIN_MSG_ACTIVATE, okId));
  harness_.SetOwnerUnderTest(nullptr);
}

TEST_F(Harness, TheDimmedTextColourRoundsTheAlpha) {
  // The half rounds up to 77, which is 0x4D, and the colour bits stay as they are.
  EXPECT_EQ(DimmedTextColour(0xFF123456), 0x4D123456u);  // 255 x 0.3 = 76.5
  // 10 x 0.3 = 3 exactly, and an alpha of 0 below stays 0.
  EXPECT_EQ(DimmedTextColour(0x0A000000), 0x03000000u);
  EXPECT_EQ(DimmedTextColour(0x00FFFFFF), 0x00FFFFFFu);
}

TEST_F(Harness, StaticStringTextAndOffsets) {
  EXPECT_EQ(p_.label->textLength, 32u);
  EXPECT_EQ(p_.label->textOffsetY, 10);  // 40 x 0.25
  p_.label->SetText(std::string());
  EXPECT_EQ(p_.label->textLength, 0u);
  const RECT& rect = p_.label->GetTextRect();
  // The rectangle is the label's corner at (280, 120) moved by the text offsets 4 and 10, which
  // remain after the text is emptied.
  EXPECT_EQ(rect.left, 280 + 4);
  EXPECT_EQ(rect.top, 120 + 10);
}

}  // namespace
