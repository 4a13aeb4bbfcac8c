/*
 * Checks the sound player sample by sample on a null output, without a sound card. The tests write
 * short sound files to a temporary folder, load and play them through the Quick calls, and pull
 * the mix with RenderNullOutput. A sound moves on only as frames are pulled, so positions and
 * endings can be checked exactly and nothing waits on a real clock. The output kind has to be
 * chosen before QuickStartup. The last test works without the fixture because it also checks the
 * state before startup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/quick_sound.h"
#include "sound_files.h"
#include "support/test_support.h"

namespace {

using namespace media;
using mediatest::kWav16;
using mediatest::WriteSound;

// Every test runs on the null output and pulls the samples it checks.
class NullOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    SetOutputKind(OutputKind::Null);
    ASSERT_TRUE(QuickStartup(44100));
  }
  void TearDown() override { QuickShutdown(); }

  // Writes a file whose samples all hold one level, so a mixed sample can be predicted exactly
  // wherever it is taken. Using a name again replaces the earlier file.
  std::string Sound(const char* name, int rate, int channels, int frames, float level, int format = kWav16) {
    std::string path = m_folders.Root() + "/" + name;
    EXPECT_TRUE(WriteSound(path, format, rate, channels, frames, level)) << name;
    return path;
  }

  // Mixes frames and returns them (interleaved stereo).
  std::vector<std::int16_t> Render(std::size_t frames) {
    // Two samples a frame, left then right, so frame n starts at index 2n.
    std::vector<std::int16_t> out(frames * 2);
    EXPECT_EQ(RenderNullOutput(out.data(), frames), frames);
    return out;
  }

  // The 16-bit sample for a level, rounded to the nearest: 0.25 becomes 8191.75 and so 8192.
  static int Level(float level) { return static_cast<int>(std::lrint(level * 32767.0f)); }

  qvtest::TempFolders m_folders;
};

TEST_F(NullOutput, DecodesEveryFormatTheGameShips) {
  struct Case {
    const char* name;
    int format;
    int tolerance_ms;  // lossy encoders pad the start and the end
  };
  const Case cases[] = {
      {"fx.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0},
      {"music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 30},
      {"music.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0},
      {"music.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = m_folders.Root() + "/" + c.name;
    ASSERT_TRUE(WriteSound(path, c.format, 44100, 2, 22050, 0.5f, true));
    SoundHandle h = QuickLoad(path.c_str());
    ASSERT_NE(h, kNoSound) << QuickLastError();
    EXPECT_EQ(QuickStatus(h), kSoundLoaded);
    // 22050 frames at 44100 a second are 500 ms. The extra 1 allows for rounding to whole
    // milliseconds.
    EXPECT_NEAR(QuickMsLength(h), 500, c.tolerance_ms + 1);
    ASSERT_EQ(QuickPlay(h, 1), 1);
    std::vector<std::int16_t> out = Render(11025);
    int peak = 0;
    for (std::int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000);  // the tone is there, near its level of 0.5
    EXPECT_LE(peak, 20000);
    // Together with the 11025 frames above this makes 750 ms, past the end of the sound even with
    // the longest padding allowed.
    Render(22050);
    EXPECT_EQ(QuickStatus(h), kSoundDone);
    QuickUnload(h);
  }
}

TEST_F(NullOutput, TwoTracksMixWithTheirOwnVolumesAndPans) {
  SoundHandle a = QuickLoadAndPlay(Sound("a.wav", 44100, 1, 4410, 0.25f).c_str(), 0);
  SoundHandle b = QuickLoadAndPlay(Sound("b.wav", 44100, 2, 4410, 0.125f).c_str(), 0);
  ASSERT_NE(a, kNoSound);
  ASSERT_NE(b, kNoSound);
  EXPECT_NE(a, b);
  QuickSetVolume(b, 0.5f, 0.5f);
  std::vector<std::int16_t> out = Render(16);
  // Track b adds 0.125 × 0.5 = 0.0625 to the 0.25 of track a. A centred pan passes both sides at
  // full level, and the mono file is heard equally on each.
  EXPECT_EQ(out[0], Level(0.25f + 0.0625f));
  EXPECT_EQ(out[1], Level(0.25f + 0.0625f));

  // Panned hard left, the right side hears only the other track.
  QuickSetVolume(a, 1.0f, 0.0f);
  out = Render(16);
  EXPECT_EQ(out[0], Level(0.25f + 0.0625f));
  EXPECT_EQ(out[1], Level(0.0625f));

  // Full-scale sums are clipped, not wrapped.
  QuickSetVolume(a, 1.0f, 0.5f);
  SoundHandle c = QuickLoadAndPlay(Sound("c.wav", 44100, 1, 4410, 0.9f).c_str(), 0);
  // 0.9 + 0.25 + 0.0625 is 1.2125, above full scale. Tracks a and b are still sounding because a
  // play count of 0 loops them.
  out = Render(16);
  EXPECT_EQ(out[0], 32767);
  QuickUnload(c);
}

TEST_F(NullOutput, PositionsFollowPlayHaltSeekAndLoops) {
  // 100 ms at 44.1 kHz.
  SoundHandle h = QuickLoad(Sound("loop.wav", 44100, 1, 4410, 0.25f).c_str());
  ASSERT_NE(h, kNoSound);
  EXPECT_EQ(QuickMsLength(h), 100);
  ASSERT_EQ(QuickPlay(h, 0), 1);
  EXPECT_EQ(QuickStatus(h), kSoundPlaying);
  // 2205 frames are 50 ms, half the sound. The 4410 after them are one full pass, so the position
  // comes back to 50.
  Render(2205);
  EXPECT_EQ(QuickMsPosition(h), 50);
  Render(4410);  // wraps round: looping for ever
  EXPECT_EQ(QuickMsPosition(h), 50);
  EXPECT_EQ(QuickStatus(h), kSoundPlaying);

  // Halted, it keeps its place and adds nothing to the output.
  QuickHalt(h);
  EXPECT_EQ(QuickStatus(h), kSoundHalted);
  std::vector<std::int16_t> out = Render(441);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(QuickMsPosition(h), 50);

  // Set a position and play it twice: it ends after the rest of this pass
  // and one more.
  QuickSetMsPosition(h, 80);
  EXPECT_EQ(QuickMsPosition(h), 80);
  ASSERT_EQ(QuickPlay(h, 2), 1);
  // From 80 ms, 882 frames remain of this pass, and the second pass adds 4410. Stopping 10 frames
  // short must still give sound; the next 20 frames cross the end, so their last sample is
  // silence.
  out = Render(882 + 4410 - 10);
  EXPECT_EQ(QuickStatus(h), kSoundPlaying);
  EXPECT_EQ(out.back(), Level(0.25f));
  out = Render(20);
  EXPECT_EQ(QuickStatus(h), kSoundDone);
  EXPECT_EQ(out.back(), 0);

  // Played again after its end, it starts from the beginning.
  ASSERT_EQ(QuickPlay(h, 1), 1);
  Render(441);
  EXPECT_EQ(QuickMsPosition(h), 10);
  QuickUnload(h);
  // Unloading ends the handle's life, so its status is the same as that of a number never given
  // out.
  EXPECT_EQ(QuickStatus(h), kSoundUnknown);
}

TEST_F(NullOutput, OtherRatesAreResampledToTheOutputRate) {
  for (int rate : {22050, 48000, 11025}) {
    SCOPED_TRACE(rate);
    // 100 ms at each rate lasts 4410 output frames.
    SoundHandle h = QuickLoadAndPlay(Sound("rate.wav", rate, 1, rate / 10, 0.5f).c_str(), 1);
    ASSERT_NE(h, kNoSound);
    // Stops 10 frames before the end of 4410, at 99.8 ms; the 20 frames after it run past the end.
    // A constant level survives resampling, which is why frame 2000 can be compared exactly.
    std::vector<std::int16_t> out = Render(4400);
    EXPECT_EQ(out[2 * 2000], Level(0.5f));
    EXPECT_EQ(QuickStatus(h), kSoundPlaying);
    EXPECT_NEAR(QuickMsPosition(h), 99, 1);
    Render(20);
    EXPECT_EQ(QuickStatus(h), kSoundDone);
    QuickUnload(h);
  }
}

TEST_F(NullOutput, FailuresGiveNoHandleAndAReason) {
  std::string text = m_folders.WriteFile("notes.wav", "this is not a sound file");
  // Two different failures, a file that does not exist and one that is not sound; both must leave
  // a reason in the last error.
  const std::string paths[] = {m_folders.Root() + "/missing.wav", text};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(QuickLoad(path.c_str()), kNoSound);
    EXPECT_STRNE(QuickLastError(), "");
  }
  EXPECT_EQ(QuickLoad(nullptr), kNoSound);
  // 12345 was never handed out. Calls with such a handle return 0 or unknown and do not fail in
  // any other way.
  EXPECT_EQ(QuickPlay(12345, 0), 0);
  EXPECT_EQ(QuickStatus(12345), kSoundUnknown);
  EXPECT_EQ(QuickMsPosition(12345), 0);
}

// A plain test with no fixture, because it needs the player not yet started. Before startup a load
// gives no handle, the driver is null and rendering yields 0 frames.
TEST(QuickSound, NothingWorksBeforeStartupAndTheDriverFollowsTheOutput) {
  ASSERT_FALSE(QuickIsStarted());
  EXPECT_EQ(QuickLoadAndPlay("x.wav", 0), kNoSound);
  EXPECT_EQ(OpenDigitalDriver(44100, 16, 2), nullptr);
  std::int16_t out[4];
  EXPECT_EQ(RenderNullOutput(out, 2), 0u);

  SetOutputKind(OutputKind::Null);
  ASSERT_TRUE(QuickStartup(44100));
  // The format asked for is not what comes back: the driver reports the output's 44100 and two
  // channels. Opening it again with other values gives the same driver.
  DigitalDriver* driver = OpenDigitalDriver(22050, 8, 1);
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(OpenDigitalDriver(44100, 16, 2), driver);
  EXPECT_EQ(driver->rate, 44100);
  EXPECT_EQ(driver->channels, 2);
  CloseDigitalDriver(driver);
  QuickShutdown();
  EXPECT_FALSE(QuickIsStarted());
}

}  // namespace
