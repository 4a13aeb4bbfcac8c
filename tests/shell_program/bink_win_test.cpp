// The movie window over generated movies on the recording device: tiles and
// quads, the keep-aspect bands, skips, the picture stand-in, the refused
// layouts and sizes, the end's two routes, the 16-bit copy and the repeat
// rule.
#include "shell/bink_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/display_helpers.h"
#include "media/movie_decoder.h"
#include "platform/app_window.h"
#include "platform/files.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "support/window_harness.h"
#include "ui/framework/texture_painter.h"

namespace {

// The movie clock in milliseconds, read by every movie these tests open. It moves only when a test
// adds to it, so which frame a render shows depends on the test's own steps and not on the speed
// of the machine. SetUp puts it back to 0; without that a test would start at the time the last
// one reached.
double g_movieTestMs = 0.0;

// Back-buffer format and main window as a test sets them, over the
// harness's device.
class MovieTestHooks : public ScopedHeadlessAppHooks {
 public:
  // Tests change the format before OpenMovie, because the window picks its copy layout and texture
  // format while it opens the movie.
  D3DFORMAT GetBackBufferFormat() override { return format; }
  HWND GetMainWindow() override { return mainWindow; }
  D3DFORMAT format = D3DFMT_X8R8G8B8;
  HWND mainWindow = nullptr;
};

// "gen/WxHxN" opens a generated movie of N frames of W x H.
std::unique_ptr<media::MovieSource> OpenGeneratedMovie(const std::string& path) {
  unsigned width = 0, height = 0, frames = 0;
  // "gen/320x180x4" reads as width 320, height 180 and 4 frames. A path with fewer than three
  // numbers gives no source, but a zero still counts as a number, so the empty-frame case gets
  // past this check.
  if (std::sscanf(path.c_str(), "gen/%ux%ux%u", &width, &height, &frames) != 3) return nullptr;
  return media::MakeGeneratedMovieSource(width, height, frames);
}

class BinkWinTest : public ShellFixture {
 protected:
  // The harness comes before the hooks, which take its device. The opener and the clock are in
  // place before a test can open a movie, and the masks are the 32-bit ones; tests of 16-bit
  // layouts set their own afterwards.
  void SetUp() override {
    ShellFixture::SetUp();
    harness_ = std::make_unique<qvtest::WindowHarness>();
    hooks_ = std::make_unique<MovieTestHooks>();
    hooks_->SetDevice(harness_->device());
    InitBinkSound(nullptr);
    media::SetMovieSourceOpener(&OpenGeneratedMovie);
    g_movieTestMs = 0.0;
    media::SetMovieClock([] { return g_movieTestMs; });
    AnalyzeColorMasks(0xFF0000, 0xFF00, 0xFF);
  }
  // The opener and the clock are global to the media code, so both are taken out again before the
  // next test. The hooks hold the harness's device and therefore go first. window_ is only a
  // borrowed pointer here: it is cleared, not deleted.
  void TearDown() override {
    window_ = nullptr;
    media::SetMovieClock(nullptr);
    media::SetMovieSourceOpener(nullptr);
    DestroyMediaRegistry();
    hooks_.reset();
    harness_.reset();
    ShellFixture::TearDown();
  }

  // A movie of the name as a generated one of that size.
  static void AddMovie(const char* name, UINT width, UINT height, UINT frames) {
    // The size travels inside the path, which OpenGeneratedMovie takes apart again. Loops register
    // the same name repeatedly with other sizes, so their expectations rest on the newest entry
    // being the one that opens.
    g_pMediaRegistry->AddFile(
        name, "gen/" + std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(frames),
        kFileTypeBink, 1);
  }
  BinkWin* MakeWindow(int width, int height) {
    // The id 7 comes back in every message the tests expect at the owner, as in MWinMessage(kind,
    // 7).
    window_ = CreateBinkWin(harness_->root(), 7);
    window_->SetSize(width, height);
    window_->UpdateLayout();
    return window_;
  }
  // Renders one frame after ms of the movie clock.
  void RenderAfter(double ms) {
    // A step of 34 ms brings the next frame, a step of 10 ms does not. The first render after an
    // open shows frame 1 even with a step of 0.
    g_movieTestMs += ms;
    window_->Render(harness_->device(), nullptr);
  }

