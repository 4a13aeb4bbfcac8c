// The tutorial screen from its shipped package, opened through popup kind
// 43 as the title screen opens it: the tutorial files read into records,
// rows only for records with a movie, Play and Play All in the window with
// the music suspended, a movie's end emptying the transcript, and the full
// screen path (kind 0, then kind 43 again). The movie control is a stand-in
// that records what it was asked to play.
#include "ui/screens/shell/tutorial_wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "core/sound_system.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "tests/ui/screens/game/stand_in_movie.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/shell/title_wnd.h"

namespace {

// Holds the paths given to the movie control in the order they were opened. Both globals outlive a
// test and are reset by the fixture's constructor.
std::vector<std::string> g_opened;
int g_closed = 0;

// Of the five children four are Tutorial elements and one is a Lesson, which must be skipped.
// "Words only" has no movie, so four records give three rows. The Odd element checks that an
// unknown field does no harm.
constexpr const char* kThreeTutorials =
    "<Tutorials>"
    "<Tutorial><Title>One</Title><Movie>m1</Movie><Transcript>first words</Transcript><Odd>x</Odd></Tutorial>"
    "<Tutorial><Title>Words only</Title><Description>no movie</Description></Tutorial>"
    "<Lesson><Title>not a tutorial</Title><Movie>mx</Movie></Lesson>"
    "<Tutorial><Title>Two</Title><Movie>m2</Movie><Transcript>second words</Transcript></Tutorial>"
    "<Tutorial><Title>Three</Title><Movie>m3</Movie><Transcript>third words</Transcript></Tutorial>"
    "</Tutorials>";

class TutorialWndTest : public ::testing::Test {
 protected:
  TutorialWndTest() {
    g_opened.clear();
    g_closed = 0;
    g_Tutorials.clear();
    g_bTutorialFullScreen = 0;
    movies.open = [](MWin*, const char* path, int, int, int) {
      g_opened.emplace_back(path);
      return 0;
    };
    movies.close = [](MWin*) { ++g_closed; };
    prefs = std::make_unique<IniFile>(folders.WriteFile("user/Prefs.ini", "[Tutorials]\nFullScreen=0\n"));
    g_pPreferences = prefs.get();
    g_pSoundSystem = &sound;
    g_pPopupManager = &popups;
    // The handler takes over the message and clears the request's pointer, so the record is freed
    // once, here. It keeps the picture name, which carries the movie, and returns null because no
    // window is shown.
    popups.RegisterKind(0, [this](PopupRequest& request) -> MWin* {
      std::unique_ptr<CMessageData> record(request.pMessage);
      request.pMessage = nullptr;
      fullScreen.emplace_back(record != nullptr ? record->szPicture : "");
      return nullptr;
    });
    // The document is gone when the constructor ends, so what later tests use is only what was
    // read into g_Tutorials.
    pugi::xml_document doc;
    doc.load_string(kThreeTutorials);
    ReadTutorialsXml(doc);
    window = CreateTutorialWindow(harness.root());
  }
  ~TutorialWndTest() override {
    // The queue is emptied while the popup manager, the window and the preferences are all still
    // there.
    popups.Clear(0);
    g_pPopupManager = nullptr;
    g_pSoundSystem = nullptr;
    g_pPreferences = nullptr;
    g_Tutorials.clear();
  }

  // Push only queues the request and Update shows the window. A failed assertion here leaves this
  // helper but not the test that called it.
  void Open() {
    popups.Push(CTutorialWnd::kPopupKind, PopupRequest());
    popups.Update();
    ASSERT_FALSE(window->IsHidden());
    ASSERT_NE(window->List(), nullptr) << "the package did not load";
  }
  std::vector<std::string> RowTitles() {
    std::vector<std::string> titles;
    window->List()->ForEachDisplayed([&](CCustomListBoxEntry* row) {
      titles.emplace_back(row->GetFieldText(row->GetFieldId("Totorial_Entry_Title")));
      return true;
    });
    return titles;
  }
  // The index counts displayed rows from zero, not records: 1 is "Two", although g_Tutorials[1] is
  // "Words only".
  void SelectRow(int index) {
    int i = 0;
    window->List()->ForEachDisplayed([&](CCustomListBoxEntry* row) {
      if (i++ == index) window->List()->SelectEntry(row, true);
      return true;
    });
  }
  // The message goes straight to the window's handler, so no mouse position or tick is involved.
  void Press(const char* objId) {
    window->OnMessage(window, MWinMessage(MWIN_MSG_ACTIVATE, window->Field(objId)), 0, 0);
  }

