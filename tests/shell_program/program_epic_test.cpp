// The end-of-game epic page in the program, from its own start-up on the
// recording device and a real new game won at once (Shift+W): it tells the
// story a game kept with -STORYLOG, and a game without one has none to tell.
#include <gtest/gtest.h>

#include "galaxy/galaxy_data_load.h"
#include "galaxy/story_log.h"
#include "shell/bink_win.h"
#include "shell/cheat_keys.h"
#include "shell/frame_loop.h"
#include "shell/preferences.h"
#include "shell_fixture.h"
#include "ui/framework/formatted_text_win.h"
#include "ui/screens/shell/summary_pages.h"
#include "ui/screens/shell/summary_wnd.h"

namespace {

constexpr DWORD kShiftW = 0x600000;  // the game won

class ProgramEpicTest : public ShellFixture {};

// The epic page tells the story a game kept with -STORYLOG; a game without
// one has none to tell.
TEST_F(ProgramEpicTest, TheEpicPageShowsTheStoryOfAGameThatKeptOne) {
  MakeProgramWindows();
  if (HasFatalFailure()) return;
  for (const bool storyLog : {true, false}) {
    SCOPED_TRACE(storyLog ? "with a story log" : "without");
    g_bStoryLogWanted = storyLog;
    StartProgramGame();
    g_bStoryLogWanted = false;
    if (HasFatalFailure()) return;
    g_ShellSettings.cheat = 1;
    HandleCheatKey(nullptr, kShiftW, 1);
    g_ShellSettings.cheat = 0;
    // The victory movie plays first; a click skips it, then the summary.
    for (int i = 0; i < 200 && (g_pSummaryWnd == nullptr || g_pSummaryWnd->IsHidden()); ++i) {
      if (g_pMovieWnd != nullptr && !g_pMovieWnd->IsHidden()) g_pMovieWnd->Hide(0);
      RunFrame();
    }
    ASSERT_NE(g_pSummaryWnd, nullptr);
    ASSERT_FALSE(g_pSummaryWnd->IsHidden());
    g_pSummaryWnd->SelectPage(7);
    ASSERT_NE(g_pSummaryEpicWnd, nullptr);
    ASSERT_FALSE(g_pSummaryEpicWnd->IsHidden());
    const auto* text = dynamic_cast<const FormattedTextWin*>(
        g_pSummaryEpicWnd->GetFieldWindow(g_pSummaryEpicWnd->Field("Summary_Epic_Text")));
    ASSERT_NE(text, nullptr);
    const CStoryGenerator* story = g_pGalaxy->DataLoad().GetStoryGenerator();
    ASSERT_EQ(story != nullptr, storyLog);
    if (storyLog) {
      EXPECT_FALSE(story->GetEpicText().empty());
      EXPECT_EQ(text->text, story->GetEpicText());
    } else {
      EXPECT_EQ(text->text, "");
    }
    g_pSummaryWnd->Hide(0);
  }
}

}  // namespace
