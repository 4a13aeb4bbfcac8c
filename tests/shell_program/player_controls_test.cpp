// Controls a player uses, pressed with the pointer on the program's own
// windows: the program's start-up makes the screens and wires them, the
// pointer goes in through the main window and the root window's own
// dispatch, and the checks read what the windows then show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/string_table.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_research.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_techs.h"
#include "platform/app_window.h"
#include "shell/bink_win.h"
#include "shell/composition_root.h"
#include "shell/frame_loop.h"
#include "shell/main_window.h"
#include "shell/plumvex_app_hooks.h"
#include "shell/preferences.h"
#include "shell/shell_folders.h"
#include "shell/shell_utilities.h"
#include "shell_fixture.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/push_button.h"
#include "ui/framework/spinner.h"
#include "ui/screens/diplomacy/foreign_relations_wnd.h"
#include "ui/screens/game/alien_msg_wnd.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/shell/options_rows.h"
#include "ui/screens/shell/options_wnd.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "ui/screens/shell/tutorial_wnd.h"

namespace {

class PlayerControlsTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The program's own pointer dispatch and input hook, not the fixture's
    // recorders.
    UseProgramRootWindow();
  }

  // The program's main window and, within its first frames, its screens.
  void StartProgram() {
    ::setenv("QV2_INSTALL_DIR", QV_GAMEDATA_DIR, 1);  // TempFolders puts the old value back
    g_ShellSettings.playIntro = 0;
    SetAppHooks(&hooks_);
    ASSERT_EQ(MakeWindow(), 0);
    for (int i = 0; i < 10 && !AreGameWindowsCreated(); ++i) RunFrame();
    ASSERT_TRUE(AreGameWindowsCreated());
    RunFrame();
  }

  // The window's middle in the main window's coordinates.
  static POINT Centre(const MWin* window) {
    POINT p{window->x + window->width / 2, window->y + window->height / 2};
    for (const MWin* up = window->parent; up != nullptr; up = up->parent) {
      p.x += up->x;
      p.y += up->y;
    }
    return p;
  }
  void Press(const MWin* window, bool twice = false) {
    ASSERT_NE(window, nullptr);
    const POINT p = Centre(window);
    const LPARAM at = static_cast<LPARAM>((p.y << 16) | (p.x & 0xFFFF));
    plat::InjectMessage(GetMainWindow(), WM_MOUSEMOVE, 0, at);
    plat::InjectMessage(GetMainWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    plat::InjectMessage(GetMainWindow(), WM_LBUTTONUP, 0, at);
    if (twice) {
      plat::InjectMessage(GetMainWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      plat::InjectMessage(GetMainWindow(), WM_LBUTTONUP, 0, at);
    }
    DrainQueue();
    RunFrame();
  }
  void Open(int popupKind) {
    ASSERT_NE(g_pPopupManager, nullptr);
    g_pPopupManager->Push(popupKind, PopupRequest());
    RunFrame();
    RunFrame();
  }

 private:
  CPlumvexAppHooks hooks_;
};

// The tutorials: Play with a tutorial chosen plays its movie in the movie
// window with its transcript beside it, a double click on a row plays that
// row's, Play All plays the last row's; each is logged. A movie lasts long
// enough to read its transcript (before, the movies lasted a second, and the
// transcript went with them: Play seemed to do nothing).
TEST_F(PlayerControlsTest, TheTutorialsPlayTheirMoviesBesideTheirTranscripts) {
  StartProgram();
  if (HasFatalFailure()) return;
  ASSERT_GE(g_Tutorials.size(), 2u);
  Open(CTutorialWnd::kPopupKind);
  CTutorialWnd* screen = g_pTutorialWnd;
  ASSERT_NE(screen, nullptr);
  ASSERT_FALSE(screen->IsHidden());
  CustomListBox* list = screen->List();
  auto* movie = dynamic_cast<BinkWin*>(screen->MovieWindow());
  ASSERT_TRUE(list != nullptr && movie != nullptr);
  ASSERT_GE(list->rows.size(), 2u);
  MWin* play = screen->GetFieldWindow(screen->Field("Totorial_Play_Button"));
  MWin* playAll = screen->GetFieldWindow(screen->Field("Totorial_All_Button"));

  // Nothing chosen: Play says so in the log and plays nothing.
  Press(play);
  EXPECT_FALSE(movie->IsMovieOpen());
  EXPECT_NE(Log().find("Tutorials: Play without a chosen tutorial"), std::string::npos);

  const struct {
    const char* what;
    std::size_t row;
    bool doubleClick;  // on the row, else the row chosen and Play pressed
  } cases[] = {{"Play on the first row", 0, false}, {"a double click on the second row", 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* row = dynamic_cast<CTutorialEntryWnd*>(list->rows[c.row]);
    ASSERT_NE(row, nullptr);
    const TutorialRecord& record = g_Tutorials[row->Index()];
    if (c.doubleClick) {
      Press(row, true);
    } else {
      Press(row);
      EXPECT_EQ(list->GetSelectedEntry(), row);
      Press(play);
    }
    ASSERT_TRUE(movie->IsMovieOpen());
    EXPECT_EQ(screen->Transcript(), record.Transcript);
    EXPECT_NE(Log().find("Tutorials: " + record.Movie + " plays in the window"), std::string::npos);
    // At the window's 30 frames a second, at least ten seconds.
    EXPECT_GE(movie->GetFrameCount(), 300u);
    for (int i = 0; i < 10; ++i) RunFrame();
    EXPECT_TRUE(movie->IsMovieOpen());
    EXPECT_EQ(screen->Transcript(), record.Transcript);
  }

  // Play All: the last row's movie plays; the transcript stays as it was.
  const std::string transcript = screen->Transcript();
  Press(playAll);
  EXPECT_TRUE(movie->IsMovieOpen());
  EXPECT_EQ(screen->Transcript(), transcript);
  const auto* last = dynamic_cast<CTutorialEntryWnd*>(list->rows.back());
  ASSERT_NE(last, nullptr);
  EXPECT_NE(Log().rfind("Tutorials: " + last->GetMovie() + " plays in the window"), std::string::npos);
}

// The options' spinners step with their arrow buttons, as with the wheel:
// a list row handed the pointer to the spinner itself, which has no click
// of its own, and never to its arrows.
TEST_F(PlayerControlsTest, TheOptionsSpinnersStepWithTheirArrows) {
  StartProgram();
  if (HasFatalFailure()) return;
  Open(19);
  COptionsWnd* options = g_pOptionsWnd;
  ASSERT_NE(options, nullptr);
  ASSERT_FALSE(options->IsHidden());
  Press(options->GetFieldWindow(options->Field("Options_Tab_4")));
  ASSERT_EQ(options->GetCurrentTab(), 3);

  auto* multisample = dynamic_cast<CSpinnerOptionsEntryWnd*>(options->FindRow("Video", "Multisample"));
  ASSERT_NE(multisample, nullptr);
  Spinner* spinner = multisample->SpinnerControl();
  ASSERT_TRUE(spinner != nullptr && spinner->upButton != nullptr && spinner->downButton != nullptr);
  // From off: up, then down again.
  spinner->SetValue(0);
  Press(spinner->upButton);
  EXPECT_GT(spinner->GetValue(), 0);
  Press(spinner->downButton);
  EXPECT_EQ(spinner->GetValue(), 0);

  // The resolution's texts step the same way.
  auto* resolution = dynamic_cast<CTextSpinnerOptionsEntryWnd*>(options->FindRow("Video", "Resolution"));
  ASSERT_NE(resolution, nullptr);
  Spinner* texts = resolution->SpinnerControl();
  ASSERT_TRUE(texts != nullptr && texts->upButton != nullptr);
  if (texts->GetCount() > 1) {
    const int before = texts->GetSelectedIndex();
    Press(texts->upButton);
    EXPECT_EQ(texts->GetSelectedIndex(), (before + 1) % texts->GetCount());
  }
}

// A saved game on disk is listed the first time the save and load dialog
// opens, its row shown with the date it was saved (before, a single row was
// never laid out, and its date read the string table's missing-text notice).
TEST_F(PlayerControlsTest, TheSaveDialogListsASingleSaveWithItsDate) {
  StartProgram();
  if (HasFatalFailure()) return;
  const std::string save = folders_.User() + "/Quicksave.sav";
  {
    std::ofstream out(save, std::ios::binary);
    out << std::string(4096, 'x');
  }
  Open(CSaveGameWnd::kPopupKind);
  CSaveGameWnd* dialog = g_pSaveGameWnd;
  ASSERT_NE(dialog, nullptr);
  ASSERT_FALSE(dialog->IsHidden());
  CustomListBox* list = dialog->List();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->rows.size(), 1u);
  auto* row = dynamic_cast<CSaveGameWndEntry*>(list->rows[0]);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->IsHidden());
  EXPECT_STREQ(row->GetName(), "Quicksave");
  const std::string date = row->GetFieldText(row->Field("TimeStampTitle"));
  EXPECT_EQ(date.rfind("Saved: ", 0), 0u) << date;
  // Drawn where the list shows it: inside the list.
  EXPECT_GE(row->y, 0);
  EXPECT_LE(row->y + row->height, list->height);
}

}  // namespace