  qvtest::StandInMoviePlayer movies;
  qvtest::ScreensInstall install;
  qvtest::SmallGalaxy world;
  qvtest::WindowHarness harness;
  qvtest::TempFolders folders;
  // Declared after the folders, so the preferences are destroyed before the folder that holds
  // their file.
  std::unique_ptr<IniFile> prefs;
  SoundSystem sound;
  CPopupManager popups;
  std::vector<std::string> fullScreen;
  CTutorialWnd* window = nullptr;
};

TEST_F(TutorialWndTest, EveryTutorialCountsButOnlyThoseWithAMovieGetARow) {
  ASSERT_EQ(g_Tutorials.size(), 4u);
  EXPECT_EQ(g_Tutorials[1].Description, "no movie");
  EXPECT_EQ(GetTutorialCount(), 4u) << "the title screen's button counts the record without a movie";
  Open();
  EXPECT_EQ(RowTitles(), (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_STREQ(window->List()->rows.front()->name, "UpgradeEntryWnd");
  // Built once: a second showing adds nothing.
  window->Hide(0);
  // This update lets the hidden window leave the queue before Open pushes the same kind again.
  popups.Update();
  Open();
  EXPECT_EQ(RowTitles().size(), 3u);
}

TEST_F(TutorialWndTest, PlayWithoutASelectionOnlyStopsAndSuspends) {
  Open();
  // Makes sure no row is selected, whatever opening the screen did.
  window->List()->ClearSelection();
  Press("Totorial_Play_Button");
  EXPECT_TRUE(g_opened.empty());
  // Only that Play closes the movie is fixed here, not how many times.
  EXPECT_GE(g_closed, 1);
  EXPECT_TRUE(sound.IsSuspended());
}

TEST_F(TutorialWndTest, PlayShowsTheTranscriptAndAMoviesEndEmptiesIt) {
  Open();
  SelectRow(1);
  Press("Totorial_Play_Button");
  EXPECT_EQ(g_opened, (std::vector<std::string>{"m2"}));
  EXPECT_EQ(window->Transcript(), "second words");
  EXPECT_TRUE(sound.IsSuspended());
  window->OnMessage(window, MWinMessage(0x0400, 0), 0, 0);
  EXPECT_EQ(window->Transcript(), "");
  // Back resumes the music.
  Press("Totorial_Back_Button");
  EXPECT_TRUE(window->IsHidden());
  EXPECT_FALSE(sound.IsSuspended());
}

TEST_F(TutorialWndTest, PlayAllLeavesTheLastRowsMoviePlaying) {
  Open();
  SelectRow(0);
  Press("Totorial_All_Button");
  EXPECT_EQ(g_opened, (std::vector<std::string>{"m1", "m2", "m3"}));
  EXPECT_EQ(window->Transcript(), "") << "Play All leaves the transcript alone";
}

TEST_F(TutorialWndTest, FullScreenPlaysKindZeroThenShowsTheScreenAgain) {
  Open();
  Press("Totorial_Fullscreen_Checkbox");
  // The checkbox must change both the running setting and the stored preference, which began as 0.
  EXPECT_EQ(g_bTutorialFullScreen, 1);
  EXPECT_EQ(prefs->GetInt("Tutorials", "FullScreen", 0), 1);
  SelectRow(2);
  // With full screen on, Play hides the window and leaves the movie to the popup queue, which the
  // updates below advance step by step.
  Press("Totorial_Play_Button");
  EXPECT_TRUE(window->IsHidden());
  EXPECT_TRUE(g_opened.empty()) << "nothing plays in the window";
  popups.Update();  // the tutorial leaves the queue
  popups.Update();  // kind 0: the movie
  EXPECT_EQ(fullScreen, (std::vector<std::string>{"m3"}));
  popups.Update();
  popups.Update();
  EXPECT_FALSE(window->IsHidden()) << "kind 43 shows the screen again";
}

}  // namespace
