/*
 * Plays small generated sound files through the sound system and checks what is heard, where each
 * track stands and what is logged. The fixture writes the files, picks the null output, starts the
 * system and registers the folder, in that order, before a test plays anything. Time moves only
 * when a test renders output, so fades and positions can be checked to the tick. A table of
 * scripts covers the play, pause, stop and fade rules, and the tests after it look at levels,
 * mixing, volumes, errors and shutdown. The last test uses an SDL device and the real clock
 * instead.
 */
#include "core/sound_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "media/quick_sound.h"
#include "media/sound_files.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/test_support.h"

namespace {

using mediatest::WriteSound;

// The bits GetPlayingMask reports. The scripts below also pass 2 and 4 to Pause, Resume and Stop
// to name a channel, and 8 for music and event music together.
constexpr DWORD kSfxBit = 1, kMusicBit = 2, kEventBit = 4;

// A sound folder of our own on the null output. One tick renders 20 ms of
// output and then updates the sound system, as the frame loop does at 50
// ticks per second; the tracks are 22.05 kHz, so positions move exactly
// 20 ms per tick.
class SoundSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_base = m_folders.Install() + "/Sound";
    const int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    // The two effects have different levels so that their sum in the mixed output shows that both
    // are sounding.
    ASSERT_TRUE(WriteSound(m_base + "/Sfx/Click.wav", mediatest::kWav16, 44100, 1, 4410, 0.5f));  // 100 ms
    ASSERT_TRUE(WriteSound(m_base + "/Sfx/Boom.wav", mediatest::kWav16, 44100, 1, 8820, 0.25f));  // 200 ms
    // Six seconds outlast the furthest position checked, 4000 ms, so a track never reaches its end
    // in the middle of a test.
    ASSERT_TRUE(WriteSound(m_base + "/Music/Theme.mp3", mp3, 22050, 1, 22050 * 6, 0.4f, true));
    ASSERT_TRUE(WriteSound(m_base + "/Music/Calm.mp3", mp3, 22050, 1, 22050 * 6, 0.4f, true));
    ASSERT_TRUE(WriteSound(m_base + "/Event Music/Battle.mp3", mp3, 22050, 1, 22050 * 6, 0.4f, true));
    media::SetOutputKind(media::OutputKind::Null);
    // A fatal failure here keeps the test body from running on a system that did not start.
    ASSERT_NE(m_sound.Startup(), 0);
    m_sound.RegisterSoundFolders(m_base.c_str());
  }

  void TearDown() override { m_sound.Shutdown(); }

  // Moves time without calling Update: 882 stereo frames are 20 ms at 44.1 kHz. Tests use it alone
  // where an update would change the state they want to look at, such as a pause.
  void Render(int ticks) {
    std::vector<std::int16_t> out(882 * 2);
    for (int i = 0; i < ticks; ++i) media::RenderNullOutput(out.data(), 882);
  }
  // Updates after every 20 ms block, not once at the end, because the fades advance with the
  // updates. A full fade takes 100 ticks, or 2000 ms.
  void Tick(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      Render(1);
      m_sound.Update();
    }
  }
  LONG MusicAt() { return media::QuickMsPosition(m_sound.GetMusicHandle()); }
  LONG EventAt() { return media::QuickMsPosition(m_sound.GetEventMusicHandle()); }
  // Reads the file anew on each call, so it includes messages written since the last one.
  std::string Log() { return qvtest::ReadFileBytes(DebugFilePath()); }

  // Declared before m_sound and therefore destroyed after it, so the folders outlive the system
  // that plays from them.
  qvtest::TempFolders m_folders;
  std::string m_base;
  SoundSystem m_sound;
};