  std::unique_ptr<qvtest::WindowHarness> harness_;
  std::unique_ptr<MovieTestHooks> hooks_;
  BinkWin* window_ = nullptr;
};

// Tiles are at most 256 wide and high, and the last one holds the rest: 640 x 480 needs 3 x 2
// tiles, with 640 - 512 = 128 and 480 - 256 = 224 left over. With keep-aspect, 320 x 180 scaled to
// 640 wide is 360 high, which leaves bands of (480 - 360) / 2 = 60. Screen edges lie half a pixel
// lower, the Direct3D 9 offset that lines texels up with pixels, hence 59.5 and 419.5.
TEST_F(BinkWinTest, TilesQuadsAndBandsFollowTheFrame) {
  struct Case {
    UINT frameWidth, frameHeight;
    int windowWidth, windowHeight;
    bool keepAspect;
    UINT tileWidth, tileHeight, across, down;
    LONG lastWidth, lastHeight;  // the last tile's rectangle
    float top, bottom;           // where the picture starts and ends on the screen
  } cases[] = {
      {640, 480, 640, 480, false, 256, 256, 3, 2, 128, 224, -0.5f, 479.5f},
      {16, 16, 64, 64, false, 16, 16, 1, 1, 16, 16, -0.5f, 63.5f},
      // A wide movie keeps its shape: equal bands above and below.
      {320, 180, 640, 480, true, 256, 256, 2, 1, 64, 180, 59.5f, 419.5f},
      // Scaled to the width a 4:3 movie fills a 4:3 window.
      {320, 240, 640, 480, true, 256, 256, 2, 1, 64, 240, -0.5f, 479.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frameWidth) + " x " + std::to_string(c.frameHeight));
    AddMovie("CASE", c.frameWidth, c.frameHeight, 4);
    BinkWin* window = MakeWindow(c.windowWidth, c.windowHeight);
    window->SetKeepAspect(c.keepAspect);
    ASSERT_EQ(window->OpenMovie("Movies\\case.bik", 30, 0, 1), 0);
    EXPECT_EQ(window->TileWidth(), c.tileWidth);
    EXPECT_EQ(window->TileHeight(), c.tileHeight);
    EXPECT_EQ(window->TilesAcross(), c.across);
    EXPECT_EQ(window->TilesDown(), c.down);
    ASSERT_EQ(window->TileTextures().size(), c.across * c.down);
    const RECT& last = window->TileRects().back();
    EXPECT_EQ(last.right, c.lastWidth);
    EXPECT_EQ(last.bottom, c.lastHeight);
    const std::vector<SCREENVERTEX>& v = window->TileVertices();
    EXPECT_FLOAT_EQ(v[1].y, c.top);
    EXPECT_FLOAT_EQ(v.back().x, static_cast<float>(c.windowWidth) - 0.5f);
    EXPECT_FLOAT_EQ(v[v.size() - 2].y, c.bottom);
    // The last tile is drawn only as far as the frame fills it: 128 of 256 texels gives u = 0.5. A
    // full 1.0 would stretch the unused part of the texture onto the screen.
    EXPECT_FLOAT_EQ(v.back().u, static_cast<float>(c.lastWidth) / static_cast<float>(c.tileWidth));
    EXPECT_TRUE((window->flags & kBinkWinMovieOpenFlag) != 0);
    window->CloseMovie();
    EXPECT_FALSE(window->IsMovieOpen());
    EXPECT_EQ(window->flags & kBinkWinMovieOpenFlag, 0u);
    MWin::DeleteWhenIdle(window);
  }
}