namespace {

// A quick start's game with another empire met: the greeting of a first
// contact, and what Speak To answers before the translator is researched.
class SpeakToTest : public PlayerControlsTest {
 protected:
  void StartGame() {
    g_ShellSettings.quickStart = 1;
    StartProgram();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 3000 && (g_pGameSession == nullptr || !g_pGameSession->IsInGame()); ++i) RunFrame();
    ASSERT_TRUE(g_pGameSession != nullptr && g_pGameSession->IsInGame());
    ASSERT_NE(g_pGalaxy, nullptr);
    local_ = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
    ASSERT_NE(local_, nullptr);
    for (LONG slot = 0; slot < 13 && other_ < 0; ++slot)
      if (static_cast<ULONG>(slot) != g_ulLocalPlayerID && g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)))
        other_ = slot;
    ASSERT_GE(other_, 0);
    // What the opening queued (the research screen, news) is read: only the
    // contact's windows come next.
    g_pPopupManager->Clear(1);
    RunFrame();
  }
  // Frames until the alien message window shows, at most five seconds'
  // worth. What the computer players' turn queued meanwhile (news, their
  // own messages) is closed as a player would close it.
  bool AlienShown() {
    for (int i = 0; i < 300; ++i) {
      if (g_pAlienMsgWnd != nullptr && !g_pAlienMsgWnd->IsHidden() && g_pAlienMsgWnd->Message() != nullptr)
        return true;
      if (MWin* other = g_pPopupManager->CurrentWindow();
          other != nullptr && other != g_pAlienMsgWnd && !other->IsHidden())
        other->Hide(1);
      RunFrame();
    }
    return false;
  }
  std::string AlienText() const { return g_pAlienMsgWnd->Message()->strText; }

  classCivilization* local_ = nullptr;
  LONG other_ = -1;
};