// The channel state machine, one scripted scenario per row.
TEST_F(SoundSystemTest, StateMachineScenarios) {
  enum class Op {
    Play,
    PlayRefused,
    Tick,
    Render,
    Pause,
    Resume,
    Stop,
    Suspend,
    EndEvent,
    Mask,
    MusicAt,
    EventAt
  };
  // What value means depends on op: a number of ticks for Tick and Render, a channel type for
  // Pause, Resume and Stop, on or off for Suspend, and the expected result for Mask, MusicAt and
  // EventAt. Only Play and PlayRefused use name.
  struct Step {
    Op op;
    const char* name = nullptr;
    int value = 0;
  };
  struct Scenario {
    const char* title;
    std::vector<Step> steps;
  };
  // Positions follow from 20 ms per tick. Theme plays 25 ticks (500 ms), then 100 more while
  // Battle fades in over it, so it halts at 2500 and later returns there. Checks after 99 ticks
  // and again after one more pin the change to the hundredth tick. The pause rows wait with
  // Render, because an Update brings paused music back, as a later row shows. Stopped music is
  // forgotten, so there the ticks bring nothing back.
  const Scenario scenarios[] = {
      {"the same music twice changes nothing",
       {{Op::Play, "theme"},
        {Op::Tick, nullptr, 10},
        {Op::Play, "THEME"},
        {Op::MusicAt, nullptr, 200},
        {Op::Tick, nullptr, 5},
        {Op::MusicAt, nullptr, 300},
        {Op::Mask, nullptr, kMusicBit}}},
      {"other music replaces the track and starts it from the beginning",
       {{Op::Play, "Theme"},
        {Op::Tick, nullptr, 10},
        {Op::Play, "Calm"},
        {Op::MusicAt, nullptr, 0},
        {Op::Mask, nullptr, kMusicBit}}},
      {"event music over music: both play until the music has faded out, keeping its place",
       {{Op::Play, "Theme"},
        {Op::Tick, nullptr, 25},
        {Op::Play, "Battle"},
        {Op::Mask, nullptr, kMusicBit | kEventBit},
        {Op::Tick, nullptr, 99},
        {Op::Mask, nullptr, kMusicBit | kEventBit},
        {Op::Tick, nullptr, 1},
        {Op::Mask, nullptr, kEventBit},
        {Op::EventAt, nullptr, 2000}}},
      {"ending event music brings the music back from where it stopped",
       {{Op::Play, "Theme"},
        {Op::Tick, nullptr, 25},
        {Op::Play, "Battle"},
        {Op::Tick, nullptr, 100},
        {Op::EndEvent},
        {Op::Tick, nullptr, 99},
        {Op::Mask, nullptr, kEventBit},
        {Op::Tick, nullptr, 1},
        {Op::Mask, nullptr, kMusicBit},
        {Op::MusicAt, nullptr, 2500},
        {Op::Tick, nullptr, 5},
        {Op::MusicAt, nullptr, 2600}}},
      {"pause and resume of the music keep its place",
       {{Op::Play, "Theme"},
        {Op::Tick, nullptr, 10},
        {Op::Pause, nullptr, 2},
        {Op::Mask, nullptr, 0},
        {Op::Render, nullptr, 10},
        {Op::MusicAt, nullptr, 200},
        {Op::Resume, nullptr, 2},
        {Op::Mask, nullptr, kMusicBit},
        {Op::MusicAt, nullptr, 200}}},
      {"pause and resume of the event music keep its place",
       {{Op::Play, "Battle"},
        {Op::Tick, nullptr, 10},
        {Op::Pause, nullptr, 4},
        {Op::Mask, nullptr, 0},
        {Op::Render, nullptr, 10},
        {Op::Resume, nullptr, 4},
        {Op::Mask, nullptr, kEventBit},
        {Op::EventAt, nullptr, 200}}},
      {"pause of both goes back to the places remembered before, not the pause point",
       {{Op::Play, "Theme"},
        {Op::Tick, nullptr, 10},
        {Op::Pause, nullptr, 8},
        {Op::Mask, nullptr, 0},
        {Op::Resume, nullptr, 8},
        {Op::Mask, nullptr, kMusicBit},
        {Op::MusicAt, nullptr, 0}}},
      {"an update brings paused music back when nothing else plays",
       {{Op::Play, "Theme"},
        {Op::Tick, nullptr, 10},
        {Op::Pause, nullptr, 2},
        {Op::Tick, nullptr, 1},
        {Op::Mask, nullptr, kMusicBit},
        {Op::MusicAt, nullptr, 200}}},
      {"effects still play while music is suspended",
       {{Op::Play, "Theme"},
        {Op::Tick, nullptr, 10},
        {Op::Suspend, nullptr, 1},
        {Op::Mask, nullptr, 0},
        {Op::PlayRefused, "Calm"},
        {Op::PlayRefused, "Battle"},
        {Op::Play, "Click"},
        {Op::Mask, nullptr, kSfxBit},
        {Op::Tick, nullptr, 3},
        {Op::Mask, nullptr, kSfxBit},
        {Op::Resume, nullptr, 8},
        {Op::Mask, nullptr, kSfxBit},
        {Op::Suspend, nullptr, 0},
        {Op::Mask, nullptr, kSfxBit | kMusicBit}}},
      {"stopping the music forgets it; stopping both keeps their places",
       {{Op::Play, "Theme"},
        {Op::Tick, nullptr, 10},
        {Op::Stop, nullptr, 2},
        {Op::Mask, nullptr, 0},
        {Op::Tick, nullptr, 2},
        {Op::Mask, nullptr, 0},
        {Op::Play, "Battle"},
        {Op::Stop, nullptr, 8},
        {Op::Mask, nullptr, 0}}},
  };

  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.title);
    // All rows share one sound system, so each begins by silencing what the row before left
    // playing. The suspended row switches its suspension off itself, so that later rows can play
    // music.
    m_sound.Stop(SoundSystem::kTypeAll);
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
      const Step& step = s.steps[i];
      // Together with the title this names the failing step. The checks are EXPECT, so the rest of
      // the script still runs.
      SCOPED_TRACE("step " + std::to_string(i));
      switch (step.op) {
        case Op::Play:
          EXPECT_TRUE(m_sound.Play(step.name));
          break;
        case Op::PlayRefused:
          EXPECT_FALSE(m_sound.Play(step.name));
          break;
        case Op::Tick:
          Tick(step.value);
          break;
        case Op::Render:
          Render(step.value);
          break;
        case Op::Pause:
          EXPECT_TRUE(m_sound.Pause(static_cast<DWORD>(step.value)));
          break;
        case Op::Resume:
          m_sound.Resume(static_cast<DWORD>(step.value));
          break;
        case Op::Stop:
          EXPECT_TRUE(m_sound.Stop(static_cast<DWORD>(step.value)));
          break;
        case Op::Suspend:
          m_sound.SetSuspended(step.value != 0);
          break;
        case Op::EndEvent:
          m_sound.FadeOutEventMusic(true);
          // Only starts the fade; the ticks that follow carry it out and bring the music back.
          break;
        case Op::Mask:
          EXPECT_EQ(m_sound.GetPlayingMask(), static_cast<DWORD>(step.value));
          break;
        case Op::MusicAt:
          EXPECT_EQ(MusicAt(), step.value);
          break;
        case Op::EventAt:
          EXPECT_EQ(EventAt(), step.value);
          break;
      }
    }
  }
}