// The limit is strict: a click after 10 frames is ignored, one after 11 skips. Key 27 and
// character 0x100 skip from the first frame on, while an ordinary character such as 'a' does not.
TEST_F(BinkWinTest, AClickSkipsAKeepAspectMovieOnlyPastFrameTenAKeyAlways) {
  MWin* owner = harness_->CreateOwner("owner", 0, 0, 640, 480);
  AddMovie("LONG", 32, 32, 40);
  struct Case {
    DWORD kind;
    WPARAM wparam;
    int framesFirst;
    bool skips;
  } cases[] = {
      {MWIN_MSG_LCLICK, 0, 5, false},   {MWIN_MSG_LCLICK, 0, 10, false}, {MWIN_MSG_LCLICK, 0, 11, true},
      {MWIN_MSG_KEY_DOWN, 27, 1, true}, {MWIN_MSG_CHAR, 0x100, 1, true}, {MWIN_MSG_CHAR, 'a', 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " after " + std::to_string(c.framesFirst) + " frames");
    BinkWin* window = MakeWindow(640, 480);
    window->SetOwner(owner);
    window->SetKeepAspect(true);
    ASSERT_EQ(window->OpenMovie("long", 30, 0, 1), 0);
    for (int i = 0; i < c.framesFirst; ++i) RenderAfter(34.0);
    EXPECT_EQ(window->CurrentFrame(), static_cast<UINT>(c.framesFirst));
    // Only what the message itself causes may count below. A skip returns nonzero, closes the
    // movie and tells the owner once; a message that does not skip leaves all three untouched.
    harness_->notifications().clear();
    EXPECT_EQ(window->Notify(MWinMessage(c.kind, 0), c.wparam, 0) != 0, c.skips);
    EXPECT_EQ(window->IsMovieOpen(), !c.skips);
    if (c.skips) {
      ASSERT_EQ(harness_->notifications().size(), 1u);
      EXPECT_EQ(harness_->notifications().front().message, MWinMessage(kBinkWinSkippedKind, 7));
    } else {
      EXPECT_TRUE(harness_->notifications().empty());
    }
    MWin::DeleteWhenIdle(window);
  }
}

TEST_F(BinkWinTest, APictureStandsInForAMissingMovieAndForwardsMessages) {
  const std::string picture = folders_.Install() + "/Gfx/Lonely.png";
  ASSERT_TRUE(plat::CreateFolder(folders_.Install() + "/Gfx"));
  // Any picture will do: the intro's, which the build makes.
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(plat::ReadWholeFile(std::string(QV_GAMEDATA_DIR) + "/gfx/QV2UM_intro.png", bytes));
  ASSERT_TRUE(plat::ReplaceFile(picture, bytes.data(), bytes.size()));
  ASSERT_GT(RegisterMediaFiles((folders_.Install() + "/Gfx/*.png").c_str(), kFileTypePng), 0);
  MWin* owner = harness_->CreateOwner("owner", 0, 0, 640, 480);
  BinkWin* window = MakeWindow(64, 64);
  window->SetOwner(owner);
  // No movie is registered under this name, so the open falls back to the picture with the same
  // base name. It still returns 0, which means a caller can't take 0 as proof that a movie is
  // running.
  EXPECT_EQ(window->OpenMovie("Movies\\Lonely.bik", 30, 0, 1), 0);
  EXPECT_TRUE(window->IsShowingPicture());
  EXPECT_FALSE(window->IsMovieOpen());
  ASSERT_NE(window->texturePainter, nullptr);
  EXPECT_GT(window->texturePainter->textureCount(), 0u);
  // Every message goes to the owner with the window's id.
  harness_->notifications().clear();
  // Key 27 would skip an open movie. Over a picture it reaches the owner as the same key message,
  // with only the id changed from 0 to 7.
  window->Notify(MWinMessage(MWIN_MSG_KEY_DOWN, 0), 27, 0);
  ASSERT_EQ(harness_->notifications().size(), 1u);
  EXPECT_EQ(harness_->notifications().front().message, MWinMessage(MWIN_MSG_KEY_DOWN, 7));
  // Neither movie nor picture: nothing shows.
  EXPECT_EQ(window->OpenMovie("Movies\\Nowhere.bik", 30, 0, 1), 1);
  EXPECT_FALSE(window->IsShowingPicture());
  EXPECT_EQ(window->texturePainter->textureCount(), 0u);
  EXPECT_EQ(window->Render(harness_->device(), nullptr), E_FAIL);
}