TEST_F(SpeakToTest, WithoutTheTranslatorSpeakToSaysWhatLetsThePlayerTalk) {
  StartGame();
  if (HasFatalFailure()) return;
  const LONG translator = g_pGalaxy->Techs().GetSpecialTechId(classGalaxy::SPECIAL_TECH_UNIVERSAL_TRANSLATOR);
  ASSERT_GE(translator, 0);
  ASSERT_FALSE(local_->Research().HasTech(translator));
  const std::string cannotSpeak = g_pStringTable->GetString("Diplomacy", "CannotSpeak");
  EXPECT_NE(cannotSpeak.find("Universal Translator"), std::string::npos) << cannotSpeak;
  {
    GameStateGuard state;
    local_->Contact().MakeFirstContact(other_, 0, 0);
  }
  // The greeting: the first contact's message, with the other empire as
  // speaker; its Speak To asks for talks, which the missing translator
  // refuses with the message that names it.
  ASSERT_TRUE(AlienShown());
  EXPECT_EQ(g_pAlienMsgWnd->Message()->nSpeakerCivID, other_);
  EXPECT_NE(AlienText().find("Universal Translator"), std::string::npos) << AlienText();
  Press(g_pAlienMsgWnd->GetFieldWindow(g_pAlienMsgWnd->Field("AlienMsgWnd_SpeakToBtn")));
  ASSERT_TRUE(AlienShown());
  EXPECT_EQ(AlienText(), cannotSpeak);
  Press(g_pAlienMsgWnd->GetFieldWindow(g_pAlienMsgWnd->Field("AlienMsgWnd_DoneBtn")));
  RunFrame();
  EXPECT_TRUE(g_pAlienMsgWnd->IsHidden());

  // The foreign relations page shows the empire met; its Speak To answers
  // the same.
  ASSERT_NE(g_pGameScreen, nullptr);
  g_pGameScreen->SwitchScreen(4, false);
  RunFrame();
  ASSERT_TRUE(g_pForeignRelationsWnd != nullptr && !g_pForeignRelationsWnd->IsHidden());
  g_pForeignRelationsWnd->ShowCivilization(other_);
  MWin* speak = g_pForeignRelationsWnd->GetFieldWindow(g_pForeignRelationsWnd->Field("Foreign_Relations_Speek_Button"));
  ASSERT_NE(speak, nullptr);
  EXPECT_EQ(speak->disabled, 0);
  Press(speak);
  ASSERT_TRUE(AlienShown());
  EXPECT_EQ(AlienText(), cannotSpeak);
}

}  // namespace
