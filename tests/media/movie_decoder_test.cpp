// The movie decoder: every shipped movie opens through FFmpeg with its frame
// size and count and plays its sound into the output; jumps give the frames
// straight decoding gives; the copy's pixel layouts; the refused sizes; the
// pacing.
#include "media/movie_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/quick_sound.h"
#include "platform/files.h"

namespace {

using namespace media;

const std::string kMoviesFolder = std::string(QV_GAMEDATA_DIR) + "/Movies";

// One row of the table below. The rate is in frames a second and is used to work out how much
// sound a movie must queue.
struct ShippedMovie {
  const char* file;
  UINT width, height, frames, rate;
};
// The intro, the event message's "meanwhile" movie, and one of each kind
// of the windows' clips tools/movies makes (a news robot's alignment
// variant, a race's portrait and attitude, a technology's).
constexpr ShippedMovie kShippedMovies[] = {{"QV2UM_intro.webm", 640, 480, 90, 30},
                                           {"NewsRobot_Alien_Neutral.webm", 192, 144, 12, 12},
                                           {"RaceImage05.webm", 192, 144, 12, 12},
                                           {"RaceTalk00_Angry.webm", 192, 144, 12, 12},
                                           {"techs/Tech_Weapons.webm", 192, 144, 12, 12},
                                           {"mini_meanwhile.webm", 160, 96, 30, 30},
                                           // The title screen's movies and the galaxy setup's size previews.
                                           {"UM_TitleAnim.webm", 320, 240, 30, 15},
                                           {"TitleAnim.webm", 320, 240, 30, 15},
                                           {"galaxy_map_0.webm", 160, 120, 15, 15},
                                           {"galaxy_map_1.webm", 160, 120, 15, 15},
                                           {"galaxy_map_2.webm", 160, 120, 15, 15},
                                           {"galaxy_map_3.webm", 160, 120, 15, 15},
                                           {"galaxy_map_4.webm", 160, 120, 15, 15},
                                           {"galaxy_map_5.webm", 160, 120, 15, 15},
                                           {"galaxy_map_6.webm", 160, 120, 15, 15},
                                           {"galaxy_map_7.webm", 160, 120, 15, 15},
                                           // The outcome movies before the end-of-game summary.
                                           {"Victory_Military.webm", 320, 240, 30, 15},
                                           {"Victory_Research.webm", 320, 240, 30, 15},
                                           {"Victory_Alliance.webm", 320, 240, 30, 15},
                                           {"Victory_Culture.webm", 320, 240, 30, 15},
                                           {"You_Lose.webm", 320, 240, 30, 15},
                                           // The two tutorials' movies.
                                           {"Tutorial_Map.webm", 160, 120, 600, 30},
                                           {"Tutorial_Colonies.webm", 160, 120, 600, 30}};

// Whether the movie has a row above (its own size), not the clips' size.
bool IsListedMovie(const std::string& file) {
  for (const ShippedMovie& shipped : kShippedMovies)
    if (file == shipped.file) return true;
  return false;
}

// The table's movies have sizes of their own; every other file in the two folders is checked here.
// A movie added with a different size needs a row in the table, or this test fails on it.
TEST(MovieDecoder, EveryOtherMovieIsASmallClip) {
  std::vector<std::string> found = plat::ListFolder(kMoviesFolder, "*.webm", plat::ListKind::Files);
  for (const std::string& tech : plat::ListFolder(kMoviesFolder + "/techs", "*.webm", plat::ListKind::Files))
    found.push_back("techs/" + tech);
  // Also keeps the loop from passing on an empty or missing folder, where there would be nothing
  // to check.
  EXPECT_GT(found.size(), std::size(kShippedMovies));
  for (const std::string& file : found) {
    if (IsListedMovie(file)) continue;
    SCOPED_TRACE(file);
    Movie* movie = MovieOpen((kMoviesFolder + "/" + file).c_str(), 0);
    ASSERT_NE(movie, nullptr) << MovieGetError();
    MovieSummary summary;
    MovieGetSummary(movie, &summary);
    // Compares the product of width, height and frame count with that of a clip of 192 × 144 with
    // 12 frames, 331776.
    EXPECT_EQ(summary.width * summary.height * summary.frames, 192u * 144u * 12u);
    MovieClose(movie);
  }
}

TEST(MovieDecoder, EveryShippedMovieOpensWithItsSizeAndFramesAndSound) {
  // The order matters: the output is started, its driver opened and handed to the movie system
  // before the first movie opens, so that each movie gets a sound stream of its own.
  SetOutputKind(OutputKind::Null);
  ASSERT_TRUE(QuickStartup(44100));
  DigitalDriver* driver = OpenDigitalDriver(44100, 16, 2);
  ASSERT_NE(driver, nullptr);
  MovieSetSoundSystem(driver);
  for (const ShippedMovie& shipped : kShippedMovies) {
    SCOPED_TRACE(shipped.file);
    const std::string path = kMoviesFolder + "/" + shipped.file;
    Movie* movie = MovieOpen(path.c_str(), 0);
    ASSERT_NE(movie, nullptr) << MovieGetError();
    MovieSummary summary;
    MovieGetSummary(movie, &summary);
    EXPECT_EQ(summary.width, shipped.width);
    EXPECT_EQ(summary.height, shipped.height);
    EXPECT_EQ(summary.frames, shipped.frames);
    ASSERT_NE(MovieSoundStream(movie), 0u);
    // Decoding every frame queues the sound of the movie's length.
    for (UINT frame = 1; frame <= summary.frames; ++frame) {
      ASSERT_EQ(MovieDoFrame(movie), 0) << frame;
      // Not called after the last frame, because moving on from there wraps to the first.
      if (frame < summary.frames) MovieNextFrame(movie);
    }
    const std::size_t queued = DriverStreamQueued(MovieSoundStream(movie));
    // At least nine tenths of the movie's length must be queued. The intro has 90 frames at 30 a
    // second, which is 132300 sound frames, so more than 119070 are needed.
    EXPECT_GT(queued, 44100u * summary.frames / shipped.rate * 9 / 10);
    // Room for 4410 stereo frames, a tenth of a second. A peak above 1000 of 32767 shows that the
    // stream reaches the output and is not silence.
    std::vector<std::int16_t> heard(2 * 4410);
    ASSERT_EQ(RenderNullOutput(heard.data(), 4410), 4410u);
    int loudest = 0;
    for (std::int16_t s : heard) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    EXPECT_GT(loudest, 1000);
    MovieClose(movie);
  }
  // The movie system lets go of the driver before the shutdown that ends the sound output.
  MovieSetSoundSystem(nullptr);
  QuickShutdown();
}

TEST(MovieDecoder, AJumpGivesTheFrameStraightDecodingGives) {
  const std::string path = kMoviesFolder + "/QV2UM_intro.webm";
  Movie* movie = MovieOpen(path.c_str(), 0);
  ASSERT_NE(movie, nullptr) << MovieGetError();
  const UINT width = 640, height = 480;
  std::vector<std::uint8_t> straight(width * height * 4), jumped(width * height * 4);
  std::vector<std::vector<std::uint8_t>> frames;
  // Decodes straight through to frame 45 and keeps copies of frames 1, 31 and 45, stored at 0, 1
  // and 2.
  for (UINT frame = 1; frame <= 45; ++frame) {
    ASSERT_EQ(MovieDoFrame(movie), 0);
    if (frame == 1 || frame == 31 || frame == 45) {
      ASSERT_EQ(MovieCopyToBufferRect(movie, straight.data(), width * 4, height, 0, 0, 0, 0, width, height,
                                      kMovieCopy32 | kMovieCopyExtraBits),
                0);
      frames.push_back(straight);
    }
    MovieNextFrame(movie);
  }
  // After the loop the movie stands at frame 46, so the jumps go back to 45, back to 1 and then
  // forward to 31. The second array tells which stored copy belongs to each target.
  const UINT targets[] = {45, 1, 31};
  const std::size_t index[] = {2, 0, 1};
  for (std::size_t i = 0; i < 3; ++i) {
    MovieGoto(movie, targets[i]);
    ASSERT_EQ(MovieDoFrame(movie), 0);
    // The stored copies were made with kMovieCopyExtraBits and this one is not; for 32-bit pixels
    // the bytes must be the same either way.
    ASSERT_EQ(MovieCopyToBufferRect(movie, jumped.data(), width * 4, height, 0, 0, 0, 0, width, height,
                                    kMovieCopy32),
              0);
    EXPECT_TRUE(jumped == frames[index[i]]) << "frame " << targets[i];
  }
  // Frames differ from one another, and every pixel is opaque.
  EXPECT_FALSE(frames[0] == frames[2]);
  for (std::size_t p = 3; p < jumped.size(); p += 4) ASSERT_EQ(jumped[p], 255);
  MovieClose(movie);
}

TEST(MovieDecoder, CopiesInEveryLayoutAndClipsAtTheEdges) {
  // Replaces the file source with one that makes its pictures by formula, so the expected value of
  // each pixel can be computed. The name passed to MovieOpen is then not a file.
  SetMovieSourceOpener([](const std::string&) { return MakeGeneratedMovieSource(20, 10, 2); });
  Movie* movie = MovieOpen("generated", 0);
  ASSERT_NE(movie, nullptr);
  ASSERT_EQ(MovieDoFrame(movie), 0);
  struct Case {
    DWORD layout;
    int bytes;
    int redBits, greenBits;
  } cases[] = {
      {kMovieCopy32, 4, 8, 8}, {kMovieCopy555, 2, 5, 5}, {kMovieCopy565, 2, 5, 6}, {kMovieCopy655, 2, 6, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    // A 16 x 8 buffer takes the frame's right part from x 12: 8 columns fit.
    std::vector<std::uint8_t> buffer(16 * 8 * c.bytes, 0xAB);
    // The copy goes to (4, 2) in the buffer and is taken from (12, 3) in the frame. The 100 × 100
    // asked for is cut to what both can hold: min(16 - 4, 20 - 12) = 8 columns and min(8 - 2, 10 -
    // 3) = 6 rows.
    ASSERT_EQ(MovieCopyToBufferRect(movie, buffer.data(), 16 * c.bytes, 8, 4, 2, 12, 3, 100, 100,
                                    c.layout | kMovieCopyExtraBits),
              0);
    for (UINT y = 0; y < 8; ++y) {
      for (UINT x = 0; x < 16; ++x) {
        const bool inside = x >= 4 && x < 12 && y >= 2 && y < 8;
        DWORD got = 0;
        // Copies only the pixel's own 2 or 4 bytes into a cleared value, so the upper half stays 0
        // for the 16-bit layouts.
        std::memcpy(&got, buffer.data() + (y * 16 + x) * c.bytes, c.bytes);
        // Pixels outside the copied area must still hold the 0xAB fill; a wrong pitch or a missed
        // clip would overwrite them.
        if (!inside) {
          EXPECT_EQ(got, c.bytes == 4 ? 0xABABABABu : 0xABABu) << x << ", " << y;
          continue;
        }
        // Maps the buffer position back to the frame: buffer column 4 is frame column 12, and row
        // 2 is row 3.
        const DWORD argb = GeneratedMoviePixel(1, x - 4 + 12, y - 2 + 3, 20, 10);
        DWORD expected = argb;
        if (c.bytes == 2) {
          const DWORD r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
          // Each channel drops its low bits and is moved into place, with blue always in the
          // lowest 5. Red sits above green and blue, so its shift is 11 for 565 and 10 for the
          // other two. A full red in 655 is 63 << 10, or 0xFC00.
          expected =
              ((r >> (8 - c.redBits)) << (c.greenBits + 5)) | ((g >> (8 - c.greenBits)) << 5) | (b >> 3);
        }
        EXPECT_EQ(got, expected) << x << ", " << y;
      }
    }
  }
  std::vector<std::uint8_t> buffer(64);
  // Flags of 0 name none of the pixel layouts, and the copy reports -1.
  EXPECT_EQ(MovieCopyToBufferRect(movie, buffer.data(), 16, 4, 0, 0, 0, 0, 4, 4, 0), -1);
  MovieClose(movie);
  // The opener is shared by all movies, so it is put back for later tests to open real files
  // again.
  SetMovieSourceOpener(nullptr);
}

TEST(MovieDecoder, SizesAMovieCannotHaveAreRefused) {
  // 4096 is the largest side that opens and 4097 the first refused, in either direction. A movie
  // with no width, no height or no frames is refused too.
  struct Case {
    UINT width, height, frames;
    bool opens;
  } cases[] = {{4096, 1, 1, true}, {4097, 16, 1, false}, {16, 4097, 1, false},
               {0, 16, 1, false},  {16, 0, 1, false},    {16, 16, 0, false}};
  for (const Case& c : cases) {
    SetMovieSourceOpener(
        [&c](const std::string&) { return MakeGeneratedMovieSource(c.width, c.height, c.frames); });
    Movie* movie = MovieOpen("sized", 0);
    EXPECT_EQ(movie != nullptr, c.opens) << c.width << " x " << c.height << " x " << c.frames;
    if (!c.opens) {
      EXPECT_NE(std::string(MovieGetError()).find("Refused the movie sized"), std::string::npos);
    }
    // Reached for the refused sizes too, so MovieClose has to accept null.
    MovieClose(movie);
  }
  SetMovieSourceOpener(nullptr);
  // Not a movie at all.
  EXPECT_EQ(MovieOpen((kMoviesFolder + "/../Data/English").c_str(), 0), nullptr);
  EXPECT_NE(std::string(MovieGetError()), "");
}

TEST(MovieDecoder, FramesComeAtTheRateAndWrapToTheFirst) {
  double now = 1000.0;
  // Time comes from the local variable, in milliseconds, so the test controls it and never sleeps.
  SetMovieClock([&now] { return now; });
  SetMovieSourceOpener([](const std::string&) { return MakeGeneratedMovieSource(8, 8, 3); });
  // Ten frames a second, or one every 100 ms. It is set before the movie is opened and put back to
  // 30 at the end.
  MovieSetFrameRate(10, 1);
  Movie* movie = MovieOpen("paced", kMovieOpenFlags);
  ASSERT_NE(movie, nullptr);
  // The frames fall due every 100 ms from the first. The step of 350 arrives at 650 ms for a frame
  // due at 400, so its copy is skipped; the next, due at 500, is late too but is shown because the
  // one before was skipped. The third, due at 600, is less than a frame late.
  struct Step {
    double advance;
    int wait;
    int skip;    // after decoding (when not waiting)
    UINT frame;  // the frame decoded by this step (0: none)
  } steps[] = {{0, 0, 0, 1},   {50, 1, 0, 0}, {50, 0, 0, 2},
               {99, 1, 0, 0},  {1, 0, 0, 3},  {100, 0, 0, 1},  // wrapped to the first
               {350, 0, 1, 2}, {0, 0, 0, 3},  {0, 0, 0, 1},    // late: one copy skipped, never two in a row
               {250, 0, 1, 2}, {250, 0, 0, 3}, {250, 0, 1, 1}};  // drawn more slowly than the movie: every other one
  for (const Step& s : steps) {
    now += s.advance;
    EXPECT_EQ(MovieWait(movie), s.wait) << now;
    // While the movie says to wait, nothing is decoded and the frame stays where it is; the row's
    // frame is then 0.
    if (s.wait != 0) continue;
    ASSERT_EQ(MovieDoFrame(movie), 0);
    MovieSummary summary;
    MovieGetSummary(movie, &summary);
    EXPECT_EQ(summary.currentFrame, s.frame) << now;
    EXPECT_EQ(MovieShouldSkip(movie), s.skip) << now;
    MovieNextFrame(movie);
  }
  MovieGoto(movie, 7);  // outside the movie: the first frame
  ASSERT_EQ(MovieDoFrame(movie), 0);
  MovieSummary summary;
  MovieGetSummary(movie, &summary);
  EXPECT_EQ(summary.currentFrame, 1u);
  MovieClose(movie);
  SetMovieSourceOpener(nullptr);
  // The clock reads a local variable of this test, so it must be removed before the test returns.
  // The opener and the frame rate are shared settings as well and would otherwise carry over into
  // later tests.
  SetMovieClock(nullptr);
  MovieSetFrameRate(30, 1);
}

}  // namespace