// The layout is settled before the size is checked, so a movie refused for its size still reports
// its copy format, while unknown masks leave it 0. Masks 0xFC00 and 0x03F0 are six bits each and
// match neither 5-6-5 nor 5-5-5. The size limit is inclusive: 4096 opens, 4097 does not.
TEST_F(BinkWinTest, UnknownLayoutsAndImpossibleSizesAreRefusedBeforeAnyTexture) {
  struct Case {
    const char* what;
    D3DFORMAT backBuffer;
    DWORD red, green;  // the masks the device reported
    UINT width, height, frames;
    int result;
    DWORD copyFormat;
  } cases[] = {
      {"5-6-5", D3DFMT_R5G6B5, 0xF800, 0x07E0, 64, 64, 2, 0, media::kMovieCopy565},
      {"5-5-5", D3DFMT_X1R5G5B5, 0x7C00, 0x03E0, 64, 64, 2, 0, media::kMovieCopy555},
      {"16-bit with 6-6 masks", D3DFMT_R5G6B5, 0xFC00, 0x03F0, 64, 64, 2, 1, 0},
      {"too wide", D3DFMT_X8R8G8B8, 0xFF0000, 0xFF00, 4097, 16, 2, 1, media::kMovieCopy32},
      {"too high", D3DFMT_X8R8G8B8, 0xFF0000, 0xFF00, 16, 4097, 2, 1, media::kMovieCopy32},
      {"empty frame", D3DFMT_X8R8G8B8, 0xFF0000, 0xFF00, 0, 16, 2, 1, media::kMovieCopy32},
      {"no frames", D3DFMT_X8R8G8B8, 0xFF0000, 0xFF00, 16, 16, 0, 1, media::kMovieCopy32},
      {"4096 wide", D3DFMT_X8R8G8B8, 0xFF0000, 0xFF00, 4096, 16, 1, 0, media::kMovieCopy32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hooks_->format = c.backBuffer;
    AnalyzeColorMasks(c.red, c.green, 0x1F);
    AddMovie("SIZED", c.width, c.height, c.frames);
    BinkWin* window = MakeWindow(64, 64);
    // The log keeps growing over the cases, so only the text added after this point is searched.
    // Otherwise the line from an earlier refusal would satisfy a later case.
    const std::string before = Log();
    EXPECT_EQ(window->OpenMovie("sized", 30, 0, 1), c.result);
    EXPECT_EQ(window->CopyFormat(), c.copyFormat);
    EXPECT_EQ(window->IsMovieOpen(), c.result == 0);
    if (c.result != 0) {
      EXPECT_TRUE(window->TileTextures().empty());
      EXPECT_NE(Log().substr(before.size()).find("Movie sized not played"), std::string::npos);
    }
    MWin::DeleteWhenIdle(window);
  }
}

TEST_F(BinkWinTest, SixteenBitTilesHoldTheFrameInTheDevicesLayout) {
  hooks_->format = D3DFMT_R5G6B5;
  AnalyzeColorMasks(0xF800, 0x07E0, 0x1F);
  AddMovie("SMALL", 24, 20, 3);
  BinkWin* window = MakeWindow(48, 40);
  ASSERT_EQ(window->OpenMovie("small", 30, 0, 1), 0);
  EXPECT_EQ(window->TextureFormat(), D3DFMT_R5G6B5);
  RenderAfter(0.0);
  ASSERT_EQ(window->CurrentFrame(), 1u);
  IDirect3DTexture9* tile = window->TileTextures().front();
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(tile->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
  for (UINT y : {0u, 7u, 19u}) {
    for (UINT x : {0u, 5u, 23u}) {
      const DWORD argb = media::GeneratedMoviePixel(1, x, y, 24, 20);
      // Red keeps its top 5 bits, green 6 and blue 5. For example 0xFF8040C0 gives 16 << 11 | 16
      // << 5 | 24 = 0x8218.
      const WORD expected = static_cast<WORD>((((argb >> 16) & 0xFF) >> 3) << 11 |
                                              (((argb >> 8) & 0xFF) >> 2) << 5 | ((argb & 0xFF) >> 3));
      WORD texel = 0;
      // Rows are Pitch bytes apart, which may be more than the width times 2, so the row offset
      // must not be worked out from the width.
      std::memcpy(&texel, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 2, 2);
      EXPECT_EQ(texel, expected) << x << ", " << y;
    }
  }
  // Past the frame the tile keeps the black background.
  WORD outside = 1;
  std::memcpy(&outside, static_cast<const std::uint8_t*>(locked.pBits) + 25 * locked.Pitch + 30 * 2, 2);
  EXPECT_EQ(outside, 0);
  tile->UnlockRect(0);
}

TEST_F(BinkWinTest, TheEndReachesTheOwnerOrTheRootThroughTheMainWindow) {
  // The qualified name is needed because the fixture's own MakeWindow(width, height) hides the
  // base one. The main window has to exist before the hooks can hand it out for the second route.
  ASSERT_EQ(ShellFixture::MakeWindow(), 0);
  hooks_->mainWindow = ::GetMainWindow();
  MWin* owner = harness_->CreateOwner("owner", 0, 0, 640, 480);
  AddMovie("SHORT", 16, 16, 3);
  for (bool notifyOwner : {true, false}) {
    SCOPED_TRACE(notifyOwner ? "owner" : "main window");
    root_.clear();
    harness_->notifications().clear();
    BinkWin* window = MakeWindow(64, 64);
    window->SetOwner(owner);
    window->SetNotifyOwner(notifyOwner);
    ASSERT_EQ(window->OpenMovie("short", 30, 0, 1), 0);
    RenderAfter(0.0);
    RenderAfter(34.0);
    EXPECT_TRUE(harness_->notifications().empty());
    EXPECT_TRUE(root_.empty());
    // The end is told by the render that shows the last frame, not by a later one: two of three
    // frames leave both routes silent. Each route must also leave the other one empty.
    RenderAfter(34.0);
    EXPECT_EQ(window->CurrentFrame(), 3u);
    if (notifyOwner) {
      ASSERT_EQ(harness_->notifications().size(), 1u);
      EXPECT_EQ(harness_->notifications().front().message, MWinMessage(kBinkWinEndedKind, 7));
      EXPECT_TRUE(root_.empty());
    } else {
      EXPECT_TRUE(harness_->notifications().empty());
      EXPECT_EQ(RootKinds(), std::vector<UINT>{WM_USER});
    }
    MWin::DeleteWhenIdle(window);
  }
}

// A repeat count of -1 means no repeats, so the end comes after 3 frames. A count of 0 plays the
// movie once more, 3 + 3 = 6. A count of 1 rewinds once and then goes on as a count of 0 does, 3 +
// 3 + 3 = 9.
TEST_F(BinkWinTest, RepeatsLoopsAndWaitsAsDesigned) {
  AddMovie("THREE", 16, 16, 3);
  MWin* owner = harness_->CreateOwner("owner", 0, 0, 640, 480);
  struct Case {
    const char* what;
    int loop;
    int repeat;
    int framesToEnd;  // frames shown until the end is told; 0: never within 30
  } cases[] = {
      {"once", 0, -1, 3},
      {"looping", 1, -1, 0},
      // One counted repeat rewinds; then a count of 0 plays once more from
      // the first frame, and the last frame reached again ends it.
      {"one repeat", 0, 1, 9},
      {"repeat count 0", 0, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness_->notifications().clear();
    BinkWin* window = MakeWindow(64, 64);
    window->SetOwner(owner);
    window->SetNotifyOwner(true);
    ASSERT_EQ(window->OpenMovie("three", 30, c.loop, 1), 0);
    window->SetRepeatCount(c.repeat);
    int shown = 0;
    for (; shown < 30 && harness_->notifications().empty(); ++shown) {
      // Too early: no frame is decoded, nothing moves.
      const UINT before = window->CurrentFrame();
      if (shown > 0) {
        RenderAfter(10.0);
        EXPECT_EQ(window->CurrentFrame(), before);
      }
      // Together with the 10 ms above this makes 34 ms, enough for exactly one frame per pass, so
      // shown equals the number of frames shown when the loop ends.
      RenderAfter(shown > 0 ? 24.0 : 0.0);
    }
    EXPECT_EQ(harness_->notifications().empty() ? 0 : shown, c.framesToEnd);
    MWin::DeleteWhenIdle(window);
  }
}

TEST_F(BinkWinTest, SeekAndRewindStayInsideTheMovie) {
  AddMovie("TEN", 16, 16, 10);
  BinkWin* window = MakeWindow(64, 64);
  ASSERT_EQ(window->OpenMovie("ten", 30, 0, 0), 0);
  EXPECT_EQ(window->GetFrameCount(), 10u);
  RenderAfter(0.0);
  struct Case {
    int delta;
    UINT shown;  // the frame shown next
  } cases[] = {{3, 4}, {4, 8}, {1, 9}, {1, 1}, {-5, 1}, {5, 6}};
  for (const Case& c : cases) {
    window->Seek(c.delta);
    RenderAfter(34.0);
    EXPECT_EQ(window->CurrentFrame(), c.shown) << c.delta;
  }
  window->Rewind();
  RenderAfter(34.0);
  EXPECT_EQ(window->CurrentFrame(), 1u);
  window->CloseMovie();
  EXPECT_EQ(window->GetFrameCount(), 0u);
}

}  // namespace