// Follows one cross-fade there and back. Halfway, after 50 of 100 ticks, both levels are near 0.5;
// at the end they must be exactly 0 and 1.
TEST_F(SoundSystemTest, CrossFadeLevelsAndRememberedPositions) {
  ASSERT_TRUE(m_sound.Play("Theme"));
  Tick(25);
  ASSERT_TRUE(m_sound.Play("Battle"));
  Tick(50);
  EXPECT_NEAR(m_sound.GetMusicFadeLevel(), 0.5f, 0.002f);
  EXPECT_NEAR(m_sound.GetEventMusicFadeLevel(), 0.5f, 0.002f);
  Tick(50);
  EXPECT_FALSE(m_sound.IsMusicFading());
  EXPECT_FALSE(m_sound.IsEventMusicFading());
  EXPECT_EQ(m_sound.GetMusicFadeLevel(), 0.0f);
  EXPECT_EQ(m_sound.GetEventMusicFadeLevel(), 1.0f);
  EXPECT_EQ(m_sound.GetMusicPosition(), 2500);  // 500 ms before, 100 ticks of fade

  m_sound.FadeOutEventMusic(true);
  Tick(50);
  EXPECT_NEAR(m_sound.GetMusicFadeLevel(), 0.5f, 0.002f);
  EXPECT_NEAR(m_sound.GetEventMusicFadeLevel(), 0.5f, 0.002f);
  Tick(50);
  // Battle played 100 ticks while fading in and 100 while fading out: 200 times 20 ms. The
  // position can still be read after the track has halted.
  EXPECT_EQ(m_sound.GetEventMusicPosition(), 4000);
  EXPECT_EQ(m_sound.GetMusicFadeLevel(), 1.0f);
  EXPECT_EQ(m_sound.GetPlayingMask(), kMusicBit);

  // Starting the event music again picks it up afresh, over the music.
  ASSERT_TRUE(m_sound.Play("Battle"));
  // The 4000 ms remembered above are not used: an explicit Play starts at the beginning, whereas
  // the return after a fade goes on from the old place.
  EXPECT_EQ(EventAt(), 0);
  EXPECT_EQ(m_sound.GetPlayingMask(), kMusicBit | kEventBit);
}

