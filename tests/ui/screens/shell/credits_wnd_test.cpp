// The credits from their shipped package over a temporary install: the text
// read once and capped, an empty roll without the file, the slide show of
// the loading folder's files only, the roll restarted at every showing and
// the music faded when the screen goes.
#include "ui/screens/shell/credits_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sound_system.h"
#include "tests/support/test_support.h"
#include "tests/support/window_harness.h"
#include "tests/ui/screens/game/screens_install.h"
#include "ui/framework/formatted_text_win.h"
#include "ui/framework/galleries.h"
#include "ui/screens/shell/title_wnd.h"

namespace {

// The tests share this fixture: the sound system is published through its global before a test
// makes the window. The destructor body clears the global while the sound member is still alive,
// so what is torn down after that cannot reach a destroyed object through it.
class CreditsWndTest : public ::testing::Test {
 protected:
  CreditsWndTest() { g_pSoundSystem = &sound; }
  ~CreditsWndTest() override { g_pSoundSystem = nullptr; }

  CCreditsWnd* Make() { return window = CreateCreditsWindow(harness.root()); }

  qvtest::ScreensInstall install;
  qvtest::WindowHarness harness;
  qvtest::TempFolders folders;
  SoundSystem sound;
  CCreditsWnd* window = nullptr;
};

TEST_F(CreditsWndTest, TheFileRollsFromTheStartAtEveryShowing) {
  folders.WriteFile("install/Data/English/Credits.txt", "Made by\r\nus\n\nthe end");
  Make()->Show();
  ASSERT_NE(window->Text(), nullptr);
  // The carriage return and the empty line come back as written, while the last line, which has no
  // newline in the file, gains one.
  EXPECT_EQ(window->CreditsText(), "Made by\r\nus\n\nthe end\n");
  EXPECT_EQ(window->Text()->text, window->CreditsText());
  EXPECT_EQ(window->Text()->rollSpeed, CCreditsWnd::kRollSpeed);
  harness.Frame(400);
  window->Hide(0);
  EXPECT_EQ(window->Text()->rollSpeed, 0);
  EXPECT_TRUE(sound.IsMusicFading()) << "leaving fades the music out";
  window->Show();
  EXPECT_EQ(window->Text()->rollSpeed, CCreditsWnd::kRollSpeed);
  // The second showing puts the start back to minus the text window's height, wherever the 400
  // passed to Frame had taken the roll.
  EXPECT_EQ(window->Text()->rollStart, -window->Text()->height);
}

TEST_F(CreditsWndTest, AMissingFileGivesAnEmptyRollAndTheScreenStillWorks) {
  Make()->Show();
  // Without the file not even the closing newline is added.
  EXPECT_EQ(window->CreditsText(), "");
  harness.Frame(100);
  EXPECT_FALSE(window->IsHidden());
}

TEST_F(CreditsWndTest, ALongFileIsCutAtTheCap) {
  const std::string line(1023, 'x');
  std::string big;
  // Each line is 1023 letters and a newline, 1024 bytes, so 1100 lines make 1,126,400 bytes, more
  // than the 1,048,576 expected back.
  for (int i = 0; i < 1100; ++i) big += line + "\n";
  const std::string path = folders.WriteFile("install/Data/English/Credits.txt", big);
  const std::string text = ReadCreditsText(path, CCreditsWnd::kMaxCreditsBytes);
  EXPECT_EQ(text.size(), 1024u * 1024u);
  // A cap of 2048 ends right after the second newline, so two whole lines come back and nothing is
  // added past the cap.
  EXPECT_EQ(ReadCreditsText(path, 2048), line + "\n" + line + "\n");
}

TEST_F(CreditsWndTest, TheSlideShowTakesTheLoadingFolderFilesButNotItsFolders) {
  // The shipped loading pictures, relative to the working folder.
  Make()->Show();
  ASSERT_NE(window->Slides(), nullptr);
  ASSERT_FALSE(window->Slides()->Images().empty());
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // the path begins with the folder.
  EXPECT_EQ(window->Slides()->Images().front().rfind("./gfx/Loading/", 0), 0u);

  SlideShow& slides = *window->Slides();
  const std::string root = folders.Root() + "/pictures/";
  folders.WriteFile("pictures/b.png", "b");
  folders.WriteFile("pictures/a.png", "a");
  folders.WriteFile("pictures/sub/c.png", "c");
  FillSlideShowFromFolder(slides, root);
  // The files were written b first, yet a comes first; the shipped pictures are gone from the list
  // and the file in the subfolder is left out.
  EXPECT_EQ(slides.Images(), (std::vector<std::string>{root + "a.png", root + "b.png"}));
  FillSlideShowFromFolder(slides, folders.Root() + "/nowhere/");
  // A folder that does not exist also replaces the list, so the two pictures from before do not
  // stay.
  EXPECT_TRUE(slides.Images().empty());
}

}  // namespace
