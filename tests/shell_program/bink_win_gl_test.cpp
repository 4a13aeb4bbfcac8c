// The movie window drawn by the GL device (llvmpipe): frame 2 of a generated
// four-frame movie, wider than the window's shape, between its bands.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/display_helpers.h"
#include "media/movie_decoder.h"
#include "shell/bink_win.h"
#include "support/window_harness.h"

namespace {

TEST(BinkWinGl, TheSecondFrameOfAGeneratedMovieBetweenItsBands) {
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, 160, 120);
  ASSERT_NE(harness.device(), nullptr);
  double now = 0.0;
  media::SetMovieClock([&now] { return now; });
  media::SetMovieSourceOpener([](const std::string&) { return media::MakeGeneratedMovieSource(160, 90, 4); });
  AnalyzeColorMasks(0xFF0000, 0xFF00, 0xFF);
  InitBinkSound(nullptr);
  g_pMediaRegistry->AddFile("GENERATED", "generated", kFileTypeBink, 1);
  BinkWin* window = CreateBinkWin(harness.root(), 9);
  window->SetSize(160, 120);
  window->SetKeepAspect(true);
  window->SetColourARGB(0xFF202060);
  window->UpdateLayout();
  ASSERT_EQ(window->OpenMovie("Movies\\generated.bik", 30, 0, 1), 0);
  harness.Render();  // frame 1
  now += 34.0;
  harness.Render();  // frame 2; the screenshot's own render comes too early for frame 3
  EXPECT_EQ(window->CurrentFrame(), 2u);
  EXPECT_TRUE(harness.RunLine("SCREENSHOT movie_frame2"));
  EXPECT_EQ(window->CurrentFrame(), 2u);
  MWin::DeleteWhenIdle(window);
  DestroyMediaRegistry();
  media::SetMovieSourceOpener(nullptr);
  media::SetMovieClock(nullptr);
}

}  // namespace