// The opposite direction: music started over event music makes the event track fade out and halt.
// It played 10 + 100 ticks, so it stands at 2200 ms.
TEST_F(SoundSystemTest, MusicOverEventMusicFadesTheEventMusicOut) {
  ASSERT_TRUE(m_sound.Play("Battle"));
  Tick(10);
  ASSERT_TRUE(m_sound.Play("Theme"));
  EXPECT_EQ(m_sound.GetPlayingMask(), kMusicBit | kEventBit);
  Tick(100);
  EXPECT_EQ(m_sound.GetPlayingMask(), kMusicBit);
  EXPECT_EQ(m_sound.GetEventMusicPosition(), 2200);

  // Music without event music playing drops any halted event track.
  ASSERT_TRUE(m_sound.Play("Calm"));
  EXPECT_EQ(m_sound.GetEventMusicHandle(), media::kNoSound);
  EXPECT_EQ(m_sound.GetEventMusicPosition(), 0);
}

// Click takes over as the current effect while Boom moves to the kept ones and plays on. After 40
// ms of Boom, one frame and five ticks take Click past its 4410 frames, while Boom has played 6175
// of its 8820. Four more ticks end Boom too, and the update unloads it.
TEST_F(SoundSystemTest, EffectsOverlapAndEndedOnesAreUnloaded) {
  ASSERT_TRUE(m_sound.Play("Boom"));  // 200 ms
  Tick(2);
  ASSERT_TRUE(m_sound.Play("Click"));  // 100 ms, while Boom still sounds
  EXPECT_EQ(m_sound.GetKeptSfxCount(), 1u);
  std::vector<std::int16_t> out(2);
  // A single frame is enough: both files hold a constant level, so the first sample is 0.75 of
  // full scale.
  media::RenderNullOutput(out.data(), 1);
  EXPECT_EQ(out[0], static_cast<std::int16_t>(std::lrint((0.5f + 0.25f) * 32767.0f)));  // both audible
  m_sound.Update();
  Tick(5);  // Click ends at 100 ms
  // Speaks for the newest effect only; Boom is still sounding here.
  EXPECT_FALSE(m_sound.IsSfxPlaying());
  EXPECT_EQ(m_sound.GetKeptSfxCount(), 1u);  // Boom still sounds
  Tick(4);
  EXPECT_EQ(m_sound.GetKeptSfxCount(), 0u);
  EXPECT_EQ(m_sound.GetPlayingMask(), 0u);
}

TEST_F(SoundSystemTest, VolumesMutingAndChannelsOff) {
  ASSERT_TRUE(m_sound.SetSfxVolume(0.5f));
  ASSERT_TRUE(m_sound.Play("Click"));
  std::vector<std::int16_t> out(2);
  media::RenderNullOutput(out.data(), 1);
  // The file's level of 0.5 times the volume of 0.5.
  EXPECT_EQ(out[0], static_cast<std::int16_t>(std::lrint(0.25f * 32767.0f)));
  // Without this the rest of Click would be heard in the peaks measured below.
  m_sound.Stop(SoundSystem::kTypeSfx);

  // Muted music stays silent, even across a change of track, until unmuted.
  ASSERT_TRUE(m_sound.Play("Theme"));
  m_sound.SetMuted(true);
  // Loudest sample of the next 100 ms, rendered in one block without an Update. Samples are
  // widened to int first, so the lowest 16-bit value has an absolute value too.
  auto peak = [&] {
    // 100 ms, past any silence the encoder put at the start.
    std::vector<std::int16_t> block(4410 * 2);
    media::RenderNullOutput(block.data(), 4410);
    int p = 0;
    for (std::int16_t s : block) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
  };
  EXPECT_EQ(peak(), 0);
  ASSERT_TRUE(m_sound.Play("Calm"));
  EXPECT_EQ(peak(), 0);
  m_sound.SetMuted(false);
  // Theme and Calm were written at 0.4 of full scale, about 13100, so 4000 leaves ample room for
  // what MP3 encoding changes.
  EXPECT_GT(peak(), 4000);
  // Muting leaves the volume setting alone.
  EXPECT_EQ(m_sound.GetMusicVolume(), 1.0f);

  // Each switch turns off one channel, and Play then reports failure for the names of that
  // channel.
  m_sound.m_bSfxOff = true;
  m_sound.m_bEventMusicOff = true;
  EXPECT_FALSE(m_sound.Play("Click"));
  EXPECT_FALSE(m_sound.Play("Battle"));
  m_sound.m_bMusicOff = true;
  m_sound.Stop(SoundSystem::kTypeMusic);
  EXPECT_FALSE(m_sound.Play("Theme"));
}

