#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "media/quick_sound.h"
#include "platform/clock.h"
#include "sound_files.h"
#include "support/test_support.h"

namespace {

using namespace media;

// The real device path: SDL's dummy driver consumes the mixer's output in
// real time on SDL's own audio thread, as a sound card would.
TEST(SoundDevice, PlaysAGeneratedFileThroughSdlsDummyDriver) {
  qvtest::TempFolders folders;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string path = folders.Root() + "/Beep.wav";
  ASSERT_TRUE(mediatest::WriteSound(path, mediatest::kWav16, 22050, 1, 2205, 0.5f, true));  // 100 ms

  SetOutputKind(OutputKind::Device);
  ASSERT_TRUE(QuickStartup(44100)) << QuickLastError();
  SoundHandle h = QuickLoadAndPlay(path.c_str(), 1);
  ASSERT_NE(h, kNoSound) << QuickLastError();
  // The sound lasts 100 ms; allow the device a generous while to get there.
  DWORD start = plat::TickCountMs();
  while (QuickStatus(h) == kSoundPlaying && plat::TickCountMs() - start < 5000) plat::SleepMs(10);
  EXPECT_EQ(QuickStatus(h), kSoundDone);
  EXPECT_GE(QuickFramesMixed(), 4410u);
  QuickShutdown();
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