TEST_F(SoundSystemTest, NamesTypesAndLoggedMistakes) {
  EXPECT_TRUE(m_sound.HasSound("click"));
  EXPECT_TRUE(m_sound.HasSound("Battle"));
  EXPECT_FALSE(m_sound.HasSound("Silence"));
  EXPECT_FALSE(m_sound.Play("Silence"));
  EXPECT_FALSE(m_sound.Play(nullptr));

  // Registers a playable file under a type, 16, that Play does not know, so the refusal comes from
  // the type and not from the file.
  m_sound.GetSoundRegistry().AddFile("ODD", m_base + "/Sfx/Click.wav", 16, 1);
  EXPECT_FALSE(m_sound.Play("odd"));
  EXPECT_FALSE(m_sound.Stop(16));
  // Types are not combined as bits: music with event music is 8, and 3 is refused.
  EXPECT_FALSE(m_sound.Pause(3));
  std::string log = Log();
  EXPECT_NE(log.find("Debug Message:  Attempted to play unknown format\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Debug Message:  Attempted to stop unknown format\n"), std::string::npos) << log;

  // A registered file that cannot be decoded fails with the reason logged.
  m_folders.WriteFile("install/Sound/Sfx/Broken.wav", "not a sound");
  plat::InvalidatePathCache();  // written behind the layer's back
  // Registering the same folder again picks up the file added since SetUp.
  m_sound.RegisterSoundFolders(m_base.c_str());
  EXPECT_FALSE(m_sound.Play("Broken"));
  EXPECT_NE(Log().find("Debug Error:  "), std::string::npos);
}

// The two messages are searched for as one text, so they must follow each other directly in the
// log.
TEST_F(SoundSystemTest, ShutdownLogsAndClearsEverything) {
  ASSERT_TRUE(m_sound.Play("Theme"));
  ASSERT_NE(m_sound.OpenDigitalDriver(), nullptr);
  m_sound.Shutdown();
  EXPECT_EQ(m_sound.GetPlayingMask(), 0u);
  EXPECT_FALSE(m_sound.HasSound("Theme"));
  EXPECT_FALSE(media::QuickIsStarted());
  EXPECT_NE(
      Log().find("Debug Message:  Shutting down sound system.\nDebug Message:  Clearing sound and music "
                 "handles.\n"),
      std::string::npos);
  // Shutting down twice is harmless (TearDown does it again).
}

// Runs without the fixture, on a device that plays in real time, so the test has to wait for the
// sound. The driver variable is set before Startup, because SDL reads it when it opens the audio.
TEST(SoundSystemDevice, PlaysAnEffectThroughSdlsDummyDriver) {
  qvtest::TempFolders folders;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(WriteSound(folders.Install() + "/Sfx/Ping.wav", mediatest::kWav16, 44100, 1, 2205, 0.5f, true));
  media::SetOutputKind(media::OutputKind::Device);
  SoundSystem sound;
  ASSERT_NE(sound.Startup(), 0);
  sound.RegisterSoundFolders(folders.Install().c_str());
  ASSERT_TRUE(sound.Play("Ping"));
  // The unsigned difference stays right if the tick count wraps, and the five-second limit keeps a
  // stalled device from hanging the test.
  DWORD start = plat::TickCountMs();
  while (sound.IsSfxPlaying() && plat::TickCountMs() - start < 5000) plat::SleepMs(10);
  EXPECT_FALSE(sound.IsSfxPlaying());
  // 2205 frames are the whole 50 ms of Ping.
  EXPECT_GE(media::QuickFramesMixed(), 2205u);
  sound.Shutdown();
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
